#pragma once
// The per-pixel work of one engine pass with everything that is fixed for a
// cell or a pass worked out once: the inversion of a cell's bilinear map and
// the texel fetch of material slot 0 (tile turns, tile mix, gradation and
// relief, single texel or area mean). Each computes exactly the operations of
// TCalcCom::MeshConvert and TMeshForm::GetConvertPixel, in the same order, so
// the results are the same bit for bit; only lookups and constants move out
// of the loops. The arithmetic itself is written once: the cell inversion in
// common/BilinearInverse.h, the tile turn, the footprint with its edge
// weights and the gradation and relief offsets below, and the step-by-step
// forms call the same functions. Not for other modules.

#include "common/BilinearInverse.h"
#include "common/CalcCom.h"
#include "common/ImageGeometry.h"
#include "model/MeshNumeric.h"
#include "model/SceneState.h"
#include "platform/WinTypes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace meshengine {

// Footprint positions are shifted by 1000 texels and truncated; extreme
// values from a corrupt record are held where the arithmetic stays exact.
inline std::int64_t TruncFootprint(double v)
{
    constexpr double kLimit = 1152921504606846976.0;  // 2^60
    if (!(v == v)) return 0;
    if (v > kLimit) v = kLimit;
    if (v < -kLimit) v = -kLimit;
    return std::int64_t(v);
}

// A texel position kept inside a material of `size` texels, for reads.
inline int TexelIndex(double v, int size)
{
    const int i = TruncToInt(v);
    return std::clamp(i, 0, size - 1);
}

// Keeps a turned position inside the tile: the quarter turns of a non-square
// tile reach a little below 0 and up to the tile's size.
inline double InsideTile(double v, int size)
{
    if (v < 0.0) return 0.0;
    if (v >= double(size)) return std::nextafter(double(size), 0.0);
    return v;
}

// A footprint position wrapped into a repeated tile of `size` texels: one
// subtraction is the remainder for the footprints that reach one tile past.
inline std::int64_t WrapFootprint(std::int64_t c, int size)
{
    if (c < 0) c = std::max<std::int64_t>(size + c, 0);
    if (c >= size) c = c - size < size ? c - size : c % size;
    return c;
}

// A texel position of a randomly turned tile: t quarter turns (1 to 3; any
// other value leaves it) of position (x, y) on a tile of iSizX x iSizY.
inline void TurnTileTexel(int t, int iSizX, int iSizY, double& x, double& y)
{
    const double gx = x;
    const double gy = y;
    if (t == 1) {
        x = InsideTile((iSizY - gy - 0.5) * iSizX / iSizY, iSizX);
        y = InsideTile(gx * iSizY / iSizX, iSizY);
    } else if (t == 2) {
        x = InsideTile(iSizX - gx - 0.5, iSizX);
        y = InsideTile(iSizY - gy - 0.5, iSizY);
    } else if (t == 3) {
        x = InsideTile(gy * iSizX / iSizY, iSizX);
        y = InsideTile((iSizX - gx - 0.5) * iSizY / iSizX, iSizY);
    }
}

// The footprint of one pixel on the material for the area mean: dRatX x
// dRatY texels centred on (x, y), shifted by 1000 texels so that positions a
// little below 0 truncate the same way as the others. Its texel columns
// tl..tr and rows tt..tb are sampled every stepX and stepY (at most about 7
// of each); a sampled texel weighs the part of it the footprint covers.
struct Footprint {
    Footprint(double x, double y, double dRatX, double dRatY)
        : left(x - dRatX / 2 + 1000),
          right(x + dRatX / 2 + 1000),
          top(y - dRatY / 2 + 1000),
          bottom(y + dRatY / 2 + 1000),
          tl(TruncFootprint(left)),
          tr(TruncFootprint(right)),
          tt(TruncFootprint(top)),
          tb(TruncFootprint(bottom))
    {
        const std::int64_t lenX = (tl > tr ? tl - tr : tr - tl) + 1;
        const std::int64_t lenY = (tt > tb ? tt - tb : tb - tt) + 1;
        stepX = lenX > 6 ? lenX / 6 : 1;
        stepY = lenY > 6 ? lenY / 6 : 1;
    }
    // Weight of sampled column gx and row gy (1 inside, the covered part at the edges).
    double WeightX(std::int64_t gx) const { return EdgeWeight(gx, tl, left, tr, right); }
    double WeightY(std::int64_t gy) const { return EdgeWeight(gy, tt, top, tb, bottom); }

