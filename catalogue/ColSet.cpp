// The palette editor's frame: the working copy, the cell grid with its
// selection, registering and emptying a cell, the three texts and OK.

#include "catalogue/ColSet.h"

#include "catalogue/ColorModels.h"
#include "mainwindow/Main.h"
#include "platform/RadioRow.h"

#include <QHideEvent>
#include <QShowEvent>

#include <algorithm>

TColSetForm* ColSetForm = nullptr;

namespace {

// Counted in UTF-16 units, as QString::size() does, and applied by NameEditChange to the name,
// mark and info edits alike.
constexpr int kTextLimit = 20;

TButton* MakeButton(QWidget* parent, const QString& caption, int x, int y, int w, int h)
{
    auto* b = new TButton(parent, caption);
    b->SetBounds(x, y, w, h);
    return b;
}

TLabel* MakeLabel(QWidget* parent, const QString& caption, int x, int y)
{
    auto* l = new TLabel(parent, caption);
    l->SetBounds(x, y, 28, 14);
    return l;
}

}  // namespace

TColSetForm::TColSetForm(QWidget* Owner) : TForm(Owner)
{
    setObjectName(QStringLiteral("ColSetForm"));
    SetCaption(QStringLiteral("カラー編集"));
    SetClientWidth(495);
    SetClientHeight(460);
    SetColor(clBtnFace);
    SetFont(TFont());

    PageControl = new TPageControl(this);
    PageControl->SetBounds(0, 0, 495, 297);
    TabSheet1 = new TTabSheet(PageControl, QString());
    TabSheet2 = new TTabSheet(PageControl, QString());
    TabSheet3 = new TTabSheet(PageControl, QString());
    // The Tag is the group index: PageControlChange reads it back from the active page to set
    // OperGroup, so it has to agree with the mapping in Sheet().
    TabSheet1->Tag = 0;
    TabSheet2->Tag = 1;
    TabSheet3->Tag = 2;
    PageControl->SetActivePage(TabSheet1);
    // Until FormShow has created ColorImage the handler returns at once, so a page change during
    // construction draws nothing.
    PageControl->OnChange = std::bind_front(&TColSetForm::PageControlChange, this);
    ScrollBox = new TScrollBox(TabSheet1);
    ScrollBox->SetBounds(0, 0, 487, 269);
    ScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ScrollBox->verticalScrollBar()->setTracking(true);
    // One step is the row pitch of RowTop, so an arrow click scrolls by exactly one page of cells.
    ScrollBox->verticalScrollBar()->setSingleStep(22);
    ScrollBox->Content()->resize(kGridWidth, kGridHeight);

    // The two buttons sit over the tab row, right of the tabs.
    DataOutputBtn = MakeButton(this, QStringLiteral("データ書き出し"), 304, 1, 82, 20);
    DataOutputBtn->OnClick = std::bind_front(&TColSetForm::DataOutputBtnClick, this);
    GroupNameBtn = MakeButton(this, QStringLiteral("グループ名称変更"), 388, 1, 103, 20);
    GroupNameBtn->OnClick = std::bind_front(&TColSetForm::GroupNameBtnClick, this);

    NameLabel = MakeLabel(this, QStringLiteral("色名"), 120, 370);
    MarkLabel = MakeLabel(this, QStringLiteral("色番"), 120, 390);
    InfoLabel = MakeLabel(this, QStringLiteral("情報"), 120, 410);
    // Pointers to the members, so that the loop can both build the three edits alike and store
    // each in its own field.
    TEdit** edits[3] = {&NameEdit, &MarkEdit, &InfoEdit};
    for (int i = 0; i < 3; ++i) {
        auto* e = new TEdit(this);
        e->SetBounds(150, 366 + 20 * i, 235, 20);
        e->Tag = i;
        e->OnChange = std::bind_front(&TColSetForm::NameEditChange, this);
        e->OnKeyPress = std::bind_front(&TColSetForm::NameEditKeyPress, this);
        *edits[i] = e;
    }
    ColorSetBtn = MakeButton(this, QStringLiteral("登録"), 28, 377, 69, 40);
    TFont big;
    big.Height = -16;
    ColorSetBtn->SetFont(big);
    ColorSetBtn->OnClick = std::bind_front(&TColSetForm::ColorSetBtnClick, this);
    BlankBtn = MakeButton(this, QStringLiteral("空にする"), 392, 368, 57, 25);
    BlankBtn->setFocusPolicy(Qt::NoFocus);  // a speed button takes no focus
    BlankBtn->OnClick = std::bind_front(&TColSetForm::BlankBtnClick, this);
    // A place to park the focus: the handlers send it here so that further keys do not land in a
    // text or number edit. It spans 168 to 240 by 432 to 451, inside the OK button's 164 to 240 by
    // 430 to 456, and the button is created later and so lies over it.
    DummyEdit = new TEdit(this);
    DummyEdit->SetBounds(168, 432, 73, 20);
    OKBtn = MakeButton(this, QStringLiteral("OK"), 164, 430, 77, 27);
    OKBtn->SetDefault(true);
    OKBtn->SetModalResult(mrOk);
    OKBtn->OnClick = std::bind_front(&TColSetForm::OKBtnClick, this);
    // Cancel has no click handler. Everything done in the dialog lives in the working copy, so
    // closing without OKBtnClick is enough to drop it.
    CancelBtn = MakeButton(this, QStringLiteral("ｷｬﾝｾﾙ"), 254, 430, 77, 27);
    CancelBtn->SetCancel(true);
    CancelBtn->SetModalResult(mrCancel);

    // The colour-mixing area.
    BackColorShape = new TImage(this);
    BackColorShape->SetBounds(49, 320, 35, 33);
    PenColorShape = new TImage(this);
    PenColorShape->SetBounds(35, 306, 35, 33);
    ColorChangeImage = new TImage(this);
    ColorChangeImage->SetBounds(72, 309, 12, 12);
    ColorChangeImage->OnMouseDown = std::bind_front(&TColSetForm::ColorChangeImageMouseDown, this);
    ColorSliderPanel = new TPanel(this);
    ColorSliderPanel->setFrameShape(QFrame::NoFrame);
    ColorSliderPanel->SetBounds(94, 303, 323, 62);
    const char16_t* labels[3] = {u"R", u"G", u"B"};
    for (int row = 0; row < 3; ++row) {
        const int top = 20 * row;
        PenLabel[row] = new TLabel(ColorSliderPanel, QString::fromUtf16(labels[row]));
        PenLabel[row]->SetBounds(5, 4 + top, 12, 13);
        PenShape[row] = new TImage(ColorSliderPanel);
        PenShape[row]->SetBounds(19, 4 + top, 258, 11);
        TCanvas* frame = PenShape[row]->Canvas();
        // The clear brush leaves only a one-pixel outline of 258 by 11; the 256 by 9 gradient bar
        // is placed one pixel further in, so the two fit exactly.
        frame->Brush.Style = bsClear;
        frame->Rectangle(0, 0, 258, 11);
        PenImage[row] = new TImage(ColorSliderPanel);
        PenImage[row]->SetBounds(20, 5 + top, 256, 9);
        PenBar[row] = new TImage(ColorSliderPanel);
        PenBar[row]->SetBounds(40, 2 + top, 7, 16);
        // Created after the bar and the thumb, this strip lies over both and takes their mouse
        // events. It reaches past both ends of the bar, so 0 and 255 are easy to hit;
        // SliderValueAt clamps the overshoot.
        PenOparateImage[row] = new TImage(ColorSliderPanel);
        PenOparateImage[row]->SetBounds(8, 1 + top, 280, 18);
        PenOparateImage[row]->OnMouseDown = [this, row](TObject*, TMouseButton, TShiftState, int x, int) {
            PenOparateImageMouseDown(row, x);
        };
        PenOparateImage[row]->OnMouseMove = [this, row](TObject*, TShiftState, int x, int) {
            PenOparateImageMouseMove(row, x);
        };
        PenOparateImage[row]->OnMouseUp = [this, row](TObject*, TMouseButton, TShiftState, int, int) {
            PenOparateImageMouseUp(row);
        };
        EditCol[row] = new TEdit(ColorSliderPanel);
        EditCol[row]->SetBounds(288, 1 + top, 25, 20);
        EditCol[row]->Tag = row;
        EditCol[row]->setFocusPolicy(Qt::ClickFocus);  // not in the tab order
        EditCol[row]->OnChange = std::bind_front(&TColSetForm::EditColChange, this);
        EditCol[row]->OnKeyPress = std::bind_front(&TColSetForm::EditColKeyPress, this);
    }
    Panel1 = new TPanel(this);
    Panel1->setFrameShape(QFrame::NoFrame);
    Panel1->SetBounds(424, 300, 57, 65);
    MakeRadioRow(Panel1,
                 {{ColorMode0Btn, QStringLiteral("ＲＧＢ"), 0, 8, 49, 17},
                  {ColorMode1Btn, QStringLiteral("YMC"), 0, 26, 49, 17},
                  {ColorMode2Btn, QStringLiteral("HSV"), 0, 44, 49, 17}},
                 std::bind_front(&TColSetForm::ColorModeBtnClick, this));
}

