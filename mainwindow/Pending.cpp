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

// Print screen.
void TMf::ResetPrintViewShape(int) {}
void TMf::DisplayPrintImage(int) {}
void TMf::PrintLayoutSelectBtnMouseDown(TObject*, TMouseButton, TShiftState, int, int) {}
void TMf::PrintLayoutSelectBtnMouseUp(TObject*, TMouseButton, TShiftState, int, int) {}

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

// Estimates and printing.
namespace {
TTolvexEstimateViewForm g_estimateView;
TEstimateViewerForm g_estimateViewer;
TTolvexEstimateForm g_estimateForm;
}  // namespace
TTolvexEstimateViewForm* TolvexEstimateViewForm = &g_estimateView;
TEstimateViewerForm* EstimateViewerForm = &g_estimateViewer;
TTolvexEstimateForm* TolvexEstimateForm = &g_estimateForm;
void TMf::DisplayPrintLayoutSelect() {}

// Dialogs of later subsystems: nothing is shown, the caller sees a cancel.
int RunTolvexEstimateViewForm(QWidget*, bool&) { return mrCancel; }
int RunImageCopyForm(QWidget*, bool, int, int&) { return mrCancel; }
int RunBuildWebForm(QWidget*) { return mrCancel; }
int RunColSetForm(QWidget*) { return mrCancel; }
int RunTexSetForm(QWidget*, const QString&) { return mrCancel; }
int RunTextureControlForm(QWidget*, int, int&, int&, int&, int&) { return mrCancel; }

// Texture folder tree and search (later catalogue parts).
void TMf::SetMeshChildName(UnicodeString) {}
void TMf::DisplayTreeFolderFirst(UnicodeString) {}
void TMf::SimSearchStop() { NowSearchMode = false; }
void TMf::SimSearchStopImageMouseDown(TObject*, TMouseButton, TShiftState, int, int)
{
    SimSearchStop();
    DisplayColTexImage(true);
}

// House-structure file: without the house model no house-mode scene opens.
bool TFileAc::LoadMeshIntegrate(UnicodeString)
{
    MessageBox(Mf, QStringLiteral("この物件の家屋構造は開けません。"), Mf ? Mf->DialogName : QString(),
               MB_OK | MB_ICONERROR | MB_TOPMOST);
    return false;
}
