// The 50 ms timer: the first screen, the marked part's outline, hover of
// the picture and painted buttons, the end of the strip hint and the tree
// row highlight.

#include "mainwindow/Main.h"
#include "mainwindow/SimScreen.h"

#include <QThread>

#include <ctime>

namespace {

struct ScreenRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

ScreenRect ScreenRectOf(const TControl* control)
{
    const TPoint origin = control->ClientToScreen(Point(0, 0));
    return ScreenRect{origin.x, origin.y, control->Width(), control->Height()};
}

// Picture buttons use a rectangle that includes its right and bottom edge.
bool InsideInclusive(const ScreenRect& r, TPoint p)
{
    return r.left <= p.x && p.x <= r.left + r.width && r.top <= p.y && p.y <= r.top + r.height;
}

// Painted buttons exclude the bottom edge.
bool InsidePainted(const ScreenRect& r, TPoint p)
{
    return r.left <= p.x && p.x <= r.left + r.width && r.top <= p.y && p.y < r.top + r.height;
}

// Swaps a picture button between its normal and hover pictures on a change.
void HoverPictureButton(TImage* button, TImage* up, TImage* act, int& state, TPoint p)
{
    if (!button || !button->isVisible()) return;
    const bool over = InsideInclusive(ScreenRectOf(button), p);
    if (over && state != 1) {
        button->Picture()->Assign(act->Picture());
        state = 1;
    } else if (!over && state != 0) {
        button->Picture()->Assign(up->Picture());
        state = 0;
    }
}

}  // namespace

void TMf::LeaveDirectScene()
{
    DirectSimurationMode = false;
    DirectYolMode = false;
    DirectBothMode = false;
    NowQvaFullPathName.clear();
    SetCaption(DialogName);
    DisplaySelectImage();
}

