#include "tests/model/ModelFixture.h"

#include "model/ModelHost.h"
#include "common/ImageGeometry.h"
#include "platform/Paths.h"
#include "tests/support/ModelHostScope.h"
#include "tests/support/TestSupport.h"

#include <cstring>
#include <tuple>
#include <vector>

namespace {

class ResolutionChange : public ModelTest {
protected:
    // Mask page i at (x, y) of w x h, its table filled by fn(column, row).
    template <typename F>
    void AddMask(int x, int y, int w, int h, F&& fn)
    {
        ASSERT_TRUE(LayerForm->MakeMask());
        const int page = ModelHost->MaskPageCnt - 1;
        ModelHost->MaskImageArea[0] = x;
        ModelHost->MaskImageArea[1] = y;
        ModelHost->MaskImageArea[2] = x + w - 1;
        ModelHost->MaskImageArea[3] = y + h - 1;
        ASSERT_TRUE(LayerForm->MaskMemoryAlloc(page));
        ASSERT_EQ(ModelHost->Mask[page].Width, w);
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) ModelHost->Mask[page].Table[r * w + c] = BYTE(fn(c, r));
    }
    static BYTE MaskAt(int page, int x, int y)
    {
        const TMfSceneState::MASK& m = ModelHost->Mask[page];
        return m.Table[y * m.Width + x];
    }
    static bool IsGrey(const BYTE* block, int x, int y)
    {
        const std::size_t pos = BitmapPixelOffset(ModelHost->BInfo->biWidth, ModelHost->BInfo->biHeight, x, y);
        return block[pos] == 128 && block[pos + 1] == 128 && block[pos + 2] == 128;
    }
    // A plain-grid mesh page whose point (i, j) is (x0 + 10 i, y0 + 10 j).
    void AddMesh(int x0, int y0, int maskPage)
    {
        ASSERT_TRUE(LayerForm->MakeMesh());
        TMfSceneState::MESH& m = *ModelHost->Mesh[ModelHost->MeshPageCnt - 1];
        m.Type = 0;
        m.Mcnt[0] = m.Mcnt[1] = 2;
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) {
                m.Mpx[i][j] = x0 + 10 * i;
                m.Mpy[i][j] = y0 + 10 * j;
            }
        m.MaskDefinePage = maskPage;
    }
};

// The worked example: the picture is halved and centred on a larger canvas,
// the mask page follows it and the meshes move with it.
TEST_F(ResolutionChange, HalvedSceneOnALargerCanvas)
{
    MakeImage(3000, 2000);
    AddMask(200, 100, 400, 300, [](int, int) { return 255; });
    AddMesh(1000, 600, 0);
    ASSERT_TRUE(ModelHost->ChangeResolution(1500, 1000, 1600, 1200));

    ASSERT_EQ(Host().logLines.size(), 1u);
    EXPECT_EQ(Host().logLines[0], QStringLiteral("ChangeResolution [3000,2000]->[1500,1000]=QVA[1600,1200],Pos=50,100,dRatio=2.000000"));
    ASSERT_EQ(ModelHost->BInfo->biWidth, 1600);
    ASSERT_EQ(ModelHost->BInfo->biHeight, 1200);
    const BYTE* img = ModelHost->BImage;
    for (auto [x, y] : {std::pair{49, 600}, {1550, 600}, {800, 99}, {800, 1100}, {0, 0}, {1599, 1199}})
        EXPECT_TRUE(IsGrey(img, x, y)) << x << "," << y;
    // Inside: the photograph at half size (blue x, green y of the source, modulo 256).
    int r = 0, g = 0, b = 0;
    ModelHost->BImageColorGet(50 + 10, 100 + 20, r, g, b);
    EXPECT_NEAR(b, 20, 1);
    EXPECT_NEAR(g, 40, 1);
    ModelHost->BImageColorGet(50, 100, r, g, b);
    EXPECT_FALSE(r == 128 && g == 128 && b == 128);

    const TMfSceneState::MASK& m = ModelHost->Mask[0];
    ASSERT_TRUE(m.PageMake);
    EXPECT_EQ(m.Width, 1600);
    EXPECT_EQ(m.Height, 1200);
    EXPECT_EQ(m.Pos.x, 0);
    EXPECT_EQ(m.Pos.y, 0);
    EXPECT_EQ(MaskAt(0, 49, 500), 255);   // outside the photograph
    EXPECT_EQ(MaskAt(0, 800, 1100), 255);
    EXPECT_EQ(MaskAt(0, 50, 100), 0);     // photograph, outside the scaled mask
    EXPECT_EQ(MaskAt(0, 149, 150), 0);
    EXPECT_EQ(MaskAt(0, 150, 150), 255);  // the scaled mask: 200 x 150 at (150, 150)
    EXPECT_EQ(MaskAt(0, 349, 299), 255);
    EXPECT_EQ(MaskAt(0, 350, 299), 0);
    EXPECT_EQ(MaskAt(0, 349, 300), 0);
    EXPECT_EQ(ModelHost->Mesh[0]->MaskDefinePage, 0);
    EXPECT_EQ(ModelHost->Mesh[0]->Mpx[1][1], 50 + 505);
    EXPECT_EQ(ModelHost->Mesh[0]->Mpy[1][1], 100 + 305);
    ASSERT_TRUE(ModelHost->MaskTable);
}

