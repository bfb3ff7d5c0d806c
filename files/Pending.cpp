// Services that the scene file calls but that are built with their own
// subsystems. Until they are, each fails cleanly: nothing is loaded, made or
// shown.

#include "files/FileAc.h"

bool TFileAc::MakeMeshLayerPlane() { return false; }
