// The texel fetch of the engine (random tile turns, single texel or area
// mean) and the gradation and relief applied to every texel it takes.

#include "model/ModelHost.h"
#include "model/Mesh.h"
#include "model/MeshNumeric.h"
#include "model/MeshPixelKernels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using meshengine::InsideTile;
using meshengine::TexelIndex;
using meshengine::TruncFootprint;

bool TMeshForm::GetConvertPixel(int iPage, int iSizX, int iSizY, double dGetX, double dGetY, int iGraCol,
                                double dCnvX, double dCnvY, double dPitX, double dPitY, double dMatCntW,
                                double dMatCntH, int* iUneAreaX, int* iUneAreaY, double dRatX, double dRatY,
                                bool bArrMode, int& iSetR, int& iSetG, int& iSetB, int& iClar)
{
    if (iSizX <= 0 || iSizY <= 0) return false;
    const TMfSceneState::MESH& m = *ModelHost->Mesh[iPage];
    const int k = ModelHost->MaterialOper;
    const int iMatX = TruncToInt(dCnvX / iSizX);
    const int iMatY = TruncToInt(dCnvY / iSizY);
    double x = dGetX;
    double y = dGetY;
    if (m.RandomFlag[k]) {
        // Tiles beyond the table repeat its pattern of turns.
        const int t = m.RandomTable[k][WrapIndex(iMatX, kRandomTiles)][WrapIndex(iMatY, kRandomTiles)];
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

    int R = 0, G = 0, B = 0, C = 0;
    if (!ModelHost->AreaMeanMode()) {
        MaterialMixColorGet(iPage, TexelIndex(x, iSizX), TexelIndex(y, iSizY), iMatX, iMatY, R, G, B, C);
        if (C <= 0) return false;
        SetGraduationPixel(iPage, iGraCol, dCnvX, dCnvY, dMatCntW, dMatCntH, R, G, B);
        SetUnevenPixel(iPage, dPitX, dPitY, iUneAreaX, iUneAreaY, R, G, B);
        iSetR = R;
        iSetG = G;
        iSetB = B;
        iClar = 256;
        return true;
    }

    const double left = x - dRatX / 2 + 1000;
    const double right = x + dRatX / 2 + 1000;
    const double top = y - dRatY / 2 + 1000;
    const double bottom = y + dRatY / 2 + 1000;
    const std::int64_t tl = TruncFootprint(left), tr = TruncFootprint(right);
    const std::int64_t tt = TruncFootprint(top), tb = TruncFootprint(bottom);
    const std::int64_t lenX = (tl > tr ? tl - tr : tr - tl) + 1;
    const std::int64_t lenY = (tt > tb ? tt - tb : tb - tt) + 1;
    const std::int64_t stepX = lenX > 6 ? lenX / 6 : 1;
    const std::int64_t stepY = lenY > 6 ? lenY / 6 : 1;
    auto edgeWeight = [](std::int64_t g, std::int64_t t0, double v0, std::int64_t t1, double v1) {
        if (g == t0) {
            const double f = v0 - double(t0);
            return f < 0 ? std::fabs(f) : 1 - f;
        }
        if (g == t1) {
            const double f = v1 - double(t1);
            return f < 0 ? 1 - std::fabs(f) : f;
        }
        return 1.0;
    };
    double total = 0, sumR = 0, sumG = 0, sumB = 0, sumC = 0;
    for (std::int64_t gy = tt; gy <= tb; gy += stepY) {
        const double hy = edgeWeight(gy, tt, top, tb, bottom);
        for (std::int64_t gx = tl; gx <= tr; gx += stepX) {
            const double wx = edgeWeight(gx, tl, left, tr, right);
            std::int64_t cx = gx - 1000;
            std::int64_t cy = gy - 1000;
            if (bArrMode) {
                if (cx < 0 || cy < 0 || cx >= iSizX || cy >= iSizY) continue;
            } else {
                if (cx < 0) cx = std::max<std::int64_t>(iSizX + cx, 0);
                if (cy < 0) cy = std::max<std::int64_t>(iSizY + cy, 0);
                if (cx >= iSizX) cx %= iSizX;
                if (cy >= iSizY) cy %= iSizY;
            }
            const double area = wx * hy;
            total += area;
            MaterialMixColorGet(iPage, int(cx), int(cy), iMatX, iMatY, R, G, B, C);
            if (C > 0) {
                SetGraduationPixel(iPage, iGraCol, dCnvX, dCnvY, dMatCntW, dMatCntH, R, G, B);
                SetUnevenPixel(iPage, dPitX, dPitY, iUneAreaX, iUneAreaY, R, G, B);
            }
            sumR += R * area;
            sumG += G * area;
            sumB += B * area;
            sumC += C * area;
        }
    }
    if (!(total > 0)) return false;
    iSetR = TruncToInt(sumR / total + 0.5);
    iSetG = TruncToInt(sumG / total + 0.5);
    iSetB = TruncToInt(sumB / total + 0.5);
    iClar = TruncToInt(sumC / total + 1.5);
    return true;
}

void TMeshForm::SetGraduationPixel(int iPage, int iGraCol, double dCnvX, double dCnvY, double dMatCntW,
                                   double dMatCntH, int& iR, int& iG, int& iB)
{
    const TMfSceneState::MESH& m = *ModelHost->Mesh[iPage];
    const int k = ModelHost->MaterialOper;
    if (!m.GradFlag[k]) return;
    int offset;
    if (m.GradType[k] == 0) {
        offset = iGraCol - 128;
    } else {
        const double cx = dMatCntW / 2;
        const double cy = dMatCntH / 2;
        const double radius = dMatCntW / 2;
        const double len = std::sqrt((dCnvX - cx) * (dCnvX - cx) + (dCnvY - cy) * (dCnvY - cy));
        if (len > radius) {
            offset = m.GradColor[k][1] - 128;
        } else {
            const double r = radius > 0 ? len / radius : 0.0;
            offset = TruncToInt(m.GradColor[k][0] * (1 - r) + m.GradColor[k][1] * r) - 128;
        }
    }
    iR = std::clamp(iR + offset, 0, 255);
    iG = std::clamp(iG + offset, 0, 255);
    iB = std::clamp(iB + offset, 0, 255);
}

void TMeshForm::SetUnevenPixel(int iPage, double dPitX, double dPitY, int* iUneAreaX, int* iUneAreaY, int& iR,
                               int& iG, int& iB)
{
    const TMfSceneState::MESH& m = *ModelHost->Mesh[iPage];
    const int k = ModelHost->MaterialOper;
    if (!m.UnevenFlag[k]) return;
    const int U = ModelHost->MeshUnevenSize;
    if (U <= 0) return;
    // The engine keeps the range inside the table; the clamp only guards reads.
    const int ux = std::clamp(TruncToInt(dPitX * (iUneAreaX[1] - iUneAreaX[0]) + iUneAreaX[0]), 0, U - 1);
    const int uy = std::clamp(TruncToInt(dPitY * (iUneAreaY[1] - iUneAreaY[0]) + iUneAreaY[0]), 0, U - 1);
    const int offset = MeshUnevenValue(m, k, std::size_t(ux) + std::size_t(U) * uy) - 128;
    auto apply = [&](int& v) {
        v += offset;
        if (v >= 256) v = 255;
        if (v < 0) v = 0;
    };
    apply(iR);
    apply(iG);
    apply(iB);
}
