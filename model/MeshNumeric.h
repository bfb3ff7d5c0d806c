#pragma once
// Small numeric helpers of the mesh engine: truncation of real values to
// int that stays defined for any input, clamps of counts read from scene
// records to the sizes of their arrays, and the two colour rules every
// form of the engine and the house renderer share (a channel shifted by a
// gradation or relief offset, and the shade by the photograph's brightness).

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

// A colour channel moved by a gradation or relief offset and held to 0..255.
inline int ShiftChannel(int v, int offset) { return std::clamp(v + offset, 0, 255); }

// The brightness of a photograph pixel that shading adds: 0.299 R + 0.587 G
// + 0.114 B summed in that order in single precision, truncated.
inline int PhotoBrightness(int r, int g, int b)
{
    float f = 0.299f * float(r);
    f = f + 0.587f * float(g);
    f = f + 0.114f * float(b);
    return int(f);
}

// What shading adds to every channel: the brightness and the part's base
// colour less 128, formed wide so that no base colour read from a record
// overflows.
inline long long ShadeOffset(int brightness, int baseColor) { return (long long)brightness + baseColor - 128; }

// A channel with the shade added, held to 0..255.
inline int ShadeChannel(int v, long long add) { return int(std::clamp<long long>(v + add, 0, 255)); }
