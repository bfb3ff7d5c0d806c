// The mapping engine end to end: coverage of flat colours on simple cells,
// shading, drop shadows, soft masks, ghost images, robustness on extreme
// records, and the bounded frame against the whole-photo frame.

#include "EngineFixture.h"
#include "model/MeshPixelKernels.h"
#include "model/MeshSimd.h"

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {
// Distance from (px, py) to the segment (ax, ay)-(bx, by).
double SegmentDistance(double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay;
    double t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

bool InsideConvex(double px, double py, const double (*pts)[2], int n)
{
    bool pos = false, neg = false;
    for (int i = 0; i < n; ++i) {
        const double* a = pts[i];
        const double* b = pts[(i + 1) % n];
        const double c = (b[0] - a[0]) * (py - a[1]) - (b[1] - a[1]) * (px - a[0]);
        if (c > 0) pos = true;
        if (c < 0) neg = true;
    }
    return !(pos && neg);
}
}  // namespace

TEST_F(EngineTest, FlatColourOnConvexCellsIsExactAndFullInsideEmptyOutsidePartialOnlyOnTheRim)
{
    struct Shape {
        const char* name;
        double pts[4][2];
    };
    const Shape shapes[] = {
        {"rectangle", {{10, 10}, {50, 10}, {50, 40}, {10, 40}}},
        {"diamond", {{32, 6}, {58, 32}, {32, 58}, {6, 32}}},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        MakePhoto(64, 64, 90, 120, 150);
        if (ModelHost->MeshPageCnt == 0) MakePages(1);
        SetCell(0, int(s.pts[0][0]), int(s.pts[0][1]), int(s.pts[1][0]), int(s.pts[1][1]), int(s.pts[2][0]),
                int(s.pts[2][1]), int(s.pts[3][0]), int(s.pts[3][1]));
        SetColour(0, 200, 60, 30);
        Render(0);
        int full = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const double cx = x + 0.5, cy = y + 0.5;
                double d = 1e9;
                for (int k = 0; k < 4; ++k)
                    d = std::min(d, SegmentDistance(cx, cy, s.pts[k][0], s.pts[k][1], s.pts[(k + 1) % 4][0],
                                                    s.pts[(k + 1) % 4][1]));
                const bool inside = InsideConvex(cx, cy, s.pts, 4);
                const int cov = Coverage(0, x, y);
                if (d > 1.5) {
                    ASSERT_EQ(cov, inside ? 255 : 0) << x << "," << y;
                }
                if (cov == 255) {
                    int r, g, b;
                    Colour(0, x, y, r, g, b);
                    ASSERT_EQ(r, 200) << x << "," << y;
                    ASSERT_EQ(g, 60);
                    ASSERT_EQ(b, 30);
                }
                full += cov == 255;
            }
        }
        EXPECT_GT(full, 500);
    }
}

TEST_F(EngineTest, SelfCrossingCellFillsBothLobes)
{
    MakePhoto(64, 64, 90, 120, 150);
    MakePages(1);
    SetCell(0, 8, 8, 56, 56, 56, 8, 8, 56);
    SetColour(0, 10, 20, 30);
    Render(0);
    EXPECT_EQ(Coverage(0, 14, 32), 255);
    EXPECT_EQ(Coverage(0, 50, 32), 255);
    EXPECT_EQ(Coverage(0, 32, 14), 0);
    EXPECT_EQ(Coverage(0, 32, 50), 0);
}

TEST_F(EngineTest, ShadingAddsThePhotographsBrightness)
{
    struct Case {
        int photo;
        int expected;
    };
    for (const Case c : {Case{200, 172}, Case{0, 0}}) {
        MakePhoto(32, 32, c.photo, c.photo, c.photo);
        if (ModelHost->MeshPageCnt == 0) MakePages(1);
        SetRect(0, 4, 4, 28, 28);
        Page(0).ExecuteMode = 1;
        Page(0).BaseColor = 0;
        SetColour(0, 100, 100, 100);
        Render(0);
        int r, g, b;
        Colour(0, 16, 16, r, g, b);
        EXPECT_EQ(r, c.expected) << c.photo;
        EXPECT_EQ(Coverage(0, 16, 16), 255);
    }
}

