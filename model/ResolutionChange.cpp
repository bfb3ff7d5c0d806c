// Resolution change of the open scene and of a scene's companion image: the
// picture is resampled to a given size and centred on a grey canvas of a
// possibly different size; the mask pages and meshes follow it.
//
// Everything the change needs is allocated before the scene is touched, so an
// allocation failure returns false with the scene as it was. Every write into
// a canvas or a mask table is clipped to it, whatever the three sizes are.

#include "common/FileCom.h"
#include "common/ImageGeometry.h"
#include "model/Layer.h"
#include "model/Mesh.h"
#include "model/MeshNumeric.h"
#include "model/ModelHost.h"
#include "platform/Memory.h"
#include "platform/Strings.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr BYTE kCanvasGrey = 128;
constexpr BYTE kMaskProtected = 255;
constexpr BYTE kMaskOpen = 0;
constexpr int kMaskThreshold = 127;

std::size_t PictureBytes(int width, int height)
{
    return std::size_t(TFileCom::Stride(width)) * std::size_t(height) + 2;
}

// Where the scaled picture lands on the canvas and how many old pixels one
// new pixel spans along each axis.
struct Placement {
    int tmpWidth = 0;
    int tmpHeight = 0;
    int newWidth = 0;
    int newHeight = 0;
    int left = 0;
    int top = 0;
    double ratioX = 1.0;
    double ratioY = 1.0;
};

Placement PlacementOf(int workWidth, int workHeight, int tmpWidth, int tmpHeight, int newWidth, int newHeight)
{
    Placement p;
    p.tmpWidth = tmpWidth;
    p.tmpHeight = tmpHeight;
    p.newWidth = newWidth;
    p.newHeight = newHeight;
    p.left = (newWidth - tmpWidth) / 2;
    p.top = (newHeight - tmpHeight) / 2;
    p.ratioX = double(workWidth) / tmpWidth;
    p.ratioY = double(workHeight) / tmpHeight;
    return p;
}

UnicodeString ResolutionLogText(const char* operation, int workWidth, int workHeight, const Placement& p)
{
    return QString::asprintf("%s [%d,%d]->[%d,%d]=QVA[%d,%d],Pos=%d,%d,dRatio=%f", operation, workWidth, workHeight,
                             p.tmpWidth, p.tmpHeight, p.newWidth, p.newHeight, p.left, p.top, p.ratioX);
}

BYTE* GreyBlock(std::size_t bytes)
{
    BYTE* block = static_cast<BYTE*>(MemAlloc(bytes));
    if (block) std::memset(block, kCanvasGrey, bytes);
    return block;
}

// Copies pixel (x, y) of a bottom-up picture sw x sh to (x + left, y + top) of
// a bottom-up canvas dw x dh; pixels that fall outside the canvas are dropped.
void PlacePicture(const BYTE* src, int sw, int sh, BYTE* dst, int dw, int dh, int left, int top)
{
    const int x0 = std::max(0, -left);
    const int x1 = std::min(sw, dw - left);
    if (x1 <= x0) return;
    const std::size_t ss = std::size_t(TFileCom::Stride(sw));
    const std::size_t ds = std::size_t(TFileCom::Stride(dw));
    for (int y = std::max(0, -top); y < sh && y + top < dh; ++y) {
        const BYTE* s = src + std::size_t(sh - 1 - y) * ss + std::size_t(x0) * 3;
        BYTE* d = dst + std::size_t(dh - 1 - (y + top)) * ds + std::size_t(x0 + left) * 3;
        std::memcpy(d, s, std::size_t(x1 - x0) * 3);
    }
}

// A new grey canvas of the new size with the photograph (work size) scaled
// to the tmp size and placed; null when a block cannot be had.
BYTE* ScaledCanvas(const BYTE* photo, int workWidth, int workHeight, const Placement& p)
{
    BYTE* canvas = GreyBlock(PictureBytes(p.newWidth, p.newHeight));
    if (!canvas) return nullptr;
    if (p.tmpWidth == p.newWidth && p.tmpHeight == p.newHeight) {
        if (PFileCom->Stretch(workWidth, workHeight, photo, p.tmpWidth, p.tmpHeight, canvas)) return canvas;
        MemFree(canvas);
        return nullptr;
    }
    BYTE* scaled = static_cast<BYTE*>(MemAlloc(PictureBytes(p.tmpWidth, p.tmpHeight)));
    const bool done = scaled && PFileCom->Stretch(workWidth, workHeight, photo, p.tmpWidth, p.tmpHeight, scaled);
    if (done) PlacePicture(scaled, p.tmpWidth, p.tmpHeight, canvas, p.newWidth, p.newHeight, p.left, p.top);
    MemFree(scaled);
    if (done) return canvas;
    MemFree(canvas);
    return nullptr;
}

