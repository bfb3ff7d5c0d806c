// The house renderer: plain pages tiled with the page's material, blended,
// graded and shaded by the photograph, with side bands by the box or along
// the outline; picture pages hand their polygons to the window and interior
// mapping (HousePictures.cpp).
//
// A polygon's tables cover only its bounding box cut to the photograph, so
// a page costs what its polygons cover, not the photograph's size; the
// pixels written are those a whole-photograph table would give.

#include "common/CalcCom.h"
#include "common/ImageGeometry.h"
#include "model/EngineThreads.h"
#include "model/HouseRenderInternal.h"
#include "model/HouseRenderSimd.h"
#include "model/Layer.h"
#include "model/MeHous.h"
#include "model/MeshEngineInternal.h"
#include "model/MeshNumeric.h"
#include "model/MeshSimd.h"
#include "model/Mesh.h"
#include "model/ModelHost.h"
#include "model/RenderState.h"
#include "platform/Memory.h"
#include "platform/Paths.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace houserender {

// Converts each point of the polygon from model coordinates to photograph pixels. False means
// there is nothing to draw: the polygon has no points, or one of them could not be had, in which
// case xs and ys keep their full size but are only partly filled.
bool PagePixels(int iPage, int iHead, std::vector<int>& xs, std::vector<int>& ys)
{
    TModelHost& h = *ModelHost;
    const int n = h.HousePolygonPoints(iPage, iHead);
    xs.resize(std::size_t(n));
    ys.resize(std::size_t(n));
    for (int k = 0; k < n; ++k) {
        const int* p = h.HousePoint(iPage, iHead, k);
        if (!p) return false;
        h.MMPointToPixelPoint(p[0], p[1], xs[std::size_t(k)], ys[std::size_t(k)]);
    }
    return n > 0;
}

// Both ends are inclusive, so a width is maxX - minX + 1. Nothing is cut to the photograph here;
// points outside it give a box that reaches outside, and callers clip it themselves.
Box BoundingBox(const std::vector<int>& xs, const std::vector<int>& ys)
{
    Box b;
    for (std::size_t k = 0; k < xs.size(); ++k) {
        b.minX = std::min(b.minX, xs[k]);
        b.maxX = std::max(b.maxX, xs[k]);
        b.minY = std::min(b.minY, ys[k]);
        b.maxY = std::max(b.maxY, ys[k]);
    }
    return b;
}

// Finds edges that the outline walks once in each direction, as where a cut joins a hole to the
// outer ring. Edge k runs from point k to point k + 1, and no edge is added from the last point to
// the first, so a closed outline has to repeat its first point. The result holds one flag per
// point; the last flag stays 0.
std::vector<char> SeamEdges(const std::vector<int>& xs, const std::vector<int>& ys)
{
    const std::size_t n = xs.size();
    std::vector<char> seam(n, 0);
    for (std::size_t k = 0; k + 1 < n; ++k) {
        // An edge of no length would match its own kind as its reverse, so it is never paired.
        if (seam[k] || (xs[k] == xs[k + 1] && ys[k] == ys[k + 1])) continue;
        for (std::size_t j = k + 1; j + 1 < n; ++j) {
            if (seam[j] || xs[j] != xs[k + 1] || ys[j] != ys[k + 1] || xs[j + 1] != xs[k] || ys[j + 1] != ys[k])
                continue;
            // Both halves are marked and the search stops, so each edge takes part in one pair at
            // most. An edge walked three times keeps one unpaired pass and still counts as a
            // border.
            seam[k] = seam[j] = 1;
            break;
        }
    }
    return seam;
}

// Collects where row y crosses the outline, sorted by x, with a signed step for each crossing that
// RowSpans adds up. ptX and set need room for one entry per edge, that is the number of points
// less one. With seams given, paired edges are left out and do not split a row.
void ScanRow(const std::vector<int>& xs, const std::vector<int>& ys, int y, int& cnt, int* ptX, int* set,
             const std::vector<char>* seams)
{
    cnt = 0;
    const int n = int(xs.size());
    for (int k = 0; k + 1 < n; ++k) {
        if (seams && (*seams)[std::size_t(k)]) continue;
        const int x0 = xs[std::size_t(k)], y0 = ys[std::size_t(k)];
        const int x1 = xs[std::size_t(k) + 1], y1 = ys[std::size_t(k) + 1];
        // A level edge adds no crossing of its own: its two ends are reached by the neighbouring
        // edges, which supply the steps for that row.
        if (y0 == y1) continue;
        if (y < std::min(y0, y1) || y > std::max(y0, y1)) continue;
        // The crossing of the edge walked pixel by pixel, in closed form.
        bool found = false;
        const int x = meshengine::CrossX(x0, y0, x1, y1, y, found);
        // A full crossing counts 2 and an edge's end row counts 1, signed by direction. Where two
        // downward edges meet at a point the row gets 1 + 1 = 2, the same as one crossing; at a
        // tip, where the direction turns, it gets 1 - 1 = 0, which closes a span one pixel wide.
        int step = y0 < y1 ? 2 : -2;
        if (y == y0 || y == y1) step /= 2;
        ptX[cnt] = x;
        set[cnt] = step;
        ++cnt;
    }
    // The number of crossings in a row is small, so a plain exchange sort does. The steps are
    // swapped with their x, or the running sum would close spans at the wrong crossing.
    for (int j = 0; j + 1 < cnt; ++j)
        for (int k = j + 1; k < cnt; ++k)
            if (ptX[k] < ptX[j]) {
                std::swap(ptX[j], ptX[k]);
                std::swap(set[j], set[k]);
            }
}

// Turns a row's crossings into inclusive, non-overlapping spans from left to right, cut to
// left..right. The caller's spans array needs room for as many entries as there are crossings;
// xs.size() + 1 is enough. scratch only grows, so reusing it over the rows saves allocations.
int RowSpans(const std::vector<int>& xs, const std::vector<int>& ys, const std::vector<char>& seams, int y, int left,
             int right, std::vector<int>& scratch, Span* spans)
{
    const std::size_t n = xs.size() + 1;
    // One buffer holds both lists: the x positions in the first n entries and the steps in the
    // next n.
    if (scratch.size() < 2 * n) scratch.resize(2 * n);
    int* ptX = scratch.data();
    int* set = scratch.data() + n;
    int cnt = 0;
    ScanRow(xs, ys, y, cnt, ptX, set, &seams);
    int sum = 0, start = 0, out = 0;
    for (int k = 0; k < cnt; ++k) {
        sum += set[std::size_t(k)];
        // A span lasts until the steps cancel out. In a middle row of a rectangle from 10 to 30,
        // the steps -2 and 2 leave the sum at -2 and then 0, which gives the span 10..30. The sign
        // does not matter, so either direction of the outline works.
        if (sum != 0) continue;
        int a = std::max(ptX[std::size_t(start)], left);
        const int b = std::min(ptX[std::size_t(k)], right);
        // The next span's start moves on before any clipping, so a span dropped for lying outside
        // left..right does not lend its start to the one after it.
        start = k + 1;
        // Spans meet where crossings coincide: a cell is in the row once.
        if (out > 0) a = std::max(a, spans[out - 1].x1 + 1);
        if (a > b) continue;
        spans[out++] = Span{a, b};
    }
    return out;
}

