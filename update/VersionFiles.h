#pragma once
// The version files "system_structure.xml" and "data_structure.xml" of the
// program folder, as both programs read them, and the offered texts waiting
// for their package.
//
// A version text is read line by line; a line that begins with
// "<datastructure " carries the attributes version, lastversion and update
// as name="value", one blank between them. The scan keeps the program's
// known quirks (two blanks lose the next value; an unknown attribute's value
// is dropped) and is bounded: every pass moves on, so no text can make it
// loop, a name without its quoted value reads as empty, values are cut at 9
// characters and the text at 511.
//
// The local copy of a version file says what is installed, so it changes
// only once its package is: the main program leaves the offered text beside
// it as a pending file (".update-offered-" + name, a name no package may
// carry), and the update program moves it over the version file after the
// package was installed, or drops it.

#include "update/PackageUrl.h"

#include <QString>

inline constexpr int kVersionValueChars = 10;  // value buffers of the callers: 9 characters and the end
inline constexpr int kVersionTextChars = 512;  // a whole version text: 511 characters and the end

inline const QString kSystemStructureFile = QStringLiteral("system_structure.xml");
inline const QString kDataStructureFile = QStringLiteral("data_structure.xml");

struct TDataStructureValues {
    QString Version;
    QString LastVersion;
    QString Update;
};

// The scan. True when any quoted value was found in any line.
bool ScanDataStructureText(const QString& text, TDataStructureValues& values);

// A decimal integer of at most 9 characters with an optional sign; false
// for anything else (empty, blanks, "12a").
bool ReadVersionNumber(const QString& text, int& number);

// "system_structure.xml" for the program package, "data_structure.xml" for the data.
QString VersionFileName(TPackageKind kind);

// The "version" of the local version file of kind in programFolder (with a
// trailing "/"); false when the file is missing or says no number.
bool ReadInstalledVersion(const QString& programFolder, TPackageKind kind, int& version);

// Where the offered text of kind waits for its package.
QString PendingVersionFilePath(const QString& programFolder, TPackageKind kind);
// After the package of kind was installed: the pending text becomes the
// version file (one rename). False when there was none or it could not move.
bool ApplyPendingVersionFile(const QString& programFolder, TPackageKind kind);
// The package of kind was not installed: its pending text goes.
void DropPendingVersionFile(const QString& programFolder, TPackageKind kind);
