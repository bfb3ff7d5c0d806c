// The print screen's geometry: the preview frame, the page's per-mille
// rules, the printer tiles and the quarter turn of the single-image page.

#include "sheets/PrintGeometry.h"

#include "common/ImageGeometry.h"
#include "platform/Memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(PrintViewFrame, PortraitAndLandscapeFramesAreCentredInThePreviewArea)
{
    const auto one = [](int n) { return n; };
    const auto small = [](int n) { return n * 3 / 5; };  // layout ratio 0.6
    // A screen whose rounding makes the landscape frame wider than its cap.
    const auto capped = [](int n) { return n == 1475 ? 1000 : n; };
    struct Case {
        int kind;
        std::function<int(int)> r;
        int left, top;
        PrintRect frame;
    };
    const Case cases[] = {
        {4, one, 0, 0, {867, 37, 558, 790}},     // portrait: 790 high, 2100/2970 of it wide
        {0, one, 0, 0, {867, 37, 558, 790}},
        {7, one, 0, 0, {867, 37, 558, 790}},
        {2, one, 0, 0, {588, 37, 1117, 790}},    // landscape: 2970/2100 of 790 wide
        {9, one, 0, 0, {588, 37, 1117, 790}},    // kind 9: landscape frame and page
        {8, one, 10, 5, {598, 42, 1117, 790}},   // offset by the design picture's margins
        {5, small, 0, 0, {519, 22, 335, 474}},
        {3, small, 0, 0, {352, 22, 670, 474}},
        {2, capped, 0, 0, {646, 79, 1000, 707}},  // capped at R(1475), height from the width
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(PrintViewFrame(c.kind, c.r, c.left, c.top), c.frame);
    }
    EXPECT_TRUE(LandscapePageKind(9));
    EXPECT_TRUE(LandscapePageKind(8));
}

TEST(PrintPageLayout, LengthsArePerMilleOfTheHeightOnAnyPage)
{
    // The preview page.
    EXPECT_EQ(TitleFrame(2480, 3508, 500), Rect(990 - 70, 91, 990 + 500 + 70, 231));
    EXPECT_EQ(TitledImageRect(2480, 3508, 1600, 1200), (PrintRect{199, 301, 2082, 1562}));
    // A very wide picture is bounded by the width less the margin.
    EXPECT_EQ(TitledImageRect(2480, 3508, 4000, 500), (PrintRect{192, 301, 2095, 262}));
    const TPoint corners[] = {{196, 1964}, {1262, 1964}, {196, 2490}, {1262, 2490}, {196, 3016}, {1262, 3016}};
    for (int n = 0; n < 6; ++n) EXPECT_EQ(LegendEntryOrigin(3508, n), corners[n]) << n;
    // A printer page of another size: horizontal lengths follow the height too.
    EXPECT_EQ(LegendEntryOrigin(14031, 1), (TPoint{5051, 7857}));
    EXPECT_EQ(TitleFrame(9921, 14031, 1000), Rect(4460 - 280, 364, 4460 + 1000 + 280, 926));
    // Thumbnails fit a box of 92 per mille, centred across.
    EXPECT_EQ(LegendThumbRect(3508, 196, 1964, 64, 32), (PrintRect{196, 2069, 322, 161}));
}

TEST(PrintPageLayout, TheSingleImageFillsThePreviewAndKeepsMarginsFromThePrinterPageWidth)
{
    EXPECT_EQ(SingleImagePreviewRect(2480, 3508, 200, 300), (PrintRect{70, 0, 2339, 3508}));
    // aw = 2480 - 49, ah = 3508 - 49 (both from the width), margin 24.
    EXPECT_EQ(SingleImagePrinterRect(2480, 3508, 100, 200), (PrintRect{374, 25, 1730, 3459}));
    EXPECT_EQ(SingleImagePrinterRect(9921, 14031, 1000, 1000), (PrintRect{99, 2154, 9723, 9723}));
}

TEST(PrintTiles, APictureGoesOutInTilesOfAThousandSourcePixels)
{
    const std::vector<PrintTile> tiles = PrintTiles(2500, 1800, 100, 200, 1250, 900);
    ASSERT_EQ(tiles.size(), 6u);
    const int widths[] = {1000, 1000, 500};
    const int destX[] = {100, 600, 1100};
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col) {
            const PrintTile& t = tiles[std::size_t(row * 3 + col)];
            SCOPED_TRACE(row * 3 + col);
            EXPECT_EQ(t.srcW, widths[col]);
            EXPECT_EQ(t.srcH, row == 0 ? 1000 : 800);
            EXPECT_EQ(t.srcX, col * 1000);
            // Rows are counted from the bottom of the bottom-up buffer.
            EXPECT_EQ(t.srcY, row == 0 ? 800 : 0);
            EXPECT_EQ(t.dest, (PrintRect{destX[col], row == 0 ? 200 : 700, widths[col] / 2, row == 0 ? 500 : 400}));
        }
    // Device sizes drop their fractions, so the tiles may fall short of dw x dh.
    const std::vector<PrintTile> odd = PrintTiles(1001, 3, 0, 0, 1000, 3);
    ASSERT_EQ(odd.size(), 2u);
    EXPECT_EQ(odd[0].dest.w + odd[1].dest.w, 999);
    EXPECT_TRUE(PrintTiles(0, 10, 0, 0, 10, 10).empty());
}

// A 24-bit bottom-up picture whose pixel (x, y from the top) has blue x,
// green y and red 200.
struct Picture {
    LPBITMAPINFOHEADER info = nullptr;
    std::vector<BYTE> bits;
    Picture(int w, int h) : info(NewBitmapInfo(w, h)), bits(info->biSizeImage)
    {
        const int stride = (w * 3 + 3) / 4 * 4;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                BYTE* p = &bits[std::size_t(h - 1 - y) * stride + std::size_t(x) * 3];
                p[0] = BYTE(x);
                p[1] = BYTE(y);
                p[2] = 200;
            }
    }
    ~Picture() { FreeBitmapInfo(info); }
};

TEST(QuarterTurn, ColumnKRowLOfTheTurnedPictureIsColumnIwLessOneLessLRowK)
{
    Picture source(3, 2);
    LPBITMAPINFOHEADER turned = nullptr;
    BYTE* bits = nullptr;
    ASSERT_TRUE(TurnQuarterAnticlockwise(source.info, source.bits.data(), turned, bits));
    ASSERT_EQ(turned->biWidth, 2);
    ASSERT_EQ(turned->biHeight, 3);
    const int stride = 8;  // 2 pixels, padded to 4 bytes
    for (int l = 0; l < 3; ++l)
        for (int k = 0; k < 2; ++k) {
            const BYTE* p = bits + std::size_t(3 - 1 - l) * stride + std::size_t(k) * 3;
            EXPECT_EQ(p[0], 3 - 1 - l) << k << "," << l;  // source column
            EXPECT_EQ(p[1], k) << k << "," << l;          // source row
            EXPECT_EQ(p[2], 200);
        }
    MemFree(bits);
    FreeBitmapInfo(turned);
}

TEST(QuarterTurn, NoBufferNoTurn)
{
    Picture source(4, 3);
    LPBITMAPINFOHEADER turned = nullptr;
    BYTE* bits = nullptr;
    MemFailNthAllocation(1);
    EXPECT_FALSE(TurnQuarterAnticlockwise(source.info, source.bits.data(), turned, bits));
    MemFailNthAllocation(0);
    EXPECT_EQ(turned, nullptr);
    EXPECT_EQ(bits, nullptr);
}

}  // namespace