// Writes 255 into the polygon's cells and clears nothing, so several polygons can be laid into one
// table and give their union. The positions are photograph pixels; the table's own x0 and y0 are
// taken off when a row is addressed. Rows and columns outside the table are skipped.
void FillSpans(const std::vector<int>& xs, const std::vector<int>& ys, const Box& box, int rightCap, Table& t)
{
    if (t.data == nullptr || t.w <= 0 || t.h <= 0) return;
    std::vector<int> scratch;
    std::vector<Span> spans(xs.size() + 1);
    // The seams depend on the outline alone, so they are found once for the whole fill and not
    // once per row.
    const std::vector<char> seams = SeamEdges(xs, ys);
    const int y0 = std::max(box.minY, t.y0);
    const int y1 = std::min(box.maxY, t.y0 + t.h - 1);
    for (int y = y0; y <= y1; ++y) {
        const int cnt = RowSpans(xs, ys, seams, y, t.x0, std::min(rightCap, t.x0 + t.w - 1), scratch, spans.data());
        BYTE* row = t.data + std::size_t(y - t.y0) * t.w;
        for (int k = 0; k < cnt; ++k)
            std::memset(row + (spans[std::size_t(k)].x0 - t.x0), 255, std::size_t(spans[std::size_t(k)].x1 - spans[std::size_t(k)].x0 + 1));
    }
}

// The renderer's part of the render state; without module forms its
// settings are the defaults and nothing is kept or counted.
std::size_t HouseRendererPeakMemory() { return RenderState ? RenderState->house.workPeak : 0; }
void ResetHouseRendererPeakMemory()
{
    // The peak restarts from what is in use now, not from 0, because tables kept between renders
    // still take up memory.
    if (RenderState) RenderState->house.workPeak = RenderState->house.workNow;
}
void WorkMemoryTook(std::size_t bytes)
{
    if (!RenderState) return;
    renderstate::HouseKeep& k = RenderState->house;
    k.workNow += bytes;
    k.workPeak = std::max(k.workPeak, k.workNow);
}
void WorkMemoryGave(std::size_t bytes)
{
    if (!RenderState) return;
    renderstate::HouseKeep& k = RenderState->house;
    // The counter is unsigned: taking off more than it holds would wrap it to a huge value, so the
    // subtraction stops at 0.
    k.workNow -= std::min(bytes, k.workNow);
}

// The corners are inclusive: (0, 0) to (9, 4) gives 10 by 5 cells and 50 bytes. An earlier block
// is not released, so a table is made once. After a false return data must not be read.
bool Table::Make(int x0_, int y0_, int x1_, int y1_)
{
    x0 = x0_;
    y0 = y0_;
    w = x1_ - x0_ + 1;
    h = y1_ - y0_ + 1;
    if (w <= 0 || h <= 0) {
        w = h = 0;
        return false;
    }
    data = static_cast<BYTE*>(MemAlloc(std::size_t(w) * std::size_t(h)));
    // The same w * h is given back by the destructor, so w and h must not change while the table
    // owns its data.
    if (data) WorkMemoryTook(std::size_t(w) * std::size_t(h));
    return data != nullptr;
}

void SetHouseFrame(HouseFrame frame)
{
    if (RenderState) RenderState->house.frame = frame;
}
HouseFrame CurrentHouseFrame() { return RenderState ? RenderState->house.frame : HouseFrame::Bounded; }

// In the Whole frame the requested box is ignored and the table covers the entire photograph.
// Callers therefore have to address cells through x0, y0 and At, never by assuming that the box
// they asked for is the one they got.
bool Table::MakeFor(int x0_, int y0_, int x1_, int y1_)
{
    if (CurrentHouseFrame() == HouseFrame::Whole && ModelHost->BInfo)
        return Make(0, 0, ModelHost->BInfo->biWidth - 1, ModelHost->BInfo->biHeight - 1);
    return Make(x0_, y0_, x1_, y1_);
}

// Frees whatever data points to. A table that merely borrows a buffer has to set data to null
// before it goes out of scope, as SetHouseTable does.
Table::~Table()
{
    if (data) WorkMemoryGave(std::size_t(w) * std::size_t(h));
    MemFree(data);
}

// The mask has one byte per pixel, rows from the top and without padding, unlike the bitmaps.
// Nothing is range-checked, so (x, y) must lie inside the photograph. Without a mask no pixel is
// protected.
bool IsProtected(int x, int y)
{
    const TModelHost& h = *ModelHost;
    return h.MaskTable && h.MaskTable[std::size_t(y) * h.BInfo->biWidth + x] != 0;
}

int Brightness(int x, int y)
{
    int r = 0, g = 0, b = 0;
    ModelHost->BImageColorGet(x, y, r, g, b);
    return PhotoBrightness(r, g, b);
}

namespace {

// Pictures that picture pages read from files, kept decoded (16 at most)
// while the file stays as it was.
using renderstate::KeptPicture;
constexpr std::size_t kKeptPictures = 16;

// A picture kept under the same name counts only while path, size and time of change all agree;
// otherwise the file is read again.
bool SameFile(const KeptPicture& kept, const QString& path, const QFileInfo& info)
{
    return kept.path == path && kept.size == info.size() && kept.modified == info.lastModified();
}

// MaterialOpen of a picture page's file into slot 0 of the active page.
bool OpenPictureFile(TMfSceneState::MESH& m, const QString& name)
{
    const TModelHost& h = *ModelHost;
    QString path;
    const bool found = h.HouseProjectMode && ResolveExisting(name, path);
    const QFileInfo info(path);
    std::vector<KeptPicture>& keptPictures = RenderState->house.pictures;
    if (found && info.isFile()) {
        for (const KeptPicture& kept : keptPictures) {
            if (kept.name != name || !SameFile(kept, path, info)) continue;
            // What opening the file gives, without reading it again.
            m.MaterialReadFlag[0] = false;
            m.GhostMode = false;
            // If the slot cannot be made, or its size differs from the kept bits, the copy would
            // not fit; the loop is left and the file is opened in the ordinary way.
            if (!MeshForm->MakeBInfMat(0, kept.width, kept.height) ||
                m.BInfMat[0]->biSizeImage != kept.bits.size())
                break;
            StrToFixed(m.TextureName[0], name);
            std::memcpy(m.BImgMat[0], kept.bits.data(), kept.bits.size());
            m.MaterialReadFlag[0] = true;
            m.MaterialColorFlag[0] = false;
            return true;
        }
    }
    if (!MeshForm->MaterialOpen(0, name)) return false;
    if (!found || !info.isFile() || !m.BInfMat[0] || !m.BImgMat[0]) return true;
    // A window page whose file could not be read wears the house's window
    // picture instead: that is not the file's picture.
    const LPBITMAPINFOHEADER multi = h.BInfMulti[0];
    // A picture whose size and bytes equal the house's window picture is used but not kept.
    // Keeping it under the file's name would go on showing the substitute while the file's size
    // and time stayed the same. A file that really holds the same picture is simply read anew each
    // time.
    if (multi && h.BImgMulti[0] && multi->biWidth == m.BInfMat[0]->biWidth &&
        multi->biHeight == m.BInfMat[0]->biHeight &&
        std::memcmp(h.BImgMulti[0], m.BImgMat[0], std::min(multi->biSizeImage, m.BInfMat[0]->biSizeImage)) == 0)
        return true;
    // New pictures are added at the end, so the first entry is the one that was read longest ago.
    if (keptPictures.size() >= kKeptPictures) keptPictures.erase(keptPictures.begin());
    KeptPicture kept;
    kept.name = name;
    kept.path = path;
    kept.size = info.size();
    kept.modified = info.lastModified();
    kept.width = m.BInfMat[0]->biWidth;
    kept.height = m.BInfMat[0]->biHeight;
    kept.bits.assign(m.BImgMat[0], m.BImgMat[0] + m.BInfMat[0]->biSizeImage);
    // An older copy under this name is out of date by now. Removing it leaves one entry per name,
    // which lets the search above stop at its first match.
    std::erase_if(keptPictures, [&](const KeptPicture& k) { return k.name == name; });
    keptPictures.push_back(std::move(kept));
    return true;
}

}  // namespace

