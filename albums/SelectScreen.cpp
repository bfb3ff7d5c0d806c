// The selection screen: showing it, the six album cells and their chosen
// look, the Back and Next buttons, and opening the chosen scene.

#include "mainwindow/Main.h"

#include "albums/AlbumSlots.h"

#include <QPalette>

#include <algorithm>
#include <array>

namespace {

// Frame, face and caption colours in pairs, unchosen then chosen; SetSlotLook switches all three
// together.
constexpr TColor kFrameColor = 0xFFFFFF;
constexpr TColor kFrameChosen = 0x904E00;
constexpr TColor kFaceColor = 0x505050;
constexpr TColor kFaceChosen = 0x341E00;
constexpr TColor kCaptionColor = 0xFFFFFF;
constexpr TColor kCaptionChosen = 0x9E5C00;

// Only the colour of the caption's text changes; its face and size stay.
void SetCaptionColor(TLabel* label, TColor color)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, ColorToQColor(color));
    label->setPalette(pal);
}

// Gives one cell the chosen or the plain look. It does not touch SelectImageNumber, so callers
// keep the two in step.
void SetSlotLook(const AlbumSlot& slot, bool chosen)
{
    slot.frame->SetColor(chosen ? kFrameChosen : kFrameColor);
    slot.face->SetColor(chosen ? kFaceChosen : kFaceColor);
    slot.frame->Repaint();
    slot.face->Repaint();
    SetCaptionColor(slot.label, chosen ? kCaptionChosen : kCaptionColor);
}

// An empty picture is how a page button is marked as having no page that way; the press and
// release steps ignore such a button.
bool ShowsPicture(TImage* button) { return !button->Picture()->Bitmap()->Empty(); }

}  // namespace

// Wires the screen's controls to their handlers and sets the fixed looks of the cells.
void TMf::AttachSelectScreenEvents()
{
    // The strip lies beside the column, not inside it.
    SelectTypeScrollImage->SetParent(static_cast<QWidget*>(SelectPanel));
    SelectTypeScrollImage->Hide();
    SelectTypeScrollBar->Hide();
    // The arrows are pictures the strip copies, never shown themselves.
    ScrollTopImage->Hide();
    ScrollBottomImage->Hide();
    SelectTypeScrollImage->OnMouseDown = std::bind_front(&TMf::SelectTypeScrollImageMouseDown, this);
    SelectTypeScrollImage->OnMouseMove = std::bind_front(&TMf::SelectTypeScrollImageMouseMove, this);
    SelectTypeScrollImage->OnMouseUp = std::bind_front(&TMf::SelectTypeScrollImageMouseUp, this);
    SelectTypeScrollBar->OnScroll = std::bind_front(&TMf::SelectTypeScrollBarScroll, this);
    int tag = 0;
    for (const AlbumSlot& slot : AlbumSlots(*this)) {
        // The tag is the cell's index on the page, from 0; SelectImageMouseDown adds it to the
        // page's first entry to find the list entry.
        slot.image->Tag = tag++;
        slot.image->SetStretch(true);
        slot.image->OnMouseDown = std::bind_front(&TMf::SelectImageMouseDown, this);
        slot.image->OnDblClick = std::bind_front(&TMf::SelectImageDblClick, this);
        slot.label->setAlignment(Qt::AlignCenter);
        TFont font;
        font.Height = 20;
        font.Style = unsigned(fsBold);
        font.Color = kCaptionColor;
        slot.label->SetFont(font);
        slot.frame->SetColor(kFrameColor);
        slot.face->SetColor(kFaceColor);
    }
// One wiring for the press and release of a button. It expands inside this member function, so the
// press handler's plain name is found through the captured this.
#define TOLVEX_BIND_SELECT(button, down, up)                                                     \
    button->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {     \
        down(s, b, sh, x, y);                                                                    \
    };                                                                                           \
    button->OnMouseUp = std::bind_front(&TMf::up, this);
    TOLVEX_BIND_SELECT(SelectBackBtn, SelectBackBtnMouseDown, SelectBackBtnMouseUp)
    TOLVEX_BIND_SELECT(SelectNextBtn, SelectNextBtnMouseDown, SelectNextBtnMouseUp)
    TOLVEX_BIND_SELECT(SelectReturnBtn, SelectReturnBtnMouseDown, SelectReturnBtnMouseUp)
    TOLVEX_BIND_SELECT(WebUploadBtn, WebUploadBtnMouseDown, WebUploadBtnMouseUp)
    TOLVEX_BIND_SELECT(SettingBtn, SettingBtnMouseDown, SettingBtnMouseUp)
    TOLVEX_BIND_SELECT(StockroomBtn, StockroomBtnMouseDown, StockroomBtnMouseUp)
#undef TOLVEX_BIND_SELECT
}

