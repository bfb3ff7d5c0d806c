#pragma once
// Process: starting another program.
//
// Stands in for: the shell's execute operation (ShellExecuteW with no verb)
// and CreateProcess as the programs use them to start one of their own
// executables with a few arguments and carry on without waiting.
//
// The program is named by its absolute path and gets its arguments as an
// array, so nothing is ever read by a shell: blanks, quotes or ";" in an
// argument reach the program as they are. The child is detached (it outlives
// this program and is never left as a zombie), inherits the environment and
// the current folder unless a working folder is given, and shares this
// program's standard input, output and error.
//
// Does not emulate: verbs ("open", "runas"), file associations (only
// executable files start), the search along PATH or beside the caller, the
// window's show state, the process handle and exit code (nothing waits for
// the child), ShellExecute's error dialogs, and CreateProcess's start-up
// information, creation flags and handle-inheritance switch (descriptors
// follow the exec rules: only those without close-on-exec reach the child),
// and its single command-line string (the child gets the array as given).

#include <QString>
#include <QStringList>

// Starts program with arguments, detached. True when the program was
// started; false when program is not an absolute path to a regular,
// executable file, or the system could not start it. An empty
// workingFolder keeps the caller's current folder.
bool StartDetachedProgram(const QString& program, const QStringList& arguments,
                          const QString& workingFolder = QString());
