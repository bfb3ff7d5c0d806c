/*
 * Lets the user shift red, green, blue and brightness of a part type's material picture while
 * watching a small preview. The caller's four values are put into the form before it is shown;
 * showing it draws the original, the preview and the slider thumbs from them. A mouse action on a
 * slider then changes one value, moves its thumb and rebuilds the preview. The preview is sampled
 * afresh from the scene's picture each time, so corrections do not pile up, and the scene itself
 * is not changed. The values go back to the caller only on OK.
 */
#include "catalogue/TextureControl.h"
#include "catalogue/TextureControlForm.h"

#include "mainwindow/Main.h"
#include "model/Mesh.h"
#include "platform/Memory.h"

#include <QShowEvent>

#include <algorithm>

TTextureControlForm* TextureControlForm = nullptr;

namespace {

constexpr TColor kThumbSilver = 0xC0C0C0;
constexpr int kBarWidth = 200;
constexpr int kBarHeight = 12;

int Clamp255(int v) { return std::clamp(v, 0, 255); }

}  // namespace

// X is counted from the mouse area, which starts at 8 in the panel. X = 112 is therefore panel
// position 120, the middle of the 7-pixel thumb at rest (117 + 3), and means 0. Positions further
// out than 100 on either side, including drags beyond the area, stop at -100 or 100.
int ToneSliderValue(int X) { return std::clamp(X - 112, -100, 100); }

// The thumb's left edge runs from 17 to 217, which puts its middle over the pointer for values
// inside the range.
int ToneSliderThumbLeft(int value) { return value + 117; }

// The ramp's factor is the single-precision 1.28 (1.2799999713897705); the
// product is taken in double, so x = 25 gives 31.
int ToneGradientLevel(int x) { return static_cast<int>(x * static_cast<double>(1.28f)); }

// Each colour is limited twice, after its own shift and after the brightness, so what the first
// limit cuts off does not come back. Red 200 with +100 and brightness -50 becomes 255, then 205,
// not 250.
void CorrectTonePixel(int& red, int& green, int& blue, int redNum, int greenNum, int blueNum, int brightNum)
{
    blue = Clamp255(blue + blueNum);
    green = Clamp255(green + greenNum);
    red = Clamp255(red + redNum);
    red = Clamp255(red + brightNum);
    green = Clamp255(green + brightNum);
    blue = Clamp255(blue + brightNum);
}

