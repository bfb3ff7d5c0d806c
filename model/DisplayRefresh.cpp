// Showing the scene in the simulation image: the visible part composed at
// display scale into the screen-size display box, the box drawn centred into
// the control, and the darkened information band of the material in view.

#include "files/FileAc.h"
#include "model/DisplaySampler.h"
#include "model/EngineThreads.h"
#include "common/ImageGeometry.h"
#include "model/ModelHost.h"
#include "platform/Graphics.h"
#include "platform/Paths.h"
#include "platform/Ui.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {
constexpr BYTE kBoxGrey = 80;
constexpr TColor kMarginColour = 0x505050;
constexpr TColor kHintColour = 0xFFFFFF;
constexpr int kTile = 100;
constexpr int kMatTextChars = 101;

struct HintTexts {
    bool shown = false;
    UnicodeString group, name, mark, info;
};

// The texts of the information band. A texture's texts come from its
// material record; the folder and name of that record come from the pattern
// file and must stay inside the texture's root (the ground-panel folder or
// the page's directory), else the band shows without texts.
HintTexts CurrentHintTexts(TModelHost& host)
{
    const TMaterialHint hint = host.MaterialHint();
    HintTexts texts;
    texts.shown = hint.kind != TMaterialHint::Kind::None;
    if (hint.kind == TMaterialHint::Kind::Texts) {
        texts.group = hint.group;
        texts.name = hint.name;
        texts.mark = hint.mark;
        texts.info = hint.info;
        return texts;
    }
    UnicodeString root;
    if (hint.kind == TMaterialHint::Kind::GroundTexture)
        root = host.GroundPanelFolder();
    else if (hint.kind == TMaterialHint::Kind::PageTexture && host.MeshActivePage >= 0 &&
             host.MeshActivePage < kMaxMeshPages && host.Mesh[host.MeshActivePage])
        root = FixedToStr(host.Mesh[host.MeshActivePage]->PageDirectory);
    QString path;
    if (root.isEmpty() || !ConfinePath(PathFromStored(root), hint.folder + hint.materialName, path)) return texts;
    TModelHost::TBandRecord& record = host.BandRecord;
    if (record.path != path) {
        char16_t corp[kMatTextChars] = {}, name[kMatTextChars] = {}, mark[kMatTextChars] = {},
                 price[kMatTextChars] = {}, info[kMatTextChars] = {};
        int size = 0;
        int direct = 0;
        record = TModelHost::TBandRecord{};
        record.path = path;
        record.read = TFileAc().LoadMatSize(path, kMatTextChars, size, direct, corp, name, mark, price, info);
        if (record.read) {
            record.group = FixedToStr(corp);
            record.name = FixedToStr(name);
            record.mark = FixedToStr(mark);
            record.info = FixedToStr(info);
        }
    }
    if (record.read) {
        texts.group = record.group;
        texts.name = record.name;
        texts.mark = record.mark;
        texts.info = record.info;
    }
    return texts;
}
}  // namespace

void TModelHost::ViewSize(int& iWidth, int& iHeight) const
{
    const TImage* view = ViewImage();
    iWidth = view ? std::max(view->Width(), 0) : 0;
    iHeight = view ? std::max(view->Height(), 0) : 0;
}

void TModelHost::SetScaleAll()
{
    TImage* view = ViewImage();
    if (!view || !BInfo) return;
    const int scale = ScaleToCover(view->Width(), view->Height(), BInfo->biWidth, BInfo->biHeight);
    if (scale > 0) ScalePar = scale;
    view->SetLeft(0);
    view->SetTop(0);
}

void TModelHost::DisplayRefreshArea()
{
    if (!BInfBox || !BImgBox) return;
    std::memset(BImgBox, kBoxGrey, BInfBox->biSizeImage);
    TImage* view = ViewImage();
    if (!BInfo || !BImage || !view || ScalePar <= 0) return;

    const int w = BInfo->biWidth;
    const int h = BInfo->biHeight;
    const int boxW = BInfBox->biWidth;
    const int boxH = BInfBox->biHeight;
    const std::size_t iLine = std::size_t(BitmapStride(boxW));
    const std::size_t iLineGet = std::size_t(BitmapStride(w));
    const int ctrlW = view->Width();
    const int ctrlH = view->Height();
    if (ctrlW <= 0 || ctrlH <= 0) return;

    int iReadWidth = int(std::int64_t(w) * kScaleOne / ScalePar);
    if (iReadWidth > w) iReadWidth = w;
    int iReadHeight = int(std::int64_t(h) * kScaleOne / ScalePar);
    if (iReadHeight > h) iReadHeight = h;
    const double dRatX = double(iReadWidth) / ctrlW;
    const double dRatY = double(iReadHeight) / ctrlH;

    const bool layered = LayerPageCnt > 0 && BImageL;
    const bool smooth = layered && SmoothDisplay();
    const BYTE* source = layered ? BImageL : BImage;

    // The box is as large as the screen; a control cannot show more. Its
    // rows are independent: bands of them on the engine's threads.
    const int rows = std::min(ctrlH, boxH);
    constexpr int kBand = 16;
    meshengine::ParallelTasks((rows + kBand - 1) / kBand, [&](int band, int) {
        for (int iY = band * kBand; iY < rows && iY < (band + 1) * kBand; ++iY) {
            const std::int64_t iYY = std::int64_t(ImagePos[1]) + iY;
            std::size_t iPos = std::size_t(boxH - iY - 1) * iLine;
            const std::int64_t iGetY = iYY * kScaleOne / ScalePar;
            if (iGetY < 0 || iGetY >= h) continue;
            const double dGetY = double(iYY * kScaleOne) / ScalePar;
            const std::size_t iGetL = std::size_t(h - iGetY - 1) * iLineGet;
            for (int iX = 0; iX < ctrlW && iX < boxW; ++iX) {
                const std::int64_t iXX = std::int64_t(ImagePos[0]) + iX;
                const std::int64_t iGetX = iXX * kScaleOne / ScalePar;
                if (iGetX >= w) break;
                if (iGetX < 0) {
                    iPos += 3;
                    continue;
                }
                BYTE* dst = BImgBox + iPos;
                if (smooth) {
                    const double dGetX = double(iXX * kScaleOne) / ScalePar;
                    int r = 0, g = 0, b = 0;
                    if (dRatX >= 1)
                        GetConvertPixel2(dGetX, dGetY, dRatX, dRatY, w, h, BImageL, r, g, b);
                    else
                        GetConvertPixel(dGetX, dGetY, w, h, BImageL, r, g, b);
                    dst[0] = BYTE(b);
                    dst[1] = BYTE(g);
                    dst[2] = BYTE(r);
                } else {
                    std::memcpy(dst, source + iGetL + std::size_t(iGetX) * 3, 3);
                }
                iPos += 3;
            }
        }
    });
}

