// The layer store (rendered parts over their changed rectangles, composed
// over the photograph) and the mask store (protection tables of the scene).

#include "model/EngineThreads.h"
#include "common/ImageGeometry.h"
#include "model/Layer.h"
#include "model/ModelHost.h"
#include "platform/Memory.h"

#include <algorithm>
#include <climits>
#include <cstring>

TLayerForm* LayerForm = nullptr;

namespace {
inline constexpr int kOpaque = 256;

const char16_t* LanguageWord(int language, const char16_t* ja, const char16_t* en, const char16_t* zh)
{
    if (language == 1) return en;
    if (language == 2) return zh;
    return ja;
}

int ImageWidth() { return ModelHost->BInfo ? ModelHost->BInfo->biWidth : 0; }
int ImageHeight() { return ModelHost->BInfo ? ModelHost->BInfo->biHeight : 0; }

// The union of a page's rectangle with an area, clipped to the image, and
// whether the page needs new blocks for it.
struct FittedRect {
    int x0, y0, x1, y1;
    bool realloc;
};

FittedRect FitRect(const int area[4], bool unionWithPage, TPoint pos, int pageWidth, int pageHeight)
{
    FittedRect r{area[0], area[1], area[2], area[3], true};
    if (!unionWithPage) return r;
    r.x0 = std::min(r.x0, pos.x);
    r.y0 = std::min(r.y0, pos.y);
    r.x1 = std::max(r.x1, pos.x + pageWidth - 1);
    r.y1 = std::max(r.y1, pos.y + pageHeight - 1);
    bool clipped = false;
    if (r.x0 < 0) { r.x0 = 0; clipped = true; }
    if (r.y0 < 0) { r.y0 = 0; clipped = true; }
    if (r.x1 >= ImageWidth()) { r.x1 = ImageWidth() - 1; clipped = true; }
    if (r.y1 >= ImageHeight()) { r.y1 = ImageHeight() - 1; clipped = true; }
    r.realloc = clipped || (r.x1 - r.x0 + 1 > pageWidth) || (r.y1 - r.y0 + 1 > pageHeight);
    return r;
}
}  // namespace

UnicodeString LayerPageName(int windowsLanguage, int pageNumber)
{
    return QString::fromUtf16(LanguageWord(windowsLanguage, u"レイヤー", u"Layer", u"层")) +
           QString::asprintf("%2d", pageNumber);
}

UnicodeString MaskPageName(int windowsLanguage, int pageNumber)
{
    return QString::fromUtf16(LanguageWord(windowsLanguage, u"マスク", u"Mask", u"罩")) + QString::number(pageNumber);
}

UnicodeString MeshPageName(int windowsLanguage, int pageNumber)
{
    return QString::fromUtf16(LanguageWord(windowsLanguage, u"メッシュ", u"Mesh", u"网状")) + QString::number(pageNumber);
}

void TLayerForm::InitTable(int iStart)
{
    for (int i = std::max(iStart, 0); i < kMaxLayerPages; ++i) {
        TMfSceneState::LAYER& layer = ModelHost->Layer[i];
        layer.PageMake = false;
        layer.PageFront = 0;
        layer.PageShow = true;
        layer.PageClar = kOpaque;
        StrToFixed(layer.PageName, LayerPageName(ModelHost->Language(), i + 1));
    }
}

void TLayerForm::InitLayer()
{
    for (int i = 0; i < kMaxLayerPages; ++i) LayerMemoryFree(i);
    MemRelease(ModelHost->BImageL);
    MemRelease(ModelHost->BLayerActive);
    MemRelease(ModelHost->LayerActiveTable);
    if (ModelHost->LayerPageCnt > 0) InitTable(0);
    ModelHost->LayerPageCnt = 0;
    ModelHost->LayerActivePage = -1;
}

bool TLayerForm::LayerProMemoryAlloc()
{
    if (!ModelHost->BInfo) return false;
    const std::size_t blockSize = ModelHost->BInfo->biSizeImage;
    MemRelease(ModelHost->BImageL);
    ModelHost->BImageL = static_cast<BYTE*>(MemAlloc(blockSize));
    if (!ModelHost->BImageL) return false;
    MemRelease(ModelHost->BLayerActive);
    ModelHost->BLayerActive = static_cast<BYTE*>(MemAlloc(blockSize));
    if (!ModelHost->BLayerActive) return false;
    std::memset(ModelHost->BLayerActive, 255, blockSize);
    MemRelease(ModelHost->LayerActiveTable);
    ModelHost->LayerActiveTable = static_cast<BYTE*>(MemAlloc(std::size_t(ImageWidth()) * std::size_t(ImageHeight())));
    if (!ModelHost->LayerActiveTable) {
        MemRelease(ModelHost->BLayerActive);
        return false;
    }
    return true;
}

