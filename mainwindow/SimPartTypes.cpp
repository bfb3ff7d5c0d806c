// The part-type column and the pattern bar of the simulation screen.

#include "mainwindow/Main.h"
#include "mainwindow/SimScreen.h"

#include "catalogue/TextureControl.h"
#include "common/WaitCursor.h"
#include "model/Layer.h"
#include "model/Mesh.h"

namespace {

constexpr TColor kCaptionColour = 0xFFFFFF;
// TColor keeps red in the low byte and blue in the high one, so this is red 0, green 104, blue
// 172: a blue, not an orange.
constexpr TColor kCurrentCaptionColour = 0xAC6800;

// Counts the buttons that exist and are visible. Hidden types take no row in the column, so both
// the layout and the scroll range work from this count, not from SimPageCnt.
int VisibleTypeCount(const TMf& mf)
{
    int v = 0;
    for (int t = 0; t < mf.SimPageCnt; ++t)
        if (mf.SimTypeBtn[t] && mf.SimTypeBtn[t]->Visible()) ++v;
    return v;
}

}  // namespace

// Sets all buttons first, then paints the current one again with its caption in the other colour.
// A current outside 0..SimPageCnt-1 leaves every button up, and the range test keeps it from
// indexing the array.
void PaintPartTypeButtons(TMf& mf, int current)
{
    for (int t = 0; t < mf.SimPageCnt; ++t) {
        TImage* button = mf.SimTypeBtn[t];
        if (!button) continue;
        mf.SetBtnColor(button, t == current ? BTN_DOWN : BTN_UP);
        mf.SetSelectBtnName(button, Point(button->Width(), button->Height()), FixedToStr(mf.SimTypeBtnName[t]),
                            kCaptionColour, true);
        button->Invalidate();
    }
    if (current >= 0 && current < mf.SimPageCnt && mf.SimTypeBtn[current]) {
        TImage* button = mf.SimTypeBtn[current];
        mf.SetBtnColor(button, BTN_DOWN);
        mf.SetSelectBtnName(button, Point(button->Width(), button->Height()), FixedToStr(mf.SimTypeBtnName[current]),
                            kCurrentCaptionColour, true);
        button->Invalidate();
    }
}

void TMf::DisplaySimTypePanel()
{
    const int v = VisibleTypeCount(*this);
    SimTypePanel->SetWidth(GetPositionDisplayRatio(328));
    SimTypePanel->SetHeight(GetPositionDisplayRatio(406));
    SimTypePanel->SetColor(0x3A3A3A);
    SimTypeScrollBar->Hide();
    SimTypeScrollImage->Hide();
    const int r28 = GetPositionDisplayRatio(28);
    // The panel is 406 high and a row 58, so exactly seven rows fit. P is the number of rows left
    // over, and with it the highest scroll position.
    if (v > 7) {
        const int P = v - 7;
        const int H = SimTypePanel->Height();
        SimTypeScrollBar->SetBounds(SimTypePanel->Left() + SimTypePanel->Width() + GetPositionDisplayRatio(6),
                                    SimTypePanel->Top(), GetPositionDisplayRatio(26), H);
        SimTypeScrollBar->SetMax(P);
        SimTypeScrollImage->SetBounds(SimTypePanel->Left() + SimTypePanel->Width() + GetPositionDisplayRatio(3),
                                      SimTypePanel->Top(), r28, H);
        TBitmap* bitmap = SimTypeScrollImage->Picture()->Bitmap();
        bitmap->SetSize(r28, H);
        TCanvas* canvas = SimTypeScrollImage->Canvas();
        canvas->Brush.Style = bsSolid;
        canvas->Brush.Color = 0x3A3A3A;
        canvas->FillRect(TRect{0, 0, r28, H});
        canvas->SetStretchBltMode(COLORONCOLOR);
        if (ScrollTopImage) canvas->StretchDraw(TRect{0, 0, r28, r28}, ScrollTopImage->Picture()->Bitmap());
        if (ScrollBottomImage)
            canvas->StretchDraw(TRect{0, H - r28, r28, H}, ScrollBottomImage->Picture()->Bitmap());
        const int L = H - 2 * r28;
        // The thumb takes the share of the track that seven rows have of v. Unscaled, with v = 10:
        // L = 350, T = 245, P = 3, d = 35, so position 2 puts the thumb at 98. Multiplying before
        // the integer division matters, as 7 / v alone would be 0.
        int T = L * 7 / v;
        if (T < GetPositionDisplayRatio(10)) T = GetPositionDisplayRatio(10);
        // Worked out after T got its minimum, so that at position P the thumb still ends at the
        // lower arrow, not over it.
        const double d = double(L - T) / P;
        const int y = int(SimTypeScrollPos * d) + r28;
        canvas->Brush.Color = 0x505050;
        canvas->FillRect(TRect{GetPositionDisplayRatio(3), y, GetPositionDisplayRatio(25), y + T});
        bitmap->Changed();
        SimTypeScrollImage->Show();
        SimTypeScrollImage->raise();
    }
    const int W = SimTypePanel->Width() - 2;
    const int h = GetPositionDisplayRatio(58);
    // Unscaled this gives 46, and the picture inside its 2-pixel border is 42, the side at which
    // DrawPictureSteps asks for its thumbnails. Change the two together.
    const int s = h - GetPositionDisplayRatio(8) - 4;
    int c = 0;
    for (int t = 0; t < SimPageCnt; ++t) {
        TImage* button = SimTypeBtn[t];
        if (!button || !button->Visible()) continue;
        // Rows are stacked from the bottom up: the first visible type has the lowest row. With v =
        // 10 and position 0 it lies at 522, below the panel's 406, while the last type is at 0.
        // Position 3 brings the first one up to 348, the seventh row.
        button->SetBounds(2, h * (v - SimTypeScrollPos - c - 1), W, h);
        button->Picture()->Bitmap()->SetSize(W, h);
        SetBtnColor(button, t == SimTypeNow ? BTN_DOWN : BTN_UP);
        SetSelectBtnName(button, Point(W, h), FixedToStr(SimTypeBtnName[t]), kCaptionColour, true);
        button->Invalidate();
        SimTypeTimer[t] = t == SimTypeNow ? 2 : 0;
        TPanel* frame = SimTypeTexPanel[t];
        frame->SetBounds(W - s - GetPositionDisplayRatio(8) + 1, button->Top() + GetPositionDisplayRatio(8) - 2, s, s);
        frame->SetColor(clWhite);
        frame->raise();
        TImage* picture = SimTypeTexImage[t];
        picture->SetBounds(2, 2, s - 4, s - 4);
        if (picture->Picture()->Bitmap()->Width() != s - 4 || picture->Picture()->Bitmap()->Height() != s - 4)
            picture->Picture()->Bitmap()->SetSize(s - 4, s - 4);
        picture->Invalidate();
        ++c;
    }
}

