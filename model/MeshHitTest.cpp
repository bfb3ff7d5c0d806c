// Per-point services: the protection value of a mask at a point, the page
// under a click, and the turn of a texel position by the page's rotation mode.

#include "model/Mesh.h"
#include "model/MeshEngineInternal.h"
#include "model/MeshNumeric.h"
#include "model/MeshPixelKernels.h"
#include "model/ModelHost.h"

#include <algorithm>
#include <cmath>

using namespace meshengine;

namespace {
// Whether the cell with corners (xs, ys)[0..3] covers (px, py) by the span
// rule, spans inclusive at both ends and capped at the cell's right edge.
bool CellCovers(const int* xs, const int* ys, int px, int py, int w, int h)
{
    int minX = xs[0], maxX = xs[0], minY = ys[0], maxY = ys[0];
    for (int k = 1; k < 4; ++k) {
        minX = std::min(minX, xs[k]);
        maxX = std::max(maxX, xs[k]);
        minY = std::min(minY, ys[k]);
        maxY = std::max(maxY, ys[k]);
    }
    // Rows are cut to the photograph: with h = 100, a cell spanning rows 90 to 120 can be hit on
    // rows 90 to 99 only.
    const int top = std::max(minY, 0);
    const int bottom = std::min(maxY, h - 1);
    if (py < top || py > bottom) return false;
    const int right = std::min(maxX, w - 1);
    int ptX[kCellPoints];
    int set[kCellPoints];
    int cnt = 0;
    ScanLine(py, kCellPoints, xs, ys, cnt, ptX, set);
    int s = 0;
    int start = 0;
    for (int c = 0; c < cnt; ++c) {
        // A span ends where the running sum of set returns to 0, and the next one starts at the
        // following point. Set values 1, -1, 1, -1 would close spans at c = 1 and c = 3, pairing
        // points 0-1 and 2-3. MarkCell in the outline code pairs points the same way, so a change
        // here belongs there too.
        s += set[c];
        if (s != 0) continue;
        const int end = std::min(ptX[c], right);
        if (px >= ptX[start] && px <= end) return true;
        start = c + 1;
    }
    return false;
}
}  // namespace

// Corners go round the cell's perimeter, not row by row, because the scan treats consecutive
// entries as edges. Both arrays need room for kCellPoints entries, and i + 1 and j + 1 must be
// readable grid lines, as nothing is checked here.
void meshengine::CellCorners(const GridView& g, int i, int j, int* xs, int* ys)
{
    xs[0] = g.X(i, j);
    ys[0] = g.Y(i, j);
    xs[1] = g.X(i + 1, j);
    ys[1] = g.Y(i + 1, j);
    xs[2] = g.X(i + 1, j + 1);
    ys[2] = g.Y(i + 1, j + 1);
    xs[3] = g.X(i, j + 1);
    ys[3] = g.Y(i, j + 1);
    // Repeating the first corner closes the polygon; the edge from corner 3 back to corner 0 would
    // otherwise be missing.
    xs[4] = xs[0];
    ys[4] = ys[0];
}

// Returns 0 where nothing protects the point, up to 255 where painting is barred; values between
// weaken the paint when a softened copy is used. With bMaskAntiMode set, the caller's table and
// rectangle are read and iPage is ignored.
int TMeshForm::MaskEnableCheck(int iPage, int iX, int iY, int iPosX, int iPosY, int iWidth, int iHeight,
                               bool bMaskAntiMode, const BYTE* bMaskAnti)
{
    if (bMaskAntiMode) {
        if (!bMaskAnti) return 0;
        if (iX < iPosX || iY < iPosY || iX >= iPosX + iWidth || iY >= iPosY + iHeight) return 0;
        // With the rectangle at (10, 20) and width 100, point (15, 22) reads entry 2 * 100 + 5 =
        // 205.
        return bMaskAnti[std::size_t(iY - iPosY) * iWidth + (iX - iPosX)];
    }
    // A page index that names no page of the scene means no mask.
    if (iPage < 0 || iPage >= std::min(ModelHost->MaskPageCnt, kMaxMaskPages)) return 0;
    const TMfSceneState::MASK& mask = ModelHost->Mask[iPage];
    if (!mask.Table) return 0;
    if (iX < mask.Pos.x || iY < mask.Pos.y || iX >= mask.Pos.x + mask.Width || iY >= mask.Pos.y + mask.Height)
        return 0;
    return mask.Table[std::size_t(iY - mask.Pos.y) * mask.Width + (iX - mask.Pos.x)];
}

// Pages are tried from the highest index down and the first hit wins. iFindPage is written only on
// a hit, so callers must test the result first.
bool TMeshForm::MeshGetPreviewPoint(int iMouseX, int iMouseY, int& iFindPage)
{
    if (!ModelHost->BInfo) return false;
    const int w = ModelHost->BInfo->biWidth;
    const int h = ModelHost->BInfo->biHeight;
    int xs[kCellPoints];
    int ys[kCellPoints];
    auto hits = [&](const GridView& g, int maskPage, int i, int j) {
        CellCorners(g, i, j, xs, ys);
        // A fully protected point does not count as a hit, so the search goes on to lower pages.
        return CellCovers(xs, ys, iMouseX, iMouseY, w, h) && MaskEnableCheck(maskPage, iMouseX, iMouseY) < 255;
    };
    for (int p = std::min(ModelHost->MeshPageCnt, kMaxMeshPages) - 1; p >= 0; --p) {
        const TMfSceneState::MESH* mp = ModelHost->Mesh[p];
        if (!mp) continue;
        const TMfSceneState::MESH& m = *mp;
        const int maskPage = PageMask(m);
        if (m.Type == 0) {
            GridView g = PageGrid(m, ModelHost->MeshLotCnt);
            // Raising the count to 2 makes the loop test at least the block at 0.
            const int cnt0 = std::max(g.cnt0, 2);
            const int cnt1 = std::max(g.cnt1, 2);
            // Counts raised to 2 still read inside the arrays.
            g.cnt0 = std::max(g.cnt0, 1);
            g.cnt1 = std::max(g.cnt1, 1);
            for (int i = 0; i < cnt0 - 1; i += g.step0)
                for (int j = 0; j < cnt1 - 1; j += g.step1)
                    for (int ii = i; ii < i + g.step0; ++ii)
                        for (int jj = j; jj < j + g.step1; ++jj)
                            if (hits(g, maskPage, ii, jj)) {
                                iFindPage = p;
                                return true;
                            }
        } else if (m.Type == 1) {
            for (int k = ClampCount(m.KitePage, kMaxKites) - 1; k >= 0; --k) {
                const GridView g = KiteGrid(m, k);
                for (int i = 0; i < g.cnt0 - 1; ++i)
                    for (int j = 0; j < g.cnt1 - 1; ++j)
                        if (hits(g, maskPage, i, j)) {
                            iFindPage = p;
                            return true;
                        }
            }
        }
    }
    return false;
}

// Turns the position in place, using the mode of the slot in MaterialOper, which must be set
// beforehand. The page must exist, since its pointer is not tested.
void TMeshForm::GetMaterialRotatePosition(int iPage, int iPrX, int iPrY, double& dMatX, double& dMatY)
{
    meshengine::TexelTurn turn;
    turn.Set(ModelHost->Mesh[iPage]->MeshRotateMode[ModelHost->MaterialOper], iPrX, iPrY);
    turn.Apply(dMatX, dMatY);
}
