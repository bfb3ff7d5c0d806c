#include "model/DisplaySampler.h"
#include "common/ImageGeometry.h"
#include "model/MeshSimd.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// A w x h picture in the image buffer layout whose pixel (x, y) is given.
struct Picture {
    int w, h;
    std::vector<BYTE> bytes;
    Picture(int width, int height) : w(width), h(height), bytes(std::size_t(BitmapImageSize(width, height)), 0) {}
    void Set(int x, int y, int r, int g, int b)
    {
        BYTE* p = bytes.data() + BitmapPixelOffset(w, h, x, y);
        p[0] = BYTE(b);
        p[1] = BYTE(g);
        p[2] = BYTE(r);
    }
    void Fill(int r, int g, int b)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) Set(x, y, r, g, b);
    }
};

struct Out {
    int r = -1, g = -1, b = -1;
};

Out Bilinear(Picture& p, double x, double y)
{
    Out o;
    GetConvertPixel(x, y, p.w, p.h, p.bytes.data(), o.r, o.g, o.b);
    return o;
}

Out Area(Picture& p, double x, double y, double rx, double ry)
{
    Out o;
    GetConvertPixel2(x, y, rx, ry, p.w, p.h, p.bytes.data(), o.r, o.g, o.b);
    return o;
}

TEST(DisplayPixel, BilinearBlendsTheFourNeighbours)
{
    Picture row(4, 1);
    row.Set(2, 0, 100, 0, 10);
    row.Set(3, 0, 201, 0, 20);
    const Out mid = Bilinear(row, 2.5, 0);
    EXPECT_EQ(mid.r, 150);  // 150.5 truncated
    EXPECT_EQ(mid.b, 15);

    Picture p(3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) p.Set(x, y, 10 * x + 100 * y, x, y);
    const Out whole = Bilinear(p, 1, 1);  // whole position: the base pixel exactly
    EXPECT_EQ(whole.r, 110);
    const Out quarter = Bilinear(p, 0.25, 0.5);  // 0.25 * 10 + 0.5 * 100
    EXPECT_EQ(quarter.r, 52);
    // Last column: the neighbours past it are read from the edge column, so
    // (2.5, 0.5) blends only downwards, halfway from 20 to 120. Taking the
    // base pixel for the diagonal neighbour too would give 45, a blend
    // towards the wrong pixel.
    EXPECT_EQ(Bilinear(p, 2.5, 0.5).r, 70);
    EXPECT_EQ(Bilinear(p, 0.5, 2.5).r, 205);  // last row: only across, 200 to 210
    EXPECT_EQ(Bilinear(p, 2.9, 2.9).r, 220);  // bottom-right: its own colour
}

TEST(DisplayPixel, AreaMeanWeighsBorderPixelsByTheirCoveredPart)
{
    Picture p(4, 4);
    p.Set(0, 0, 10, 0, 0);
    p.Set(1, 0, 20, 0, 0);
    p.Set(0, 1, 30, 0, 0);
    p.Set(1, 1, 41, 0, 0);
    EXPECT_EQ(Area(p, 0, 0, 2, 2).r, 25);       // (10 + 20 + 30 + 41) / 4 = 25.25
    EXPECT_EQ(Area(p, 0.5, 0.5, 1, 1).r, 25);   // each of the four weighs 0.25
    EXPECT_EQ(Area(p, 0, 0, 1, 1).r, 10);
    EXPECT_EQ(Area(p, 0, 0, 1.5, 1).r, 13);     // (10 + 0.5 * 20) / 1.5
}

TEST(DisplayPixel, AreaMeanAtTheEdgesIsNotDarkened)
{
    // A uniform picture must look uniform right up to its right and bottom
    // edges: areas reaching past them count only what lies inside.
    Picture p(5, 4);
    p.Fill(200, 120, 40);
    struct Case {
        double x, y, rx, ry;
    };
    const Case cases[] = {
        {4, 0, 1.5, 1.5},     // past the right edge
        {0, 3, 1.5, 1.5},     // whole rows past the bottom
        {3.5, 2.5, 2.7, 2.2}, // both, with partial border pixels
        {4.2, 3.6, 3, 3},
        {1, 1, 1.5, 1.5},     // inside, for comparison
    };
    // Fractional weights may leave the mean a rounding step below the colour
    // before truncation; darkening would take off a third or more.
    for (const Case& c : cases) {
        const Out o = Area(p, c.x, c.y, c.rx, c.ry);
        EXPECT_NEAR(o.r, 200, 1) << c.x << "," << c.y;
        EXPECT_NEAR(o.g, 120, 1) << c.x << "," << c.y;
        EXPECT_NEAR(o.b, 40, 1) << c.x << "," << c.y;
    }

    // A last partial row past the picture repeats the last row.
    Picture q(1, 2);
    q.Set(0, 0, 0, 0, 0);
    q.Set(0, 1, 90, 0, 0);
    EXPECT_EQ(Area(q, 0, 1, 1, 1.5).r, 90);
}