bool TLayerForm::MakeLayer()
{
    if (ModelHost->LayerPageCnt == 0) {
        if (!LayerProMemoryAlloc()) return false;
        ModelHost->BImageToBImageL();
        // Pages of the first scene have never been reset (the reset runs only
        // when pages existed): give them their defaults, so that they are
        // shown and opaque like the pages of every later scene.
        InitTable(0);
    }
    if (ModelHost->LayerPageCnt < kMaxLayerPages) {
        ModelHost->Layer[ModelHost->LayerPageCnt].PageFront = ModelHost->LayerPageCnt;
        ++ModelHost->LayerPageCnt;
    }
    return true;
}

bool TLayerForm::LayerMemoryAlloc(int iPage, bool bPanelDown)
{
    if (iPage < 0 || iPage >= kMaxLayerPages) return false;
    TMfSceneState::LAYER& layer = ModelHost->Layer[iPage];
    const bool joined = layer.PageMake && layer.BInfo && !bPanelDown;
    const FittedRect r = FitRect(ModelHost->LayerImageArea, joined, layer.Pos, joined ? layer.BInfo->biWidth : 0,
                                 joined ? layer.BInfo->biHeight : 0);
    layer.Pos = TPoint{r.x0, r.y0};
    const int width = r.x1 - r.x0 + 1;
    const int height = r.y1 - r.y0 + 1;
    if (!r.realloc || width <= 0 || height <= 0) return true;

    LayerMemoryFree(iPage);
    ModelHost->SetBitmapInfo(layer.BInfo, width, height);
    if (!layer.BInfo) return false;
    layer.BImage = static_cast<BYTE*>(MemAlloc(layer.BInfo->biSizeImage));
    if (!layer.BImage) return false;
    layer.Table = static_cast<BYTE*>(MemAlloc(std::size_t(width) * std::size_t(height)));
    if (!layer.Table) {
        MemRelease(layer.BImage);
        return false;
    }
    layer.PageMake = true;
    return true;
}

void TLayerForm::LayerMemoryFree(int iPage)
{
    if (iPage < 0 || iPage >= kMaxLayerPages) return;
    TMfSceneState::LAYER& layer = ModelHost->Layer[iPage];
    MemRelease(layer.BImage);
    // The header goes with the block; one left behind by a failed block
    // allocation is released as well.
    FreeBitmapInfo(layer.BInfo);
    MemRelease(layer.Table);
    layer.PageMake = false;
}

void TModelHost::LayerMemoryFree(int iPage)
{
    if (iPage < 0 || iPage >= kMaxLayerPages) return;
    MemRelease(Layer[iPage].BImage);
    MemRelease(Layer[iPage].Table);
    Layer[iPage].PageMake = false;
}

namespace {
// Walks the pixels of an allocated layer page that lie inside the image
// (and inside image rows yFrom..yTo).
template <typename F>
void ForLayerPixelsInImage(const TMfSceneState::LAYER& layer, F&& f, int yFrom = 0, int yTo = INT_MAX)
{
    const int W = ImageWidth();
    const int H = ImageHeight();
    const int lw = layer.BInfo->biWidth;
    const int lh = layer.BInfo->biHeight;
    for (int i = 0; i < lh; ++i) {
        const int y = i + layer.Pos.y;
        if (y < 0 || y >= H || y < yFrom || y > yTo) continue;
        for (int j = 0; j < lw; ++j) {
            const int x = j + layer.Pos.x;
            if (x < 0 || x >= W) continue;
            f(j, i, x, y);
        }
    }
}

bool LayerUsable(const TMfSceneState::LAYER& layer) { return layer.PageMake && layer.BInfo && layer.BImage && layer.Table; }
}  // namespace

