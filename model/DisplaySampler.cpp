// Colour of one screen pixel sampled from a 24-bit picture at a fractional
// position: bilinear for enlargement, an area mean for reduction.

#include "model/DisplaySampler.h"

#include "common/ImageGeometry.h"
#include "model/MeshSimd.h"

#include <cmath>

namespace {
struct Rgb {
    double r, g, b;
};

Rgb ReadPixel(const BYTE* image, int width, int height, int x, int y)
{
    const BYTE* p = image + BitmapPixelOffset(width, height, x, y);
    return Rgb{double(p[2]), double(p[1]), double(p[0])};
}

int ToInt(double v) { return int(std::trunc(v)); }
}  // namespace

void GetConvertPixel(double dGetX, double dGetY, int iSizX, int iSizY, BYTE* bImage, int& iSetR, int& iSetG,
                              int& iSetB)
{
    if (!bImage || iSizX <= 0 || iSizY <= 0) return;
    int iGetX = int(std::trunc(dGetX));
    int iGetY = int(std::trunc(dGetY));
    // Callers ask only for positions inside the picture; one outside is held
    // at its edge rather than read from outside the block.
    if (iGetX < 0) iGetX = 0;
    if (iGetX >= iSizX) iGetX = iSizX - 1;
    if (iGetY < 0) iGetY = 0;
    if (iGetY >= iSizY) iGetY = iSizY - 1;
    const double dPx = dGetX - iGetX;
    const double dPy = dGetY - iGetY;

    const Rgb p1 = ReadPixel(bImage, iSizX, iSizY, iGetX, iGetY);
    // A neighbour past the last column or row is taken from the edge, so the
    // last column blends only down and the last row only across (and the
    // bottom-right pixel is its own colour). Substituting the base pixel for
    // the diagonal neighbour as well would blend the last column towards the
    // wrong pixel.
    auto neighbour = [&](int x, int y) {
        if (x >= iSizX) x = iSizX - 1;
        if (y >= iSizY) y = iSizY - 1;
        return ReadPixel(bImage, iSizX, iSizY, x, y);
    };
    const Rgb p2 = neighbour(iGetX + 1, iGetY);
    const Rgb p3 = neighbour(iGetX + 1, iGetY + 1);
    const Rgb p4 = neighbour(iGetX, iGetY + 1);
    auto blend = [&](double c1, double c2, double c3, double c4) {
        return dPx * dPy * (c1 - c2 - c4 + c3) + dPx * (c2 - c1) + dPy * (c4 - c1) + c1;
    };
    iSetR = ToInt(blend(p1.r, p2.r, p3.r, p4.r));
    iSetG = ToInt(blend(p1.g, p2.g, p3.g, p4.g));
    iSetB = ToInt(blend(p1.b, p2.b, p3.b, p4.b));
}

AreaSide MakeAreaSide(double dGet, double dRat, int iSiz)
{
    AreaSide a;
    a.lead = std::fmod(std::fabs(std::trunc(dGet + 1) - dGet), 1.0);
    const double dCent = dRat - a.lead;
    a.whole = int(std::trunc(dCent));
    a.trail = std::fmod(dCent, 1.0);
    a.start = int(std::trunc(dGet));
    if (a.start > iSiz - 1) a.start = iSiz - 1;
    return a;
}

