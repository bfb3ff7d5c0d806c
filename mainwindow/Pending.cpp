// Placeholders for the estimate forms (mainwindow/Pending.h). Each does
// nothing, or gives a cancel, until the estimate subsystem defines it.

#include "mainwindow/Pending.h"

#include "platform/Ui.h"

namespace {
TTolvexEstimateViewForm g_estimateView;
TEstimateViewerForm g_estimateViewer;
TTolvexEstimateForm g_estimateForm;
}  // namespace
TTolvexEstimateViewForm* TolvexEstimateViewForm = &g_estimateView;
TEstimateViewerForm* EstimateViewerForm = &g_estimateViewer;
TTolvexEstimateForm* TolvexEstimateForm = &g_estimateForm;

// Nothing is shown, the caller sees a cancel.
int RunTolvexEstimateViewForm(QWidget*, bool&) { return mrCancel; }