void TLayerForm::ActiveToImage()
{
    const int page = ModelHost->LayerActivePage;
    if (page < 0 || page >= kMaxLayerPages || !ModelHost->BInfo || !ModelHost->BLayerActive || !ModelHost->LayerActiveTable) return;
    TMfSceneState::LAYER& layer = ModelHost->Layer[page];
    if (!LayerUsable(layer)) return;
    const int W = ImageWidth();
    const int H = ImageHeight();
    const int lw = layer.BInfo->biWidth;
    const int lh = layer.BInfo->biHeight;
    // Row by row: the part of each layer row that lies inside the image.
    const int j0 = std::max(0, -layer.Pos.x);
    const int j1 = std::min(lw, W - layer.Pos.x);
    if (j0 >= j1) return;
    const std::size_t n = std::size_t(j1 - j0);
    for (int i = 0; i < lh; ++i) {
        const int y = i + layer.Pos.y;
        if (y < 0 || y >= H) continue;
        const int x0 = j0 + layer.Pos.x;
        std::memcpy(layer.BImage + BitmapPixelOffset(lw, lh, j0, i), ModelHost->BLayerActive + BitmapPixelOffset(W, H, x0, y),
                    3 * n);
        std::memcpy(layer.Table + std::size_t(i) * lw + j0, ModelHost->LayerActiveTable + std::size_t(y) * W + x0, n);
    }
}

void TLayerForm::ImageToActive()
{
    const int page = ModelHost->LayerActivePage;
    if (page < 0 || page >= kMaxLayerPages || !ModelHost->BInfo || !ModelHost->BLayerActive || !ModelHost->LayerActiveTable) return;
    const TMfSceneState::LAYER& layer = ModelHost->Layer[page];
    if (!LayerUsable(layer)) return;
    const int W = ImageWidth();
    const int H = ImageHeight();
    const int lw = layer.BInfo->biWidth;
    const int lh = layer.BInfo->biHeight;
    ForLayerPixelsInImage(layer, [&](int j, int i, int x, int y) {
        const BYTE* src = layer.BImage + BitmapPixelOffset(lw, lh, j, i);
        BYTE* dst = ModelHost->BLayerActive + BitmapPixelOffset(W, H, x, y);
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
        ModelHost->LayerActiveTable[std::size_t(y) * W + x] = layer.Table[std::size_t(i) * lw + j];
    });
}

void TLayerForm::DisplayImage()
{
    if (!ModelHost->BInfo || !ModelHost->BImage || !ModelHost->BImageL) return;
    const int W = ImageWidth();
    const int H = ImageHeight();
    const std::size_t stride = std::size_t(BitmapStride(W));

    auto shownPage = [](int k) -> const TMfSceneState::LAYER* {
        const int p = ModelHost->Layer[k].PageFront;
        if (p < 0 || p >= kMaxLayerPages) return nullptr;
        const TMfSceneState::LAYER& layer = ModelHost->Layer[p];
        return layer.PageShow && LayerUsable(layer) ? &layer : nullptr;
    };

    // Every pixel starts from the photograph and takes the pages in their
    // order; rows are independent, so bands of them go to the engine's threads.
    constexpr int kBand = 32;
    meshengine::ParallelTasks((H + kBand - 1) / kBand, [&](int band, int) {
        const int yFrom = band * kBand, yTo = std::min(H, yFrom + kBand) - 1;
        const std::size_t rowsAt = std::size_t(H - 1 - yTo) * stride;
        // The band of the top rows (the last in memory) takes the spare bytes after them too.
        const std::size_t rowsEnd =
            yFrom == 0 ? std::size_t(ModelHost->BInfo->biSizeImage) : std::size_t(H - yFrom) * stride;
        std::memcpy(ModelHost->BImageL + rowsAt, ModelHost->BImage + rowsAt, rowsEnd - rowsAt);
        for (int k = 0; k < ModelHost->LayerPageCnt; ++k) {
            const TMfSceneState::LAYER* layer = shownPage(k);
            if (!layer) continue;
            const int lw = layer->BInfo->biWidth;
            const int lh = layer->BInfo->biHeight;
            const unsigned clar = unsigned(std::clamp(layer->PageClar, 0, kOpaque));
            ForLayerPixelsInImage(
                *layer,
                [&](int u, int v, int x, int y) {
                    const unsigned t = layer->Table[std::size_t(v) * lw + u];
                    if (t == 0) return;
                    const unsigned a = (clar * (t + 1)) >> 8;
                    BYTE* dst = ModelHost->BImageL + BitmapPixelOffset(W, H, x, y);
                    const BYTE* src = layer->BImage + BitmapPixelOffset(lw, lh, u, v);
                    for (int c = 0; c < 3; ++c) dst[c] = BYTE((dst[c] * (257 - a) + a * src[c]) >> 8);
                },
                yFrom, yTo);
        }
    });

    if (!ModelHost->BmeFileExistence || !ModelHost->BImageM) return;
    BYTE* marker = static_cast<BYTE*>(MemAlloc(std::size_t(W) * std::size_t(H)));
    if (!marker) return;
    for (int k = 0; k < ModelHost->LayerPageCnt; ++k) {
        const TMfSceneState::LAYER* layer = shownPage(k);
        if (!layer) continue;
        const int lw = layer->BInfo->biWidth;
        const unsigned clar = unsigned(std::clamp(layer->PageClar, 0, kOpaque));
        ForLayerPixelsInImage(*layer, [&](int u, int v, int x, int y) {
            BYTE& mark = marker[std::size_t(y) * W + x];
            if (mark != 0) return;
            const unsigned t = layer->Table[std::size_t(v) * lw + u];
            if (((t + 1) * clar) >> 8 > 1) mark = 1;
        });
    }
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            if (marker[std::size_t(y) * W + x] != 0) continue;
            const std::size_t pos = BitmapPixelOffset(W, H, x, y);
            std::memcpy(ModelHost->BImageL + pos, ModelHost->BImageM + pos, 3);
        }
    }
    MemFree(marker);
}