// A picture that shrinks more vertically than horizontally, with a mask
// near its bottom: the mask is scaled by the vertical ratio in y and lands
// inside the page. With tmp equal to new there is no grey margin.
TEST_F(ResolutionChange, VerticalRatioPlacesAMaskNearTheBottom)
{
    MakeImage(400, 400);
    AddMask(0, 380, 400, 20, [](int, int) { return 255; });
    ASSERT_TRUE(ModelHost->ChangeResolution(300, 100, 300, 100));
    for (int x : {0, 150, 299}) {
        EXPECT_EQ(MaskAt(0, x, 94), 0) << x;
        EXPECT_EQ(MaskAt(0, x, 95), 255) << x;
        EXPECT_EQ(MaskAt(0, x, 99), 255) << x;
        EXPECT_FALSE(IsGrey(ModelHost->BImage, x, 0)) << x;
    }
}

// Whatever the sizes (a canvas smaller than the scaled picture, masks at the
// edges or beyond the picture), nothing is written outside a page or the
// canvas, and mask values stay 0 or 255. Run under the address sanitizer.
TEST_F(ResolutionChange, OddSizesStayInsideEveryBuffer)
{
    struct Case {
        int work[2], tmp[2], neu[2];
    };
    const Case cases[] = {
        {{200, 200}, {200, 200}, {100, 50}},
        {{200, 100}, {50, 300}, {40, 310}},
        {{120, 80}, {240, 160}, {241, 161}},
        {{100, 100}, {1, 1}, {3, 3}},
    };
    for (const Case& c : cases) {
        LayerForm->InitMask();
        MakeImage(c.work[0], c.work[1]);
        AddMask(0, 0, c.work[0], c.work[1], [](int x, int y) { return (x + y) % 3 ? 200 : 10; });
        AddMask(c.work[0] - 5, c.work[1] - 5, 5, 5, [](int, int) { return 255; });
        ASSERT_TRUE(ModelHost->ChangeResolution(c.tmp[0], c.tmp[1], c.neu[0], c.neu[1])) << c.tmp[0];
        for (int page = 0; page < 2; ++page) {
            const TMfSceneState::MASK& m = ModelHost->Mask[page];
            ASSERT_EQ(m.Width * m.Height, c.neu[0] * c.neu[1]);
            for (int i = 0; i < m.Width * m.Height; ++i) ASSERT_TRUE(m.Table[i] == 0 || m.Table[i] == 255);
        }
    }
}

