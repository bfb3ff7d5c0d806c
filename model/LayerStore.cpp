// The layer store (rendered parts over their changed rectangles, composed
// over the photograph) and the mask store (protection tables of the scene).

#include "model/EngineThreads.h"
#include "common/ImageGeometry.h"
#include "model/Layer.h"
#include "model/ModelHost.h"
#include "model/RenderState.h"
#include "platform/Memory.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

// Moves picture data between image-sized working buffers and smaller per-page blocks, and blends
// the pages into one composite. For a layer, MakeLayer opens a page and the shared buffers,
// LayerMemoryAlloc fits the page's blocks to the changed area, ActiveToImage fills them, and
// DisplayImage or DisplayChangedImage blends them over the photograph into BImageL. The change
// record in RenderState ties these steps together: the Note functions collect what to rebuild, and
// numbered log entries tell holders of copies, such as the pattern pictures, what to refresh.
// Masks follow the same page scheme but never enter the composite.
TLayerForm* LayerForm = nullptr;

namespace {
inline constexpr int kOpaque = 256;

// Code 1 picks English and 2 Chinese; any other value falls back to Japanese.
const char16_t* LanguageWord(int language, const char16_t* ja, const char16_t* en, const char16_t* zh)
{
    if (language == 1) return en;
    if (language == 2) return zh;
    return ja;
}

// Without a working image both sizes are 0, so WholeImage is empty and clipping to the image
// leaves nothing.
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
    // The union contains the page, so when nothing was clipped and neither side grew, it equals
    // the page's own rectangle and the present blocks still fit. A clipped rectangle always asks
    // for new blocks, because the old row length and origin no longer match it.
    r.realloc = clipped || (r.x1 - r.x0 + 1 > pageWidth) || (r.y1 - r.y0 + 1 > pageHeight);
    return r;
}
}  // namespace

// The number is padded to two places, so page 3 becomes "Layer 3" and page 12 "Layer12"; mask and
// mesh names take the number without padding.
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

// Blocks and headers are left alone while PageMake turns false, so a page that still owns memory
// has to go through LayerMemoryFree first, as InitLayer does.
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

// The pages are freed before the count is cleared, and the loop runs over the full page table, not
// just the counted pages, so blocks beyond the count go too.
void TLayerForm::InitLayer()
{
    NoteCompositeStale();
    for (int i = 0; i < kMaxLayerPages; ++i) LayerMemoryFree(i);
    MemRelease(ModelHost->BImageL);
    MemRelease(ModelHost->BLayerActive);
    MemRelease(ModelHost->LayerActiveTable);
    if (ModelHost->LayerPageCnt > 0) InitTable(0);
    ModelHost->LayerPageCnt = 0;
    // With -1 as the active page, ActiveToImage and ImageToActive return at once until a page is
    // chosen.
    ModelHost->LayerActivePage = -1;
}

// Needs the working image's header for the sizes. Each old buffer is released before its
// replacement is requested, so a failure leaves that pointer null and loses the old contents;
// BImageL may remain allocated after a later step fails.
bool TLayerForm::LayerProMemoryAlloc()
{
    if (!ModelHost->BInfo) return false;
    NoteCompositeStale();
    const std::size_t blockSize = ModelHost->BInfo->biSizeImage;
    MemRelease(ModelHost->BImageL);
    ModelHost->BImageL = static_cast<BYTE*>(MemAlloc(blockSize));
    if (!ModelHost->BImageL) return false;
    MemRelease(ModelHost->BLayerActive);
    ModelHost->BLayerActive = static_cast<BYTE*>(MemAlloc(blockSize));
    if (!ModelHost->BLayerActive) return false;
    // The active picture starts white, while its coverage table stays at the zeros MemAlloc
    // delivers, so no pixel counts as covered yet.
    std::memset(ModelHost->BLayerActive, 255, blockSize);
    MemRelease(ModelHost->LayerActiveTable);
    ModelHost->LayerActiveTable = static_cast<BYTE*>(MemAlloc(std::size_t(ImageWidth()) * std::size_t(ImageHeight())));
    if (!ModelHost->LayerActiveTable) {
        MemRelease(ModelHost->BLayerActive);
        return false;
    }
    return true;
}

