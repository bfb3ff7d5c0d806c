// The house page under a clicked pixel, the part outline of a house page's
// polygons, and the synthetic shading picture of the house model.

#include "model/HouseRenderInternal.h"
#include "model/Layer.h"
#include "model/MeHous.h"
#include "model/Mesh.h"
#include "model/ModelHost.h"
#include "platform/Memory.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

using namespace houserender;

// Searches from the last order position to the first, so where pages overlap the later one wins.
// iFindPage is written just when true is returned.
bool TMeHous::MeshGetPreviewPoint(int iMouseX, int iMouseY, int& iFindPage)
{
    TModelHost& h = *ModelHost;
    if (!h.BInfo) return false;
    const int w = h.BInfo->biWidth, hh = h.BInfo->biHeight;
    for (int k = std::clamp(h.HousePageCnt, 0, kHousePages) - 1; k >= 0; --k) {
        // A zero entry skips this position; a set one keeps it in the search.
        if (!h.HousePageEgnore[k]) continue;
        const int page = h.HousePageFront[k];
        if (page < 0 || page >= kHousePages) continue;
        for (int head = 0; head < h.HousePolygons(page); ++head) {
            std::vector<int> xs, ys;
            if (!PagePixels(page, head, xs, ys)) continue;
            // Leaves room for the closing point added next, so the outline never exceeds
            // kHousePoints points.
            if (xs.size() > std::size_t(kHousePoints - 1)) {
                xs.resize(kHousePoints - 1);
                ys.resize(kHousePoints - 1);
            }
            xs.push_back(xs.front());
            ys.push_back(ys.front());
            const Box box = BoundingBox(xs, ys);
            const int minY = std::max(box.minY, 0);
            // The limits are the box cut to the photograph. For a box reaching column 900 in a
            // picture 800 wide, maxX is 799 and the last column that can be hit is 798.
            const int maxX = std::min(box.maxX, w - 1);
            const int maxY = std::min(box.maxY, hh - 1);
            // Only the clicked row can hold the point.
            if (iMouseY < minY || iMouseY > maxY) continue;
            // The renderer's spans of the row (seams bound nothing), each
            // cut one column short of the box's right edge.
            std::vector<int> scratch;
            std::vector<Span> spans(xs.size() + 1);
            const int cnt = RowSpans(xs, ys, SeamEdges(xs, ys), iMouseY, std::numeric_limits<int>::min(), maxX - 1,
                                     scratch, spans.data());
            for (int c = 0; c < cnt; ++c) {
                if (iMouseX >= spans[std::size_t(c)].x0 && iMouseX <= spans[std::size_t(c)].x1) {
                    iFindPage = page;
                    return true;
                }
            }
        }
    }
    return false;
}

// Marks the polygon's pixels in MeshPixelTable with the part value of its page. Without the table
// or the image information nothing happens, and a polygon marked later overwrites an earlier one.
void TMeshForm::MeHousMeshRoundLine(int iPage, int iHead)
{
    TModelHost& h = *ModelHost;
    if (!h.MeshPixelTable || !h.BInfo) return;
    const int w = h.BInfo->biWidth, hh = h.BInfo->biHeight;
    std::vector<int> xs, ys;
    if (!PagePixels(iPage, iHead, xs, ys)) return;
    const Box box = BoundingBox(xs, ys);
    std::vector<int> scratch;
    std::vector<Span> spans(xs.size() + 1);
    const std::vector<char> seams = SeamEdges(xs, ys);
    // The values are odd: page 3 gives 7. A byte holds them up to page 127, which gives 255.
    const BYTE value = BYTE(2 * iPage + 1);
    // Rows outside the photograph hold no pixel to mark.
    for (int y = std::max(box.minY, 0); y <= std::min(box.maxY, hh - 1); ++y) {
        // Unlike the hit test, the spans are bounded by column 0 on the left and include the box's
        // right column. The limits keep the table index within the row.
        const int cnt = RowSpans(xs, ys, seams, y, 0, std::min(box.maxX, w - 1), scratch, spans.data());
        // Pixels with a mask value of 255 keep what the table held.
        for (int c = 0; c < cnt; ++c)
            for (int x = spans[std::size_t(c)].x0; x <= spans[std::size_t(c)].x1; ++x)
                if (MaskEnableCheck(h.MaskActivePage, x, y) < 255) h.MeshPixelTable[std::size_t(y) * w + x] = value;
    }
}

