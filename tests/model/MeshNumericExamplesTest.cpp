// The engine's numeric examples, one table: layer blending, over-paint, random
// turns, rotation modes, area-mean weights and sample counts, gradation and
// relief, curve grid sizes, kite handle completion, mask smoothing.

#include "EngineFixture.h"
#include "common/CalcCom.h"

#include <functional>
#include <random>

namespace {
// One row of the table: the name goes into the failure trace, and run does the work and makes its
// own checks.
struct Example {
    const char* name;
    std::function<void()> run;
};

// Texel (x, y) of a w x h material: red x, green y.
void PositionTexture(int w, int h)
{
    // ASSERT_TRUE needs a void function and returns from this helper alone, so a failed allocation
    // skips the fill while the calling example carries on.
    ASSERT_TRUE(MeshForm->MakeBInfMat(0, w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) MeshForm->BImgMatColorSet(0, x, y, x, y, 0);
}

// The colours start at -1, a value no texel has, so an output the fetch never wrote cannot pass
// for black.
struct Fetch {
    int r = -1, g = -1, b = -1, c = -1;
    bool ok = false;
};
// Fetches one pixel of material 0. x and y are the position inside the tile, ratX and ratY the
// width and height of the sampled area in texels, and cnvX and cnvY the position across the tiled
// surface, from which the tile number comes.
Fetch FetchAt(int w, int h, double x, double y, double ratX = 1, double ratY = 1, double cnvX = 0, double cnvY = 0)
{
    Fetch f;
    int ux[2] = {0, 0}, uy[2] = {0, 0};
    f.ok = MeshForm->GetConvertPixel(0, w, h, x, y, 128, cnvX, cnvY, 0, 0, w, h, ux, uy, ratX, ratY, false, f.r, f.g,
                                     f.b, f.c);
    return f;
}

// Paints pixel (0, 0) and compares both colour and stored coverage. It does not reset the pixel
// first, so two calls in a row test one paint over another. Coverage goes in on a scale to 256 and
// is stored in a byte: 256 becomes 255, 128 becomes 127 and 64 becomes 63.
void ExpectLayer(int r, int g, int b, int a, int er, int eg, int eb, int et)
{
    MeshForm->SetLayerPixelColor(0, 0, r, g, b, a);
    int R, G, B;
    ModelHost->BLayerActiveColorGet(0, 0, R, G, B);
    EXPECT_EQ(ModelHost->LayerActiveTable[0], et);
    EXPECT_EQ(R, er);
    EXPECT_EQ(G, eg);
    EXPECT_EQ(B, eb);
}

// Makes the layer white with coverage 0. The whole bitmap is filled but just the first coverage
// entry is cleared, which is enough because ExpectLayer paints nothing but pixel (0, 0).
void ResetActivePixel()
{
    std::memset(ModelHost->BLayerActive, 255, ModelHost->BInfo->biSizeImage);
    ModelHost->LayerActiveTable[0] = 0;
}
}  // namespace

// The examples run in table order on the same page 0 and leave state behind. RandomFlag stays on
// from the first random turn to the last one, and areaMeanMode stays as last set, so moving or
// removing an example can change the results of later ones.
TEST_F(EngineTest, NumericExamples)
{
    MakePhoto(8, 8, 0, 0, 0);
    MakePages(1);
    ModelHost->MeshActivePage = 0;
    // The lambdas capture this reference, so they must run before the test function ends.
    TMfSceneState::MESH& m = Page(0);

    const Example examples[] = {
        {"layer: red at 256 on an empty pixel", [] { ResetActivePixel(); ExpectLayer(255, 0, 0, 256, 255, 0, 0, 255); }},
        {"layer: red at 128 snaps to the colour", [] { ResetActivePixel(); ExpectLayer(255, 0, 0, 128, 255, 0, 0, 127); }},
        {"layer: grey at 64", [] { ResetActivePixel(); ExpectLayer(100, 100, 100, 64, 103, 103, 103, 63); }},
        {"layer: blue at 128 over red at 127",
         [] {
             ResetActivePixel();
             ExpectLayer(255, 0, 0, 128, 255, 0, 0, 127);
             // Blue covers half and leaves red half of its own half, a quarter. The shares are 1
             // to 2, hence red 85 and blue 170, and the joint coverage is about three quarters,
             // 190 of 255.
             ExpectLayer(0, 0, 255, 128, 85, 0, 170, 190);
         }},
        {"layer: coverage 0 leaves the pixel", [] { ResetActivePixel(); ExpectLayer(1, 2, 3, 0, 255, 255, 255, 0); }},
        {"over-paint: opaque gives the new colour",
         [] {
             int r = 12, g = 34, b = 56;
             // The first three arguments carry the new colour in and the result out. At 256
             // nothing of the old colour 200, 100, 0 shows through, and the returned coverage is
             // full too.
             EXPECT_EQ(meshengine::OverPaint(r, g, b, 200, 100, 0, 256, 150), 256);
             EXPECT_EQ(r, 12);
             EXPECT_EQ(g, 34);
             EXPECT_EQ(b, 56);
         }},
        {"colour: 1 x 1 bitmap bytes",
         [&] {
             MeshForm->MaterialColor(0, 255, 128, 0);
             // The bitmap stores blue, green, red, so the red value 255 is found in the third
             // byte.
             EXPECT_EQ(m.BImgMat[0][0], 0);
             EXPECT_EQ(m.BImgMat[0][1], 128);
             EXPECT_EQ(m.BImgMat[0][2], 255);
             EXPECT_TRUE(m.MaterialColorFlag[0]);
             EXPECT_FALSE(m.MaterialReadFlag[0]);
         }},
        {"mix: shares 50, 30, 20",
         [&] {
             MeshForm->MakeBInfMat(0, 1, 1);
             MeshForm->BImgMatColorSet(0, 0, 0, 10, 0, 0);
             MeshForm->MakeBInfMat(1, 1, 1);
             MeshForm->BImgMatColorSet(1, 0, 0, 11, 0, 0);
             MeshForm->MakeBInfMat(2, 1, 1);
             MeshForm->BImgMatColorSet(2, 0, 0, 12, 0, 0);
             m.MixFlag = true;
             m.MixGraphCnt = 2;
             m.MixArrangePer[0] = 50, m.MixArrangePer[1] = 30, m.MixArrangePer[2] = 20;
             // The shares add up to the limits 50, 80 and 100, and each limit still belongs to its
             // own material: 50 picks the first, 51 and 80 the second, 81 the third. The red
             // values 10, 11 and 12 tell them apart.
             const int r[4][2] = {{50, 10}, {51, 11}, {80, 11}, {81, 12}};
             for (const auto& c : r) {
                 m.MixArrangeRandom[3][4] = BYTE(c[0]);
                 int R, G, B, C;
                 MeshForm->MaterialMixColorGet(0, 0, 0, 3, 4, R, G, B, C);
                 EXPECT_EQ(R, c[1]) << c[0];
                 EXPECT_EQ(C, 255);
                 // A tile 100 further on reads the same entry.
                 MeshForm->MaterialMixColorGet(0, 0, 0, 103, 204, R, G, B, C);
                 EXPECT_EQ(R, c[1]) << c[0];
             }
             // Later examples fetch from material 0 alone, so mixing must be off again.
             m.MixFlag = false;
         }},
        {"random turn 2 on 100 x 100",
         [&] {
             PositionTexture(100, 100);
             m.RandomFlag[0] = true;
             m.RandomTable[0][0][0] = 2;
             Host().areaMeanMode = false;
             // Turn 2 is a half turn: x gives 99 - 10 = 89 and y gives 99 - 20 = 79. With area
             // mean off, the result is a single texel whose colour is its position.
             const Fetch f = FetchAt(100, 100, 10, 20);
             EXPECT_EQ(f.r, 89);
             EXPECT_EQ(f.g, 79);
             EXPECT_EQ(f.c, 256);
         }},
        {"random turn 1 on 200 x 100",
         [&] {
             PositionTexture(200, 100);
             m.RandomTable[0][0][0] = 1;
             // A quarter turn swaps the axes and scales each to the other side's length. y 30 of
             // 100 becomes 60 of 200, counted from the far edge: 199 - 60 = 139. x 50 of 200
             // becomes 25 of 100.
             const Fetch f = FetchAt(200, 100, 50, 30);
             EXPECT_EQ(f.r, 139);
             EXPECT_EQ(f.g, 25);
         }},
        {"random turns stay inside a non-square tile",
         [&] {
             PositionTexture(200, 100);
             for (int t = 1; t <= 3; ++t) {
                 m.RandomTable[0][0][0] = BYTE(t);
                 // The positions sit on the first texel and just below the far edge, where
                 // mirroring or swapping unequal sides could step one past the end.
                 for (double x : {0.0, 0.2, 199.9}) {
                     for (double y : {0.0, 0.3, 99.9}) {
                         const Fetch f = FetchAt(200, 100, x, y);
                         EXPECT_TRUE(f.r >= 0 && f.r < 200 && f.g >= 0 && f.g < 100) << t << " " << x << " " << y;
                     }
                 }
             }
             // Tile 137 uses the table entry of tile 37.
             m.RandomTable[0][37][0] = 2;
             // 137 * 200 + 10 lies in tile 137, and the table repeats after 100 tiles. Entry 0
             // still holds turn 3 from the loop, so 199 - 10 = 189 shows that entry 37 was read.
             const Fetch f = FetchAt(200, 100, 10, 20, 1, 1, 137 * 200 + 10, 20);
             EXPECT_EQ(f.r, 189);
             m.RandomFlag[0] = false;
         }},
        {"rotation modes",
         [&] {
             struct R {
                 int mode, w, h;
                 double x, y, ex, ey;
             };
             // Even modes are quarter turns. On a 100 x 100 tile, mode 2 takes (x, y) to (y, 99 -
             // x), mode 4 mirrors both axes and mode 6 gives (99 - y, x). Mode 8 is a full turn
             // and equals mode 0.
             const R rs[] = {{4, 100, 50, 0, 0, 99, 49}, {2, 100, 100, 10, 20, 20, 89}, {0, 100, 100, 10, 20, 10, 20},
                             {8, 100, 100, 10, 20, 10, 20}, {6, 100, 100, 10, 20, 79, 10}};
             for (const R& r : rs) {
                 m.MeshRotateMode[0] = r.mode;
                 double x = r.x, y = r.y;
                 MeshForm->GetMaterialRotatePosition(0, r.w, r.h, x, y);
                 EXPECT_DOUBLE_EQ(x, r.ex) << r.mode;
                 EXPECT_DOUBLE_EQ(y, r.ey) << r.mode;
             }
             // For odd modes no exact position is expected, but the point must stay inside the 100
             // x 60 tile, or the texel read after it would be out of range.
             for (int mode : {1, 3, 5, 7}) {
                 m.MeshRotateMode[0] = mode;
                 for (double p : {0.0, 13.7, 99.99}) {
                     double x = p, y = p / 2;
                     MeshForm->GetMaterialRotatePosition(0, 100, 60, x, y);
                     EXPECT_TRUE(x >= 0 && x < 100 && y >= 0 && y < 60) << mode << " " << p;
                 }
             }
             m.MeshRotateMode[0] = 0;
         }},
        {"area mean: weights 0.2 and 0.8",
         [&] {
             ASSERT_TRUE(MeshForm->MakeBInfMat(0, 20, 10));
             for (int y = 0; y < 10; ++y)
                 for (int x = 0; x < 20; ++x) MeshForm->BImgMatColorSet(0, x, y, x == 10 ? 100 : 0, 0, 0);
             Host().areaMeanMode = true;
             // The one-texel window around 10.3 runs from 9.8 to 10.8, so texel 9 weighs 0.2 and
             // texel 10 weighs 0.8: 0.8 * 100 = 80. Rows are identical, so the vertical weights do
             // not matter.
             const Fetch f = FetchAt(20, 10, 10.3, 5.5);
             EXPECT_EQ(f.r, 80);
             EXPECT_EQ(f.c, 256);
         }},
        {"area mean: 13 columns take every second, 11 take all",
         [&] {
             ASSERT_TRUE(MeshForm->MakeBInfMat(0, 40, 10));
             for (int y = 0; y < 10; ++y)
                 for (int x = 0; x < 40; ++x) MeshForm->BImgMatColorSet(0, x, y, x % 2 == 0 ? 200 : 0, 0, 0);
             // A width of 12 around 20 spans columns 14 to 26, which is 13. Taking every second
             // one hits even columns alone, all 200. A width of 10 spans 15 to 25, all are read,
             // and even and odd balance at 100.
             EXPECT_EQ(FetchAt(40, 10, 20.0, 5.5, 12, 1).r, 200);
             EXPECT_EQ(FetchAt(40, 10, 20.0, 5.5, 10, 1).r, 100);
         }},
        {"area mean: past the right edge wraps, arrangement mode leaves it out",
         [&] {
             ASSERT_TRUE(MeshForm->MakeBInfMat(0, 10, 4));
             for (int y = 0; y < 4; ++y)
                 for (int x = 0; x < 10; ++x) MeshForm->BImgMatColorSet(0, x, y, x == 0 ? 250 : 50, 0, 0);
             int ux[2] = {0, 0}, uy[2] = {0, 0};
             int r, g, b, c;
             // The window runs from 9.4 to 10.4, and the part past 10 wraps to the left edge: 0.6
             // * 50 + 0.4 * 250 = 130.
             ASSERT_TRUE(MeshForm->GetConvertPixel(0, 10, 4, 9.9, 2.5, 128, 0, 0, 0, 0, 10, 4, ux, uy, 1, 1, false, r, g,
                                                   b, c));
             EXPECT_EQ(r, 130);  // 0.6 of texel 9 and 0.4 of texel 0
             ASSERT_TRUE(MeshForm->GetConvertPixel(0, 10, 4, 9.9, 2.5, 128, 0, 0, 0, 0, 10, 4, ux, uy, 1, 1, true, r, g,
                                                   b, c));
             // The weights are scaled to what remains; without that, 0.6 * 50 would give 30.
             EXPECT_EQ(r, 50);
         }},
        {"gradation: radial centre, radius, halfway, tall area",
         [&] {
             m.GradFlag[0] = true;
             m.GradType[0] = 1;
             m.GradColor[0][0] = 100;
             m.GradColor[0][1] = 201;
             auto grad = [&](double x, double y, double W, double H) {
                 int r = 128, g = 128, b = 128;
                 MeshForm->SetGraduationPixel(0, 0, x, y, W, H, r, g, b);
                 return r;
             };
             EXPECT_EQ(grad(50, 50, 100, 100), 100);
             EXPECT_EQ(grad(100, 50, 100, 100), 201);
             // Halfway between 100 and 201 is 150.5, which is cut to 150.
             EXPECT_EQ(grad(75, 50, 100, 100), 150);
             // The centre is (50, 100), so the point is 90 away. The radius follows the shorter
             // side, 50, and beyond it the outer colour holds; a radius of half the height would
             // give about 190.
             EXPECT_EQ(grad(50, 10, 100, 200), 201);
             m.GradType[0] = 0;
             int r = 300, g = -5, b = 7;
             MeshForm->SetGraduationPixel(0, 128, 0, 0, 1, 1, r, g, b);
             EXPECT_EQ(r, 255);  // applied: clamped
             m.GradFlag[0] = false;
             r = 300, g = -5;
             MeshForm->SetGraduationPixel(0, 0, 0, 0, 1, 1, r, g, b);
             EXPECT_EQ(r, 300);  // flag off: untouched
             EXPECT_EQ(g, -5);
         }},
        {"relief: 255 on white and black, last column of the range",
         [&] {
             m.UnevenFlag[0] = true;
             m.UnevenTable[0][7] = 255;
             m.UnevenTable[0][9] = 0;
             int ux[2] = {7, 9}, uy[2] = {0, 0};
             int r = 255, g = 0, b = 128;
             // The table value acts as an offset from 128. 255 adds 127, so white stays clamped at
             // 255 and black rises to 127; 0 takes 128 away.
             MeshForm->SetUnevenPixel(0, 0.0, 0.0, ux, uy, r, g, b);
             EXPECT_EQ(r, 255);
             EXPECT_EQ(g, 127);
             r = 128;
             // ux is an inclusive range, so position 1.0 must land on column 9 and not one beyond
             // it.
             MeshForm->SetUnevenPixel(0, 1.0, 0.0, ux, uy, r, g, b);
             EXPECT_EQ(r, 0);
             m.UnevenFlag[0] = false;
         }},
        {"curve grid sizes",
         [&] {
             m.Mcnt[0] = m.Mcnt[1] = 5;
             for (int i = 0; i < 5; ++i)
                 for (int j = 0; j < 5; ++j) m.Mpx[i][j] = 10 * i + j * j, m.Mpy[i][j] = 7 * j + i;
             MeshForm->MeshCurveCalculate(0);
             // Each of the 4 gaps between 5 control points is split into 5 steps: 4 * 5 + 1 = 21.
             // Likewise 10 points give 9 * 5 + 1 = 46.
             EXPECT_EQ(m.Ccnt[0], 21);
             EXPECT_EQ(m.Ccnt[1], 21);
             for (int i = 0; i < 5; ++i)
                 for (int j = 0; j < 5; ++j) {
                     // Every fifth curve point belongs to a control point; the tolerance of 1
                     // allows for rounding to whole pixels.
                     EXPECT_NEAR(m.Cpx[5 * i][5 * j], m.Mpx[i][j], 1);
                     EXPECT_NEAR(m.Cpy[5 * i][5 * j], m.Mpy[i][j], 1);
                 }
             m.Mcnt[0] = 4;
             m.Mcnt[1] = 10;
             MeshForm->MeshCurveCalculate(0);
             // An axis with fewer than 5 points is not subdivided, whatever the other axis has.
             EXPECT_EQ(m.Ccnt[0], 4);
             EXPECT_EQ(m.Ccnt[1], 46);
         }},
        {"kite handles: 5 given, 9 given",
         [&] {
             for (int k = 0; k < 9; ++k) m.Khdx[k] = m.Khdy[k] = 0;
             for (int k = 0; k <= 8; k += 2) m.Khdx[k] = 50 * k, m.Khdy[k] = 7;
             m.KhdCntLenear = 5;
             MeshForm->KiteHandleChange(0);
             // With 5 handles the even entries are given and must stay; the odd ones are filled in
             // and are not plain midpoints, which would be 50, 150, 250 and 350.
             const int ex[9] = {0, 38, 100, 183, 200, 240, 300, 361, 400};
             for (int k = 0; k < 9; ++k) EXPECT_EQ(m.Khdx[k], ex[k]) << k;
             for (int k = 0; k <= 8; k += 2) EXPECT_EQ(m.Khdy[k], 7);
             m.KhdCntLenear = 9;
             // With all 9 given nothing is computed, so even an absurd value has to survive.
             m.Khdx[1] = 12345;
             MeshForm->KiteHandleChange(0);
             EXPECT_EQ(m.Khdx[1], 12345);
         }},
        {"resolution: halving with an offset",
         [&] {
             m.Type = 0;
             m.Mcnt[0] = m.Mcnt[1] = 2;
             m.Mpx[1][1] = 300, m.Mpy[1][1] = 200;
             MeshForm->MeshResolution(1.0, 1.0, 0, 0);
             EXPECT_EQ(m.Mpx[1][1], 300);
             MeshForm->MeshResolution(0.5, 0.5, 100, 0);
             // Scaling comes before the offset: 300 * 0.5 + 100 = 250.
             EXPECT_EQ(m.Mpx[1][1], 250);
             EXPECT_EQ(m.Mpy[1][1], 100);
         }},
        {"mask smoothing: averaging one row",
         [] {
             BYTE t[2] = {255, 0};
             EXPECT_TRUE(MaskForm->MaskAntiAlias(1, 2, 1, t));
             // The row is averaged in place: (255 + 0) / 2 = 127, then the second pixel uses that
             // new value, (127 + 0) / 2 = 63.
             EXPECT_EQ(t[0], 127);
             EXPECT_EQ(t[1], 63);
         }},
        {"mask smoothing: the staircase",
         [] {
             const int W = 12, H = 6;
             BYTE t[W * H];
             for (int y = 0; y < H; ++y)
                 for (int x = 0; x < W; ++x) t[y * W + x] = x >= 2 * y ? 255 : 0;
             EXPECT_TRUE(MaskForm->MaskAntiAlias(2, W, H, t));
             for (int x = 0; x < W; ++x) EXPECT_EQ(t[x], 255) << x;
             for (int y = 1; y <= 4; ++y)
                 for (int x = 0; x < W; ++x) {
                     // Each row starts 2 pixels further right, and the step is softened in thirds
                     // of 255. In row 2, x = 3 gives 0, 4 gives 85, 5 gives 170 and 6 gives 255.
                     const int e = x < 2 * y ? 0 : x == 2 * y ? 85 : x == 2 * y + 1 ? 170 : 255;
                     EXPECT_EQ(t[y * W + x], e) << x << "," << y;
                 }
             // In the last row the step meets the right border, so pixel 10 is softened and pixel
             // 11 keeps 255.
             for (int x = 0; x < W; ++x) EXPECT_EQ(t[5 * W + x], x < 10 ? 0 : x == 10 ? 85 : 255) << x;
         }},
        {"mask smoothing: rectangle and full table keep 0 and 255; failure leaves the table",
         [] {
             const int W = 9, H = 7;
             BYTE t[W * H], u[W * H];
             for (int y = 0; y < H; ++y)
                 for (int x = 0; x < W; ++x) t[y * W + x] = (x >= 2 && x <= 6 && y >= 1 && y <= 4) ? 200 : 0;
             ASSERT_TRUE(MaskForm->MaskAntiAlias(3, W, H, t));
             // The input 200 must not survive: straight edges get no in-between values, and inside
             // pixels become full.
             for (int i = 0; i < W * H; ++i) EXPECT_TRUE(t[i] == 0 || t[i] == 255) << i;
             std::memset(u, 255, sizeof u);
             ASSERT_TRUE(MaskForm->MaskAntiAlias(2, W, H, u));
             for (int i = 0; i < W * H; ++i) EXPECT_EQ(u[i], 255);
             t[0] = 77;
             // The second allocation fails, and the marker 77 shows that the table was not
             // written. The check that follows is an EXPECT, so the reset to 0 is still reached
             // and later allocations work.
             MemFailNthAllocation(2);
             EXPECT_FALSE(MaskForm->MaskAntiAlias(2, W, H, t));
             MemFailNthAllocation(0);
             EXPECT_EQ(t[0], 77);
         }},
    };
    for (const Example& e : examples) {
        // Adds the example's name to its failure messages. An ASSERT inside an example leaves that
        // lambda alone, and the loop goes on.
        SCOPED_TRACE(e.name);
        e.run();
    }
}

// Checks the direct formula CrossX against the step-by-step GetCrossX on random lines, both for
// whether row y is crossed and for the x found.
TEST(MeshRasterTest, CrossingXMatchesTheBresenhamWalk)
{
    // The fixed seed repeats the same lines on each run with the same standard library.
    std::mt19937 rng(7);
    for (int n = 0; n < 60000; ++n) {
        const int r = (n % 3 == 0) ? 3 : (n % 3 == 1) ? 40 : 3000;
        std::uniform_int_distribution<int> d(-r, r);
        // In the widest range y is divided by 100, to at most 30 either way, which gives flat
        // lines with many x steps per row.
        const int x0 = d(rng), y0 = d(rng) / (r > 1000 ? 100 : 1), x1 = d(rng), y1 = d(rng) / (r > 1000 ? 100 : 1);
        if (y0 == y1) continue;
        // Rows reach one past either end of the line, so misses are tested as well as hits.
        const int y = std::uniform_int_distribution<int>(std::min(y0, y1) - 1, std::max(y0, y1) + 1)(rng);
        int iX = 0, mn = 0, mx = 0;
        const bool found = PCalcCom->GetCrossX(x0, y0, x1, y1, y, iX, mn, mx);
        bool fast = false;
        const int fx = meshengine::CrossX(x0, y0, x1, y1, y, fast);
        ASSERT_EQ(found, fast) << x0 << " " << y0 << " " << x1 << " " << y1 << " " << y;
        // This also holds on a miss, so both must give the same x then too.
        ASSERT_EQ(iX, fx) << x0 << " " << y0 << " " << x1 << " " << y1 << " " << y;
    }
}
