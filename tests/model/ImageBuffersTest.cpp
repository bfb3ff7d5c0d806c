/*
 * Checks how the model sizes, allocates, refuses and replaces its 24-bit bitmap blocks, and how it
 * converts between image, display, millimetre and design coordinates. The plain tests call free
 * helpers with tables of sizes, while the fixture tests drive ModelHost and read its public
 * pointers and fields directly. Allocation tests arm a failure with MemFailNthAllocation just
 * before the call that should meet it. Conversion tests first set the scale, scroll or calibration
 * fields that the next call reads, and the expected values pin integer truncation toward zero.
 */
#include "tests/model/ModelFixture.h"

#include "common/ImageGeometry.h"

#include <cstring>
#include <limits>

namespace {

TEST(BitmapInfo, HeaderFieldsFollowTheRequestedSize)
{
    struct Case {
        int w, h;
        DWORD imageSize;
        std::int64_t stride;
    };
    // Rows are padded to a multiple of 4 bytes and the image size adds 2 bytes to stride * height:
    // 3 x 2 gives 9 bytes padded to 12, then 12 * 2 + 2 = 26. Empty sizes still get a header, with
    // just those 2 bytes as image size.
    const Case cases[] = {
        {1, 1, 6, 4}, {100, 100, 30002, 300}, {3, 2, 26, 12}, {3, 5, 62, 12}, {0, 480, 2, 0}, {640, 0, 2, 1920},
    };
    auto mf = std::make_unique<testsupport::TestModelHost>();  // far too large for the stack
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        LPBITMAPINFOHEADER h = nullptr;
        mf->SetBitmapInfo(h, c.w, c.h);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->biSize, 40u);
        EXPECT_EQ(h->biWidth, c.w);
        EXPECT_EQ(h->biHeight, c.h);
        EXPECT_EQ(h->biPlanes, 1);
        EXPECT_EQ(h->biBitCount, 24);
        EXPECT_EQ(h->biCompression, 0u);
        EXPECT_EQ(h->biSizeImage, c.imageSize);
        EXPECT_EQ(h->biClrUsed, 0u);
        EXPECT_EQ(BitmapStride(c.w), c.stride);
        // SetBitmapInfo hands back a header that the caller must release, so each round frees its
        // own.
        FreeBitmapInfo(h);
    }
}

TEST(BitmapInfo, UsableSizesKeepTheImageSizeWithin32Bits)
{
    // Sizes come from files: the largest ones must be refused without overflow.
    constexpr int kMaxInt = std::numeric_limits<int>::max();
    struct Case {
        int w, h;
        bool usable;
    };
    const Case cases[] = {
        {1, 1, true},
        {0, 5, false},
        {5, -1, false},
        {kMaxInt, kMaxInt, false},        // stride * height is past 64 bits
        {2139062143, 2139062143, false},
        {kMaxInt, 1, false},              // one row of 6.4 GB
        {715827881, 1, true},             // stride 2147483644, + 2 fits
        {715827882, 1, false},            // stride 2147483648
        {1, 536870911, true},             // 4 * 536870911 + 2 = 2147483646
        {1, 536870912, false},
        {46340, 15447, true},             // 139020 * 15447 + 2 = 2147441942
        {46340, 15448, false},            // one row more passes 2^31 - 1
        {20000, 20000, true},             // 1.2 GB
        {30000, 30000, false},            // 2.7 GB
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BitmapSizeUsable(c.w, c.h), c.usable) << c.w << " x " << c.h;
        // The image size is computed for accepted sizes only; for kMaxInt squared the product
        // itself would overflow 64 bits.
        if (c.usable) {
            EXPECT_LE(BitmapImageSize(c.w, c.h), std::int64_t(kMaxInt)) << c.w << " x " << c.h;
        }
    }
}

using ImageBuffers = ModelTest;

TEST_F(ImageBuffers, MakeBInfoRefusesZeroSizeAndKeepsTheImage)
{
    MakeImage(4, 3);
    // Comparing pointers as well as a pixel shows that a refused size is turned down before the
    // old block is released or replaced.
    BYTE* before = ModelHost->BImage;
    LPBITMAPINFOHEADER info = ModelHost->BInfo;
    EXPECT_FALSE(ModelHost->MakeBInfo(0, 480));
    EXPECT_FALSE(ModelHost->MakeBInfo(640, 0));
    EXPECT_EQ(ModelHost->BImage, before);
    EXPECT_EQ(ModelHost->BInfo, info);
    int r, g, b;
    ModelHost->BImageColorGet(3, 2, r, g, b);
    EXPECT_EQ(r, 5);
}

