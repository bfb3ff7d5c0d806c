// The selection screen: showing it, the six album cells and their chosen
// look, the Back and Next buttons, and opening the chosen scene.

#include "mainwindow/Main.h"

#include <QPalette>

#include <algorithm>
#include <array>

namespace {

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

struct Slot {
    TPanel* frame;
    TPanel* face;
    TImage* image;
    TLabel* label;
};

std::array<Slot, kAlbumSlots> Slots(TMf& mf)
{
    return {Slot{mf.SelectPanelOut0, mf.SelectPanel0, mf.SelectImage0, mf.SelectLabel0},
            Slot{mf.SelectPanelOut1, mf.SelectPanel1, mf.SelectImage1, mf.SelectLabel1},
            Slot{mf.SelectPanelOut2, mf.SelectPanel2, mf.SelectImage2, mf.SelectLabel2},
            Slot{mf.SelectPanelOut3, mf.SelectPanel3, mf.SelectImage3, mf.SelectLabel3},
            Slot{mf.SelectPanelOut4, mf.SelectPanel4, mf.SelectImage4, mf.SelectLabel4},
            Slot{mf.SelectPanelOut5, mf.SelectPanel5, mf.SelectImage5, mf.SelectLabel5}};
}

void SetSlotLook(const Slot& slot, bool chosen)
{
    slot.frame->SetColor(chosen ? kFrameChosen : kFrameColor);
    slot.face->SetColor(chosen ? kFaceChosen : kFaceColor);
    slot.frame->Repaint();
    slot.face->Repaint();
    SetCaptionColor(slot.label, chosen ? kCaptionChosen : kCaptionColor);
}

bool ShowsPicture(TImage* button) { return !button->Picture()->Bitmap()->Empty(); }

}  // namespace

void TMf::AttachSelectScreenEvents()
{
    // The strip lies beside the column, not inside it.
    SelectTypeScrollImage->SetParent(static_cast<QWidget*>(SelectPanel));
    SelectTypeScrollImage->Hide();
    SelectTypeScrollBar->Hide();
    // The arrows are pictures the strip copies, never shown themselves.
    ScrollTopImage->Hide();
    ScrollBottomImage->Hide();
    SelectTypeScrollImage->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        SelectTypeScrollImageMouseDown(s, b, sh, x, y);
    };
    SelectTypeScrollImage->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) {
        SelectTypeScrollImageMouseMove(s, sh, x, y);
    };
    SelectTypeScrollImage->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        SelectTypeScrollImageMouseUp(s, b, sh, x, y);
    };
    SelectTypeScrollBar->OnScroll = [this](TObject* s, TScrollCode code, int& pos) {
        SelectTypeScrollBarScroll(s, code, pos);
    };
    int tag = 0;
    for (const Slot& slot : Slots(*this)) {
        slot.image->Tag = tag++;
        slot.image->SetStretch(true);
        slot.image->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
            SelectImageMouseDown(s, b, sh, x, y);
        };
        slot.image->OnDblClick = [this](TObject* s) { SelectImageDblClick(s); };
        slot.label->setAlignment(Qt::AlignCenter);
        TFont font;
        font.Height = 20;
        font.Style = unsigned(fsBold);
        font.Color = kCaptionColor;
        slot.label->SetFont(font);
        slot.frame->SetColor(kFrameColor);
        slot.face->SetColor(kFaceColor);
    }
#define TOLVEX_BIND_SELECT(button, down, up)                                                     \
    button->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {     \
        down(s, b, sh, x, y);                                                                    \
    };                                                                                           \
    button->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { up(s, b, sh, x, y); };
    TOLVEX_BIND_SELECT(SelectBackBtn, SelectBackBtnMouseDown, SelectBackBtnMouseUp)
    TOLVEX_BIND_SELECT(SelectNextBtn, SelectNextBtnMouseDown, SelectNextBtnMouseUp)
    TOLVEX_BIND_SELECT(SelectReturnBtn, SelectReturnBtnMouseDown, SelectReturnBtnMouseUp)
    TOLVEX_BIND_SELECT(WebUploadBtn, WebUploadBtnMouseDown, WebUploadBtnMouseUp)
    TOLVEX_BIND_SELECT(SettingBtn, SettingBtnMouseDown, SettingBtnMouseUp)
    TOLVEX_BIND_SELECT(StockroomBtn, StockroomBtnMouseDown, StockroomBtnMouseUp)