namespace {

// Darkens a pixel of the working image by k' / 256.
void Darken(int x, int y, int kx)
{
    // A factor of 256 leaves the pixel as it is, and 128 halves it: (200 * 128) >> 8 = 100.
    int r = 0, g = 0, b = 0;
    ModelHost->BImageColorGet(x, y, r, g, b);
    ModelHost->BImageColorSet(x, y, (r * kx) >> 8, (g * kx) >> 8, (b * kx) >> 8);
}

}  // namespace

// Paints grey house faces on white, lets each flagged page cast its shadow just before its own
// face is drawn, and applies the separate shadow pages last. Two tables steer this: mesh is
// nonzero where a pixel may still take a shadow, and pixel is scratch space for the polygon in
// hand.
void TMeHous::MeshBmeExecute()
{
    TModelHost& h = *ModelHost;
    if (!h.BInfo || !h.BImage) return;
    const int w = h.BInfo->biWidth, hh = h.BInfo->biHeight;
    const int baseDot = h.HouseDistanceBaseDot, len = h.HouseDistanceLen;
    // Tested before the image is cleared, so unusable distances leave the old picture standing.
    // len is also a divisor below.
    if (baseDot <= 0 || len <= 0) return;
    std::memset(h.BImage, 255, h.BInfo->biSizeImage);
    NoteCompositeStale();
    const std::size_t cells = std::size_t(w) * std::size_t(hh);
    Table mesh;
    // Covers the whole picture from (0, 0), so its cells can be addressed as y * w + x like the
    // image's.
    if (!mesh.Make(0, 0, w - 1, hh - 1)) return;
    const int pages = std::clamp(h.HousePageCnt, 0, kHousePages);
    for (int k = 0; k < pages; ++k) {
        const int g = h.HousePageFront[k];
        if (g < 0 || g >= kHousePages || h.HType[g] != 0) continue;
        // Marks the area of all type 0 pages first, so shadows fall on house faces and not on the
        // white ground.
        for (int head = 0; head < h.HousePolygons(g); ++head) SetHouseTable(g, head, mesh.data);
    }
    Table pixel;
    if (!pixel.Make(0, 0, w - 1, hh - 1)) return;
    auto at = [w](int x, int y) { return std::size_t(y) * w + x; };
    for (int g = 0; g < std::min(h.MeshPageCnt, kHousePages); ++g) {
        if (h.HType[g] != 0) continue;
        for (int head = 0; head < h.HousePolygons(g); ++head) {
            std::memset(pixel.data, 0, cells);
            SetHouseTable(g, head, pixel.data);
            // The shadow passes write their marks into pixel, so the polygon's own shape is kept
            // apart as the source of the shadow.
            std::vector<BYTE> original;
            try {
                original.assign(pixel.data, pixel.data + cells);
            } catch (...) {
                continue;
            }
            std::vector<int> xs, ys;
            if (!PagePixels(g, head, xs, ys)) continue;
            const Box box = BoundingBox(xs, ys);
            // Turns the stored sizes into pixels, entry 0 down and entry 1 sideways. A base of 300
            // dots, a size of 5 and a length of 3000 give 300 * 5 * 100 / 3000 = 50. The product
            // is formed in 64 bits so that it cannot overflow an int.
            const int sy = int(std::int64_t(baseDot) * h.HShadowSize[g][0] * 100 / len);
            const int sx = int(std::int64_t(baseDot) * h.HShadowSize[g][1] * 100 / len);
            if (h.HShadowFlag[g]) {
                int sun = h.HShadowSun[g];
                // Without a sideways part the shadow goes straight down. This also leaves sx above
                // zero in the slanted cases, so neither pitch below divides by zero.
                if (sx <= 0) sun = 1;
                const int kk = h.HShadowSize[g][2] + 1;
                // Equals 256 minus the stored strength: a strength of 64 gives 192, three quarters
                // of the brightness.
                const int kx = 257 - kk;
                // The longer direction moves one pixel per pass and the other a fraction, so the
                // sweep leaves no gaps. With sx = 3 and sy = 10 there are 10 passes with a pitchX
                // of 0.3.
                int loop;
                float pitchX, pitchY;
                if (sun == 1) {
                    loop = sy;
                    pitchX = 0;
                    pitchY = 1;
                } else if (sx <= sy) {
                    loop = sy;
                    pitchX = float(sx) / float(sy);
                    pitchY = 1;
                } else {
                    loop = sx;
                    pitchX = 1;
                    pitchY = float(sy) / float(sx);
                }
                // getX and getY lead from a shaded pixel back to the face pixel casting on it.
                // They start at the full shadow length and shrink with each pass, while the
                // scanned box moves back towards the face. Sun 0 throws the shadow to lower
                // columns, sun 2 to higher ones.
                float getX = 0, getY = float(sy);
                float startX = float(box.minX), stopX = float(box.maxX);
                if (sun == 0) {
                    startX = float(box.minX - sx);
                    stopX = float(box.maxX - sx);
                    getX = float(sx);
                } else if (sun == 2) {
                    startX = float(box.minX + sx);
                    stopX = float(box.maxX + sx);
                    getX = float(-sx);
                    pitchX = -pitchX;
                }
                float startY = float(box.minY + sy), stopY = float(box.maxY + sy);
                for (int pass = 0; pass < loop; ++pass) {
                    for (int y = std::max(int(startY), 0); y <= std::min(int(stopY), hh - 1); ++y) {
                        for (int x = std::max(int(startX), 0); x <= std::min(int(stopX), w - 1); ++x) {
                            if (IsProtected(x, y)) continue;
                            const int srcX = int(float(x) + getX), srcY = int(float(y) - getY);
                            const bool srcIn = srcX >= 0 && srcY >= 0 && srcX < w && srcY < hh &&
                                               original[at(srcX, srcY)] != 0;
                            // A pixel darkens once per polygon, needs a source pixel in the shape,
                            // must not belong to the shape itself and must still be open in mesh.
                            // Clearing mesh then keeps another shadow from darkening it again.
                            if (pixel.data[at(x, y)] == 0 && srcIn && original[at(x, y)] == 0 &&
                                mesh.data[at(x, y)] != 0) {
                                Darken(x, y, kx);
                                pixel.data[at(x, y)] = 255;
                                mesh.data[at(x, y)] = 0;
                            }
                        }
                    }
                    startX += pitchX;
                    stopX += pitchX;
                    startY -= pitchY;
                    stopY -= pitchY;
                    getX -= pitchX;
                    getY -= pitchY;
                }
            }
            // The shadow marks have to go, or the shaded pixels would be painted as part of the
            // face.
            std::memset(pixel.data, 0, cells);
            SetHouseTable(g, head, pixel.data);
            for (int y = std::max(box.minY, 0); y <= std::min(box.maxY, hh - 1); ++y) {
                for (int x = std::max(box.minX, 0); x <= std::min(box.maxX, w - 1); ++x) {
                    if (IsProtected(x, y) || pixel.data[at(x, y)] == 0) continue;
                    // This 128 cancels the 128 that GetGraduationPixel subtracts, so the gradation
                    // value itself is written: 128 + 170 - 128 = 170.
                    int r = 128, gg = 128, b = 128;
                    if (h.HGradFlag[g]) GetGraduationPixel(g, box.minX, box.minY, box.maxX, box.maxY, x, y, r, gg, b);
                    h.BImageColorSet(x, y, r, gg, b);
                    // The fresh face covers any shadow beneath it, so the pixel is open to later
                    // shadows again.
                    mesh.data[at(x, y)] = 255;
                }
            }
        }
    }
    // Shadow pages, darkest first; overlapping shadows darken once.
    const int shadows = std::clamp(h.HouseShadowPageCnt, 0, kHouseShadowPages);
    std::vector<int> order;
    for (int i = 0; i < shadows; ++i) order.push_back(kHouseShadowFirst + i);
    // Sorts by strength in descending order; on overlaps the first shadow closes the pixel, so the
    // strongest one stays.
    for (std::size_t i = 0; i < order.size(); ++i)
        for (std::size_t j = i + 1; j < order.size(); ++j)
            if (h.HShadowSize[order[j]][2] > h.HShadowSize[order[i]][2]) std::swap(order[i], order[j]);
    for (const int g : order) {
        const int kx = 257 - (h.HShadowSize[g][2] + 1);
        for (int head = 0; head < h.HousePolygons(g); ++head) {
            std::memset(pixel.data, 0, cells);
            SetHouseTable(g, head, pixel.data);
            std::vector<int> xs, ys;
            if (!PagePixels(g, head, xs, ys)) continue;
            const Box box = BoundingBox(xs, ys);
            for (int y = std::max(box.minY, 0); y <= std::min(box.maxY, hh - 1); ++y)
                for (int x = std::max(box.minX, 0); x <= std::min(box.maxX, w - 1); ++x) {
                    // A zero in mesh means either no house face or a pixel already shaded, by a
                    // cast shadow or by an earlier shadow page.
                    if (IsProtected(x, y) || pixel.data[at(x, y)] == 0 || mesh.data[at(x, y)] == 0) continue;
                    Darken(x, y, kx);
                    mesh.data[at(x, y)] = 0;
                }
        }
    }
}
