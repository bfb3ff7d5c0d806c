// The selection screen's folder column: the scan of the top folders, the
// painted folder buttons and the painted scroll strip beside them.

#include "mainwindow/Main.h"

#include "albums/AlbumOrder.h"

#include <algorithm>

namespace {
// Buttons the column shows at once.
constexpr int kColumnRows = 7;
// Caption colour PaintSelectBtn uses for the pressed folder button; any other state gets white.
constexpr TColor kChosenCaption = 0xAC6800;
}  // namespace

// Rescans each top folder and refills its row of folder names and titles. Every choice goes back
// to index 0, because an index kept from before the scan could now name a different folder.
void TMf::SetTopFolder()
{
    const QString exePath = FixedToStr(TolvexJExePath);
    const int total = std::clamp(TopItemsTotal, 0, kTopFolderSlots);
    for (int t = 0; t < total; ++t) {
        const std::vector<AtNameEntry> ordered =
            OrderAtNames(ListTopFolderNames(exePath + TopItemsFirstDir[t]), AtNameKind::Folder);
        // The count is the number of folders found and is not capped at kTopFolderEntries, while
        // names and titles are stored only up to that limit. Code that walks buttons by this count
        // takes the smaller of it and kSelectButtons.
        TopItemsCnt[t] = int(ordered.size());
        for (int i = 0; i < kTopFolderEntries; ++i) {
            // Slots past the end of the list are emptied, so names from an earlier, longer scan do
            // not linger.
            const bool listed = i < TopItemsCnt[t];
            TopItemsDir[t][i] = listed ? ordered[std::size_t(i)].name : QString();
            TopItemsName[t][i] = listed ? ordered[std::size_t(i)].title : QString();
        }
        SelectMode[t] = 0;
        SelectListMode[t] = 0;
    }
}

// Draws button i in state iBtn with the folder title of the current mode. It draws at the button's
// present size, so DisplaySelectTypePanel has to lay the column out first.
void TMf::PaintSelectBtn(int i, int iBtn)
{
    if (i < 0 || i >= kSelectButtons || !SelectBtn[i]) return;
    if (NowMode < 0 || NowMode >= kTopFolderSlots) return;
    TImage* button = SelectBtn[i];
    // The key ties the painted state to mode, look and size.
    SelectBtnPainted[i] = SelectButtonKey(NowMode, iBtn, button->Width(), button->Height());
    SetBtnColor(button, iBtn);
    SetSelectBtnName(button, Point(button->Width(), button->Height()), TopItemsName[NowMode][i],
                     iBtn == BTN_DOWN ? kChosenCaption : clWhite, false);
}

// Lays out the column for the current SelectTypeScrollPos and redraws the strip. It is called
// again after every scroll step, and the strip stays hidden when seven folders or fewer are
// listed.
void TMf::DisplaySelectTypePanel()
{
    const auto r = [this](int n) { return GetPositionDisplayRatio(n); };
    const int height = r(408);
    SelectTypePanel->SetBounds(DisplayLeft, r(96) + DisplayTop, r(328), height);
    SelectTypeScrollImage->Hide();
    SelectTypeScrollBar->Hide();
    const int n = NowMode >= 0 && NowMode < TopItemsTotal && NowMode < kTopFolderSlots ? TopItemsCnt[NowMode] : 0;
    if (n > kColumnRows) {
        const int arrow = r(28);
        SelectTypeScrollImage->SetBounds(SelectTypePanel->Left() + SelectTypePanel->Width() + r(3),
                                         SelectTypePanel->Top(), arrow, height);
        SelectTypeScrollBar->SetMax(n - kColumnRows);
        TBitmap* strip = SelectTypeScrollImage->Picture()->Bitmap();
        strip->SetSize(arrow, height);
        TCanvas* canvas = strip->Canvas();
        canvas->Brush.Style = bsSolid;
        canvas->Brush.Color = 0x3A3A3A;
        canvas->FillRect(Rect(0, 0, arrow, height));
        canvas->SetStretchBltMode(COLORONCOLOR);
        if (!ScrollTopImage->Picture()->Bitmap()->Empty())
            canvas->StretchDraw(Rect(0, 0, arrow, arrow), ScrollTopImage->Picture()->Bitmap());
        if (!ScrollBottomImage->Picture()->Bitmap()->Empty())
            canvas->StretchDraw(Rect(0, height - arrow, arrow, height), ScrollBottomImage->Picture()->Bitmap());
        const int track = height - 2 * arrow;
        // The thumb's share of the track is the shown rows over all rows. At a display ratio of 1
        // the track is 408 - 56 = 352, so 14 folders give a thumb of 176. The minimum below keeps
        // it visible in long lists.
        int thumb = track * kColumnRows / n;
        if (thumb < r(10)) thumb = r(10);
        // The last position puts the thumb's end on the lower arrow: with 14 folders at position
        // 7, 28 + 7 * 176 / 7 = 204, and 204 + 176 = 380 = 408 - 28.
        const int thumbTop =
            arrow + int(double(SelectTypeScrollPos) * double(track - thumb) / double(n - kColumnRows));
        canvas->Brush.Color = 0x505050;
        canvas->FillRect(Rect(r(3), thumbTop, r(25), thumbTop + thumb));
        strip->Changed();
        SelectTypeScrollImage->Show();
        SelectTypeScrollImage->BringToFront();
        SelectTypeScrollImage->Repaint();
    }
    // Every button, listed or not; those above the first shown are clipped.
    const int width = SelectTypePanel->Width() - 2;
    const int rowHeight = r(58);
    for (int i = 0; i < kSelectButtons; ++i) {
        TImage* button = SelectBtn[i];
        if (!button) continue;
        button->SetBounds(2, rowHeight * (i - SelectTypeScrollPos), width, rowHeight);
        button->Picture()->Bitmap()->SetSize(width, rowHeight);
    }
}

