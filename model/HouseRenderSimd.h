#pragma once
// The vector form of the house renderer's texel sample (model/HouseRender.cpp,
// MaterialTexels::Sample with the area mean): lanes are pixels of one row,
// each doing the scalar form's products and sums in its order and
// precision, so the bytes are the same. Built for every instruction set
// Highway targets and chosen when the program runs, as the engine's
// kernels (model/MeshSimd.h); it runs where those run (meshsimd::Enabled).
// Not for other modules.

#include <cstdint>

namespace housesimd {

// Pixels 0..n-1 of a run of one row of a tiled page: by pixel, its
// column's overlaps (toMax, fromMin) and the byte offsets of its two
// texels in a texel row; the row's overlaps and its two texel rows. Every
// offset lies inside its row and every row is in the material, with four
// bytes readable from each texel's first. Writes the sampled channels.
struct AreaMeanRun {
    const double* toMax;
    const double* fromMin;
    const std::int32_t* atMin;
    const std::int32_t* atMax;
    double yFromMin;
    double yToMax;
    const unsigned char* rowMin;
    const unsigned char* rowMax;
    std::int32_t* r;
    std::int32_t* g;
    std::int32_t* b;
};
// Samples pixels 0, 1, ... in groups of the vector's lanes; returns the
// first pixel it left (fewer than a group remain from there).
int SampleAreaMean(const AreaMeanRun& run, int n);

}  // namespace housesimd
