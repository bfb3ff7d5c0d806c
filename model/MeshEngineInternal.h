#pragma once
// Pieces of the mesh engine shared by its source files (raster, texel fetch,
// hit test, outline, engine): grid views over a mesh record, the sub-sample
// coverage table of a frame of the image, the scan-line crossing list, and
// the accounting of the engine's working memory. Not for other modules.

#include "model/SceneState.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>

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

}  // namespace meshengine

// Which frame of the photograph the engine works in. Whole: every table
// and the composite span the photo, in the plain step-by-step form;
// Bounded: they span the part's bounding box clipped to the photo. Both give
// identical layers; the whole form is kept for tests that compare them.
enum class MeshEngineFrame { Bounded, Whole };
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