// Turns a height on the strip into a scroll position: one step on an arrow, a direct jump on the
// track between them.
void TMf::ChangeSelectTypeScroll(int Y)
{
    if (NowMode < 0 || NowMode >= kTopFolderSlots) return;
    const int m = TopItemsCnt[NowMode] - kColumnRows;
    if (m <= 0) return;
    const int arrow = GetPositionDisplayRatio(28);
    const int height = GetPositionDisplayRatio(408);
    int p = SelectTypeScrollPos;
    if (Y < arrow) {
        --p;
    } else if (Y > height - arrow) {
        ++p;
    } else {
        // The track is split into m + 1 equal zones, one for each position. With 14 folders at
        // ratio 1, m is 7 and a zone is 352 / 8 = 44 high, so Y = 128 lies 100 into the track and
        // gives position 2.
        const double step = double(height - 2 * arrow) / double(m + 1);
        for (int i = 0; i <= m; ++i)
            if (step * (i + 1) > Y - arrow) {
                p = i;
                break;
            }
    }
    p = std::clamp(p, 0, m);
    // Without a change nothing is redrawn, which matters during a drag, when moves arrive often.
    if (p == SelectTypeScrollPos) return;
    SelectTypeScrollPos = p;
    DisplaySelectTypePanel();
}

void TMf::SelectBtnMouseDown(TObject* Sender, TMouseButton, TShiftState, int, int)
{
    auto* pressed = dynamic_cast<TImage*>(Sender);
    if (!pressed || NowMode < 0 || NowMode >= kTopFolderSlots) return;
    // Cleared for the time the button is held and set again in SelectBtnMouseUp.
    TimerFlag = false;
    SelectMode[NowMode] = pressed->Tag;
    const int count = std::min(TopItemsCnt[NowMode], kSelectButtons);
    // All listed buttons are drawn up first, so the previously chosen one loses its look without
    // being remembered.
    for (int i = 0; i < count; ++i) PaintSelectBtn(i, BTN_UP);
    PaintSelectBtn(pressed->Tag, BTN_DOWN);
}

// Shows the album of the folder the press stored in SelectMode. The page buttons come last because
// they are judged by ListBox's count.
void TMf::SelectBtnMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    SetSelectThumbnailClear();
    DisplayAlbum();
    SetSelectBackNextImage();
    TimerFlag = true;
}

void TMf::SelectTypeScrollImageMouseDown(TObject*, TMouseButton, TShiftState, int, int Y)
{
    ChangeSelectTypeScroll(Y);
    const int arrow = GetPositionDisplayRatio(28);
    // Only a press on the track starts a drag; a press on an arrow stays a single step.
    if (arrow <= Y && Y <= GetPositionDisplayRatio(408) - arrow) ScrollDrawing = true;
}

void TMf::SelectTypeScrollImageMouseMove(TObject*, TShiftState, int, int Y)
{
    if (ScrollDrawing) ChangeSelectTypeScroll(Y);
}

void TMf::SelectTypeScrollImageMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    ScrollDrawing = false;
}

// The scroll bar's own route to the same position and redraw as the painted strip.
void TMf::SelectTypeScrollBarScroll(TObject*, TScrollCode, int& ScrollPos)
{
    if (ScrollPos == SelectTypeScrollPos) return;
    SelectTypeScrollPos = ScrollPos;
    DisplaySelectTypePanel();
}