// Y is measured from the top of the scroll image. The arrows at both ends move one row; a press on
// the track jumps to a position. The column is laid out again only if the position really changed.
void TMf::ChangeSimTypeScroll(int Y)
{
    const int v = VisibleTypeCount(*this);
    const int P = v - 7;
    if (P <= 0) return;
    int pos = SimTypeScrollPos;
    const int H = SimTypeScrollImage->Height();
    const int r28 = GetPositionDisplayRatio(28);
    if (Y < r28) {
        --pos;
    } else if (Y > H - r28) {
        ++pos;
    } else {
        // The track is split into P + 1 equal bands, one for each position. Unscaled with P = 3 a
        // band is 87.5 high, so Y = 200, which is 172 into the track, falls in the second band and
        // gives position 1.
        const double d = double(H - 2 * r28) / (P + 1);
        for (int i = 0; i <= P; ++i)
            if (d * (i + 1) > Y - r28) {
                pos = i;
                break;
            }
    }
    if (pos < 0) pos = 0;
    if (pos > P) pos = P;
    if (pos != SimTypeScrollPos) {
        SimTypeScrollPos = pos;
        DisplaySimTypePanel();
    }
}

// Only shows the press and holds the timer off; the type is selected when the button is released.
void TMf::SimTypeBtnMouseDown(TObject* Sender, TMouseButton, TShiftState, int, int)
{
    auto* button = dynamic_cast<TImage*>(Sender);
    if (!button) return;
    TimerFlag = false;
    PaintPartTypeButtons(*this, button->Tag);
}

void TMf::SimTypeBtnMouseUp(TObject* Sender, TMouseButton, TShiftState, int, int)
{
    auto* button = dynamic_cast<TImage*>(Sender);
    if (!button || button->Tag < 0 || button->Tag >= SimPageCnt) return;
    // Set before the calls below, since the layout and the folder flag go by the selected type.
    SimTypeNow = button->Tag;
    {
        TWaitCursor wait;
        TreeScrollPos = 0;
        FolderNameFirst[SimTypeNow] = true;
        SetComandBtn();
        SimSearchStop();
        DisplayTextureTree();
        DisplayColTexImage(true);
        DisplayRefreshDraw();
    }
    TimerFlag = true;
}

