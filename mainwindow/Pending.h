#pragma once
// Stand-ins for the estimate forms until the estimate subsystem lands; each
// placeholder in mainwindow/Pending.cpp does nothing or gives a cancel.

class QWidget;

// --- estimates: stand-ins with the forms' names ---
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

// Estimate sheet (TTolvexEstimateViewForm) shown modally over owner;
// viewerFlag in and out; the modal result (mrCancel until its dialog lands).
int RunTolvexEstimateViewForm(QWidget* owner, bool& viewerFlag);
