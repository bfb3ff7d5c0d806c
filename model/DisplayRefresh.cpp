// Showing the scene in the simulation image: the visible part composed at
// display scale into the screen-size display box, the box drawn centred into
// the control, and the darkened information band of the material in view.

#include "files/FileAc.h"
#include "mainwindow/Main.h"
#include "model/ImageGeometry.h"
#include "platform/Paths.h"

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
    UnicodeString group, name, mark, info;
    bool AnySet() const { return !group.isEmpty() || !name.isEmpty() || !mark.isEmpty() || !info.isEmpty(); }
};
}  // namespace

void TMf::DisplayRefreshArea()
{
    if (!BInfBox || !BImgBox) return;
    std::memset(BImgBox, kBoxGrey, BInfBox->biSizeImage);
    if (!BInfo || !BImage || !SimImage || ScalePar <= 0) return;

    const int w = BInfo->biWidth;
    const int h = BInfo->biHeight;
    const int boxW = BInfBox->biWidth;
    const int boxH = BInfBox->biHeight;
    const std::size_t iLine = std::size_t(BitmapStride(boxW));
    const std::size_t iLineGet = std::size_t(BitmapStride(w));
    const int ctrlW = SimImage->Width();
    const int ctrlH = SimImage->Height();
    if (ctrlW <= 0 || ctrlH <= 0) return;

    int iReadWidth = int(std::int64_t(w) * kScaleOne / ScalePar);
    if (iReadWidth > w) iReadWidth = w;
    int iReadHeight = int(std::int64_t(h) * kScaleOne / ScalePar);
    if (iReadHeight > h) iReadHeight = h;
    const double dRatX = double(iReadWidth) / ctrlW;
    const double dRatY = double(iReadHeight) / ctrlH;

    const bool layered = LayerPageCnt > 0 && BImageL;
    const bool smooth = layered && SimDisplayMode;
    const BYTE* source = layered ? BImageL : BImage;

    // The box is as large as the screen; a control cannot show more.
    for (int iY = 0; iY < ctrlH && iY < boxH; ++iY) {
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
                    PFileAc->GetConvertPixel2(dGetX, dGetY, dRatX, dRatY, w, h, BImageL, r, g, b);
                else
                    PFileAc->GetConvertPixel(dGetX, dGetY, w, h, BImageL, r, g, b);
                dst[0] = BYTE(b);
                dst[1] = BYTE(g);
                dst[2] = BYTE(r);
            } else {
                std::memcpy(dst, source + iGetL + std::size_t(iGetX) * 3, 3);
            }
            iPos += 3;
        }
    }
}

