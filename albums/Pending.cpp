// Parts of the selection screen and the scene-folder dialogs that are built
// later. Each does nothing, or refuses cleanly, until it lands; a placeholder
// is removed here when its part is defined.

#include "albums/FolderYolSave.h"
#include "albums/ImageCopy.h"

#include "mainwindow/Main.h"
#include "platform/Dialogs.h"
#include "platform/Ui.h"

// Selection screen: the start picture stays until it is built.
void TMf::DisplaySelectImage() {}
// Top-folder rescan of the selection screen: the tables stay as they are.
void TMf::SetTopFolder() {}

// Selection screen's folder-type buttons.
void TMf::SelectBtnMouseDown(TObject*, TMouseButton, TShiftState, int, int) {}
void TMf::SelectBtnMouseUp(TObject*, TMouseButton, TShiftState, int, int) {}

// Save-folder chooser of a YOL scene: refuses, so no conversion runs.
bool SelectYolSaveFolder(QWidget* owner, QString&)
{
    MessageBox(owner, QStringLiteral("YOLファイルの変換はできません。"), QStringLiteral("TolvexViewer"),
               MB_OK | MB_ICONWARNING | MB_TOPMOST);
    return false;
}

// Pattern copy: nothing is shown, the caller sees a cancel.
int RunImageCopyForm(QWidget*, bool, int, int&) { return mrCancel; }
