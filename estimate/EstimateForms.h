#pragma once
// The start-up instances of the estimate forms: the estimate data with its
// setting dialog (TolvexEstimateForm), the sheet whose total the main window
// asks for (TolvexEstimateViewForm), the item editor (TolvexEstimateItemForm,
// never shown) and the price window (EstimateViewerForm, hidden). The
// program makes them right after the main form and frees them before it.

class QWidget;

void CreateEstimateForms(QWidget* owner);
void FreeEstimateForms();