// A page of width 1 on a halved scene shrinks to nothing and keeps only the
// protected margin and the open photograph; an unmade page stays unmade.
TEST_F(ResolutionChange, TooNarrowMaskKeepsOnlyTheFill)
{
    MakeImage(100, 100);
    AddMask(10, 10, 1, 50, [](int, int) { return 255; });
    ASSERT_TRUE(LayerForm->MakeMask());
    ASSERT_TRUE(ModelHost->ChangeResolution(50, 50, 60, 60));
    EXPECT_EQ(ModelHost->MaskPageCnt, 2);
    EXPECT_FALSE(ModelHost->Mask[1].PageMake);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            const bool inside = x >= 5 && x < 55 && y >= 5 && y < 55;
            ASSERT_EQ(MaskAt(0, x, y), inside ? 0 : 255) << x << "," << y;
        }
}

// With a companion image shown, the photograph it replaced is scaled into
// BImageM and the working image becomes plain grey.
TEST_F(ResolutionChange, CompanionSceneScalesTheKeptPhotograph)
{
    MakeImage(40, 40);
    ASSERT_TRUE(ModelHost->MakeBInfoM(40, 40));
    std::memcpy(ModelHost->BImageM, ModelHost->BImage, ModelHost->BInfo->biSizeImage);
    std::memset(ModelHost->BImage, 7, ModelHost->BInfo->biSizeImage);
    ModelHost->BmeFileExistence = true;
    ASSERT_TRUE(ModelHost->ChangeResolution(20, 20, 30, 30));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) ASSERT_TRUE(IsGrey(ModelHost->BImage, x, y));
    EXPECT_TRUE(IsGrey(ModelHost->BImageM, 4, 15));
    EXPECT_FALSE(IsGrey(ModelHost->BImageM, 5, 15));
    const std::size_t pos = BitmapPixelOffset(30, 30, 5 + 10, 5 + 4);
    EXPECT_NEAR(ModelHost->BImageM[pos], 20, 1);     // blue: source x
    EXPECT_NEAR(ModelHost->BImageM[pos + 1], 8, 1);  // green: source y
}

// Whichever allocation fails, the change returns false and leaves the
// picture, the mask pages and the meshes exactly as they were.
TEST_F(ResolutionChange, AllocationFailureLeavesTheSceneAsItWas)
{
    MakeImage(60, 40);
    AddMask(5, 5, 20, 10, [](int x, int) { return x < 10 ? 255 : 0; });
    AddMask(30, 20, 10, 10, [](int, int) { return 255; });
    AddMesh(20, 10, 1);
    const std::vector<BYTE> picture(ModelHost->BImage, ModelHost->BImage + ModelHost->BInfo->biSizeImage);
    bool succeeded = false;
    for (int n = 1; n < 40 && !succeeded; ++n) {
        const LPBITMAPINFOHEADER info = ModelHost->BInfo;
        const BYTE* table = ModelHost->Mask[1].Table;
        MemFailNthAllocation(n);
        succeeded = ModelHost->ChangeResolution(30, 20, 40, 30);
        MemFailNthAllocation(0);
        if (succeeded) break;
        ASSERT_EQ(ModelHost->BInfo, info) << n;
        ASSERT_EQ(ModelHost->BInfo->biWidth, 60) << n;
        ASSERT_EQ(std::memcmp(ModelHost->BImage, picture.data(), picture.size()), 0) << n;
        ASSERT_EQ(ModelHost->Mask[1].Table, table) << n;
        ASSERT_EQ(ModelHost->Mask[0].Width, 20) << n;
        ASSERT_EQ(ModelHost->Mesh[0]->Mpx[0][0], 20) << n;
        ASSERT_TRUE(Host().logLines.empty()) << n;
    }
    EXPECT_TRUE(succeeded);
    EXPECT_EQ(ModelHost->BInfo->biWidth, 40);
    EXPECT_EQ(ModelHost->Mesh[0]->Mpx[0][0], 5 + 10);
}

TEST_F(ResolutionChange, UnusableSizesAreRefused)
{
    MakeImage(20, 20);
    for (auto [tw, th, nw, nh] : {std::tuple{0, 10, 10, 10}, {10, -1, 10, 10}, {10, 10, 0, 10}, {10, 10, 10, -5}})
        EXPECT_FALSE(ModelHost->ChangeResolution(tw, th, nw, nh));
    EXPECT_EQ(ModelHost->BInfo->biWidth, 20);
}

}  // namespace