TEST_F(EngineTest, ShadowPartPaintsBlackWithToneCorrection)
{
    MakePhoto(32, 32, 200, 200, 200);
    MakePages(1);
    SetRect(0, 4, 4, 28, 28);
    Page(0).ShadowFlag[0] = true;
    Page(0).ExecuteMode = 1;
    Page(0).CorrectionBright = 20;
    Page(0).ExecuteClar = 128;
    SetColour(0, 100, 150, 200);
    Render(0);
    int r, g, b;
    Colour(0, 16, 16, r, g, b);
    EXPECT_EQ(r, 20);
    EXPECT_EQ(g, 20);
    EXPECT_EQ(b, 20);
    EXPECT_EQ(Coverage(0, 16, 16), 127);  // opacity 128 over full coverage
}

TEST_F(EngineTest, DropShadowShowsBesideThePartOnControlAndCurveGrids)
{
    for (int displayMode : {0, 1}) {
        SCOPED_TRACE(displayMode);
        MakePhoto(64, 64, 128, 128, 128);
        if (ModelHost->MeshPageCnt == 0) MakePages(1);
        TMfSceneState::MESH& m = Page(0);
        m.Type = 0;
        m.Mcnt[0] = m.Mcnt[1] = 5;
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j) {
                m.Mpx[i][j] = 10 + 8 * i;
                m.Mpy[i][j] = 10 + 8 * j;
            }
        m.DisplayMode = displayMode;
        if (displayMode) MeshForm->MeshCurveCalculate(0);
        m.DropShadowFlag[0] = true;
        m.DropShadowSize[0][0] = 0;    // to the right
        m.DropShadowSize[0][1] = 10;   // pixels
        m.DropShadowSize[0][2] = 50;   // percent
        SetColour(0, 250, 250, 250);
        Render(0);
        // Beside the part (x 42..51) only the shadow: black at strength 50 (a = 125).
        int r, g, b;
        Colour(0, 46, 20, r, g, b);
        EXPECT_EQ(Coverage(0, 46, 20), 124);
        EXPECT_EQ(r, 0);
        // On the part the material is painted over the shadow.
        Colour(0, 20, 20, r, g, b);
        EXPECT_EQ(r, 250);
        EXPECT_EQ(Coverage(0, 20, 20), 255);
        EXPECT_EQ(Coverage(0, 55, 20), 0);
        EXPECT_EQ(m.Mpx[0][0], 10);  // the grid is put back
        EXPECT_EQ(m.Cpx[0][0], displayMode ? 10 : 0);
    }
}