    double left, right, top, bottom;
    std::int64_t tl, tr, tt, tb;
    std::int64_t stepX = 1, stepY = 1;

private:
    static double EdgeWeight(std::int64_t g, std::int64_t t0, double v0, std::int64_t t1, double v1)
    {
        if (g == t0) {
            const double f = v0 - double(t0);
            return f < 0 ? std::fabs(f) : 1 - f;
        }
        if (g == t1) {
            const double f = v1 - double(t1);
            return f < 0 ? 1 - std::fabs(f) : f;
        }
        return 1.0;
    }
};

// The gradation's shift of every channel (SetGraduationPixel): the pattern
// value iGraCol for a linear gradation, else the radial blend of colours c0
// (centre) and c1 (rim) at the texel's distance from the tile's centre.
inline int GradationOffset(int gradType, int c0, int c1, int iGraCol, double dCnvX, double dCnvY, double dMatCntW,
                           double dMatCntH)
{
    if (gradType == 0) return iGraCol - 128;
    const double cx = dMatCntW / 2;
    const double cy = dMatCntH / 2;
    const double radius = dMatCntW / 2;
    const double len = std::sqrt((dCnvX - cx) * (dCnvX - cx) + (dCnvY - cy) * (dCnvY - cy));
    if (len > radius) return c1 - 128;
    const double r = radius > 0 ? len / radius : 0.0;
    return TruncToInt(c0 * (1 - r) + c1 * r) - 128;
}

// The position in a relief table of U x U values of cell position (dPitX,
// dPitY) over the table range iUneAreaX/Y (SetUnevenPixel); the engine keeps
// the range inside the table, the clamp only guards reads.
inline std::size_t UnevenIndex(double dPitX, double dPitY, const int* iUneAreaX, const int* iUneAreaY, int U)
{
    const int ux = std::clamp(TruncToInt(dPitX * (iUneAreaX[1] - iUneAreaX[0]) + iUneAreaX[0]), 0, U - 1);
    const int uy = std::clamp(TruncToInt(dPitY * (iUneAreaY[1] - iUneAreaY[0]) + iUneAreaY[0]), 0, U - 1);
    return std::size_t(ux) + std::size_t(U) * uy;
}

// Area-weighted colour sums of one footprint and their rounded mean.
struct AreaMean {
    double total = 0, r = 0, g = 0, b = 0, c = 0;
    void Add(int R, int G, int B, int C, double area)
    {
        total += area;
        r += R * area;
        g += G * area;
        b += B * area;
        c += C * area;
    }
    bool Finish(int& iSetR, int& iSetG, int& iSetB, int& iClar) const
    {
        if (!(total > 0)) return false;
        iSetR = TruncToInt(r / total + 0.5);
        iSetG = TruncToInt(g / total + 0.5);
        iSetB = TruncToInt(b / total + 0.5);
        iClar = TruncToInt(c / total + 1.5);
        return true;
    }
};

// MeshConvert of one cell, its corner terms formed once (common/BilinearInverse.h).
using CellInverse = BilinearCell;

// One material bitmap as the fetch reads it.
struct MaterialPlane {
    const BYTE* bits = nullptr;
    int width = 0;
    int height = 0;
    std::size_t stride = 0;
    std::size_t bytes = 0;  // the block's size
    const BYTE* At(int x, int y) const
    {
        return bits + std::size_t(height - 1 - y) * stride + std::size_t(x) * 3;
    }
};

