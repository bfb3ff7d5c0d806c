/*
 * Checks the geometry and number-text helpers reached through PCalcCom. Fixed examples pin down
 * exact values and edge cases, such as what the output arguments hold after a failure. Two methods
 * are also tested over many inputs: GetCrossX against a separate drawing of each segment in
 * BruteForceCross, and MeshConvert by sending its result back through Forward. Output variables
 * mostly start at values the call should not leave or give, so that an output left unwritten, or
 * one written when it should not be, shows.
 */
#include "common/CalcCom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace {

// The wanted values are 0.0001, 0.001, -0.1 and 1.1 rounded to float and then widened. The
// comparison is exact, so the same constants written as double would fail.
TEST(CalcComGeometry, TolerancesAreWidenedSinglePrecision)
{
    EXPECT_EQ(TCalcCom::kTolParallel, 9.999999747378752e-05);
    EXPECT_EQ(TCalcCom::kTolOnLine, 0.0010000000474974513);
    EXPECT_EQ(TCalcCom::kTolRootLow, -0.10000000149011612);
    EXPECT_EQ(TCalcCom::kTolRootHigh, 1.100000023841858);
}

TEST(CalcComGeometry, VectorAndLength)
{
    double xv = 7, yv = 7, len = 7;
    // Two equal points have no direction; the vector and the length must come back as zero, not as
    // the result of dividing by zero.
    PCalcCom->GetVector(3, 4, 3, 4, xv, yv, len);
    EXPECT_EQ(xv, 0);
    EXPECT_EQ(yv, 0);
    EXPECT_EQ(len, 0);
    PCalcCom->GetVector(0, 0, 3, 4, xv, yv, len);
    EXPECT_DOUBLE_EQ(xv, 0.6);
    EXPECT_DOUBLE_EQ(yv, 0.8);
    EXPECT_EQ(len, 5);
    EXPECT_EQ(PCalcCom->GetLength(1, 1, 4, 5), 5);
}

TEST(CalcComGeometry, CrossPointOfLinesAndNearlyParallelLines)
{
    double x = 9, y = 9;
    // Each line is given as a point and a direction: the x axis through (-3, 0) and the y axis
    // through (0, 5), which meet at the origin.
    EXPECT_TRUE(PCalcCom->GetCrossPoint(-3, 0, 1, 0, 0, 5, 0, 1, x, y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);

    const double a = 0.00005;  // radians apart: below the tolerance
    x = y = 9;
    EXPECT_FALSE(PCalcCom->GetCrossPoint(0, 0, 1, 0, 0, 1, std::cos(a), std::sin(a), x, y));
    // On failure the point is set to zero; the 9 from before must not survive.
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);

    // Unlike GetCrossPoint this takes two end points for each line, here the diagonals of a square
    // of side 10.
    EXPECT_TRUE(PCalcCom->GetCrossInteger(0, 0, 10, 10, 0, 10, 10, 0, x, y));
    EXPECT_NEAR(x, 5, 1e-12);
    EXPECT_NEAR(y, 5, 1e-12);
}

// The distance is measured from the origin. The first two arguments are the segment's start and
// the last two its extent, so -5, 3, 10, 0 ends at (5, 3). A segment without extent gives the
// fixed value 1000000, not the distance to its start.
TEST(CalcComGeometry, LineDistance)
{
    EXPECT_EQ(PCalcCom->LineDistance(1, 1, 0, 0), 1000000);
    // Point at the origin, segment (-5, 3)-(5, 3): perpendicular foot inside.
    EXPECT_DOUBLE_EQ(PCalcCom->LineDistance(-5, 3, 10, 0), 3);
    // Segment (2, 0)-(6, 0): the point lies before its start, measured to (2, 0).
    EXPECT_DOUBLE_EQ(PCalcCom->LineDistance(2, 0, 4, 0), 2);
    // Segment (-6, 0)-(-2, 0): beyond its end, measured to (-2, 0).
    EXPECT_DOUBLE_EQ(PCalcCom->LineDistance(-6, 0, 4, 0), 2);
}

