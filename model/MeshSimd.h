#pragma once
// Vector forms of the mesh engine's per-pixel work and of the display box's
// area mean, built for every instruction set Highway targets and chosen
// when the program runs (model/MeshSimd.cpp). Each lane does exactly the
// operations of the scalar form in MeshPixelKernels.h, MeshPass.cpp,
// MeshComposite.cpp and DisplaySampler.cpp, in the same order and
// precision, so the results are the same bit for bit; the scalar form
// stays the reference and the path for what the vector forms do not take.
// Not for other modules but the display refresh's sampler.
//
// Built with Google Highway (libhwy-dev, found through pkg-config libhwy) once
// per instruction set through foreach_target.h; HWY_DYNAMIC_DISPATCH picks the
// best the processor runs at the first call, so one binary runs on every
// x86-64 and on ARM. Lanes are pixels, and each lane does the scalar form's
// operations in its order and precision (separate multiplies and adds,
// correctly rounded division and square root, integer blends): the textured
// fetch (a batch of up to 64 pixels of a cell row inverted, positioned and
// fetched, single texel or area mean, then laid on neighbouring fresh pixels
// in groups), the fill of a plain colour's fresh pixels, the composite of
// fully covered pixels into the fresh layer, and in the edge coverage the
// closing of single gaps and the pixels wholly inside or outside. They take
// the common case only (no tile turn, mix, gradation, relief or arrangement,
// no protection under a plain fill, no blend over earlier paint); everything
// else, and a batch in which a cell gives a pixel no position, stays on the
// scalar kernels. TOLVEX_ENGINE_SIMD=0 (or SetEnabled(false)) runs the scalar
// kernels only; the random-scene test renders the scalar kernels and the
// vector kernels on every instruction set the processor runs (UseTarget)
// against the whole-photo step-by-step form.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace meshsimd {

// Whether the engine uses the vector forms: yes unless TOLVEX_ENGINE_SIMD=0
// is set in the environment or SetEnabled(false) was called.
bool Enabled();
void SetEnabled(bool on);

// The instruction sets the vector forms were built for that this processor
// runs, best first; UseTarget(t) makes the engine use one of them (0: the
// best), for comparing them with the reference.
std::vector<std::int64_t> Targets();
void UseTarget(std::int64_t target);
const char* TargetName(std::int64_t target);

// One row of a cell of a textured pass with its constants: the cell's
// bilinear map, the material position of a cell position, the footprint
// and the material. The kernels take it only when no tile turn, mix,
// gradation, relief or arrangement applies, and every position stays well inside the range where the
// integer parts of the footprint are exact in double.
struct TexturedRow {
    double ax0, ay0, d1x, d1y, d2x, d2y, d3x, d3y, a, c12, c21, f;
    double tolLow, tolHigh;  // the root tolerances of the inversion
    int y;
    double X0, dX, Y0, dY;
    bool pow2W, pow2H, wrapX, wrapY;
    double invW, invH, dW, dH;
    bool areaMean;
    double ratioX, ratioY;
    const unsigned char* bits;  // bottom-up BGR rows, at least one byte after the last texel
    int W, H;
    int stride;
};

// Pixels of one row whose fetch the kernels do at once: the caller fills x
// (and mk, its own), FetchTexels the rest. ok is 0 where the fetch found
// no texel (the footprint had no area).
inline constexpr int kBatch = 64;
struct TexelBatch {
    int n = 0;
    std::int32_t x[kBatch];
    int mk[kBatch];
    double u[kBatch], v[kBatch];
    std::int32_t r[kBatch], g[kBatch], b[kBatch], clar[kBatch], ok[kBatch];
};
// False, leaving the batch to the scalar form, where the cell gives a
// pixel of the batch no position (that pixel takes the one carried over).
bool FetchTexels(const TexturedRow& row, TexelBatch& batch);

// Where and how the fetched texels of a batch are laid on their row: the
// run's tables and work image from the frame's left (x0), the edge
// coverage row (null where the row has none) from edgeX0 to edgeX1,
// whether the pass has edge coverage, its clarity (0 to 256), whether the
// protection is softened (mk counts then), whether it is a shadow pass, and
// the tone corrections of blue, green, red and brightness.
struct LayRun {
    unsigned char* exe;
    unsigned char* pix;
    unsigned char* work;
    int x0;
    const unsigned char* edge;
    int edgeX0, edgeX1;
    bool hasEdge;
    int clar;
    bool soft;
    bool shadow;
    int correction[4];
};
// Lays entries from, from + 1, ... of the batch in groups of neighbouring
// pixels on fresh pixels (no earlier paint of the run); returns the first
// entry it left.
int LayTexels(const LayRun& run, const TexelBatch& batch, int from);

// A run of pixels of one row that a pass paints with a plain colour: the
// run's tables and work image from the first pixel, the edge coverage of
// the same pixels (null: the pixels lie outside it, value 0), whether the
// pass has edge coverage at all, its clarity (0 to 256) and the colour.
struct PlainRun {
    unsigned char* exe;
    unsigned char* pix;
    unsigned char* work;
    const unsigned char* edge;
    bool hasEdge;
    bool mapOver;
    int clar;
    unsigned char r, g, b;
};
// Lays the colour on pixels from, from + 1, ... up to `to` in groups, while
// every pixel of a group is fresh (no paint of the run yet, and not painted
// by this pass unless it paints over); returns the first pixel it left.
int FillPlain(const PlainRun& run, int from, int to);

// Pixels 0..n-1 of a row of the work image composited into the fresh
// active layer where their coverage is full: the colour, shaded by the
// photograph where `photo` is given (shade = brightness + base - 128),
// goes to the layer unchanged and its coverage to 255. Returns the first
// pixel of the first group that is not all full.
struct CompositeRun {
    const unsigned char* work;
    const unsigned char* exe;
    const unsigned char* photo;
    unsigned char* dst;
    unsigned char* table;
    int clar;
    int base;
};
int CompositeFull(const CompositeRun& run, int n);

// A row of the display box sampled as the area mean of a picture
// (AreaMeanPixel of model/DisplaySampler.h): the row's side and, by column,
// the columns' sides (start, lead, whole, trail). Out of the box row `out`
// (BGR from column 0) columns from, from + 1, ... below `to` are written in
// groups; pixels whose area gathers no weight get 0. Returns the first
// column it left.
struct AreaMeanRun {
    const unsigned char* image;  // bottom-up BGR rows of `stride` bytes
    std::size_t bytes;           // the image's size: nothing is read past it
    int w, h;
    std::size_t stride;
    int yStart;
    double yLead;
    int yWhole;
    double yTrail;
    const std::int32_t* xStart;
    const double* xLead;
    const std::int32_t* xWhole;
    const double* xTrail;
    unsigned char* out;
};
int AreaMeanRow(const AreaMeanRun& run, int from, int to);

// How many pixels the vector kernels fetched since the last reset, so that
// the comparison with the reference can tell that they ran.
std::int64_t FetchedPixels();
void ResetFetchedPixels();

}  // namespace meshsimd
