// Window and interior pictures of a house scene: the picture assigned to a
// quadrilateral polygon is mapped into it through the vanishing points of
// its opposite edges; white is transparent, window glass lets the interior
// show through, and an interior is seen only through windows in front of it.

#include "common/CalcCom.h"
#include "common/FileCom.h"
#include "model/EngineThreads.h"
#include "model/HouseRenderInternal.h"
#include "model/MeHous.h"
#include "model/Mesh.h"
#include "model/ModelHost.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace houserender;

namespace {

// Serves both as a point and as a direction. Cross and Crossing take point, direction, point,
// direction, and the compiler cannot catch a mix-up.
struct Pt {
    double x = 0, y = 0;
};

Pt Unit(const Pt& a, const Pt& b)
{
    Pt v;
    double len = 0;
    PCalcCom->GetVector(a.x, a.y, b.x, b.y, v.x, v.y, len);
    return v;
}

double Len(const Pt& a, const Pt& b) { return PCalcCom->GetLength(a.x, a.y, b.x, b.y); }

// Intersects the line through a along d with the line through b along e. The result tells whether
// they meet; QuadMap uses it to detect parallel edges.
bool Cross(const Pt& a, const Pt& d, const Pt& b, const Pt& e, Pt& out)
{
    out = Pt{};
    return PCalcCom->GetCrossPoint(a.x, a.y, d.x, d.y, b.x, b.y, e.x, e.y, out.x, out.y);
}

// For callers that do not need the flag; a failed crossing is not reported.
Pt Crossing(const Pt& a, const Pt& d, const Pt& b, const Pt& e)
{
    Pt out;
    Cross(a, d, b, e, out);
    return out;
}

// The mapping of a quadrilateral P0..P3 onto a W x H picture.
class QuadMap {
public:
    // Prepares what Map needs for each pixel. U_ is where edges P3-P0 and P2-P1 meet, V_ where
    // P1-P0 and P2-P3 meet. P0 is the picture's top left corner, P1 the top right, P2 the bottom
    // right and P3 the bottom left.
    QuadMap(const Pt (&P)[4], int W, int H) : W_(W), H_(H)
    {
        const Pt &P0 = P[0], &P1 = P[1], &P2 = P[2], &P3 = P[3];
        V0_ = Unit(P3, P0);
        V1_ = Unit(P2, P1);
        hasU_ = Cross(P3, V0_, P2, V1_, U_);
        V2_ = Unit(P1, P0);
        V3_ = Unit(P2, P3);
        hasV_ = Cross(P1, V2_, P2, V3_, V_);
        // The direction of the horizon, the line through both vanishing points. Along a line
        // parallel to it the picture's steps are even, so plain length ratios can be used there.
        V4_ = Unit(U_, V_);
        if (hasV_) {
            // The measuring line runs through P2 parallel to the horizon and ends on the line of
            // edge P0-P3, so its length Ulen_ stands for the full picture width.
            UP_ = Crossing(P2, V4_, P0, V0_);
            UV_ = Unit(P2, UP_);
            Ulen_ = Len(P2, UP_);
        } else {
            // Top and bottom edges are parallel and have no vanishing point. The diagonal P1-P3
            // supplies one instead, on the line through U_ parallel to those edges, and the bottom
            // edge itself becomes the measuring line.
            V3_ = Unit(P1, P3);
            V_ = Crossing(P1, V3_, U_, V2_);
            V4_ = Unit(U_, V_);
            UP_ = P3;
            Ulen_ = Len(P3, P2);
        }
        if (hasU_) {
            VP_ = Crossing(P2, V4_, P0, V2_);
            VV_ = Unit(P2, VP_);
            Vlen_ = Len(P2, VP_);
        } else {
            // The same substitute for parallel sides, with the diagonal P0-P2 and the edge P2-P1.
            // If both pairs are parallel these values have no meaning, and Map does not use them.
            V1_ = Unit(P0, P2);
            U_ = Crossing(P0, V1_, V_, V0_);
            V4_ = Unit(U_, V_);
            VP_ = P2;
            Vlen_ = Len(P2, P1);
        }
        P0_ = P0;
        P1_ = P1;
        P3_ = P3;
        P2_ = P2;
    }