TColSetForm::~TColSetForm() = default;

// Spontaneous show events come from the window system, for example when a minimised window is
// restored. Running FormShow for those would reload the main form's palette and lose every cell
// registered so far.
void TColSetForm::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    if (!event->spontaneous()) FormShow(this);
}

// The same test as in showEvent: a hide by the window system must not delete the grid image while
// the dialog is still in use.
void TColSetForm::hideEvent(QHideEvent* event)
{
    TForm::hideEvent(event);
    if (!event->spontaneous()) FormClose(this);
}

// Any group other than 1 or 2 gives the first sheet, so the result is never an unset choice.
TTabSheet* TColSetForm::Sheet(int group) const
{
    return group == 1 ? TabSheet2 : group == 2 ? TabSheet3 : TabSheet1;
}

// Tests against the same CellLeft and RowTop the drawing uses. Point (160, 30) lies in row 1 (26
// to 43) and cell 2 (152 to 191), while (150, 30) falls in the gap after cell 1 (108 to 147) and
// gives false. On false, row and cell are left untouched.
bool TColSetForm::HitCell(int X, int Y, int& row, int& cell)
{
    for (int r = 0; r < kPalettePages; ++r) {
        const int y = RowTop(r);
        if (Y < y || Y >= y + 18) continue;
        for (int c = 0; c < kPaletteCells; ++c) {
            const int x = CellLeft(c);
            if (X >= x && X < x + 40) {
                row = r;
                cell = c;
                return true;
            }
        }
        // Rows do not overlap, so once Y is inside this one no later row can match.
        return false;
    }
    return false;
}

