// Colour of one screen pixel sampled from a 24-bit picture at a fractional
// position: bilinear for enlargement, an area mean for reduction.

#include "model/DisplaySampler.h"

#include "common/ImageGeometry.h"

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

void GetConvertPixel2(double dGetX, double dGetY, double dRatX, double dRatY, int iSizX, int iSizY,
                               BYTE* bImage, int& iSetR, int& iSetG, int& iSetB)
{
    if (!bImage || iSizX <= 0 || iSizY <= 0) return;
    const double dLeft = std::fmod(std::fabs(std::trunc(dGetX + 1) - dGetX), 1.0);
    const double dCentX = dRatX - dLeft;
    const int iCentX = int(std::trunc(dCentX));
    const double dRight = std::fmod(dCentX, 1.0);
    const double dTop = std::fmod(std::fabs(std::trunc(dGetY + 1) - dGetY), 1.0);
    const double dCentY = dRatY - dTop;
    const int iCentY = int(std::trunc(dCentY));
    const double dBottom = std::fmod(dCentY, 1.0);

    int iStartX = int(std::trunc(dGetX));
    if (iStartX > iSizX - 1) iStartX = iSizX - 1;
    int iStartY = int(std::trunc(dGetY));
    if (iStartY > iSizY - 1) iStartY = iSizY - 1;

    // The mean is taken over the weight actually gathered: pixels beyond the
    // picture's right or bottom edge add neither colour nor weight, so the
    // edges of the display are not darkened.
    double dAreaTotal = 0;
    if (dTop > 0) dAreaTotal += dTop * (dLeft + iCentX + dRight);
    if (iCentY > 0) dAreaTotal += iCentX * iCentY + dLeft * iCentY + dRight * iCentY;
    if (dBottom > 0) dAreaTotal += dBottom * (dLeft + iCentX + dRight);

    double sumR = 0, sumG = 0, sumB = 0, weight = 0;
    bool skipped = false;
    auto add = [&](int x, int y, double w) {
        if (w <= 0) return;
        if (x < 0 || x >= iSizX || y < 0 || y >= iSizY) {
            skipped = true;
            return;
        }
        const Rgb p = ReadPixel(bImage, iSizX, iSizY, x, y);
        sumR += p.r * w;
        sumG += p.g * w;
        sumB += p.b * w;
        weight += w;
    };
    auto addRow = [&](int y, double rowWeight) {
        int x = iStartX;
        if (dLeft > 0) add(x++, y, rowWeight * dLeft);
        for (int i = 0; i < iCentX; ++i) add(x++, y, rowWeight);
        if (dRight > 0) add(x, y, rowWeight * dRight);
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
