#pragma once
// Putting a received scene's archive into a scene folder as one step.
//
// The archive is extracted into the staging folder of a staged install of
// the program folder (platform/StagedInstall.h, tag "receive"), under the
// scene folder's own relative name, and the commit then moves its files
// into place with the staged install's journal: a commit stopped half-way
// (the process killed) is put back by RecoverInterruptedReceive at the next
// start, and no move writes through a link in the scene folder or above it.

#include "platform/StagedInstall.h"
#include "platform/Zip.h"

#include <QString>
#include <QStringList>

#include <functional>

// Tag of the received scene's staging, backup and lock in the program folder.
inline const QString kReceiveInstallTag = QStringLiteral("receive");

enum class TReceivePlacement {
    Placed,      // every file of the archive is in the scene folder
    Kept,        // the user chose to keep an existing file: nothing changed
    BadArchive,  // the archive was refused or could not be extracted
    Failed,      // the files could not be put in place: nothing changed
};

// Extracts archive and moves its files into programFolder + sceneFolder
// (both with a trailing "/"; sceneFolder relative, not empty). mayReplace is
// asked, when set, for each existing file (its full path) the archive
// would replace, in order, until it answers false (Kept). error says why
// for BadArchive and Failed. moveHook, for tests, is handed to the staged
// install.
TReceivePlacement PlaceReceivedScene(const QString& programFolder, const QString& archive,
                                     const QString& sceneFolder, ZipError& error,
                                     const std::function<bool(const QString& existing)>& mayReplace = {},
                                     const std::function<TStagedMoveHook(int)>& moveHook = {});

// At the start of the main program: puts back a received scene's commit
// that was stopped half-way and removes what such a run left (also the
// staging folders an older version of the program named ".receive-*").
// False when something could not be put back or removed.
bool RecoverInterruptedReceive(const QString& programFolder);