// Puts picture p into slot 0 of the page. A file name assigned to p takes precedence over the
// picture held in memory. False means that an index is out of range, the page does not exist, or
// no picture could be set up.
bool LoadAssignedPicture(int iPage, int p)
{
    TModelHost& h = *ModelHost;
    if (iPage < 0 || iPage >= kMaxMeshPages || !h.Mesh[iPage] || p < 0 || p >= kHousePictures) return false;
    // MakeBInfMat and MaterialOpen are given a slot but no page and work on the active one, so the
    // page is made active before either is called. It stays active afterwards, also on failure.
    h.MeshActivePage = iPage;
    TMfSceneState::MESH& m = *h.Mesh[iPage];
    if (!h.HouseWindowMatFullName[p].isEmpty()) return OpenPictureFile(m, h.HouseWindowMatFullName[p]);
    if (!h.BInfMulti[p] || !h.BImgMulti[p]) return false;
    if (!MeshForm->MakeBInfMat(0, h.BInfMulti[p]->biWidth, h.BInfMulti[p]->biHeight)) return false;
    // The smaller of the two sizes bounds the copy, so neither buffer is overrun if their sizes
    // differ.
    std::memcpy(m.BImgMat[0], h.BImgMulti[p], std::min(h.BInfMulti[p]->biSizeImage, m.BInfMat[0]->biSizeImage));
    m.MaterialReadFlag[0] = true;
    m.MaterialColorFlag[0] = false;
    return true;
}

// An index outside the house's pages matches no name, so callers need no range check of their own
// before asking.
bool IsNamed(int iPage, const char16_t* name)
{
    return iPage >= 0 && iPage < kHousePages && ModelHost->HousePageName[iPage] == QString::fromUtf16(name);
}

}  // namespace houserender

namespace {

// Slot 0 of a page's material, read as BImgMatColorGet and
// GetConvertPixelClar read it, with the lookups done once.
struct MaterialTexels {
    const BYTE* bits = nullptr;
    int W = 0;
    int H = 0;
    std::size_t stride = 0;
    std::size_t bytes = 0;
    bool areaMean = false;

    // A missing page or picture leaves bits null and the sizes 0. Get then finds no texel and
    // leaves the caller's channels as they were.
    explicit MaterialTexels(int iPage)
    {
        const TModelHost& h = *ModelHost;
        areaMean = h.AreaMeanMode();
        if (iPage < 0 || iPage >= kMaxMeshPages || !h.Mesh[iPage]) return;
        const TMfSceneState::MESH& m = *h.Mesh[iPage];
        if (!m.BInfMat[0] || !m.BImgMat[0]) return;
        bits = m.BImgMat[0];
        W = m.BInfMat[0]->biWidth;
        H = m.BInfMat[0]->biHeight;
        // Rows of three-byte texels are padded to a multiple of four bytes: 5 texels take 15 bytes
        // and a stride of 16, while 4 texels take exactly 12.
        stride = std::size_t((3 * W + 3) / 4) * 4;
        bytes = m.BInfMat[0]->biSizeImage;
    }
    // Whether four bytes can be read from every texel's first, as the
    // vector sample reads them.
    bool WordsReadable() const
    {
        // The last texel in memory decides. With 5 by 2 texels the sum is 16 + 15 + 1 = 32, which
        // fits in 32 bytes; with 4 by 2 it is 12 + 12 + 1 = 25, one more than the 24 there are, as
        // no padding follows the row.
        return bits && W > 0 && H > 0 && std::size_t(H - 1) * stride + std::size_t(3) * W + 1 <= bytes;
    }
    // Y counts from the top while the bitmap stores its bottom row first, and the bytes lie in the
    // order blue, green, red. Outside the picture the outputs are not touched, so callers set them
    // beforehand.
    void Get(int X, int Y, int& iR, int& iG, int& iB) const
    {
        if (!bits || X < 0 || Y < 0 || X >= W || Y >= H) return;
        const BYTE* p = bits + std::size_t(H - 1 - Y) * stride + std::size_t(3) * X;
        iR = p[2];
        iG = p[1];
        iB = p[0];
    }
    // What a sample takes from one of its coordinates d on a tile side of
    // size: the nearest texel, and for the area mean the two texels the
    // pixel's square reaches with the overlap on each, wrapping over the
    // tile's edges.
    struct Axis {
        int nearest = 0;
        int atMin = 0;
        int atMax = 0;
        double fromMin = 0;  // centre - (d - 0.5)
        double toMax = 0;    // (d + 0.5) - centre
    };
    // With d = 2.3 on a side of 10, the square reaches from 1.8 to 2.8 and its centre is 2: texel
    // 1 gets 0.2 and texel 2 gets 0.8. With d = 9.7, the upper end 10.2 wraps to texel 0, with 0.8
    // on texel 9 and 0.2 on texel 0.
    static Axis MakeAxis(double d, int size)
    {
        Axis a;
        a.nearest = int(d);
        if (a.nearest < 0) a.nearest = size - 1;
        if (a.nearest > size - 1) a.nearest = 0;
        // The centre is taken before wrapping. The two overlaps therefore add up to 1 at the
        // tile's edges as well, where atMin and atMax lie at opposite ends.
        const double lo = d - 0.5, hi = d + 0.5, centre = std::trunc(d + 0.5);
        auto wrap = [&](double v) { return v < 0 ? double(size - 1) : (int(v) > size - 1 ? 0.0 : v); };
        a.atMin = int(wrap(lo));
        a.atMax = int(wrap(hi));
        a.fromMin = centre - lo;
        a.toMax = hi - centre;
        return a;
    }
    // The texel at (x, y) of the tile: the nearest, or with the area mean the
    // four around it weighted by their overlap with the pixel's square.
    void Sample(const Axis& x, const Axis& y, int& iSetR, int& iSetG, int& iSetB) const
    {
        if (!areaMean) {
            Get(x.nearest, y.nearest, iSetR, iSetG, iSetB);
            return;
        }
        const int px[4] = {x.atMax, x.atMin, x.atMin, x.atMax};
        const int py[4] = {y.atMin, y.atMin, y.atMax, y.atMax};
        int texel[4][3] = {};
        for (int i = 0; i < 4; ++i) Get(px[i], py[i], texel[i][0], texel[i][1], texel[i][2]);
        WeighFour(x, y, texel, iSetR, iSetG, iSetB);
    }
    // The four texels around a pixel (top right, top left, bottom left,
    // bottom right) weighted by their overlap with the pixel's square and
    // summed in that order.
    static void WeighFour(const Axis& x, const Axis& y, const int (&texel)[4][3], int& iSetR, int& iSetG,
                          int& iSetB)
    {
        // Each weight is the product of an across and a down overlap. With 0.2 and 0.8 across and
        // 0.5 and 0.5 down they are 0.4, 0.1, 0.1 and 0.4, which add up to 1, so the mean stays
        // within the range of the texels. Changing the order of the sums could change the rounding
        // of a channel.
        const double a[4] = {x.toMax * y.fromMin, x.fromMin * y.fromMin, x.fromMin * y.toMax, x.toMax * y.toMax};
        double r = 0, g = 0, b = 0;
        for (int i = 0; i < 4; ++i) {
            r += a[i] * texel[i][0];
            g += a[i] * texel[i][1];
            b += a[i] * texel[i][2];
        }
        iSetR = int(r + 0.5);
        iSetG = int(g + 0.5);
        iSetB = int(b + 0.5);
    }
    // Where an axis's two texels lie in the bits: a column's byte offsets
    // and a row's starts, null or -1 where Get would find no texel (it
    // leaves the channels at 0 there).
    struct Column {
        std::ptrdiff_t atMin = -1;
        std::ptrdiff_t atMax = -1;
    };
    struct RowOf {
        const BYTE* atMin = nullptr;
        const BYTE* atMax = nullptr;
    };
    // Columns repeat from row to row and a row's starts hold for its whole width, so
    // PaintPlainPolygon finds each of them once and adds the two together per pixel.
    Column ColumnOf(const Axis& x) const
    {
        auto at = [&](int X) { return X >= 0 && X < W ? std::ptrdiff_t(3) * X : std::ptrdiff_t(-1); };
        return Column{at(x.atMin), at(x.atMax)};
    }
    RowOf RowAt(const Axis& y) const
    {
        auto at = [&](int Y) -> const BYTE* {
            return bits && Y >= 0 && Y < H ? bits + std::size_t(H - 1 - Y) * stride : nullptr;
        };
        return RowOf{at(y.atMin), at(y.atMax)};
    }
    // Sample(x, y) with the texels' places found beforehand: the same sums
    // in the same order.
    void Sample(const Axis& x, const Column& cx, const Axis& y, const RowOf& ry, int& iSetR, int& iSetG,
                int& iSetB) const
    {
        if (!areaMean) {
            Get(x.nearest, y.nearest, iSetR, iSetG, iSetB);
            return;
        }
        // The same corner order as in the other Sample: top right, top left, bottom left, bottom
        // right. A corner without a column or a row stays null and its texel remains black.
        const BYTE* p[4] = {
            ry.atMin && cx.atMax >= 0 ? ry.atMin + cx.atMax : nullptr,
            ry.atMin && cx.atMin >= 0 ? ry.atMin + cx.atMin : nullptr,
            ry.atMax && cx.atMin >= 0 ? ry.atMax + cx.atMin : nullptr,
            ry.atMax && cx.atMax >= 0 ? ry.atMax + cx.atMax : nullptr,
        };
        int texel[4][3] = {};
        for (int i = 0; i < 4; ++i)
            if (p[i]) texel[i][0] = p[i][2], texel[i][1] = p[i][1], texel[i][2] = p[i][0];
        WeighFour(x, y, texel, iSetR, iSetG, iSetB);
    }
    // For single samples: the tile's size comes from the caller, not from the picture, and the
    // axes are worked out anew on each call.
    void Sample(int iSizX, int iSizY, double dGetX, double dGetY, int& iSetR, int& iSetG, int& iSetB) const
    {
        Sample(MakeAxis(dGetX, iSizX), MakeAxis(dGetY, iSizY), iSetR, iSetG, iSetB);
    }
};

}  // namespace

