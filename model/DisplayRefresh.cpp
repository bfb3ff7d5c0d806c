// Showing the scene in the simulation image: the visible part composed at
// display scale into the screen-size display box, the box drawn centred into
// the control, and the darkened information band of the material in view.

#include "model/DisplayRefresh.h"
#include "model/DisplaySampler.h"
#include "model/EngineThreads.h"
#include "common/FileCom.h"
#include "common/ImageGeometry.h"
#include "model/Layer.h"
#include "model/Mesh.h"
#include "model/ModelHost.h"
#include "model/RenderState.h"
#include "platform/Graphics.h"
#include "platform/Paths.h"
#include "platform/Ui.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
constexpr BYTE kBoxGrey = 80;
constexpr TColor kMarginColour = 0x505050;
constexpr TColor kHintColour = 0xFFFFFF;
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
    else if (hint.kind == TMaterialHint::Kind::PageTexture && MeshForm) {
        const int page = MeshForm->RenderedPage();
        if (page >= 0 && page < kMaxMeshPages && host.Mesh[page]) root = FixedToStr(host.Mesh[page]->PageDirectory);
    }
    QString path;
    if (root.isEmpty() || !ConfinePath(PathFromStored(root), hint.folder + hint.materialName, path)) return texts;
    TModelHost::TBandRecord& record = host.BandRecord;
    if (record.path != path) {
        char16_t corp[kMatTextChars] = {}, name[kMatTextChars] = {}, mark[kMatTextChars] = {},
                 price[kMatTextChars] = {}, info[kMatTextChars] = {};
        int size = 0;
        int direct = 0;
        int unitPrice = 0;
        record = TModelHost::TBandRecord{};
        record.path = path;
        record.read =
            PFileCom->LoadMatSize(path, kMatTextChars, size, direct, unitPrice, corp, name, mark, price, info);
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

namespace {
constexpr int kBand = 16;

// The first and last byte in which rows a and b (of n bytes) differ; false
// when they are the same.
bool ChangedSpan(const BYTE* a, const BYTE* b, std::size_t n, std::size_t& first, std::size_t& last)
{
    if (std::memcmp(a, b, n) == 0) return false;
    first = 0;
    while (a[first] == b[first]) ++first;
    last = n - 1;
    while (a[last] == b[last]) --last;
    return true;
}
}  // namespace

void TModelHost::ForgetDisplayBox()
{
    if (!RenderState) return;
    RenderState->display.valid = false;
    std::vector<BYTE>().swap(RenderState->display.copy);
}

void NoteDisplayBoxShowsComposite(TModelHost& host)
{
    if (!RenderState) return;
    renderstate::DisplayBox& kept = RenderState->display;
    kept.valid = false;
    std::vector<BYTE>().swap(kept.copy);
    TImage* view = host.ViewImage();
    if (!host.BInfBox || !host.BImgBox || !host.BInfo || !host.BImage || !host.BImageL || host.LayerPageCnt <= 0 ||
        !view || host.ScalePar <= 0 || view->Width() <= 0 || view->Height() <= 0)
        return;
    kept.shown = renderstate::ShownBox{host.BImgBox,         host.BImageL,      host.BInfBox->biWidth,
                                       host.BInfBox->biHeight, host.BInfo->biWidth, host.BInfo->biHeight,
                                       host.ScalePar,          host.ImagePos[0],  host.ImagePos[1],
                                       view->Width(),          view->Height(),    host.SmoothDisplay()};
    kept.valid = true;
    kept.serial = CompositeSerial();
}

void TModelHost::DisplayRefreshArea()
{
    if (!BInfBox || !BImgBox) return;
    // What the box was made from; without module forms nothing is kept and
    // every refresh samples the box whole.
    renderstate::DisplayBox unkept;
    renderstate::DisplayBox& kept = RenderState ? RenderState->display : unkept;
    TImage* view = ViewImage();
    if (!BInfo || !BImage || !view || ScalePar <= 0) {
        kept.valid = false;
        std::memset(BImgBox, kBoxGrey, BInfBox->biSizeImage);
        return;
    }

    const int w = BInfo->biWidth;
    const int h = BInfo->biHeight;
    const int boxW = BInfBox->biWidth;
    const int boxH = BInfBox->biHeight;
    const std::size_t iLine = std::size_t(BitmapStride(boxW));
    const std::size_t iLineGet = std::size_t(BitmapStride(w));
    const int ctrlW = view->Width();
    const int ctrlH = view->Height();
    if (ctrlW <= 0 || ctrlH <= 0) {
        kept.valid = false;
        std::memset(BImgBox, kBoxGrey, BInfBox->biSizeImage);
        return;
    }

    int iReadWidth = int(std::int64_t(w) * kScaleOne / ScalePar);
    if (iReadWidth > w) iReadWidth = w;
    int iReadHeight = int(std::int64_t(h) * kScaleOne / ScalePar);
    if (iReadHeight > h) iReadHeight = h;
    const double dRatX = double(iReadWidth) / ctrlW;
    const double dRatY = double(iReadHeight) / ctrlH;

    const bool layered = LayerPageCnt > 0 && BImageL;
    const bool smooth = layered && SmoothDisplay();
    const BYTE* source = layered ? BImageL : BImage;

    const renderstate::ShownBox now{BImgBox, source, boxW, boxH, w, h, ScalePar, ImagePos[0], ImagePos[1], ctrlW, ctrlH,
                       smooth};
    // Per picture row, the first and last column changed since the box was
    // made; -1 for an unchanged row. Empty: every pixel is sampled.
    std::vector<int> changedFrom, changedTo;
    const bool same = kept.valid && kept.shown.SameSampling(now);
    bool again = false;
    if (same && layered) {
        // The composite's record tells where it changed since the box was
        // last brought up to date: those pixels are sampled again, straight
        // from the composite.
        PictureArea area;
        if (!CompositeChangedSince(kept.serial, area)) return;
        kept.serial = CompositeSerial();
        area = area.Clipped(w, h);
        if (area.Empty()) return;
        again = area.x0 > 0 || area.y0 > 0 || area.x1 < w - 1 || area.y1 < h - 1;
        if (again) {
            changedFrom.assign(std::size_t(h), -1);
            changedTo.assign(std::size_t(h), -1);
            for (int y = area.y0; y <= area.y1; ++y) {
                changedFrom[std::size_t(y)] = area.x0;
                changedTo[std::size_t(y)] = area.x1;
            }
        }
    } else if (same && kept.copy.size() == iLineGet * std::size_t(h)) {
        // The photograph has no record of its changes: it is compared with
        // the copy kept of it row by row.
        again = true;
        changedFrom.assign(std::size_t(h), -1);
        changedTo.assign(std::size_t(h), -1);
        std::atomic<bool> any{false};
        meshengine::ParallelTasks((h + kBand - 1) / kBand, [&](int band, int) {
            for (int y = band * kBand; y < h && y < (band + 1) * kBand; ++y) {
                const std::size_t at = std::size_t(h - y - 1) * iLineGet;
                std::size_t first = 0, last = 0;
                if (!ChangedSpan(source + at, kept.copy.data() + at, 3 * std::size_t(w), first, last)) continue;
                std::memcpy(kept.copy.data() + at + first, source + at + first, last - first + 1);
                changedFrom[std::size_t(y)] = int(first / 3);
                changedTo[std::size_t(y)] = int(last / 3);
                any = true;
            }
        });
        if (!any) return;
    } else {
        std::memset(BImgBox, kBoxGrey, BInfBox->biSizeImage);
        if (layered) {
            std::vector<BYTE>().swap(kept.copy);
        } else {
            kept.copy.resize(iLineGet * std::size_t(h));
            meshengine::ParallelTasks((h + kBand - 1) / kBand, [&](int band, int) {
                const int y0 = band * kBand, y1 = std::min(h, y0 + kBand);
                const std::size_t at = std::size_t(h - y1) * iLineGet;
                std::memcpy(kept.copy.data() + at, source + at, std::size_t(y1 - y0) * iLineGet);
            });
        }
        kept.shown = now;
        kept.valid = true;
        kept.serial = CompositeSerial();
    }
    // A box pixel reads the source from its own position up to its
    // footprint's size on (at most one more in each direction).
    const int reachX = int(dRatX) + 2;
    const int reachY = int(dRatY) + 2;

    // The columns of the box: the picture column each reads and, for the
    // smooth forms, its position and the column side of its area.
    const int cols = std::min(ctrlW, boxW);
    const bool areaMean = smooth && dRatX >= 1;
    std::vector<std::int64_t> getX(std::size_t(std::max(cols, 0)));
    std::vector<double> posX(smooth ? getX.size() : 0);
    AreaColumns sideX;
    if (areaMean) sideX.Resize(getX.size());
    for (int iX = 0; iX < cols; ++iX) {
        const std::int64_t iXX = std::int64_t(ImagePos[0]) + iX;
        getX[std::size_t(iX)] = iXX * kScaleOne / ScalePar;
        if (!smooth) continue;
        posX[std::size_t(iX)] = double(iXX * kScaleOne) / ScalePar;
        if (areaMean) sideX.Set(std::size_t(iX), MakeAreaSide(posX[std::size_t(iX)], dRatX, w));
    }
    // The box pixels of a row are those before the first column that reads
    // past the picture.
    int shownCols = 0;
    while (shownCols < cols && getX[std::size_t(shownCols)] < w) ++shownCols;

    // The box is as large as the screen; a control cannot show more. Its
    // rows are independent: bands of them on the engine's threads.
    const int rows = std::min(ctrlH, boxH);
    meshengine::ParallelTasks((rows + kBand - 1) / kBand, [&](int band, int) {
        for (int iY = band * kBand; iY < rows && iY < (band + 1) * kBand; ++iY) {
            const std::int64_t iYY = std::int64_t(ImagePos[1]) + iY;
            BYTE* const boxRow = BImgBox + std::size_t(boxH - iY - 1) * iLine;
            const std::int64_t iGetY = iYY * kScaleOne / ScalePar;
            if (iGetY < 0 || iGetY >= h) continue;
            // The source columns that changed under this box row.
            std::int64_t fromX = 0, toX = w;
            if (again) {
                fromX = w;
                toX = -1;
                for (std::int64_t y = std::max<std::int64_t>(iGetY - 1, 0); y <= std::min<std::int64_t>(iGetY + reachY, h - 1);
                     ++y) {
                    if (changedFrom[std::size_t(y)] < 0) continue;
                    fromX = std::min<std::int64_t>(fromX, changedFrom[std::size_t(y)] - reachX);
                    toX = std::max<std::int64_t>(toX, changedTo[std::size_t(y)] + 1);
                }
                if (fromX > toX) continue;
            }
            // The box columns whose picture column lies in [fromX, toX].
            const int x0 = int(std::lower_bound(getX.begin(), getX.begin() + shownCols, std::max<std::int64_t>(fromX, 0)) -
                               getX.begin());
            const int x1 = int(std::upper_bound(getX.begin(), getX.begin() + shownCols, toX) - getX.begin());
            if (x0 >= x1) continue;
            if (!smooth) {
                const BYTE* const srcRow = source + std::size_t(h - iGetY - 1) * iLineGet;
                for (int iX = x0; iX < x1; ++iX)
                    std::memcpy(boxRow + 3 * std::size_t(iX), srcRow + std::size_t(getX[std::size_t(iX)]) * 3, 3);
                continue;
            }
            const double dGetY = double(iYY * kScaleOne) / ScalePar;
            if (areaMean) {
                AreaMeanRow(sideX, MakeAreaSide(dGetY, dRatY, h), x0, x1, w, h, BImageL, boxRow);
                continue;
            }
            for (int iX = x0; iX < x1; ++iX) {
                int r = 0, g = 0, b = 0;
                GetConvertPixel(posX[std::size_t(iX)], dGetY, w, h, BImageL, r, g, b);
                BYTE* dst = boxRow + 3 * std::size_t(iX);
                dst[0] = BYTE(b);
                dst[1] = BYTE(g);
                dst[2] = BYTE(r);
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

    // The box's pixel (x, y) goes to (x + left, y + top) of the picture, as
    // drawing it in one piece would put it; the picture is 32-bit.
    const int boxW = BInfBox->biWidth;
    const int boxH = BInfBox->biHeight;
    const std::size_t boxLine = std::size_t(BitmapStride(boxW));
    const int x0 = std::max(0, -left), x1 = std::min({ctrlW, boxW, ctrlW - left});
    const int y0 = std::max(0, -top), y1 = std::min({ctrlH, boxH, ctrlH - top});
    if (x0 < x1 && y0 < y1) {
        std::vector<BYTE*> lines(std::size_t(y1 - y0));
        for (int y = y0; y < y1; ++y) lines[std::size_t(y - y0)] = picture->ScanLine(y + top);
        meshengine::ParallelTasks((y1 - y0 + kBand - 1) / kBand, [&](int band, int) {
            for (int y = y0 + band * kBand; y < y1 && y < y0 + (band + 1) * kBand; ++y) {
                const BYTE* src = BImgBox + std::size_t(boxH - 1 - y) * boxLine + std::size_t(x0) * 3;
                auto* dst = reinterpret_cast<std::uint32_t*>(lines[std::size_t(y - y0)]) + (x0 + left);
                for (int x = x0; x < x1; ++x, src += 3)
                    *dst++ = 0xFF000000u | std::uint32_t(src[2]) << 16 | std::uint32_t(src[1]) << 8 | src[0];
            }
        });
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
