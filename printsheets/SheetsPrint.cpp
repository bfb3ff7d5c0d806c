// The sheets of the print screen: the value they are drawn from, the
// preview into the print screen's page bitmap and the printer pass.

#include "printsheets/SheetsPrint.h"

#include "estimate/TolvexEstimate.h"
#include "mainwindow/EstimateGather.h"
#include "mainwindow/Main.h"
#include "platform/AnsiCodec.h"
#include "platform/Graphics.h"
#include "platform/Paths.h"
#include "platform/Printer.h"
#include "sheets/ArrangeSheet.h"
#include "sheets/EstimateSheet.h"
#include "sheets/ExteriorPlanSheet.h"
#include "sheets/PrintFiles.h"

namespace {

// Gives the estimate form's data or, when there is no form, one empty value that lives as long as
// the program, so callers need no null check.
TEstimateData& EstimateDataOf()
{
    static TEstimateData empty;
    return TolvexEstimateForm ? static_cast<TEstimateData&>(*TolvexEstimateForm) : empty;
}

// Returns a pointer into the window's own image buffers, not a copy. A negative entry means no
// picture; 0 to 7 is a pattern and larger values are the scene itself.
const BYTE* SlotSource(const TMf& mf, int p)
{
    if (p >= 0 && p < 8) return mf.BImagePattern[p];
    if (p < 0) return nullptr;
    // The companion image needs both its flag and its buffer; failing either, the photograph is
    // used.
    return mf.BmeFileExistence && mf.BImageM ? mf.BImageM : mf.BImage;
}

}  // namespace

// The horizontal ruled-line setting becomes the number of columns, the vertical one the number of
// rows.
ArrangeSettings ArrangeSettingsOf(const TMf& mf)
{
    ArrangeSettings s;
    s.marginLeftPar = mf.PrintArrangeMarginLeftPar;
    s.marginTopPar = mf.PrintArrangeMarginTopPar;
    s.marginRightPar = mf.PrintArrangeMarginRightPar;
    s.marginBottomPar = mf.PrintArrangeMarginBottomPar;
    s.columns = mf.PrintArrangeRuledLineHor;
    s.rows = mf.PrintArrangeRuledLineVer;
    return s;
}

// Collects the window's present state for one drawing. The pictures are borrowed pointers, so
// patterns must be rendered before the sheet is drawn from this value.
TSheetScene PrintSheetScene(const TMf& mf)
{
    TSheetScene s;
    // The parts come from slot 0 alone, even though the pictures of two slots are taken.
    s.scene = GatherEstimateScene(mf, mf.ImageSimPtn[0]);
    s.title = mf.ImageTitle;
    for (int k = 0; k < 9; ++k) s.estimateTexts[k] = mf.ImageComentEstimate[k];
    // Only the first two of the four captions the text dialog edits go into the sheet.
    for (int k = 0; k < 2; ++k)
        for (int line = 0; line < 2; ++line) s.captions[k][line] = mf.ImageComent[k][line];
    s.printLogo = mf.PrintLogoDisplayFlag;
    s.info = mf.BInfo;
    for (int k = 0; k < 2; ++k) s.pictures[k] = SlotSource(mf, mf.ImageSimPtn[k]);
    s.arrange = ArrangeSettingsOf(mf);
    s.arrangeTabColor = mf.PrintArrangeTextureTabColor;
    s.firmName = FixedToStr(mf.HouseDunmorCorpName);
    s.customerName = FixedToStr(mf.HouseDunmorUserName);
    return s;
}

// Makes print slot k ready for drawing: renders its pattern if needed and sets its print
// information. A slot outside 0 to 3, or an entry that is not a pattern (0 to 7), is left alone.
void TMf::PrepareEstimateSlot(int k)
{
    if (k < 0 || k >= 4) return;
    const int p = ImageSimPtn[k];
    if (p < 0 || p >= 8) return;
    // A pattern already marked as set is not rendered again; the print information is set each
    // time, since it belongs to the pattern last asked for.
    if (!SimImagePatternSetFlag[p]) {
        PrintImageChangeFlag = true;
        DisplayColorPattern(p, false);
    }
    SetPrintInformation(p);
}

// Draws the preview in a fixed order: load the estimate files, prepare the slots, gather the
// scene, build the table, draw. Gathering earlier would miss what the first two steps change.
void TMf::DisplayPrintEstimate(int iPrintType, TBitmap* Bitmap)
{
    if (!Bitmap) return;
    TCanvas* c = Bitmap->Canvas();
    // The font is set before the layout check, so the canvas gets it even when iPrintType has no
    // layout.
    c->Font.Name = QStringLiteral("ＭＳ Ｐゴシック");
    c->Font.Style = 0;
    if (!EstimateSheetLayout(iPrintType)) return;
    if (TolvexEstimateForm) {
        // Loaded into the form first because EstimateDataOf reads the table's data from that same
        // form.
        const TEstimateScene scene = CurrentEstimateScene(*this);
        TolvexEstimateForm->LoadAreaInfoFile(scene);
        TolvexEstimateForm->LoadEstimateItemsFile(scene);
    }
    // The image layout prepares slot 0, the landscape layout slots 0 and 1. The table layout only
    // sets the print information and renders no pattern.
    if (iPrintType == kEstimateLayoutImage || iPrintType == kEstimateLayoutLandscape) PrepareEstimateSlot(0);
    if (iPrintType == kEstimateLayoutTable && ImageSimPtn[0] >= 0 && ImageSimPtn[0] < 8)
        SetPrintInformation(ImageSimPtn[0]);
    if (iPrintType == kEstimateLayoutLandscape) PrepareEstimateSlot(1);
    const TSheetScene sheet = PrintSheetScene(*this);
    const EstimateTableModel table = BuildEstimateTable(sheet.scene, EstimateDataOf(), iPrintType);
    DrawEstimatePage(c, sheet, table, iPrintType, Bitmap->Width(), Bitmap->Height(), SheetTwin::Preview);
}