#undef TOLVEX_BIND_SELECT
}

void TMf::DisplaySelectImage()
{
    const std::array<Slot, kAlbumSlots> cells = Slots(*this);
    // 1. The first four cells are emptied at once; DisplayAlbum fills all six.
    for (int i = 0; i < 4; ++i) {
        cells[std::size_t(i)].image->Picture()->Assign(nullptr);
        cells[std::size_t(i)].label->SetCaption(QString());
        cells[std::size_t(i)].image->Repaint();
        cells[std::size_t(i)].label->Repaint();
    }
    // 2.
    FileDeleteBtn->Picture()->Assign(FileDeleteUpBtn->Picture());
    ListPrintBtn->Picture()->Assign(ListPrintUpBtn->Picture());
    WebUploadBtn->Picture()->Assign(TolvexViewerSettingUpBtn->Picture());
    SelectReturnBtn->Picture()->Assign(SelectReturnUpBtn->Picture());
    // 3.
    NowMode = 0;
    SelectPanel->SetLeft(0);
    SelectPanel->SetTop(0);
    // 4.
    for (TImage* button : SelectBtn)
        if (button) button->Hide();
    // 5. Every folder's album starts at its first page again; thumbnails
    // are checked afresh.
    if (NowMode >= 0 && NowMode < kTopFolderSlots)
        std::fill(std::begin(TopItemsSelectTop[NowMode]), std::end(TopItemsSelectTop[NowMode]), 0);
    else if (NowMode >= 100 && NowMode - 100 < kTopFolderSlots)
        std::fill(std::begin(TopItemsListSelectTop[NowMode - 100]), std::end(TopItemsListSelectTop[NowMode - 100]), 0);
    WebReceiveSelectTop = 0;
    AlbumReadableCache.clear();
    SetSelectThumbnailClear();
    // 6.
    SelectTypeScrollBar->SetPosition(0);
    SelectTypeScrollPos = 0;
    DisplaySelectTypePanel();
    // 7.
    const int count = NowMode < kTopFolderSlots ? std::min(TopItemsCnt[NowMode], kSelectButtons) : 0;
    for (int i = 0; i < count; ++i) {
        SelectBtn[i]->Show();
        PaintSelectBtn(i, i == SelectMode[NowMode] ? BTN_DOWN : BTN_UP);
    }
    FileDeleteBtn->Hide();
    ListPrintBtn->Hide();
    // 8.
    SelectWebPanel->Hide();
    DisplayAlbum();
    // 9.
    SetSelectBackNextImage();
    // 10.
    MainPanel->Hide();
    SelectPanel->Show();
    SelectPanel->raise();
}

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

int TMf::AlbumPageSize() const { return NowMode == kWebReceiveMode ? kWebAlbumSlots : kAlbumSlots; }

void TMf::SetSelectThumbnailClear()
{
    SelectImageNumber = -1;
    for (const Slot& slot : Slots(*this)) SetSlotLook(slot, false);
}

void TMf::SetSelectBackNextImage()
{
    const int* top = AlbumPageTop();
    const int t = top ? *top : 0;
    const int count = ListBox->Count();
    // 1., 2.
    SelectBackBtn->Picture()->Assign(SelectBackUpBtn->Picture());
    SelectBackBtn->Tag = 0;
    if (t <= 0) {
        SelectBackBtn->Picture()->Assign(nullptr);
        SelectBackBtn->Tag = 3;
    }
    // 3.
    SelectNextBtn->Picture()->Assign(SelectNextUpBtn->Picture());
    SelectNextBtn->Tag = 0;
    if (t + AlbumPageSize() >= count) {
        SelectNextBtn->Picture()->Assign(nullptr);
        SelectNextBtn->Tag = 3;
    }
    SelectBackBtn->Repaint();
    SelectNextBtn->Repaint();
}