using namespace houserender;

namespace {

// The window flag chooses between the messages that MeshExecute shows when the interior or the
// window table cannot be made. The strings are static, so the returned reference stays valid.
const QString& OutOfMemoryText(int language, bool window)
{
    static const QString jp9 = QStringLiteral(
        "ﾒﾓﾘまたはﾘｿｰｽが足りないため、作業できません。\nいくつかのｱﾌﾟﾘｹｰｼｮﾝを終了して、もう一度やり直してください。[MEH009]");
    static const QString jp10 = QStringLiteral(
        "ﾒﾓﾘまたはﾘｿｰｽが足りないため、作業できません。\nいくつかのｱﾌﾟﾘｹｰｼｮﾝを終了して、もう一度やり直してください。[MEH010]");
    static const QString cn9 = QStringLiteral("因内存或配 置环境不足无法工作。\n终止若干 项应用程序后再做。[MEH009]");
    static const QString cn10 = QStringLiteral("因内存或配 置环境不足无法工作。\n终止若干 项应用程序后再做。[MEH010]");
    static const QString none;
    if (language == 0 || language == 1) return window ? jp10 : jp9;
    if (language == 2) return window ? cn10 : cn9;
    return none;
}

void ShowOutOfMemory(bool window)
{
    const QString& text = OutOfMemoryText(ModelHost->Language(), window);
    if (!text.isEmpty()) ModelHost->ShowModelError(text);
}

// Whole-photograph table of every polygon of the pages named name.
bool NamedPagesTable(const char16_t* name, Table& t)
{
    const TModelHost& h = *ModelHost;
    // The table covers the whole photograph because the picture pages receive its bare data
    // pointer, without the table's origin or width.
    if (!t.Make(0, 0, h.BInfo->biWidth - 1, h.BInfo->biHeight - 1)) return false;
    for (int g = 0; g < kHousePages; ++g) {
        if (!IsNamed(g, name)) continue;
        for (int k = 0; k < h.HousePolygons(g); ++k) {
            std::vector<int> xs, ys;
            if (!PagePixels(g, k, xs, ys)) continue;
            const Box box = BoundingBox(xs, ys);
            FillSpans(xs, ys, box, box.maxX, t);
        }
    }
    return true;
}

// What a named-pages table is made from: the photograph's size and, page by
// page, the pixel points of each polygon of the pages of that name.
std::vector<int> NamedPagesKey(const char16_t* name)
{
    const TModelHost& h = *ModelHost;
    std::vector<int> key{h.BInfo->biWidth, h.BInfo->biHeight};
    for (int g = 0; g < kHousePages; ++g) {
        if (!IsNamed(g, name)) continue;
        for (int k = 0; k < h.HousePolygons(g); ++k) {
            std::vector<int> xs, ys;
            if (!PagePixels(g, k, xs, ys)) continue;
            // Page, polygon and point count precede the coordinates, so two different sets of
            // polygons cannot flatten into the same list of numbers.
            key.insert(key.end(), {g, k, int(xs.size())});
            key.insert(key.end(), xs.begin(), xs.end());
            key.insert(key.end(), ys.begin(), ys.end());
        }
    }
    return key;
}

}  // namespace

// Drops the kept tables together with their keys, as well as the decoded pictures, so the next
// render makes them afresh. Pointers handed out by KeptNamedPagesTable are dead after this.
void houserender::ForgetKeptTables()
{
    if (!RenderState) return;
    for (renderstate::KeptTable& kept : RenderState->house.tables) {
        kept.table.reset();
        kept.key.clear();
    }
    RenderState->house.pictures.clear();
}