void TModelHost::DisplayRefreshDraw()
{
    TImage* view = ViewImage();
    if (!BInfBox || !BImgBox || !view) return;
    const int ctrlW = view->Width();
    const int ctrlH = view->Height();
    const int w = BInfo ? BInfo->biWidth : 0;
    const int h = BInfo ? BInfo->biHeight : 0;
    const int left = int((ctrlW - std::int64_t(w) * ScalePar / kScaleOne) / 2);
    const int top = int((ctrlH - std::int64_t(h) * ScalePar / kScaleOne) / 2);
    SetViewOrigin(left, top);
    if (ctrlW <= 0 || ctrlH <= 0) return;

    // The band reads the drawn picture back as 32-bit pixels: keep the
    // control's bitmap at its size in that format.
    TBitmap* picture = view->Picture()->Bitmap();
    if (picture->Width() != ctrlW || picture->Height() != ctrlH) picture->SetSize(ctrlW, ctrlH);
    if (picture->PixelFormat() != pf32bit) picture->SetPixelFormat(pf32bit);
    TCanvas* canvas = view->Canvas();

    canvas->Brush.Style = bsSolid;
    canvas->Brush.Color = kMarginColour;
    canvas->FillRect(Rect(0, 0, ctrlW, ctrlH));

    const int boxH = BInfBox->biHeight;
    for (int y = 0; y < ctrlH; y += kTile) {
        const int th = std::min(kTile, ctrlH - y);
        for (int x = 0; x < ctrlW; x += kTile) {
            const int tw = std::min(kTile, ctrlW - x);
            StretchDIBits(canvas, x + left, y + top, tw, th, x, boxH - (y + th), tw, th,
                          BImgBox, BInfBox);
        }
    }

    const HintTexts texts = CurrentHintTexts(*this);
    const bool band = texts.shown;
    if (band) {
        const int hb = GetPositionDisplayRatio(24);
        const int bandTop = ctrlH - hb;
        if (hb > 0 && bandTop >= 0) {
            LPBITMAPINFOHEADER info = nullptr;
            SetBitmapInfo(info, ctrlW, hb);
            BYTE* bits = info ? static_cast<BYTE*>(std::calloc(1, info->biSizeImage)) : nullptr;
            if (bits) {
                const std::size_t stride = std::size_t(BitmapStride(ctrlW));
                for (int r = 0; r < hb; ++r) {
                    const BYTE* src = picture->ScanLine(bandTop + r);
                    if (!src) continue;
                    BYTE* dst = bits + std::size_t(hb - 1 - r) * stride;
                    for (int x = 0; x < ctrlW; ++x) {
                        dst[x * 3] = BYTE(src[x * 4] >> 2);
                        dst[x * 3 + 1] = BYTE(src[x * 4 + 1] >> 2);
                        dst[x * 3 + 2] = BYTE(src[x * 4 + 2] >> 2);
                    }
                }
                StretchDIBits(canvas, 0, bandTop, ctrlW, hb, 0, 0, ctrlW, hb, bits, info);
            }
            std::free(bits);
            FreeBitmapInfo(info);
        }
        const int y = ctrlH - GetPositionDisplayRatio(12);
        SetColorTextureInformation(view, Point(GetPositionDisplayRatio(100), y), texts.group, kHintColour);
        SetColorTextureInformation(view, Point(GetPositionDisplayRatio(300), y), texts.name, kHintColour);
        SetColorTextureInformation(view, Point(GetPositionDisplayRatio(500), y), texts.mark, kHintColour);
        SetColorTextureInformation(view, Point(GetPositionDisplayRatio(700), y), texts.info, kHintColour);
    }
    picture->Changed();
    view->Repaint();
}

void TModelHost::DisplayImage()
{
    DisplayRefreshArea();
    DisplayRefreshDraw();
}

void TModelHost::SetColorTextureInformation(TImage* Image, TPoint ptSize, UnicodeString usName, TColor tColor)
{
    if (!Image) return;
    TCanvas* canvas = Image->Canvas();
    TFont font;
    font.Name = QStringLiteral("ＭＳ Ｐゴシック");
    font.Height = GetPositionDisplayRatio(18);  // positive: the cell height
    font.Style = fsBold;
    font.Color = tColor;
    canvas->Font = font;
    canvas->Brush.Style = bsClear;
    const TSize extent = canvas->TextExtent(usName);
    canvas->TextOut(ptSize.x - extent.cx / 2, ptSize.y - extent.cy / 2, usName);
}