// In the last check the second line is y = 10 - 0.75x, which meets y = x at about 5.71, beyond its
// end at x = 4. The boxes of the two segments overlap, so a test of the boxes alone would not rule
// this one out.
TEST(CalcComGeometry, CrossPointOnSegments)
{
    double x, y;
    EXPECT_TRUE(PCalcCom->GetCrossPointOnLine(0, 0, 10, 10, 0, 10, 10, 0, x, y));
    EXPECT_NEAR(x, 5, 1e-9);
    // Meeting only at a shared end point.
    EXPECT_TRUE(PCalcCom->GetCrossPointOnLine(0, 0, 5, 5, 5, 5, 10, 0, x, y));
    EXPECT_NEAR(x, 5, 1e-9);
    EXPECT_NEAR(y, 5, 1e-9);
    // Collinear and overlapping: parallel, so false.
    EXPECT_FALSE(PCalcCom->GetCrossPointOnLine(0, 0, 10, 0, 5, 0, 15, 0, x, y));
    // Boxes apart.
    EXPECT_FALSE(PCalcCom->GetCrossPointOnLine(0, 0, 1, 1, 5, 5, 6, 4, x, y));
    // Lines cross outside the second segment, within the boxes.
    EXPECT_FALSE(PCalcCom->GetCrossPointOnLine(0, 0, 10, 10, 0, 10, 4, 7, x, y));
}

// --- GetCrossX against an independent rasterisation -----------------------

struct Hit {
    bool found;
    int x, minX, maxX;
};

// The pixels of a segment as a rounding of the exact line: along the major
// axis every step, the minor coordinate at t * minor / major rounded half
// toward the end point.
Hit BruteForceCross(int x0, int y0, int x1, int y1, int row)
{
    const int dx = x1 - x0, dy = y1 - y0;
    const int adx = std::abs(dx), ady = std::abs(dy);
    const int sx = dx > 0 ? 1 : -1, sy = dy > 0 ? 1 : -1;
    // These start values lie outside any x used here and stay as they are when the row is missed;
    // GetCrossX is expected to hand back the same pair.
    Hit h{false, 0, 65535, -65536};
    const int major = std::max(adx, ady), minor = std::min(adx, ady);
    for (int t = 0; t <= major; ++t) {
        // Adding major before dividing by 2 * major rounds to the nearest step, halves upward. For
        // (0, 0)-(10, 3), t = 2 gives 22 / 20 = 1 and t = 5 gives 40 / 20 = 2, so row 1 covers x =
        // 2 to 4. A single point has major 0 and must skip the division.
        const int off = major == 0 ? 0 : (2 * t * minor + major) / (2 * major);
        int x, y;
        // At exactly 45 degrees either branch gives the same pixels, since off then equals t.
        if (adx > ady) {
            x = x0 + sx * t;
            y = y0 + sy * off;
        } else {
            y = y0 + sy * t;
            x = x0 + sx * off;
        }
        if (y == row) {
            h.found = true;
            h.minX = std::min(h.minX, x);
            h.maxX = std::max(h.maxX, x);
        }
    }
    // For a missed row this is (65535 - 65536) / 2, which integer division cuts to 0, so x needs
    // no case of its own.
    h.x = (h.minX + h.maxX) / 2;
    return h;
}

// Covers 625 end points around one start, the start itself included, and for each segment one row
// above and one below it, where nothing may be found.
TEST(CalcComCrossX, MatchesBruteForceForAllShortSegments)
{
    int checked = 0;
    for (int dx = -12; dx <= 12; ++dx)
        for (int dy = -12; dy <= 12; ++dy) {
            // The start lies near zero so that many segments reach negative coordinates, where the
            // middle x must round toward zero as in BruteForceCross.
            const int x0 = 3, y0 = -2, x1 = x0 + dx, y1 = y0 + dy;
            for (int row = std::min(y0, y1) - 1; row <= std::max(y0, y1) + 1; ++row) {
                const Hit want = BruteForceCross(x0, y0, x1, y1, row);
                int x = 0, minX = 0, maxX = 0;
                const bool found = PCalcCom->GetCrossX(x0, y0, x1, y1, row, x, minX, maxX);
                ASSERT_EQ(found, want.found) << dx << "," << dy << " row " << row;
                ASSERT_EQ(minX, want.minX) << dx << "," << dy << " row " << row;
                ASSERT_EQ(maxX, want.maxX) << dx << "," << dy << " row " << row;
                ASSERT_EQ(x, want.x) << dx << "," << dy << " row " << row;
                ++checked;
            }
        }
    EXPECT_GT(checked, 0);
}

