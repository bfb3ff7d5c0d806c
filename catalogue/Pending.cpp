// Services of the texture folder tree that are built with the tree itself.
// Each does nothing until then; the strip and the texture lists work
// without them (the tree simply stays as it was drawn last).

#include "mainwindow/Main.h"

// Draws the folder tree of the current part type, building it first when
// needed. Until the tree exists no rows are drawn and FolderTotal stays as
// it is, so the tree panel stays hidden.
void TMf::DisplayTreeFolder(int) {}
