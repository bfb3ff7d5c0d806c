// The texel fetch of the engine (random tile turns, single texel or area
// mean) and the gradation and relief applied to every texel it takes.

#include "model/Mesh.h"
#include "model/MeshNumeric.h"
#include "model/MeshPixelKernels.h"
#include "model/ModelHost.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using meshengine::Footprint;
using meshengine::TexelIndex;
using meshengine::TurnTileTexel;

// Returns false, with the four outputs untouched, when the tile has no size, the single texel has
// no clarity, or no footprint weight was gathered. Otherwise one colour is produced from either
// one texel or an area-weighted mean, as the host's AreaMeanMode tells.
bool TMeshForm::GetConvertPixel(int iPage, int iSizX, int iSizY, double dGetX, double dGetY, int iGraCol,
                                double dCnvX, double dCnvY, double dPitX, double dPitY, double dMatCntW,
                                double dMatCntH, int* iUneAreaX, int* iUneAreaY, double dRatX, double dRatY,
                                bool bArrMode, int& iSetR, int& iSetG, int& iSetB, int& iClar)
{
    if (iSizX <= 0 || iSizY <= 0) return false;
    const TMfSceneState::MESH& m = *ModelHost->Mesh[iPage];
    const int k = ModelHost->MaterialOper;
    // The tile number on the surface, not a texel position: dCnvX 250 with iSizX 100 gives tile 2.
    // It selects the random turn and is handed on to the material fetch.
    const int iMatX = TruncToInt(dCnvX / iSizX);
    const int iMatY = TruncToInt(dCnvY / iSizY);
    double x = dGetX;
    double y = dGetY;
    if (m.RandomFlag[k]) {
        // Tiles beyond the table repeat its pattern of turns.
        const int t = m.RandomTable[k][WrapIndex(iMatX, kRandomTiles)][WrapIndex(iMatY, kRandomTiles)];
        // The turn works on the copies x and y before the modes part, so the single texel and the
        // footprint both start from the turned position.
        TurnTileTexel(t, iSizX, iSizY, x, y);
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
        // In this mode the clarity is 256 for any texel with C above 0; its actual C is not passed
        // on.
        iClar = 256;
        return true;
    }

    const Footprint fp(x, y, dRatX, dRatY);
    double total = 0, sumR = 0, sumG = 0, sumB = 0, sumC = 0;
    for (std::int64_t gy = fp.tt; gy <= fp.tb; gy += fp.stepY) {
        const double hy = fp.WeightY(gy);
        for (std::int64_t gx = fp.tl; gx <= fp.tr; gx += fp.stepX) {
            const double wx = fp.WeightX(gx);
            // The footprint's grid runs 1000 above the real texel numbers, so grid 998 is texel
            // -2.
            std::int64_t cx = gx - 1000;
            std::int64_t cy = gy - 1000;
            if (bArrMode) {
                // In array mode a texel outside the tile adds neither colour nor weight, so the
                // mean covers the inside part alone.
                if (cx < 0 || cy < 0 || cx >= iSizX || cy >= iSizY) continue;
            } else {
                // Otherwise the footprint wraps round the tile. With iSizX 100, texel -2 becomes
                // 98 and 205 becomes 5, while -130 stops at 0.
                if (cx < 0) cx = std::max<std::int64_t>(iSizX + cx, 0);
                if (cy < 0) cy = std::max<std::int64_t>(iSizY + cy, 0);
                if (cx >= iSizX) cx %= iSizX;
                if (cy >= iSizY) cy %= iSizY;
            }
            const double area = wx * hy;
            // Counted before C is known: a texel with C of 0 skips gradation and relief but still
            // weighs in the mean, which lowers iClar.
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
    // Catches a footprint wholly outside the tile in array mode before the divisions below;
    // written this way, it also rejects a NaN.
    if (!(total > 0)) return false;
    iSetR = TruncToInt(sumR / total + 0.5);
    iSetG = TruncToInt(sumG / total + 0.5);
    iSetB = TruncToInt(sumB / total + 0.5);
    // Rounds to nearest and adds one, so a mean of 255 gives the full 256 and a mean of 0 gives 1.
    iClar = TruncToInt(sumC / total + 1.5);
    return true;
}

void TMeshForm::SetGraduationPixel(int iPage, int iGraCol, double dCnvX, double dCnvY, double dMatCntW,
                                   double dMatCntH, int& iR, int& iG, int& iB)
{
    const TMfSceneState::MESH& m = *ModelHost->Mesh[iPage];
    const int k = ModelHost->MaterialOper;
    if (!m.GradFlag[k]) return;
    // The offset depends on the surface position, not on the texel, so it is the same for the
    // whole footprint of one call.
    const int offset = meshengine::GradationOffset(m.GradType[k], m.GradColor[k][0], m.GradColor[k][1], iGraCol, dCnvX,
                                                   dCnvY, dMatCntW, dMatCntH);
    iR = ShiftChannel(iR, offset);
    iG = ShiftChannel(iG, offset);
    iB = ShiftChannel(iB, offset);
}

void TMeshForm::SetUnevenPixel(int iPage, double dPitX, double dPitY, int* iUneAreaX, int* iUneAreaY, int& iR,
                               int& iG, int& iB)
{
    const TMfSceneState::MESH& m = *ModelHost->Mesh[iPage];
    const int k = ModelHost->MaterialOper;
    if (!m.UnevenFlag[k]) return;
    const int U = ModelHost->MeshUnevenSize;
    if (U <= 0) return;
    // Relief values are centred on 128: a stored 128 leaves the colour alone, 150 gives an offset
    // of 22 and 100 one of -28.
    const int offset = MeshUnevenValue(m, k, meshengine::UnevenIndex(dPitX, dPitY, iUneAreaX, iUneAreaY, U)) - 128;
    iR = ShiftChannel(iR, offset);
    iG = ShiftChannel(iG, offset);
    iB = ShiftChannel(iB, offset);
}
