// One pass of the mesh engine (MeNormMeshExecute): the material of slot 0
// mapped over every cell of one grid into the run's work image, with the
// pass's edge coverage, by the kernels (bounded frame, in bands of rows on
// the engine's threads) or step by step (whole frame). See MeshEngine.cpp.

#include "common/CalcCom.h"
#include "model/EngineThreads.h"
#include "model/Mask.h"
#include "model/Mesh.h"
#include "model/MeshEngineInternal.h"
#include "model/MeshNumeric.h"
#include "model/MeshPixelKernels.h"
#include "model/MeshSimd.h"
#include "model/ModelHost.h"
#include "model/RenderState.h"
#include "platform/Memory.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

using namespace meshengine;

// ===== Edge coverage =====

namespace {
// For x in [0, last): a 0 between two 255s becomes 255, reading row[0, last + 2),
// on a sub-sample row in bits: positions 1..last with a 1 on each side and
// a 0 themselves become 1. A filled gap never makes or spoils another (its
// neighbours are 1), so every gap is found from the row as it was.
void CloseSingleGaps(std::uint64_t* row, std::size_t words, int last)
{
    if (last <= 0) return;
    const std::size_t end = std::min(words, std::size_t(last) / 64 + 1);
    std::uint64_t carry = 0;  // the bit before the word, as it was
    for (std::size_t k = 0; k < end; ++k) {
        const std::uint64_t cur = row[k];
        // A word of one value has no gap: a 0 inside it has 0s beside it.
        if (cur == 0 || cur == ~std::uint64_t(0)) {
            carry = cur >> 63;
            continue;
        }
        const std::uint64_t next = k + 1 < words ? row[k + 1] : 0;
        const std::uint64_t left = (cur << 1) | carry;
        const std::uint64_t right = (cur >> 1) | (next << 63);
        std::uint64_t gaps = left & ~cur & right;
        // Only positions 1..last.
        if (k == 0) gaps &= ~std::uint64_t(1);
        const std::size_t lastBit = std::size_t(last) - 64 * k;
        if (lastBit < 63) gaps &= (std::uint64_t(2) << lastBit) - 1;
        carry = cur >> 63;
        row[k] = cur | gaps;
    }
}

// The coverage of a pixel with `count` of its sixteen sub-samples inside:
// their sum in the byte table (255 each) over 16.
constexpr std::array<BYTE, 17> kCoverOfCount = [] {
    std::array<BYTE, 17> t{};
    for (int c = 0; c <= 16; ++c) t[std::size_t(c)] = BYTE(255 * c / 16);
    return t;
}();

// Edge coverage of one pass over the frame: E = the share of the pixel's
// 4 x 4 sub-samples inside the page's blocks, after closing single gaps.
// The bounded form of the same: the sub-samples are made for a few pixel
// rows at a time (every sub-sample row depends on its own scan line only,
// and a pixel sums the four rows of its own band), so the sub-sample table
// spans those rows instead of the frame, in bits: two bytes a pixel. Any
// split of the rows gives the same bytes, so the rows are made either all
// at once on the engine's threads or by the bands of the paint itself,
// each band the rows it paints (a pixel reads the coverage of its own row
// only), which spares the pass a job and its wait.
class BandedEdge {
public:
    BandedEdge() = default;
    BandedEdge(const BandedEdge&) = delete;
    BandedEdge& operator=(const BandedEdge&) = delete;
    ~BandedEdge() { End(); }