// Takes the working copy first, then builds the grid image, then selects the page and draws.
// PageControlChange needs both the copied palette and a live ColorImage, so it has to come after
// them.
void TColSetForm::FormShow(TObject*)
{
    for (int g = 0; g < kPaletteGroups; ++g) {
        std::copy(std::begin(Mf->ColorGroupName[g]), std::end(Mf->ColorGroupName[g]), GroupName[g]);
        // Forces a terminator into the last unit, because QString::fromUtf16 below reads until it
        // finds a zero.
        GroupName[g][29] = 0;
        for (int p = 0; p < kPalettePages; ++p) SelCol[g][p] = Mf->SelCol[g][p];
    }
    // OperGroup indexes the group arrays from here on, so a value outside the range is clamped
    // before its first use.
    OperGroup = std::clamp(Mf->OperGroup, 0, kPaletteGroups - 1);
    for (int g = 0; g < kPaletteGroups; ++g) Sheet(g)->SetCaption(QString::fromUtf16(GroupName[g]));

    // Deleting null does nothing, so this also serves the first show; on a repeated show it
    // removes an image that is still there.
    delete ColorImage;
    ColorImage = new TImage(ScrollBox->Content());
    ColorImage->SetBounds(0, 0, kGridWidth, kGridHeight);
    TBitmap* grid = ColorImage->Picture()->Bitmap();
    grid->SetSize(kGridWidth, kGridHeight);
    grid->Canvas()->Brush.Color = kGridBackground;
    grid->Canvas()->Brush.Style = bsSolid;
    grid->Canvas()->FillRect(Rect(0, 0, kGridWidth, kGridHeight));
    grid->Canvas()->Font.Color = clBlack;
    ColorImage->OnMouseDown = std::bind_front(&TColSetForm::ColorImageMouseDown, this);
    ColorImage->Show();

    // No cell is selected in any group at the start. This must precede PageControlChange, which
    // would otherwise erase and redraw a frame from an earlier show. OperPage may stay as it is,
    // since the code here reads it only when a cell is selected.
    for (int g = 0; g < kPaletteGroups; ++g) OperNumber[g] = -1;
    PageControl->SetActivePage(Sheet(OperGroup));
    // Called directly, so the grid is drawn even if the page just set was already the active one.
    PageControlChange(this);
    ColorChangeImageShow();
    ColorSliderDisplay();
    PreferRegister(false);
    DummyEdit->SetFocus();
}