namespace {

// The interior and window tables kept between renders: made again only when
// what they are made from changed.
const Table* KeptNamedPagesTable(int which, const char16_t* name)
{
    renderstate::KeptTable& kept = RenderState->house.tables[which];
    std::vector<int> key = NamedPagesKey(name);
    if (kept.table && kept.key == key) return &*kept.table;
    // The old table is released before the new one is made, so two whole-photograph tables for one
    // slot are never held at once.
    kept.table.reset();
    kept.key.clear();
    if (!NamedPagesTable(name, kept.table.emplace())) {
        // A failed table is removed and its key stays cleared, so the next render tries again
        // instead of finding a match without data.
        kept.table.reset();
        return nullptr;
    }
    kept.key = std::move(key);
    return &*kept.table;
}

// Whether an opaque colour laid on a fresh pixel of the active layer keeps
// its value, as the vector composite takes it to.
bool OpaqueOnFreshIsSame()
{
    static const bool same = [] {
        for (int c = 0; c < 256; ++c)
            if (meshengine::FreshCoverChannel(c, 256) != c) return false;
        return true;
    }();
    return same;
}

// Turns a length of the page into pixels by the house's reference distance, rounding towards 0:
// with baseDot 200, value 15 and len 3000 it gives 200 * 15 * 100 / 3000 = 100. The product is
// formed in 64 bits because it can exceed an int.
int Scaled(int baseDot, int value, int len)
{
    if (len <= 0) return 0;
    return int(std::int64_t(baseDot) * value * 100 / len);
}

// Marks the side bands of a polygon in its side table (a copy of its pixel
// table widened by the band widths, cut to the photograph).
void MarkBands(Table& s, const Box& box, int t, int r, int b, int l, bool sideLine, int w, int h)
{
    auto cell = [&](int x, int y) -> BYTE& { return s.data[std::size_t(y - s.y0) * s.w + (x - s.x0)]; };
    auto inTable = [&](int x, int y) { return x >= s.x0 && x < s.x0 + s.w && y >= s.y0 && y < s.y0 + s.h; };
    auto value = [&](int x, int y) -> int { return inTable(x, y) ? cell(x, y) : 0; };
    // Cuts a rectangle of inclusive bounds to the table and sets it to 1. A band width of 0 makes
    // the end smaller than the start, so nothing is marked.
    auto mark = [&](int xa, int xb, int ya, int yb) {
        xa = std::max(xa, s.x0);
        xb = std::min(xb, s.x0 + s.w - 1);
        ya = std::max(ya, s.y0);
        yb = std::min(yb, s.y0 + s.h - 1);
        for (int y = ya; y <= yb; ++y)
            for (int x = xa; x <= xb; ++x) cell(x, y) = 1;
    };
    const int x0 = std::max(box.minX, 0), x1 = std::min(box.maxX, w - 1);
    const int y0 = std::max(box.minY, 0), y1 = std::min(box.maxY, h - 1);
    // Marks are written into the table that is being tested. A marked cell is still nonzero and so
    // still counts as filled for its neighbours; since marks can also fill empty cells, the order
    // of the scan is part of the result.
    for (int x = x0; x <= x1; ++x) {
        for (int y = y0; y <= y1; ++y) {
            if (value(x, y) == 0) continue;
            // The photograph's border counts as outside, so a polygon cut off there gets its band
            // along the cut.
            const bool L = x - 1 >= 0 && value(x - 1, y) != 0;
            const bool T = y - 1 >= 0 && value(x, y - 1) != 0;
            const bool R = x + 1 < w && value(x + 1, y) != 0;
            const bool B = y + 1 < h && value(x, y + 1) != 0;
            if (!(L && T && R && B)) {
                if (!L) mark(x, x + l - 1, y, y);
                if (!T) mark(x, x, y, y + t - 1);
                if (!R) mark(x - r + 1, x, y, y);
                if (!B) mark(x, x, y - b + 1, y);
            } else if (value(x - 1, y - 1) == 0) {
                mark(x, x + l - 1, y, y + t - 1);
            } else if (value(x + 1, y - 1) == 0) {
                mark(x - r + 1, x, y, y + t - 1);
            } else if (value(x - 1, y + 1) == 0) {
                mark(x, x + l - 1, y - b + 1, y);
            } else if (value(x + 1, y + 1) == 0) {
                mark(x - r + 1, x, y - b + 1, y);
            }
        }
    }
    if (!sideLine) return;
    // A second pass is needed because the line depends on the finished bands. A band cell beside
    // an untouched 255, or at the photograph's border, becomes 2: the row 1 1 1 255 turns into 1 1
    // 2 255. As 2 is not 255, the line does not spread further.
    for (int x = x0; x <= x1; ++x) {
        for (int y = y0; y <= y1; ++y) {
            if (value(x, y) != 1) continue;
            const auto edge = [&](int nx, int ny) { return nx < 0 || ny < 0 || nx >= w || ny >= h || value(nx, ny) == 255; };
            if (edge(x - 1, y) || edge(x + 1, y) || edge(x, y - 1) || edge(x, y + 1)) cell(x, y) = 2;
        }
    }
}

// Paints one polygon in two stages: the tiled material on the engine's threads, then the side
// bands over it on the calling thread. The layer must be white with coverage 0 where nothing has
// been painted yet, as MeshExecute leaves it, for the vector path to find its runs.
void PaintPlainPolygon(int iPage, int iHead)
{
    TModelHost& h = *ModelHost;
    TMfSceneState::MESH& m = *h.Mesh[iPage];
    const int w = h.BInfo->biWidth;
    const int hh = h.BInfo->biHeight;
    if (!m.BInfMat[0] || !m.BImgMat[0]) return;
    const int W = m.BInfMat[0]->biWidth;
    const int H = m.BInfMat[0]->biHeight;
    if (W <= 0 || H <= 0) return;
    std::vector<int> xs, ys;
    if (!PagePixels(iPage, iHead, xs, ys)) return;
    const Box box = BoundingBox(xs, ys);
    const int lenX = box.maxX - box.minX + 1;
    const int lenY = box.maxY - box.minY + 1;
    const int cr = h.HMatColor[iPage][0], cg = h.HMatColor[iPage][1], cb = h.HMatColor[iPage][2];
    const int s = h.HMatColor[iPage][3];
    // The shares add up to 257 and the sum is divided by 256. With s = 0 a channel of 255 gives
    // 255 * 257 >> 8 = 255 and stays unchanged; with s = 100, colour 200 and texel 100 the result
    // is 35700 >> 8 = 139.
    const int sx = 257 - s;
    const int baseDot = h.HouseDistanceBaseDot;
    const int len = h.HouseDistanceLen;
    if (baseDot <= 0 || len <= 0) return;
    const int bt = Scaled(baseDot, h.HSidePos[iPage][0], len);
    const int br = Scaled(baseDot, h.HSidePos[iPage][1], len);
    const int bb = Scaled(baseDot, h.HSidePos[iPage][2], len);
    const int bl = Scaled(baseDot, h.HSidePos[iPage][3], len);
    const int sideColor = h.HSideColor[iPage];
    // Red is in the lowest byte, then green, then blue. The line along the bands takes 70 percent
    // of each channel, so 200 becomes 140.
    int sideR = sideColor & 0xFF, sideG = (sideColor >> 8) & 0xFF, sideB = (sideColor >> 16) & 0xFF;
    int edgeR = sideR * 70 / 100, edgeG = sideG * 70 / 100, edgeB = sideB * 70 / 100;

    // The polygon's cells inside the photograph.
    const int cx0 = std::max(box.minX, 0), cx1 = std::min(box.maxX, w - 1);
    const int cy0 = std::max(box.minY, 0), cy1 = std::min(box.maxY, hh - 1);
    if (cx0 > cx1 || cy0 > cy1) return;
    // The polygon's cells as a table only for the side bands, which look
    // at the neighbours; the tiling takes each row's spans as it goes.
    Table pixel;
    if (h.HSideFlag[iPage]) {
        if (!pixel.MakeFor(cx0, cy0, cx1, cy1)) return;
        FillSpans(xs, ys, box, box.maxX, pixel);
    }
    auto inside = [&](int x, int y) { return pixel.data[pixel.At(x, y)] != 0; };

    Table side;
    bool sides = false;
    if (h.HSideFlag[iPage]) {
        // A band can reach its full width beyond the polygon's cells, so the side table is widened
        // by the widest one. The 0 keeps negative widths from shrinking it, and the 64-bit sums
        // keep a large margin from overflowing before it is cut.
        const int margin = std::max({bt, br, bb, bl, 0});
        const int sx0 = int(std::max<std::int64_t>(std::int64_t(cx0) - margin, 0));
        const int sx1 = int(std::min<std::int64_t>(std::int64_t(cx1) + margin, w - 1));
        const int sy0 = int(std::max<std::int64_t>(std::int64_t(cy0) - margin, 0));
        const int sy1 = int(std::min<std::int64_t>(std::int64_t(cy1) + margin, hh - 1));
        // If there is no memory for this table, the tiling is still painted and just the bands
        // along the outline are left out.
        if (side.MakeFor(sx0, sy0, sx1, sy1)) {
            // The tables differ in width and origin, so the cells are copied row by row, each side
            // addressed by its own At.
            for (int y = cy0; y <= cy1; ++y)
                std::memcpy(side.data + side.At(cx0, y), pixel.data + pixel.At(cx0, y), std::size_t(cx1 - cx0 + 1));
            MarkBands(side, box, bt, br, bb, bl, h.HSideLine[iPage], w, hh);
            sides = true;
        }
    }

    // Tile origin and counts.
    const int len100 = len / 100;
    const int ox = len100 != 0 ? int(std::int64_t(baseDot) * h.HMatOffset[iPage][0] / len100) : 0;
    const int oy = len100 != 0 ? int(std::int64_t(baseDot) * h.HMatOffset[iPage][1] / len100) : 0;
    const int mode = h.HMatAutoFlag[iPage];
    double cx, cy;
    if (mode == 0) {
        // A scale that was never set is replaced by 1800, and the value is stored in the page's
        // setting, not just used here.
        if (h.HouseMatScale[iPage] <= 0) h.HouseMatScale[iPage] = 1800;
        const double scale = h.HouseMatScale[iPage];
        // The number of tiles follows from the polygon's size: with len 3600, baseDot 200, lenX
        // 1000 and scale 1800 it is 18000 / 18000 = 1 tile across. The scale down is derived from
        // the picture's H / W, which keeps its proportions.
        cx = (double(len) * lenX / baseDot) / (scale * 10);
        const double scaleY = double(H) * scale / W;
        cy = (double(len) * lenY / baseDot) / (scaleY * 10);
    } else {
        cx = h.HMatCntX[iPage];
        cy = h.HMatCntY[iPage];
    }

    // A pixel reads the photograph and the page and writes only itself:
    // bands of rows on the engine's threads, each keeping the box of what
    // it painted for the undo area.
    const MaterialTexels texels(iPage);
    // The tile position of a pixel is the column's across and the row's down.
    const bool tiled = mode == 0 || mode == 1;
    // With W = 100, two tiles and lenX = 200, the pixel 150 from the left gives 150 * 100 * 2 /
    // 200 = 150, which is position 50 of the second tile. Left of the origin, -30 becomes 70, so
    // the pattern runs on without a mirror or a gap.
    auto tileX = [&](int x) {
        double mx = double(std::int64_t(x - box.minX - ox) * W) * cx / lenX;
        if (mx < 0) mx = W + std::fmod(mx, double(W));
        return MaterialTexels::MakeAxis(mx - W * std::trunc(mx / W), W);
    };
    // Rows are counted up from the polygon's lower edge, so the tiles stand on the bottom and a
    // cut tile appears at the top. The result can be exactly H, which MakeAxis wraps to texel 0.
    auto tileY = [&](int y) {
        double my = double(std::int64_t(box.maxY - y - oy) * H) * cy / lenY;
        if (my < 0) my = H + std::fmod(my, double(H));
        return MaterialTexels::MakeAxis(H - (my - H * std::trunc(my / H)), H);
    };
    std::vector<MaterialTexels::Axis> columns;
    std::vector<MaterialTexels::Column> texelColumns;
    // The same by column for the vector sample: overlaps and byte offsets.
    std::vector<double> colToMax, colFromMin;
    std::vector<std::int32_t> colAtMin, colAtMax;
    // The vector sample serves just the area mean of tiled pages. Other cases go through the
    // material function pixel by pixel.
    bool sampleVector = tiled && texels.areaMean && meshsimd::Enabled() && texels.WordsReadable();
    if (tiled) {
        const std::size_t n = std::size_t(cx1 - cx0 + 1);
        columns.resize(n);
        texelColumns.resize(n);
        if (sampleVector) {
            colToMax.resize(n);
            colFromMin.resize(n);
            colAtMin.resize(n);
            colAtMax.resize(n);
        }
        for (std::size_t c = 0; c < n; ++c) {
            columns[c] = tileX(cx0 + int(c));
            texelColumns[c] = texels.ColumnOf(columns[c]);
            if (!sampleVector) continue;
            if (texelColumns[c].atMin < 0 || texelColumns[c].atMax < 0) {
                // One column without a texel turns the vector sample off for the whole polygon.
                // The loop still goes on, because the scalar path needs columns and texelColumns
                // complete.
                sampleVector = false;
                continue;
            }
            colToMax[c] = columns[c].toMax;
            colFromMin[c] = columns[c].fromMin;
            colAtMin[c] = std::int32_t(texelColumns[c].atMin);
            colAtMax[c] = std::int32_t(texelColumns[c].atMax);
        }
    }
    const std::vector<char> seams = SeamEdges(xs, ys);
    const bool matCol = h.HMatColFlag[iPage];
    const bool grad = h.HGradFlag[iPage];
    const int baseColor = h.HBaseColor[iPage];
    const BYTE* const photoBits = h.BImage;
    const BYTE* const maskBits = h.MaskTable;
    BYTE* const layerBits = h.BLayerActive;
    BYTE* const layerTable = h.LayerActiveTable;
    const std::size_t stride = std::size_t(BitmapStride(w));
    // Runs of fresh pixels (white, coverage 0) go to the vector composite,
    // which lays an opaque colour unchanged there as SetLayerPixelColor
    // does, where the shade's sum stays far inside int and the colours are
    // in 0..255 (a gradation holds them there).
    // The blend with the page's colour keeps channels in 0..255 when its
    // colour and share are in range, as the composite takes them.
    const bool inRange = !matCol || (std::min({cr, cg, cb}) >= 0 && std::max({cr, cg, cb}) <= 255 && s >= 0 && s <= 257);
    // The composite is fed bytes, so colours must be in 0..255 beforehand. If any of these
    // conditions fails, no run is ever formed and each pixel takes the scalar path.
    const bool vector = meshsimd::Enabled() && (grad || inRange) && OpaqueOnFreshIsSame() && baseColor > -(1 << 24) &&
                        baseColor < (1 << 24);
    // The colour of the page's material at (x, y) before the shade.
    auto material = [&](int x, int y, const MaterialTexels::Axis& row, const MaterialTexels::RowOf& texelRow, int& r,
                        int& g, int& b) {
        if (tiled) {
            const std::size_t c = std::size_t(x - cx0);
            texels.Sample(columns[c], texelColumns[c], row, texelRow, r, g, b);
        } else {
            // In the remaining modes one texel covers one pixel, with no scaling and no area mean,
            // counted from the box's top left. The remainder of a negative number is negative in
            // C++, so -30 on a width of 100 is lifted to 70.
            int gx = (x - box.minX - ox) % W;
            int gy = (y - box.minY - oy) % H;
            if (gx < 0) gx += W;
            if (gy < 0) gy += H;
            texels.Get(gx, gy, r, g, b);
        }
        if (matCol) {
            r = (cr * s + r * sx) >> 8;
            g = (cg * s + g * sx) >> 8;
            b = (cb * s + b * sx) >> 8;
        }
    };
    // The longest run handled at once; it sets the size of the buffers each task keeps on its
    // stack. Longer stretches are simply painted as several runs.
    constexpr int kRun = 64;
    static const std::array<BYTE, kRun> kFull = [] {
        std::array<BYTE, kRun> full{};
        full.fill(255);
        return full;
    }();
    // Eight rows make a band, the last one possibly shorter: 20 rows give 27 / 8 = 3 bands. Each
    // task writes its own entry of painted, so the boxes need no lock.
    constexpr int kBand = 8;
    const int bands = (cy1 - cy0 + 1 + kBand - 1) / kBand;
    std::vector<Box> painted(static_cast<std::size_t>(bands));
    meshengine::ParallelTasks(bands, [&](int band, int) {
        Box area;
        std::vector<int> scratch;
        std::vector<Span> spans(xs.size() + 1);
        BYTE work[3 * kRun];
        std::int32_t sampledR[kRun], sampledG[kRun], sampledB[kRun];
        const int bandEnd = std::min(cy1, cy0 + (band + 1) * kBand - 1);
        for (int y = cy0 + band * kBand; y <= bandEnd; ++y) {
            const int spanCnt = RowSpans(xs, ys, seams, y, cx0, cx1, scratch, spans.data());
            if (spanCnt == 0) continue;
            const MaterialTexels::Axis row = tiled ? tileY(y) : MaterialTexels::Axis{};
            const MaterialTexels::RowOf texelRow = tiled ? texels.RowAt(row) : MaterialTexels::RowOf{};
            // The bitmaps store the bottom row first and pad their rows; the mask and the coverage
            // table run from the top without padding. Hence the two ways of finding row y.
            const BYTE* const photoRow = photoBits + std::size_t(hh - 1 - y) * stride;
            const BYTE* const maskRow = maskBits ? maskBits + std::size_t(y) * std::size_t(w) : nullptr;
            BYTE* const layerRow = layerBits + std::size_t(hh - 1 - y) * stride;
            BYTE* const tableRow = layerTable + std::size_t(y) * std::size_t(w);
            auto paint = [&](int x, int r, int g, int b) {
                const BYTE* photo = photoRow + std::size_t(x) * 3;
                const long long add = ShadeOffset(PhotoBrightness(photo[2], photo[1], photo[0]), baseColor);
                // Calls MeshForm directly and not TMeHous::SetLayerPixelColor, which would also
                // extend the undo area shared by the tasks. That area is reported from the
                // collected boxes once the tasks have ended.
                MeshForm->SetLayerPixelColor(x, y, ShadeChannel(r, add), ShadeChannel(g, add), ShadeChannel(b, add),
                                             256);
            };
            // Fresh means both coverage 0 and white. A pixel that an earlier polygon of the page
            // has painted fails this and is blended on the scalar path.
            auto fresh = [&](int x) {
                const BYTE* px = layerRow + std::size_t(x) * 3;
                return tableRow[x] == 0 && px[0] == 255 && px[1] == 255 && px[2] == 255;
            };
            for (int k = 0; k < spanCnt; ++k) {
                const Span span = spans[std::size_t(k)];
                int x = span.x0;
                while (x <= span.x1) {
                    if (maskRow && maskRow[x] != 0) {
                        ++x;
                        continue;
                    }
                    int end = x;
                    // The run ends at the span's end, after 64 pixels, or before a protected or
                    // already painted pixel. Without the vector path end stays at x, and the pixel
                    // is painted alone below.
                    if (vector)
                        while (end <= span.x1 && end - x < kRun && !(maskRow && maskRow[end] != 0) && fresh(end))
                            ++end;
                    if (end - x < 2) {
                        // One pixel on the scalar path.
                        int r = 0, g = 0, b = 0;
                        material(x, y, row, texelRow, r, g, b);
                        if (grad)
                            PMeHous->GetGraduationPixel(iPage, box.minX, box.minY, box.maxX, box.maxY, x, y, r, g, b);
                        paint(x, r, g, b);
                        area.minX = std::min(area.minX, x);
                        area.maxX = std::max(area.maxX, x);
                        area.minY = std::min(area.minY, y);
                        area.maxY = std::max(area.maxY, y);
                        ++x;
                        continue;
                    }
                    // A run of fresh pixels: the colours, then the composite.
                    const int n = end - x;
                    int sampled = 0;
                    // A row without both of its texel rows cannot be read by the vector sample;
                    // sampled then stays 0 and the loop below fetches each colour itself.
                    if (sampleVector && texelRow.atMin && texelRow.atMax) {
                        const std::size_t c = std::size_t(x - cx0);
                        const housesimd::AreaMeanRun run{colToMax.data() + c, colFromMin.data() + c,
                                                         colAtMin.data() + c, colAtMax.data() + c,
                                                         row.fromMin,          row.toMax,
                                                         texelRow.atMin,       texelRow.atMax,
                                                         sampledR,             sampledG,
                                                         sampledB};
                        sampled = housesimd::SampleAreaMean(run, n);
                    }
                    for (int i = 0; i < n; ++i) {
                        int r = 0, g = 0, b = 0;
                        // The vector sample may stop short of n. Its pixels still lack the blend
                        // with the page's colour, which is made up here with the same formula; the
                        // rest come from material with the blend already done.
                        if (i < sampled) {
                            r = sampledR[i], g = sampledG[i], b = sampledB[i];
                            if (matCol) {
                                r = (cr * s + r * sx) >> 8;
                                g = (cg * s + g * sx) >> 8;
                                b = (cb * s + b * sx) >> 8;
                            }
                        } else {
                            material(x + i, y, row, texelRow, r, g, b);
                        }
                        if (grad)
                            PMeHous->GetGraduationPixel(iPage, box.minX, box.minY, box.maxX, box.maxY, x + i, y, r, g,
                                                        b);
                        // Stored as blue, green, red, like the photograph and the layer. The shade
                        // is not in these colours yet: the composite adds it from the photograph
                        // and baseColor, and paint does the same for the pixels left over.
                        work[3 * i] = BYTE(b);
                        work[3 * i + 1] = BYTE(g);
                        work[3 * i + 2] = BYTE(r);
                    }
                    const meshsimd::CompositeRun run{work, kFull.data(), photoRow + 3 * std::size_t(x),
                                                     layerRow + 3 * std::size_t(x), tableRow + x, 256, baseColor};
                    // CompositeFull returns how many pixels it has laid from the start of the run;
                    // the remainder are painted one by one from the same colours.
                    for (int i = meshsimd::CompositeFull(run, n); i < n; ++i)
                        paint(x + i, work[3 * i + 2], work[3 * i + 1], work[3 * i]);
                    area.minX = std::min(area.minX, x);
                    area.maxX = std::max(area.maxX, end - 1);
                    area.minY = std::min(area.minY, y);
                    area.maxY = std::max(area.maxY, y);
                    x = end;
                }
            }
        }
        painted[std::size_t(band)] = area;
    });
    for (const Box& area : painted)
        if (area.minX <= area.maxX) {
            h.SetImageUndoArea(area.minX, area.minY);
            h.SetImageUndoArea(area.maxX, area.maxY);
        }

    if (!h.HSideFlag[iPage]) return;
    // The bands take the same blend as the material. The line's colour was darkened before this,
    // so the page's colour enters it at full strength and is not darkened with it.
    if (h.HMatColFlag[iPage]) {
        sideR = (cr * s + sideR * sx) >> 8;
        sideG = (cg * s + sideG * sx) >> 8;
        sideB = (cb * s + sideB * sx) >> 8;
        edgeR = (cr * s + edgeR * sx) >> 8;
        edgeG = (cg * s + edgeG * sx) >> 8;
        edgeB = (cb * s + edgeB * sx) >> 8;
    }
    auto paint = [&](int x, int y, int pr, int pg, int pb) {
        // The range check has to come first: IsProtected and inside index their tables without
        // checking.
        if (x < cx0 || x > cx1 || y < cy0 || y > cy1) return;
        if (IsProtected(x, y) || !inside(x, y)) return;
        PMeHous->SetLayerPixelColor(x, y, pr, pg, pb);
    };
    if (!h.HSideMethod[iPage]) {
        // Rows and columns are cut to the polygon's cells in the photograph.
        const int minX = box.minX, maxX = box.maxX, minY = box.minY, maxY = box.maxY;
        // Bands by the box follow its four straight sides whatever the polygon's shape, and paint
        // drops the cells outside the polygon. With minY = 10 and bt = 5 the upper band covers
        // rows 10 to 14, and its line, if wanted, lies on row 15.
        for (int x = cx0; x <= cx1; ++x) {
            for (int y = std::max(minY, cy0); y <= std::min(minY + bt - 1, cy1); ++y) paint(x, y, sideR, sideG, sideB);
            for (int y = std::max(maxY - bb + 1, cy0); y <= std::min(maxY, cy1); ++y) paint(x, y, sideR, sideG, sideB);
        }
        for (int y = cy0; y <= cy1; ++y) {
            for (int x = std::max(minX, cx0); x <= std::min(minX + bl - 1, cx1); ++x) paint(x, y, sideR, sideG, sideB);
            for (int x = std::max(maxX - br + 1, cx0); x <= std::min(maxX, cx1); ++x) paint(x, y, sideR, sideG, sideB);
        }
        if (h.HSideLine[iPage]) {
            if (bt > 0)
                for (int x = std::max(minX + bl, cx0); x <= std::min(maxX - br - 1, cx1); ++x)
                    paint(x, minY + bt, edgeR, edgeG, edgeB);
            if (br > 0)
                for (int y = std::max(minY + bt, cy0); y <= std::min(maxY - bb - 1, cy1); ++y)
                    paint(maxX - br, y, edgeR, edgeG, edgeB);
            // This line runs one pixel further right than the upper one, to maxX - br, because the
            // right-hand line stops a row above it and would leave that corner open.
            if (bb > 0)
                for (int x = std::max(minX + bl, cx0); x <= std::min(maxX - br, cx1); ++x)
                    paint(x, maxY - bb, edgeR, edgeG, edgeB);
            if (bl > 0)
                for (int y = std::max(minY + bt, cy0); y <= std::min(maxY - bb - 1, cy1); ++y)
                    paint(minX + bl, y, edgeR, edgeG, edgeB);
        }
    } else if (sides) {
        for (int y = cy0; y <= cy1; ++y) {
            for (int x = cx0; x <= cx1; ++x) {
                const BYTE v = side.data[side.At(x, y)];
                if (v == 1) paint(x, y, sideR, sideG, sideB);
                else if (v == 2) paint(x, y, edgeR, edgeG, edgeB);
            }
        }
    }
}

}  // namespace

