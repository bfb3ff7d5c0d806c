#pragma once
// What the start-up sequence reads from outside the form: the executable's
// path (parameter 0), the command-line arguments, and the folder of the
// main window's pictures. The program entry sets them from the process;
// tests set them to a temporary program folder.

#include <QString>
#include <QStringList>

struct TStartupArgs {
    QString ExecutablePath;  // the program folder is its folder
    QStringList Arguments;   // without the program itself
    // Folder of the main window's pictures with a trailing "/"; empty:
    // <program folder>assets/.
    QString AssetFolder;
};

void SetStartupArgs(const TStartupArgs& args);
const TStartupArgs& StartupArgs();