TEST_F(EngineTest, DropShadowOffsetRoundsItsAngleAndStrengthIsClampedToOne)
{
    // The shadow is the part's own coverage moved by the rounded offset: away
    // from the part (the material pass may touch the pixels next to its rim
    // at the least coverage), the shadow shows at full strength exactly where
    // the part alone fully covers the pixel the offset comes from.
    struct Case {
        int angle, distance, strength;
        int dx, dy;    // offset the rounding gives
        int coverage;  // stored coverage of a fully covered shadow pixel
    };
    const Case cases[] = {
        {0, 10, 50, 10, 0, 124},    // a = (49 * 256) / 100 = 125
        {90, 10, 50, 0, -9, 124},   // sin(-theta) * 10 + 0.5 = -9.5 truncates to -9
        {180, 10, 50, -9, 0, 124},  // cos(theta) * 10 + 0.5 = -9.5
        {270, 10, 50, 0, 10, 124},
        {0, 10, 100, 10, 0, 252},   // a = 253
        {0, 10, 1, 10, 0, 0},       // a = 0, raised to 1
        {0, 10, 0, 10, 0, 0},       // a = -2, raised to 1: never a wrapped coverage
    };
    const int W = 64, H = 64;
    auto setGrid = [&](TMfSceneState::MESH& m) {
        m.Type = 0;
        m.DisplayMode = 0;
        m.Mcnt[0] = m.Mcnt[1] = 5;
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j) {
                m.Mpx[i][j] = 14 + 8 * i;
                m.Mpy[i][j] = 14 + 8 * j;
            }
    };
    MakePhoto(W, H, 128, 128, 128);
    MakePages(1);
    setGrid(Page(0));
    SetColour(0, 250, 250, 250);
    Page(0).DropShadowFlag[0] = false;
    Render(0);
    std::vector<int> alone(std::size_t(W) * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) alone[std::size_t(y) * W + x] = Coverage(0, x, y);
    auto aloneAt = [&](int x, int y) {
        return x < 0 || y < 0 || x >= W || y >= H ? 0 : alone[std::size_t(y) * W + x];
    };
    auto nearPart = [&](int x, int y) {
        for (int j = -1; j <= 1; ++j)
            for (int i = -1; i <= 1; ++i)
                if (aloneAt(x + i, y + j) != 0) return true;
        return false;
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " strength " << c.strength);
        TMfSceneState::MESH& m = Page(0);
        m.DropShadowFlag[0] = true;
        m.DropShadowSize[0][0] = c.angle;
        m.DropShadowSize[0][1] = c.distance;
        m.DropShadowSize[0][2] = c.strength;
        Render(0);
        int shadowPixels = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                if (nearPart(x, y)) continue;
                const int cov = Coverage(0, x, y);
                const bool full = aloneAt(x - c.dx, y - c.dy) == 255;
                if (full) {
                    ++shadowPixels;
                    ASSERT_EQ(cov, c.coverage) << x << "," << y;
                } else if (c.coverage > 0) {
                    ASSERT_LT(cov, c.coverage) << x << "," << y;  // the shadow's rim or nothing
                } else {
                    ASSERT_EQ(cov, 0) << x << "," << y;
                }
                if (cov > 0) {
                    int r, g, b;
                    Colour(0, x, y, r, g, b);
                    ASSERT_EQ(r, 0) << x << "," << y;
                }
            }
        EXPECT_GT(shadowPixels, 0);
        EXPECT_EQ(m.Mpx[0][0], 14);  // the grid is put back
        EXPECT_EQ(m.Mpy[0][0], 14);
    }
}

TEST_F(EngineTest, MaskValue254ProtectsOnlyWithTheSoftMask)
{
    MakePhoto(32, 32, 128, 128, 128);
    MakePages(1);
    MakeMask([](int, int) { return 254; });
    SetRect(0, 4, 4, 28, 28);
    SetColour(0, 10, 10, 10);
    Render(0);
    EXPECT_EQ(Coverage(0, 16, 16), 255);
    Page(0).MaskEdgeWaterMode = 1;
    Render(0);
    EXPECT_EQ(Coverage(0, 16, 16), 1);  // a = (256 * 2) >> 8 = 2
}

TEST_F(EngineTest, MaskedPixelsAndOutOfRangeMaskPages)
{
    MakePhoto(32, 32, 128, 128, 128);
    MakePages(1);
    MakeMask([](int x, int) { return x < 16 ? 255 : 0; });
    SetRect(0, 4, 4, 28, 28);
    SetColour(0, 10, 10, 10);
    Render(0);
    EXPECT_EQ(Coverage(0, 8, 16), 0);
    EXPECT_EQ(Coverage(0, 20, 16), 255);
    // A mask page index outside the scene's pages means no mask.
    for (int page : {5, 99, 100, 1000, -7}) {
        Page(0).MaskDefinePage = page;
        ModelHost->MaskActivePage = page;
        Render(0);
        EXPECT_EQ(Coverage(0, 8, 16), 255) << page;
    }
}

TEST_F(EngineTest, GhostImageIsLaidTexelForPixelAndCutAtThePhoto)
{
    MakePhoto(20, 16, 0, 0, 0);
    MakePages(1);
    SetRect(0, 0, 0, 19, 15);
    SetTexture(0, 30, 10, [](int x, int y, int& r, int& g, int& b) { r = x, g = y, b = 7; });
    Page(0).GhostMode = true;
    Page(0).MixFlag = true;
    Render(0);
    EXPECT_FALSE(Page(0).MixFlag);
    int r, g, b;
    Colour(0, 19, 9, r, g, b);
    EXPECT_EQ(r, 19);
    EXPECT_EQ(g, 9);
    EXPECT_EQ(Coverage(0, 19, 9), 255);
    EXPECT_EQ(Coverage(0, 5, 12), 0);  // below the ghost's 10 rows
}

