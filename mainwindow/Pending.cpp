// Placeholders for services of subsystems that are built later. Each does
// nothing, or refuses cleanly, and counts its calls (mainwindow/Pending.h).
// A placeholder is removed here when its subsystem defines the service.

#include "mainwindow/Main.h"
#include "mainwindow/Pending.h"

#include "files/FileAc.h"
#include "platform/Dialogs.h"

TPendingCalls& PendingCalls()
{
    static TPendingCalls calls;
    return calls;
}

// Simulation screen: opening the scene DirectSimurationFileName or the
// album's choice.
void TMf::DisplaySimImage()
{
    ++PendingCalls().DisplaySimImage;
    PendingCalls().DisplaySimImageFile = FixedToStr(DirectSimurationFileName);
    DebugString(QStringLiteral("DisplaySimImage: %1").arg(PendingCalls().DisplaySimImageFile));
}

// Selection screen: the start picture stays until it is built.
void TMf::DisplaySelectImage()
{
    ++PendingCalls().DisplaySelectImage;
}

// Data-version check of the online services.
void TMf::DisplayMainImage()
{
    ++PendingCalls().DisplayMainImage;
}

void TMf::DisplaySimTypePanel() {}

// Print screen.
void TMf::ResetPrintViewShape(int) {}
void TMf::DisplayPrintImage(int) {}
void TMf::PrintLayoutSelectBtnMouseDown(TObject*, TMouseButton, TShiftState, int, int) {}
void TMf::PrintLayoutSelectBtnMouseUp(TObject*, TMouseButton, TShiftState, int, int) {}

// Online services: no FTP connection is ever opened yet.
void TMf::FtpDisconnect() {}

// Texture folder tree rows.
void TMf::ShowFontImage(int, int, int) {}

// Selection screen's folder-type buttons.
void TMf::SelectBtnMouseDown(TObject*, TMouseButton, TShiftState, int, int) {}
void TMf::SelectBtnMouseUp(TObject*, TMouseButton, TShiftState, int, int) {}

// Save-folder chooser of a YOL scene: refuses, so no conversion runs.
bool SelectYolSaveFolder(QWidget* owner, QString&)
{
    ++PendingCalls().SelectYolSaveFolder;
    MessageBox(owner, QStringLiteral("YOLファイルの変換はできません。"), QStringLiteral("TolvexViewer"),
               MB_OK | MB_ICONWARNING | MB_TOPMOST);
    return false;
}

// Scene and data files.
bool TFileAc::ConvertYolToQvaFile(UnicodeString, UnicodeString) { return false; }