TEST_F(ImageBuffers, RemadeBlockIsBlack)
{
    // Fills an earlier image first, so that old pixels carried into the new block would show up.
    // The 7 x 3 block has stride 24, so 24 * 3 + 2 = 74 bytes are checked, padding included.
    MakeImage(5, 5);
    ASSERT_TRUE(ModelHost->MakeBInfo(7, 3));
    EXPECT_EQ(ModelHost->BInfo->biWidth, 7);
    for (DWORD i = 0; i < ModelHost->BInfo->biSizeImage; ++i) ASSERT_EQ(ModelHost->BImage[i], 0) << i;
}

TEST_F(ImageBuffers, FailedBlockAllocationReportsFalse)
{
    // The injected failure is used up by one call, so it is armed again before each of the next
    // two.
    MemFailNthAllocation(1);
    EXPECT_FALSE(ModelHost->MakeBInfo(10, 10));
    EXPECT_EQ(ModelHost->BImage, nullptr);
    EXPECT_NE(ModelHost->BInfo, nullptr);  // the working image keeps its new header

    MemFailNthAllocation(1);
    EXPECT_FALSE(ModelHost->MakeBInfoW(10, 10));
    EXPECT_EQ(ModelHost->BImageW, nullptr);
    EXPECT_EQ(ModelHost->BInfoW, nullptr);  // the work image gives its header back

    MemFailNthAllocation(1);
    EXPECT_FALSE(ModelHost->MakeBInfMulti(4, 10, 10));
    EXPECT_EQ(ModelHost->BInfMulti[4], nullptr);
    // No failure is armed afresh here: index 100 has to be refused by itself.
    EXPECT_FALSE(ModelHost->MakeBInfMulti(100, 10, 10));
}

TEST_F(ImageBuffers, MakeBInfoMTakesTheWorkingImageSize)
{
    MakeImage(9, 4);
    EXPECT_FALSE(ModelHost->MakeBInfoM(0, 4));
    // The 1 x 1 arguments only have to be positive. The block follows the 9 x 4 working image, 28
    // * 4 + 2 = 114 bytes; one sized from the arguments would hold 6, and the write below would
    // run past it.
    ASSERT_TRUE(ModelHost->MakeBInfoM(1, 1));
    EXPECT_NE(ModelHost->BImageM, nullptr);
    // Its whole image size is addressable (ASan checks the last byte).
    ModelHost->BImageM[ModelHost->BInfo->biSizeImage - 1] = 1;
}

TEST_F(ImageBuffers, PatternPicturesAreAllOrNothing)
{
    MakeImage(8, 8);
    ASSERT_TRUE(ModelHost->MakeBInfoPattern());
    for (BYTE* block : ModelHost->BImagePattern) ASSERT_NE(block, nullptr);

    // A larger scene whose fifth pattern block cannot be made: no slot may
    // keep a block of the previous scene's size.
    ASSERT_TRUE(ModelHost->MakeBInfo(64, 64));
    // Failing on the fifth block means that earlier slots have already been remade, so the call
    // must also undo its own successes.
    MemFailNthAllocation(5);
    EXPECT_FALSE(ModelHost->MakeBInfoPattern());
    for (BYTE* block : ModelHost->BImagePattern) EXPECT_EQ(block, nullptr);

    // A retry after the failure must succeed from empty slots. Writing the last byte proves the
    // new size: 64 x 64 needs 192 * 64 + 2 = 12290 bytes, where the 8 x 8 blocks had 194.
    ASSERT_TRUE(ModelHost->MakeBInfoPattern());
    for (BYTE* block : ModelHost->BImagePattern) {
        ASSERT_NE(block, nullptr);
        block[ModelHost->BInfo->biSizeImage - 1] = 7;
    }
}

TEST_F(ImageBuffers, DisplayBoxHasTheScreenSize)
{
    // Takes no size from the caller, so the test asks only for positive dimensions, not exact
    // ones.
    ASSERT_TRUE(ModelHost->MakeBInfBox());
    EXPECT_GT(ModelHost->BInfBox->biWidth, 0);
    EXPECT_GT(ModelHost->BInfBox->biHeight, 0);
    EXPECT_NE(ModelHost->BImgBox, nullptr);
}

