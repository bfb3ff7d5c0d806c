/*
 * Makes and deletes the four shared form instances. CreateEstimateForms first frees an earlier
 * set, so calling it again does not leak. FreeEstimateForms may be called twice or before any
 * creation, since deleting null does nothing and the pointers are cleared afterwards.
 */
#include "estimate/EstimateForms.h"

#include "estimate/EstimateViewer.h"
#include "estimate/TolvexEstimate.h"
#include "estimate/TolvexEstimateItem.h"
#include "estimate/TolvexEstimateView.h"

TTolvexEstimateForm* TolvexEstimateForm = nullptr;
TTolvexEstimateViewForm* TolvexEstimateViewForm = nullptr;
TTolvexEstimateItemForm* TolvexEstimateItemForm = nullptr;
TEstimateViewerForm* EstimateViewerForm = nullptr;

void CreateEstimateForms(QWidget* owner)
{
    FreeEstimateForms();
    TolvexEstimateForm = new TTolvexEstimateForm(owner);
    TolvexEstimateItemForm = new TTolvexEstimateItemForm(owner);
    TolvexEstimateViewForm = new TTolvexEstimateViewForm(owner);
    EstimateViewerForm = new TEstimateViewerForm(owner);
}

void FreeEstimateForms()
{
    // The exact reverse of the order of creation, so TolvexEstimateForm, which holds the estimate
    // data, outlives the other three.
    delete EstimateViewerForm;
    delete TolvexEstimateViewForm;
    delete TolvexEstimateItemForm;
    delete TolvexEstimateForm;
    EstimateViewerForm = nullptr;
    TolvexEstimateViewForm = nullptr;
    TolvexEstimateItemForm = nullptr;
    TolvexEstimateForm = nullptr;
}