TEST_F(EngineTest, PageWithoutMaterialOrOfAnotherTypeEndsWithEmptyCoverage)
{
    MakePhoto(32, 32, 128, 128, 128);
    MakePages(1);
    SetRect(0, 4, 4, 28, 28);
    SetColour(0, 10, 10, 10);
    Render(0);
    ASSERT_EQ(Coverage(0, 16, 16), 255);
    Page(0).MaterialColorFlag[0] = false;
    Render(0);
    EXPECT_EQ(Coverage(0, 16, 16), 0);
    Page(0).MaterialColorFlag[0] = true;
    Page(0).Type = 2;
    Render(0);
    EXPECT_EQ(Coverage(0, 16, 16), 0);
    EXPECT_EQ(ModelHost->BImageW, nullptr);
    EXPECT_EQ(ModelHost->MeshPixelTable, nullptr);
    EXPECT_EQ(meshengine::EngineMemory().current, 0);
}

TEST_F(EngineTest, WorkingBufferFailureMapsNothing)
{
    MakePhoto(32, 32, 128, 128, 128);
    MakePages(1);
    SetRect(0, 4, 4, 28, 28);
    SetColour(0, 10, 10, 10);
    Render(0);
    for (int n = 1; n <= 3; ++n) {
        MemFailNthAllocation(n);
        Render(0);
        MemFailNthAllocation(0);
        EXPECT_EQ(Coverage(0, 16, 16), 0) << n;
        EXPECT_EQ(meshengine::EngineMemory().current, 0);
    }
}

TEST_F(EngineTest, KitesPaintLaterOverEarlierAndAnEmptyKitePageNothing)
{
    MakePhoto(48, 48, 128, 128, 128);
    MakePages(1);
    TMfSceneState::MESH& m = Page(0);
    m.Type = 1;
    m.KitePage = 0;
    SetColour(0, 30, 40, 50);
    Render(0);
    EXPECT_EQ(Coverage(0, 10, 10), 0);
    m.KitePage = 2;
    m.Kcnt[0] = m.Kcnt[1] = 2;
    for (int k = 0; k < 2; ++k) {
        m.Kmcx[k] = 10 + 20 * k;
        m.Kmcy[k] = 20;
        const int d[2] = {-6, 6};
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) {
                m.Kpx[k][i][j] = d[i];
                m.Kpy[k][i][j] = d[j];
            }
    }
    m.Mcnt[0] = 3;
    m.Mpx[2][2] = 777;
    Render(0);
    EXPECT_EQ(Coverage(0, 10, 20), 255);
    EXPECT_EQ(Coverage(0, 30, 20), 255);
    EXPECT_EQ(Coverage(0, 20, 20), 0);
    EXPECT_EQ(m.Mcnt[0], 3);  // the control grid is put back
    EXPECT_EQ(m.Mpx[2][2], 777);
    EXPECT_EQ(m.DisplayMode, 0);
}