void TMf::SelectImageMouseDown(TObject* Sender, TMouseButton, TShiftState, int, int)
{
    // 1.
    if (SimPanel->Visible()) return;
    auto* image = dynamic_cast<TImage*>(Sender);
    if (!image) return;
    // 2.
    const int i = image->Tag;
    const int* top = AlbumPageTop();
    const int t = top ? *top : 0;
    if (i < 0 || i >= kAlbumSlots || t + i >= ListBox->Count()) return;
    // 3.
    SetSelectThumbnailClear();
    SelectImageNumber = t + i;
    // 4., 5.
    const std::array<Slot, kAlbumSlots> cells = Slots(*this);
    const int margin = GetPositionDisplayRatio(26);
    const int bottom = GetPositionDisplayRatio(74);
    for (int s = 0; s < kAlbumSlots; ++s) {
        const Slot& slot = cells[std::size_t(s)];
        SetSlotLook(slot, s == i);
        slot.label->SetBounds(margin, slot.face->Height() - bottom, slot.face->Width() - 2 * margin, 20);
    }
}

void TMf::SelectImageDblClick(TObject*)
{
    DisplaySimImage();
}

void TMf::SelectBackBtnMouseDown(TObject*, TMouseButton, TShiftState, int, int)
{
    if (!ShowsPicture(SelectBackBtn)) return;
    const int* top = AlbumPageTop();
    if (top && *top > 0) {
        SelectBackBtn->Picture()->Assign(SelectBackDownBtn->Picture());
        SelectBackBtn->Tag = 1;
    }
    SetSelectThumbnailClear();
}

void TMf::SelectBackBtnMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    if (!ShowsPicture(SelectBackBtn)) return;
    int* top = AlbumPageTop();
    int t = top ? *top : 0;
    // 1.
    if (t > 0) {
        t -= AlbumPageSize();
        if (top) *top = t;
        if (NowMode < kWebReceiveMode)
            DisplayAlbum();
        else
            DisplayAlbumWebFtp();
        SelectNextBtn->Picture()->Assign(SelectNextUpBtn->Picture());
        SelectNextBtn->Tag = 0;
    }
    // 2.
    SelectBackBtn->Picture()->Assign(SelectBackUpBtn->Picture());
    SelectBackBtn->Tag = 0;
    if (t <= 0) {
        SelectBackBtn->Picture()->Assign(nullptr);
        SelectBackBtn->Tag = 3;
    }
}

void TMf::SelectNextBtnMouseDown(TObject*, TMouseButton, TShiftState, int, int)
{
    if (!ShowsPicture(SelectNextBtn)) return;
    const int* top = AlbumPageTop();
    const int t = top ? *top : 0;
    if (t + AlbumPageSize() < ListBox->Count()) {
        SelectNextBtn->Picture()->Assign(SelectNextDownBtn->Picture());
        SelectNextBtn->Tag = 1;
    }
    SetSelectThumbnailClear();
}

void TMf::SelectNextBtnMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    if (!ShowsPicture(SelectNextBtn)) return;
    int* top = AlbumPageTop();
    int t = top ? *top : 0;
    const int p = AlbumPageSize();
    // 1.
    if (t + p < ListBox->Count()) {
        t += p;
        if (top) *top = t;
        if (NowMode < kWebReceiveMode)
            DisplayAlbum();
        else
            DisplayAlbumWebFtp();
        SelectBackBtn->Picture()->Assign(SelectBackUpBtn->Picture());
        SelectBackBtn->Tag = 0;
    }
    // 2.
    SelectNextBtn->Picture()->Assign(SelectNextUpBtn->Picture());
    SelectNextBtn->Tag = 0;
    if (t + p >= ListBox->Count()) {
        SelectNextBtn->Picture()->Assign(nullptr);
        SelectNextBtn->Tag = 3;
    }
}
