#pragma once
// The start-up instances of the estimate forms: the estimate data with its
// setting dialog (TolvexEstimateForm), the sheet whose total the main window
// asks for (TolvexEstimateViewForm), the item editor (TolvexEstimateItemForm,
// never shown) and the price window (EstimateViewerForm, hidden). The
// program makes them right after the main form and frees them before it.
//
// The estimate's parts: the data of the open scene lives in the start-up
// instance TolvexEstimateForm (estimate/TolvexEstimate.h), which is both the
// setting dialog and a TEstimateData (files/EstimateData.h, in the core with
// the other file formats). Its area file ".are" and item file ".esi" are
// parsed and built as bytes by free functions, so the tests and the fuzz
// target reach them without a form; the form only finds the files beside the
// scene, reads them whole and replaces them atomically. The rules of the total
// (unit price from the material record, area amounts, items, limits) are free
// functions in estimate/EstimateTotal.h, used by both CheckNowTolvexEstimate
// and the sheet's drawing, so the sheet and the price window can never
// disagree. The item editor's CSV format is estimate/EstimateCsv.h; the
// painted row buttons come from estimate/ButtonFaces.h, which the window's
// buttons use too. Every call works on the scene value it is given
// (estimate/EstimateScene.h), so the estimate's tests make these instances on
// a scene value without the window.

class QWidget;

void CreateEstimateForms(QWidget* owner);
void FreeEstimateForms();