TEST(DisplayPixel, EmptyAreaLeavesTheOutputsAsTheyWere)
{
    Picture p(2, 2);
    p.Fill(50, 50, 50);
    int r = 7, g = 8, b = 9;
    GetConvertPixel2(0, 0, 0, 0, p.w, p.h, p.bytes.data(), r, g, b);
    EXPECT_EQ(r, 7);
    EXPECT_EQ(g, 8);
    EXPECT_EQ(b, 9);
}

// The vector form of a box row's area means against the scalar form, on
// every instruction set it was built for: random pictures (widths whose rows
// have no padding among them, so the last pixel ends the block but for its
// spare bytes), reductions by ratios from 1 to 9, integral ones too (no
// partial border pixels), and areas that reach past the right and bottom
// edges or start before the top.
TEST(DisplayPixel, VectorAreaMeansOfARowAreTheScalarOnes)
{
    std::mt19937 rnd(5);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rnd); };
    const std::vector<std::int64_t> targets = meshsimd::Targets();
    ASSERT_FALSE(targets.empty());
    for (const std::int64_t target : targets) {
        SCOPED_TRACE(meshsimd::TargetName(target));
        meshsimd::UseTarget(target);
        int groups = 0;
        for (int round = 0; round < 60; ++round) {
            SCOPED_TRACE(round);
            const int w = round % 3 == 0 ? 4 * pick(1, 20) : pick(1, 90), h = pick(1, 60);
            Picture p(w, h);
            for (BYTE& b : p.bytes) b = BYTE(pick(0, 255));
            const double ratX = round % 4 == 0 ? double(pick(1, 9)) : std::uniform_real_distribution<double>(1, 9)(rnd);
            const double ratY = round % 5 == 0 ? double(pick(1, 9)) : std::uniform_real_distribution<double>(1, 9)(rnd);
            const int cols = pick(1, 70);
            AreaColumns xs;
            xs.Resize(std::size_t(cols));
            const double x0 = std::uniform_real_distribution<double>(0, w)(rnd);
            for (int i = 0; i < cols; ++i) xs.Set(std::size_t(i), MakeAreaSide(x0 + i * ratX * 0.9, ratX, w));
            const double y = std::uniform_real_distribution<double>(-2, h)(rnd);
            AreaSide ys = MakeAreaSide(y, ratY, h);
            if (round % 7 == 0) ys.start = -1;  // a row above the picture
            std::vector<BYTE> vector(3 * std::size_t(cols), 0xEE);
            const meshsimd::AreaMeanRun run{p.bytes.data(), p.bytes.size(), w, h, std::size_t(BitmapStride(w)),
                                            ys.start, ys.lead, ys.whole, ys.trail, xs.start.data(), xs.lead.data(),
                                            xs.whole.data(), xs.trail.data(), vector.data()};
            const int done = meshsimd::AreaMeanRow(run, 0, cols);
            if (done > 0) ++groups;
            for (int i = 0; i < done; ++i) {
                int r = 0, g = 0, b = 0;
                AreaMeanPixel(xs.At(std::size_t(i)), ys, w, h, p.bytes.data(), r, g, b);
                ASSERT_EQ(vector[3 * std::size_t(i) + 2], r) << "column " << i;
                ASSERT_EQ(vector[3 * std::size_t(i) + 1], g) << "column " << i;
                ASSERT_EQ(vector[3 * std::size_t(i)], b) << "column " << i;
            }
            // The row function finishes what the groups left, as the scalar form.
            std::vector<BYTE> row(3 * std::size_t(cols), 0xEE);
            AreaMeanRow(xs, ys, 0, cols, w, h, p.bytes.data(), row.data());
            for (int i = 0; i < cols; ++i) {
                int r = 0, g = 0, b = 0;
                AreaMeanPixel(xs.At(std::size_t(i)), ys, w, h, p.bytes.data(), r, g, b);
                ASSERT_EQ(row[3 * std::size_t(i) + 2], r) << "column " << i;
                ASSERT_EQ(row[3 * std::size_t(i)], b) << "column " << i;
            }
        }
        EXPECT_GT(groups, 30);
    }
    meshsimd::UseTarget(0);
}

}  // namespace
