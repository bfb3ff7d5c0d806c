// The print screen: the preview frame, the pattern-selection rows, the paper
// buttons, and the return to the simulation screen.

#include "printsheets/PrintScreen.h"

#include "sheets/PrintGeometry.h"
#include "mainwindow/Main.h"
#include "mainwindow/SimScreen.h"

namespace {

// Rows shown per kind 0 to 8 (kind 9 leaves them as they are).
constexpr int kRowsShown[9] = {1, 2, 4, 3, 1, 1, 1, 0, 2};

}  // namespace

// The index is the layout kind, so kind 4 is PrintLayout5Image. The two picture lists below keep
// the same order, because ShowPaperButtonPressed pairs the three by index.
std::array<TImage*, 10> PrintPaperButtons(TMf& mf)
{
    return {mf.PrintLayout1Image, mf.PrintLayout2Image, mf.PrintLayout3Image, mf.PrintLayout4Image,
            mf.PrintLayout5Image, mf.PrintLayout6Image, mf.PrintLayout7Image, mf.PrintLayout8Image,
            mf.PrintLayout9Image, mf.PrintLayout10Image};
}

std::array<TImage*, 10> PrintPaperUpPictures(TMf& mf)
{
    return {mf.PrintLayout1UpImage, mf.PrintLayout2UpImage, mf.PrintLayout3UpImage, mf.PrintLayout4UpImage,
            mf.PrintLayout5UpImage, mf.PrintLayout6UpImage, mf.PrintLayout7UpImage, mf.PrintLayout8UpImage,
            mf.PrintLayout9UpImage, mf.PrintLayout10UpImage};
}

std::array<TImage*, 10> PrintPaperDownPictures(TMf& mf)
{
    return {mf.PrintLayout1DownImage, mf.PrintLayout2DownImage, mf.PrintLayout3DownImage,
            mf.PrintLayout4DownImage, mf.PrintLayout5DownImage, mf.PrintLayout6DownImage,
            mf.PrintLayout7DownImage, mf.PrintLayout8DownImage, mf.PrintLayout9DownImage,
            mf.PrintLayout10DownImage};
}

// Repaints all ten buttons, so the one pressed before goes back up without being remembered. With
// kind -1 no index matches and all are shown up.
void ShowPaperButtonPressed(TMf& mf, int kind)
{
    const auto buttons = PrintPaperButtons(mf);
    const auto up = PrintPaperUpPictures(mf);
    const auto down = PrintPaperDownPictures(mf);
    for (int i = 0; i < 10; ++i) buttons[i]->Picture()->Assign((i == kind ? down[i] : up[i])->Picture());
}

// Places the preview frame for the layout kind, with positions scaled by GetPositionDisplayRatio,
// and redraws its picture at the new size. A frame without width or height is still placed but not
// drawn.
void TMf::ResetPrintViewShape(int iType)
{
    const PrintRect f =
        PrintViewFrame(iType, [this](int n) { return GetPositionDisplayRatio(n); }, DisplayLeft, DisplayTop);
    PrintViewShape->SetBounds(f.x, f.y, f.w, f.h);
    // The frame: a one-pixel black outline around a white page.
    if (f.w <= 0 || f.h <= 0) return;
    TBitmap* frame = PrintViewShape->Picture()->Bitmap();
    frame->SetSize(f.w, f.h);
    TCanvas* canvas = frame->Canvas();
    canvas->Pen.Style = psSolid;
    canvas->Pen.Width = 1;
    canvas->Pen.Color = clBlack;
    canvas->Brush.Style = bsSolid;
    canvas->Brush.Color = clWhite;
    canvas->Rectangle(0, 0, f.w, f.h);
    frame->Changed();
}

// Copies the pressed or normal button picture into one cell; a number outside the 4 x 9 grid, a
// missing control or an empty picture leaves the cell unchanged.
void TMf::PaintPrintSelectCell(int iRow, int iCell, bool bChosen)
{
    if (iRow < 0 || iRow >= 4 || iCell < 0 || iCell >= 9) return;
    TImage* cell = PrintLayoutSelectBtn[iRow][iCell];
    TImage* source = bChosen ? SimPtnDownBtn[iCell] : SimPtnUpBtn[iCell];
    if (!cell || !source || source->Picture()->Bitmap()->Empty()) return;
    const int r = GetPositionDisplayRatio(39);
    TCanvas* canvas = cell->Canvas();
    // Cell 8 takes a lower strip: at a ratio of 1 its 24 rows go to rows 7 to 30 of the 39-pixel
    // cell.
    if (iCell < 8)
        canvas->CopyRect(Rect(0, 0, r, r), source->Picture()->Bitmap()->Canvas(), Rect(0, 0, r, r));
    else
        canvas->CopyRect(Rect(0, GetPositionDisplayRatio(7), r, GetPositionDisplayRatio(31)),
                         source->Picture()->Bitmap()->Canvas(), Rect(0, 0, r, GetPositionDisplayRatio(24)));
    cell->Picture()->Bitmap()->Changed();
}