// The null pointer is what makes PageControlChange, DisplayColorBtn and DisplaySelectBtn do
// nothing once the dialog is closed.
void TColSetForm::FormClose(TObject*)
{
    delete ColorImage;
    ColorImage = nullptr;
}

// Without a selected cell the texts have nothing to describe and are hidden; the two cell buttons
// stay visible but cannot be pressed.
void TColSetForm::SetCellControlsShown(bool shown)
{
    for (TControl* c : std::initializer_list<TControl*>{NameLabel, MarkLabel, InfoLabel, NameEdit, MarkEdit, InfoEdit})
        c->SetVisible(shown);
    ColorSetBtn->SetEnabled(shown);
    BlankBtn->SetEnabled(shown);
}

// Repaints one page for the current OperGroup. The fills cover each cell completely, so colours
// and "空" marks of the group shown before disappear, while a selection frame survives because it
// lies outside the filled area.
void TColSetForm::DrawRow(int row)
{
    TCanvas* cv = ColorImage->Picture()->Bitmap()->Canvas();
    const int y = RowTop(row);
    cv->Brush.Style = bsClear;
    cv->Font.Color = clBlack;
    cv->TextRect(Rect(4, y, 64, y + 17), 4, y + 4, QString::asprintf("Page %3d", row + 1));
    const SELCOL& page = SelCol[OperGroup][row];
    // The stored colour counts only when the cell is enabled; a disabled one is grey whatever
    // Color holds.
    for (int c = 0; c < kPaletteCells; ++c) DisplayColorBtn(CellLeft(c), y, page.Enable[c] ? page.Color[c] : kEmptyCell);
    for (int c = 0; c < kPaletteCells; ++c) {
        if (page.Enable[c]) continue;
        // Needed before the text, as DisplayColorBtn leaves the brush solid.
        cv->Brush.Style = bsClear;
        cv->TextOut(CellLeft(c) + 15, y + 4, QStringLiteral("空"));
    }
}

