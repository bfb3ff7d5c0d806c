#pragma once
// Pieces of the mesh engine shared by its source files (raster, texel fetch,
// hit test, outline, and the engine itself: the run in MeshEngine.cpp, one
// pass in MeshPass.cpp, compositing in MeshComposite.cpp, the rectangle and
// panel modes in MeshRectModes.cpp): grid views over a mesh record, the
// sub-sample coverage table of a frame of the image, the scan-line crossing
// list, the cell geometry, the accounting of the engine's working memory and
// the state of a run, which the render state (model/RenderState.h) holds.
// Not for other modules.
//
// The edge coverage keeps its sub-samples (four by four a pixel) in bits, a
// few rows per thread at a time (any split of the rows gives the same bytes);
// the whole-photo form, kept for the tests, keeps them in bytes.

#include "common/ImageGeometry.h"
#include "model/ModelHost.h"
#include "model/SceneState.h"
#include "platform/WinTypes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <mutex>

class TMeshForm;

// Which frame of the photograph the engine works in. Whole: every table
// and the composite span the photo, in the plain step-by-step form;
// Bounded: they span the part's bounding box clipped to the photo. Both give
// identical layers; the whole form is kept for tests that compare them.
enum class MeshEngineFrame { Bounded, Whole };

namespace meshengine {

// The grid points of one page as the passes walk them: the control grid,
// the curve grid or one kite (its offsets plus its centre).
struct GridView {
    const int* px = nullptr;
    const int* py = nullptr;
    int stride = 0;  // entries per first index
    int cnt0 = 0;
    int cnt1 = 0;
    int offX = 0;
    int offY = 0;
    int step0 = 1;
    int step1 = 1;
    // Indexes are kept inside the grid's arrays even for a curve grid whose
    // count is not one plus a multiple of the block size.
    int X(int i, int j) const { return Bound(std::int64_t(px[Index(i, j)]) + offX); }
    int Y(int i, int j) const { return Bound(std::int64_t(py[Index(i, j)]) + offY); }
    // Points stay within +-2^28 so that sub-sample units (x 4) and the
    // differences of the cell arithmetic fit an int.
    static int Bound(std::int64_t v)
    {
        constexpr std::int64_t kLimit = std::int64_t(1) << 28;
        return int(v < -kLimit ? -kLimit : (v > kLimit ? kLimit : v));
    }
    std::size_t Index(int i, int j) const
    {
        if (i >= cnt0) i = cnt0 - 1;
        if (j >= cnt1) j = cnt1 - 1;
        return std::size_t(i) * stride + j;
    }
};

// The grid a page maps: control grid with single cells when DisplayMode is
// 0, otherwise the curve grid in blocks of MeshLotCnt cells per direction of
// 5 or more points.
GridView PageGrid(const TMfSceneState::MESH& m, int lotCnt);
// The control grid with single cells, whatever DisplayMode says.
GridView ControlGrid(const TMfSceneState::MESH& m);
// Kite k's grid with single cells.
GridView KiteGrid(const TMfSceneState::MESH& m, int k);

// A crossing list of one scan line: x and weight per edge that takes part.
inline constexpr int kCellPoints = 5;
// The corners of cell (i, j) of a grid, the first repeated at the end.
void CellCorners(const GridView& g, int i, int j, int* xs, int* ys);
void ScanLine(int y, int n, const int* xs, const int* ys, int& cnt, int* ptX, int* set);
// GetCrossX's iX for an edge with y0 != y1, computed without walking it.
int CrossX(int x0, int y0, int x1, int y1, int y, bool& found);

// The sub-sample coverage table of a frame of the image: sub-samples
// [x0, x0 + width) x [y0, y0 + height) of the 4w x 4h table of the photo.
// The whole-photo table is the frame (0, 0, 4w, 4h).
struct SubTable {
    BYTE* data = nullptr;
    int x0 = 0;
    int y0 = 0;
    int width = 0;
    int height = 0;
    int limitW = 0;  // 4 * image width
    int limitH = 0;  // 4 * image height
};
void FillPolygon(int n, const int* xs, const int* ys, const SubTable& t);
// The same table with one bit a sub-sample (1 where the byte table has
// 255): sub-row r holds `words` 64-bit words from data + r * words, bit i
// of a row (bit i % 64 of word i / 64) being sub-sample x0 + i. Sixteen
// pixels of a sub-row share one word, where the byte table takes 64 bytes.
struct SubBits {
    std::uint64_t* data = nullptr;
    std::size_t words = 0;
    int x0 = 0;
    int y0 = 0;
    int width = 0;
    int height = 0;
    int limitW = 0;
    int limitH = 0;
};
void FillPolygonBits(int n, const int* xs, const int* ys, const SubBits& t);
void FillPageBlocks(const GridView& g, const SubTable& t);
// The outline of block (i, j) of a page in sub-sample units, as
// FillPageBlocks fills it (at most 4 x 10 + 1 points).
struct BlockOutline {
    int n = 0;
    int xs[44];
    int ys[44];
};
void MakeBlockOutline(const GridView& g, int i, int j, BlockOutline& o);

// Working memory of the engine: every block it takes for a run is counted,
// so that benchmarks can report the peak.
struct WorkingMemory {
    std::int64_t current = 0;
    std::int64_t peak = 0;
};
WorkingMemory& EngineMemory();
void* WorkAlloc(std::size_t bytes);
void WorkFree(void* block, std::size_t bytes);
// Accounts for a block that another module allocates for the engine.
void WorkTook(std::size_t bytes);
void WorkGave(std::size_t bytes);

// The engine's over-paint of one pixel (colour in r, g, b over the earlier
// paint v with table value exe); returns the new coverage 1..256.
// The stored channel of colour c laid with coverage 1 over an empty (white)
// layer pixel, as the active layer's blend gives it.
int FirstCoverChannel(int c);
// The same for coverage a (1..256): SetLayerPixelColor on a fresh layer pixel.
int FreshCoverChannel(int c, int a);
int OverPaint(int& r, int& g, int& b, int vr, int vg, int vb, int a, int exe);

// ----- The state of a run -----

// Single-precision constants of the engine as they compare after widening.
inline constexpr double kMaterialMargin = double(0.01f);                           // 0.009999999776482582
inline constexpr double kDegreesPerRadian = double(90.0f / 1.5707963705062866f);  // 57.2957763671875

// A rectangle of the photograph: columns x0.., rows y0.. from the top.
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

// The box of a set of points.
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

// The control grid of a kite page, kept while its kites are mapped through it.
struct SavedControlGrid {
    int displayMode = 0;
    int mcnt[2] = {};
    int mpx[kMaxGridPoints][kMaxGridPoints];
    int mpy[kMaxGridPoints][kMaxGridPoints];
};

// What the engine keeps between and during its runs.
struct EngineState {
    MeshEngineFrame frameMode = MeshEngineFrame::Bounded;
    // Forced height of the bands of a pass, 0: chosen from the frame and the threads.
    int bandRows = 0;
    // Bands put back and painted in the serial order.
    std::int64_t serialBands = 0;
    WorkingMemory memory;
    // The engine's threads take scratch memory of their own too.
    std::mutex memoryLock;
    Run run;
    SavedControlGrid savedGrid;
    // The page of the last MeshExecute (TMeshForm::RenderedPage).
    int renderedPage = 0;
};
// The engine's state in the running render state.
EngineState& Engine();

// ----- Shared by the run, the pass and the modes -----

// The extent of slot 0's material over the grid in texels: its size times
// the repeat counts, or one repeat when the tiles are laid or arranged.
inline void MaterialExtent(const TMfSceneState::MESH& m, int W, int H, double& MW, double& MH)
{
    MW = W * m.MatCntX[0];
    MH = H * m.MatCntY[0];
    if (m.MatMethodMode[0] || m.MatArrangeMode[0]) {
        MW = W;
        MH = H;
    }
}

// The mask page that protects a page's pixels.
inline int PageMask(const TMfSceneState::MESH& m) { return m.MaskDefinePage < 0 ? ModelHost->MaskActivePage : m.MaskDefinePage; }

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

// A cell of a grid: its closed outline and its box clipped to the photo.
struct CellGeometry {
    int xs[kCellPoints];
    int ys[kCellPoints];
    int left, top, right, bottom;
};

inline void MakeCell(const GridView& g, int ii, int jj, int w, int h, CellGeometry& c)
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

// Moves the points of the grid a pass maps (MeshEngine.cpp).
void ShiftGrid(TMfSceneState::MESH& m, int dx, int dy);
void DropShadowOffset(const TMfSceneState::MESH& m, int& dx, int& dy);

// The composite of the run's work image into the fresh active layer over the
// rows and columns the page can show (MeshComposite.cpp): exe is the page's
// execute mode as the run leaves it, src the photograph the work image
// started from (null: black).
void CompositeRun(TMeshForm& form, const TMfSceneState::MESH& m, int page, const BYTE* src, int exe);

}  // namespace meshengine

void SetMeshEngineFrame(MeshEngineFrame frame);
MeshEngineFrame GetMeshEngineFrame();
// Forces the height of the bands of rows the passes are painted in (0: as
// the frame and the threads say); with a height the bands are used even on
// one thread. For tests of the bands' edges.
void SetMeshEngineBandRows(int rows);
// Bands that were put back and painted in the serial order since the reset.
std::int64_t MeshEngineSerialBands();
void ResetMeshEngineSerialBands();
// Peak working memory of the engine since the last reset, in bytes.
std::int64_t MeshEnginePeakMemory();
void ResetMeshEnginePeakMemory();