TTextureControlForm::TTextureControlForm(int iPage, QWidget* Owner) : TForm(Owner), MaskActivePage(iPage)
{
    setObjectName(QStringLiteral("TextureControlForm"));
    setWindowFlag(Qt::Tool, true);
    SetCaption(QString::fromUtf16(u"色調補正"));
    SetClientWidth(434);
    SetClientHeight(386);
    TFont font;
    font.Height = -12;
    SetFont(font);

    Bevel = new TPanel(this);
    Bevel->SetBounds(30, 14, 184, 184);
    Image = new TImage(Bevel);
    Image->SetBounds(2, 2, 180, 180);
    Bevel1 = new TPanel(this);
    Bevel1->SetBounds(254, 46, 149, 149);
    PreviewImage = new TImage(Bevel1);
    PreviewImage->SetBounds(2, 2, 145, 145);
    Label1 = new TLabel(this, QString::fromUtf16(u"プレビュー"));
    Label1->SetBounds(256, 28, 145, 16);

    // Each entry starts with the addresses of its drag flag and value in the form; MakeSlider
    // fills in the widgets. The mouse handlers reach the form's state through these two pointers.
    sliders_[0] = {nullptr, nullptr, nullptr, nullptr, nullptr, &ColBPosR, &RedNum};
    sliders_[1] = {nullptr, nullptr, nullptr, nullptr, nullptr, &ColBPosG, &GreenNum};
    sliders_[2] = {nullptr, nullptr, nullptr, nullptr, nullptr, &ColBPosB, &BlueNum};
    sliders_[3] = {nullptr, nullptr, nullptr, nullptr, nullptr, &ColBPosBright, &BrightNum};
    MakeSlider(sliders_[0], 224, QString::fromUtf16(u"シアン-赤："));
    MakeSlider(sliders_[1], 264, QString::fromUtf16(u"マゼンタ-緑："));
    MakeSlider(sliders_[2], 304, QString::fromUtf16(u"黄-青："));
    MakeSlider(sliders_[3], 344, QString::fromUtf16(u"明るさ："));
    // The named members are second pointers to the sliders' widgets, so they can be set only after
    // MakeSlider has created them.
    RedPanel = sliders_[0].panel, PenImageR = sliders_[0].bar, PenBarR = sliders_[0].thumb;
    LabelR = sliders_[0].label, PenOparateImageR = sliders_[0].area;
    GreenPanel = sliders_[1].panel, PenImageG = sliders_[1].bar, PenBarG = sliders_[1].thumb;
    LabelG = sliders_[1].label, PenOparateImageG = sliders_[1].area;
    BluePanel = sliders_[2].panel, PenImageB = sliders_[2].bar, PenBarB = sliders_[2].thumb;
    LabelB = sliders_[2].label, PenOparateImageB = sliders_[2].area;
    BrightPanel = sliders_[3].panel, PenImageBright = sliders_[3].bar, PenBarBright = sliders_[3].thumb;
    BrightLabel = sliders_[3].label, PenOparateImageBright = sliders_[3].area;

    // The gradient bars, pixel by pixel.
    for (int i = 0; i < 4; ++i) {
        TBitmap* bmp = sliders_[i].bar->Picture()->Bitmap();
        bmp->SetPixelFormat(pf24bit);
        bmp->SetSize(kBarWidth, kBarHeight);
        for (int y = 0; y < kBarHeight; ++y)
            for (int x = 0; x < kBarWidth; ++x) {
                // x ends at 199, which gives 254, so both v and 255 - v stay within a colour byte.
                const int v = ToneGradientLevel(x);
                int r = 255 - v, g = 255 - v, b = 255 - v;
                // One channel rises while the other two fall: the first bar runs from cyan (0,
                // 255, 255) to nearly pure red (254, 1, 1), as its caption says.
                if (i == 0) r = v;
                if (i == 1) g = v;
                if (i == 2) b = v;
                if (i == 3) {
                    // The brightness bar is three stripes of four rows, red, green and blue, each
                    // rising from black.
                    r = y < 4 ? v : 0;
                    g = y >= 4 && y < 8 ? v : 0;
                    b = y >= 8 ? v : 0;
                }
                bmp->Canvas()->SetPixels(x, y, RGB(r, g, b));
            }
        sliders_[i].bar->Invalidate();
    }

    ClearBtn = new TButton(this, QString::fromUtf16(u"素材クリア"));
    ClearBtn->SetBounds(320, 238, 89, 25);
    // Closes the dialog with 3, which RunTextureControlForm returns without writing the values
    // back.
    ClearBtn->SetModalResult(3);
    OKBtn = new TButton(this, QStringLiteral("OK"));
    OKBtn->SetBounds(320, 294, 89, 25);
    OKBtn->SetDefault(true);
    OKBtn->SetModalResult(mrOk);
    CancelBtn = new TButton(this, QString::fromUtf16(u"ｷｬﾝｾﾙ"));
    CancelBtn->SetBounds(320, 334, 89, 25);
    CancelBtn->SetCancel(true);
    CancelBtn->SetModalResult(mrCancel);
    // Under the OK button, only to take the focus.
    DummyEdit = new TEdit(this);
    DummyEdit->SetBounds(322, 296, 20, 20);
    DummyEdit->lower();
}

TTextureControlForm::~TTextureControlForm() = default;