TEST(DisplayCoordinates, ScaleCoversTheControl)
{
    struct Case {
        int W, H, w, h, scale;
    };
    // Scales count in units of 1/10000, and the smaller of the width and height scales is
    // expected. For 800 x 600 over 800 x 300 these are 10000 and 20000, giving 10000. A zero
    // control width gives 0.
    const Case cases[] = {
        {800, 373, 3000, 2000, 1865},  // sw 2667 (2666 reaches 799), sh 1865
        {800, 800, 1000, 1000, 8000},  // exact: no rounding up
        {800, 600, 400, 300, 20000},
        {800, 600, 800, 300, 10000},
        {0, 600, 800, 300, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScaleToCover(c.W, c.H, c.w, c.h), c.scale) << c.W << "x" << c.H << " " << c.w << "x" << c.h;
}

TEST_F(ImageBuffers, ImageAndDisplayPointsConvert)
{
    struct Case {
        int scale, posX, posY;
        int imageX, imageY;        // image to display ...
        int displayX, displayY;    // ... gives this
    };
    // The scroll position is subtracted after scaling and rounding: at scale 20000, image x 7
    // gives (140000 + 5000) / 10000 = 14, less 10 is 4.
    const Case toDisplay[] = {
        {1865, 0, 0, 3, 1, 1, 0},     // (5595 + 5000) / 10000 = 1; 1 -> 0
        {10000, 0, 0, -1, -3, 0, -2},  // -5000 / 10000 truncates toward zero
        {10000, 0, 0, -2, 7, -1, 7},
        {20000, 10, 5, 7, 3, 4, 1},
        {5000, 0, 0, 3, 4, 2, 2},
    };
    for (const Case& c : toDisplay) {
        ModelHost->ScalePar = c.scale;
        ModelHost->ImagePos[0] = c.posX;
        ModelHost->ImagePos[1] = c.posY;
        int x, y;
        ModelHost->RealPointToDisplayPoint(c.imageX, c.imageY, x, y);
        EXPECT_EQ(x, c.displayX) << c.scale << " " << c.imageX;
        EXPECT_EQ(y, c.displayY) << c.scale << " " << c.imageY;
    }

    // Here the last two columns are the input and the image columns the expected result. No half
    // is added in this direction, so a round trip need not return the same point: at 1865, image 3
    // shows at display 1, which maps back to 10000 / 1865 = 5.
    const Case toImage[] = {
        {1865, 0, 0, 53, 0, 10, 0},     // display 10 -> image 53
        {10000, 0, 0, 0, 0, 0, 0},
        {20000, 10, 4, 5, 2, 0, 0},     // scrolled: (0 + 10) * 10000 / 20000
        {5000, 0, 0, -2, 6, -1, 3},     // negative display points truncate toward zero
        {3000, 0, 0, -3, 0, -1, 0},
    };
    for (const Case& c : toImage) {
        ModelHost->ScalePar = c.scale;
        ModelHost->ImagePos[0] = c.posX;
        ModelHost->ImagePos[1] = c.posY;
        int x, y;
        ModelHost->DisplayPointToRealPoint(c.displayX, c.displayY, x, y);
        EXPECT_EQ(x, c.imageX) << c.scale << " " << c.displayX;
        EXPECT_EQ(y, c.imageY) << c.scale << " " << c.displayY;
    }
}

TEST_F(ImageBuffers, MillimetresAndPixelsFormTheProductFirst)
{
    // 300 pixels stand for 7000 mm. Multiplying first gives 150 * 7000 / 300 = 3500; dividing
    // first would give 150 / 300 = 0.
    ModelHost->HouseDistanceBaseDot = 300;
    ModelHost->HouseDistanceLen = 7000;
    int x, y;
    ModelHost->PixelPointToMMPoint(150, -31, x, y);
    EXPECT_EQ(x, 3500);
    EXPECT_EQ(y, -723);  // -217000 / 300 truncates toward zero
    ModelHost->MMPointToPixelPoint(3500, 1, x, y);
    EXPECT_EQ(x, 150);
    EXPECT_EQ(y, 0);  // 300 / 7000
    ModelHost->HouseDistanceBaseDot = 0;
    ModelHost->PixelPointToMMPoint(150, 1, x, y);  // no calibration: no division by zero
    EXPECT_EQ(x, 0);
}

TEST_F(ImageBuffers, DesignPositionsScaleTowardZero)
{
    Host().designRatio = 0.5;
    EXPECT_EQ(ModelHost->GetPositionDisplayRatio(100), 50);
    // -3.5 must become -3; rounding down would give -4 and shift negative positions by one.
    EXPECT_EQ(ModelHost->GetPositionDisplayRatio(-7), -3);
    EXPECT_EQ(ModelHost->GetPositionDisplayRatio(0), 0);
    Host().designRatio = 1699.0 / 1920;
    EXPECT_EQ(ModelHost->GetPositionDisplayRatio(-24), -21);  // -24 * 0.8849 = -21.24 toward zero
}
}  // namespace