void TMf::SimTypeTexImageMouseDown(TObject* Sender, TMouseButton, TShiftState, int, int)
{
    auto* image = dynamic_cast<TImage*>(Sender);
    if (!image) return;
    const int t = image->Tag;
    if (t < 0 || t >= SimPageCnt) return;
    // Stays false for a type without pages, so the return below also keeps the first group entry
    // from being read when there is none.
    bool wears = false;
    for (int g = 0; g < SimTypeGroupCnt[t]; ++g) {
        const MESH* m = Mesh[SimTypeReal[t][g]];
        if (m && (m->MaterialReadFlag[0] || m->MaterialColorFlag[0])) wears = true;
    }
    if (!wears) return;
    const MESH& first = *Mesh[SimTypeReal[t][0]];
    // The form starts from the first page's values, which stand for the whole group. This method
    // writes them back only on mrOk.
    int red = first.CorrectionRed, green = first.CorrectionGreen, blue = first.CorrectionBlue;
    int bright = first.CorrectionBright;
    const int result = RunTextureControlForm(this, t, red, green, blue, bright);
    if (result == 3) {
        SetSimMatClear(t);
    } else if (result == mrOk) {
        // The record must change along with the pages: DisplayColorPattern copies the record over
        // the pages at every switch, so a correction held by the pages alone would be lost.
        SETDATA& e = Setdata[SetDataNow][OperImagePattern][t];
        e.CorrectionRed = red;
        e.CorrectionGreen = green;
        e.CorrectionBlue = blue;
        e.CorrectionBright = bright;
        for (int g = 0; g < SimTypeGroupCnt[t]; ++g) {
            const int p = SimTypeReal[t][g];
            MESH& m = *Mesh[p];
            m.CorrectionRed = red;
            m.CorrectionGreen = green;
            m.CorrectionBlue = blue;
            m.CorrectionBright = bright;
            // Bare pages take the values too, but only those with a colour or texture are rendered
            // again.
            if (m.MaterialReadFlag[0] || m.MaterialColorFlag[0]) MeshForm->MeshExecute(p);
        }
        // Makes leaving the scene ask whether to register the patterns.
        ImageModified = true;
        FinishRender(*this, {.show = true, .estimate = false});
    }
}

void TMf::SimPtnBtnMouseDown(TObject* Sender, TMouseButton, TShiftState, int, int)
{
    auto* button = dynamic_cast<TImage*>(Sender);
    if (!button || button->Tag < 0 || button->Tag > 8) return;
    const int a = button->Tag;
    const int b = OperImagePattern;
    if (b >= 0 && b <= 8 && SimPtnBtn[b]) {
        // Patterns 0 to 7 go back to yellow if they hold something, by the flags SetColorPattern
        // sets. Button 8 has no yellow state.
        if (b <= 7)
            SimPtnBtn[b]->Picture()->Assign(SimPtnSetFlag[b] ? SimPtnYelBtn[b]->Picture() : SimPtnUpBtn[b]->Picture());
        else
            SimPtnBtn[b]->Picture()->Assign(SimPtnUpBtn[8]->Picture());
    }
    // Comes after the old button is restored, so pressing the current pattern's own button still
    // leaves it down.
    SimPtnBtn[a]->Picture()->Assign(SimPtnDownBtn[a]->Picture());
    OperImagePattern = a;
    DisplayColorPattern(a, true);
    ColTexPanel->SetVisible(a != 8);
}

void TMf::SimPtnBtnMouseUp(TObject*, TMouseButton, TShiftState, int, int) {}

void TMf::GetColorPageMax()
{
    int k = 0;
    const int group = OperGroup >= 0 && OperGroup < kPaletteGroups ? OperGroup : 0;
    // Searches from the last page down, so empty pages between used ones still count. With no cell
    // enabled k stays 0 and one page remains.
    for (int page = kPalettePages - 1; page >= 0; --page) {
        bool enabled = false;
        for (int c = 0; c < kPaletteCells; ++c) enabled = enabled || SelCol[group][page].Enable[c];
        if (enabled) {
            k = page;
            break;
        }
    }
    DispColorPageMax = k + 1;
    if (NowColTexMode == 0 || NowColTexMode == 3) {
        ColScrollBar->Show();
        ColScrollBar->SetPosition(0);
        // Pages are counted in threes, rounded up, less five: 20 pages give 7 - 5 = 2, while 15 or
        // fewer give no scrolling and hide the bar.
        const int m = (DispColorPageMax + 2) / 3 - 5;
        if (m > 0)
            ColScrollBar->SetMax(m);
        else
            ColScrollBar->Hide();
        int position = 0;
        // Called directly, even when the bar is hidden, so that the handler runs for position 0.
        ColScrollBarScroll(this, scPosition, position);
    }
}

void TMf::SetComandBtn() {}