// Creation order matters, since later siblings lie on top in Qt. The bar covers the black frame
// except for a one-pixel border, and the mouse area comes last so that it receives the clicks over
// bar and thumb. The thumb's picture is not drawn here but by PlaceThumb.
void TTextureControlForm::MakeSlider(Slider& s, int top, const QString& caption)
{
    auto* text = new TLabel(this, caption);
    text->SetBounds(17, top - 16, 200, 16);
    s.panel = new TPanel(this);
    s.panel->SetBounds(17, top, 264, 25);
    auto* frame = new TPanel(s.panel);
    frame->SetBounds(19, 4, 202, 14);
    frame->SetColor(clBlack);
    s.bar = new TImage(s.panel);
    s.bar->SetBounds(20, 5, kBarWidth, kBarHeight);
    s.thumb = new TImage(s.panel);
    s.thumb->SetBounds(117, 2, 7, 19);
    s.label = new TLabel(s.panel, QStringLiteral("0"));
    s.label->SetBounds(227, 5, 20, 14);
    s.label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    s.area = new TImage(s.panel);
    s.area->SetBounds(8, 1, 224, 20);
    s.area->setAttribute(Qt::WA_TranslucentBackground);
    // The handlers keep this address, so s must be an element that stays in place, as those of
    // sliders_ do; a temporary would leave them a dangling pointer.
    Slider* slider = &s;
    // A left press moves the value straight to the clicked position, so a click without a drag is
    // enough to set it.
    s.area->OnMouseDown = [this, slider](TObject*, TMouseButton button, TShiftState, int X, int) {
        if (button != mbLeft) return;
        SetSliderValue(*slider, X);
        PreviewShow();
        *slider->dragging = true;
    };
    s.area->OnMouseMove = [this, slider](TObject*, TShiftState, int X, int) {
        // Moves count only between a left press on this slider and the next release.
        if (!*slider->dragging) return;
        SetSliderValue(*slider, X);
        PreviewShow();
    };
    s.area->OnMouseUp = [slider](TObject*, TMouseButton, TShiftState, int, int) { *slider->dragging = false; };
}

// Stores the value and moves the thumb but leaves the preview alone; the mouse handlers call
// PreviewShow right after it.
void TTextureControlForm::SetSliderValue(const Slider& s, int X)
{
    *s.value = ToneSliderValue(X);
    PlaceThumb(s);
}

// Draws the thumb and sets its place and the number from the stored value, so it serves both a
// drag and the values the form is opened with.
void TTextureControlForm::PlaceThumb(const Slider& s)
{
    TBitmap* bmp = s.thumb->Picture()->Bitmap();
    bmp->SetSize(7, 19);
    bmp->Canvas()->Brush.Style = bsSolid;
    bmp->Canvas()->Brush.Color = kThumbSilver;
    bmp->Canvas()->FillRect(Rect(0, 0, 7, 19));
    s.thumb->SetLeft(ToneSliderThumbLeft(*s.value));
    s.thumb->Invalidate();
    s.label->SetCaption(QString::number(*s.value));
}

// These four set a slider from a mouse position without redrawing the preview; a caller that wants
// it current must call PreviewShow.
void TTextureControlForm::ColorSliderR(int X) { SetSliderValue(sliders_[0], X); }
void TTextureControlForm::ColorSliderG(int X) { SetSliderValue(sliders_[1], X); }
void TTextureControlForm::ColorSliderB(int X) { SetSliderValue(sliders_[2], X); }
void TTextureControlForm::ColorSliderBright(int X) { SetSliderValue(sliders_[3], X); }

void TTextureControlForm::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. They must not run the set-up again.
    if (!event->spontaneous()) FormShow(this);
}

void TTextureControlForm::FormShow(TObject*)
{
    // Clears the drag flags but not the four values, which the caller has set before showing the
    // form.
    ColBPosR = ColBPosG = ColBPosB = ColBPosBright = false;
    OriginalShow();
    PreviewShow();
    for (const Slider& s : sliders_) PlaceThumb(s);
    DummyEdit->SetFocus();
}

// Fills out with the first material picture of the part type's first mesh page, scaled to w x h by
// taking the nearest source pixel. Returns false, with out untouched, when there is no such page
// or picture or when it is not 24-bit.
bool TTextureControlForm::ScaledMaterial(TBitmap& out, int w, int h) const
{
    // The count is tested before entry 0 of the page list is read below.
    if (!Mf || MaskActivePage < 0 || MaskActivePage >= kMaxPartTypes || Mf->SimTypeGroupCnt[MaskActivePage] <= 0)
        return false;
    const int page = Mf->SimTypeReal[MaskActivePage][0];
    if (page < 0 || page >= kMaxMeshPages || !Mf->Mesh[page]) return false;
    const TMfSceneState::MESH& m = *Mf->Mesh[page];
    const BITMAPINFOHEADER* info = m.BInfMat[0];
    const BYTE* bits = m.BImgMat[0];
    // A negative biHeight marks a bitmap stored top-down. It is refused because the row arithmetic
    // below assumes bottom-up storage.
    if (!info || !bits || info->biBitCount != 24 || info->biWidth <= 0 || info->biHeight <= 0) return false;
    const int W = info->biWidth;
    const int H = info->biHeight;
    // Bitmap rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and a stride of
    // 16.
    const int stride = (W * 3 + 3) & ~3;
    out.SetPixelFormat(pf24bit);
    out.SetSize(w, h);
    for (int y = 0; y < h; ++y) {
        // Row 90 of 180 from a picture 300 high maps to row 150 from the top, which is stored row
        // 149 because the bottom row comes first. The limit to H - 1 keeps rounding from stepping
        // past the last row.
        const int sy = std::min(H - 1, static_cast<int>(H * (double(y) / h)));
        const BYTE* src = bits + static_cast<std::size_t>(H - 1 - sy) * stride;
        BYTE* dst = out.ScanLine(y);
        for (int x = 0; x < w; ++x) {
            const int sx = std::min(W - 1, static_cast<int>(W * (double(x) / w)));
            dst[x * 3] = src[sx * 3];
            dst[x * 3 + 1] = src[sx * 3 + 1];
            dst[x * 3 + 2] = src[sx * 3 + 2];
        }
    }
    return true;
}

