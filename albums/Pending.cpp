// Parts of the selection screen and the scene-folder dialogs that are built
// later. Each does nothing, or refuses cleanly, until it lands; a placeholder
// is removed here when its part is defined.

#include "albums/FolderYolSave.h"
#include "albums/ImageCopy.h"
#include "albums/Stockroom.h"

#include "mainwindow/Main.h"
#include "platform/Dialogs.h"
#include "platform/Ui.h"

// Save-folder chooser of a YOL scene: refuses, so no conversion runs.
bool SelectYolSaveFolder(QWidget* owner, QString&)
{
    MessageBox(owner, QStringLiteral("YOLファイルの変換はできません。"), QStringLiteral("TolvexViewer"),
               MB_OK | MB_ICONWARNING | MB_TOPMOST);
    return false;
}

// Pattern copy: nothing is shown, the caller sees a cancel.
int RunImageCopyForm(QWidget*, bool, int, int&) { return mrCancel; }

// Scene-folder manager: nothing is shown, the caller sees a cancel.
int RunStockroomForm(QWidget*) { return mrCancel; }