// Renders one page into the active layer: fetches the tables picture pages need, resets the layer,
// paints the polygons and passes the layer on to the image. If memory runs out for a table, it
// reports this and returns with the layer untouched.
void TMeHous::MeshExecute(int iPage)
{
    TModelHost& h = *ModelHost;
    if (!h.BInfo) return;
    // Only picture pages read the interior and window tables: a plain page
    // costs what its own polygons cover.
    const bool pictures =
        CurrentHouseFrame() == HouseFrame::Whole || (iPage >= 0 && iPage < kHousePages && h.HType[iPage] != 0);
    const Table* interior = nullptr;
    if (pictures && !(interior = KeptNamedPagesTable(0, u"インテリア"))) {
        ShowOutOfMemory(false);
        return;
    }
    const Table* window = nullptr;
    if (pictures && !(window = KeptNamedPagesTable(1, u"窓"))) {
        ShowOutOfMemory(true);
        return;
    }
    // An interior page clears the window table where a window's picture is
    // white: it works on a copy, so the kept table stays as made.
    Table windowCopy;
    if (window && iPage >= 0 && IsNamed(iPage, u"インテリア")) {
        // The copy has the same origin and size as the kept table, so a single block copy carries
        // the contents over.
        if (!windowCopy.Make(window->x0, window->y0, window->x0 + window->w - 1, window->y0 + window->h - 1)) {
            ShowOutOfMemory(true);
            return;
        }
        std::memcpy(windowCopy.data, window->data, std::size_t(window->w) * std::size_t(window->h));
        window = &windowCopy;
    }
    h.LayerActivePage = iPage;
    if (iPage < 0) return;
    // White with coverage 0 is the state that PaintPlainPolygon recognises as fresh, so both
    // buffers have to be reset before any polygon is painted.
    if (h.BLayerActive) meshengine::ParallelFill(h.BLayerActive, 255, h.BInfo->biSizeImage);
    if (h.LayerActiveTable)
        meshengine::ParallelFill(h.LayerActiveTable, 0, std::size_t(h.BInfo->biWidth) * std::size_t(h.BInfo->biHeight));
    h.InitImageUndoArea();
    // Plain pages pass null for both tables unless the Whole frame is set.
    MeshExecutePrivateModule(iPage, interior ? interior->data : nullptr, window ? window->data : nullptr);
    LayerForm->LayerMemoryAlloc(h.LayerActivePage, false);
    LayerForm->ActiveToImage();
}

