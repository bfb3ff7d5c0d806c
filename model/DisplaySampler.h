#pragma once
// The screen samplers of the display refresh: the colour of one screen pixel
// read from a 24-bit bottom-up picture of iSizX x iSizY at a fractional
// position. A null picture or an empty size leaves the colour as it was.
//
// The display refresh (model/DisplayRefresh.cpp) remembers what the display
// box was last sampled from: the view (scale, scroll position, control and box
// size, the source buffer, smooth or not), kept in the render state
// (model/RenderState.h). A refresh with the same view samples again only the
// box pixels whose footprint meets a changed pixel: for the layer composite,
// the area its change record (model/Layer.h) reports since the last refresh,
// read straight from the composite; for the bare photograph, which has no
// record, the pixels that differ from a copy kept of it. A new view, a box
// made again (ForgetDisplayBox, called by the buffers' making and freeing) or
// the first refresh samples it whole; the result is the same box either way.
// The area mean of a reduced view depends on a box pixel's column and row
// alone (AreaSide): the columns' sides are made once per refresh and a row's
// pixels are sampled in groups by a vector kernel (meshsimd::AreaMeanRow)
// whose lanes make the scalar form's sums in its order, so the bytes are the
// same.

#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Bilinear sample at (dGetX, dGetY), for enlargement.
void GetConvertPixel(double dGetX, double dGetY, int iSizX, int iSizY, BYTE* bImage, int& iSetR, int& iSetG,
                     int& iSetB);
// Weighted mean of the pixels under a dRatX x dRatY rectangle at (dGetX,
// dGetY), for reduction.
void GetConvertPixel2(double dGetX, double dGetY, double dRatX, double dRatY, int iSizX, int iSizY, BYTE* bImage,
                      int& iSetR, int& iSetG, int& iSetB);

// One side of GetConvertPixel2's rectangle, which depends on that side's
// position and ratio alone: the display refresh makes it once per column
// and once per row of the box. The pixels it covers are start, start + 1, ...:
// the first with the share lead (when lead > 0), then `whole` whole ones,
// then one with the share trail (when trail > 0).
struct AreaSide {
    int start = 0;
    double lead = 0;
    int whole = 0;
    double trail = 0;
};
AreaSide MakeAreaSide(double dGet, double dRat, int iSiz);
// GetConvertPixel2 over the rectangle of sides x and y.
void AreaMeanPixel(const AreaSide& x, const AreaSide& y, int iSizX, int iSizY, const BYTE* bImage, int& iSetR,
                   int& iSetG, int& iSetB);

// The column sides of the pixels of a box row, by column.
struct AreaColumns {
    std::vector<std::int32_t> start, whole;
    std::vector<double> lead, trail;
    void Resize(std::size_t n);
    void Set(std::size_t i, const AreaSide& a);
    AreaSide At(std::size_t i) const { return AreaSide{start[i], lead[i], whole[i], trail[i]}; }
};
// AreaMeanPixel of the box pixels [from, to) of a row whose side is y into
// `out` (BGR from column 0; a pixel whose area gathers no weight gets 0):
// the engine's vector kernels in groups while they are enabled, the scalar
// form for the rest. The results are the same.
void AreaMeanRow(const AreaColumns& x, const AreaSide& y, int from, int to, int iSizX, int iSizY, const BYTE* bImage,
                 BYTE* out);