// Only opens the page's entry; its pixel blocks come later from LayerMemoryAlloc. The shared
// buffers are made with the first page. When the page table is full the result is still true and
// the count stays put, so a caller can't take true as proof of a new page.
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
        // PageFront works as a drawing list: entry k holds the number of the page drawn in step k.
        // A new page enters its own number in the last entry, so it is drawn last and lies on top.
        ModelHost->Layer[ModelHost->LayerPageCnt].PageFront = ModelHost->LayerPageCnt;
        ++ModelHost->LayerPageCnt;
    }
    return true;
}

// Old pixels are not carried over when the blocks are replaced: the new ones start at zero and
// ActiveToImage has to fill them. A true result does not promise blocks either, since an empty
// area allocates nothing; the copying and composing code therefore tests LayerUsable.
bool TLayerForm::LayerMemoryAlloc(int iPage, bool bPanelDown)
{
    if (iPage < 0 || iPage >= kMaxLayerPages) return false;
    TMfSceneState::LAYER& layer = ModelHost->Layer[iPage];
    // The composite changes where the page was and where it will be.
    NoteLayerPageChanged(iPage);
    struct Told {
        int page;
        // The destructor gives the second note on each return path, failures included, once Pos
        // and the blocks have their final values.
        ~Told() { NoteLayerPageChanged(page); }
    } told{iPage};
    // With bPanelDown set, the page's former rectangle is ignored and the page shrinks or moves to
    // the changed area alone.
    const bool joined = layer.PageMake && layer.BInfo && !bPanelDown;
    const FittedRect r = FitRect(ModelHost->LayerImageArea, joined, layer.Pos, joined ? layer.BInfo->biWidth : 0,
                                 joined ? layer.BInfo->biHeight : 0);
    // Pos may change only after the first note above, which took the rectangle at the old place;
    // otherwise the composite would keep the page's pixels there.
    layer.Pos = TPoint{r.x0, r.y0};
    const int width = r.x1 - r.x0 + 1;
    const int height = r.y1 - r.y0 + 1;
    if (!r.realloc || width <= 0 || height <= 0) return true;

    // This also clears PageMake, so a failed allocation below leaves the page unusable rather than
    // half made.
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

// The first note needs the header and PageMake to find the rectangle being uncovered. The second
// adds no area, as the page is no longer made, but brings the recorded key in line with the
// released buffers.
void TLayerForm::LayerMemoryFree(int iPage)
{
    if (iPage < 0 || iPage >= kMaxLayerPages) return;
    NoteLayerPageChanged(iPage);
    TMfSceneState::LAYER& layer = ModelHost->Layer[iPage];
    MemRelease(layer.BImage);
    // The header goes with the block; one left behind by a failed block
    // allocation is released as well.
    FreeBitmapInfo(layer.BInfo);
    MemRelease(layer.Table);
    layer.PageMake = false;
    NoteLayerPageChanged(iPage);
}

// Unlike the form's method of the same name, this one keeps the page's header allocated; the
// cleared PageMake alone marks the page as unusable. The notes stand before and after for the same
// reason.
void TModelHost::LayerMemoryFree(int iPage)
{
    if (iPage < 0 || iPage >= kMaxLayerPages) return;
    NoteLayerPageChanged(iPage);
    MemRelease(Layer[iPage].BImage);
    MemRelease(Layer[iPage].Table);
    Layer[iPage].PageMake = false;
    NoteLayerPageChanged(iPage);
}

using renderstate::ComposeKey;
using renderstate::CompositeRecord;
using renderstate::kChangeLog;
using renderstate::PageKey;
using renderstate::PatternRecord;

namespace {
PictureArea WholeImage() { return PictureArea{0, 0, ImageWidth() - 1, ImageHeight() - 1}; }

// The part of the image that an allocated layer page covers.
PictureArea PageArea(const TMfSceneState::LAYER& layer)
{
    // Reads the header without a test, so callers check BInfo first. A page wholly outside the
    // image gives an empty area.
    return PictureArea{layer.Pos.x, layer.Pos.y, layer.Pos.x + layer.BInfo->biWidth - 1,
                       layer.Pos.y + layer.BInfo->biHeight - 1}
        .Clipped(ImageWidth(), ImageHeight());
}

// Walks the pixels of an allocated layer page that lie inside image area
// `area` (itself inside the image): f(page column, page row, x, y).
template <typename F>
void ForLayerPixelsIn(const TMfSceneState::LAYER& layer, const PictureArea& area, F&& f)
{
    const int x0 = std::max(area.x0, layer.Pos.x), x1 = std::min(area.x1, layer.Pos.x + layer.BInfo->biWidth - 1);
    const int y0 = std::max(area.y0, layer.Pos.y), y1 = std::min(area.y1, layer.Pos.y + layer.BInfo->biHeight - 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) f(x - layer.Pos.x, y - layer.Pos.y, x, y);
}

bool LayerUsable(const TMfSceneState::LAYER& layer) { return layer.PageMake && layer.BInfo && layer.BImage && layer.Table; }

// ----- What the composite was built from, and what changed since -----

PageKey KeyOf(const TMfSceneState::LAYER& layer)
{
    // Only addresses, size and place are recorded, not pixels. New contents in the same blocks
    // leave the key equal, which is why such writes must be told through NoteLayerPageChanged.
    PageKey k;
    k.make = layer.PageMake;
    k.pos = layer.Pos;
    if (layer.BInfo) {
        k.w = layer.BInfo->biWidth;
        k.h = layer.BInfo->biHeight;
    }
    k.bits = layer.BImage;
    k.table = layer.Table;
    return k;
}

ComposeKey CurrentKey()
{
    ComposeKey k;
    k.w = ImageWidth();
    k.h = ImageHeight();
    k.photo = ModelHost->BImage;
    k.composite = ModelHost->BImageL;
    k.bme = ModelHost->BImageM;
    k.bmeShown = ModelHost->BmeFileExistence;
    k.pageCnt = ModelHost->LayerPageCnt;
    for (int i = 0; i < kMaxLayerPages; ++i) {
        const TMfSceneState::LAYER& layer = ModelHost->Layer[i];
        // Order, visibility and opacity are not updated by NoteLayerPageChanged. Changing one of
        // them makes the key differ and so leads to a whole rebuild without any note.
        k.front[i] = layer.PageFront;
        k.show[i] = layer.PageShow;
        k.clar[i] = layer.PageClar;
        k.page[i] = KeyOf(layer);
    }
    return k;
}

// Changes are gathered in one numbered entry until CompositeSerial closes it; the next change then
// opens a new number. The areas form a ring indexed by number modulo kChangeLog, so a new entry
// must be emptied of the old one's area first. A null area records the whole picture through
// wholeAt.
void LogCompositeChange(CompositeRecord& c, const PictureArea* area)
{
    if (!c.open) {
        ++c.serial;
        c.areas[c.serial % kChangeLog] = PictureArea{};
        c.open = true;
    }
    if (area)
        c.areas[c.serial % kChangeLog].Add(*area);
    else
        c.wholeAt = c.serial;
}

}  // namespace

void PictureArea::Add(const PictureArea& o)
{
    // Empty areas must stay out of the min and max: joining columns 40..50 to the default 0..-1
    // would otherwise give 0..50.
    if (o.Empty()) return;
    if (Empty()) {
        *this = o;
        return;
    }
    x0 = std::min(x0, o.x0);
    y0 = std::min(y0, o.y0);
    x1 = std::max(x1, o.x1);
    y1 = std::max(y1, o.y1);
}

PictureArea PictureArea::Clipped(int width, int height) const
{
    PictureArea r{std::max(x0, 0), std::max(y0, 0), std::min(x1, width - 1), std::min(y1, height - 1)};
    // Whatever lay outside is brought to the one default empty form, so no stray coordinates are
    // passed on.
    if (r.Empty()) r = PictureArea{};
    return r;
}

// The change record is the running render state's: without module forms
// there is no composite to keep, and a new record starts stale.
void NoteLayerPageChanged(int iPage)
{
    // Call it before a change of place or buffers as well as after: each call adds only the
    // rectangle the page has at that moment. For new contents in an unchanged rectangle one call
    // is enough. The composite's own log is not touched, since BImageL changes only when it is
    // next composed.
    if (iPage < 0 || iPage >= kMaxLayerPages || !ModelHost || !RenderState) return;
    CompositeRecord& c = RenderState->composite;
    const TMfSceneState::LAYER& layer = ModelHost->Layer[iPage];
    if (layer.PageMake && layer.BInfo) c.pending.Add(PageArea(layer));
    // The page's place and buffers are told: the key follows them.
    c.key.page[iPage] = KeyOf(layer);
}

// The area goes to two places: pending, so the next composite rebuilds these pixels from the pages
// and the direct writes vanish, and the log, so that copies of the composite pick the writes up
// now.
void NoteCompositeWritten(const PictureArea& area)
{
    if (!RenderState) return;
    RenderState->composite.pending.Add(area);
    LogCompositeChange(RenderState->composite, &area);
}

void NoteCompositeStale()
{
    if (!RenderState) return;
    RenderState->composite.stale = true;
    LogCompositeChange(RenderState->composite, nullptr);
}

// Reading the count also closes the open entry. If a caller got 5 and the next change were still
// added to entry 5, CompositeChangedSince(5) would report nothing and the caller's copy would miss
// it.
std::uint64_t CompositeSerial()
{
    if (!RenderState) return 0;
    RenderState->composite.open = false;
    return RenderState->composite.serial;
}

// The area may reach INT_MAX when the change is not known by area, so callers clip it to the image
// before using it for sizes or loops. Asking does not close the open entry; only CompositeSerial
// does.
bool CompositeChangedSince(std::uint64_t since, PictureArea& area)
{
    area = PictureArea{};
    if (!RenderState) {
        // Nothing is recorded: the whole picture may have changed.
        area = PictureArea{0, 0, INT_MAX, INT_MAX};
        return true;
    }
    const CompositeRecord& c = RenderState->composite;
    if (since >= c.serial) return false;
    // More than kChangeLog entries back, the ring has overwritten some of the areas needed, so a
    // partial union would leave changes out.
    if (since < c.wholeAt || c.serial - since > kChangeLog) {
        area = PictureArea{0, 0, INT_MAX, INT_MAX};
        return true;
    }
    for (std::uint64_t s = since + 1; s <= c.serial; ++s) area.Add(c.areas[s % kChangeLog]);
    return true;
}

// A partial copy relies on the block still holding the earlier composite, so anyone who writes it
// by another route must call ForgetPatternPictures. When nothing changed since the recorded count,
// no bytes are copied.
void StorePatternPicture(int slot, BYTE* block, const BYTE* source, std::size_t bytes)
{
    if (slot < 0 || slot >= kPatternSlots || !block || !source) return;
    if (!RenderState) {
        meshengine::ParallelCopy(block, source, bytes);
        return;
    }
    PatternRecord& r = RenderState->patterns[slot];
    // Only the composite's changes are counted; a block stored from it
    // before takes the rows changed since.
    const bool rows = r.valid && r.block == block && r.source == source && r.bytes == bytes && ModelHost &&
                      ModelHost->BInfo && source == ModelHost->BImageL && bytes == ModelHost->BInfo->biSizeImage;
    PictureArea area;
    if (!rows) {
        meshengine::ParallelCopy(block, source, bytes);
    } else if (CompositeChangedSince(r.serial, area)) {
        area = area.Clipped(ImageWidth(), ImageHeight());
        const int W = ImageWidth(), H = ImageHeight();
        if (area.y0 == 0 && area.y1 == H - 1 && area.x0 == 0 && area.x1 == W - 1) {
            meshengine::ParallelCopy(block, source, bytes);
        } else if (!area.Empty()) {
            // The changed columns of the changed rows, bands of rows on the engine's threads.
            constexpr int kBand = 32;
            const std::size_t n = 3 * std::size_t(area.x1 - area.x0 + 1);
            // The band count is rounded up: rows 10..41 give (31 + 32) / 32 = 1 band and rows
            // 10..42 give 2. Bands cover separate rows, so the tasks never write the same bytes.
            meshengine::ParallelTasks((area.y1 - area.y0 + kBand) / kBand, [&](int band, int) {
                const int y0 = area.y0 + band * kBand, y1 = std::min(area.y1, y0 + kBand - 1);
                for (int y = y0; y <= y1; ++y) {
                    const std::size_t at = BitmapPixelOffset(W, H, area.x0, y);
                    std::memcpy(block + at, source + at, n);
                }
            });
        }
    }
    // The count is taken after the copy and closes the log entry, so later changes get a higher
    // number and are found by the next store.
    r = PatternRecord{true, block, source, bytes, CompositeSerial()};
}

void ForgetPatternPictures()
{
    if (!RenderState) return;
    for (PatternRecord& r : RenderState->patterns) r = PatternRecord{};
}

// Copies colours and coverage from the image-sized active buffers into the active page. The page's
// blocks must already be fitted by LayerMemoryAlloc; whatever lies outside its rectangle is not
// stored.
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
    // Page columns j0 up to but not including j1 fall inside the image. With Pos.x = -5, a page 20
    // wide and an image 100 wide, columns 5..19 are copied from image columns 0..14.
    const int j1 = std::min(lw, W - layer.Pos.x);
    if (j0 >= j1) return;
    const std::size_t n = std::size_t(j1 - j0);
    const int i0 = std::max(0, -layer.Pos.y), i1 = std::min(lh, H - layer.Pos.y);
    constexpr int kBand = 32;
    meshengine::ParallelTasks((i1 - i0 + kBand - 1) / kBand, [&](int band, int) {
        for (int i = i0 + band * kBand; i < i1 && i < i0 + (band + 1) * kBand; ++i) {
            const int y = i + layer.Pos.y;
            const int x0 = j0 + layer.Pos.x;
            std::memcpy(layer.BImage + BitmapPixelOffset(lw, lh, j0, i),
                        ModelHost->BLayerActive + BitmapPixelOffset(W, H, x0, y), 3 * n);
            std::memcpy(layer.Table + std::size_t(i) * lw + j0, ModelHost->LayerActiveTable + std::size_t(y) * W + x0, n);
        }
    });
    NoteLayerPageChanged(page);
}

