#pragma once
// Services of subsystems that are built later (the simulation screen, the
// selection screen, the data-version check, the YOL conversion and its
// folder chooser). Until they land, each placeholder in mainwindow/Pending.cpp
// does nothing, or refuses, and counts its calls so that tests can see the
// start-up reach them.

#include <QString>

class QWidget;
class TMf;

struct TPendingCalls {
    int DisplaySelectImage = 0;
    int DisplayMainImage = 0;
    int SelectYolSaveFolder = 0;
};
TPendingCalls& PendingCalls();

// The save-folder chooser of a YOL scene (TFolderYolSaveForm shown modally
// over owner): true with the chosen scene folder, false when cancelled.
bool SelectYolSaveFolder(QWidget* owner, QString& folder);

// The YOL branch of the command line (mainwindow/MainStartup.cpp): asks for
// the target folder, converts the scene and copies its companion image;
// true with the new scene's path in target.
bool ConvertYolCommandLineScene(TMf* mf, const QString& path, QString& target);

// --- estimates and printing (subsystem 7): stand-ins with the forms' names ---
// The estimate total of the open scene stays 0 until the estimate files land.
class TTolvexEstimateViewForm {
public:
    int CheckNowTolvexEstimate() { return 0; }
};
class TEstimateViewerForm {
public:
    void DisplayLabel() {}
    bool Visible() const { return false; }
    void SetVisible(bool) {}
};
class TTolvexEstimateForm {
public:
    void LoadAreaInfoFile() {}
    bool SimTypeFlag[100] = {};
    bool InfoPriceFlag = false;
    bool InfoGroundworkFlag = false;
};
extern TTolvexEstimateViewForm* TolvexEstimateViewForm;
extern TEstimateViewerForm* EstimateViewerForm;
extern TTolvexEstimateForm* TolvexEstimateForm;

// --- dialogs of later subsystems, shown modally over owner; each returns
// the modal result (mrCancel until its dialog lands) ---
// Estimate sheet (TTolvexEstimateViewForm); viewerFlag in and out.
int RunTolvexEstimateViewForm(QWidget* owner, bool& viewerFlag);
// Pattern copy (TImageCopyForm): destination pattern in destination.
int RunImageCopyForm(QWidget* owner, bool cameraFlag, int sourcePattern, int& destination);
// Web building-material catalogue (TBuildWebForm).
int RunBuildWebForm(QWidget* owner);
// Palette editor (TColSetForm) and texture information editor (TTexSetForm).
int RunColSetForm(QWidget* owner);
int RunTexSetForm(QWidget* owner, const QString& folder);
// Tone correction of part type (TTextureControlForm): 1 OK, 3 clear.
int RunTextureControlForm(QWidget* owner, int partType, int& red, int& green, int& blue, int& bright);
