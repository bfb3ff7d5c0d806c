// Scan-line rules shared by the engine, the hit test and the outline: the
// crossing list of one row with a small polygon and the fill of polygons
// and whole mesh pages into the four-by-four sub-sample coverage table.

#include "model/Mesh.h"
#include "model/MeshEngineInternal.h"
#include "model/MeshNumeric.h"
#include "model/ModelHost.h"
#include "platform/Memory.h"

#include <algorithm>
#include <cstring>

namespace meshengine {

namespace {
// Ceiling of num / den for num >= 0, den > 0.
inline std::int64_t CeilDiv(std::int64_t num, std::int64_t den) { return (num + den - 1) / den; }
}  // namespace

// The pixels of the edge walked in Bresenham order (first step from the
// start point, ties stepping towards the end point) that lie on row y, in
// closed form: on an x-major edge the k-th pixel has made
// floor((2k*ady + adx) / (2adx)) steps in y, on a y-major edge
// floor((2k*adx + ady) / (2ady)) steps in x. The minimum and maximum start
// from 65535 and -65536 as in the walk.
int CrossX(int x0, int y0, int x1, int y1, int y, bool& found)
{
    found = false;
    const std::int64_t dx = std::int64_t(x1) - x0;
    const std::int64_t dy = std::int64_t(y1) - y0;
    const std::int64_t adx = dx < 0 ? -dx : dx;
    const std::int64_t ady = dy < 0 ? -dy : dy;
    const int sx = dx > 0 ? 1 : -1;
    const int sy = dy > 0 ? 1 : -1;
    std::int64_t lo, hi;
    if (adx > ady) {
        const std::int64_t t = std::int64_t(sy) * (std::int64_t(y) - y0);
        if (t < 0 || t > ady) return 0;
        std::int64_t kmin, kmax;
        if (ady == 0) {
            kmin = 0;
            kmax = adx;
        } else {
            kmin = t == 0 ? 0 : CeilDiv((2 * t - 1) * adx, 2 * ady);
            kmax = std::min<std::int64_t>(adx, CeilDiv((2 * t + 1) * adx, 2 * ady) - 1);
        }
        if (kmin > kmax) return 0;
        const std::int64_t a = x0 + sx * kmin;
        const std::int64_t b = x0 + sx * kmax;
        lo = std::min(a, b);
        hi = std::max(a, b);
    } else {
        const std::int64_t k = std::int64_t(sy) * (std::int64_t(y) - y0);
        if (k < 0 || k > ady || ady == 0) return 0;
        const std::int64_t n = (2 * k * adx + ady) / (2 * ady);
        lo = hi = x0 + sx * n;
    }
    found = true;
    const std::int64_t mn = std::min<std::int64_t>(65535, lo);
    const std::int64_t mx = std::max<std::int64_t>(-65536, hi);
    return int((mn + mx) / 2);
}

void ScanLine(int y, int n, const int* xs, const int* ys, int& cnt, int* ptX, int* set)
{
    cnt = 0;
    for (int i = 0; i + 1 < n; ++i) {
        const int ay = ys[i];
        const int by = ys[i + 1];
        if (ay == by) continue;
        if (y < std::min(ay, by) || y > std::max(ay, by)) continue;
        int weight = ay < by ? 2 : -2;
        bool found = false;
        const int x = CrossX(xs[i], ay, xs[i + 1], by, y, found);
        if (y == ay || y == by) weight /= 2;
        ptX[cnt] = x;
        set[cnt] = weight;
        ++cnt;
    }
    for (int p = 0; p + 1 < cnt; ++p) {
        for (int q = p + 1; q < cnt; ++q) {
            if (ptX[q] < ptX[p]) {
                std::swap(ptX[p], ptX[q]);
                std::swap(set[p], set[q]);
            }
        }
    }
}

namespace {
// The spans of a polygon's sub-sample rows inside a table over sub-samples
// [x0, x0 + width) x [y0, y0 + height) of the photo's (limitW x limitH):
// span(row, from, to) for the table's sub-samples [from, to) of its row.
template <typename Span>
void PolygonSpans(int n, const int* xs, const int* ys, int x0, int y0, int width, int height, int limitW, int limitH,
                  Span&& span)
{
    if (n < 2) return;
    int minY = 100000;
    int maxY = -100000;
    for (int i = 0; i < n; ++i) {
        minY = std::min(minY, ys[i]);
        maxY = std::max(maxY, ys[i]);
    }
    if (minY < 0) minY = 0;
    if (maxY > limitH) maxY = limitH;
    // Rows outside the frame hold nothing of this polygon once clipped to the photo.
    minY = std::max(minY, y0);
    maxY = std::min(maxY, y0 + height);
    int* ptX = MemAllocT<int>(std::size_t(n));
    int* set = MemAllocT<int>(std::size_t(n));
    if (!ptX || !set) {
        MemFree(ptX);
        MemFree(set);
        return;
    }
    const int colLo = std::max(0, x0);
    const int colHiLimit = std::min(limitW, x0 + width);
    for (int y = minY; y < maxY; ++y) {
        int cnt = 0;
        ScanLine(y, n, xs, ys, cnt, ptX, set);
        int s = 0;
        int start = 0;
        for (int c = 0; c < cnt; ++c) {
            s += set[c];
            if (s != 0) continue;
            const int from = std::max(ptX[start], colLo);
            const int to = std::min(ptX[c], colHiLimit);
            if (from < to) span(y - y0, from - x0, to - x0);
            start = c + 1;
        }
    }
    MemFree(ptX);
    MemFree(set);
}

// Sets bits [from, to) of a row of words.
void SetBits(std::uint64_t* row, int from, int to)
{
    const int w0 = from >> 6, w1 = (to - 1) >> 6;
    const std::uint64_t head = ~std::uint64_t(0) << (from & 63);
    const std::uint64_t tail = ~std::uint64_t(0) >> (63 - ((to - 1) & 63));
    if (w0 == w1) {
        row[w0] |= head & tail;
        return;
    }
    row[w0] |= head;
    for (int k = w0 + 1; k < w1; ++k) row[k] = ~std::uint64_t(0);
    row[w1] |= tail;
}
}  // namespace

void FillPolygon(int n, const int* xs, const int* ys, const SubTable& t)
{
    PolygonSpans(n, xs, ys, t.x0, t.y0, t.width, t.height, t.limitW, t.limitH, [&](int row, int from, int to) {
        std::memset(t.data + std::size_t(row) * t.width + from, 255, std::size_t(to - from));
    });
}

void FillPolygonBits(int n, const int* xs, const int* ys, const SubBits& t)
{
    PolygonSpans(n, xs, ys, t.x0, t.y0, t.width, t.height, t.limitW, t.limitH,
                 [&](int row, int from, int to) { SetBits(t.data + std::size_t(row) * t.words, from, to); });
}

void MakeBlockOutline(const GridView& g, int i, int j, BlockOutline& o)
{
    const int s1 = g.step0;
    const int s2 = g.step1;
    o.n = 0;
    auto put = [&](int a, int b) {
        o.xs[o.n] = g.X(a, b) * 4;
        o.ys[o.n] = g.Y(a, b) * 4;
        ++o.n;
    };
    for (int a = i; a <= i + s1 - 1; ++a) put(a, j);
    for (int b = j; b <= j + s2 - 1; ++b) put(i + s1, b);
    for (int a = i + s1; a >= i + 1; --a) put(a, j + s2);
    for (int b = j + s2; b >= j; --b) put(i, b);
}

void FillPageBlocks(const GridView& g, const SubTable& t)
{
    BlockOutline o;
    for (int i = 0; i < g.cnt0 - 1; i += g.step0)
        for (int j = 0; j < g.cnt1 - 1; j += g.step1) {
            MakeBlockOutline(g, i, j, o);
            FillPolygon(o.n, o.xs, o.ys, t);
        }
}

GridView ControlGrid(const TMfSceneState::MESH& m)
{
    GridView g;
    g.px = &m.Mpx[0][0];
    g.py = &m.Mpy[0][0];
    g.stride = kMaxGridPoints;
    g.cnt0 = ClampCount(m.Mcnt[0], kMaxGridPoints);
    g.cnt1 = ClampCount(m.Mcnt[1], kMaxGridPoints);
    return g;
}

GridView PageGrid(const TMfSceneState::MESH& m, int lotCnt)
{
    if (m.DisplayMode == 0) return ControlGrid(m);
    GridView g;
    g.px = &m.Cpx[0][0];
    g.py = &m.Cpy[0][0];
    g.stride = kMaxCurvePoints;
    g.cnt0 = ClampCount(m.Ccnt[0], kMaxCurvePoints);
    g.cnt1 = ClampCount(m.Ccnt[1], kMaxCurvePoints);
    const int lot = std::clamp(lotCnt, 1, 10);
    g.step0 = g.cnt0 >= 5 ? lot : 1;
    g.step1 = g.cnt1 >= 5 ? lot : 1;
    return g;
}

GridView KiteGrid(const TMfSceneState::MESH& m, int k)
{
    GridView g;
    g.px = &m.Kpx[k][0][0];
    g.py = &m.Kpy[k][0][0];
    g.stride = kMaxKitePoints;
    g.cnt0 = ClampCount(m.Kcnt[0], kMaxKitePoints);
    g.cnt1 = ClampCount(m.Kcnt[1], kMaxKitePoints);
    g.offX = m.Kmcx[k];
    g.offY = m.Kmcy[k];
    return g;
}

}  // namespace meshengine