// The reverse of ActiveToImage. Pixels outside the page's rectangle keep what the active buffers
// held before, and no change is noted because the composite is not built from those buffers.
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
    ForLayerPixelsIn(layer, WholeImage(), [&](int j, int i, int x, int y) {
        const BYTE* src = layer.BImage + BitmapPixelOffset(lw, lh, j, i);
        BYTE* dst = ModelHost->BLayerActive + BitmapPixelOffset(W, H, x, y);
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
        ModelHost->LayerActiveTable[std::size_t(y) * W + x] = layer.Table[std::size_t(i) * lw + j];
    });
}

namespace {
// Builds the composite BImageL inside image area `area`: every pixel starts
// from the photograph and takes the shown pages in their order, and, with a
// BME picture, a pixel that no page covers takes that picture's. Pixels are
// independent, so any area gives the same bytes as the whole picture; bands
// of rows go to the engine's threads. `whole` copies the rows' padding too.
void ComposeArea(const PictureArea& area, bool whole)
{
    const int W = ImageWidth();
    const int H = ImageHeight();
    const std::size_t stride = std::size_t(BitmapStride(W));

    const TMfSceneState::LAYER* shown[kMaxLayerPages];
    int shownCnt = 0;
    for (int k = 0; k < ModelHost->LayerPageCnt && k < kMaxLayerPages; ++k) {
        // Step k draws the page named by entry k, so the array ends up in drawing order from
        // bottom to top, with hidden and unusable pages left out.
        const int p = ModelHost->Layer[k].PageFront;
        if (p < 0 || p >= kMaxLayerPages) continue;
        const TMfSceneState::LAYER& layer = ModelHost->Layer[p];
        if (layer.PageShow && LayerUsable(layer)) shown[shownCnt++] = &layer;
    }
    const bool bme = ModelHost->BmeFileExistence && ModelHost->BImageM;

    constexpr int kBand = 32;
    const int rows = area.y1 - area.y0 + 1;
    const int cols = area.x1 - area.x0 + 1;
    meshengine::ParallelTasks((rows + kBand - 1) / kBand, [&](int band, int) {
        const PictureArea part{area.x0, area.y0 + band * kBand, area.x1, std::min(area.y1, area.y0 + band * kBand + kBand - 1)};
        if (whole) {
            // Rows are stored bottom-up, so a band's last row comes first in memory. In an image
            // 100 rows high, rows 32..63 occupy strides 36 to 67 and rows 0..31 start at stride
            // 68, so the bands meet without overlapping.
            const std::size_t rowsAt = std::size_t(H - 1 - part.y1) * stride;
            // The band of the top rows (the last in memory) takes the spare bytes after them too.
            const std::size_t rowsEnd =
                part.y0 == 0 ? std::size_t(ModelHost->BInfo->biSizeImage) : std::size_t(H - part.y0) * stride;
            std::memcpy(ModelHost->BImageL + rowsAt, ModelHost->BImage + rowsAt, rowsEnd - rowsAt);
        } else {
            for (int y = part.y0; y <= part.y1; ++y) {
                const std::size_t at = BitmapPixelOffset(W, H, part.x0, y);
                std::memcpy(ModelHost->BImageL + at, ModelHost->BImage + at, 3 * std::size_t(cols));
            }
        }
        for (int k = 0; k < shownCnt; ++k) {
            const TMfSceneState::LAYER* layer = shown[k];
            const int lw = layer->BInfo->biWidth;
            const int lh = layer->BInfo->biHeight;
            const unsigned clar = unsigned(std::clamp(layer->PageClar, 0, kOpaque));
            const int x0 = std::max(part.x0, layer->Pos.x), x1 = std::min(part.x1, layer->Pos.x + lw - 1);
            const int y0 = std::max(part.y0, layer->Pos.y), y1 = std::min(part.y1, layer->Pos.y + lh - 1);
            for (int y = y0; y <= y1 && x0 <= x1; ++y) {
                const int u0 = x0 - layer->Pos.x, v = y - layer->Pos.y;
                const BYTE* table = layer->Table + std::size_t(v) * lw + u0;
                const BYTE* src = layer->BImage + BitmapPixelOffset(lw, lh, u0, v);
                BYTE* dst = ModelHost->BImageL + BitmapPixelOffset(W, H, x0, y);
                for (int i = 0; i <= x1 - x0; ++i, src += 3, dst += 3) {
                    const unsigned t = table[i];
                    // Zero coverage has to be skipped here, because t + 1 would otherwise give an
                    // opaque page a weight of 1.
                    if (t == 0) continue;
                    // Adding 1 to the coverage lets full values reach exactly 256: opacity 256
                    // with coverage 255 gives 256, and opacity 128 gives 128.
                    const unsigned a = (clar * (t + 1)) >> 8;
                    if (a == 256) {
                        // (d + 256 s) >> 8 is s for every d below 256.
                        dst[0] = src[0], dst[1] = src[1], dst[2] = src[2];
                        continue;
                    }
                    // The weights add up to 257, so two values of 255 give 65535 >> 8 = 255 and
                    // the byte cannot overflow. With a = 128, 100 under 200 becomes (12900 +
                    // 25600) >> 8 = 150. A weight of 0 or 1 leaves the old value as it was.
                    for (int c = 0; c < 3; ++c) dst[c] = BYTE((dst[c] * (257 - a) + a * src[c]) >> 8);
                }
            }
        }
        // Ends only this band's task. The marker table below belongs to the band as well, so the
        // tasks share no marks.
        if (!bme) return;
        // Pixels that some shown page covers with more than the faintest
        // coverage keep the composite; the others show the BME picture.
        std::vector<BYTE> marker(std::size_t(part.y1 - part.y0 + 1) * std::size_t(cols), 0);
        for (int k = 0; k < shownCnt; ++k) {
            const TMfSceneState::LAYER* layer = shown[k];
            const int lw = layer->BInfo->biWidth;
            const unsigned clar = unsigned(std::clamp(layer->PageClar, 0, kOpaque));
            ForLayerPixelsIn(*layer, part, [&](int u, int v, int x, int y) {
                BYTE& mark = marker[std::size_t(y - part.y0) * cols + (x - part.x0)];
                if (mark != 0) return;
                const unsigned t = layer->Table[std::size_t(v) * lw + u];
                // The limit matches the blend: a weight of at most 1 did not alter the pixel, so
                // the BME picture may replace it without losing any page colour. At full opacity a
                // coverage of 1 gives weight 2 and keeps the composite.
                if (((t + 1) * clar) >> 8 > 1) mark = 1;
            });
        }
        for (int y = part.y0; y <= part.y1; ++y)
            for (int x = part.x0; x <= part.x1; ++x) {
                if (marker[std::size_t(y - part.y0) * cols + (x - part.x0)] != 0) continue;
                const std::size_t pos = BitmapPixelOffset(W, H, x, y);
                std::memcpy(ModelHost->BImageL + pos, ModelHost->BImageM + pos, 3);
            }
    });
}

bool CanCompose() { return ModelHost->BInfo && ModelHost->BImage && ModelHost->BImageL && ImageWidth() > 0 && ImageHeight() > 0; }
}  // namespace