TEST_F(EngineTest, ExtremeRecordsRenderWithoutReadingOutside)
{
    MakePhoto(40, 30, 100, 100, 100);
    MakePages(1);
    TMfSceneState::MESH& m = Page(0);
    SetTexture(0, 7, 5, [](int x, int y, int& r, int& g, int& b) { r = 30 * x, g = 40 * y, b = x ^ y; });
    struct Case {
        const char* name;
        int pts[8];
        double cnt;
        bool approMode;
    };
    const Case cases[] = {
        {"repeat 250 with turns and mixing", {2, 2, 37, 3, 36, 27, 1, 28}, 250, true},
        {"repeat 250 single texel", {2, 2, 37, 3, 36, 27, 1, 28}, 250, false},
        {"points at 1e6", {-1000000, -1000000, 1000000, -1000000, 1000000, 1000000, -1000000, 1000000}, 3, true},
        {"all corners equal", {15, 15, 15, 15, 15, 15, 15, 15}, 1, true},
        {"negative repeat", {2, 2, 37, 3, 36, 27, 1, 28}, -3.5, true},
        {"huge repeat", {2, 2, 37, 3, 36, 27, 1, 28}, 1e300, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetCell(0, c.pts[0], c.pts[1], c.pts[2], c.pts[3], c.pts[4], c.pts[5], c.pts[6], c.pts[7]);
        Host().areaMeanMode = c.approMode;
        m.MatCntX[0] = m.MatCntY[0] = c.cnt;
        m.RandomFlag[0] = true;
        for (int i = 0; i < kRandomTiles; ++i)
            for (int j = 0; j < kRandomTiles; ++j) {
                m.RandomTable[0][i][j] = BYTE((i + 2 * j) % 4);
                m.MixArrangeRandom[i][j] = BYTE((i * 7 + j) % 100);
            }
        m.MixFlag = true;
        m.MixGraphCnt = 2;
        m.MixArrangePer[0] = 40;
        m.MixArrangePer[1] = 30;
        m.MeshRotateMode[0] = 3;
        m.UnevenFlag[0] = true;
        m.GradFlag[0] = true;
        Render(0);
        EXPECT_EQ(meshengine::EngineMemory().current, 0);
    }
}

namespace {
// Everything a layer page holds, for comparing two renderings.
struct LayerSnapshot {
    bool made = false;
    TPoint pos;
    int w = 0, h = 0;
    std::vector<BYTE> image, table;
    int area[4] = {};
    bool operator==(const LayerSnapshot& o) const
    {
        return made == o.made && pos == o.pos && w == o.w && h == o.h && image == o.image && table == o.table &&
               std::equal(area, area + 4, o.area);
    }
};

LayerSnapshot Snapshot(int p)
{
    LayerSnapshot s;
    const TMfSceneState::LAYER& l = ModelHost->Layer[p];
    s.made = l.PageMake;
    std::copy(ModelHost->LayerImageArea, ModelHost->LayerImageArea + 4, s.area);
    if (!l.PageMake || !l.BInfo) return s;
    s.pos = l.Pos;
    s.w = l.BInfo->biWidth;
    s.h = l.BInfo->biHeight;
    // Only the pixel bytes of each row: the padding is not part of the picture.
    const std::size_t stride = std::size_t(BitmapStride(s.w));
    for (int y = 0; y < s.h; ++y)
        s.image.insert(s.image.end(), l.BImage + y * stride, l.BImage + y * stride + 3 * std::size_t(s.w));
    s.table.assign(l.Table, l.Table + std::size_t(s.w) * s.h);
    return s;
}
}  // namespace

// Random scenes rendered by the whole-photo step-by-step form and by the
// bounded kernels on one thread, in bands of a few rows on several threads
// and as the machine chooses; all must give the same layers. With
// `collapse`, corners of cells are moved onto their neighbours, so that
// cells become triangles or lines, whose inversion fails at some points and
// takes the position carried from earlier pixels.
//
// With `plainFetch`, the scenes are those the vector kernels take (textured,
// no tile turns, mix, gradation, relief or arrangement, mostly): the bounded
// frame runs once with the scalar kernels and once on every instruction set
// the vector kernels were built for that this processor runs.
class RandomSceneTest : public EngineTest {
protected:
    void Run(bool collapse, bool plainFetch = false);
    void TearDown() override
    {
        meshsimd::SetEnabled(true);
        meshsimd::UseTarget(0);
        EngineTest::TearDown();
    }
};

TEST_F(RandomSceneTest, BoundedFrameAndBandsGiveTheSameLayersAsTheWholePhoto) { Run(false); }

TEST_F(RandomSceneTest, CellsWithoutPositionsCarryTheSameAcrossBands) { Run(true); }

TEST_F(RandomSceneTest, VectorKernelsGiveTheSameLayersAsTheScalarOnEveryInstructionSet) { Run(false, true); }

void RandomSceneTest::Run(bool collapse, bool plainFetch)
{
    meshsimd::ResetFetchedPixels();
    const std::vector<std::int64_t> targets = meshsimd::Targets();
    std::mt19937 variant(collapse ? 4711 : 815);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(variant); };
    ResetMeshEngineSerialBands();
    std::mt19937 rng(20240611);
    auto rnd = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int w = 48, h = 40;
    MakePhoto(w, h, 0, 0, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ModelHost->BImageColorSet(x, y, (x * 5) & 255, (y * 7) & 255, (x * y) & 255);
    MakePages(2);
    ModelHost->BImageToBImageL();
    int differing = 0;
    for (int scene = 0; scene < 220; ++scene) {
        SCOPED_TRACE(scene);
        TMfSceneState::MESH& m = Page(0);
        const int kind = rnd(0, 3);  // 0 control grid, 1 curve grid, 2 kites, 3 ghost
        m.Type = kind == 2 ? 1 : 0;
        m.DisplayMode = 0;
        m.GhostMode = kind == 3;
        const int n0 = kind == 1 ? rnd(5, 7) : rnd(2, 5);
        const int n1 = kind == 1 ? rnd(5, 6) : rnd(2, 5);
        m.Mcnt[0] = n0;
        m.Mcnt[1] = n1;
        const int ox = rnd(-20, 40), oy = rnd(-20, 30), sx = rnd(3, 14), sy = rnd(3, 12);
        for (int i = 0; i < n0; ++i)
            for (int j = 0; j < n1; ++j) {
                m.Mpx[i][j] = ox + sx * i + rnd(-3, 3);
                m.Mpy[i][j] = oy + sy * j + rnd(-3, 3);
            }
        if (collapse) {
            // Collapse a corner of some cells, or a whole grid line onto the next.
            for (int c = pick(1, 4); c > 0; --c) {
                const int i = pick(0, n0 - 2), j = pick(0, n1 - 2);
                const int di = pick(0, 1), dj = 1 - di;
                if (pick(0, 3) == 0) {
                    for (int jj = 0; jj < n1; ++jj) m.Mpx[i + 1][jj] = m.Mpx[i][jj], m.Mpy[i + 1][jj] = m.Mpy[i][jj];
                } else {
                    m.Mpx[i + 1][j + 1] = m.Mpx[i + 1 - di][j + 1 - dj];
                    m.Mpy[i + 1][j + 1] = m.Mpy[i + 1 - di][j + 1 - dj];
                }
            }
        }
        if (kind == 1) {
            m.DisplayMode = 1;
            MeshForm->MeshCurveCalculate(0);
        }
        if (kind == 2) {
            m.KitePage = rnd(0, 3);
            m.Kcnt[0] = rnd(2, 4);
            m.Kcnt[1] = rnd(2, 4);
            for (int k = 0; k < m.KitePage; ++k) {
                m.Kmcx[k] = rnd(-10, 55);
                m.Kmcy[k] = rnd(-10, 45);
                for (int i = 0; i < m.Kcnt[0]; ++i)
                    for (int j = 0; j < m.Kcnt[1]; ++j) {
                        m.Kpx[k][i][j] = -8 + 6 * i + rnd(-2, 2);
                        m.Kpy[k][i][j] = -8 + 6 * j + rnd(-2, 2);
                    }
            }
        }
        // Random texels, one colour over several texels, or a plain colour;
        // sometimes mixed tile by tile with slots 1 and 2.
        const int material = rnd(0, 2);
        const int r0 = rnd(0, 255), g0 = rnd(0, 255), b0 = rnd(0, 255);
        auto texel = [&](int, int, int& r, int& g, int& b) {
            if (material == 1) {
                r = r0, g = g0, b = b0;
            } else {
                r = rnd(0, 255), g = rnd(0, 255), b = rnd(0, 255);
            }
        };
        if (material < 2)
            SetTexture(0, rnd(1, 9), rnd(1, 7), texel);
        else
            SetColour(0, r0, g0, b0);
        m.MixFlag = rnd(0, 2) == 0;
        if (m.MixFlag) {
            m.MixGraphCnt = rnd(1, 2);
            m.MixArrangePer[0] = rnd(0, 60);
            m.MixArrangePer[1] = rnd(0, 60);
            for (int i = 0; i < kRandomTiles; ++i)
                for (int j = 0; j < kRandomTiles; ++j) m.MixArrangeRandom[i][j] = BYTE(rnd(0, 99));
            const bool sameColour = material == 1 && rnd(0, 1);
            for (int slot = 1; slot <= m.MixGraphCnt; ++slot) {
                const int sw = rnd(1, 9), sh = rnd(1, 7);
                ASSERT_TRUE(MeshForm->MakeBInfMat(slot, sw, sh));
                for (int y = 0; y < sh; ++y)
                    for (int x = 0; x < sw; ++x) {
                        int r = r0, g = g0, b = b0;
                        if (!sameColour) r = rnd(0, 255), g = rnd(0, 255), b = rnd(0, 255);
                        MeshForm->BImgMatColorSet(slot, x, y, r, g, b);
                    }
            }
        }
        m.MatCntX[0] = rnd(1, 40) / 7.0;
        m.MatCntY[0] = rnd(1, 40) / 7.0;
        m.MatMethodMode[0] = rnd(0, 5) == 0;
        m.MatArrangeMode[0] = rnd(0, 5) == 0;
        m.MeshMapMethod = rnd(0, 1);
        m.ExecuteMode = rnd(0, 1);
        m.BaseColor = rnd(100, 156);
        m.ExecuteClar = rnd(0, 3) ? 256 : rnd(1, 255);
        m.ShadowFlag[0] = rnd(0, 6) == 0;
        m.DropShadowFlag[0] = rnd(0, 2) == 0;
        m.DropShadowSize[0][0] = rnd(0, 359);
        m.DropShadowSize[0][1] = rnd(0, 12);
        m.DropShadowSize[0][2] = rnd(0, 100);
        m.RandomFlag[0] = rnd(0, 1);
        for (int i = 0; i < kRandomTiles; ++i)
            for (int j = 0; j < kRandomTiles; ++j) m.RandomTable[0][i][j] = BYTE(rnd(0, 3));
        m.MeshRotateMode[0] = rnd(0, 8);
        m.GradFlag[0] = rnd(0, 2) == 0;
        m.GradType[0] = rnd(0, 1);
        for (int k = 0; k < 4; ++k) m.GradColor[0][k] = rnd(0, 255);
        m.UnevenFlag[0] = rnd(0, 1);
        if (m.UnevenTable[0])
            for (int k = 0; k < 180 * 180; ++k) m.UnevenTable[0][k] = BYTE(rnd(100, 156));
        m.CorrectionRed = rnd(-30, 30);
        m.CorrectionBright = rnd(-30, 30);
        Host().areaMeanMode = rnd(0, 3) != 0;
        if (plainFetch && rnd(0, 7) != 0) {
            // What the vector kernels take; now and then a scene they leave.
            if (material == 2) SetTexture(0, rnd(2, 9), rnd(1, 7), texel);
            m.MixFlag = false;
            m.RandomFlag[0] = false;
            m.GradFlag[0] = false;
            m.UnevenFlag[0] = false;
            m.MatArrangeMode[0] = false;
            m.MeshRotateMode[0] = rnd(0, 1) ? 0 : 8;
        }
        m.MaskEdgeWaterMode = 0;
        m.MaskDefinePage = -1;
        if (rnd(0, 2) == 0) {
            const int mx0 = rnd(0, 30), my0 = rnd(0, 25), mx1 = rnd(mx0, 47), my1 = rnd(my0, 39);
            MakeMask([&](int x, int y) { return (x >= mx0 && x <= mx1 && y >= my0 && y <= my1) ? 255 : 0; });
            m.MaskEdgeWaterMode = rnd(0, 2);
        } else if (ModelHost->MaskPageCnt > 0) {
            m.MaskDefinePage = 50;  // no such page
        }
        // An earlier rendering of another shape leaves the layer page with a rectangle of its own.
        const bool keepOld = rnd(0, 1);

        // The whole photo; the bounded frame on one thread; bands of 1 to 6
        // rows on four threads; the machine's threads and bands; 2, 6 and 13
        // threads with the bands they choose (each band makes the rows of
        // the edge coverage it paints).
        const int bandRows = pick(1, 6);
        constexpr int kForms = 7;
        const int formThreads[kForms] = {0, 1, 4, 0, 2, 6, 13};
        LayerSnapshot result[kForms];
        // Without plainFetch the vector kernels run on the best instruction
        // set; with it the bounded forms run with the scalar kernels, then
        // on every instruction set.
        const int runs = plainFetch ? 1 + int(targets.size()) : 1;
        for (int run = 0; run < runs; ++run) {
            SCOPED_TRACE(run);
            meshsimd::SetEnabled(!plainFetch || run > 0);
            if (plainFetch && run > 0) meshsimd::UseTarget(targets[std::size_t(run - 1)]);
            for (int form = run == 0 ? 0 : 1; form < kForms; ++form) {
                SCOPED_TRACE(form);
                if (!keepOld) LayerForm->LayerMemoryFree(0);
                SetMeshEngineFrame(form == 0 ? MeshEngineFrame::Whole : MeshEngineFrame::Bounded);
                SetMeshEngineThreads(formThreads[form]);
                SetMeshEngineBandRows(form == 2 ? bandRows : 0);
                Render(0);
                result[form] = Snapshot(0);
                ASSERT_TRUE(result[0] == result[form]);
            }
        }
        differing += result[0].made;
    }
    EXPECT_GT(differing, 100);  // most scenes made a layer page to compare
    // The vector kernels took a good part of the pixels.
    if (plainFetch) {
        EXPECT_GT(meshsimd::FetchedPixels(), 20000);
    }
    // The collapsed cells did make bands that had to be painted in order.
    if (collapse) {
        EXPECT_GT(MeshEngineSerialBands(), 0);
    }
}

TEST(MeshCellKernel, InvertsEveryPointExactlyAsMeshConvert)
{
    std::mt19937 rng(77);
    auto rnd = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int degenerate = 0;
    for (int cell = 0; cell < 3000; ++cell) {
        // Small spans give flat, crossed and collapsed cells; wide ones ordinary cells.
        const int span = rnd(0, 2) == 0 ? 3 : (rnd(0, 1) ? 40 : 1000000);
        int xs[5], ys[5];
        for (int k = 0; k < 4; ++k) {
            xs[k] = rnd(-span, span);
            ys[k] = rnd(-span, span);
        }
        if (rnd(0, 9) == 0) xs[2] = xs[1] + xs[3] - xs[0], ys[2] = ys[1] + ys[3] - ys[0];  // a parallelogram
        xs[4] = xs[0];
        ys[4] = ys[0];
        meshengine::CellInverse inverse;
        inverse.Set(xs, ys);
        for (int n = 0; n < 20; ++n) {
            const int x = rnd(-span - 2, span + 2), y = rnd(-span - 2, span + 2);
            double u0 = -7, v0 = -7, u1 = -7, v1 = -7;
            const bool a = PCalcCom->MeshConvert(xs, ys, x, y, u0, v0);
            const bool b = inverse.Convert(x, y, u1, v1);
            ASSERT_EQ(a, b) << cell;
            degenerate += !a;
            ASSERT_EQ(std::memcmp(&u0, &u1, sizeof u0), 0) << cell;
            ASSERT_EQ(std::memcmp(&v0, &v1, sizeof v0), 0) << cell;
        }
    }
    EXPECT_GT(degenerate, 0);  // the degenerate answers were compared too
}

TEST_F(EngineTest, ReliefWithoutItsTableRendersFlatInBothFrames)
{
    // A record whose relief table could not be made keeps its relief flag;
    // both frames must then render the material as if the relief were flat.
    MakePhoto(40, 30, 100, 100, 100);
    MakePages(1);
    TMfSceneState::MESH& m = Page(0);
    SetTexture(0, 7, 5, [](int x, int y, int& r, int& g, int& b) { r = 30 * x, g = 40 * y, b = 90; });
    SetCell(0, 3, 2, 36, 4, 35, 27, 2, 26);
    m.MatCntX[0] = m.MatCntY[0] = 3;
    const MeshEngineFrame before = GetMeshEngineFrame();
    for (MeshEngineFrame frame : {MeshEngineFrame::Bounded, MeshEngineFrame::Whole}) {
        SCOPED_TRACE(frame == MeshEngineFrame::Bounded ? "bounded" : "whole");
        SetMeshEngineFrame(frame);
        m.UnevenFlag[0] = false;
        Render(0);
        const LayerSnapshot flat = Snapshot(0);
        LayerForm->DeleteUneven(0);
        ASSERT_EQ(m.UnevenTable[0], nullptr);
        m.UnevenFlag[0] = true;
        Render(0);
        EXPECT_TRUE(Snapshot(0) == flat);
        ASSERT_TRUE(LayerForm->MakeUneven(0));
    }
    SetMeshEngineFrame(before);
}