// Clears the cells before marking the chosen ones, as a later clear would wipe the marks. Hidden
// rows are painted too, so they are up to date when a kind with more rows shows them; kind 1 shows
// two rows, kind 2 all four.
void TMf::DisplayPrintLayoutSelect()
{
    if (PrintType >= 0 && PrintType <= 8)
        for (int k = 0; k < 4; ++k)
            if (PrintLayoutSelectPanel[k]) PrintLayoutSelectPanel[k]->SetVisible(k < kRowsShown[PrintType]);
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 9; ++j) PaintPrintSelectCell(k, j, false);
    for (int k = 0; k < 4; ++k)
        if (ImageSimPtn[k] >= 0 && ImageSimPtn[k] <= 8) PaintPrintSelectCell(k, ImageSimPtn[k], true);
}

// A left press lowers TimerFlag, and the release handlers act only while it is down, so a release
// without such a press is ignored. They raise the flag again when done.
void TMf::PrintLayoutSelectBtnMouseDown(TObject*, TMouseButton Button, TShiftState, int, int)
{
    if (Button == mbLeft) TimerFlag = false;
}

void TMf::PrintLayoutSelectBtnMouseUp(TObject* Sender, TMouseButton, TShiftState, int, int)
{
    if (TimerFlag) return;
    const auto* cell = dynamic_cast<TControl*>(Sender);
    if (!cell) {
        TimerFlag = true;
        return;
    }
    // The tag is read as row times 100 plus cell: 203 gives row 2 and cell 3.
    const int k = cell->Tag / 100;
    const int j = cell->Tag % 100;
    if (k >= 0 && k < 4 && j >= 0 && j < 9) {
        // The old cell is cleared before its number is overwritten, otherwise it would stay marked
        // beside the new one.
        if (ImageSimPtn[k] >= 0 && ImageSimPtn[k] <= 8) PaintPrintSelectCell(k, ImageSimPtn[k], false);
        ImageSimPtn[k] = j;
        PaintPrintSelectCell(k, j, true);
        DisplayPrintImage(PrintType);
    }
    TimerFlag = true;
}

void TMf::PrintLayoutPaperImageMouseDown(TObject* Sender, TMouseButton Button, TShiftState, int, int)
{
    if (Button != mbLeft) return;
    TimerFlag = false;
    const auto* pressed = dynamic_cast<TControl*>(Sender);
    // The press changes only the button pictures; PrintType follows on release.
    ShowPaperButtonPressed(*this, pressed ? pressed->Tag : -1);
}

void TMf::PrintLayoutPaperImageMouseUp(TObject* Sender, TMouseButton, TShiftState, int, int)
{
    if (TimerFlag) return;
    if (const auto* released = dynamic_cast<TControl*>(Sender); released && released->Tag >= 0 && released->Tag <= 9) {
        // PrintType is set first because DisplayPrintLayoutSelect takes the number of visible rows
        // from it.
        PrintType = released->Tag;
        ResetPrintViewShape(PrintType);
        DisplayPrintLayoutSelect();
        DisplayPrintImage(PrintType);
    }
    TimerFlag = true;
}

// PrintImageChangeFlag is set when a preview or a printout had to render a pattern; the pattern
// number kept in PrintOperImageKeep is then put back and displayed before the simulation panel
// shows.
void TMf::PrintReturnImageMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    PrintPanel->Hide();
    if (PrintImageChangeFlag) {
        OperImagePattern = PrintOperImageKeep;
        DisplayColorPattern(OperImagePattern, true);
    }
    SimPanel->Show();
}

void TMf::PrintImageMouseDown(TObject*, TMouseButton, TShiftState, int, int) {}

void TMf::AttachPrintScreenEvents()
{
    if (PrintScreenEventsAttached) return;
    PrintScreenEventsAttached = true;
    const auto buttons = PrintPaperButtons(*this);
    for (int i = 0; i < 10; ++i) {
        // The tag is the kind that the release handler reads back into PrintType.
        buttons[i]->Tag = i;
        buttons[i]->OnMouseDown = std::bind_front(&TMf::PrintLayoutPaperImageMouseDown, this);
        buttons[i]->OnMouseUp = std::bind_front(&TMf::PrintLayoutPaperImageMouseUp, this);
    }
    BindPictureButton(this, PrintReturnImage, PrintReturnUpImage, PrintReturnDownImage, false,
                      [this]() { PrintReturnImageMouseUp(nullptr, mbLeft, TShiftState(), 0, 0); });
    BindPictureButton(this, PrintOutImage, PrintOutUpImage, PrintOutDownImage, false,
                      [this]() { PrintOutImageMouseUp(nullptr, mbLeft, TShiftState(), 0, 0); });
    if (PrintLayoutFormImage) {
        PrintLayoutFormImage->OnMouseDown = std::bind_front(&TMf::PrintLayoutFormImageMouseDown, this);
        PrintLayoutFormImage->OnMouseUp = std::bind_front(&TMf::PrintLayoutFormImageMouseUp, this);
    }
    PrintImage->OnMouseDown = std::bind_front(&TMf::PrintImageMouseDown, this);
}