// The key is recorded and the pending area cleared only after the pixels are built, so the record
// describes the finished composite. The change is logged as whole, which makes copies refresh
// completely.
void TLayerForm::DisplayImage()
{
    if (!CanCompose()) return;
    ComposeArea(WholeImage(), true);
    if (!RenderState) return;
    CompositeRecord& c = RenderState->composite;
    c.key = CurrentKey();
    c.pending = PictureArea{};
    c.stale = false;
    LogCompositeChange(c, nullptr);
}

void TLayerForm::DisplayChangedImage()
{
    if (!CanCompose()) return;
    // A differing key means something changed that no note described by area, so the pending
    // rectangle can't be relied on to cover it.
    if (!RenderState || RenderState->composite.stale || !(RenderState->composite.key == CurrentKey())) {
        DisplayImage();
        return;
    }
    CompositeRecord& c = RenderState->composite;
    const PictureArea area = c.pending.Clipped(ImageWidth(), ImageHeight());
    c.pending = PictureArea{};
    // With nothing pending the composite and its count stay as they are, so holders of copies have
    // nothing to refresh.
    if (area.Empty()) return;
    ComposeArea(area, false);
    LogCompositeChange(c, &area);
}

// Fits the mask page as LayerMemoryAlloc fits a layer, joining with the old rectangle whenever the
// page has a table. New tables start at zero without the old contents, and an empty area returns
// true with nothing allocated.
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
    // Freeing resets Width and Height to 0, so it has to come after FitRect has read them and
    // before the new size is stored.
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

// The image-sized MaskTable is kept here; MakeMask replaces it when the next first page is made.
void TLayerForm::InitMask()
{
    for (int i = 0; i < kMaxMaskPages; ++i) MaskMemoryFree(i);
    // Meshes refer to masks by page number, so the references are cleared along with the pages;
    // otherwise they would point at whichever mask takes that number next.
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

// Names and counts the page only; MaskMemoryAlloc makes its table. As with layers, a full page
// list still returns true without adding one.
bool TLayerForm::MakeMask()
{
    if (ModelHost->MaskPageCnt == 0 && !MaskProMemoryAlloc()) return false;
    if (ModelHost->MaskPageCnt < kMaxMaskPages) {
        StrToFixed(ModelHost->Mask[ModelHost->MaskPageCnt].PageName, MaskPageName(ModelHost->Language(), ModelHost->MaskPageCnt + 1));
        ++ModelHost->MaskPageCnt;
    }
    return true;
}

// Values are overwritten, zeros included, inside the page's rectangle, and the rest of MaskTable
// is kept. Parts of the page beyond the image edge are skipped.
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