void TMf::DisplayRefreshDraw()
{
    if (!BInfBox || !BImgBox || !SimImage) return;
    const int ctrlW = SimImage->Width();
    const int ctrlH = SimImage->Height();
    const int w = BInfo ? BInfo->biWidth : 0;
    const int h = BInfo ? BInfo->biHeight : 0;
    SimImageLeftPos = int((ctrlW - std::int64_t(w) * ScalePar / kScaleOne) / 2);
    SimImageTopPos = int((ctrlH - std::int64_t(h) * ScalePar / kScaleOne) / 2);
    if (ctrlW <= 0 || ctrlH <= 0) return;

    // The band reads the drawn picture back as 32-bit pixels: keep the
    // control's bitmap at its size in that format.
    TBitmap* picture = SimImage->Picture()->Bitmap();
    if (picture->Width() != ctrlW || picture->Height() != ctrlH) picture->SetSize(ctrlW, ctrlH);
    if (picture->PixelFormat() != pf32bit) picture->SetPixelFormat(pf32bit);
    TCanvas* canvas = SimImage->Canvas();

    canvas->Brush.Style = bsSolid;
    canvas->Brush.Color = kMarginColour;
    canvas->FillRect(Rect(0, 0, ctrlW, ctrlH));

    const int boxH = BInfBox->biHeight;
    for (int y = 0; y < ctrlH; y += kTile) {
        const int th = std::min(kTile, ctrlH - y);
        for (int x = 0; x < ctrlW; x += kTile) {
            const int tw = std::min(kTile, ctrlW - x);
            StretchDIBits(canvas, x + SimImageLeftPos, y + SimImageTopPos, tw, th, x, boxH - (y + th), tw, th,
                          BImgBox, BInfBox);
        }
    }

    HintTexts texts;
    bool band = false;
    if (ColorTextureHintFlag) {
        texts = HintTexts{ColorGroupHint, ColorTextureNameHint, ColorTextureMarkHint, ColorTextureInfoHint};
        band = texts.AnySet();
    } else if (SimTypeNow >= 0 && SimTypeNow < kMaxPartTypes && OperImagePattern >= 0 &&
               OperImagePattern < kPatternEntries && SetDataNow >= 0 && SetDataNow < kPatternSets) {
        const SETDATA& entry = Setdata[SetDataNow][OperImagePattern][SimTypeNow];
        if (entry.MaterialColorFlag || entry.IvraGlazingColFlag) {
            const int g = entry.SelColGroup;
            const int p = entry.SelColPage;
            const int n = entry.SelColNumber;
            if (g >= 0 && g < kPaletteGroups && p >= 0 && p < kPalettePages && n >= 0 && n < kPaletteCells) {
                texts.group = FixedToStr(ColorGroupName[g]);
                texts.name = SelCol[g][p].Name[n];
                texts.mark = SelCol[g][p].Mark[n];
                texts.info = SelCol[g][p].Info[n];
            }
            band = true;
        } else if (entry.MaterialReadFlag || entry.IvraGroundTexFlag) {
            UnicodeString path;
            bool named = true;
            if (entry.IvraGroundTexFlag) {
                path = FixedToStr(TolvexJExePath) + GroundPanelFolderName;
                if (entry.QuenzChildFolderFlag) path += FixedToStr(entry.QuenzChildFolderName);
            } else if (MeshActivePage >= 0 && MeshActivePage < kMaxMeshPages && Mesh[MeshActivePage]) {
                path = FixedToStr(Mesh[MeshActivePage]->PageDirectory);
                if (entry.ChildFolderFlag) path += FixedToStr(entry.ChildFolderName);
            } else {
                named = false;
            }
            path += FixedToStr(entry.MaterialName);
            char16_t corp[kMatTextChars] = {}, name[kMatTextChars] = {}, mark[kMatTextChars] = {},
                     price[kMatTextChars] = {}, info[kMatTextChars] = {};
            int size = 0;
            int direct = 0;
            if (named && PFileAc->LoadMatSize(PathFromStored(path), kMatTextChars, size, direct, corp, name, mark,
                                              price, info))
                texts = HintTexts{FixedToStr(corp), FixedToStr(name), FixedToStr(mark), FixedToStr(info)};
            band = true;
        }
    }

    if (band) {
        const int hb = GetPositionDisplayRatio(24);
        const int top = ctrlH - hb;
        if (hb > 0 && top >= 0) {
            LPBITMAPINFOHEADER info = nullptr;
            SetBitmapInfo(info, ctrlW, hb);
            BYTE* bits = info ? static_cast<BYTE*>(std::calloc(1, info->biSizeImage)) : nullptr;
            if (bits) {
                const std::size_t stride = std::size_t(BitmapStride(ctrlW));
                for (int r = 0; r < hb; ++r) {
                    const BYTE* src = picture->ScanLine(top + r);
                    if (!src) continue;
                    BYTE* dst = bits + std::size_t(hb - 1 - r) * stride;
                    for (int x = 0; x < ctrlW; ++x) {
                        dst[x * 3] = BYTE(src[x * 4] >> 2);
                        dst[x * 3 + 1] = BYTE(src[x * 4 + 1] >> 2);
                        dst[x * 3 + 2] = BYTE(src[x * 4 + 2] >> 2);
                    }
                }
                StretchDIBits(canvas, 0, top, ctrlW, hb, 0, 0, ctrlW, hb, bits, info);
            }
            std::free(bits);
            FreeBitmapInfo(info);
        }
        const int y = ctrlH - GetPositionDisplayRatio(12);
        SetColorTextureInformation(SimImage, Point(GetPositionDisplayRatio(100), y), texts.group, kHintColour);
        SetColorTextureInformation(SimImage, Point(GetPositionDisplayRatio(300), y), texts.name, kHintColour);
        SetColorTextureInformation(SimImage, Point(GetPositionDisplayRatio(500), y), texts.mark, kHintColour);
        SetColorTextureInformation(SimImage, Point(GetPositionDisplayRatio(700), y), texts.info, kHintColour);
    }
    picture->Changed();
    SimImage->Repaint();
}

void TMf::DisplayImage()
{
    DisplayRefreshArea();
    DisplayRefreshDraw();
}

void TMf::SetColorTextureInformation(TImage* Image, TPoint ptSize, UnicodeString usName, TColor tColor)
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
