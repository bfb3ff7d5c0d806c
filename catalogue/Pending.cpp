// Parts of the catalogue that are built later: the texture folder tree, the
// search and the palette, texture and tone-correction editors. Each does
// nothing, or shows nothing and gives a cancel, until it lands; the strip
// and the texture lists work without them (the tree simply stays as it was
// drawn last). A placeholder is removed here when its part is defined.

#include "catalogue/TextureControl.h"

#include "mainwindow/Main.h"
#include "platform/Ui.h"

// Draws the folder tree of the current part type, building it first when
// needed. Until the tree exists no rows are drawn and FolderTotal stays as
// it is, so the tree panel stays hidden.
void TMf::DisplayTreeFolder(int) {}

// Texture folder tree rows and scanning.
void TMf::ShowFontImage(int, int, int) {}
void TMf::SetMeshChildName(UnicodeString) {}
void TMf::DisplayTreeFolderFirst(UnicodeString) {}

// Colour and texture search: stopping leaves search mode and shows the
// strip's own pages again.
void TMf::SimSearchStop() { NowSearchMode = false; }
void TMf::SimSearchStopImageMouseDown(TObject*, TMouseButton, TShiftState, int, int)
{
    SimSearchStop();
    DisplayColTexImage(true);
}

// Editors: nothing is shown, the caller sees a cancel.
int RunTextureControlForm(QWidget*, int, int&, int&, int&, int&) { return mrCancel; }