// The table of a mask page scaled onto the new canvas: a page covering the
// whole canvas, protected (255) outside the scaled photograph, open (0)
// inside it, and the old page's table scaled (x by the horizontal ratio, y by
// the vertical one) and thresholded at its place. Null when a block cannot be had.
BYTE* ScaledMaskTable(const TMfSceneState::MASK& mask, const Placement& p)
{
    const std::size_t W = std::size_t(p.newWidth);
    const std::size_t H = std::size_t(p.newHeight);
    BYTE* table = static_cast<BYTE*>(MemAlloc(W * H));
    if (!table) return nullptr;
    std::memset(table, kMaskProtected, W * H);
    const int rx0 = std::max(0, p.left);
    const int rx1 = std::min(p.newWidth, p.left + p.tmpWidth);
    for (int y = std::max(0, p.top); y < std::min(p.newHeight, p.top + p.tmpHeight); ++y)
        if (rx1 > rx0) std::memset(table + std::size_t(y) * W + std::size_t(rx0), kMaskOpen, std::size_t(rx1 - rx0));

    const int maskWidth = TruncToInt(mask.Width / p.ratioX);
    const int maskHeight = TruncToInt(mask.Height / p.ratioY);
    if (maskWidth <= 0 || maskHeight <= 0 || mask.Width <= 0 || mask.Height <= 0) return table;
    const int leftD = TruncToInt(mask.Pos.x / p.ratioX) + p.left;
    const int topD = TruncToInt(mask.Pos.y / p.ratioY) + p.top;

    // The table as a grey picture, rows top-down in both pictures (the
    // resampler treats both directions alike).
    const std::size_t ss = std::size_t(TFileCom::Stride(mask.Width));
    const std::size_t ds = std::size_t(TFileCom::Stride(maskWidth));
    BYTE* source = static_cast<BYTE*>(MemAlloc(PictureBytes(mask.Width, mask.Height)));
    BYTE* scaled = source ? static_cast<BYTE*>(MemAlloc(PictureBytes(maskWidth, maskHeight))) : nullptr;
    bool done = scaled != nullptr;
    if (done) {
        for (int y = 0; y < mask.Height; ++y) {
            const BYTE* t = mask.Table + std::size_t(y) * std::size_t(mask.Width);
            BYTE* row = source + std::size_t(y) * ss;
            for (int x = 0; x < mask.Width; ++x) std::memset(row + std::size_t(x) * 3, t[x], 3);
        }
        done = PFileCom->Stretch(mask.Width, mask.Height, source, maskWidth, maskHeight, scaled);
    }
    if (done) {
        for (int y = 0; y < maskHeight; ++y) {
            const int ty = y + topD;
            if (ty < 0 || ty >= p.newHeight) continue;
            const BYTE* row = scaled + std::size_t(y) * ds;
            for (int x = 0; x < maskWidth; ++x) {
                const int tx = x + leftD;
                if (tx < 0 || tx >= p.newWidth) continue;
                table[std::size_t(ty) * W + std::size_t(tx)] = row[std::size_t(x) * 3] > kMaskThreshold ? kMaskProtected : kMaskOpen;
            }
        }
    }
    MemFree(source);
    MemFree(scaled);
    if (done) return table;
    MemFree(table);
    return nullptr;
}

bool SizesUsable(int tmpWidth, int tmpHeight, int newWidth, int newHeight)
{
    return BitmapSizeUsable(tmpWidth, tmpHeight) && BitmapSizeUsable(newWidth, newHeight);
}
}  // namespace