// Prints the layout in PrintType. It neither loads the estimate files nor prepares the slots, so
// it draws from the data and patterns as they stand when it is called.
void TMf::PrintOutEstimate(int PrintWidth, int PrintHeight)
{
    TCanvas* c = Printer()->Canvas();
    // The page must be upright: one wider than it is high is not printed.
    if (!c || PrintWidth > PrintHeight) return;
    if (!EstimateSheetLayout(PrintType)) return;
    const TSheetScene sheet = PrintSheetScene(*this);
    const EstimateTableModel table = BuildEstimateTable(sheet.scene, EstimateDataOf(), PrintType);
    // The landscape layout is drawn turned, because the page is always upright here.
    if (PrintType == kEstimateLayoutLandscape)
        DrawTurnedEstimate(c, sheet, table, PrintWidth, PrintHeight);
    else
        DrawEstimatePage(c, sheet, table, PrintType, PrintWidth, PrintHeight, SheetTwin::Printer);
}

void TMf::DisplayPrintArrange(TBitmap* Bitmap)
{
    if (!Bitmap) return;
    PrepareEstimateSlot(0);
    const TSheetScene sheet = PrintSheetScene(*this);
    // The preview layout follows from the bitmap's width alone; the printer's layout takes both
    // page measures.
    const ArrangeLayout g = ArrangePreviewLayout(Bitmap->Width(), sheet.arrange);
    DrawArrangeSheet(Bitmap->Canvas(), sheet, g, SheetTwin::Preview);
}

void TMf::PrintOutArrange(int iPrintWidth, int iPrintHeight)
{
    TCanvas* c = Printer()->Canvas();
    if (!c) return;
    // The print screen's full-size scene comes without the pattern's
    // picture: render it before it is printed.
    const int p = ImageSimPtn[0];
    // The same test as in PrepareEstimateSlot, but without setting the print information.
    if (p >= 0 && p < 8 && !SimImagePatternSetFlag[p]) {
        PrintImageChangeFlag = true;
        DisplayColorPattern(p, false);
    }
    const TSheetScene sheet = PrintSheetScene(*this);
    const ArrangeLayout g = ArrangePrinterLayout(iPrintWidth, iPrintHeight, sheet.arrange);
    DrawArrangeSheet(c, sheet, g, SheetTwin::Printer);
}

void TMf::DisplayPrintDunmorBuild(TBitmap* Bitmap)
{
    if (!Bitmap) return;
    // Comes before the size check, so the pattern and its information are ready even when the
    // bitmap has no area to draw on.
    PrepareEstimateSlot(0);
    if (Bitmap->Width() <= 0 || Bitmap->Height() <= 0) return;
    // The legend's rows are kept for the firm's other outputs; the rows past
    // those drawn keep older contents.
    const std::vector<ExteriorPlanLegendRow> legend =
        DrawExteriorPlan(Bitmap->Canvas(), PrintSheetScene(*this), Bitmap->Width(), Bitmap->Height());
    int n = 0;
    for (const ExteriorPlanLegendRow& row : legend) {
        // HouseDunmorPrintInfo has room for five rows; any further legend rows are drawn but not
        // kept.
        if (n >= kDunmorPrintRows) break;
        for (int k = 0; k < 4; ++k) HouseDunmorPrintInfo[n][k] = AnsiEncode(row[std::size_t(k)]);
        ++n;
    }
    // Readers must stop at this count, since the later rows are not cleared.
    HouseDunmorPrintCnt = n;
}

bool TMf::PrintOutFiles(int iMode, const char16_t* wcFileName, int iLeft, int iTop, int& iWidth, int& iHeight)
{
    // A null name returns false before the printer is asked for its canvas, and leaves iWidth and
    // iHeight untouched.
    if (!wcFileName) return false;
    return PutPictureFile(Printer()->Canvas(), QString::fromUtf16(wcFileName), PictureTurn::Upright, iMode, iLeft,
                          iTop, iWidth, iHeight);
}

// Like PrintOutFiles, but the picture is turned a quarter anticlockwise and the name is taken
// relative to the program folder.
bool TMf::PrintOutFilesR(int iMode, const char16_t* wcFileName, int iLeft, int iTop, int& iWidth, int& iHeight)
{
    if (!wcFileName) return false;
    // The name is joined to the program folder: an absolute name or one that
    // climbs out with ".." is no file of it.
    QString path;
    if (!ConfinePath(FixedToStr(TolvexJExePath), QString::fromUtf16(wcFileName), path)) return false;
    return PutPictureFile(Printer()->Canvas(), path, PictureTurn::QuarterAnticlockwise, iMode, iLeft, iTop, iWidth,
                          iHeight);
}
