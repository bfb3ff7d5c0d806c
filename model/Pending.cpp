// Services of the scene-file reader and of the simulation screen that the
// image model calls but that are built with their own subsystems. Until they
// are, each fails cleanly: nothing is loaded, nothing is drawn.

#include "files/FileAc.h"
#include "mainwindow/Main.h"

void TMf::DisplayColorPattern(int, bool) {}