// Moves the one scroll box with its one image to the active tab and redraws it from that tab's
// group. Each group keeps its own selected page and cell in OperPage and OperNumber, so returning
// to a tab brings its selection back.
void TColSetForm::PageControlChange(TObject*)
{
    if (!ColorImage) return;
    // OperGroup still names the group being left here, so its frame is erased before the index
    // changes. DrawRow would not remove it, since it paints only labels and cells.
    if (OperNumber[OperGroup] != -1)
        DisplaySelectBtn(CellLeft(OperNumber[OperGroup]), RowTop(OperPage[OperGroup]), kGridBackground);
    if (TTabSheet* active = PageControl->ActivePage()) OperGroup = active->Tag;
    const int cell = OperNumber[OperGroup];
    if (cell == -1) {
        SetCellControlsShown(false);
    } else {
        SetCellControlsShown(true);
        DisplaySelectBtn(CellLeft(cell), RowTop(OperPage[OperGroup]), clBlack);
        LoadCell(OperGroup);
        ColorSliderPosition(true);
    }
    for (int r = 0; r < kPalettePages; ++r) DrawRow(r);
    // Saved before the move and restored after it, so that the new tab shows the same range of
    // pages as the old one.
    const int scroll = ScrollBox->verticalScrollBar()->value();
    ScrollBox->SetParent(static_cast<QWidget*>(Sheet(OperGroup)));
    ScrollBox->SetBounds(0, 0, 487, 269);
    // Qt hides a widget when its parent changes, so the box has to be shown again.
    ScrollBox->Show();
    ScrollBox->verticalScrollBar()->setValue(scroll);
    DummyEdit->SetFocus();
}

// Requires a selected cell in the group, since OperNumber is used as an index unchecked. Enable is
// not looked at: choosing an emptied cell loads its black and its empty texts. A stored text above
// the limit is cut by NameEditChange as it enters the edit, and registering the cell then stores
// the cut text.
void TColSetForm::LoadCell(int group)
{
    const SELCOL& page = SelCol[group][OperPage[group]];
    const int c = OperNumber[group];
    ColorR = colormodel::RedOf(page.Color[c]);
    ColorG = colormodel::GreenOf(page.Color[c]);
    ColorB = colormodel::BlueOf(page.Color[c]);
    ColorSetName = page.Name[c];
    ColorSetMark = page.Mark[c];
    ColorSetInfo = page.Info[c];
    NameEdit->SetText(ColorSetName);
    MarkEdit->SetText(ColorSetMark);
    InfoEdit->SetText(ColorSetInfo);
}

// A press between cells or on a label keeps the current selection, but the focus leaves the edits
// in any case.
void TColSetForm::ColorImageMouseDown(TObject*, TMouseButton, TShiftState Shift, int X, int Y)
{
    if (Shift.Contains(ssLeft)) {
        int row = 0, cell = 0;
        if (HitCell(X, Y, row, cell)) {
            // The old frame must go before the new one is drawn, because frames of neighbours
            // share pixels. The right edge of cell 0 and the left edge of cell 1 are both column
            // 105; erasing second would cut a hole into the new frame.
            if (OperNumber[OperGroup] != -1)
                DisplaySelectBtn(CellLeft(OperNumber[OperGroup]), RowTop(OperPage[OperGroup]), kGridBackground);
            DisplaySelectBtn(CellLeft(cell), RowTop(row), clBlack);
            OperPage[OperGroup] = row;
            OperNumber[OperGroup] = cell;
            LoadCell(OperGroup);
            SetCellControlsShown(true);
            ColorSliderPosition(true);
        }
    }
    DummyEdit->SetFocus();
}

// Decides what Enter does: register the cell after something was edited, press OK once that is
// done. Both buttons are set together so that exactly one of them is the default.
void TColSetForm::PreferRegister(bool registerIsDefault)
{
    ColorSetBtn->SetDefault(registerIsDefault);
    OKBtn->SetDefault(!registerIsDefault);
}

// The only step that moves the mixed colour and the typed texts into the palette copy. Selecting
// another cell without it overwrites them through LoadCell. The fill at the end also covers the
// "空" mark of a cell that was empty.
void TColSetForm::ColorSetBtnClick(TObject*)
{
    const int c = OperNumber[OperGroup];
    if (c < 0) return;
    SELCOL& page = SelCol[OperGroup][OperPage[OperGroup]];
    page.Enable[c] = true;
    page.Color[c] = colormodel::RgbColor(ColorR, ColorG, ColorB);
    ColorSetName = NameEdit->Text();
    ColorSetMark = MarkEdit->Text();
    ColorSetInfo = InfoEdit->Text();
    page.Name[c] = ColorSetName;
    page.Mark[c] = ColorSetMark;
    page.Info[c] = ColorSetInfo;
    DisplayColorBtn(CellLeft(c), RowTop(OperPage[OperGroup]), page.Color[c]);
    PreferRegister(false);
    DummyEdit->SetFocus();
}

