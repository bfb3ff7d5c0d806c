// The estimate sheets of print layouts 6, 7 and 8: the preview into the
// print screen's page bitmap and the printer pass.

#include "printsheets/EstimateSheet.h"

#include "estimate/TolvexEstimate.h"
#include "mainwindow/Main.h"
#include "platform/Graphics.h"
#include "platform/Printer.h"

namespace {

// Draws the estimate layouts on two targets: DisplayPrintEstimate on the preview bitmap and
// PrintOutEstimate on the printer canvas, both from a table made by BuildEstimateTable.
// EstimateDataOf feeds that table from the estimate form, or from an empty static object when the
// form does not exist. Only the preview reloads the estimate files, renders patterns and rebuilds
// the legend, so the printer pass works on what is already in memory.
TEstimateData& EstimateDataOf()
{
    static TEstimateData empty;
    return TolvexEstimateForm ? static_cast<TEstimateData&>(*TolvexEstimateForm) : empty;
}

}  // namespace

void TMf::PrepareEstimateSlot(int k)
{
    if (k < 0 || k >= 4) return;
    const int p = ImageSimPtn[k];
    if (p < 0 || p >= 8) return;
    // DisplayColorPattern runs only when the pattern has no picture yet; PrintImageChangeFlag
    // makes the return to the simulation screen display the working pattern again.
    if (!SimImagePatternSetFlag[p]) {
        PrintImageChangeFlag = true;
        DisplayColorPattern(p, false);
    }
    SetPrintInformation(p);
}

void TMf::DisplayPrintEstimate(int iPrintType, TBitmap* Bitmap)
{
    if (!Bitmap) return;
    TCanvas* c = Bitmap->Canvas();
    c->Font.Name = QStringLiteral("ＭＳ Ｐゴシック");
    c->Font.Style = 0;
    if (!EstimateSheetLayout(iPrintType)) return;
    if (TolvexEstimateForm) {
        TolvexEstimateForm->LoadAreaInfoFile();
        TolvexEstimateForm->LoadEstimateItemsFile();
    }
    if (iPrintType == kEstimateLayoutImage || iPrintType == kEstimateLayoutLandscape) PrepareEstimateSlot(0);
    if (iPrintType == kEstimateLayoutTable && ImageSimPtn[0] >= 0 && ImageSimPtn[0] < 8)
        SetPrintInformation(ImageSimPtn[0]);
    if (iPrintType == kEstimateLayoutLandscape) PrepareEstimateSlot(1);
    const EstimateTableModel table = BuildEstimateTable(*this, EstimateDataOf(), iPrintType);
    DrawEstimatePage(c, *this, table, iPrintType, Bitmap->Width(), Bitmap->Height(), SheetTwin::Preview);
}

void TMf::PrintOutEstimate(int PrintWidth, int PrintHeight)
{
    TCanvas* c = Printer()->Canvas();
    // A page wider than high gets nothing: 3508 x 2480 stops here, before a table is built.
    if (!c || PrintWidth > PrintHeight) return;
    if (!EstimateSheetLayout(PrintType)) return;
    const EstimateTableModel table = BuildEstimateTable(*this, EstimateDataOf(), PrintType);
    if (PrintType == kEstimateLayoutLandscape)
        DrawTurnedEstimate(c, *this, table, PrintWidth, PrintHeight);
    else
        DrawEstimatePage(c, *this, table, PrintType, PrintWidth, PrintHeight, SheetTwin::Printer);
}
