// The outline of a part type: its pixels are marked in the pixel table, the
// table is sampled at display resolution, and the border pixels become the
// point list that the simulation screen draws as travelling dashes.

#include "model/Mesh.h"
#include "model/MeshEngineInternal.h"
#include "model/MeshNumeric.h"
#include "model/ModelHost.h"
#include "platform/Memory.h"

#include <algorithm>
#include <cstdint>

using namespace meshengine;

// Number of polygons of a house page (the house model's; none until it is built).
int HousePagePolygonCount(int iPage);

namespace {

// Marks the pixels of one cell with 1: spans inclusive at both ends, right
// ends capped at the cell's largest corner x.
void MarkCell(const GridView& g, int ii, int jj, int maskPage, int w, int h)
{
    int xs[kCellPoints], ys[kCellPoints];
    CellCorners(g, ii, jj, xs, ys);
    int minY = ys[0], maxY = ys[0], maxX = xs[0];
    for (int k = 1; k < 4; ++k) {
        minY = std::min(minY, ys[k]);
        maxY = std::max(maxY, ys[k]);
        maxX = std::max(maxX, xs[k]);
    }
    const int right = std::min(maxX, w - 1);
    int ptX[kCellPoints], set[kCellPoints];
    for (int y = std::max(minY, 0); y <= std::min(maxY, h - 1); ++y) {
        int cnt = 0;
        ScanLine(y, kCellPoints, xs, ys, cnt, ptX, set);
        int s = 0, start = 0;
        for (int c = 0; c < cnt; ++c) {
            s += set[c];
            if (s != 0) continue;
            const int end = std::min(ptX[c], right);
            for (int x = std::max(ptX[start], 0); x <= end; ++x)
                if (MeshForm->MaskEnableCheck(maskPage, x, y) < 255) ModelHost->MeshPixelTable[std::size_t(y) * w + x] = 1;
            start = c + 1;
        }
    }
}

void MarkGrid(const GridView& g, int maskPage, int w, int h)
{
    for (int i = 0; i < g.cnt0 - 1; i += g.step0)
        for (int j = 0; j < g.cnt1 - 1; j += g.step1)
            for (int ii = i; ii <= i + g.step0 - 1; ++ii)
                for (int jj = j; jj <= j + g.step1 - 1; ++jj) MarkCell(g, ii, jj, maskPage, w, h);
}

const TMfSceneState::MESH* PageRecord(int iPage)
{
    return (iPage >= 0 && iPage < kMaxMeshPages) ? ModelHost->Mesh[iPage] : nullptr;
}

// Chains the points so that each is followed by the first later point within
// one pixel of it in both directions. An index of the points' positions by
// display pixel finds that point among the eight neighbours.
void ChainPoints(TPoint* pt, int n, int W, int H)
{
    const std::size_t cells = std::size_t(std::max(W, 0)) * std::size_t(std::max(H, 0));
    int* where = cells ? MemAllocT<int>(cells) : nullptr;  // position + 1; 0 = no point there
    if (!where) {
        for (int i = 0; i + 1 < n; ++i) {
            for (int j = i + 1; j < n; ++j) {
                if (std::abs(pt[j].x - pt[i].x) <= 1 && std::abs(pt[j].y - pt[i].y) <= 1) {
                    std::swap(pt[i + 1], pt[j]);
                    break;
                }
            }
        }
        return;
    }
    auto at = [&](int x, int y) -> int& { return where[std::size_t(y) * W + x]; };
    for (int i = 0; i < n; ++i) at(pt[i].x, pt[i].y) = i + 1;
    for (int i = 0; i + 1 < n; ++i) {
        int best = n;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int x = pt[i].x + dx;
                const int y = pt[i].y + dy;
                if ((dx == 0 && dy == 0) || x < 0 || y < 0 || x >= W || y >= H) continue;
                const int j = at(x, y) - 1;
                if (j > i && j < best) best = j;
            }
        }
        if (best == n) continue;
        std::swap(pt[i + 1], pt[best]);
        at(pt[i + 1].x, pt[i + 1].y) = i + 2;
        at(pt[best].x, pt[best].y) = best + 1;
    }
    MemFree(where);
}

void OutlineOff()
{
    const TModelOutline outline = ModelHost->Outline();
    outline.count = 0;
    outline.shown = false;
}
}  // namespace