// The texel fetch of slot 0 of one page for a pass (MaterialOper 0).
class TexelFetch {
public:
    void Set(const TMfSceneState::MESH& m, bool approMode, int unevenSize)
    {
        for (int s = 0; s < kMaterialSlots; ++s) {
            const LPBITMAPINFOHEADER info = m.BInfMat[s];
            planes_[s] = MaterialPlane{};
            if (!m.BImgMat[s] || !info) continue;
            planes_[s].bits = m.BImgMat[s];
            planes_[s].width = info->biWidth;
            planes_[s].height = info->biHeight;
            planes_[s].stride = std::size_t(BitmapStride(info->biWidth));
            planes_[s].bytes = info->biSizeImage;
        }
        W_ = planes_[0].width;
        H_ = planes_[0].height;
        mix_ = m.MixFlag;
        mixCnt_ = m.MixGraphCnt;
        mixPer0_ = m.MixArrangePer[0];
        mixPer1_ = m.MixArrangePer[1];
        mixTable_ = m.MixArrangeRandom;
        random_ = m.RandomFlag[0];
        randomTable_ = m.RandomTable[0];
        appro_ = approMode;
        grad_ = m.GradFlag[0];
        gradType_ = m.GradType[0];
        gradC0_ = m.GradColor[0][0];
        gradC1_ = m.GradColor[0][1];
        uneven_ = m.UnevenFlag[0] && unevenSize > 0;
        U_ = unevenSize;
        unevenTable_ = m.UnevenTable[0];
        uniform_ = UniformColour(planes_[0], uniformR_, uniformG_, uniformB_);
        for (int s = 1; s < kMaterialSlots && uniform_ && mix_; ++s) {
            if (!planes_[s].bits) continue;
            int r, g, b;
            uniform_ = UniformColour(planes_[s], r, g, b) && r == uniformR_ && g == uniformG_ && b == uniformB_;
        }
    }