void AreaMeanPixel(const AreaSide& x, const AreaSide& y, int iSizX, int iSizY, const BYTE* bImage, int& iSetR,
                   int& iSetG, int& iSetB)
{
    if (!bImage || iSizX <= 0 || iSizY <= 0) return;
    const double dLeft = x.lead, dRight = x.trail, dTop = y.lead, dBottom = y.trail;
    const int iCentX = x.whole, iCentY = y.whole;
    const int iStartX = x.start, iStartY = y.start;

    // The mean is taken over the weight actually gathered: pixels beyond the
    // picture's right or bottom edge add neither colour nor weight, so the
    // edges of the display are not darkened.
    double dAreaTotal = 0;
    if (dTop > 0) dAreaTotal += dTop * (dLeft + iCentX + dRight);
    if (iCentY > 0) dAreaTotal += iCentX * iCentY + dLeft * iCentY + dRight * iCentY;
    if (dBottom > 0) dAreaTotal += dBottom * (dLeft + iCentX + dRight);

    double sumR = 0, sumG = 0, sumB = 0, weight = 0;
    bool skipped = false;
    auto add = [&](int px, int py, double w) {
        if (w <= 0) return;
        if (px < 0 || px >= iSizX || py < 0 || py >= iSizY) {
            skipped = true;
            return;
        }
        const Rgb p = ReadPixel(bImage, iSizX, iSizY, px, py);
        sumR += p.r * w;
        sumG += p.g * w;
        sumB += p.b * w;
        weight += w;
    };
    auto addRow = [&](int py, double rowWeight) {
        int px = iStartX;
        if (dLeft > 0) add(px++, py, rowWeight * dLeft);
        for (int i = 0; i < iCentX; ++i) add(px++, py, rowWeight);
        if (dRight > 0) add(px, py, rowWeight * dRight);
    };

    int r = iStartY;
    if (dTop > 0) addRow(r++, dTop);
    if (iCentY > 0) {
        for (int i = 0; i < iCentY; ++i) addRow(r++, 1.0);
    }
    if (dBottom > 0) {
        // A last partial row past the picture repeats its last row.
        if (r >= iSizY) r = iSizY - 1;
        addRow(r, dBottom);
    }
    // Inside the picture the divisor is the area itself, as computed above.
    const double divisor = skipped ? weight : dAreaTotal;
    if (divisor > 0 && weight > 0) {
        iSetR = ToInt(sumR / divisor);
        iSetG = ToInt(sumG / divisor);
        iSetB = ToInt(sumB / divisor);
    }
}

void GetConvertPixel2(double dGetX, double dGetY, double dRatX, double dRatY, int iSizX, int iSizY,
                               BYTE* bImage, int& iSetR, int& iSetG, int& iSetB)
{
    if (!bImage || iSizX <= 0 || iSizY <= 0) return;
    AreaMeanPixel(MakeAreaSide(dGetX, dRatX, iSizX), MakeAreaSide(dGetY, dRatY, iSizY), iSizX, iSizY, bImage, iSetR,
                  iSetG, iSetB);
}

void AreaColumns::Resize(std::size_t n)
{
    start.resize(n);
    whole.resize(n);
    lead.resize(n);
    trail.resize(n);
}

void AreaColumns::Set(std::size_t i, const AreaSide& a)
{
    start[i] = a.start;
    whole[i] = a.whole;
    lead[i] = a.lead;
    trail[i] = a.trail;
}

void AreaMeanRow(const AreaColumns& x, const AreaSide& y, int from, int to, int iSizX, int iSizY, const BYTE* bImage,
                 BYTE* out)
{
    if (!bImage || iSizX <= 0 || iSizY <= 0) return;
    int at = from;
    if (meshsimd::Enabled()) {
        const meshsimd::AreaMeanRun run{bImage, std::size_t(BitmapImageSize(iSizX, iSizY)), iSizX, iSizY,
                                        std::size_t(BitmapStride(iSizX)), y.start, y.lead, y.whole, y.trail,
                                        x.start.data(), x.lead.data(), x.whole.data(), x.trail.data(), out};
        at = meshsimd::AreaMeanRow(run, from, to);
    }
    for (; at < to; ++at) {
        int r = 0, g = 0, b = 0;
        AreaMeanPixel(x.At(std::size_t(at)), y, iSizX, iSizY, bImage, r, g, b);
        BYTE* dst = out + 3 * std::size_t(at);
        dst[0] = BYTE(b);
        dst[1] = BYTE(g);
        dst[2] = BYTE(r);
    }
}