bool TMeshForm::GetRoundLine(int iType)
{
    if (!ModelHost->BInfo) return true;
    const int w = ModelHost->BInfo->biWidth;
    const int h = ModelHost->BInfo->biHeight;
    if (ModelHost->MeshPixelTable) ClosePixelTable();
    if (!CreatePixelTable(w, h)) return true;
    ClearPixelTable(w, h);
    const int members = ModelHost->PartTypePageCount(iType);
    for (int c = 0; c < members; ++c) {
        const int p = ModelHost->PartTypePage(iType, c);
        const TMfSceneState::MESH* m = PageRecord(p);
        if (!m) continue;
        if (ModelHost->HouseProjectMode) {
            for (int head = 0; head < HousePagePolygonCount(p); ++head) MeHousMeshRoundLine(p, head);
        } else if (m->Type == 0 && !m->ShadowFlag[0]) {
            MeNormMeshRoundLine(p);
        } else if (m->Type == 1 && !m->ShadowFlag[0]) {
            MeKiteMeshRoundLine(p);
        }
    }
    SignalBackup();
    ClosePixelTable();
    return true;
}

void TMeshForm::MeNormMeshRoundLine(int iPage)
{
    const TMfSceneState::MESH* m = PageRecord(iPage);
    if (!m || !ModelHost->MeshPixelTable || !ModelHost->BInfo) return;
    MarkGrid(PageGrid(*m, ModelHost->MeshLotCnt), PageMask(*m), ModelHost->BInfo->biWidth, ModelHost->BInfo->biHeight);
}

void TMeshForm::MeKiteMeshRoundLine(int iPage)
{
    const TMfSceneState::MESH* m = PageRecord(iPage);
    if (!m || !ModelHost->MeshPixelTable || !ModelHost->BInfo) return;
    for (int k = ClampCount(m->KitePage, kMaxKites) - 1; k >= 0; --k)
        MarkGrid(KiteGrid(*m, k), PageMask(*m), ModelHost->BInfo->biWidth, ModelHost->BInfo->biHeight);
}

void TMeshForm::SignalBackup()
{
    if (!ModelHost->MeshPixelTable || !ModelHost->BInfo) return;
    const TModelOutline outline = ModelHost->Outline();
    const int capacity = outline.capacity;
    MemRelease(outline.points);
    outline.count = capacity;
    outline.points = MemAllocT<TPoint>(capacity);
    if (!outline.points) {
        // No list: the outline is off, so the drawing step reads nothing.
        OutlineOff();
        return;
    }
    const int w = ModelHost->BInfo->biWidth;
    const int h = ModelHost->BInfo->biHeight;
    // The control's size; 0 x 0 without the control (no screen yet).
    int W = 0;
    int H = 0;
    ModelHost->ViewSize(W, H);
    const int boxW = W + 2;
    BYTE* box = MemAllocT<BYTE>(std::size_t(boxW) * std::size_t(H + 2));
    if (!box) {
        OutlineOff();
        return;
    }
    auto cell = [&](int r, int c) -> BYTE& { return box[std::size_t(r + 1) * boxW + std::size_t(c + 1)]; };
    const std::int64_t scale = ModelHost->ScalePar;
    if (scale > 0) {
        const std::int64_t posX = ModelHost->ImagePos[0];
        const std::int64_t posY = ModelHost->ImagePos[1];
        for (int r = -1; r <= H; ++r) {
            if (posY + r < 0) continue;
            if (r == H && posY == std::int64_t(h) * scale / 10000 - H) continue;
            const std::int64_t gy = (posY + r) * 10000 / scale;
            if (gy < 0 || gy >= h) continue;
            for (int c = -1; c <= W; ++c) {
                if (posX + c < 0) continue;
                if (c == W && posX == std::int64_t(w) * scale / 10000 - W) continue;
                const std::int64_t gx = (posX + c) * 10000 / scale;
                if (gx < 0 || gx >= w) continue;
                if (ModelHost->MeshPixelTable[std::size_t(gy) * w + std::size_t(gx)] != 0) cell(r, c) = 255;
            }
        }
    }
    int n = 0;
    for (int r = 0; r < H && n < capacity; ++r) {
        for (int c = 0; c < W && n < capacity; ++c) {
            if (!cell(r, c)) continue;
            if (cell(r, c - 1) && cell(r - 1, c) && cell(r, c + 1) && cell(r + 1, c)) continue;
            // The list holds capacity points; a longer border is cut there.
            outline.points[n++] = TPoint{c, r};
        }
    }
    outline.count = n;
    ChainPoints(outline.points, n, W, H);
    MemFree(box);
    outline.shown = true;
}