    // Takes the coverage table (zero) and a sub-sample table for each of
    // `threadSlots` threads (0: as many as AllRows takes); false (nothing taken)
    // when memory runs out.
    bool Begin(const TMfSceneState::MESH& m, const Frame& f, int w, int h, int threadSlots)
    {
        // Each thread's sub-sample table is of chunk rows: together they
        // take no more than one table of 32 rows.
        constexpr int kBandRows = 32;
        const int threads = EngineThreadCount();
        f_ = f;
        w_ = w;
        h_ = h;
        pixels_ = std::size_t(f.w) * f.h;
        chunk_ = std::min(std::max(2, kBandRows / threads), f.h);
        tables_ = threadSlots > 0 ? threadSlots : std::min(threads, (f.h + chunk_ - 1) / chunk_);
        width_ = 4 * f.w;
        // A spare word after each sub-row: sixteen pixels are read at once.
        words_ = std::size_t(width_ + 63) / 64 + 1;
        bandBytes_ = sizeof(std::uint64_t) * words_ * 4 * std::size_t(chunk_);
        E = static_cast<BYTE*>(WorkAlloc(pixels_));
        S_ = E ? static_cast<std::uint64_t*>(WorkAlloc(bandBytes_ * tables_)) : nullptr;
        if (!S_) {
            End();
            FreeCoverage();
            return false;
        }
        g_ = PageGrid(m, ModelHost->MeshLotCnt);
        // Rows (sub-sample units) of every block, so that rows visit only their own blocks.
        const GridView& g = g_;
        most_ = std::size_t(std::max(0, (g.cnt0 - 1 + g.step0 - 1) / g.step0)) *
                std::size_t(std::max(0, (g.cnt1 - 1 + g.step1 - 1) / g.step1));
        blockBytes_ = std::max<std::size_t>(most_, 1) * sizeof(BlockRows);
        blocks_ = static_cast<BlockRows*>(WorkAlloc(blockBytes_));
        if (!blocks_) {
            End();
            FreeCoverage();
            return false;
        }
        BlockOutline o;
        for (int i = 0; i < g.cnt0 - 1; i += g.step0)
            for (int j = 0; j < g.cnt1 - 1; j += g.step1) {
                MakeBlockOutline(g, i, j, o);
                if (o.n < 2 || blockCount_ >= most_) continue;
                blocks_[blockCount_++] =
                    BlockRows{i, j, *std::min_element(o.ys, o.ys + o.n), *std::max_element(o.ys, o.ys + o.n)};
            }
        x0_ = 4 * f.x0;
        const int colEnd = std::min(x0_ + width_, 4 * w - 4);
        const int local = colEnd - x0_;
        last_ = std::min(local, width_ - 2);
        return true;
    }

    // All rows, in chunks on the engine's threads.
    void AllRows()
    {
        ParallelTasks((f_.h + chunk_ - 1) / chunk_, [&](int c, int slot) {
            const int y = c * chunk_;
            Rows(y, std::min(f_.h, y + chunk_), slot);
        });
    }

    // Image rows [y0, y1] (those inside the frame) on the thread of `slot`.
    void ImageRows(int y0, int y1, int slot)
    {
        Rows(std::max(y0, f_.y0) - f_.y0, std::min(y1, f_.y0 + f_.h - 1) + 1 - f_.y0, slot);
    }

    // Frees the sub-sample tables and the block list; the coverage stays.
    void End()
    {
        WorkFree(blocks_, blockBytes_);
        blocks_ = nullptr;
        WorkFree(S_, bandBytes_ * tables_);
        S_ = nullptr;
    }

    BYTE* E = nullptr;

private:
    struct BlockRows {
        int i, j, minY, maxY;
    };

    void FreeCoverage()
    {
        WorkFree(E, pixels_);
        E = nullptr;
    }

    // Frame rows [r0, r1) in chunks of the slot's table.
    void Rows(int r0, int r1, int slot)
    {
        std::uint64_t* const table = S_ + bandBytes_ / sizeof(std::uint64_t) * std::size_t(slot);
        for (int by = r0; by < r1; by += chunk_) Chunk(table, by, std::min(chunk_, r1 - by));
    }

