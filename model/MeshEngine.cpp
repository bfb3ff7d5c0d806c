// The mesh mapping engine: renders the active mesh page with the material of
// its slot 0 into the part's layer page, by way of the active-layer buffers.
//
// Every table of a run (the work image, the run's coverage, the per-pass
// marker, the edge coverage and its sub-samples) spans one frame of the
// photograph. In the bounded form (the default) the frame is the part's
// bounding box clamped to the photo, which holds every pixel a pass can
// reach; the whole form uses the photo itself. Both give identical layers:
// pixels outside the frame are never painted, and the composite of such a
// pixel is computed from the photograph alone wherever the layer page keeps it.
//
// Sections:
//   Run state                 the frame mode, the run's frame and buffers
//   Grids of a pass           moving a grid, drop-shadow offset, material extent
//   Frame of a run            the part's box clamped to the photo
//   Edge coverage             anti-aliased coverage of a pass's outline
//   Cell geometry             spans of a cell row, cell and block rectangles, protection
//   Compositing               the work image into the active layer
//   Working memory            the engine's accounting of its blocks
//   The run (MeshExecute)     passes of a page: shadows, kites, composite
//   One pass                  MeNormMeshExecute and its steps, kernels and step by step
//   Rectangle and panel modes MeshRectExecute, VuxtRightUnderMeshPosition
//   Highlight                 the flash of a part's cells

#include "common/CalcCom.h"
#include "model/EngineThreads.h"
#include "common/ImageGeometry.h"
#include "model/Layer.h"
#include "model/Mask.h"
#include "model/MeHous.h"
#include "model/Mesh.h"
#include "model/MeshEngineInternal.h"
#include "model/MeshNumeric.h"
#include "model/MeshPixelKernels.h"
#include "model/MeshSimd.h"
#include "model/ModelHost.h"
#include "platform/Memory.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <type_traits>
#include <vector>

using namespace meshengine;

// ===== Run state =====

