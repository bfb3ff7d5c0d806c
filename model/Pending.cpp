// Services of the scene-file reader and of the simulation screen that the
// image model calls but that are built with their own subsystems. Until they
// are, each fails cleanly: nothing is loaded, nothing is drawn.

#include "files/FileAc.h"
#include "mainwindow/Main.h"

bool TFileAc::FileOpen(UnicodeString, int& iWidth, int& iHeight)
{
    iWidth = 0;
    iHeight = 0;
    return false;
}

bool TFileAc::BMELoadFromFile(UnicodeString, int, int) { return false; }

bool TFileAc::BME2LoadFromFile(UnicodeString, int, int) { return false; }

void TMf::DisplayColorPattern(int, bool) {}
