// The mesh engine's rectangle and panel modes (a material laid unchanged
// over the photo's corner; the texel under the panel's last pixel) and the
// highlight that flashes a part's cells.

#include "common/CalcCom.h"
#include "model/Layer.h"
#include "model/Mask.h"
#include "model/Mesh.h"
#include "model/MeshEngineInternal.h"
#include "model/ModelHost.h"
#include "model/RenderState.h"

#include <algorithm>
#include <cmath>

using namespace meshengine;

// ===== Rectangle and panel modes =====

void TMeshForm::MeshRectExecute(int iPage)
{
    // Nothing may be written unless a run is active, because the pixels and their marks go into
    // the buffers reached through run.
    Run& run = Engine().run;
    if (!run.active || iPage < 0 || iPage >= kMaxMeshPages || !ModelHost->Mesh[iPage]) return;
    const TMfSceneState::MESH& m = *ModelHost->Mesh[iPage];
    const int maskPage = PageMask(m);
    ModelHost->MaterialOper = 0;
    const LPBITMAPINFOHEADER info = m.BInfMat[0];
    if (!info || !m.BImgMat[0]) return;
    // The material is laid one to one from the photo's top left, so the smaller size wins on each
    // axis: a 300 x 200 material on a 200 x 400 run fills x 0 to 199 and y 0 to 199.
    const int right = std::min(info->biWidth, run.w);
    const int bottom = std::min(info->biHeight, run.h);
    for (int y = 0; y < bottom; ++y) {
        for (int x = 0; x < right; ++x) {
            if (!run.f.Contains(x, y)) continue;
            // The mask only decides yes or no here: at 255 or more the pixel is skipped, and at
            // any lower value the colour is written in full, without a blend.
            if (MaskEnableCheck(maskPage, x, y) >= 255) continue;
            int R = 0, G = 0, B = 0, C = 0;
            // The same position is passed as target and as texel, which is what keeps the material
            // unscaled.
            MaterialMixColorGet(iPage, x, y, x, y, R, G, B, C);
            BYTE* px = run.Pixel(x, y);
            px[0] = BYTE(B);
            px[1] = BYTE(G);
            px[2] = BYTE(R);
            ModelHost->MeshExeTable[run.Q(x, y)] = 255;
            ModelHost->MeshPixelTable[run.Q(x, y)] = 1;
        }
    }
    // MarkRows takes its last row inclusively, whereas right and bottom lie one past the end.
    run.MarkRows(0, bottom - 1);
    ModelHost->SetImageUndoArea(0, 0);
    ModelHost->SetImageUndoArea(right, bottom);
}

// Leaves the texel position in VuxtLastPosX and VuxtLastPosY. Both keep their old values when the
// page, the photo or the material's size is missing, or when no cell covers a pixel of the photo.
void TMeshForm::VuxtRightUnderMeshPosition(int iPage)
{
    if (iPage < 0 || iPage >= kMaxMeshPages || !ModelHost->Mesh[iPage] || !ModelHost->BInfo) return;
    const TMfSceneState::MESH& m = *ModelHost->Mesh[iPage];
    const LPBITMAPINFOHEADER info = m.BInfMat[0];
    if (!info || info->biWidth <= 0 || info->biHeight <= 0) return;
    const int w = ModelHost->BInfo->biWidth;
    const int h = ModelHost->BInfo->biHeight;
    const int W = info->biWidth;
    const int H = info->biHeight;
    double MW = 0, MH = 0;
    MaterialExtent(m, W, H, MW, MH);
    const GridView g = ControlGrid(m);
    // Only the last pixel of the walk counts: search the cells from the end
    // for it; when its cell position cannot be found, the walk's earlier
    // pixels decide, so the whole walk is made.
    CellGeometry cell;
    // Maps a position inside cell (ii, jj) to the material. With MW - kMaterialMargin = 300 and
    // cnt0 = 4, cell 1 spans 100 to 200, so pu = 0.5 gives cx = 150; for W = 100 the whole tiles
    // are taken off and tx is 50. An extent smaller than the material needs no wrap. The divisions
    // rely on at least two grid points per axis, which the loops below guarantee.
    auto texel = [&](int ii, int jj, double pu, double pv, double& tx, double& ty) {
        const double X0 = (MW - kMaterialMargin) * ii / (g.cnt0 - 1);
        const double X1 = (MW - kMaterialMargin) * (ii + 1) / (g.cnt0 - 1);
        const double Y0 = (MH - kMaterialMargin) * jj / (g.cnt1 - 1);
        const double Y1 = (MH - kMaterialMargin) * (jj + 1) / (g.cnt1 - 1);
        const double cx = X0 + (X1 - X0) * pu;
        const double cy = Y0 + (Y1 - Y0) * pv;
        tx = MW >= W ? cx - std::trunc(cx / W) * W : cx;
        ty = MH >= H ? cy - std::trunc(cy / H) * H : cy;
    };
    // This order must stay the exact reverse of the full walk further down (ii, jj, then rows), or
    // the first hit would no longer be that walk's last pixel.
    for (int ii = g.cnt0 - 2; ii >= 0; --ii) {
        for (int jj = g.cnt1 - 2; jj >= 0; --jj) {
            MakeCell(g, ii, jj, w, h, cell);
            for (int y = cell.bottom; y >= cell.top; --y) {
                int lastX = -1;
                CellSpans(cell.xs, cell.ys, y, cell.right, w, [&](int left, int right) {
                    if (left < 0) left = 0;
                    if (right >= w) right = w - 1;
                    // A later span replaces an earlier one, just as its pixels would come later in
                    // the walk.
                    if (left <= right) lastX = right;
                });
                if (lastX < 0) continue;
                double pu = 0, pv = 0;
                if (PCalcCom->MeshConvert(cell.xs, cell.ys, lastX, y, pu, pv)) {
                    texel(ii, jj, pu, pv, VuxtLastPosX, VuxtLastPosY);
                    return;
                }
                // Rare: the walk's previous pixel decides. Walk it all.
                double u = 0, v = 0;
                for (int a = 0; a < g.cnt0 - 1; ++a) {
                    for (int b = 0; b < g.cnt1 - 1; ++b) {
                        MakeCell(g, a, b, w, h, cell);
                        for (int yy = cell.top; yy <= cell.bottom; ++yy) {
                            CellSpans(cell.xs, cell.ys, yy, cell.right, w, [&](int left, int right) {
                                if (left < 0) left = 0;
                                if (right >= w) right = w - 1;
                                for (int x = left; x <= right; ++x) {
                                    // The result is deliberately not tested: u and v live outside
                                    // the loops, so where the call leaves them alone the pixel
                                    // takes the previous pixel's values, applied to its own cell
                                    // (a, b).
                                    PCalcCom->MeshConvert(cell.xs, cell.ys, x, yy, u, v);
                                    texel(a, b, u, v, VuxtLastPosX, VuxtLastPosY);
                                }
                            });
                        }
                    }
                }
                // The search cannot go on from here, since the full walk has reused cell and
                // settled the result.
                return;
            }
        }
    }
}

