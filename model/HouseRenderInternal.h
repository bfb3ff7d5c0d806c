#pragma once
// Pieces of the house renderer shared by its source files: a polygon's
// points in pixels, its bounding box, the scan line and span fill over a
// table that covers part of the photograph, and the picture loading of
// picture pages. Not for other modules.

#include "platform/WinTypes.h"

#include <cstddef>
#include <vector>

namespace houserender {

struct Box {
    int minX = 1000000;
    int minY = 1000000;
    int maxX = -1000000;
    int maxY = -1000000;
};

// A byte table over the cells [x0, x0 + w) x [y0, y0 + h) of the photograph.
struct Table {
    BYTE* data = nullptr;
    int x0 = 0;
    int y0 = 0;
    int w = 0;
    int h = 0;
    Table() = default;
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;
    ~Table();
    // Allocates the zero-filled table of x0..x1 by y0..y1 (inclusive).
    bool Make(int x0, int y0, int x1, int y1);
    // A polygon's table over x0..x1 by y0..y1, or over the whole photograph
    // in the whole-photo frame.
    bool MakeFor(int x0, int y0, int x1, int y1);
    std::size_t At(int x, int y) const { return std::size_t(y - y0) * std::size_t(w) + std::size_t(x - x0); }
};

// The renderer's frame: tables over each polygon's box (the program's), or
// over the whole photograph, the straightforward form kept for tests to
// compare against (the pixels must be the same).
enum class HouseFrame { Bounded, Whole };
void SetHouseFrame(HouseFrame frame);
HouseFrame CurrentHouseFrame();

// Drops the interior and window tables and the pictures read from files
// kept between renders; the next render makes and reads them again.
void ForgetKeptTables();

// Working memory of the renderer's tables: what is held now and the most
// held at once since the last reset (for the benchmark).
std::size_t HouseRendererPeakMemory();
void ResetHouseRendererPeakMemory();
void WorkMemoryTook(std::size_t bytes);
void WorkMemoryGave(std::size_t bytes);

// The stored points of polygon iHead of page iPage in pixels; false when it has none.
bool PagePixels(int iPage, int iHead, std::vector<int>& xs, std::vector<int>& ys);
Box BoundingBox(const std::vector<int>& xs, const std::vector<int>& ys);
// The edges (k to k + 1) that another edge of the outline runs back along:
// the seams by which a wall's outline reaches its openings. Such a pair
// bounds nothing, yet its two crossings would close a one-pixel span
// wherever the seam passes over an opening.
std::vector<char> SeamEdges(const std::vector<int>& xs, const std::vector<int>& ys);
// Sorted crossings of row y with the edges between consecutive points,
// leaving out the seams (when given, as SeamEdges gives them).
void ScanRow(const std::vector<int>& xs, const std::vector<int>& ys, int y, int& cnt, int* ptX, int* set,
             const std::vector<char>* seams = nullptr);
// The cells left..right of row y inside the polygon, as spans from a
// crossing to its closing crossing, in order and each cell once; spans has
// room for xs.size() + 1. Returns their count. FillSpans, the renderer's
// kernel and the hit test all take a polygon's cells from here.
struct Span {
    int x0;
    int x1;
};
int RowSpans(const std::vector<int>& xs, const std::vector<int>& ys, const std::vector<char>& seams, int y, int left,
             int right, std::vector<int>& scratch, Span* spans);
// Sets to 255 the cells of t inside the polygon: spans from a crossing to
// min(closing crossing, rightCap), rows of the box only.
void FillSpans(const std::vector<int>& xs, const std::vector<int>& ys, const Box& box, int rightCap, Table& t);
bool IsProtected(int x, int y);
// The photograph's luminance at (x, y), single precision, truncated.
int Brightness(int x, int y);
// Loads picture p into slot 0 of page iPage's mesh record (by its path, or
// from the multi-image slot); sets MeshActivePage to iPage.
bool LoadAssignedPicture(int iPage, int p);
// The page's name is exactly name.
bool IsNamed(int iPage, const char16_t* name);

}  // namespace houserender