// Opens the selection screen on mode 0. The order matters: mode and scroll position are set before
// the column is laid out, the buttons are sized before they are painted, and the album is filled
// before the page buttons are judged. The panel is shown last, when its contents are ready.
// SelectMode is not reset, so the folder chosen earlier is still the one pressed.
void TMf::DisplaySelectImage()
{
    const std::array<AlbumSlot, kAlbumSlots> cells = AlbumSlots(*this);
    // The first four cells are emptied at once; DisplayAlbum fills all six.
    for (int i = 0; i < 4; ++i) {
        cells[std::size_t(i)].image->Picture()->Assign(nullptr);
        cells[std::size_t(i)].label->SetCaption(QString());
        cells[std::size_t(i)].image->Repaint();
        cells[std::size_t(i)].label->Repaint();
    }
    FileDeleteBtn->Picture()->Assign(FileDeleteUpBtn->Picture());
    ListPrintBtn->Picture()->Assign(ListPrintUpBtn->Picture());
    WebUploadBtn->Picture()->Assign(TolvexViewerSettingUpBtn->Picture());
    SelectReturnBtn->Picture()->Assign(SelectReturnUpBtn->Picture());
    NowMode = 0;
    SelectPanel->SetLeft(0);
    SelectPanel->SetTop(0);
    // All are hidden first, so buttons beyond the current folder count stay hidden when the listed
    // ones are shown below.
    for (TImage* button : SelectBtn)
        if (button) button->Hide();
    // Every folder's album starts at its first page again; thumbnails
    // are checked afresh.
    if (NowMode >= 0 && NowMode < kTopFolderSlots)
        std::fill(std::begin(TopItemsSelectTop[NowMode]), std::end(TopItemsSelectTop[NowMode]), 0);
    else if (NowMode >= 100 && NowMode - 100 < kTopFolderSlots)
        std::fill(std::begin(TopItemsListSelectTop[NowMode - 100]), std::end(TopItemsListSelectTop[NowMode - 100]), 0);
    WebReceiveSelectTop = 0;
    AlbumReadableCache.clear();
    SetSelectThumbnailClear();
    // The scroll bar and the position the column is drawn from are separate values, so both go
    // back to the top.
    SelectTypeScrollBar->SetPosition(0);
    SelectTypeScrollPos = 0;
    DisplaySelectTypePanel();
    const int count = NowMode < kTopFolderSlots ? std::min(TopItemsCnt[NowMode], kSelectButtons) : 0;
    for (int i = 0; i < count; ++i) {
        if (!SelectBtn[i]) continue;
        SelectBtn[i]->Show();
        PaintSelectBtn(i, i == SelectMode[NowMode] ? BTN_DOWN : BTN_UP);
    }
    FileDeleteBtn->Hide();
    ListPrintBtn->Hide();
    SelectWebPanel->Hide();
    DisplayAlbum();
    SetSelectBackNextImage();
    MainPanel->Hide();
    SelectPanel->Show();
    SelectPanel->raise();
}

// Finds where the current mode keeps the index of its page's first entry. The pointer leads into
// the member itself, so ReleasePageButton turns the page by writing through it. Modes from 100 use
// the second table, with 100 standing for row 0. Null means the mode or its choice is out of
// range, and callers then count from 0.
int* TMf::AlbumPageTop()
{
    if (NowMode >= 0 && NowMode < kTopFolderSlots) {
        const int m = SelectMode[NowMode];
        return m >= 0 && m < kTopFolderEntries ? &TopItemsSelectTop[NowMode][m] : nullptr;
    }
    if (NowMode >= 100 && NowMode - 100 < kTopFolderSlots) {
        const int m = SelectListMode[NowMode - 100];
        return m >= 0 && m < kSelectListModes ? &TopItemsListSelectTop[NowMode - 100][m] : nullptr;
    }
    if (NowMode == kWebReceiveMode) return &WebReceiveSelectTop;
    return nullptr;
}

// Both the number of cells on a page and the distance one page turn moves.
int TMf::AlbumPageSize() const { return NowMode == kWebReceiveMode ? kWebAlbumSlots : kAlbumSlots; }

// Drops the choice: -1 means no entry is chosen, and every cell returns to the plain look with it.
void TMf::SetSelectThumbnailClear()
{
    SelectImageNumber = -1;
    for (const AlbumSlot& slot : AlbumSlots(*this)) SetSlotLook(slot, false);
}

// Sets both page buttons from the page's first entry and the list's length. Tag 0 means ready, 1
// held down, 3 no page that way.
void TMf::SetSelectBackNextImage()
{
    const int* top = AlbumPageTop();
    const int t = top ? *top : 0;
    const int count = ListBox->Count();
    // The page buttons show whether there is a page before and after this one.
    SelectBackBtn->Picture()->Assign(SelectBackUpBtn->Picture());
    SelectBackBtn->Tag = 0;
    if (t <= 0) {
        SelectBackBtn->Picture()->Assign(nullptr);
        SelectBackBtn->Tag = 3;
    }
    SelectNextBtn->Picture()->Assign(SelectNextUpBtn->Picture());
    SelectNextBtn->Tag = 0;
    // With 14 entries and six a page, a page starting at 6 has a next one (12 < 14), while the
    // page starting at 12 is the last (18 >= 14).
    if (t + AlbumPageSize() >= count) {
        SelectNextBtn->Picture()->Assign(nullptr);
        SelectNextBtn->Tag = 3;
    }
    SelectBackBtn->Repaint();
    SelectNextBtn->Repaint();
}