using namespace meshengine;

namespace {
SubTable WholeTable(BYTE* table)
{
    SubTable t;
    t.data = table;
    const int w = ModelHost->BInfo ? ModelHost->BInfo->biWidth : 0;
    const int h = ModelHost->BInfo ? ModelHost->BInfo->biHeight : 0;
    t.width = t.limitW = 4 * w;
    t.height = t.limitH = 4 * h;
    return t;
}
}  // namespace

void TMeshForm::PolygonScanLine(int iY, int& iCnt, int* iPtX, int* iSet, int iAntiCnt, const int* iAntiX,
                                const int* iAntiY)
{
    ScanLine(iY, iAntiCnt, iAntiX, iAntiY, iCnt, iPtX, iSet);
}

void TMeshForm::MeshScanLine(int iY, int iAreaCnt, const int* iAreaX, const int* iAreaY, int& iCnt, int* iPtX,
                             int* iSet)
{
    ScanLine(iY, iAreaCnt, iAreaX, iAreaY, iCnt, iPtX, iSet);
}

void TMeshForm::MaskDataSet(int iAntiCnt, const int* iAntiX, const int* iAntiY, BYTE* AntiAreaTable)
{
    if (!AntiAreaTable || !ModelHost->BInfo) return;
    FillPolygon(iAntiCnt, iAntiX, iAntiY, WholeTable(AntiAreaTable));
}

void TMeshForm::MeshAntiArea(int iPage, BYTE* AntiAreaTable)
{
    if (!AntiAreaTable || !ModelHost->BInfo || iPage < 0 || iPage >= kMaxMeshPages || !ModelHost->Mesh[iPage]) return;
    FillPageBlocks(PageGrid(*ModelHost->Mesh[iPage], ModelHost->MeshLotCnt), WholeTable(AntiAreaTable));
}

void TMeshForm::KiteAntiArea(int iPage, int k, BYTE* AntiAreaTable)
{
    if (!AntiAreaTable || !ModelHost->BInfo || iPage < 0 || iPage >= kMaxMeshPages || !ModelHost->Mesh[iPage]) return;
    if (k < 0 || k >= kMaxKites) return;
    FillPageBlocks(KiteGrid(*ModelHost->Mesh[iPage], k), WholeTable(AntiAreaTable));
}
