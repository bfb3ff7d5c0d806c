// Readers of the scene and data files that are built later. Each refuses
// cleanly until its reader lands; a placeholder is removed here when the
// reader is defined.

#include "files/FileAc.h"

#include "mainwindow/Main.h"
#include "platform/Dialogs.h"

// YOL text scenes: nothing is converted, so no scene is written.
bool TFileAc::ConvertYolToQvaFile(UnicodeString, UnicodeString) { return false; }

// House-structure file: without the house model no house-mode scene opens.
bool TFileAc::LoadMeshIntegrate(UnicodeString)
{
    MessageBox(Mf, QStringLiteral("この物件の家屋構造は開けません。"), Mf ? Mf->DialogName : QString(),
               MB_OK | MB_ICONERROR | MB_TOPMOST);
    return false;
}
