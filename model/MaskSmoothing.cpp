// Mask edge smoothing: the engine softens a copy of a part's mask before
// mapping, so that the material fades in along the mask's edges.

#include "model/Mask.h"
#include "platform/Memory.h"

#include <algorithm>
#include <cstddef>

// Smooths a byte mask in place, either by averaging neighbours or by rebuilding its edges as
// ramps. For the ramps, MaskAntiAlias sets an output table to 255 where the input is non-zero and
// marks the edge entries in a second table, then runs RampPass along the row and the column of
// each edge entry still open when the scan reaches it. The passes read the unchanged input and
// write only through View::Set, and the output replaces the input at the very end.
TMaskForm* MaskForm = nullptr;

namespace {
// Both marks are non-zero, so a run search still counts an entry after it has been ramped and
// finds the same run each time.
inline constexpr BYTE kEdgeOpen = 1;    // edge pixel still without a ramp value
inline constexpr BYTE kEdgeRamped = 2;  // edge pixel that has its ramp value

// A byte table of width x height; values outside read as 0.
struct Table {
    BYTE* data;
    int width;
    int height;
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    BYTE At(int x, int y) const { return Inside(x, y) ? data[std::size_t(y) * width + x] : 0; }
    // Has no range check, unlike At: the caller keeps x and y inside the table.
    BYTE& Ref(int x, int y) const { return data[std::size_t(y) * width + x]; }
};

// Results are written back during the scan, so the neighbours above and to the left are already
// averaged: a single row 0, 0, 255 becomes 0, 85, 170. Dividing by the number of values read keeps
// the table's borders from darkening.
void AverageInPlace(const Table& t)
{
    for (int y = 0; y < t.height; ++y) {
        for (int x = 0; x < t.width; ++x) {
            int sum = t.Ref(x, y);
            int n = 1;
            const int nx[4] = {x, x - 1, x + 1, x};
            const int ny[4] = {y - 1, y, y, y + 1};
            for (int k = 0; k < 4; ++k) {
                if (!t.Inside(nx[k], ny[k])) continue;
                sum += t.Ref(nx[k], ny[k]);
                ++n;
            }
            t.Ref(x, y) = BYTE(sum / n);
        }
    }
}

// The ramps of one pass, written for rows; the vertical pass runs the same
// code on a transposed view of the three tables.
struct View {
    Table t, s, e;
    bool transposed;
    int W() const { return transposed ? t.height : t.width; }
    int H() const { return transposed ? t.width : t.height; }
    BYTE T(int x, int y) const { return transposed ? t.At(y, x) : t.At(x, y); }
    bool TInside(int x, int y) const { return transposed ? t.Inside(y, x) : t.Inside(x, y); }
    BYTE E(int x, int y) const { return transposed ? e.At(y, x) : e.At(x, y); }
    // Takes view coordinates and swaps them back for the tables. The mark makes later ramps skip
    // the entry, so the first value written stays.
    void Set(int x, int y, int v) const
    {
        if (transposed) std::swap(x, y);
        s.Ref(x, y) = BYTE(v);
        e.Ref(x, y) = kEdgeRamped;
    }
    // Length of the run of edge entries across the pass direction.
    int CrossLength(int x, int y) const
    {
        int a = y;
        int b = y;
        while (a - 1 >= 0 && E(x, a - 1) != 0) --a;
        while (b + 1 < H() && E(x, b + 1) != 0) ++b;
        return b - a + 1;
    }
    bool FilledNeighbour(int x, int y) const { return TInside(x, y) && T(x, y) != 0; }
};

// Finds the edge run x0..x1 through (x, y) and the runs that continue it one row down or up past
// its ends; their lengths decide how far a ramp reaches into this run. Repeating the call for
// another entry of the run is harmless, because val also advances over skipped entries and so
// depends on position alone.
void RampPass(const View& v, int x, int y, bool isHorizontal)
{
    int x0 = x;
    int x1 = x;
    while (x0 - 1 >= 0 && v.E(x0 - 1, y) != 0) --x0;
    while (x1 + 1 < v.W() && v.E(x1 + 1, y) != 0) ++x1;

    auto reachRight = [&](int row, int from) {
        int r = from;
        while (r + 1 < v.W() && v.E(r + 1, row) != 0) ++r;
        return r;
    };
    auto reachLeft = [&](int row, int from) {
        int l = from;
        while (l - 1 >= 0 && v.E(l - 1, row) != 0) --l;
        return l;
    };
    int xr = x1;
    // A neighbouring row continues the run only if its entry level with the run's end is no edge,
    // which marks a staircase step. The row above is tried only when the row below adds nothing.
    if (y + 1 < v.H() && v.E(x1, y + 1) == 0) xr = reachRight(y + 1, xr);
    if (xr == x1 && y - 1 >= 0 && v.E(x1, y - 1) == 0) xr = reachRight(y - 1, xr);
    int xl = x0;
    if (y + 1 < v.H() && v.E(x0, y + 1) == 0) xl = reachLeft(y + 1, xl);
    if (xl == x0 && y - 1 >= 0 && v.E(x0, y - 1) == 0) xl = reachLeft(y - 1, xl);
    // A lone entry gets no ramp in the row pass and is left to the column pass.
    if (isHorizontal && x0 == x1) {
        xl = x0;
        xr = x1;
    }

    bool ramped = false;
    if (xl < x0) {
        // The ramp is as long as the shorter of the two runs. With x0 = 10, x1 = 19 and xl = 6,
        // end is 13, n is 4 and p is 51, giving 51, 102, 153, 204.
        const int end = std::min(x0 + (x0 - xl) - 1, x1);
        const int n = end - x0 + 1;
        const int p = 255 / (n + 1);
        if (!v.FilledNeighbour(x0 - 1, y)) {
            int val = 0;
            for (int i = x0; i <= end; ++i) {
                val += p;
                // An edge thicker across the pass than the ramp is long keeps its value here, so
                // that the other pass can still ramp it.
                if (v.E(i, y) != kEdgeRamped && n >= v.CrossLength(i, y)) v.Set(i, y, val);
            }
            ramped = true;
        }
    }
    if (xr > x1) {
        // Mirror of the left ramp, falling towards x1: x0 = 10, x1 = 19 and xr = 22 give start 17
        // and the values 192, 129, 66. Where the two overlap, the left ramp's values stay.
        const int start = std::max(x1 - (xr - x1) + 1, x0);
        const int n = x1 - start + 1;
        const int p = 255 / (n + 1);
        if (!v.FilledNeighbour(x1 + 1, y)) {
            int val = 255;
            for (int i = start; i <= x1; ++i) {
                val -= p;
                if (v.E(i, y) != kEdgeRamped && n >= v.CrossLength(i, y)) v.Set(i, y, val);
            }
            ramped = true;
        }
    }
    // Without a step ramp, the whole run fades towards its open end, provided exactly one end
    // borders a filled entry.
    if (!ramped && x1 > x0) {
        const int p = 255 / (x1 - x0 + 2);
        const bool leftFilled = v.FilledNeighbour(x0 - 1, y);
        const bool rightFilled = v.FilledNeighbour(x1 + 1, y);
        if (!leftFilled && rightFilled) {
            int val = 0;
            for (int i = x0; i <= x1; ++i) {
                val += p;
                if (v.E(i, y) != kEdgeRamped) v.Set(i, y, val);
            }
        } else if (leftFilled && !rightFilled) {
            int val = 255;
            for (int i = x0; i <= x1; ++i) {
                val -= p;
                if (v.E(i, y) != kEdgeRamped) v.Set(i, y, val);
            }
        }
    }
}
}  // namespace

