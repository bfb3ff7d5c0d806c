// Services that the scene file calls but that are built with their own
// subsystems. Until they are, each fails cleanly: nothing is loaded, made or
// shown.

#include "files/FileAc.h"
#include "files/Pending.h"
#include "model/Mesh.h"

void ShowFileErrorBox(const QString&) {}

bool TFileAc::BMPLoadFromFile(UnicodeString, int&, int&) { return false; }

bool TFileAc::JPGLoadFromFile(UnicodeString, int&, int&) { return false; }

bool TFileAc::MakeMeshLayerPlane() { return false; }

void TMeshForm::KiteHandleChange(int) {}

void TMeshForm::KiteHandleChangeX(int) {}