    void Chunk(std::uint64_t* table, int by, int rows) const
    {
        const Frame& f = f_;
        const std::size_t words = words_;
        SubBits t;
        t.data = table;
        t.words = words;
        t.x0 = x0_;
        t.width = width_;
        t.limitW = 4 * w_;
        t.limitH = 4 * h_;
        t.y0 = 4 * (f.y0 + by);
        t.height = 4 * rows;
        std::memset(table, 0, sizeof(std::uint64_t) * words * std::size_t(t.height));
        BlockOutline o;
        for (std::size_t k = 0; k < blockCount_; ++k) {
            const BlockRows& b = blocks_[k];
            // A polygon fills the rows [minY, maxY) of the photo.
            if (b.maxY <= t.y0 || b.minY >= t.y0 + t.height) continue;
            MakeBlockOutline(g_, b.i, b.j, o);
            FillPolygonBits(o.n, o.xs, o.ys, t);
        }
        const int rowEnd = std::min(t.y0 + t.height, 4 * h_ - 4);
        for (int sy = t.y0; sy < rowEnd; ++sy) CloseSingleGaps(table + std::size_t(sy - t.y0) * words, words, last_);
        for (int y = 0; y < rows; ++y) {
            BYTE* const e = E + std::size_t(by + y) * f.w;
            const std::uint64_t* const s0 = table + std::size_t(4 * y) * words;
            // Sixteen pixels a word: wholly inside or outside (the most)
            // at once, the others by the count of their sixteen sub-samples
            // (each 255 in the byte table: the sum is 255 times the count).
            for (std::size_t k = 0; 16 * k < std::size_t(f.w); ++k) {
                const std::uint64_t q0 = s0[k], q1 = s0[words + k], q2 = s0[2 * words + k], q3 = s0[3 * words + k];
                const int x = int(16 * k);
                const int n = std::min(16, f.w - x);
                if ((q0 | q1 | q2 | q3) == 0) {
                    std::memset(e + x, 0, std::size_t(n));
                    continue;
                }
                if ((q0 & q1 & q2 & q3) == ~std::uint64_t(0)) {
                    std::memset(e + x, 255, std::size_t(n));
                    continue;
                }
                // The count of every nibble of the four words, the even
                // pixels' in the bytes of one sum and the odd ones' in another.
                constexpr std::uint64_t k5 = 0x5555555555555555u, k3 = 0x3333333333333333u,
                                        kF = 0x0F0F0F0F0F0F0F0Fu;
                std::uint64_t even = 0, odd = 0;
                for (std::uint64_t q : {q0, q1, q2, q3}) {
                    q = q - ((q >> 1) & k5);
                    q = (q & k3) + ((q >> 2) & k3);
                    even += q & kF;
                    odd += (q >> 4) & kF;
                }
                for (int i = 0; i < n; ++i) {
                    const int count = int(((i & 1 ? odd : even) >> (8 * (i >> 1))) & 0xFF);
                    e[x + i] = kCoverOfCount[count];
                }
            }
        }
    }