    // Picture column and row (from the top) of pixel (x, y).
    void Map(int x, int y, int& u, int& v) const
    {
        const Pt p{double(x), double(y)};
        double du = 0, dv = 0;
        if (hasU_ && hasV_) {
            // The ray from U_ through the pixel cuts the measuring line at D. A pixel on edge
            // P0-P3 gives column 0 and one on P1-P2 gives W. The row works likewise from V_.
            const Pt D = Crossing(U_, Unit(U_, p), UP_, UV_);
            du = W_ * Len(UP_, D) / Ulen_;
            const Pt D2 = Crossing(V_, Unit(V_, p), VP_, VV_);
            dv = H_ * Len(VP_, D2) / Vlen_;
        } else if (!hasU_ && !hasV_) {
            // A parallelogram needs no perspective: the pixel is carried along the edges onto the
            // two sides at P0. With P0 (0, 0), P1 (100, 0), P3 (0, 50) and a picture of 200 by
            // 100, pixel (25, 10) gives du = 50 and dv = 20.
            const double vlen = Len(P0_, P1_);
            const double ulen = Len(P0_, P3_);
            const Pt D = Crossing(p, V0_, P0_, V2_);
            du = W_ * Len(P0_, D) / vlen;
            const Pt D2 = Crossing(p, V2_, P0_, V0_);
            dv = H_ * Len(P0_, D2) / ulen;
        } else if (hasU_) {
            // Distances along the side edge are foreshortened, so they cannot give the row
            // directly. The height is carried over to edge P1-P2 and projected from the diagonal's
            // vanishing point onto the evenly divided bottom edge.
            const Pt D1 = Crossing(p, V4_, P2_, V1_);
            const Pt D2 = Crossing(V_, Unit(V_, D1), UP_, V4_);
            dv = H_ * Len(UP_, D2) / Ulen_;
            const Pt D3 = Crossing(U_, Unit(U_, p), UP_, V4_);
            du = W_ * Len(UP_, D3) / Ulen_;
        } else {
            // The mirrored case: the column is carried to the top edge and projected from U_ onto
            // edge P2-P1.
            const Pt D1 = Crossing(p, V4_, P1_, V2_);
            const Pt D2 = Crossing(U_, Unit(U_, D1), VP_, V4_);
            du = W_ * Len(VP_, D2) / Vlen_;
            const Pt D3 = Crossing(V_, Unit(V_, p), VP_, V4_);
            // VP_ is the bottom corner here, so the length is subtracted to count rows from the
            // top.
            dv = H_ * (Vlen_ - Len(VP_, D3)) / Vlen_;
        }
        // A degenerate corner gives no number: it samples the first texel.
        if (!(du >= 0)) du = 0;
        if (!(dv >= 0)) dv = 0;
        // The far edge yields exactly W or H, one past the last texel: with W = 200 it samples
        // column 199.
        if (du >= W_) du = W_ - 1;
        if (dv >= H_) dv = H_ - 1;
        u = int(du);
        v = int(dv);
    }

private:
    int W_, H_;
    bool hasU_ = false, hasV_ = false;
    // V0_ to V4_, UV_ and VV_ hold directions; U_, V_, UP_ and VP_ hold points.
    Pt V0_, V1_, V2_, V3_, V4_, U_, V_, UP_, UV_, VP_, VV_;
    Pt P0_, P1_, P2_, P3_;
    double Ulen_ = 0, Vlen_ = 0;
};

// Uses the first four points and ignores further ones; with fewer than four there is nothing to
// map.
bool Corners(const std::vector<int>& xs, const std::vector<int>& ys, Pt (&P)[4])
{
    if (xs.size() < 4) return false;
    for (int i = 0; i < 4; ++i) P[i] = Pt{double(xs[std::size_t(i)]), double(ys[std::size_t(i)])};
    return true;
}

// Rows y0..y1 in bands on the engine's threads, row(y) once for each.
constexpr int kPictureBand = 8;
template <typename Row>
void ForRowBands(int y0, int y1, Row&& row)
{
    if (y0 > y1) return;
    // The band count is rounded up: 20 rows give 3 bands of 8, 8 and 4. Bands may run at the same
    // time, so row must write nothing that another row touches.
    meshengine::ParallelTasks((y1 - y0 + 1 + kPictureBand - 1) / kPictureBand, [&](int band, int) {
        for (int y = y0 + band * kPictureBand; y <= std::min(y1, y0 + (band + 1) * kPictureBand - 1); ++y) row(y);
    });
}

// First order position of page g, 0 when it has none.
int OrderPosition(int g)
{
    const TMfHouseState& h = *ModelHost;
    for (int k = 0; k < std::clamp(h.HousePageCnt, 0, kHousePages); ++k)
        if (h.HousePageFront[k] == g) return k;
    return 0;
}

// Compared exactly, channel by channel, to recognise glass, sash and white in a picture.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

Rgb WindowColor(int kind)
{
    Rgb c{0, 0, 0};
    PFileCom->GetHouseWindowColor(kind, c.r, c.g, c.b);
    return c;
}

}  // namespace