// Chooses the pressed cell's entry. Presses are ignored while the simulation panel is visible.
void TMf::SelectImageMouseDown(TObject* Sender, TMouseButton, TShiftState, int, int)
{
    if (SimPanel->Visible()) return;
    auto* image = dynamic_cast<TImage*>(Sender);
    if (!image) return;
    const int i = image->Tag;
    const int* top = AlbumPageTop();
    const int t = top ? *top : 0;
    // A press on a cell past the end of the list returns before anything is cleared, so the
    // earlier choice stays.
    if (i < 0 || i >= kAlbumSlots || t + i >= ListBox->Count()) return;
    // Clearing sets the number to -1, so it has to come before the new number is stored. On a page
    // starting at 6, cell 2 chooses entry 8.
    SetSelectThumbnailClear();
    SelectImageNumber = t + i;
    // The six cells of the page.
    const std::array<AlbumSlot, kAlbumSlots> cells = AlbumSlots(*this);
    const int margin = GetPositionDisplayRatio(26);
    const int bottom = GetPositionDisplayRatio(74);
    for (int s = 0; s < kAlbumSlots; ++s) {
        const AlbumSlot& slot = cells[std::size_t(s)];
        SetSlotLook(slot, s == i);
        // The caption is placed relative to the face, with the same scaled margin left and right.
        slot.label->SetBounds(margin, slot.face->Height() - bottom, slot.face->Width() - 2 * margin, 20);
    }
}

// The press that began the double click has already set SelectImageNumber, so no cell is looked up
// here.
void TMf::SelectImageDblClick(TObject*)
{
    DisplaySimImage();
}

namespace {
enum class PageTurn { Back, Next };
}  // namespace

// Press on Back or Next: the held-down picture while a page lies that way,
// and in either case the chosen slot is cleared.
static void PressPageButton(TMf& mf, PageTurn turn)
{
    TImage* button = turn == PageTurn::Back ? mf.SelectBackBtn : mf.SelectNextBtn;
    // A button without a picture does nothing at all, so the chosen cell is kept in that case.
    if (!ShowsPicture(button)) return;
    const int* top = mf.AlbumPageTop();
    const int t = top ? *top : 0;
    // Back needs entries before this page, Next needs entries after it.
    const bool possible = turn == PageTurn::Back ? t > 0 : t + mf.AlbumPageSize() < mf.ListBox->Count();
    if (possible) {
        button->Picture()->Assign((turn == PageTurn::Back ? mf.SelectBackDownBtn : mf.SelectNextDownBtn)->Picture());
        button->Tag = 1;
    }
    mf.SetSelectThumbnailClear();
}

// Release on Back or Next: one whole page that way when there is one, the
// other button enabled again, this one disabled at the end of the list.
static void ReleasePageButton(TMf& mf, PageTurn turn)
{
    const bool back = turn == PageTurn::Back;
    TImage* button = back ? mf.SelectBackBtn : mf.SelectNextBtn;
    TImage* other = back ? mf.SelectNextBtn : mf.SelectBackBtn;
    if (!ShowsPicture(button)) return;
    int* top = mf.AlbumPageTop();
    int t = top ? *top : 0;
    const int p = mf.AlbumPageSize();
    // Reads t by reference, so the second call below tests the page just turned to, not the one
    // left.
    const auto more = [&] { return back ? t > 0 : t + p < mf.ListBox->Count(); };
    if (more()) {
        // With 14 entries and pages of six, Next from 6 gives 12; the second test then finds 18
        // past the end and this button is emptied.
        t += back ? -p : p;
        // Stored before the album is drawn, since DisplayAlbumWebFtp takes its first entry from
        // this member.
        if (top) *top = t;
        if (mf.NowMode < kWebReceiveMode)
            mf.DisplayAlbum();
        else
            mf.DisplayAlbumWebFtp();
        // After a turn there is a page to go back to on the other side, so the other button is
        // enabled without a test.
        other->Picture()->Assign((back ? mf.SelectNextUpBtn : mf.SelectBackUpBtn)->Picture());
        other->Tag = 0;
    }
    // The up picture replaces the held-down one first; the test after it may then empty the
    // button.
    button->Picture()->Assign((back ? mf.SelectBackUpBtn : mf.SelectNextUpBtn)->Picture());
    button->Tag = 0;
    if (!more()) {
        button->Picture()->Assign(nullptr);
        button->Tag = 3;
    }
}

void TMf::SelectBackBtnMouseDown(TObject*, TMouseButton, TShiftState, int, int)
{
    PressPageButton(*this, PageTurn::Back);
}

void TMf::SelectBackBtnMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    ReleasePageButton(*this, PageTurn::Back);
}

void TMf::SelectNextBtnMouseDown(TObject*, TMouseButton, TShiftState, int, int)
{
    PressPageButton(*this, PageTurn::Next);
}

// The matching press has already cleared the choice, so the new page comes up with no cell chosen.
void TMf::SelectNextBtnMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    ReleasePageButton(*this, PageTurn::Next);
}