    // GetConvertPixel(iPage, W, H, dGetX, dGetY, ...) of slot 0 of a plane
    // of W x H (the caller's W and H are the plane's).
    // quotX and quotY are dCnvX / W and dCnvY / H, which the caller has formed already.
    bool Fetch(double dGetX, double dGetY, int iGraCol, double dCnvX, double dCnvY, double quotX, double quotY,
               double dPitX, double dPitY, double dMatCntW, double dMatCntH, const int* iUneAreaX,
               const int* iUneAreaY, double dRatX, double dRatY, bool bArrMode, int& iSetR, int& iSetG, int& iSetB,
               int& iClar) const
    {
        const int iSizX = W_;
        const int iSizY = H_;
        if (iSizX <= 0 || iSizY <= 0) return false;
        const int iMatX = TruncToInt(quotX);
        const int iMatY = TruncToInt(quotY);
        double x = dGetX;
        double y = dGetY;
        if (random_) {
            const int t = randomTable_[WrapIndex(iMatX, kRandomTiles)][WrapIndex(iMatY, kRandomTiles)];
            TurnTileTexel(t, iSizX, iSizY, x, y);
        }
        // The slot chosen by the tile mix depends on the tile alone.
        const MaterialPlane* mixPlane = MixPlane(iMatX, iMatY);
        // Gradation and relief shift every texel of this pixel by the same amounts.
        const int gradOffset =
            grad_ ? GradationOffset(gradType_, gradC0_, gradC1_, iGraCol, dCnvX, dCnvY, dMatCntW, dMatCntH) : 0;
        const int unevenOffset = uneven_ ? UnevenOffset(dPitX, dPitY, iUneAreaX, iUneAreaY) : 0;

        int R = 0, G = 0, B = 0;
        if (!appro_) {
            Read(mixPlane, TexelIndex(x, iSizX), TexelIndex(y, iSizY), R, G, B);
            Shift(gradOffset, unevenOffset, R, G, B);
            iSetR = R;
            iSetG = G;
            iSetB = B;
            iClar = 256;
            return true;
        }

        constexpr int C = 255;  // the mix fetch always reports a full texel
        const Footprint fp(x, y, dRatX, dRatY);
        const std::int64_t tl = fp.tl, tr = fp.tr, tt = fp.tt, tb = fp.tb;
        const std::int64_t stepX = fp.stepX, stepY = fp.stepY;
        AreaMean mean;
        if (uniform_) {
            // Every texel of the footprint is the same colour v (after the
            // shifts), so the weighted mean sum(v * area) / sum(area) is v
            // within a relative error of a few hundred ulps: at most 121
            // areas are summed, each 0 or a normal number (its factors are 1
            // or fractions of positions near 1000). That is far inside the
            // 0.5 the rounding leaves, so the mean rounds to v and the
            // clarity 255 + 1.5 to 256. Only whether any area counts needs
            // the footprint walk.
            for (std::int64_t gy = tt; gy <= tb; gy += stepY) {
                const double hy = fp.WeightY(gy);
                for (std::int64_t gx = tl; gx <= tr; gx += stepX) {
                    const double wx = fp.WeightX(gx);
                    const std::int64_t cx = gx - 1000;
                    const std::int64_t cy = gy - 1000;
                    if (bArrMode && (cx < 0 || cy < 0 || cx >= iSizX || cy >= iSizY)) continue;
                    mean.total += wx * hy;
                }
            }
            if (!(mean.total > 0)) return false;
            R = uniformR_;
            G = uniformG_;
            B = uniformB_;
            Shift(gradOffset, unevenOffset, R, G, B);
            iSetR = R;
            iSetG = G;
            iSetB = B;
            iClar = 256;
            return true;
        }
        // The columns of the footprint are the same on every row: their
        // weights and texel positions are formed once (there are at most 11).
        constexpr int kMostColumns = 16;
        double colWeight[kMostColumns];
        int colTexel[kMostColumns];
        bool colSkip[kMostColumns];    // outside the tile in arrange mode
        bool colInside[kMostColumns];  // inside the mixed slot as well
        int columns = 0;
        for (std::int64_t gx = tl; gx <= tr && columns <= kMostColumns; gx += stepX) {
            if (columns == kMostColumns) {
                columns = kMostColumns + 1;
                break;
            }
            std::int64_t cx = gx - 1000;
            bool skip = false;
            if (bArrMode) {
                skip = cx < 0 || cx >= iSizX;
            } else {
                cx = WrapFootprint(cx, iSizX);
            }
            colSkip[columns] = skip;
            colWeight[columns] = skip ? 0.0 : fp.WeightX(gx);
            colTexel[columns] = skip ? 0 : int(cx);
            colInside[columns] = mixPlane && !skip && cx < mixPlane->width;
            ++columns;
        }
        if (columns <= kMostColumns && !mixPlane && !grad_ && !uneven_ && !bArrMode) {
            // The common case, no mix, shift or arrangement: the same sums
            // in the same order without the tests that cannot apply.
            const MaterialPlane& base = planes_[0];
            std::size_t colOffset[kMostColumns];
            for (int k = 0; k < columns; ++k) colOffset[k] = std::size_t(colTexel[k]) * 3;
            for (std::int64_t gy = tt; gy <= tb; gy += stepY) {
                const double hy = fp.WeightY(gy);
                const BYTE* const baseRow = base.At(0, int(WrapFootprint(gy - 1000, iSizY)));
                for (int k = 0; k < columns; ++k) {
                    const BYTE* p = baseRow + colOffset[k];
                    mean.Add(p[2], p[1], p[0], C, colWeight[k] * hy);
                }
            }
            return mean.Finish(iSetR, iSetG, iSetB, iClar);
        }
        if (columns <= kMostColumns) {
            const MaterialPlane& base = planes_[0];
            for (std::int64_t gy = tt; gy <= tb; gy += stepY) {
                const double hy = fp.WeightY(gy);
                std::int64_t cy = gy - 1000;
                if (bArrMode) {
                    if (cy < 0 || cy >= iSizY) continue;
                } else {
                    cy = WrapFootprint(cy, iSizY);
                }
                const BYTE* const baseRow = base.At(0, int(cy));
                const bool mixRow = mixPlane && cy < mixPlane->height;
                const BYTE* const mixBits = mixRow ? mixPlane->At(0, int(cy)) : nullptr;
                for (int k = 0; k < columns; ++k) {
                    if (colSkip[k]) continue;
                    const std::size_t off = std::size_t(colTexel[k]) * 3;
                    const BYTE* p = (mixRow && colInside[k]) ? mixBits + off : baseRow + off;
                    B = p[0];
                    G = p[1];
                    R = p[2];
                    Shift(gradOffset, unevenOffset, R, G, B);
                    mean.Add(R, G, B, C, colWeight[k] * hy);
                }
            }
            return mean.Finish(iSetR, iSetG, iSetB, iClar);
        }
        for (std::int64_t gy = tt; gy <= tb; gy += stepY) {
            const double hy = fp.WeightY(gy);
            for (std::int64_t gx = tl; gx <= tr; gx += stepX) {
                const double wx = fp.WeightX(gx);
                std::int64_t cx = gx - 1000;
                std::int64_t cy = gy - 1000;
                if (bArrMode) {
                    if (cx < 0 || cy < 0 || cx >= iSizX || cy >= iSizY) continue;
                } else {
                    cx = WrapFootprint(cx, iSizX);
                    cy = WrapFootprint(cy, iSizY);
                }
                Read(mixPlane, int(cx), int(cy), R, G, B);
                Shift(gradOffset, unevenOffset, R, G, B);
                mean.Add(R, G, B, C, wx * hy);
            }
        }
        return mean.Finish(iSetR, iSetG, iSetB, iClar);
    }