// Direction matters: from (10, 3) to (0, 0) the halves round toward the other end, so row 1 covers
// x = 2 to 5, where the opposite walk covers 2 to 4. The middle is 7 / 2 = 3 in one and 6 / 2 = 3
// in the other.
TEST(CalcComCrossX, ExamplesAndSteepEdges)
{
    struct Case {
        int x0, y0, x1, y1, row;
        bool found;
        int x, minX, maxX;
    };
    const Case cases[] = {
        {0, 0, 10, 3, 1, true, 3, 2, 4},
        {0, 0, 10, 3, 4, false, 0, 65535, -65536},
        {0, 0, 10, 3, 0, true, 0, 0, 1},
        {0, 0, 1, 2, 1, true, 1, 1, 1},   // slope one half steps at the second pixel
        {5, 0, 7, 20, 9, true, 6, 6, 6},  // steep: one pixel per row
        {10, 3, 0, 0, 1, true, 3, 2, 5},  // walked from its own start point
    };
    for (const Case& c : cases) {
        int x = -1, minX = -1, maxX = -1;
        EXPECT_EQ(PCalcCom->GetCrossX(c.x0, c.y0, c.x1, c.y1, c.row, x, minX, maxX), c.found);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(minX, c.minX);
        EXPECT_EQ(maxX, c.maxX);
    }
}

// --- MeshConvert ----------------------------------------------------------

TEST(CalcComMeshConvert, UnitSquareOutsidePointAndDegenerateCell)
{
    // The corners run around the cell; u grows from corner 0 to corner 1 and v from corner 0 to
    // corner 3.
    const int sx[4] = {0, 10, 10, 0}, sy[4] = {0, 0, 10, 10};
    double u = -1, v = -1;
    ASSERT_TRUE(PCalcCom->MeshConvert(sx, sy, 5, 5, u, v));
    EXPECT_EQ(u, 0.5);
    EXPECT_EQ(v, 0.5);

    // Unclamped this would be u = 2.5 and v = -0.7; a point outside the cell is moved to the
    // nearest limit of 0 or 1 in each coordinate.
    ASSERT_TRUE(PCalcCom->MeshConvert(sx, sy, 25, -7, u, v));
    EXPECT_EQ(u, 1);
    EXPECT_EQ(v, 0);
    ASSERT_TRUE(PCalcCom->MeshConvert(sx, sy, -3, 4, u, v));
    EXPECT_EQ(u, 0);
    EXPECT_DOUBLE_EQ(v, 0.4);

    const int px[4] = {7, 7, 7, 7}, py[4] = {3, 3, 3, 3};
    u = v = 42;
    // A cell shrunk to a point cannot be inverted, and here the outputs must keep their old
    // values, unlike those of GetCrossPoint.
    EXPECT_FALSE(PCalcCom->MeshConvert(px, py, 7, 3, u, v));
    EXPECT_EQ(u, 42);
    EXPECT_EQ(v, 42);
}

// Forward map of the cell at (u, v).
void Forward(const double* ax, const double* ay, double u, double v, double& x, double& y)
{
    // The u * v term closes the cell: at u = v = 1 everything but ax[2] cancels out. It is zero
    // for a parallelogram.
    x = ax[0] + u * (ax[1] - ax[0]) + v * (ax[3] - ax[0]) + u * v * (ax[0] - ax[1] + ax[2] - ax[3]);
    y = ay[0] + u * (ay[1] - ay[0]) + v * (ay[3] - ay[0]) + u * v * (ay[0] - ay[1] + ay[2] - ay[3]);
}

// Cross product sign of corner turns: a convex cell turns the same way at every corner.
bool Convex(const int* x, const int* y)
{
    int sign = 0;
    for (int i = 0; i < 4; ++i) {
        const int a = i, b = (i + 1) % 4, c = (i + 2) % 4;
        const long long cr = (long long)(x[b] - x[a]) * (y[c] - y[b]) - (long long)(y[b] - y[a]) * (x[c] - x[b]);
        // Three corners in a line count as not convex, so flat cells are left out as well.
        if (cr == 0) return false;
        const int s = cr > 0 ? 1 : -1;
        if (sign == 0) sign = s;
        if (s != sign) return false;
    }
    return true;
}