// Works in two passes: the first stores the mapped colour of each cell, the second paints those
// that copy still marks, shifted by the photograph's brightness. Both tables are addressed as y *
// w + x over the photograph and may be null; for interiors the window table can be changed on the
// way.
void TMeHous::MeshHouseMultiExecute(int iPage, int iHead, BYTE* bInteriorTable, BYTE* bWindowTable)
{
    TModelHost& h = *ModelHost;
    if (!h.BInfo || iPage < 0 || iPage >= kHousePages || iPage >= kMaxMeshPages || !h.Mesh[iPage]) return;
    const int w = h.BInfo->biWidth, hh = h.BInfo->biHeight;
    std::vector<int> xs, ys;
    if (!PagePixels(iPage, iHead, xs, ys)) return;
    Pt P[4];
    if (!Corners(xs, ys, P)) return;
    const TMfSceneState::MESH* mesh = h.Mesh[iPage];
    if (!mesh->BInfMat[0] || !mesh->BImgMat[0]) return;
    const int W = mesh->BInfMat[0]->biWidth, H = mesh->BInfMat[0]->biHeight;
    if (W <= 0 || H <= 0) return;
    const Box box = BoundingBox(xs, ys);
    // Only cells inside the photograph are ever painted.
    const int cx0 = std::max(box.minX, 0), cx1 = std::min(box.maxX, w - 1);
    const int cy0 = std::max(box.minY, 0), cy1 = std::min(box.maxY, hh - 1);
    if (cx0 > cx1 || cy0 > cy1) return;
    Table copy;
    if (!copy.MakeFor(cx0, cy0, cx1, cy1)) return;
    std::vector<Rgb> picture;
    try {
        // Sized like copy, so one index from copy.At serves both.
        picture.resize(std::size_t(copy.w) * std::size_t(copy.h));
    } catch (...) {
        return;
    }
    const std::size_t pictureBytes = picture.size() * sizeof(Rgb);
    WorkMemoryTook(pictureBytes);
    // Gives the counted memory back on whichever way the method is left from here on.
    struct Give {
        std::size_t bytes;
        ~Give() { WorkMemoryGave(bytes); }
    } give{pictureBytes};
    FillSpans(xs, ys, box, box.maxX - 1, copy);

    const bool isWindow = IsNamed(iPage, u"窓");
    const bool isInterior = IsNamed(iPage, u"インテリア");
    const Rgb glass = WindowColor(0), sash = WindowColor(1), white = WindowColor(2);
    const bool recolour = mesh->HouseWindowColorSetFlag && FixedToStr(mesh->PageName) == QStringLiteral("窓");
    const Rgb chosen{mesh->HouseWindowColor[0], mesh->HouseWindowColor[1], mesh->HouseWindowColor[2]};
    const QuadMap map(P, W, H);
    // A pixel's picture colour depends on itself alone: bands of rows on
    // the engine's threads.
    const bool sashMode = h.HouseSashMode;
    ForRowBands(cy0, cy1, [&](int y) {
        for (int x = cx0; x <= cx1; ++x) {
            int u = 0, v = 0;
            map.Map(x, y, u, v);
            Rgb c{0, 0, 0};
            BImgMatColorGet(iPage, u, v, c.r, c.g, c.b);
            if (recolour) {
                // Outside sash mode just the exact sash colour is replaced; in sash mode it is
                // everything except glass and white, which also catches shades between them.
                if (!sashMode ? c == sash : (!(c == glass) && !(c == white))) c = chosen;
            }
            const std::size_t q = copy.At(x, y);
            picture[q] = c;
            // Clearing the cell makes pure white transparent, since the painting pass skips
            // cleared cells.
            if (c == Rgb{255, 255, 255}) copy.data[q] = 0;
        }
    });

    // An earlier order position lies behind and a later one in front. Pages without polygons do
    // not count.
    const int position = OrderPosition(iPage);
    bool interiorBehind = false, windowInFront = false;
    for (int q = 0; q < std::clamp(h.HousePageCnt, 0, kHousePages); ++q) {
        if (h.HousePolygons(q) <= 0) continue;
        if (IsNamed(q, u"インテリア") && OrderPosition(q) < position) interiorBehind = true;
        if (IsNamed(q, u"窓") && OrderPosition(q) > position) windowInFront = true;
    }

    // Before an interior is painted, the white parts of the window pictures are taken out of the
    // window table, so the interior does not show there. Each picture has to be loaded first,
    // because the method called reads it from the page's mesh.
    if (isInterior && windowInFront && bWindowTable) {
        for (int q = 0; q < std::clamp(h.HousePageCnt, 0, kHousePages); ++q) {
            if (!IsNamed(q, u"窓")) continue;
            for (int i = 0; i < std::clamp(h.HouseMultiDispCnt, 0, kHouseAssignments); ++i) {
                if (h.HouseMultiDispPage[i] != q) continue;
                if (LoadAssignedPicture(q, h.HouseMultiDispMat[i]))
                    MeshHouseMultiWindowBackGround(q, h.HouseMultiDispHead[i], bWindowTable);
            }
        }
    }

    const int extra = h.HExecuteMode[iPage] == 0 ? 0 : h.HBaseColor[iPage];
    // Each pixel writes only itself; the bands keep the box of what they
    // painted for the undo area, which takes its corners afterwards.
    const int bands = (cy1 - cy0 + 1 + kPictureBand - 1) / kPictureBand;
    std::vector<Box> painted(static_cast<std::size_t>(bands));
    meshengine::ParallelTasks(bands, [&](int band, int) {
        // The updates rely on a fresh Box being empty, with minX above maxX; a band that painted
        // nothing is recognised by this afterwards.
        Box area;
        for (int y = cy0 + band * kPictureBand; y <= std::min(cy1, cy0 + (band + 1) * kPictureBand - 1); ++y) {
            for (int x = cx0; x <= cx1; ++x) {
                const std::size_t q = copy.At(x, y);
                if (copy.data[q] == 0 || IsProtected(x, y)) continue;
                const Rgb c = picture[q];
                const std::size_t at = std::size_t(y) * w + x;
                // Glass is left unpainted where the interior table is set, so what is already in
                // the image shows through.
                if (isWindow && interiorBehind && c == glass && bInteriorTable && bInteriorTable[at] != 0) continue;
                // An interior needs a window in front and a marked cell in the window table;
                // without the table none of it is painted.
                if (isInterior && (!windowInFront || !bWindowTable || bWindowTable[at] == 0)) continue;
                // A sum of 128 is neutral. A brightness of 100 with extra 0 gives -28, so a
                // channel of 200 becomes 172.
                const int add = Brightness(x, y) + extra - 128;
                MeshForm->SetLayerPixelColor(x, y, std::clamp(c.r + add, 0, 255), std::clamp(c.g + add, 0, 255),
                                             std::clamp(c.b + add, 0, 255), 256);
                area.minX = std::min(area.minX, x);
                area.maxX = std::max(area.maxX, x);
                area.minY = std::min(area.minY, y);
                area.maxY = std::max(area.maxY, y);
            }
        }
        painted[std::size_t(band)] = area;
    });
    for (const Box& area : painted)
        if (area.minX <= area.maxX) {
            h.SetImageUndoArea(area.minX, area.minY);
            h.SetImageUndoArea(area.maxX, area.maxY);
        }
}