namespace {
MeshEngineFrame g_frameMode = MeshEngineFrame::Bounded;
WorkingMemory g_memory;

// Single-precision constants of the engine as they compare after widening.
constexpr double kMaterialMargin = double(0.01f);            // 0.009999999776482582
constexpr double kDegreesPerRadian = double(90.0f / 1.5707963705062866f);  // 57.2957763671875

struct Frame {
    int x0 = 0, y0 = 0, w = 0, h = 0;
    bool Contains(int x, int y) const { return x >= x0 && y >= y0 && x < x0 + w && y < y0 + h; }
};

// The buffers of one run of MeshExecute.
struct Run {
    bool active = false;
    int w = 0, h = 0;  // the photograph
    Frame f;
    // Frame rows [dirtyY0, dirtyY1] may hold marks in the pixel table.
    int dirtyY0 = 0, dirtyY1 = -1;
    void MarkRows(int y0, int y1)
    {
        y0 = std::max(y0, f.y0);
        y1 = std::min(y1, f.y0 + f.h - 1);
        if (y0 > y1) return;
        if (dirtyY0 > dirtyY1) {
            dirtyY0 = y0;
            dirtyY1 = y1;
            return;
        }
        dirtyY0 = std::min(dirtyY0, y0);
        dirtyY1 = std::max(dirtyY1, y1);
    }
    std::size_t Q(int x, int y) const { return std::size_t(y - f.y0) * f.w + std::size_t(x - f.x0); }
    BYTE* Pixel(int x, int y) const { return ModelHost->BImageW + BitmapPixelOffset(f.w, f.h, x - f.x0, y - f.y0); }
};
Run g_run;

struct Extent {
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    void Add(int x, int y)
    {
        if (!any) {
            minX = maxX = x;
            minY = maxY = y;
            any = true;
            return;
        }
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    void Add(const GridView& g)
    {
        for (int i = 0; i < g.cnt0; ++i)
            for (int j = 0; j < g.cnt1; ++j) Add(g.X(i, j), g.Y(i, j));
    }
};

// ===== Grids of a pass =====

// Moves the points of the grid a pass maps. The addition wraps, so moving
// back restores every point exactly.
void ShiftGrid(TMfSceneState::MESH& m, int dx, int dy)
{
    const bool curve = m.DisplayMode != 0;
    int* px = curve ? &m.Cpx[0][0] : &m.Mpx[0][0];
    int* py = curve ? &m.Cpy[0][0] : &m.Mpy[0][0];
    const int stride = curve ? kMaxCurvePoints : kMaxGridPoints;
    const int c0 = ClampCount(curve ? m.Ccnt[0] : m.Mcnt[0], stride);
    const int c1 = ClampCount(curve ? m.Ccnt[1] : m.Mcnt[1], stride);
    for (int i = 0; i < c0; ++i) {
        for (int j = 0; j < c1; ++j) {
            const std::size_t q = std::size_t(i) * stride + j;
            px[q] = int(unsigned(px[q]) + unsigned(dx));
            py[q] = int(unsigned(py[q]) + unsigned(dy));
        }
    }
}

void DropShadowOffset(const TMfSceneState::MESH& m, int& dx, int& dy)
{
    const double theta = m.DropShadowSize[0][0] / kDegreesPerRadian;
    const double distance = m.DropShadowSize[0][1];
    dx = TruncToInt(std::cos(theta) * distance + 0.5);
    dy = TruncToInt(std::sin(-theta) * distance + 0.5);
}

// The extent of slot 0's material over the grid in texels: its size times
// the repeat counts, or one repeat when the tiles are laid or arranged.
void MaterialExtent(const TMfSceneState::MESH& m, int W, int H, double& MW, double& MH)
{
    MW = W * m.MatCntX[0];
    MH = H * m.MatCntY[0];
    if (m.MatMethodMode[0] || m.MatArrangeMode[0]) {
        MW = W;
        MH = H;
    }
}

int PageMask(const TMfSceneState::MESH& m) { return m.MaskDefinePage < 0 ? ModelHost->MaskActivePage : m.MaskDefinePage; }

// The control grid of a kite page, kept while its kites are mapped through it.
struct SavedControlGrid {
    int displayMode;
    int mcnt[2];
    int mpx[kMaxGridPoints][kMaxGridPoints];
    int mpy[kMaxGridPoints][kMaxGridPoints];
};
SavedControlGrid g_savedGrid;

// Copies the used rows and columns of a control grid (counts held at the arrays).
void CopyGridPoints(int (&dx)[kMaxGridPoints][kMaxGridPoints], int (&dy)[kMaxGridPoints][kMaxGridPoints],
                    const int (&sx)[kMaxGridPoints][kMaxGridPoints], const int (&sy)[kMaxGridPoints][kMaxGridPoints],
                    const int (&mcnt)[2])
{
    const int c0 = ClampCount(mcnt[0], kMaxGridPoints);
    const int c1 = ClampCount(mcnt[1], kMaxGridPoints);
    for (int i = 0; i < c0; ++i) {
        std::memcpy(dx[i], sx[i], sizeof(int) * c1);
        std::memcpy(dy[i], sy[i], sizeof(int) * c1);
    }
}

void SaveControlGrid(const TMfSceneState::MESH& m)
{
    g_savedGrid.displayMode = m.DisplayMode;
    g_savedGrid.mcnt[0] = m.Mcnt[0];
    g_savedGrid.mcnt[1] = m.Mcnt[1];
    CopyGridPoints(g_savedGrid.mpx, g_savedGrid.mpy, m.Mpx, m.Mpy, g_savedGrid.mcnt);
}

void RestoreControlGrid(TMfSceneState::MESH& m)
{
    m.DisplayMode = g_savedGrid.displayMode;
    m.Mcnt[0] = g_savedGrid.mcnt[0];
    m.Mcnt[1] = g_savedGrid.mcnt[1];
    CopyGridPoints(m.Mpx, m.Mpy, g_savedGrid.mpx, g_savedGrid.mpy, g_savedGrid.mcnt);
}

// ===== Frame of a run =====

// The frame a run of page p works in: every grid its passes map, clamped
// to the photo (a cell lying off one side still paints the edge column or
// row it is clamped to, so the box is clamped, not clipped).
Frame RunFrame(TMfSceneState::MESH& m, int p, int w, int h)
{
    if (g_frameMode == MeshEngineFrame::Whole) return Frame{0, 0, w, h};
    Extent e;
    auto addPasses = [&](TMfSceneState::MESH& rec) {
        e.Add(PageGrid(rec, ModelHost->MeshLotCnt));
        if (!rec.DropShadowFlag[0]) return;
        int dx = 0, dy = 0;
        DropShadowOffset(rec, dx, dy);
        ShiftGrid(rec, dx, dy);
        e.Add(PageGrid(rec, ModelHost->MeshLotCnt));
        ShiftGrid(rec, -dx, -dy);
    };
    if (m.Type == 0) {
        if (m.GhostMode && !m.DropShadowFlag[0]) {
            const LPBITMAPINFOHEADER info = m.BInfMat[0];
            if (info && m.BImgMat[0] && info->biWidth > 0 && info->biHeight > 0) {
                e.Add(0, 0);
                e.Add(std::min(info->biWidth, w) - 1, std::min(info->biHeight, h) - 1);
            }
        } else {
            addPasses(m);
        }
    } else if (m.Type == 1) {
        SaveControlGrid(m);
        for (int k = ClampCount(m.KitePage, kMaxKites) - 1; k >= 0; --k) {
            MeshForm->CopyKite2Norm(p, k);
            addPasses(m);
        }
        RestoreControlGrid(m);
    }
    if (!e.any) return Frame{0, 0, 1, 1};
    const int x0 = std::clamp(e.minX, 0, w - 1);
    const int x1 = std::clamp(e.maxX, 0, w - 1);
    const int y0 = std::clamp(e.minY, 0, h - 1);
    const int y1 = std::clamp(e.maxY, 0, h - 1);
    return Frame{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// ===== Edge coverage =====

// For x in [0, last): a 0 between two 255s becomes 255, reading row[0, last + 2).
// A filled gap never makes or spoils another (its neighbours are 255), so
// runs of eight equal sub-samples, where no gap can be, are passed at once.
void CloseSingleGaps(BYTE* row, int last)
{
    // Step x decides position x + 1; the vector kernels decide the first ones.
    int x = meshsimd::Enabled() && last > 0 ? meshsimd::CloseGaps(row, last) - 1 : 0;
    while (x < last) {
        if (x + 7 < last) {
            std::uint64_t word;
            std::memcpy(&word, row + x + 1, sizeof word);
            if (word == 0 || word == ~std::uint64_t(0)) {
                x += 8;
                continue;
            }
        }
        if (row[x] == 255 && row[x + 1] == 0 && row[x + 2] == 255) row[x + 1] = 255;
        ++x;
    }
}

// Edge coverage of one pass over the frame: E = the share of the pixel's
// 4 x 4 sub-samples inside the page's blocks, after closing single gaps.
// The bounded form of the same: the sub-samples are made for a band of
// pixel rows at a time (every sub-sample row depends on its own scan line
// only, and a pixel sums the four rows of its own band), so the sub-sample
// table spans one band instead of the frame.
BYTE* MakeEdgeCoverageBanded(const TMfSceneState::MESH& m, const Frame& f, int w, int h)
{
    // The bands are shared out over the engine's threads, each with a
    // sub-sample table of its own: together they take no more than one
    // table of 32 rows.
    constexpr int kBandRows = 32;
    const int threads = EngineThreadCount();
    const std::size_t pixels = std::size_t(f.w) * f.h;
    const int bandRows = std::min(std::max(2, kBandRows / threads), f.h);
    const int tables = std::min(threads, (f.h + bandRows - 1) / bandRows);
    const std::size_t bandBytes = 16 * std::size_t(f.w) * bandRows;
    BYTE* E = static_cast<BYTE*>(WorkAlloc(pixels));
    BYTE* S = E ? static_cast<BYTE*>(WorkAlloc(bandBytes * tables)) : nullptr;
    if (!S) {
        WorkFree(E, pixels);
        return nullptr;
    }
    const GridView g = PageGrid(m, ModelHost->MeshLotCnt);
    // Rows (sub-sample units) of every block, so that a band visits only its own blocks.
    struct BlockRows {
        int i, j, minY, maxY;
    };
    const std::size_t most = std::size_t(std::max(0, (g.cnt0 - 1 + g.step0 - 1) / g.step0)) *
                             std::size_t(std::max(0, (g.cnt1 - 1 + g.step1 - 1) / g.step1));
    const std::size_t blockBytes = std::max<std::size_t>(most, 1) * sizeof(BlockRows);
    BlockRows* blocks = static_cast<BlockRows*>(WorkAlloc(blockBytes));
    if (!blocks) {
        WorkFree(S, bandBytes * tables);
        WorkFree(E, pixels);
        return nullptr;
    }
    std::size_t blockCount = 0;
    {
        BlockOutline o;
        for (int i = 0; i < g.cnt0 - 1; i += g.step0)
            for (int j = 0; j < g.cnt1 - 1; j += g.step1) {
                MakeBlockOutline(g, i, j, o);
                if (o.n < 2 || blockCount >= most) continue;
                blocks[blockCount++] =
                    BlockRows{i, j, *std::min_element(o.ys, o.ys + o.n), *std::max_element(o.ys, o.ys + o.n)};
            }
    }

    const int x0 = 4 * f.x0;
    const int width = 4 * f.w;
    const int colEnd = std::min(x0 + width, 4 * w - 4);
    const int local = colEnd - x0;
    const int last = std::min(local, width - 2);
    const int bandCount = (f.h + bandRows - 1) / bandRows;
    ParallelTasks(bandCount, [&](int band, int slot) {
        BYTE* const table = S + bandBytes * std::size_t(slot);
        const int by = band * bandRows;
        const int rows = std::min(bandRows, f.h - by);
        SubTable t;
        t.data = table;
        t.x0 = x0;
        t.width = width;
        t.limitW = 4 * w;
        t.limitH = 4 * h;
        t.y0 = 4 * (f.y0 + by);
        t.height = 4 * rows;
        std::memset(table, 0, std::size_t(t.width) * t.height);
        BlockOutline o;
        for (std::size_t k = 0; k < blockCount; ++k) {
            const BlockRows& b = blocks[k];
            // A polygon fills the rows [minY, maxY) of the photo.
            if (b.maxY <= t.y0 || b.minY >= t.y0 + t.height) continue;
            MakeBlockOutline(g, b.i, b.j, o);
            FillPolygon(o.n, o.xs, o.ys, t);
        }
        const int rowEnd = std::min(t.y0 + t.height, 4 * h - 4);
        for (int sy = t.y0; sy < rowEnd; ++sy) CloseSingleGaps(table + std::size_t(sy - t.y0) * t.width, last);
        for (int y = 0; y < rows; ++y) {
            BYTE* const e = E + std::size_t(by + y) * f.w;
            const BYTE* const s0 = table + std::size_t(4 * y) * t.width;
            // Pixels wholly inside or outside in groups by the vector kernels,
            // a group with a pixel on the edge here.
            const bool vector = meshsimd::Enabled();
            for (int x = 0, stop = 0; x < f.w; ++x) {
                if (vector && x == stop) {
                    x = meshsimd::CoverWhole(e, s0, std::size_t(t.width), x, f.w);
                    stop = x + 16;
                    if (x >= f.w) break;
                }
                // Four sub-samples of each of the four rows; a pixel wholly
                // inside or outside (the most) needs no sum.
                std::uint32_t q[4];
                for (int sy = 0; sy < 4; ++sy) std::memcpy(&q[sy], s0 + std::size_t(sy) * t.width + 4 * x, 4);
                if ((q[0] | q[1] | q[2] | q[3]) == 0) {
                    e[x] = 0;
                    continue;
                }
                if ((q[0] & q[1] & q[2] & q[3]) == 0xFFFFFFFFu) {
                    e[x] = 255;
                    continue;
                }
                int sum = 0;
                for (int sy = 0; sy < 4; ++sy) {
                    const BYTE* s = s0 + std::size_t(sy) * t.width + 4 * x;
                    sum += s[0] + s[1] + s[2] + s[3];
                }
                e[x] = BYTE(sum / 16);
            }
        }
    });
    WorkFree(blocks, blockBytes);
    WorkFree(S, bandBytes * tables);
    return E;
}

BYTE* MakeEdgeCoverage(const TMfSceneState::MESH& m, const Frame& f, int w, int h)
{
    if (g_frameMode != MeshEngineFrame::Whole) return MakeEdgeCoverageBanded(m, f, w, h);
    const std::size_t pixels = std::size_t(f.w) * f.h;
    BYTE* E = static_cast<BYTE*>(WorkAlloc(pixels));
    BYTE* S = E ? static_cast<BYTE*>(WorkAlloc(16 * pixels)) : nullptr;
    if (!S) {
        WorkFree(E, pixels);
        return nullptr;
    }
    SubTable t;
    t.data = S;
    t.x0 = 4 * f.x0;
    t.y0 = 4 * f.y0;
    t.width = 4 * f.w;
    t.height = 4 * f.h;
    t.limitW = 4 * w;
    t.limitH = 4 * h;
    FillPageBlocks(PageGrid(m, ModelHost->MeshLotCnt), t);

    const int rowEnd = std::min(t.y0 + t.height, 4 * h - 4);
    const int colEnd = std::min(t.x0 + t.width, 4 * w - 4);
    for (int sy = t.y0; sy < rowEnd; ++sy) {
        BYTE* row = S + std::size_t(sy - t.y0) * t.width;
        const int local = colEnd - t.x0;
        // Sub-samples beyond the frame are 0, so a gap needs x + 2 inside it.
        const int last = std::min(local, t.width - 2);
        for (int x = 0; x < last; ++x)
            if (row[x] == 255 && row[x + 1] == 0 && row[x + 2] == 255) row[x + 1] = 255;
    }
    for (int y = 0; y < f.h; ++y) {
        for (int x = 0; x < f.w; ++x) {
            int sum = 0;
            for (int sy = 0; sy < 4; ++sy) {
                const BYTE* s = S + std::size_t(4 * y + sy) * t.width + 4 * x;
                sum += s[0] + s[1] + s[2] + s[3];
            }
            E[std::size_t(y) * f.w + x] = BYTE(sum / 16);
        }
    }
    WorkFree(S, 16 * pixels);
    return E;
}

// ===== Cell geometry =====

inline int ApplyCorrection(int v, int k)
{
    const long long s = (long long)v + k;
    if (s > 255) return 255;
    if (s < 0) return 0;
    return int(s);
}

// The span rule of one row of a cell: calls paint(left, right) for every
// span, before the edge growth.
template <typename F>
void CellSpans(const int* xs, const int* ys, int y, int cellRight, int w, F&& paint)
{
    int ptX[kCellPoints];
    int set[kCellPoints];
    int cnt = 0;
    ScanLine(y, kCellPoints, xs, ys, cnt, ptX, set);
    int s = 0;
    int start = 0;
    for (int c = 0; c < cnt; ++c) {
        s += set[c];
        if (s != 0) continue;
        int left = ptX[start];
        int right = std::min(ptX[c], cellRight);
        if (left >= w) left = w - 1;
        if (right < 0) right = 0;
        paint(left, right);
        start = c + 1;
    }
}

struct CellGeometry {
    int xs[kCellPoints];
    int ys[kCellPoints];
    int left, top, right, bottom;  // clipped to the photo
};

void MakeCell(const GridView& g, int ii, int jj, int w, int h, CellGeometry& c)
{
    c.xs[0] = g.X(ii, jj);
    c.ys[0] = g.Y(ii, jj);
    c.xs[1] = g.X(ii + 1, jj);
    c.ys[1] = g.Y(ii + 1, jj);
    c.xs[2] = g.X(ii + 1, jj + 1);
    c.ys[2] = g.Y(ii + 1, jj + 1);
    c.xs[3] = g.X(ii, jj + 1);
    c.ys[3] = g.Y(ii, jj + 1);
    c.xs[4] = c.xs[0];
    c.ys[4] = c.ys[0];
    int minX = c.xs[0], maxX = c.xs[0], minY = c.ys[0], maxY = c.ys[0];
    for (int k = 1; k < 4; ++k) {
        minX = std::min(minX, c.xs[k]);
        maxX = std::max(maxX, c.xs[k]);
        minY = std::min(minY, c.ys[k]);
        maxY = std::max(maxY, c.ys[k]);
    }
    c.left = std::max(minX, 0);
    c.top = std::max(minY, 0);
    c.right = std::min(maxX, w - 1);
    c.bottom = std::min(maxY, h - 1);
}

// Block rectangle of the cells [i, i + s0) x [j, j + s1), clipped to the photo.
void BlockRect(const GridView& g, int i, int j, int w, int h, int& left, int& top, int& right, int& bottom)
{
    int minX = 100000, minY = 100000, maxX = -100000, maxY = -100000;
    for (int ii = i; ii <= i + g.step0; ++ii) {
        for (int jj = j; jj <= j + g.step1; ++jj) {
            minX = std::min(minX, g.X(ii, jj));
            maxX = std::max(maxX, g.X(ii, jj));
            minY = std::min(minY, g.Y(ii, jj));
            maxY = std::max(maxY, g.Y(ii, jj));
        }
    }
    left = std::max(minX, 0);
    top = std::max(minY, 0);
    right = std::min(maxX, w - 1);
    bottom = std::min(maxY, h - 1);
}

inline double Length(int x0, int y0, int x1, int y1)
{
    const double dx = double(x1) - x0;
    const double dy = double(y1) - y0;
    return std::sqrt(dx * dx + dy * dy);
}

// A protection table (a mask page or its softened copy) as MaskEnableCheck
// reads it: 0 outside its rectangle.
struct ProtectionPlane {
    const BYTE* bits = nullptr;
    int x0 = 0, y0 = 0, width = 0, height = 0;
    // Row y shifted so that At indexes it by image x; null when y is outside.
    const BYTE* Row(int y) const
    {
        if (!bits || y < y0 || y >= y0 + height || width <= 0) return nullptr;
        return bits + std::size_t(y - y0) * width;
    }
    int At(const BYTE* row, int x) const { return (row && x >= x0 && x < x0 + width) ? row[x - x0] : 0; }
};

// ===== Compositing =====

// The active layer's colour of channel c laid with coverage a (1..256) over
// a fresh pixel (white, coverage 0): SetLayerPixelColor's blend depends on
// the channel and the coverage alone there.
struct FreshBlendTable {
    BYTE value[257][256];
    FreshBlendTable()
    {
        for (int c = 0; c < 256; ++c) value[0][c] = 255;
        for (int a = 1; a <= 256; ++a)
            for (int c = 0; c < 256; ++c) value[a][c] = BYTE(FreshCoverChannel(c, a));
    }
};
const FreshBlendTable& FreshBlend()
{
    static const FreshBlendTable table;
    return table;
}

// The final composite of the rows [ry0, ry1] x [rx0, rx1] into the fresh
// active layer, as the step-by-step form does it with SetLayerPixelColor on
// pixels first set to white and coverage 0.
void CompositeRows(const TMfSceneState::MESH& m, const Frame& f, const BYTE* src, int clar, bool shade, int rx0, int ry0,
                   int rx1, int ry1)
{
    const int w = g_run.w;
    const int h = g_run.h;
    const std::size_t stride = std::size_t(BitmapStride(w));
    const std::size_t workStride = std::size_t(BitmapStride(f.w));
    const FreshBlendTable& blend = FreshBlend();
    static const BYTE kNoSource[3] = {0, 0, 0};
    const int baseColor = m.BaseColor;
    // Full coverage lays the colour unchanged over a fresh pixel; the vector
    // kernels take those pixels where the shade's sum stays far inside int.
    static const bool fullIsSame = [] {
        const FreshBlendTable& t = FreshBlend();
        for (int c = 0; c < 256; ++c)
            if (t.value[256][c] != c) return false;
        return true;
    }();
    const bool vector = meshsimd::Enabled() && fullIsSame && clar == 256 && baseColor > -(1 << 24) && baseColor < (1 << 24);
    for (int y = ry0; y <= ry1; ++y) {
        BYTE* const dstRow = ModelHost->BLayerActive + std::size_t(h - 1 - y) * stride;
        BYTE* const tableRow = ModelHost->LayerActiveTable + std::size_t(y) * w;
        const BYTE* const srcRow = src ? src + std::size_t(h - 1 - y) * stride : nullptr;
        const BYTE* const photoRow = shade ? ModelHost->BImage + std::size_t(h - 1 - y) * stride : nullptr;
        auto put = [&](int x, const BYTE* c, int t) {
            int R = c[2], G = c[1], B = c[0];
            const int a = (clar * (t + 1)) >> 8;
            if (shade) {
                const BYTE* p = photoRow + std::size_t(x) * 3;
                const long long add = ShadeOffset(PhotoBrightness(p[2], p[1], p[0]), baseColor);
                R = ShadeChannel(R, add);
                G = ShadeChannel(G, add);
                B = ShadeChannel(B, add);
            }
            BYTE* dst = dstRow + std::size_t(x) * 3;
            if (a <= 0) {
                dst[0] = dst[1] = dst[2] = 255;
                tableRow[x] = 0;
                return;
            }
            const BYTE* row = blend.value[a];
            int r = row[R], g = row[G], b = row[B];
            if (std::abs(r - R) < 2 && std::abs(g - G) < 2 && std::abs(b - B) < 2) r = R, g = G, b = B;
            dst[0] = BYTE(b);
            dst[1] = BYTE(g);
            dst[2] = BYTE(r);
            tableRow[x] = BYTE(a - 1);
        };
        auto outside = [&](int from, int to) {
            for (int x = from; x <= to; ++x) put(x, srcRow ? srcRow + std::size_t(x) * 3 : kNoSource, 0);
        };
        if (y < f.y0 || y >= f.y0 + f.h) {
            outside(rx0, rx1);
            continue;
        }
        const int in0 = std::max(rx0, f.x0);
        const int in1 = std::min(rx1, f.x0 + f.w - 1);
        outside(rx0, std::min(rx1, in0 - 1));
        const BYTE* const workRow = ModelHost->BImageW + std::size_t(f.h - 1 - (y - f.y0)) * workStride;
        const BYTE* const exeRow = ModelHost->MeshExeTable + std::size_t(y - f.y0) * f.w;
        int x = in0;
        while (x <= in1) {
            if (vector) {
                // Pixels of full coverage in groups by the vector kernels.
                const std::size_t i = std::size_t(x - f.x0);
                const meshsimd::CompositeRun run{workRow + 3 * i, exeRow + i,
                                                 shade ? photoRow + 3 * std::size_t(x) : nullptr,
                                                 dstRow + 3 * std::size_t(x), tableRow + x, clar, baseColor};
                x += meshsimd::CompositeFull(run, in1 - x + 1);
                if (x > in1) break;
            }
            for (const int stop = std::min(in1, x + 15); x <= stop; ++x)
                put(x, workRow + std::size_t(x - f.x0) * 3, exeRow[x - f.x0]);
        }
        outside(std::max(rx0, in1 + 1), rx1);
    }
}

// Clears the run's pixel table between passes: the whole form clears the
// frame, the bounded form the rows that earlier passes marked.
void ClearRunPixelTable()
{
    const Frame& f = g_run.f;
    if (g_frameMode == MeshEngineFrame::Whole) {
        MeshForm->ClearPixelTable(f.w, f.h);
        return;
    }
    if (!ModelHost->MeshPixelTable || g_run.dirtyY0 > g_run.dirtyY1) return;
    std::memset(ModelHost->MeshPixelTable + std::size_t(g_run.dirtyY0 - f.y0) * f.w, 0,
                std::size_t(g_run.dirtyY1 - g_run.dirtyY0 + 1) * f.w);
    g_run.dirtyY0 = 0;
    g_run.dirtyY1 = -1;
}

// The photograph's pixel as the work image started (BImageL when layers exist).
const BYTE* SourceImage() { return ModelHost->LayerPageCnt > 0 ? ModelHost->BImageL : ModelHost->BImage; }
}  // namespace

// ===== Working memory =====

namespace meshengine {
WorkingMemory& EngineMemory() { return g_memory; }

// The engine's threads take scratch memory of their own too.
std::mutex g_memoryLock;

void WorkTook(std::size_t bytes)
{
    std::lock_guard<std::mutex> lock(g_memoryLock);
    g_memory.current += std::int64_t(bytes);
    g_memory.peak = std::max(g_memory.peak, g_memory.current);
}

void WorkGave(std::size_t bytes)
{
    std::lock_guard<std::mutex> lock(g_memoryLock);
    g_memory.current -= std::int64_t(bytes);
}

void* WorkAlloc(std::size_t bytes)
{
    void* p = MemAlloc(bytes);
    if (p) WorkTook(bytes);
    return p;
}

void WorkFree(void* block, std::size_t bytes)
{
    if (!block) return;
    MemFree(block);
    WorkGave(bytes);
}
}  // namespace meshengine

void SetMeshEngineFrame(MeshEngineFrame frame) { g_frameMode = frame; }
MeshEngineFrame GetMeshEngineFrame() { return g_frameMode; }
std::int64_t MeshEnginePeakMemory() { return g_memory.peak; }
void ResetMeshEnginePeakMemory() { g_memory.peak = g_memory.current; }

// ===== The run (MeshExecute) =====

void TMeshForm::CopyKite2Norm(int iPage, int k)
{
    if (iPage < 0 || iPage >= kMaxMeshPages || !ModelHost->Mesh[iPage] || k < 0 || k >= kMaxKites) return;
    TMfSceneState::MESH& m = *ModelHost->Mesh[iPage];
    m.DisplayMode = 0;
    // A kite holds at most 17 x 17 points; larger stored counts are cut to that.
    m.Mcnt[0] = ClampCount(m.Kcnt[0], kMaxKitePoints);
    m.Mcnt[1] = ClampCount(m.Kcnt[1], kMaxKitePoints);
    for (int i = 0; i < m.Mcnt[0]; ++i) {
        for (int j = 0; j < m.Mcnt[1]; ++j) {
            m.Mpx[i][j] = GridView::Bound(std::int64_t(m.Kpx[k][i][j]) + m.Kmcx[k]);
            m.Mpy[i][j] = GridView::Bound(std::int64_t(m.Kpy[k][i][j]) + m.Kmcy[k]);
        }
    }
}

void TMeshForm::MeshExecute()
{
    VuxtExeMode = false;
    const int p = ModelHost->MeshActivePage;
    if (p < 0 || p >= kMaxMeshPages || !ModelHost->Mesh[p] || !ModelHost->BInfo) return;
    TMfSceneState::MESH& m = *ModelHost->Mesh[p];
    const int w = ModelHost->BInfo->biWidth;
    const int h = ModelHost->BInfo->biHeight;
    if (w <= 0 || h <= 0) return;

    TMfSceneState::LAYER& layer = ModelHost->Layer[p];
    if (layer.PageMake && layer.Table && layer.BInfo)
        std::memset(layer.Table, 0, std::size_t(layer.BInfo->biWidth) * std::size_t(layer.BInfo->biHeight));
    if (!m.MaterialReadFlag[0] && !m.MaterialColorFlag[0]) return;
    if (ModelHost->HouseProjectMode) {
        PMeHous->MeshExecute(p);
        return;
    }

    const Frame f = RunFrame(m, p, w, h);
    g_run = Run{};
    g_run.w = w;
    g_run.h = h;
    g_run.f = f;
    const std::size_t framePixels = std::size_t(f.w) * f.h;

    if (ModelHost->MeshPixelTable) ClosePixelTable();
    const bool pixelTable = CreatePixelTable(f.w, f.h);
    if (pixelTable) WorkTook(framePixels);
    const bool work = MakeBInfoW(f.w, f.h);
    if (work) WorkTook(ModelHost->BInfoW->biSizeImage);
    ModelHost->MeshExeTable = (pixelTable && work) ? static_cast<BYTE*>(WorkAlloc(framePixels)) : nullptr;

    if (pixelTable && work && ModelHost->MeshExeTable) {
        const bool bBmrFlag = ModelHost->ReadBmrFile(m.TextureName[0]);
        const BYTE* src = SourceImage();
        if (src) {
            if (f.w == w && f.h == h) {
                std::memcpy(ModelHost->BImageW, src, ModelHost->BInfo->biSizeImage);
            } else {
                for (int y = f.y0; y < f.y0 + f.h; ++y)
                    std::memcpy(g_run.Pixel(f.x0, y), src + BitmapPixelOffset(w, h, f.x0, y), std::size_t(f.w) * 3);
            }
        }
        ModelHost->LayerActivePage = p;
        ModelHost->InitImageUndoArea();
        g_run.active = true;

        int exe = m.ExecuteMode;
        bool mapped = true;
        auto passes = [&]() {
            if (m.DropShadowFlag[0]) {
                int dx = 0, dy = 0;
                DropShadowOffset(m, dx, dy);
                ShiftGrid(m, dx, dy);
                MeNormMeshExecute(true, p);
                ShiftGrid(m, -dx, -dy);
                ClearRunPixelTable();
                MeNormMeshExecute(false, p);
            } else {
                MeNormMeshExecute(m.ShadowFlag[0], p);
            }
        };
        if (m.Type == 0) {
            ClearRunPixelTable();
            if (m.DropShadowFlag[0]) {
                passes();
            } else if (!m.GhostMode) {
                ClearRunPixelTable();
                VuxtRightUnderMeshPosition(p);
                MeNormMeshExecute(m.ShadowFlag[0], p);
                if (BImageVuxt) MemRelease(BImageVuxt);
                FreeBitmapInfo(BInfoVuxt);
            } else {
                exe = 0;
                m.MixFlag = false;
                MeshRectExecute(p);
            }
        } else if (m.Type == 1) {
            SaveControlGrid(m);
            for (int k = ClampCount(m.KitePage, kMaxKites) - 1; k >= 0; --k) {
                ClearRunPixelTable();
                CopyKite2Norm(p, k);
                passes();
            }
            RestoreControlGrid(m);
        } else {
            mapped = false;
        }

        if (mapped && ModelHost->BLayerActive && ModelHost->LayerActiveTable) {
            // The layer page is fitted first: it does not read the active
            // buffers, and its rectangle tells which pixels the page keeps.
            LayerForm->LayerMemoryAlloc(p, false);
            int rx0 = f.x0, ry0 = f.y0, rx1 = f.x0 + f.w - 1, ry1 = f.y0 + f.h - 1;
            if (layer.PageMake && layer.BInfo) {
                rx0 = std::min(rx0, std::max(layer.Pos.x, 0));
                ry0 = std::min(ry0, std::max(layer.Pos.y, 0));
                rx1 = std::max(rx1, std::min(layer.Pos.x + layer.BInfo->biWidth - 1, w - 1));
                ry1 = std::max(ry1, std::min(layer.Pos.y + layer.BInfo->biHeight - 1, h - 1));
            }
            const int clar = std::clamp(m.ExecuteClar, 0, 256);
            const bool shade = !m.ShadowFlag[0] && exe != 0;
            const std::size_t stride = std::size_t(BitmapStride(w));
            if (g_frameMode != MeshEngineFrame::Whole) {
                // Rows are independent: chunks of them on the engine's threads.
                const int chunk = 16;
                const int chunks = (ry1 - ry0 + chunk) / chunk;
                ParallelTasks(chunks, [&](int t, int) {
                    const int y0 = ry0 + t * chunk;
                    CompositeRows(m, f, src, clar, shade, rx0, y0, rx1, std::min(ry1, y0 + chunk - 1));
                });
                LayerForm->ActiveToImage();
            }
            int firstCover[256];
            for (int c = 0; c < 256; ++c) firstCover[c] = FirstCoverChannel(c);
            for (int y = ry0; y <= ry1 && g_frameMode == MeshEngineFrame::Whole; ++y) {
                for (int x = rx0; x <= rx1; ++x) {
                    const bool inFrame = f.Contains(x, y);
                    static const BYTE kNoSource[3] = {0, 0, 0};
                    const BYTE* c = inFrame ? g_run.Pixel(x, y)
                                            : (src ? src + BitmapPixelOffset(w, h, x, y) : kNoSource);
                    const int t = inFrame ? ModelHost->MeshExeTable[g_run.Q(x, y)] : 0;
                    int R = c[2], G = c[1], B = c[0];
                    const int a = (clar * (t + 1)) >> 8;
                    if (shade) {
                        int pr, pg, pb;
                        ModelHost->BImageColorGet(x, y, pr, pg, pb);
                        const long long add = ShadeOffset(PhotoBrightness(pr, pg, pb), m.BaseColor);
                        R = ShadeChannel(R, add);
                        G = ShadeChannel(G, add);
                        B = ShadeChannel(B, add);
                    }
                    BYTE* dst = ModelHost->BLayerActive + std::size_t(h - 1 - y) * stride + std::size_t(x) * 3;
                    ModelHost->LayerActiveTable[std::size_t(y) * w + x] = 0;
                    if (a == 1) {
                        // Coverage 1 on the fresh (white, empty) pixel: the blend
                        // depends on the colour alone, taken from a table.
                        int r = firstCover[R], g = firstCover[G], b = firstCover[B];
                        if (std::abs(r - R) < 2 && std::abs(g - G) < 2 && std::abs(b - B) < 2) r = R, g = G, b = B;
                        dst[0] = BYTE(b);
                        dst[1] = BYTE(g);
                        dst[2] = BYTE(r);
                        continue;
                    }
                    dst[0] = dst[1] = dst[2] = 255;
                    SetLayerPixelColor(x, y, R, G, B, a);
                }
            }
            if (g_frameMode == MeshEngineFrame::Whole) LayerForm->ActiveToImage();
        }
        g_run.active = false;
        WorkFree(ModelHost->MeshExeTable, framePixels);
        ModelHost->MeshExeTable = nullptr;
        ModelHost->RestoreBmeFile(bBmrFlag);
    } else {
        WorkFree(ModelHost->MeshExeTable, framePixels);
        ModelHost->MeshExeTable = nullptr;
    }
    if (ModelHost->BImageW) {
        MemRelease(ModelHost->BImageW);
        WorkGave(ModelHost->BInfoW ? ModelHost->BInfoW->biSizeImage : 0);
    }
    if (ModelHost->MeshPixelTable) WorkGave(framePixels);
    ClosePixelTable();
    g_run = Run{};
}

// ===== One pass (MeNormMeshExecute) =====
//
// A pass maps the material of slot 0 over every cell of one grid: the pass's
// fixed values are set up once (PassSetup), each cell gets its material
// rectangle and relief range (CellMap), and each span of a cell row is
// widened over the edge coverage and painted, by the kernels (bounded frame)
// or step by step (whole frame).
namespace {

// The softened copy of a part's mask page for a mask edge mode; no bits
// when the mode is off or the copy cannot be made.
struct SoftMask {
    BYTE* bits = nullptr;
    std::size_t bytes = 0;
    int x = 0, y = 0, w = 0, h = 0;
};

SoftMask MakeSoftMask(const TMfSceneState::MESH& m, int maskPage)
{
    SoftMask soft;
    if (m.MaskEdgeWaterMode == 0 || maskPage < 0 || maskPage >= std::min(ModelHost->MaskPageCnt, kMaxMaskPages))
        return soft;
    const TMfSceneState::MASK& mask = ModelHost->Mask[maskPage];
    if (!mask.Table || mask.Width <= 0 || mask.Height <= 0) return soft;
    soft.bytes = std::size_t(mask.Width) * std::size_t(mask.Height);
    soft.bits = static_cast<BYTE*>(WorkAlloc(soft.bytes));
    if (!soft.bits) return soft;
    std::memcpy(soft.bits, mask.Table, soft.bytes);
    soft.x = mask.Pos.x;
    soft.y = mask.Pos.y;
    soft.w = mask.Width;
    soft.h = mask.Height;
    MaskForm->MaskAntiAlias(m.MaskEdgeWaterMode, soft.w, soft.h, soft.bits);
    return soft;
}

// The frame of a pass's edge coverage: zero outside its own grid, so its
// tables span only that grid's box (a kite's box, not the whole run's).
Frame PassEdgeFrame(const GridView& g, int w, int h)
{
    if (g_frameMode == MeshEngineFrame::Whole) return Frame{0, 0, w, h};
    Extent passExtent;
    passExtent.Add(g);
    if (!passExtent.any) return Frame{0, 0, 1, 1};
    const int ex0 = std::clamp(passExtent.minX, 0, w - 1), ex1 = std::clamp(passExtent.maxX, 0, w - 1);
    const int ey0 = std::clamp(passExtent.minY, 0, h - 1), ey1 = std::clamp(passExtent.maxY, 0, h - 1);
    return Frame{ex0, ey0, ex1 - ex0 + 1, ey1 - ey0 + 1};
}

// What stays fixed during a pass.
struct PassSetup {
    PassSetup(TMfSceneState::MESH& page, int pageIndex, bool shadowFlag) : m(page), iPage(pageIndex), bShadowFlag(shadowFlag) {}

    TMfSceneState::MESH& m;
    int iPage;
    bool bShadowFlag;
    int w = 0, h = 0;  // the photograph
    Frame f;           // the run's frame
    int maskPage = -1;
    SoftMask soft;
    // The material and its extent over the grid.
    int W = 0, H = 0;
    double MW = 0, MH = 0;
    // Linear gradation.
    int c0 = 0, c1 = 0, c2 = 0, c3 = 0;
    bool linearGrad = false;
    float fL = 0, fR = 0;
    // Edge coverage of the pass (null when there is none) and its frame.
    Frame ef;
    BYTE* E = nullptr;
    int U = 0;
    bool shadowPass = false;
    int strength = 0;
    BYTE* exeTable = nullptr;
    BYTE* pixTable = nullptr;
    // The kernels' constants (bounded frame only).
    bool kernels = false;
    TexelFetch fetch;
    TexelTurn turn;
    ProtectionPlane protect;
    bool wrapX = false, wrapY = false;
    double dW = 0, dH = 0;
    // For a size that is a power of two, x / size is x * (1 / size) exactly
    // (both scale by a power of two); other sizes divide.
    bool pow2W = false, pow2H = false;
    double invW = 0, invH = 0;
    long long baseClar = 256;
    bool mapOver = false;
    bool arrange = false;
    std::size_t workStride = 0;
    // A plain colour: every pixel the fetch reaches gets this colour at full
    // clarity, so the pass needs neither the cell position nor the fetch.
    bool plain = false;
    int plainR = 0, plainG = 0, plainB = 0;
    // The vector kernels take the textured pixels of the pass: the pass's
    // part of their constants (the cell's part is added per span).
    bool vector = false;
    meshsimd::TexturedRow row{};
    // ... and lay them where the sums stay inside int.
    bool vectorLay = false;
    // The vector kernels fill the fresh pixels of a plain colour.
    bool vectorPlain = false;

    int Edge(int x, int y) const
    {
        return ef.Contains(x, y) ? E[std::size_t(y - ef.y0) * ef.w + std::size_t(x - ef.x0)] : 0;
    }
};

// Values the step-by-step form carries from pixel to pixel and from cell to
// cell, and the kernels with it: the last cell position (kept for a point
// that has none) and the last footprint ratio (kept for a cell without length).
struct PassCarry {
    double u = 0.0, v = 0.0;
    double ratioX = 1.0, ratioY = 1.0;
};

// Per grid line k: the material position (MW - margin) * k / (count - 1)
// and the relief index of the cells' sides, the same for every cell that
// shares the line. A block of a grid whose count is not one plus a multiple
// of the block size reaches up to step lines beyond the last.
struct GridLine {
    double material;
    int uneven;
};
constexpr int kGridLines = kMaxCurvePoints + 12;

void FillGridLines(GridLine* line, int cnt, int step, double M, int U)
{
    for (int k = 0; k <= cnt + step && k < kGridLines; ++k) {
        line[k].material = (M - kMaterialMargin) * k / (cnt - 1);
        int r = TruncToInt(double(k) * U / (cnt - 1) + 0.5);
        if (r > U - 1) r = U - 1;
        line[k].uneven = r;
    }
}

// One cell of a block as a pass maps it: its corners, the material
// rectangle X0..X1 x Y0..Y1 and the relief range.
struct CellMap {
    CellGeometry cell;
    CellInverse inverse;  // kernels only
    int uneX[2], uneY[2];
    double X0, X1, Y0, Y1, dX, dY;
};

// Returns whether the cell set the footprint ratio (it keeps the carried one
// when a side pair has no length).
bool MakeCellMap(const PassSetup& p, const GridView& g, const GridLine* lineX, const GridLine* lineY, int i, int j,
                 int ii, int jj, CellMap& c, PassCarry& carry)
{
    const int xCnt = g.cnt0;
    const int yCnt = g.cnt1;
    const int U = p.U;
    if (p.kernels) {
        c.uneX[0] = lineX[ii].uneven;
        c.uneX[1] = lineX[ii + 1].uneven;
        c.uneY[0] = lineY[jj].uneven;
        c.uneY[1] = lineY[jj + 1].uneven;
    } else {
        c.uneX[0] = TruncToInt(double(ii) * U / (xCnt - 1) + 0.5);
        c.uneX[1] = TruncToInt(double(ii + 1) * U / (xCnt - 1) + 0.5);
        c.uneY[0] = TruncToInt(double(jj) * U / (yCnt - 1) + 0.5);
        c.uneY[1] = TruncToInt(double(jj + 1) * U / (yCnt - 1) + 0.5);
        for (int* r : {&c.uneX[0], &c.uneX[1], &c.uneY[0], &c.uneY[1]})
            if (*r > U - 1) *r = U - 1;
    }
    if (p.m.DisplayMode == 0) {
        ++c.uneX[0];
        ++c.uneY[0];
        --c.uneX[1];
        --c.uneY[1];
    } else {
        if (ii == i) ++c.uneX[0];
        if (jj == j) ++c.uneY[0];
        if (ii == i + g.step0 - 1) --c.uneX[1];
        if (jj == j + g.step1 - 1) --c.uneY[1];
    }
    const double MW = p.MW;
    const double MH = p.MH;
    c.X0 = p.kernels ? lineX[ii].material : (MW - kMaterialMargin) * ii / (xCnt - 1);
    c.X1 = p.kernels ? lineX[ii + 1].material : (MW - kMaterialMargin) * (ii + 1) / (xCnt - 1);
    c.Y0 = p.kernels ? lineY[jj].material : (MH - kMaterialMargin) * jj / (yCnt - 1);
    c.Y1 = p.kernels ? lineY[jj + 1].material : (MH - kMaterialMargin) * (jj + 1) / (yCnt - 1);
    MakeCell(g, ii, jj, p.w, p.h, c.cell);
    const int* ax = c.cell.xs;
    const int* ay = c.cell.ys;
    if (p.kernels) c.inverse.Set(ax, ay);
    c.dX = c.X1 - c.X0;
    c.dY = c.Y1 - c.Y0;
    const double lenX = (Length(ax[0], ay[0], ax[1], ay[1]) + Length(ax[2], ay[2], ax[3], ay[3])) / 2;
    const double lenY = (Length(ax[0], ay[0], ax[3], ay[3]) + Length(ax[1], ay[1], ax[2], ay[2])) / 2;
    if (!(lenX > 0 && lenY > 0)) return false;
    carry.ratioX = std::max(std::fabs(c.X1 - c.X0) / lenX, 1.0);
    carry.ratioY = std::max(std::fabs(c.Y1 - c.Y0) / lenY, 1.0);
    return true;
}

// Widens a span of row y over the partly covered edge pixels beside it and
// keeps it inside the photo and the run's frame.
void GrowSpanOverEdge(const PassSetup& p, int y, int& left, int& right)
{
    if (p.E) {
        for (int x = left - 1; x >= 0; --x) {
            const int ev = p.Edge(x, y);
            if (!(ev > 0 && ev < 255)) break;
            left = x;
            if (p.Edge(x + 1, y) < ev) break;
        }
        for (int x = right + 1; x <= p.w - 1; ++x) {
            const int ev = p.Edge(x, y);
            if (!(ev > 0 && ev < 255)) break;
            right = x;
            if (p.Edge(x - 1, y) < ev) break;
        }
    }
    if (left < 0) left = 0;
    if (right >= p.w) right = p.w - 1;
    // Every span pixel lies in the frame; the bounds keep it so.
    left = std::max(left, p.f.x0);
    right = std::min(right, p.f.x0 + p.f.w - 1);
}

// The linear gradation's value at material position (cx, cy).
inline int LinearGradation(const PassSetup& p, double cx, double cy)
{
    if (!p.linearGrad) return 0;
    const int gL = p.c0 + TruncToInt(double(p.fL) * cy);
    const int gR = p.c2 + TruncToInt(double(p.fR) * cy);
    const float fg = float((gR - gL) / p.MW);
    return gL + TruncToInt(double(fg * float(cx)));
}

// The colour laid at a pixel after the over-paint and the tone correction.
inline void CorrectTone(const TMfSceneState::MESH& m, int& R, int& G, int& B)
{
    B = ApplyCorrection(B, m.CorrectionBlue);
    G = ApplyCorrection(G, m.CorrectionGreen);
    R = ApplyCorrection(R, m.CorrectionRed);
    R = ApplyCorrection(R, m.CorrectionBright);
    G = ApplyCorrection(G, m.CorrectionBright);
    B = ApplyCorrection(B, m.CorrectionBright);
}

// Whether a row of a cell has found a cell position yet. A point without a
// position of its own before that takes the one carried from another row or
// cell, which a band of rows cannot know: the band then says so (crossed)
// and stops.
struct RowWatch {
    bool found = false;
    bool crossed = false;
};

// PaintSpanKernels for a plain colour: the same steps without the cell
// position, the material position and the fetch, whose result is known.
// The span is cut once into the parts inside and outside the protection
// and edge tables, and the loop is made for each set of the pass's flags.
struct PlainRow {
    BYTE* exe;   // the run's tables and work image from the frame's left
    BYTE* pix;
    BYTE* work;
    int frameX0;
    const BYTE* protect;  // from protectX0, where present
    int protectX0;
    const BYTE* edge;  // from edgeX0, where present
    int edgeX0;
};

template <bool kProtect, bool kSoft, bool kEdge, bool kMapOver>
void PaintPlainPixels(const PassSetup& p, const PlainRow& r, int from, int to, const int (&tone)[3], const int (&raw)[3])
{
    for (int x = from; x <= to; ++x) {
        const int i = x - r.frameX0;
        const int mk = kProtect ? r.protect[x - r.protectX0] : 0;
        if (kProtect && mk >= 255) continue;
        if (!kMapOver && r.pix[i] != 0) continue;
        long long a = p.baseClar;
        if (kSoft) a = (a * (256 - mk)) >> 8;
        // The fetch's clarity is 256: (a * 256) >> 8 is a.
        if (p.E) a = (a * ((kEdge ? r.edge[x - r.edgeX0] : 0) + 1)) >> 8;
        int ai = int(std::clamp<long long>(a, 1, 256));
        BYTE* px = r.work + std::size_t(i) * 3;
        const int old = r.exe[i];
        int R = tone[0], G = tone[1], B = tone[2];
        if (old > 0) {
            R = raw[0], G = raw[1], B = raw[2];
            ai = OverPaint(R, G, B, px[2], px[1], px[0], ai, old);
            CorrectTone(p.m, R, G, B);
        }
        px[0] = BYTE(B);
        px[1] = BYTE(G);
        px[2] = BYTE(R);
        r.exe[i] = BYTE(ai - 1);
        r.pix[i] = 1;
    }
}

template <bool kProtect, bool kSoft, bool kEdge>
void PaintPlainPart(const PassSetup& p, const PlainRow& r, int from, int to, const int (&tone)[3], const int (&raw)[3])
{
    auto scalar = [&](int a, int b) {
        if (p.mapOver)
            PaintPlainPixels<kProtect, kSoft, kEdge, true>(p, r, a, b, tone, raw);
        else
            PaintPlainPixels<kProtect, kSoft, kEdge, false>(p, r, a, b, tone, raw);
    };
    if (kProtect || kSoft || !p.vectorPlain) {
        if (from <= to) scalar(from, to);
        return;
    }
    // Unprotected pixels: fresh ones in groups by the vector kernels, a
    // group they leave (earlier paint to blend over) here.
    int x = from;
    while (x <= to) {
        const std::size_t i = std::size_t(x - r.frameX0);
        const meshsimd::PlainRun run{r.exe + i, r.pix + i, r.work + 3 * i, kEdge ? r.edge + (x - r.edgeX0) : nullptr,
                                     p.E != nullptr, p.mapOver, int(p.baseClar), BYTE(tone[0]), BYTE(tone[1]),
                                     BYTE(tone[2])};
        x += meshsimd::FillPlain(run, 0, to - x);
        if (x > to) break;
        const int stop = std::min(to, x + 15);
        scalar(x, stop);
        x = stop + 1;
    }
}

template <bool kProtect>
void PaintPlainProtected(const PassSetup& p, const PlainRow& r, int from, int to, int edge0, int edge1,
                         const int (&tone)[3], const int (&raw)[3])
{
    // Pixels outside the edge table have edge value 0.
    const bool soft = p.soft.bits != nullptr;
    auto part = [&](auto kEdge, int a, int b) {
        if (soft)
            PaintPlainPart<kProtect, true, decltype(kEdge)::value>(p, r, a, b, tone, raw);
        else
            PaintPlainPart<kProtect, false, decltype(kEdge)::value>(p, r, a, b, tone, raw);
    };
    if (!r.edge) {
        part(std::false_type{}, from, to);
        return;
    }
    part(std::false_type{}, from, std::min(to, edge0 - 1));
    part(std::true_type{}, std::max(from, edge0), std::min(to, edge1 - 1));
    part(std::false_type{}, std::max(from, edge1), to);
}

void PaintSpanPlain(const PassSetup& p, int y, int left, int right)
{
    const Frame& f = p.f;
    const std::size_t rowQ = std::size_t(y - f.y0) * f.w;
    const Frame& ef = p.ef;
    PlainRow r;
    r.exe = p.exeTable + rowQ;
    r.pix = p.pixTable + rowQ;
    r.work = ModelHost->BImageW + std::size_t(f.h - 1 - (y - f.y0)) * p.workStride;
    r.frameX0 = f.x0;
    const BYTE* const protectRow = p.protect.Row(y);
    const BYTE* const edgeRow = (p.E && y >= ef.y0 && y < ef.y0 + ef.h) ? p.E + std::size_t(y - ef.y0) * ef.w : nullptr;
    r.protect = protectRow;
    r.protectX0 = p.protect.x0;
    r.edge = edgeRow;
    r.edgeX0 = ef.x0;
    const int edge0 = ef.x0, edge1 = ef.x0 + ef.w;
    const int raw[3] = {p.bShadowFlag ? 0 : p.plainR, p.bShadowFlag ? 0 : p.plainG, p.bShadowFlag ? 0 : p.plainB};
    // The tone correction of the colour where nothing was painted before.
    int tone[3] = {raw[0], raw[1], raw[2]};
    CorrectTone(p.m, tone[0], tone[1], tone[2]);
    if (!protectRow) {
        PaintPlainProtected<false>(p, r, left, right, edge0, edge1, tone, raw);
        return;
    }
    // Pixels outside the protection table are not protected.
    const int in0 = p.protect.x0, in1 = p.protect.x0 + p.protect.width;
    PaintPlainProtected<false>(p, r, left, std::min(right, in0 - 1), edge0, edge1, tone, raw);
    PaintPlainProtected<true>(p, r, std::max(left, in0), std::min(right, in1 - 1), edge0, edge1, tone, raw);
    PaintPlainProtected<false>(p, r, std::max(left, in1), right, edge0, edge1, tone, raw);
}

// The rows of the run's tables, the work image, the protection and the
// edge coverage that a span of row y of a pass paints.
struct SpanRows {
    SpanRows(const PassSetup& p, int y)
    {
        const Frame& f = p.f;
        const std::size_t rowQ = std::size_t(y - f.y0) * f.w;
        exe = p.exeTable + rowQ;
        pix = p.pixTable + rowQ;
        work = ModelHost->BImageW + std::size_t(f.h - 1 - (y - f.y0)) * p.workStride;
        protect = p.protect.Row(y);
        const Frame& ef = p.ef;
        edge = (p.E && y >= ef.y0 && y < ef.y0 + ef.h) ? p.E + std::size_t(y - ef.y0) * ef.w : nullptr;
        edgeX0 = ef.x0;
        edgeX1 = ef.x0 + ef.w;
    }
    BYTE* exe;
    BYTE* pix;
    BYTE* work;
    const BYTE* protect;
    const BYTE* edge;
    int edgeX0, edgeX1;
};

// Lays the fetched colour (R, G, B) of clarity cov at pixel x with the
// clarity a the pass and the protection give: the edge coverage, the shadow,
// the over-paint of earlier paint of the run and the tone correction.
inline void LayTexel(const PassSetup& p, const SpanRows& rows, int x, long long a, int R, int G, int B, int cov)
{
    const Frame& f = p.f;
    a = (a * cov) >> 8;
    if (p.E) {
        const int ev = (rows.edge && x >= rows.edgeX0 && x < rows.edgeX1) ? rows.edge[x - rows.edgeX0] : 0;
        a = (a * (ev + 1)) >> 8;
    }
    int ai = int(std::clamp<long long>(a, 1, 256));
    if (p.bShadowFlag) R = G = B = 0;
    BYTE* px = rows.work + std::size_t(x - f.x0) * 3;
    const int old = rows.exe[x - f.x0];
    if (old > 0) ai = OverPaint(R, G, B, px[2], px[1], px[0], ai, old);
    CorrectTone(p.m, R, G, B);
    px[0] = BYTE(B);
    px[1] = BYTE(G);
    px[2] = BYTE(R);
    rows.exe[x - f.x0] = BYTE(ai - 1);
    rows.pix[x - f.x0] = 1;
}

// The footprint ratios and material positions the vector kernels take:
// far inside the range where the footprint's texel numbers stay exact.
constexpr double kVectorRange = double(1 << 20);

// PaintSpanKernels through the vector kernels: the pixels to paint are
// gathered in batches, inverted and fetched together, then laid in order.
// Returns the pixel from which the scalar form goes on: right + 1 when all
// are painted, the first of a batch with a pixel that has no position of
// its own (it takes the carried one), left for a footprint out of range.
int PaintSpanVector(const PassSetup& p, const CellMap& c, PassCarry& carry, const SpanRows& rows, int y, int left,
                    int right, RowWatch* watch)
{
    if (!(carry.ratioX < kVectorRange) || !(carry.ratioY < kVectorRange)) return left;
    meshsimd::TexturedRow row = p.row;
    const BilinearCell::Constants k = c.inverse.Terms();
    row.ax0 = k.ax0;
    row.ay0 = k.ay0;
    row.d1x = k.d1x;
    row.d1y = k.d1y;
    row.d2x = k.d2x;
    row.d2y = k.d2y;
    row.d3x = k.d3x;
    row.d3y = k.d3y;
    row.a = k.a;
    row.c12 = k.c12;
    row.c21 = k.c21;
    row.f = k.f;
    row.y = y;
    row.X0 = c.X0;
    row.dX = c.dX;
    row.Y0 = c.Y0;
    row.dY = c.dY;
    row.ratioX = carry.ratioX;
    row.ratioY = carry.ratioY;
    const Frame& f = p.f;
    meshsimd::TexelBatch batch;
    const meshsimd::LayRun lay{rows.exe, rows.pix, rows.work, f.x0, rows.edge, rows.edgeX0, rows.edgeX1, p.E != nullptr,
                               int(p.baseClar), p.soft.bits != nullptr, p.bShadowFlag,
                               {p.m.CorrectionBlue, p.m.CorrectionGreen, p.m.CorrectionRed, p.m.CorrectionBright}};
    auto layBatch = [&]() {
        if (batch.n == 0) return true;
        if (!meshsimd::FetchTexels(row, batch)) return false;
        // Neighbours on fresh pixels in groups by the vector kernels, a group
        // they leave (a blend over earlier paint, a gap) here.
        int i = 0;
        while (i < batch.n) {
            if (p.vectorLay) i = meshsimd::LayTexels(lay, batch, i);
            for (const int stop = std::min(batch.n, i + 16); i < stop; ++i) {
                long long a = p.baseClar;
                if (p.soft.bits) a = (a * (256 - batch.mk[i])) >> 8;
                if (!batch.ok[i]) continue;
                LayTexel(p, rows, batch.x[i], a, batch.r[i], batch.g[i], batch.b[i], batch.clar[i]);
            }
        }
        // Every pixel found a position; the last one's is carried on.
        carry.u = batch.u[batch.n - 1];
        carry.v = batch.v[batch.n - 1];
        if (watch) watch->found = true;
        batch.n = 0;
        return true;
    };
    for (int x = left; x <= right; ++x) {
        const int mk = p.protect.At(rows.protect, x);
        if (mk >= 255) continue;
        if (!p.mapOver && rows.pix[x - f.x0] != 0) continue;
        batch.x[batch.n] = x;
        batch.mk[batch.n] = mk;
        if (++batch.n == meshsimd::kBatch && !layBatch()) return batch.x[0];
    }
    return layBatch() ? right + 1 : batch.x[0];
}

// Paints pixels left..right of row y of a cell through the kernels: one row
// of the run's tables, the pass's constants, no calls per pixel but the fetch.
void PaintSpanKernels(const PassSetup& p, const CellMap& c, PassCarry& carry, int y, int left, int right,
                      RowWatch* watch = nullptr)
{
    if (left > right) return;
    if (p.plain) {
        PaintSpanPlain(p, y, left, right);
        return;
    }
    const SpanRows rows(p, y);
    const int from = p.vector ? PaintSpanVector(p, c, carry, rows, y, left, right, watch) : left;
    const Frame& f = p.f;
    double& u = carry.u;
    double& v = carry.v;
    for (int x = from; x <= right; ++x) {
        const int mk = p.protect.At(rows.protect, x);
        if (mk >= 255) continue;
        if (!p.mapOver && rows.pix[x - f.x0] != 0) continue;
        const bool placed = c.inverse.Convert(x, y, u, v);
        if (watch) {
            if (placed) {
                watch->found = true;
            } else if (!watch->found) {
                watch->crossed = true;
                return;
            }
        }
        const double cx = c.X0 + c.dX * u;
        const double cy = c.Y0 + c.dY * v;
        const double qx = p.pow2W ? cx * p.invW : cx / p.dW;
        const double qy = p.pow2H ? cy * p.invH : cy / p.dH;
        double tx = p.wrapX ? cx - std::trunc(qx) * p.dW : cx;
        double ty = p.wrapY ? cy - std::trunc(qy) * p.dH : cy;
        const int grad = LinearGradation(p, cx, cy);
        p.turn.Apply(tx, ty);
        long long a = p.baseClar;
        if (p.soft.bits) a = (a * (256 - mk)) >> 8;
        int R, G, B, cov;
        if (!p.fetch.Fetch(tx, ty, grad, cx, cy, qx, qy, u, v, p.MW, p.MH, c.uneX, c.uneY, carry.ratioX, carry.ratioY,
                           p.arrange, R, G, B, cov))
            continue;
        LayTexel(p, rows, x, a, R, G, B, cov);
    }
}

// The same span in the plain step-by-step form: the mask test, the cell
// inversion, the rotation and the texel fetch through their own functions.
void PaintSpanStepByStep(TMeshForm& form, const PassSetup& p, CellMap& c, PassCarry& carry, int y, int left,
                         int right)
{
    const TMfSceneState::MESH& m = p.m;
    const int* ax = c.cell.xs;
    const int* ay = c.cell.ys;
    double& u = carry.u;
    double& v = carry.v;
    for (int x = left; x <= right; ++x) {
        const std::size_t q = g_run.Q(x, y);
        const int mk = p.soft.bits ? form.MaskEnableCheck(p.maskPage, x, y, p.soft.x, p.soft.y, p.soft.w, p.soft.h,
                                                          true, p.soft.bits)
                                   : form.MaskEnableCheck(p.maskPage, x, y);
        if (mk >= 255) continue;
        if (!m.MeshMapMethod && p.pixTable[q] != 0) continue;
        PCalcCom->MeshConvert(ax, ay, x, y, u, v);
        const double cx = c.X0 + (c.X1 - c.X0) * u;
        const double cy = c.Y0 + (c.Y1 - c.Y0) * v;
        double tx = p.MW >= p.W ? cx - std::trunc(cx / p.W) * p.W : cx;
        double ty = p.MH >= p.H ? cy - std::trunc(cy / p.H) * p.H : cy;
        const int grad = LinearGradation(p, cx, cy);
        form.GetMaterialRotatePosition(p.iPage, p.W, p.H, tx, ty);
        long long a = 256;
        if (p.shadowPass) a = ((long long)(p.strength - 1) * 256) / 100;
        if (p.soft.bits) a = (a * (256 - mk)) >> 8;
        int R, G, B, cov;
        if (!form.GetConvertPixel(p.iPage, p.W, p.H, tx, ty, grad, cx, cy, u, v, p.MW, p.MH, c.uneX, c.uneY,
                                  carry.ratioX, carry.ratioY, m.MatArrangeMode[0], R, G, B, cov))
            continue;
        a = (a * cov) >> 8;
        if (p.E) a = (a * (p.Edge(x, y) + 1)) >> 8;
        int ai = int(std::clamp<long long>(a, 1, 256));
        if (p.bShadowFlag) R = G = B = 0;
        BYTE* px = g_run.Pixel(x, y);
        if (p.exeTable[q] > 0) ai = OverPaint(R, G, B, px[2], px[1], px[0], ai, p.exeTable[q]);
        CorrectTone(m, R, G, B);
        px[0] = BYTE(B);
        px[1] = BYTE(G);
        px[2] = BYTE(R);
        p.exeTable[q] = BYTE(ai - 1);
        p.pixTable[q] = 1;
    }
}

// ----- Bands of rows on the engine's threads -----
//
// A pass's rows are independent: a pixel reads and writes only its own row
// of the run's tables, and every row sees the cells in the same order as
// the serial walk. What joins them is PassCarry. The footprint ratio is a
// cell's own or the last one set before it: a walk over the cells in order
// gives each cell its value beforehand. The cell position (u, v) carries
// only where the inversion finds none; inside one row of a cell the earlier
// pixels of the same row give it, exactly as in the serial walk. Only when
// the first inverted pixel of a cell's row has no position does the value
// come from another row, so a band in which that happens is put back as it
// was and painted afterwards on this thread, in the serial order, the
// positions carried over the other bands taken from what they recorded.
// Cells whose inversion never fails (most: a and f non-zero, or a
// parallelogram) need none of this.

int g_bandRows = 0;  // forced band height, 0: chosen from the frame and the threads
std::int64_t g_serialBands = 0;

// The cells of a pass in the serial order: block (i, j), then cells (ii, jj).
struct CellOrder {
    int step0 = 1, step1 = 1, blocksJ = 0, perBlock = 1, total = 0;
    CellOrder(const GridView& g)
    {
        step0 = g.step0;
        step1 = g.step1;
        perBlock = step0 * step1;
        const int blocksI = g.cnt0 >= 2 ? (g.cnt0 - 1 + step0 - 1) / step0 : 0;
        blocksJ = g.cnt1 >= 2 ? (g.cnt1 - 1 + step1 - 1) / step1 : 0;
        total = blocksI * blocksJ * perBlock;
    }
    void Decode(int k, int& i, int& j, int& ii, int& jj) const
    {
        const int b = k / perBlock, w = k % perBlock;
        i = (b / blocksJ) * step0;
        j = (b % blocksJ) * step1;
        ii = i + w / step1;
        jj = j + w % step1;
    }
};

// A cell as a band paints it: its place in the order, the footprint ratio
// it takes over from the cells before it (an index into the pass's list of
// such ratios; -1 for a cell that sets its own), and whether its inversion
// can fail.
struct BandCell {
    int k;
    int ratio;
    bool canFail;
};
struct Ratio {
    double x, y;
};

// The position a band's rows of cell k left last.
struct CarriedPosition {
    int k;
    double u, v;
};

struct Band {
    int y0 = 0, y1 = -1;
    std::vector<BandCell> cells;
    bool serial = false;                // put back, painted afterwards in order
    std::vector<CarriedPosition> last;  // cells that found a position in the band
};

// The rows y0..y1 of the run's work image and tables, kept or put back.
void KeepRows(const PassSetup& p, int y0, int y1, std::vector<BYTE>& keep, bool back)
{
    const Frame& f = p.f;
    const std::size_t w = std::size_t(f.w);
    const std::size_t rows = std::size_t(y1 - y0 + 1);
    const std::size_t need = rows * w * 5;
    if (keep.capacity() < need) {
        // Counted until the pass gives every thread's copy back.
        const std::size_t had = keep.capacity();
        keep.reserve(need);
        WorkTook(keep.capacity() - had);
    }
    keep.resize(need);
    BYTE* k = keep.data();
    for (int y = y0; y <= y1; ++y) {
        BYTE* const work = ModelHost->BImageW + std::size_t(f.h - 1 - (y - f.y0)) * p.workStride;
        BYTE* const exe = p.exeTable + std::size_t(y - f.y0) * w;
        BYTE* const pix = p.pixTable + std::size_t(y - f.y0) * w;
        for (auto [row, bytes] : {std::pair{work, 3 * w}, std::pair{exe, w}, std::pair{pix, w}}) {
            if (back)
                std::memcpy(row, k, bytes);
            else
                std::memcpy(k, row, bytes);
            k += bytes;
        }
    }
}

template <typename F>
void CellRowSpans(const PassSetup& p, const CellMap& c, int y, F&& paint)
{
    CellSpans(c.cell.xs, c.cell.ys, y, c.cell.right, p.w, [&](int left, int right) {
        GrowSpanOverEdge(p, y, left, right);
        paint(left, right);
    });
}

void PaintBand(const PassSetup& p, const GridView& g, const GridLine* lineX, const GridLine* lineY,
               const CellOrder& order, const std::vector<Ratio>& inherited, Band& band, bool record,
               std::vector<BYTE>& keep)
{
    // The rows are kept only when a pixel of the band can go without a
    // position: a plain colour inverts nothing, and most cells whose
    // inversion can fail somewhere have no such point on their rows here.
    bool canFail = false;
    PassCarry carry;
    CellMap c;
    for (const BandCell& e : band.cells) {
        if (canFail || p.plain) break;
        if (!e.canFail) continue;
        int i, j, ii, jj;
        order.Decode(e.k, i, j, ii, jj);
        MakeCellMap(p, g, lineX, lineY, i, j, ii, jj, c, carry);
        for (int y = std::max(c.cell.top, band.y0); y <= std::min(c.cell.bottom, band.y1) && !canFail; ++y)
            CellRowSpans(p, c, y, [&](int left, int right) {
                double u = 0, v = 0;
                for (int x = left; x <= right && !canFail; ++x) canFail = !c.inverse.Convert(x, y, u, v);
            });
    }
    if (canFail) KeepRows(p, band.y0, band.y1, keep, false);
    for (const BandCell& e : band.cells) {
        int i, j, ii, jj;
        order.Decode(e.k, i, j, ii, jj);
        if (e.ratio >= 0) {
            carry.ratioX = inherited[std::size_t(e.ratio)].x;
            carry.ratioY = inherited[std::size_t(e.ratio)].y;
        }
        MakeCellMap(p, g, lineX, lineY, i, j, ii, jj, c, carry);
        const int top = std::max(c.cell.top, band.y0);
        const int bottom = std::min(c.cell.bottom, band.y1);
        bool found = false;
        for (int y = top; y <= bottom; ++y) {
            RowWatch watch;
            CellRowSpans(p, c, y, [&](int left, int right) {
                if (!watch.crossed) PaintSpanKernels(p, c, carry, y, left, right, &watch);
            });
            if (watch.crossed) {
                assert(canFail);  // the scan above met the same point
                KeepRows(p, band.y0, band.y1, keep, true);
                band.serial = true;
                band.last.clear();
                return;
            }
            found = found || watch.found;
        }
        if (found && record) band.last.push_back(CarriedPosition{e.k, carry.u, carry.v});
    }
}

// Paints one pass (kernels) in bands of rows on the engine's threads.
void PaintPassInBands(const PassSetup& p, const GridView& g, const GridLine* lineX, const GridLine* lineY)
{
    const Frame& f = p.f;
    const CellOrder order(g);
    if (order.total <= 0 || f.h <= 0) return;
    const int threads = EngineThreadCount();
    const int rows = g_bandRows > 0 ? g_bandRows : std::clamp((f.h + 4 * threads - 1) / (4 * threads), 8, 64);
    const int bandCount = (f.h + rows - 1) / rows;
    std::vector<Band> bands(static_cast<std::size_t>(bandCount));
    for (int b = 0; b < bandCount; ++b) {
        bands[b].y0 = f.y0 + b * rows;
        bands[b].y1 = std::min(f.y0 + (b + 1) * rows, f.y0 + f.h) - 1;
    }
    // The cells of each band, with the footprint ratio the serial walk has for them.
    bool anyCanFail = false;
    std::vector<Ratio> inherited;
    {
        PassCarry carry;
        CellMap c;
        for (int k = 0; k < order.total; ++k) {
            int i, j, ii, jj;
            order.Decode(k, i, j, ii, jj);
            const bool own = MakeCellMap(p, g, lineX, lineY, i, j, ii, jj, c, carry);
            const int top = std::max(c.cell.top, f.y0);
            const int bottom = std::min(c.cell.bottom, f.y0 + f.h - 1);
            if (top > bottom) continue;
            const BandCell e{k, own ? -1 : int(inherited.size()), c.inverse.CanFail()};
            if (!own) inherited.push_back(Ratio{carry.ratioX, carry.ratioY});
            anyCanFail = anyCanFail || e.canFail;
            for (int b = (top - f.y0) / rows; b <= (bottom - f.y0) / rows; ++b) {
                bands[b].cells.push_back(e);
            }
        }
    }
    std::size_t listBytes = bands.capacity() * sizeof(Band) + inherited.capacity() * sizeof(Ratio);
    for (const Band& band : bands) listBytes += band.cells.capacity() * sizeof(BandCell);
    WorkTook(listBytes);
    std::vector<std::vector<BYTE>> keep(static_cast<std::size_t>(threads));
    ParallelTasks(bandCount, [&](int b, int slot) {
        PaintBand(p, g, lineX, lineY, order, inherited, bands[b], anyCanFail, keep[std::size_t(slot)]);
    });
    std::size_t keepBytes = 0;
    for (const std::vector<BYTE>& k : keep) keepBytes += k.capacity();
    keep.clear();
    WorkGave(keepBytes);
    std::size_t lastBytes = 0;
    for (const Band& band : bands) lastBytes += band.last.capacity() * sizeof(CarriedPosition);
    WorkTook(lastBytes);
    listBytes += lastBytes;
    // Bands put back: painted in the serial order, the carried position taken
    // from every band's rows of a cell in turn.
    const auto serial = std::count_if(bands.begin(), bands.end(), [](const Band& b) { return b.serial; });
    g_serialBands += serial;
    if (serial > 0) {
        std::vector<std::size_t> cursor(bands.size(), 0);
        PassCarry carry;
        CellMap c;
        for (int k = 0; k < order.total; ++k) {
            int i, j, ii, jj;
            order.Decode(k, i, j, ii, jj);
            MakeCellMap(p, g, lineX, lineY, i, j, ii, jj, c, carry);
            const int top = std::max(c.cell.top, f.y0);
            const int bottom = std::min(c.cell.bottom, f.y0 + f.h - 1);
            if (top > bottom) continue;
            for (int b = (top - f.y0) / rows; b <= (bottom - f.y0) / rows; ++b) {
                Band& band = bands[b];
                if (!band.serial) {
                    std::size_t& at = cursor[b];
                    if (at < band.last.size() && band.last[at].k == k) {
                        carry.u = band.last[at].u;
                        carry.v = band.last[at].v;
                        ++at;
                    }
                    continue;
                }
                for (int y = std::max(top, band.y0); y <= std::min(bottom, band.y1); ++y)
                    CellRowSpans(p, c, y, [&](int left, int right) { PaintSpanKernels(p, c, carry, y, left, right); });
            }
        }
    }
    WorkGave(listBytes);
}

}  // namespace

void SetMeshEngineBandRows(int rows) { g_bandRows = std::max(rows, 0); }
std::int64_t MeshEngineSerialBands() { return g_serialBands; }
void ResetMeshEngineSerialBands() { g_serialBands = 0; }

void TMeshForm::MeNormMeshExecute(bool bShadowFlag, int iPage)
{
    if (!g_run.active || iPage < 0 || iPage >= kMaxMeshPages || !ModelHost->Mesh[iPage]) return;
    PassSetup p(*ModelHost->Mesh[iPage], iPage, bShadowFlag);
    TMfSceneState::MESH& m = p.m;
    p.w = g_run.w;
    p.h = g_run.h;
    p.f = g_run.f;
    p.maskPage = PageMask(m);
    p.soft = MakeSoftMask(m, p.maskPage);

    ModelHost->MaterialOper = 0;
    const LPBITMAPINFOHEADER info = m.BInfMat[0];
    if (!info || !m.BImgMat[0] || info->biWidth <= 0 || info->biHeight <= 0) {
        WorkFree(p.soft.bits, p.soft.bytes);
        return;
    }
    p.W = info->biWidth;
    p.H = info->biHeight;
    MaterialExtent(m, p.W, p.H, p.MW, p.MH);
    p.c0 = m.GradColor[0][0], p.c1 = m.GradColor[0][1], p.c2 = m.GradColor[0][2], p.c3 = m.GradColor[0][3];
    p.linearGrad = m.GradFlag[0] && m.GradType[0] == 0;
    p.fL = float((p.c1 - p.c0) / p.MH);
    p.fR = float((p.c3 - p.c2) / p.MH);

    const GridView g = PageGrid(m, ModelHost->MeshLotCnt);
    p.ef = PassEdgeFrame(g, p.w, p.h);
    p.E = MakeEdgeCoverage(m, p.ef, p.w, p.h);
    p.U = ModelHost->MeshUnevenSize;
    p.shadowPass = bShadowFlag && m.DropShadowFlag[0];
    p.strength = m.DropShadowSize[0][2];
    p.exeTable = ModelHost->MeshExeTable;
    p.pixTable = ModelHost->MeshPixelTable;

    // The bounded form paints through the kernels with their constants taken
    // once per pass and cell; the whole form keeps the step-by-step calls.
    p.kernels = g_frameMode != MeshEngineFrame::Whole;
    if (p.kernels) {
        p.fetch.Set(m, ModelHost->AreaMeanMode(), p.U);
        p.turn.Set(m.MeshRotateMode[0], p.W, p.H);
        if (p.soft.bits) {
            p.protect = ProtectionPlane{p.soft.bits, p.soft.x, p.soft.y, p.soft.w, p.soft.h};
        } else if (p.maskPage >= 0 && p.maskPage < std::min(ModelHost->MaskPageCnt, kMaxMaskPages) &&
                   ModelHost->Mask[p.maskPage].Table) {
            const TMfSceneState::MASK& mask = ModelHost->Mask[p.maskPage];
            p.protect = ProtectionPlane{mask.Table, mask.Pos.x, mask.Pos.y, mask.Width, mask.Height};
        }
    }
    p.wrapX = p.MW >= p.W;
    p.wrapY = p.MH >= p.H;
    p.dW = p.W;
    p.dH = p.H;
    p.pow2W = (p.W & (p.W - 1)) == 0;
    p.pow2H = (p.H & (p.H - 1)) == 0;
    p.invW = 1.0 / p.dW;
    p.invH = 1.0 / p.dH;
    p.baseClar = p.shadowPass ? ((long long)(p.strength - 1) * 256) / 100 : 256;
    p.mapOver = m.MeshMapMethod;
    p.arrange = m.MatArrangeMode[0];
    p.workStride = std::size_t(BitmapStride(p.f.w));
    // A plain colour's fetch always succeeds: a single texel read is always
    // inside, and the area mean of a repeated tile always has weight, as its
    // first sampled column and row weigh more than 0; the material's extent
    // is held where every footprint stays finite and far inside the range
    // that the footprint truncation keeps exact.
    p.plain = p.kernels && p.fetch.PlainColour(p.plainR, p.plainG, p.plainB) &&
              (!p.fetch.TakesAreaMean() ||
               (!p.arrange && std::fabs(p.MW) < 1e15 && std::fabs(p.MH) < 1e15));

    if (p.kernels && !p.plain && meshsimd::Enabled() && !p.turn.Turns() && !p.arrange &&
        std::fabs(p.MW) < kVectorRange && std::fabs(p.MH) < kVectorRange) {
        if (const MaterialPlane* plane = p.fetch.VectorPlane()) {
            p.vector = true;
            meshsimd::TexturedRow& r = p.row;
            r.tolLow = TCalcCom::kTolRootLow;
            r.tolHigh = TCalcCom::kTolRootHigh;
            r.pow2W = p.pow2W;
            r.pow2H = p.pow2H;
            r.wrapX = p.wrapX;
            r.wrapY = p.wrapY;
            r.invW = p.invW;
            r.invH = p.invH;
            r.dW = p.dW;
            r.dH = p.dH;
            r.areaMean = p.fetch.TakesAreaMean();
            r.bits = plane->bits;
            r.W = plane->width;
            r.H = plane->height;
            r.stride = int(plane->stride);
        }
    }

    p.vectorPlain = p.plain && meshsimd::Enabled() && p.baseClar >= 0 && p.baseClar <= 256;
    auto small = [](int k) { return k > -(1 << 24) && k < (1 << 24); };
    p.vectorLay = p.vector && p.baseClar >= 0 && p.baseClar <= 256 && small(m.CorrectionBlue) &&
                  small(m.CorrectionGreen) && small(m.CorrectionRed) && small(m.CorrectionBright);

    const int xCnt = g.cnt0;
    const int yCnt = g.cnt1;
    GridLine lineX[kGridLines];
    GridLine lineY[kGridLines];
    if (p.kernels && xCnt >= 2 && yCnt >= 2) {
        FillGridLines(lineX, xCnt, g.step0, p.MW, p.U);
        FillGridLines(lineY, yCnt, g.step1, p.MH, p.U);
    }
    PassCarry carry;
    CellMap c;
    const bool bands = p.kernels && (EngineThreadCount() > 1 || g_bandRows > 0);
    if (bands) PaintPassInBands(p, g, lineX, lineY);
    for (int i = 0; i < xCnt - 1; i += g.step0) {
        for (int j = 0; j < yCnt - 1; j += g.step1) {
            int bl, bt, br, bb;
            BlockRect(g, i, j, p.w, p.h, bl, bt, br, bb);
            for (int ii = i; ii <= i + g.step0 - 1 && !bands; ++ii) {
                for (int jj = j; jj <= j + g.step1 - 1; ++jj) {
                    MakeCellMap(p, g, lineX, lineY, i, j, ii, jj, c, carry);
                    for (int y = c.cell.top; y <= c.cell.bottom; ++y) {
                        CellSpans(c.cell.xs, c.cell.ys, y, c.cell.right, p.w, [&](int left, int right) {
                            GrowSpanOverEdge(p, y, left, right);
                            if (p.kernels)
                                PaintSpanKernels(p, c, carry, y, left, right);
                            else
                                PaintSpanStepByStep(*this, p, c, carry, y, left, right);
                        });
                    }
                }
            }
            const int bw = br - bl;
            const int bh = bb - bt;
            if (bw > 0 && bh > 0) {
                ModelHost->SetImageUndoArea(bl, bt);
                ModelHost->SetImageUndoArea(bl + bw, bt + bh);
            }
        }
    }
    g_run.MarkRows(p.ef.y0, p.ef.y0 + p.ef.h - 1);
    WorkFree(p.soft.bits, p.soft.bytes);
    WorkFree(p.E, std::size_t(p.ef.w) * p.ef.h);
}

// ===== Rectangle and panel modes =====

void TMeshForm::MeshRectExecute(int iPage)
{
    if (!g_run.active || iPage < 0 || iPage >= kMaxMeshPages || !ModelHost->Mesh[iPage]) return;
    const TMfSceneState::MESH& m = *ModelHost->Mesh[iPage];
    const int maskPage = PageMask(m);
    ModelHost->MaterialOper = 0;
    const LPBITMAPINFOHEADER info = m.BInfMat[0];
    if (!info || !m.BImgMat[0]) return;
    const int right = std::min(info->biWidth, g_run.w);
    const int bottom = std::min(info->biHeight, g_run.h);
    for (int y = 0; y < bottom; ++y) {
        for (int x = 0; x < right; ++x) {
            if (!g_run.f.Contains(x, y)) continue;
            if (MaskEnableCheck(maskPage, x, y) >= 255) continue;
            int R = 0, G = 0, B = 0, C = 0;
            MaterialMixColorGet(iPage, x, y, x, y, R, G, B, C);
            BYTE* px = g_run.Pixel(x, y);
            px[0] = BYTE(B);
            px[1] = BYTE(G);
            px[2] = BYTE(R);
            ModelHost->MeshExeTable[g_run.Q(x, y)] = 255;
            ModelHost->MeshPixelTable[g_run.Q(x, y)] = 1;
        }
    }
    g_run.MarkRows(0, bottom - 1);
    ModelHost->SetImageUndoArea(0, 0);
    ModelHost->SetImageUndoArea(right, bottom);
}

void TMeshForm::VuxtRightUnderMeshPosition(int iPage)
{
    if (iPage < 0 || iPage >= kMaxMeshPages || !ModelHost->Mesh[iPage] || !ModelHost->BInfo) return;
    const TMfSceneState::MESH& m = *ModelHost->Mesh[iPage];
    const LPBITMAPINFOHEADER info = m.BInfMat[0];
    if (!info || info->biWidth <= 0 || info->biHeight <= 0) return;
    const int w = ModelHost->BInfo->biWidth;
    const int h = ModelHost->BInfo->biHeight;
    const int W = info->biWidth;
    const int H = info->biHeight;
    double MW = 0, MH = 0;
    MaterialExtent(m, W, H, MW, MH);
    const GridView g = ControlGrid(m);
    // Only the last pixel of the walk counts: search the cells from the end
    // for it; when its cell position cannot be found, the walk's earlier
    // pixels decide, so the whole walk is made.
    CellGeometry cell;
    auto texel = [&](int ii, int jj, double pu, double pv, double& tx, double& ty) {
        const double X0 = (MW - kMaterialMargin) * ii / (g.cnt0 - 1);
        const double X1 = (MW - kMaterialMargin) * (ii + 1) / (g.cnt0 - 1);
        const double Y0 = (MH - kMaterialMargin) * jj / (g.cnt1 - 1);
        const double Y1 = (MH - kMaterialMargin) * (jj + 1) / (g.cnt1 - 1);
        const double cx = X0 + (X1 - X0) * pu;
        const double cy = Y0 + (Y1 - Y0) * pv;
        tx = MW >= W ? cx - std::trunc(cx / W) * W : cx;
        ty = MH >= H ? cy - std::trunc(cy / H) * H : cy;
    };
    for (int ii = g.cnt0 - 2; ii >= 0; --ii) {
        for (int jj = g.cnt1 - 2; jj >= 0; --jj) {
            MakeCell(g, ii, jj, w, h, cell);
            for (int y = cell.bottom; y >= cell.top; --y) {
                int lastX = -1;
                CellSpans(cell.xs, cell.ys, y, cell.right, w, [&](int left, int right) {
                    if (left < 0) left = 0;
                    if (right >= w) right = w - 1;
                    if (left <= right) lastX = right;
                });
                if (lastX < 0) continue;
                double pu = 0, pv = 0;
                if (PCalcCom->MeshConvert(cell.xs, cell.ys, lastX, y, pu, pv)) {
                    texel(ii, jj, pu, pv, VuxtLastPosX, VuxtLastPosY);
                    return;
                }
                // Rare: the walk's previous pixel decides. Walk it all.
                double u = 0, v = 0;
                for (int a = 0; a < g.cnt0 - 1; ++a) {
                    for (int b = 0; b < g.cnt1 - 1; ++b) {
                        MakeCell(g, a, b, w, h, cell);
                        for (int yy = cell.top; yy <= cell.bottom; ++yy) {
                            CellSpans(cell.xs, cell.ys, yy, cell.right, w, [&](int left, int right) {
                                if (left < 0) left = 0;
                                if (right >= w) right = w - 1;
                                for (int x = left; x <= right; ++x) {
                                    PCalcCom->MeshConvert(cell.xs, cell.ys, x, yy, u, v);
                                    texel(a, b, u, v, VuxtLastPosX, VuxtLastPosY);
                                }
                            });
                        }
                    }
                }
                return;
            }
        }
    }
}

// ===== Highlight =====

namespace {
void Highlight(int iPage, BYTE* bMeshTable)
{
    if (!bMeshTable || !ModelHost->BInfo || iPage < 0 || iPage >= kMaxMeshPages || !ModelHost->Mesh[iPage]) return;
    const TMfSceneState::MESH& m = *ModelHost->Mesh[iPage];
    if (m.Type != 0) return;
    const int w = ModelHost->BInfo->biWidth;
    const int h = ModelHost->BInfo->biHeight;
    const bool layered = ModelHost->LayerPageCnt > 0;
    BYTE* target = layered ? ModelHost->BImageL : ModelHost->BImage;
    if (!target) return;
    const int maskPage = PageMask(m);
    const GridView g = PageGrid(m, ModelHost->MeshLotCnt);
    CellGeometry cell;
    for (int i = 0; i < g.cnt0 - 1; i += g.step0) {
        for (int j = 0; j < g.cnt1 - 1; j += g.step1) {
            for (int ii = i; ii <= i + g.step0 - 1; ++ii) {
                for (int jj = j; jj <= j + g.step1 - 1; ++jj) {
                    MakeCell(g, ii, jj, w, h, cell);
                    for (int y = cell.top; y <= cell.bottom; ++y) {
                        CellSpans(cell.xs, cell.ys, y, cell.right, w, [&](int left, int right) {
                            if (left < 0) left = 0;
                            if (right >= w) right = w - 1;
                            for (int x = left; x <= right; ++x) {
                                const std::size_t q = std::size_t(y) * w + x;
                                if (MeshForm->MaskEnableCheck(maskPage, x, y) >= 255 || bMeshTable[q] != 0) continue;
                                BYTE* px = target + BitmapPixelOffset(w, h, x, y);
                                px[2] = BYTE(std::min(px[2] + 50, 255));
                                px[1] = BYTE(std::min(px[1] + 50, 255));
                                bMeshTable[q] = 255;
                            }
                        });
                    }
                }
            }
        }
    }
}
}  // namespace

void TMeshForm::FlushMeNormMeshExecute(int iPage, BYTE* bMeshTable) { Highlight(iPage, bMeshTable); }

void TMeshForm::xMeNormMeshExecute(int iPage, BYTE* bMeshTable) { Highlight(iPage, bMeshTable); }