bool TLayerForm::MaskMemoryAlloc(int iPage)
{
    if (iPage < 0 || iPage >= kMaxMaskPages) return false;
    TMfSceneState::MASK& mask = ModelHost->Mask[iPage];
    const bool joined = mask.PageMake && mask.Table;
    const FittedRect r = FitRect(ModelHost->MaskImageArea, joined, mask.Pos, mask.Width, mask.Height);
    mask.Pos = TPoint{r.x0, r.y0};
    const int width = r.x1 - r.x0 + 1;
    const int height = r.y1 - r.y0 + 1;
    if (!r.realloc || width <= 0 || height <= 0) return true;
    MaskMemoryFree(iPage);
    mask.Table = static_cast<BYTE*>(MemAlloc(std::size_t(width) * std::size_t(height)));
    if (!mask.Table) return false;
    mask.Width = width;
    mask.Height = height;
    mask.PageMake = true;
    return true;
}

void TLayerForm::MaskMemoryFree(int iPage)
{
    if (iPage < 0 || iPage >= kMaxMaskPages) return;
    TMfSceneState::MASK& mask = ModelHost->Mask[iPage];
    MemRelease(mask.Table);
    mask.PageMake = false;
    mask.Width = 0;
    mask.Height = 0;
}

void TLayerForm::InitMask()
{
    for (int i = 0; i < kMaxMaskPages; ++i) MaskMemoryFree(i);
    for (int i = 0; i < ModelHost->MeshPageCnt && i < kMaxMeshPages; ++i)
        if (ModelHost->Mesh[i]) ModelHost->Mesh[i]->MaskDefinePage = -1;
    ModelHost->MaskPageCnt = 0;
    ModelHost->MaskActivePage = 0;
}

bool TLayerForm::MaskProMemoryAlloc()
{
    MemRelease(ModelHost->MaskTable);
    ModelHost->MaskTable = static_cast<BYTE*>(MemAlloc(std::size_t(ImageWidth()) * std::size_t(ImageHeight())));
    return ModelHost->MaskTable != nullptr;
}

bool TLayerForm::MakeMask()
{
    if (ModelHost->MaskPageCnt == 0 && !MaskProMemoryAlloc()) return false;
    if (ModelHost->MaskPageCnt < kMaxMaskPages) {
        StrToFixed(ModelHost->Mask[ModelHost->MaskPageCnt].PageName, MaskPageName(ModelHost->Language(), ModelHost->MaskPageCnt + 1));
        ++ModelHost->MaskPageCnt;
    }
    return true;
}

void TLayerForm::MaskImageToActive()
{
    const int page = ModelHost->MaskActivePage;
    if (page < 0 || page >= kMaxMaskPages || !ModelHost->MaskTable) return;
    const TMfSceneState::MASK& mask = ModelHost->Mask[page];
    if (!mask.PageMake || !mask.Table) return;
    const int W = ImageWidth();
    const int H = ImageHeight();
    for (int i = 0; i < mask.Height; ++i) {
        const int y = i + mask.Pos.y;
        if (y < 0 || y >= H) continue;
        for (int j = 0; j < mask.Width; ++j) {
            const int x = j + mask.Pos.x;
            if (x < 0 || x >= W) continue;
            ModelHost->MaskTable[std::size_t(y) * W + x] = mask.Table[std::size_t(i) * mask.Width + j];
        }
    }
}