    Frame f_;
    int w_ = 0, h_ = 0;
    std::size_t pixels_ = 0;
    int chunk_ = 1;
    int tables_ = 1;
    int width_ = 0;
    std::size_t words_ = 0;
    std::size_t bandBytes_ = 0;
    std::uint64_t* S_ = nullptr;
    GridView g_;
    std::size_t most_ = 0;
    std::size_t blockBytes_ = 0;
    BlockRows* blocks_ = nullptr;
    std::size_t blockCount_ = 0;
    int x0_ = 0;
    int last_ = 0;
};

BYTE* MakeEdgeCoverage(const TMfSceneState::MESH& m, const Frame& f, int w, int h)
{
    if (Engine().frameMode != MeshEngineFrame::Whole) {
        BandedEdge edge;
        if (!edge.Begin(m, f, w, h, 0)) return nullptr;
        edge.AllRows();
        return edge.E;
    }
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

}  // namespace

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
    if (Engine().frameMode == MeshEngineFrame::Whole) return Frame{0, 0, w, h};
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
    const Run& run = Engine().run;
    for (int x = left; x <= right; ++x) {
        const std::size_t q = run.Q(x, y);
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
        BYTE* px = run.Pixel(x, y);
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
// The band makes the rows of the pass's edge coverage it paints first, when
// `edge` is given.
void PaintPassInBands(const PassSetup& p, const GridView& g, const GridLine* lineX, const GridLine* lineY,
                      BandedEdge* edge)
{
    const Frame& f = p.f;
    const CellOrder order(g);
    if (order.total <= 0 || f.h <= 0) return;
    const int threads = EngineThreadCount();
    const int forced = Engine().bandRows;
    // Eight bands a thread or more: a thread that starts late or is held up
    // leaves the others less to wait for at the end.
    const int rows = forced > 0 ? forced : std::clamp((f.h + 8 * threads - 1) / (8 * threads), 8, 64);
    const int bandCount = (f.h + rows - 1) / rows;
    std::vector<Band> bands(static_cast<std::size_t>(bandCount));
    for (int b = 0; b < bandCount; ++b) {
        bands[b].y0 = f.y0 + b * rows;
        bands[b].y1 = std::min(f.y0 + (b + 1) * rows, f.y0 + f.h) - 1;
    }
    // The cells of each band, with the footprint ratio the serial walk has
    // for them: every cell's rows, own ratio and whether its inversion can
    // fail on the engine's threads, then the ratios carried in the order.
    bool anyCanFail = false;
    std::vector<Ratio> inherited;
    struct CellPlan {
        int top, bottom;
        Ratio ratio;  // the cell's own, where it has one
        bool own, canFail;
    };
    std::vector<CellPlan> plan(static_cast<std::size_t>(order.total));
    const std::size_t planBytes = plan.capacity() * sizeof(CellPlan);
    WorkTook(planBytes);
    {
        constexpr int kPlanCells = 256;
        ParallelTasks((order.total + kPlanCells - 1) / kPlanCells, [&](int t, int) {
            PassCarry carry;
            CellMap c;
            for (int k = t * kPlanCells; k < order.total && k < (t + 1) * kPlanCells; ++k) {
                int i, j, ii, jj;
                order.Decode(k, i, j, ii, jj);
                const bool own = MakeCellMap(p, g, lineX, lineY, i, j, ii, jj, c, carry);
                plan[std::size_t(k)] =
                    CellPlan{c.cell.top, c.cell.bottom, Ratio{carry.ratioX, carry.ratioY}, own, c.inverse.CanFail()};
            }
        });
        const PassCarry start;
        Ratio carried{start.ratioX, start.ratioY};
        for (int k = 0; k < order.total; ++k) {
            const CellPlan& q = plan[std::size_t(k)];
            if (q.own) carried = q.ratio;
            const int top = std::max(q.top, f.y0);
            const int bottom = std::min(q.bottom, f.y0 + f.h - 1);
            if (top > bottom) continue;
            const BandCell e{k, q.own ? -1 : int(inherited.size()), q.canFail};
            if (!q.own) inherited.push_back(carried);
            anyCanFail = anyCanFail || e.canFail;
            for (int b = (top - f.y0) / rows; b <= (bottom - f.y0) / rows; ++b) {
                bands[b].cells.push_back(e);
            }
        }
    }
    plan = {};
    WorkGave(planBytes);
    std::size_t listBytes = bands.capacity() * sizeof(Band) + inherited.capacity() * sizeof(Ratio);
    for (const Band& band : bands) listBytes += band.cells.capacity() * sizeof(BandCell);
    WorkTook(listBytes);
    std::vector<std::vector<BYTE>> keep(static_cast<std::size_t>(threads));
    ParallelTasks(bandCount, [&](int b, int slot) {
        // A band without cells paints nothing and reads no coverage.
        if (bands[b].cells.empty()) return;
        if (edge) edge->ImageRows(bands[b].y0, bands[b].y1, slot);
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
    Engine().serialBands += serial;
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

void SetMeshEngineBandRows(int rows)
{
    if (RenderState) Engine().bandRows = std::max(rows, 0);
}
std::int64_t MeshEngineSerialBands() { return RenderState ? Engine().serialBands : 0; }
void ResetMeshEngineSerialBands()
{
    if (RenderState) Engine().serialBands = 0;
}

void TMeshForm::MeNormMeshExecute(bool bShadowFlag, int iPage)
{
    Run& run = Engine().run;
    if (!run.active || iPage < 0 || iPage >= kMaxMeshPages || !ModelHost->Mesh[iPage]) return;
    PassSetup p(*ModelHost->Mesh[iPage], iPage, bShadowFlag);
    TMfSceneState::MESH& m = p.m;
    p.w = run.w;
    p.h = run.h;
    p.f = run.f;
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
    // In bands of rows each band makes its own rows of the edge coverage.
    const bool bands = Engine().frameMode != MeshEngineFrame::Whole && (EngineThreadCount() > 1 || Engine().bandRows > 0);
    BandedEdge bandEdge;
    if (!bands)
        p.E = MakeEdgeCoverage(m, p.ef, p.w, p.h);
    else if (bandEdge.Begin(m, p.ef, p.w, p.h, EngineThreadCount()))
        p.E = bandEdge.E;
    p.U = ModelHost->MeshUnevenSize;
    p.shadowPass = bShadowFlag && m.DropShadowFlag[0];
    p.strength = m.DropShadowSize[0][2];
    p.exeTable = ModelHost->MeshExeTable;
    p.pixTable = ModelHost->MeshPixelTable;

    // The bounded form paints through the kernels with their constants taken
    // once per pass and cell; the whole form keeps the step-by-step calls.
    p.kernels = Engine().frameMode != MeshEngineFrame::Whole;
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
    if (bands) PaintPassInBands(p, g, lineX, lineY, p.E ? &bandEdge : nullptr);
    bandEdge.End();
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
    run.MarkRows(p.ef.y0, p.ef.y0 + p.ef.h - 1);
    WorkFree(p.soft.bits, p.soft.bytes);
    WorkFree(p.E, std::size_t(p.ef.w) * p.ef.h);
}