// Sends each polygon of the page to the plain painter or to the picture mapping by the page's
// type. It paints over whatever the layer holds; clearing it is the caller's part.
void TMeHous::MeshExecutePrivateModule(int iPage, BYTE* bInteriorTable, BYTE* bWindowTable)
{
    TModelHost& h = *ModelHost;
    if (iPage < 0 || iPage >= kHousePages || iPage >= kMaxMeshPages || !h.Mesh[iPage] || !h.BInfo) return;
    if (!h.BLayerActive || !h.LayerActiveTable || !h.BImage) return;
    for (int head = 0; head < h.HousePolygons(iPage); ++head) {
        const TMfSceneState::MESH& m = *h.Mesh[iPage];
        // Asked again for each polygon, since loading an assigned picture for one of them changes
        // the flags of the page's slot.
        if (!m.MaterialReadFlag[0] && !m.MaterialColorFlag[0]) continue;
        if (h.HType[iPage] == 0) {
            PaintPlainPolygon(iPage, head);
            continue;
        }
        if (IsNamed(iPage, u"窓") || IsNamed(iPage, u"インテリア")) {
            // The count is held to the size of the assignment arrays, and the first entry for this
            // page and polygon wins. Without an entry the picture already in slot 0 is used.
            for (int i = 0; i < std::clamp(h.HouseMultiDispCnt, 0, kHouseAssignments); ++i) {
                if (h.HouseMultiDispPage[i] != iPage || h.HouseMultiDispHead[i] != head) continue;
                LoadAssignedPicture(iPage, h.HouseMultiDispMat[i]);
                break;
            }
        }
        // The flag is read after the loading above, not before it. A page that has just a colour
        // and no picture is not given to the mapping.
        if (h.Mesh[iPage]->MaterialReadFlag[0]) MeshHouseMultiExecute(iPage, head, bInteriorTable, bWindowTable);
    }
}

