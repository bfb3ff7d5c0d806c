// Services the mesh engine calls that are built with their own parts: the
// house renderer. Until they are, each fails
// cleanly: nothing is rendered, nothing is read.

#include "model/MeHous.h"
#include "model/Mesh.h"

namespace {
TMeHous g_meHous;
}  // namespace

TMeHous* PMeHous = &g_meHous;

void TMeHous::MeshExecute(int) {}

// House polygons are marked with the house model's own scan line; until the
// house model is built a house page has no polygons and marks nothing.
int HousePagePolygonCount(int) { return 0; }

void TMeshForm::MeHousMeshRoundLine(int, int) {}
