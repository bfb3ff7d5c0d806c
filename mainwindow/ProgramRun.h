#pragma once
// The run of the main program: creates its forms in their fixed order, runs
// the message loop and frees everything again. The program entry calls it
// with the process's arguments; tests call it with a temporary program folder.

#include "mainwindow/StartupArgs.h"

class QApplication;

// The program's exit code: the message loop's result, or EXIT_FAILURE when
// the start-up could not make its working buffers and ended the program.
int RunProgram(QApplication& app, const TStartupArgs& args);