// bPixelTable must hold biWidth * biHeight bytes, rows from the top without padding. The polygon's
// cells become 255 and the other cells keep their values.
void TMeHous::SetHouseTable(int iPage, int iHead, BYTE* bPixelTable)
{
    const TModelHost& h = *ModelHost;
    if (!bPixelTable || !h.BInfo) return;
    std::vector<int> xs, ys;
    if (!PagePixels(iPage, iHead, xs, ys)) return;
    const Box box = BoundingBox(xs, ys);
    Table whole;
    whole.data = bPixelTable;
    whole.w = h.BInfo->biWidth;
    whole.h = h.BInfo->biHeight;
    FillSpans(xs, ys, box, box.maxX, whole);
    // The buffer belongs to the caller. Left in place, the pointer would be freed by the
    // destructor and its size taken off the memory count.
    whole.data = nullptr;  // not ours
}

// iPtX and iSet need room for one entry per edge. iCnt is 0 if the polygon has no usable points.
// Points and seams are worked out anew on each call, so filling many rows is cheaper through
// FillSpans.
void TMeHous::PolygonScanLine(int iPage, int iHead, int iY, int& iCnt, int* iPtX, int* iSet)
{
    std::vector<int> xs, ys;
    iCnt = 0;
    if (!PagePixels(iPage, iHead, xs, ys)) return;
    const std::vector<char> seams = SeamEdges(xs, ys);
    ScanRow(xs, ys, iY, iCnt, iPtX, iSet, &seams);
}

// Looks the page's picture up again for each call; loops over many pixels do better to hold one
// MaterialTexels. Outside the picture the three outputs keep their values.
void TMeHous::BImgMatColorGet(int iPage, int X, int Y, int& iR, int& iG, int& iB)
{
    MaterialTexels(iPage).Get(X, Y, iR, iG, iB);
}

// The two unnamed parameters have no effect. Whether the nearest texel or the area mean is
// returned depends on the host's mode at the time of the call.
void TMeHous::GetConvertPixelClar(int iPage, int iSizX, int iSizY, double dGetX, double dGetY, int, int, int& iSetR,
                                  int& iSetG, int& iSetB)
{
    MaterialTexels(iPage).Sample(iSizX, iSizY, dGetX, dGetY, iSetR, iSetG, iSetB);
}

// Lays an opaque pixel and extends the undo area to it. The side bands use this on the calling
// thread, whereas the tiling's tasks report their areas afterwards.
void TMeHous::SetLayerPixelColor(int iX, int iY, int iR, int iG, int iB)
{
    MeshForm->SetLayerPixelColor(iX, iY, iR, iG, iB, 256);
    ModelHost->SetImageUndoArea(iX, iY);
}