    // Whether every fetch gives one colour whatever the position: a material
    // (and every mixed slot) of one colour with no gradation and no relief.
    bool PlainColour(int& r, int& g, int& b) const
    {
        r = uniformR_;
        g = uniformG_;
        b = uniformB_;
        return uniform_ && !grad_ && !uneven_;
    }
    bool TakesAreaMean() const { return appro_; }

    // The material of slot 0 when the fetch is the plain sum over it that
    // the vector kernels do: no tile turn, mix, gradation or relief, more
    // than one colour (one colour takes the plain path), and a block small
    // enough for 32-bit offsets with a byte to spare after its last texel
    // (the kernels read texels as 32-bit words).
    const MaterialPlane* VectorPlane() const
    {
        const MaterialPlane& p = planes_[0];
        if (!p.bits || p.width <= 0 || p.height <= 0 || random_ || mix_ || grad_ || uneven_ || uniform_) return nullptr;
        const std::size_t used = p.stride * std::size_t(p.height);
        if (p.bytes <= used || p.bytes >= (std::size_t(1) << 31)) return nullptr;
        return &p;
    }

private:
    // Whether every texel of the plane is one colour (a plain-colour material is one texel).
    static bool UniformColour(const MaterialPlane& p, int& r, int& g, int& b)
    {
        if (!p.bits || p.width <= 0 || p.height <= 0) return false;
        const BYTE* first = p.At(0, 0);
        b = first[0];
        g = first[1];
        r = first[2];
        for (int y = 0; y < p.height; ++y) {
            const BYTE* row = p.At(0, y);
            for (int x = 0; x < p.width; ++x, row += 3)
                if (row[0] != b || row[1] != g || row[2] != r) return false;
        }
        return true;
    }

    const MaterialPlane* MixPlane(int iMatX, int iMatY) const
    {
        if (!mix_) return nullptr;
        const int r = mixTable_[WrapIndex(iMatX, kRandomTiles)][WrapIndex(iMatY, kRandomTiles)];
        int slot = -1;
        if (mixCnt_ == 1) {
            if (r < mixPer1_) slot = 1;
        } else if (mixCnt_ == 2) {
            if (r > mixPer0_ + mixPer1_)
                slot = 2;
            else if (r > mixPer0_)
                slot = 1;
        }
        if (slot < 0 || !planes_[slot].bits) return nullptr;
        return &planes_[slot];
    }

