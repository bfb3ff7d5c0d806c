#pragma once
// Pure steps of the start-up sequence, testable without a window: the
// program folder, the command line, the title of a command-line scene, and
// the fit of the design picture. The user-interface language is settled by
// platform/Language.h.

#include "platform/ProgramInfo.h"

#include <QString>
#include <QStringList>

#include <vector>

// The folder part of the executable's path with its trailing "/".
QString ProgramFolderFromExecutable(const QString& exePath);

// The command-line arguments (without the program) joined with one blank
// each: a path with blanks that was split into several arguments is put
// back together.
QString JoinCommandLine(const QStringList& args);

enum class CommandLineScene { None, Qva, Yol };
// What an existing path names by its extension, compared upper-cased.
CommandLineScene SceneKindOfPath(const QString& path);

// The title of a scene named on the command line: its file name, cut before
// the last at sign (unless the at sign is the first character), without the
// extension.
QString DirectSceneTitle(const QString& path);

// The client size of the full-screen main window: screen width x (screen
// height - 66).
struct ClientSize {
    int width = 0;
    int height = 0;
};
ClientSize MainClientSize(int screenWidth, int screenHeight);