// Clears window table cells where the mapped window picture is white. Cells go from nonzero to 0
// and never back, so calls for several windows can follow one another on the same table. The
// page's mesh must already hold the assigned picture.
void TMeHous::MeshHouseMultiWindowBackGround(int iPage, int iHead, BYTE* bWindowTable)
{
    TModelHost& h = *ModelHost;
    if (!bWindowTable || !h.BInfo || iPage < 0 || iPage >= kMaxMeshPages || !h.Mesh[iPage]) return;
    const int w = h.BInfo->biWidth, hh = h.BInfo->biHeight;
    std::vector<int> xs, ys;
    if (!PagePixels(iPage, iHead, xs, ys)) return;
    Pt P[4];
    if (!Corners(xs, ys, P)) return;
    const TMfSceneState::MESH* mesh = h.Mesh[iPage];
    if (!mesh->BInfMat[0] || !mesh->BImgMat[0]) return;
    const int W = mesh->BInfMat[0]->biWidth, H = mesh->BInfMat[0]->biHeight;
    if (W <= 0 || H <= 0) return;
    const Box box = BoundingBox(xs, ys);
    const QuadMap map(P, W, H);
    const Rgb white = WindowColor(2);
    ForRowBands(std::max(box.minY, 0), std::min(box.maxY, hh - 1), [&](int y) {
        // The columns are cut to the photograph, which keeps the table index within its row.
        for (int x = std::max(box.minX, 0); x <= std::min(box.maxX, w - 1); ++x) {
            BYTE& cell = bWindowTable[std::size_t(y) * w + x];
            // A cleared cell cannot change any more, so the costly mapping is skipped.
            if (cell == 0) continue;
            int u = 0, v = 0;
            map.Map(x, y, u, v);
            Rgb c{0, 0, 0};
            BImgMatColorGet(iPage, u, v, c.r, c.g, c.b);
            if (c == white) cell = 0;
        }
    });
}