bool TMaskForm::MaskAntiAlias(int iMode, int iWidth, int iHeight, BYTE* AntiAreaTable)
{
    if (!AntiAreaTable || iWidth <= 0 || iHeight <= 0) return iMode == 1;
    const Table t{AntiAreaTable, iWidth, iHeight};
    if (iMode == 1) {
        AverageInPlace(t);
        return true;
    }
    const std::size_t size = std::size_t(iWidth) * std::size_t(iHeight);
    BYTE* sData = MemAllocT<BYTE>(size);
    BYTE* eData = sData ? MemAllocT<BYTE>(size) : nullptr;
    if (!sData || !eData) {
        // eData is null on both ways into this branch, so only sData can hold memory.
        MemFree(sData);
        return false;
    }
    const Table s{sData, iWidth, iHeight};
    const Table e{eData, iWidth, iHeight};
    for (int y = 0; y < iHeight; ++y) {
        for (int x = 0; x < iWidth; ++x) {
            if (t.Ref(x, y) == 0) continue;
            s.Ref(x, y) = 255;
            const int filled = (t.At(x, y - 1) != 0) + (t.At(x - 1, y) != 0) + (t.At(x + 1, y) != 0) +
                               (t.At(x, y + 1) != 0);
            // At reads 0 outside the table, so filled entries on the table's border count as edges
            // too.
            if (filled < 4) e.Ref(x, y) = kEdgeOpen;
        }
    }
    const View rows{t, s, e, false};
    const View cols{t, s, e, true};
    for (int y = 0; y < iHeight; ++y) {
        for (int x = 0; x < iWidth; ++x) {
            if (e.Ref(x, y) != kEdgeOpen) continue;
            RampPass(rows, x, y, true);
            // The column view takes its coordinates swapped: its x is the table's y.
            RampPass(cols, y, x, false);
        }
    }
    std::copy(sData, sData + size, AntiAreaTable);
    MemFree(sData);
    MemFree(eData);
    return true;
}

// The starting entry itself is not tested, so the result is at least 1, even on a zero entry.
int TMaskForm::AntiGetVertLength(int iGetX, int iGetY, int iWidth, int iHeight, const BYTE* bAntiTable)
{
    const Table e{const_cast<BYTE*>(bAntiTable), iWidth, iHeight};
    int a = iGetY;
    int b = iGetY;
    while (a - 1 >= 0 && e.At(iGetX, a - 1) != 0) --a;
    while (b + 1 < iHeight && e.At(iGetX, b + 1) != 0) ++b;
    return b - a + 1;
}

int TMaskForm::AntiGetHorzLength(int iGetX, int iGetY, int iWidth, int iHeight, const BYTE* bAntiTable)
{
    const Table e{const_cast<BYTE*>(bAntiTable), iWidth, iHeight};
    int a = iGetX;
    int b = iGetX;
    while (a - 1 >= 0 && e.At(a - 1, iGetY) != 0) --a;
    while (b + 1 < iWidth && e.At(b + 1, iGetY) != 0) ++b;
    return b - a + 1;
}
