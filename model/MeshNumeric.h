#pragma once
// Small numeric helpers of the mesh engine: truncation of real values to
// int that stays defined for any input, and clamps of counts read from
// scene records to the sizes of their arrays.

#include <algorithm>
#include <cmath>

// Truncation toward zero, as a cast does for every value that fits; values
// beyond the int range saturate and NaN gives 0, so a corrupt record cannot
// make the conversion undefined.
inline int TruncToInt(double v)
{
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return int(v);
}

inline int ClampCount(int n, int maximum) { return std::clamp(n, 0, maximum); }

// Index into a table of `period` entries for any tile index: tiles beyond
// the table repeat its pattern.
inline int WrapIndex(int i, int period)
{
    const int r = i % period;
    return r < 0 ? r + period : r;
}