void TMf::TimerTimer(TObject*)
{
    // The tick does nothing while a handler holds the timer.
    if (!TimerFlag) return;
    // First screen, once the window has been up for a moment.
    if (!MainPanelFlag) {
        // Ticks that arrive while the window is being painted return at once.
        TimerFlag = false;
        const std::time_t t0 = std::time(nullptr);
        ProcessMessages();
        while (std::time(nullptr) <= t0 + 1) {
            ProcessMessages();
            QThread::msleep(10);
        }
        TimerFlag = true;
        if (DirectBothMode) {
            DisplaySimImage();
            // A scene named on the command line that could not be shown
            // (its reader has said why) leaves the selection screen, as a
            // scene opened from the album does, never the bare start picture.
            if (!SimPanel->Visible()) LeaveDirectScene();
        } else {
            DisplaySelectImage();
        }
        MainPanelFlag = true;
    }
    // The marked part's outline.
    if (SignalFlag) SignalDisplay();
    const TPoint p = MouseCursorPos();
    // The print screen has no hover effects.
    if (PrintPanel->Visible()) return;
    // Selection screen: hover states of its buttons.
    if (SelectPanel->Visible()) {
        if (ScrollDrawing) return;
        if (NowMode >= 0 && NowMode < TopItemsTotal && NowMode < kTopFolderSlots && SelectBtn[0]) {
            const int count = std::min(TopItemsCnt[NowMode], kSelectButtons);
            const int chosen = SelectMode[NowMode];
            for (int i = 0; i < count; ++i) {
                TImage* button = SelectBtn[i];
                const int look = i == chosen ? BTN_DOWN : InsidePainted(ScreenRectOf(button), p) ? BTN_ACT : BTN_UP;
                // A button is painted again only when its look, folder or size changed.
                if (SelectBtnPainted[i] == SelectButtonKey(NowMode, look, button->Width(), button->Height())) continue;
                PaintSelectBtn(i, look);
            }
        }
        if (SelectBackBtn->Tag < 3) HoverPictureButton(SelectBackBtn, SelectBackUpBtn, SelectBackActBtn, SelectBackBtn->Tag, p);
        if (SelectNextBtn->Tag < 3) HoverPictureButton(SelectNextBtn, SelectNextUpBtn, SelectNextActBtn, SelectNextBtn->Tag, p);
        HoverPictureButton(SelectReturnBtn, SelectReturnUpBtn, SelectReturnActBtn, SelectReturnBtn->Tag, p);
        // Shown only with the saved-image album; the swap skips hidden buttons.
        HoverPictureButton(FileDeleteBtn, FileDeleteUpBtn, FileDeleteActBtn, FileDeleteBtn->Tag, p);
        HoverPictureButton(ListPrintBtn, ListPrintUpBtn, ListPrintActBtn, ListPrintBtn->Tag, p);
        return;
    }
    // Simulation screen.
    if (!SimPanel->Visible() || ScrollDrawing) return;
    // Part-type buttons.
    const int now = SimTypeNow;
    if (now >= 0 && now < kMaxPartTypes && now < SimTypeBtnMakeCnt && SimTypeBtn[now]) {
        TImage* current = SimTypeBtn[now];
        const TPoint size = Point(current->Width(), current->Height());
        if (SimTypeTimer[now] != 2) {
            SetBtnColor(current, BTN_DOWN);
            SetSelectBtnName(current, size, FixedToStr(SimTypeBtnName[now]), 0xAC6800, true);
            SimTypeTimer[now] = 2;
        }
        const int count = std::min({SimPageCnt, SimTypeBtnMakeCnt, kMaxPartTypes});
        for (int i = 0; i < count; ++i) {
            if (i == now || !SimTypeBtn[i]) continue;
            const bool over = InsidePainted(ScreenRectOf(SimTypeBtn[i]), p);
            bool repaint = false;
            if (over && SimTypeTimer[i] != 1) {
                SetBtnColor(SimTypeBtn[i], BTN_ACT);
                SimTypeTimer[i] = 1;
                repaint = true;
            } else if (!over && SimTypeTimer[i] != 0) {
                SetBtnColor(SimTypeBtn[i], BTN_UP);
                SimTypeTimer[i] = 0;
                repaint = true;
            }
            if (repaint) SetSelectBtnName(SimTypeBtn[i], size, FixedToStr(SimTypeBtnName[i]), clWhite, true);
        }
    }
    // Picture buttons.
    HoverPictureButton(SimReturnBtn, SimReturnUpBtn, SimReturnActBtn, SimReturnBtn->Tag, p);
    HoverPictureButton(FullScreenBtn, FullScreenUpBtn, FullScreenActBtn, FullScreenTimer, p);
    // The outline ends when the pointer leaves the shown picture.
    {
        int width = 0;
        int height = 0;
        if (BInfo) {
            width = int(static_cast<long long>(BInfo->biWidth) * ScalePar / 10000);
            height = int(static_cast<long long>(BInfo->biHeight) * ScalePar / 10000);
        }
        width = std::min(width, SimImage->Width());
        height = std::min(height, SimImage->Height());
        const TPoint origin = SimImagePanel->ClientToScreen(Point(0, 0));
        const int px = origin.x + SimImage->Left() + SimImageLeftPos;
        const int py = origin.y + SimImage->Top() + SimImageTopPos;
        const bool inside = px + 2 <= p.x && p.x <= px + width - 1 && py + 2 <= p.y && p.y <= py + height - 1;
        // Only a shown outline needs the picture drawn again.
        if (!inside && SignalFlag) SignalRestore();
    }
    // The hint ends when the pointer leaves the strip.
    {
        const ScreenRect r = ScreenRectOf(ColTexPanel);
        const bool inside = r.left + 2 <= p.x && p.x <= r.left + r.width && r.top + 14 <= p.y &&
                            p.y <= r.top + r.height - 30;
        if (!inside) {
            if (ColTexTimer != 0) {
                ColorTextureHintFlag = false;
                RepaintHintBand(*this);
            }
            ColTexTimer = 0;
        } else {
            ColTexTimer = 1;
        }
    }
    // No row hover while the tree's transparent cover is shown.
    if (FolderTransparentImage->Visible()) return;
    // Tree rows under the pointer.
    if (now < 0 || now >= kFolderTreeTypes) return;
    const TPoint f = FolderImage->ClientToScreen(Point(0, 0));
    const int rowHeight = GetPositionDisplayRatio(2 * TextureTreeCharSize);
    const int rows = std::min(FolderMakeCnt, kFolderTreeRows);
    for (int i = 0; i < rows; ++i) {
        const int folder = FolderPos[i];
        if (folder < 0 || folder >= kFolderTreeRows) continue;
        const TREEFOLDER& row = Folder[now][folder];
        const int left = row.Generation * GetPositionDisplayRatio(20) + GetPositionDisplayRatio(4);
        const int top = i * rowHeight + GetPositionDisplayRatio(8) - TreeScrollPos;
        int width = FolderWidth[folder] + GetPositionDisplayRatio(8);
        if (row.ChildMode > 0) width += GetPositionDisplayRatio(13);
        const bool on = f.x + left <= p.x && p.x <= f.x + left + width && f.y + top <= p.y &&
                        p.y < f.y + top + rowHeight;
        if (on) {
            if (FolderNameTimer[i] != 1) {
                ShowFontImage(i, folder, 0);
                FolderNameTimer[i] = 1;
            }
        } else {
            const bool chosen = i == FolderClickTag[now];
            // The chosen row keeps its chosen look without a redraw per tick.
            if (FolderNameTimer[i] != 0 && !(chosen && FolderNameTimer[i] == 2)) {
                ShowFontImage(i, folder, 1);
                FolderNameTimer[i] = 0;
            }
            if (chosen && FolderNameTimer[i] != 2) {
                ShowFontImage(i, folder, 2);
                FolderNameTimer[i] = 2;
            }
        }
    }
}

void TMf::SignalDisplay()
{
    TCanvas* canvas = SimImage->Canvas();
    canvas->Pen.Mode = pmCopy;
    for (int i = 0; i < DLineCnt && DLinePt; ++i) {
        const TColor color = (i + 6 - GSignal) % 6 < 3 ? clBlack : clWhite;
        canvas->SetPixels(DLinePt[i].x + SimImageLeftPos, DLinePt[i].y + SimImageTopPos, color);
    }
    GSignal = GSignal >= 5 ? 0 : GSignal + 1;
}

void TMf::SignalRestore()
{
    DisplayRefreshDraw();
    SignalFlag = false;
}