// ===== Highlight =====

namespace {
// Brightens the page's cells in place and marks each touched pixel in bMeshTable, which holds one
// byte per photo pixel, row by row. Only pages of Type 0 are handled.
void Highlight(int iPage, BYTE* bMeshTable)
{
    if (!bMeshTable || !ModelHost->BInfo || iPage < 0 || iPage >= kMaxMeshPages || !ModelHost->Mesh[iPage]) return;
    const TMfSceneState::MESH& m = *ModelHost->Mesh[iPage];
    if (m.Type != 0) return;
    const int w = ModelHost->BInfo->biWidth;
    const int h = ModelHost->BInfo->biHeight;
    const bool layered = ModelHost->LayerPageCnt > 0;
    // With layers present the composite is brightened and the photo itself stays as it is.
    BYTE* target = layered ? ModelHost->BImageL : ModelHost->BImage;
    if (!target) return;
    const int maskPage = PageMask(m);
    const GridView g = PageGrid(m, ModelHost->MeshLotCnt);
    CellGeometry cell;
    PictureArea written;
    // Blocks of step0 x step1 cells are visited one after another: with cnt0 = 11 and step0 = 5, i
    // is 0 and 5 and ii runs over cells 0 to 9.
    for (int i = 0; i < g.cnt0 - 1; i += g.step0) {
        for (int j = 0; j < g.cnt1 - 1; j += g.step1) {
            for (int ii = i; ii <= i + g.step0 - 1; ++ii) {
                for (int jj = j; jj <= j + g.step1 - 1; ++jj) {
                    MakeCell(g, ii, jj, w, h, cell);
                    for (int y = cell.top; y <= cell.bottom; ++y) {
                        CellSpans(cell.xs, cell.ys, y, cell.right, w, [&](int left, int right) {
                            if (left < 0) left = 0;
                            if (right >= w) right = w - 1;
                            for (int x = left; x <= right; ++x) {
                                const std::size_t q = std::size_t(y) * w + x;
                                // Neighbouring cells can cover the same pixel, and the mark keeps
                                // it from being brightened twice. Entries already set on entry
                                // hold their pixels back too.
                                if (MeshForm->MaskEnableCheck(maskPage, x, y) >= 255 || bMeshTable[q] != 0) continue;
                                BYTE* px = target + BitmapPixelOffset(w, h, x, y);
                                // Red and green rise while blue stays, which tints towards yellow.
                                // The cap loses information (230 and 250 both become 255), so
                                // subtracting 50 does not restore the picture.
                                px[2] = BYTE(std::min(px[2] + 50, 255));
                                px[1] = BYTE(std::min(px[1] + 50, 255));
                                bMeshTable[q] = 255;
                                written.Add(PictureArea{x, y, x, y});
                            }
                        });
                    }
                }
            }
        }
    }
    // Only a change to the composite is reported, and only when at least one pixel was written.
    if (layered && !written.Empty()) NoteCompositeWritten(written);
}
}  // namespace

void TMeshForm::FlushMeNormMeshExecute(int iPage, BYTE* bMeshTable) { Highlight(iPage, bMeshTable); }

void TMeshForm::xMeNormMeshExecute(int iPage, BYTE* bMeshTable) { Highlight(iPage, bMeshTable); }
