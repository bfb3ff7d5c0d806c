/*
 * Pins down where pixels lie in the model's bitmap blocks, by setting them through the accessors
 * and reading raw bytes, or the reverse. Rows are stored bottom-up, padded to a multiple of 4
 * bytes, with blue, green and red in that order. The last tests cover whole-block copies and the
 * undo area, which is kept in LayerImageArea, the same array that sizes a new layer.
 */
#include "tests/model/ModelFixture.h"

#include <array>
#include <cstring>

namespace {
using PixelAccess = ModelTest;

TEST_F(PixelAccess, PixelsOfAThreeByTwoImageLieBottomUp)
{
    ASSERT_TRUE(ModelHost->MakeBInfo(3, 2));  // stride 12
    // The two rows take 24 bytes and the loop writes 26, so the block must be at least that long.
    // Each byte holds its own offset, which lets the reads below name the exact position.
    for (int i = 0; i < 26; ++i) ModelHost->BImage[i] = BYTE(i);
    int r, g, b;
    // Row 0 starts at 12 and x = 2 adds 6, so blue is at 18.
    ModelHost->BImageColorGet(2, 0, r, g, b);  // top row is the second stored row
    EXPECT_EQ(b, 18);
    EXPECT_EQ(g, 19);
    EXPECT_EQ(r, 20);
    ModelHost->BImageColorGet(0, 1, r, g, b);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(g, 1);
    EXPECT_EQ(r, 2);
    ModelHost->BImageColorGet(1, 1, r, g, b);
    EXPECT_EQ(b, 3);
}

TEST_F(PixelAccess, SettersStoreTheLowByte)
{
    ASSERT_TRUE(ModelHost->MakeBInfo(3, 2));
    ASSERT_TRUE(LayerForm->LayerProMemoryAlloc());
    struct Case {
        int r, g, b;
        BYTE er, eg, eb;
    };
    // Values wrap modulo 256 and are not clamped: 300 gives 44, -1 gives 255 and 256 gives 0.
    const Case cases[] = {{300, 0, -1, 44, 0, 255}, {256, 511, -256, 0, 255, 0}, {12, 34, 56, 12, 34, 56}};
    for (const Case& c : cases) {
        int r, g, b;
        ModelHost->BImageColorSet(0, 0, c.r, c.g, c.b);
        EXPECT_EQ(ModelHost->BImage[12 + 2], c.er);
        ModelHost->BImageColorGet(0, 0, r, g, b);
        EXPECT_EQ(r, c.er);
        EXPECT_EQ(g, c.eg);
        EXPECT_EQ(b, c.eb);
        ModelHost->BImageLColorSet(2, 1, c.r, c.g, c.b);
        ModelHost->BImageLColorGet(2, 1, r, g, b);
        EXPECT_EQ(r, c.er);
        EXPECT_EQ(ModelHost->BImageL[6], c.eb);
        ModelHost->BLayerActiveColorSet(1, 0, c.r, c.g, c.b);
        ModelHost->BLayerActiveColorGet(1, 0, r, g, b);
        EXPECT_EQ(g, c.eg);
        // Top row at 12, plus 3 for x = 1, plus 1 for green.
        EXPECT_EQ(ModelHost->BLayerActive[15 + 1], c.eg);
    }
}

TEST_F(PixelAccess, LayerPixelsUseTheLayersOwnSize)
{
    MakeImage(10, 10);
    ASSERT_TRUE(LayerForm->MakeLayer());
    ModelHost->LayerImageArea[0] = 2;
    ModelHost->LayerImageArea[1] = 3;
    ModelHost->LayerImageArea[2] = 6;  // 5 wide: stride 16
    ModelHost->LayerImageArea[3] = 4;  // 2 high
    ASSERT_TRUE(LayerForm->LayerMemoryAlloc(0, false));
    // The coordinates count from the layer's own corner, so its position (2, 3) in the image is
    // not added: x = 4 is the last column, at 16 + 4 * 3 = 28.
    ModelHost->BLayerImageColorSet(0, 4, 0, 1, 2, 3);
    EXPECT_EQ(ModelHost->Layer[0].BImage[16 + 12], 3);
    EXPECT_EQ(ModelHost->Layer[0].BImage[16 + 14], 1);
    int r, g, b;
    ModelHost->BLayerImageColorGet(0, 4, 0, r, g, b);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(g, 2);
    EXPECT_EQ(b, 3);
}

TEST_F(PixelAccess, CopiesTakeTheWholeBlock)
{
    MakeImage(5, 3);
    // No pixel covers this byte, so a copy made pixel by pixel would miss it and fail the
    // comparison.
    ModelHost->BImage[ModelHost->BInfo->biSizeImage - 1] = 99;  // a spare byte
    ASSERT_TRUE(ModelHost->MakeBInfoW(5, 3));
    ModelHost->BImageToBImageW();
    EXPECT_EQ(std::memcmp(ModelHost->BImageW, ModelHost->BImage, ModelHost->BInfo->biSizeImage), 0);
    ASSERT_TRUE(LayerForm->LayerProMemoryAlloc());
    ModelHost->BImageToBImageL();
    EXPECT_EQ(std::memcmp(ModelHost->BImageL, ModelHost->BImage, ModelHost->BInfo->biSizeImage), 0);
}

TEST_F(PixelAccess, UndoAreaGrowsAndClampsToTheImage)
{
    ASSERT_TRUE(ModelHost->MakeBInfo(50, 40));
    auto area = [] { return std::array<int, 4>{ModelHost->LayerImageArea[0], ModelHost->LayerImageArea[1], ModelHost->LayerImageArea[2], ModelHost->LayerImageArea[3]}; };
    // The empty area is inside out, its minimum above its maximum, so the first point sets both
    // corners without a special case.
    ModelHost->InitImageUndoArea();
    EXPECT_EQ(area(), (std::array<int, 4>{100000, 100000, -100000, -100000}));
    ModelHost->SetImageUndoArea(10, 20);
    EXPECT_EQ(area(), (std::array<int, 4>{10, 20, 10, 20}));
    ModelHost->SetImageUndoArea(5, 30);
    EXPECT_EQ(area(), (std::array<int, 4>{5, 20, 10, 30}));
    // The right edge is held at 49, the last column, while y = 0 still moves the top edge.
    ModelHost->SetImageUndoArea(50 + 3, 0);
    EXPECT_EQ(area(), (std::array<int, 4>{5, 0, 49, 30}));
    ModelHost->SetImageUndoArea(3, 45);
    EXPECT_EQ(area(), (std::array<int, 4>{3, 0, 49, 39}));

    ModelHost->InitImageUndoArea();
    // The left edge is raised to 0 but the right edge stays at -5, so left > right still marks the
    // area as empty.
    ModelHost->SetImageUndoArea(-5, 7);  // stays empty in x
    EXPECT_EQ(area(), (std::array<int, 4>{0, 7, -5, 7}));
}

}  // namespace