    // MaterialMixColorGet: slot 0's texel, replaced by the mixed slot's where that slot holds it.
    void Read(const MaterialPlane* mixPlane, int X, int Y, int& R, int& G, int& B) const
    {
        const BYTE* p = planes_[0].At(X, Y);
        if (mixPlane && X >= 0 && Y >= 0 && X < mixPlane->width && Y < mixPlane->height) p = mixPlane->At(X, Y);
        B = p[0];
        G = p[1];
        R = p[2];
    }

    void Shift(int gradOffset, int unevenOffset, int& R, int& G, int& B) const
    {
        if (grad_) {
            R = ShiftChannel(R, gradOffset);
            G = ShiftChannel(G, gradOffset);
            B = ShiftChannel(B, gradOffset);
        }
        if (uneven_) {
            R = ShiftChannel(R, unevenOffset);
            G = ShiftChannel(G, unevenOffset);
            B = ShiftChannel(B, unevenOffset);
        }
    }

    // SetUnevenPixel's offset.
    int UnevenOffset(double dPitX, double dPitY, const int* iUneAreaX, const int* iUneAreaY) const
    {
        const BYTE value = unevenTable_ ? unevenTable_[UnevenIndex(dPitX, dPitY, iUneAreaX, iUneAreaY, U_)] : kUnevenFlat;
        return value - 128;
    }

    MaterialPlane planes_[kMaterialSlots];
    int W_ = 0, H_ = 0;
    bool mix_ = false;
    int mixCnt_ = 0, mixPer0_ = 0, mixPer1_ = 0;
    const BYTE (*mixTable_)[kRandomTiles] = nullptr;
    bool random_ = false;
    const BYTE (*randomTable_)[kRandomTiles] = nullptr;
    bool appro_ = false;
    bool grad_ = false;
    int gradType_ = 0, gradC0_ = 0, gradC1_ = 0;
    bool uneven_ = false;
    int U_ = 0;
    const BYTE* unevenTable_ = nullptr;
    bool uniform_ = false;
    int uniformR_ = 0, uniformG_ = 0, uniformB_ = 0;
};

}  // namespace meshengine

namespace meshengine {

// The rotation of a texel position on a W x H material by a page's rotation
// mode (TMeshForm::GetMaterialRotatePosition), its angle formed once.
class TexelTurn {
public:
    void Set(int mode, int iPrX, int iPrY)
    {
        mode_ = (iPrX <= 0 || iPrY <= 0) ? 0 : mode;
        W_ = iPrX;
        H_ = iPrY;
        double theta = 0.0;
        switch (mode_) {
        case 1: theta = 5.497787144; break;
        case 3: theta = 3.926990817; break;
        case 5: theta = 2.35619449; break;
        case 7: theta = 0.78539815; break;
        default: break;
        }
        cos_ = std::cos(theta);
        sin_ = std::sin(theta);
    }
    bool Turns() const { return mode_ >= 1 && mode_ <= 7; }

    void Apply(double& dMatX, double& dMatY) const
    {
        const double W = W_;
        const double H = H_;
        const double x = dMatX;
        const double y = dMatY;
        switch (mode_) {
        case 2:
            dMatX = W * y / H;
            dMatY = (H - 1) - H * x / W;
            return;
        case 4:
            dMatX = (W - 1) - x;
            dMatY = (H - 1) - y;
            return;
        case 6:
            dMatX = (W - 1) - W * y / H;
            dMatY = H * x / W;
            return;
        case 1:
        case 3:
        case 5:
        case 7: break;
        default: return;
        }
        const double ratio = H / W;
        const double xs = x * ratio;
        double nx = (xs * 1.414213562) * cos_ - (y * 1.414213562) * sin_;
        double ny = (xs * 1.414213562) * sin_ + (y * 1.414213562) * cos_;
        nx = nx / ratio + 100 * W;
        ny = ny + 100 * H;
        dMatX = std::fmod(nx, W);
        dMatY = std::fmod(ny, H);
    }

private:
    int mode_ = 0;
    int W_ = 0, H_ = 0;
    double cos_ = 1.0, sin_ = 0.0;
};

}  // namespace meshengine