TEST(CalcComMeshConvert, InvertsTheForwardMapOfRandomCells)
{
    // The fixed seed repeats the same cells on each run, so a cell number in a failure message can
    // be found again.
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> jitter(-40, 40);
    std::uniform_int_distribution<int> grid(0, 1000);
    int tested = 0;
    // Cells that are not convex are skipped, hence up to 4000 tries for 2000 tests; the last check
    // fails if too few were usable.
    for (int cell = 0; cell < 4000 && tested < 2000; ++cell) {
        // A perspective-like quadrilateral: a square of side s with jittered corners.
        const int s = 60 + grid(rng) % 200, ox = grid(rng), oy = grid(rng);
        int ix[4] = {ox + jitter(rng), ox + s + jitter(rng), ox + s + jitter(rng), ox + jitter(rng)};
        int iy[4] = {oy + jitter(rng), oy + jitter(rng), oy + s + jitter(rng), oy + s + jitter(rng)};
        if (!Convex(ix, iy)) continue;
        const double ax[4] = {double(ix[0]), double(ix[1]), double(ix[2]), double(ix[3])};
        const double ay[4] = {double(iy[0]), double(iy[1]), double(iy[2]), double(iy[3])};

        // An image point is an integer pixel: pick (u, v), round its image
        // point, and check that the inverse maps back onto that pixel.
        std::uniform_real_distribution<double> unit(0.05, 0.95);
        // Keeping away from the edges matters because MeshConvert limits its result to 0 to 1: a
        // point rounded to a pixel outside the cell would not map back onto it.
        const double u = unit(rng), v = unit(rng);
        double x, y;
        Forward(ax, ay, u, v, x, y);
        const int px = int(std::lround(x)), py = int(std::lround(y));
        double ru = -1, rv = -1;
        ASSERT_TRUE(PCalcCom->MeshConvert(ix, iy, px, py, ru, rv));
        double bx, by;
        Forward(ax, ay, ru, rv, bx, by);
        // The comparison is with the rounded pixel and not with u and v, which the rounding has
        // already shifted.
        ASSERT_NEAR(bx, px, 1e-9) << "cell " << cell;
        ASSERT_NEAR(by, py, 1e-9) << "cell " << cell;
        ++tested;
    }
    EXPECT_EQ(tested, 2000);
}

// --- number texts ---------------------------------------------------------

TEST(CalcComText, CharToComma)
{
    const struct {
        int value;
        const char* text;
    } cases[] = {{0, "0"},           {999, "999"},           {1000, "1,000"},
                 {-123456, "-123,456"}, {-123, "-123"},     {1234567, "1,234,567"},
                 {-2147483647 - 1, "-2,147,483,648"}, {2147483647, "2,147,483,647"}};
    for (const auto& c : cases) {
        // The longest text, -2,147,483,648, has 14 characters and takes 15 bytes with its end
        // mark. The sixteenth byte is there only to show a write past that.
        char buf[16];
        std::memset(buf, 'x', sizeof buf);
        PCalcCom->CharToComma(c.value, buf);
        EXPECT_STREQ(buf, c.text);
        EXPECT_EQ(buf[15], 'x') << "only 15 bytes are written";
    }
}

TEST(CalcComText, CheckEditBoxComma)
{
    const struct {
        const char* in;
        const char* out;
        bool cut;
    } cases[] = {{"12.3.4", "12.3", true}, {"1.2", "1.2", false}, {"1..", "1.", true}, {"12", "12", false},
                 {"", "", false},           {"1.2.3.4", "1.2.3", true}};
    for (const auto& c : cases) {
        // The text is shortened in place, and the result only tells whether anything was cut.
        QString s = QString::fromLatin1(c.in);
        EXPECT_EQ(PCalcCom->CheckEditBoxComma(s), c.cut) << c.in;
        EXPECT_EQ(s, QString::fromLatin1(c.out));
    }
}

}  // namespace