// Shows the uncorrected material: the scaled picture if one has been read, otherwise a plain fill
// in the material's colour. With neither, the image keeps what it had.
void TTextureControlForm::OriginalShow()
{
    if (!Mf) return;
    const int w = Image->Width();
    const int h = Image->Height();
    TBitmap* target = Image->Picture()->Bitmap();
    const int page = MaskActivePage >= 0 && MaskActivePage < kMaxPartTypes ? Mf->SimTypeReal[MaskActivePage][0] : -1;
    const TMfSceneState::MESH* m = page >= 0 && page < kMaxMeshPages ? Mf->Mesh[page] : nullptr;
    TBitmap scaled;
    if (m && m->MaterialReadFlag[0] && ScaledMaterial(scaled, w, h)) {
        target->Assign(&scaled);
    } else if (m && m->MaterialColorFlag[0]) {
        const int active = MeshForm ? MeshForm->RenderedPage() : -1;
        // The colour comes from the page the mesh window is rendering if that page exists, and
        // otherwise from the part type's own first page.
        const TMfSceneState::MESH* a = active >= 0 && active < kMaxMeshPages && Mf->Mesh[active] ? Mf->Mesh[active] : m;
        target->SetPixelFormat(pf24bit);
        target->SetSize(w, h);
        target->Canvas()->Brush.Style = bsSolid;
        target->Canvas()->Brush.Color =
            RGB(a->MaterialColorRGB[0][0], a->MaterialColorRGB[0][1], a->MaterialColorRGB[0][2]);
        target->Canvas()->FillRect(Rect(0, 0, w, h));
    }
    Image->Repaint();
}

// Samples the picture again and corrects it pixel by pixel with the four current values. Without a
// usable picture it returns early and the preview stays as it is. The width serves for both sides,
// so the preview image is taken to be square.
void TTextureControlForm::PreviewShow()
{
    const int s = PreviewImage->Width();
    TBitmap scaled;
    if (!ScaledMaterial(scaled, s, s)) return;
    for (int y = 0; y < s; ++y) {
        BYTE* row = scaled.ScanLine(y);
        for (int x = 0; x < s; ++x) {
            // Held as int because a sum such as 250 + 100 must reach the limiter before it is cut
            // to a byte. The bytes lie in the order blue, green, red.
            int b = row[x * 3], g = row[x * 3 + 1], r = row[x * 3 + 2];
            CorrectTonePixel(r, g, b, RedNum, GreenNum, BlueNum, BrightNum);
            row[x * 3] = static_cast<BYTE>(b);
            row[x * 3 + 1] = static_cast<BYTE>(g);
            row[x * 3 + 2] = static_cast<BYTE>(r);
        }
    }
    PreviewImage->Picture()->Bitmap()->Assign(&scaled);
    PreviewImage->Repaint();
}

// The values are set between construction and ShowModal because the show event draws preview and
// thumbs from them. For a result other than mrOk the caller's four variables keep their old
// contents.
int RunTextureControlForm(QWidget* owner, int partType, int& red, int& green, int& blue, int& bright)
{
    TTextureControlForm form(partType, owner);
    form.CenterOver(owner);
    form.RedNum = red;
    form.GreenNum = green;
    form.BlueNum = blue;
    form.BrightNum = bright;
    const int result = form.ShowModal();
    if (result == mrOk) {
        red = form.RedNum;
        green = form.GreenNum;
        blue = form.BlueNum;
        bright = form.BrightNum;
    }
    return result;
}