// Clears the stored cell but not the edits or the sliders, and keeps the selection, so pressing
// the register button right afterwards puts the same colour and texts back.
void TColSetForm::BlankBtnClick(TObject*)
{
    const int c = OperNumber[OperGroup];
    if (c < 0) return;
    SELCOL& page = SelCol[OperGroup][OperPage[OperGroup]];
    page.Enable[c] = false;
    page.Color[c] = 0;
    page.Name[c].clear();
    page.Mark[c].clear();
    page.Info[c].clear();
    const int x = CellLeft(c), y = RowTop(OperPage[OperGroup]);
    DisplayColorBtn(x, y, kEmptyCell);
    TCanvas* cv = ColorImage->Picture()->Bitmap()->Canvas();
    cv->Brush.Style = bsClear;
    cv->Font.Color = clBlack;
    cv->TextOut(x + 15, y + 4, QStringLiteral("空"));
    PreferRegister(false);
    DummyEdit->SetFocus();
}

// Cuts after the fact, so pasted text is covered as well as typed text. Pasting 5 units behind 18
// gives 23, which is cut to 20 with the caret moved from 23 to 20. SetText runs the handler again,
// and that pass ends at the length check.
void TColSetForm::NameEditChange(TObject* Sender)
{
    auto* edit = dynamic_cast<TEdit*>(Sender);
    if (!edit || edit->Text().size() <= kTextLimit) return;
    const int caret = edit->cursorPosition();
    edit->SetText(edit->Text().left(kTextLimit));
    edit->setCursorPosition(std::min(caret, kTextLimit));
}

void TColSetForm::NameEditKeyPress(TObject*, QChar& Key)
{
    // Enter and Escape are the dialog's keys: they press the default or
    // cancel button as it stands.
    if (colormodel::IsDialogKey(Key.unicode())) return;
    PreferRegister(true);
}

// Copies back all groups, names and the current group, not just what changed. A colour that was
// mixed but not registered is not part of the copy.
void TColSetForm::OKBtnClick(TObject*)
{
    for (int g = 0; g < kPaletteGroups; ++g) {
        std::copy(std::begin(GroupName[g]), std::end(GroupName[g]), Mf->ColorGroupName[g]);
        for (int p = 0; p < kPalettePages; ++p) Mf->SelCol[g][p] = SelCol[g][p];
    }
    Mf->OperGroup = OperGroup;
    DummyEdit->SetFocus();
}

// Fills 39 by 18 pixels and leaves the brush solid, so callers that write text afterwards set it
// to clear first.
void TColSetForm::DisplayColorBtn(int iX, int iY, TColor tColor)
{
    if (!ColorImage) return;
    TCanvas* cv = ColorImage->Picture()->Bitmap()->Canvas();
    cv->Brush.Style = bsSolid;
    cv->Brush.Color = tColor;
    cv->FillRect(Rect(iX, iY, iX + 39, iY + 18));
}

// Draws two nested one-pixel outlines around the cell; erasing is the same call with the grid's
// background colour. The clear brush keeps the cell's own colour intact. For the first cell at
// (64, 4) the outer outline starts at (61, 1), still inside the image.
void TColSetForm::DisplaySelectBtn(int iX, int iY, TColor tColor)
{
    if (!ColorImage) return;
    TCanvas* cv = ColorImage->Picture()->Bitmap()->Canvas();
    cv->Brush.Style = bsClear;
    cv->Pen.Color = tColor;
    cv->Rectangle(iX - 2, iY - 2, iX + 41, iY + 20);
    cv->Rectangle(iX - 3, iY - 3, iX + 42, iY + 21);
    cv->Pen.Color = clBlack;
}

// The form lives only for this call, so each run starts with a black mixing colour and the RGB
// sliders.
int RunColSetForm(QWidget* owner)
{
    TColSetForm form(owner);
    form.CenterOver(owner);
    return form.ShowModal();
}