bool TModelHost::ChangeResolution(int iTmpWidth, int iTmpHeight, int iNewWidth, int iNewHeight)
{
    if (!BInfo || !BImage || !SizesUsable(iTmpWidth, iTmpHeight, iNewWidth, iNewHeight)) return false;
    const int workWidth = BInfo->biWidth;
    const int workHeight = BInfo->biHeight;
    if (workWidth <= 0 || workHeight <= 0) return false;
    // With a companion image shown, the photograph it replaced is what gets
    // resized; it lands in BImageM and the working image becomes plain grey.
    const bool companion = BmeFileExistence && BImageM;
    const Placement p = PlacementOf(workWidth, workHeight, iTmpWidth, iTmpHeight, iNewWidth, iNewHeight);
    const std::size_t canvasBytes = PictureBytes(iNewWidth, iNewHeight);
    const int maskPages = ClampCount(MaskPageCnt, kMaxMaskPages);

    LPBITMAPINFOHEADER info = nullptr;
    BYTE* picture = nullptr;
    BYTE* grey = nullptr;
    BYTE* activeMask = nullptr;
    BYTE* tables[kMaxMaskPages] = {};
    auto fail = [&] {
        FreeBitmapInfo(info);
        MemFree(picture);
        MemFree(grey);
        MemFree(activeMask);
        for (BYTE* t : tables) MemFree(t);
        return false;
    };

    SetBitmapInfo(info, iNewWidth, iNewHeight);
    if (!info) return fail();
    picture = ScaledCanvas(companion ? BImageM : BImage, workWidth, workHeight, p);
    if (!picture) return fail();
    if (companion && !(grey = GreyBlock(canvasBytes))) return fail();
    if (maskPages > 0 || MaskTable) {
        activeMask = static_cast<BYTE*>(MemAlloc(std::size_t(iNewWidth) * std::size_t(iNewHeight)));
        if (!activeMask) return fail();
    }
    for (int i = 0; i < maskPages; ++i) {
        const MASK& mask = Mask[i];
        if (!mask.PageMake || !mask.Table) continue;
        if (!(tables[i] = ScaledMaskTable(mask, p))) return fail();
    }

    ModelLog(ResolutionLogText("ChangeResolution", workWidth, workHeight, p));
    FreeBitmapInfo(BInfo);
    BInfo = info;
    NoteCompositeStale();
    MemFree(BImage);
    if (companion) {
        BImage = grey;
        MemFree(BImageM);
        BImageM = picture;
    } else {
        BImage = picture;
    }
    if (activeMask) {
        MemFree(MaskTable);
        MaskTable = activeMask;
    }
    // Each made page now covers the whole canvas; pages keep their number,
    // their name and the meshes that refer to them.
    for (int i = 0; i < kMaxMaskPages; ++i) {
        MASK& mask = Mask[i];
        MemRelease(mask.Table);
        mask.PageMake = tables[i] != nullptr;
        mask.Table = tables[i];
        mask.Pos = TPoint{0, 0};
        mask.Width = tables[i] ? iNewWidth : 0;
        mask.Height = tables[i] ? iNewHeight : 0;
    }
    MaskActivePage = 0;
    MaskImageArea[0] = 0;
    MaskImageArea[1] = 0;
    MaskImageArea[2] = iNewWidth - 1;
    MaskImageArea[3] = iNewHeight - 1;
    MeshForm->MeshResolution(double(iTmpWidth) / workWidth, double(iTmpHeight) / workHeight, p.left, p.top);
    return true;
}

bool TModelHost::ResolutionSizesUsable(int iTmpWidth, int iTmpHeight, int iNewWidth, int iNewHeight)
{
    return SizesUsable(iTmpWidth, iTmpHeight, iNewWidth, iNewHeight);
}

bool TModelHost::ChangeLoadedCompanionResolution(int iTmpWidth, int iTmpHeight, int iNewWidth, int iNewHeight)
{
    if (!BInfo || !BImage || !SizesUsable(iTmpWidth, iTmpHeight, iNewWidth, iNewHeight)) return false;
    const int workWidth = BInfo->biWidth;
    const int workHeight = BInfo->biHeight;
    const Placement p = PlacementOf(workWidth, workHeight, iTmpWidth, iTmpHeight, iNewWidth, iNewHeight);

    LPBITMAPINFOHEADER info = nullptr;
    SetBitmapInfo(info, iNewWidth, iNewHeight);
    BYTE* picture = info ? ScaledCanvas(BImage, workWidth, workHeight, p) : nullptr;
    // The loader kept the former working image in BImageM; it is remade at
    // the new size so that no block is read through a header of another size.
    BYTE* kept = picture ? GreyBlock(PictureBytes(iNewWidth, iNewHeight)) : nullptr;
    if (!kept) {
        FreeBitmapInfo(info);
        MemFree(picture);
        return false;
    }
    ModelLog(ResolutionLogText("BmeChangeResolution", workWidth, workHeight, p));
    FreeBitmapInfo(BInfo);
    BInfo = info;
    NoteCompositeStale();
    MemFree(BImage);
    BImage = picture;
    MemFree(BImageM);
    BImageM = kept;
    return true;
}
