/*
 * Checks the 24-bit bitmap header and the picture scaling of PFileCom with small pictures whose
 * results can be worked out by hand. Row and Reds turn a list of red values into a one-row picture
 * and back, so most expectations are plain number lists. Stretch works across first and then down,
 * averaging where a side shrinks and interpolating where it grows or stays equal; some tests call
 * the single passes to pin that down. Destinations are often filled with 0xEE beforehand so that
 * bytes the call did not write stand out. Random pictures use fixed seeds.
 */
#include "common/FileCom.h"

#include "platform/Memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace {

// A picture in the image-buffer layout; (x, y) counts y from the top.
struct Pic {
    int w = 0, h = 0;
    std::vector<BYTE> px;
    // The two bytes beyond the rows match the image size that SetBitmapInfo reports, and fill also
    // goes into the row padding.
    Pic(int w_, int h_, BYTE fill = 0) : w(w_), h(h_), px(std::size_t(TFileCom::Stride(w_)) * h_ + 2, fill) {}
    // Rows are stored bottom-up, so the top row is the last in memory: with h = 4, y = 0 is stored
    // row 3 and y = 3 is stored row 0.
    BYTE* At(int x, int y) { return px.data() + std::size_t(h - 1 - y) * TFileCom::Stride(w) + x * 3; }
    // The three bytes of a pixel are blue, green, red, hence index 2.
    int Red(int x, int y) { return At(x, y)[2]; }
    void SetRed(int x, int y, int r) { At(x, y)[2] = BYTE(r); }
};

Pic Row(const std::vector<int>& reds)
{
    Pic p(int(reds.size()), 1);
    for (int x = 0; x < p.w; ++x) p.SetRed(x, 0, reds[std::size_t(x)]);
    return p;
}

std::vector<int> Reds(Pic& p)
{
    std::vector<int> r;
    for (int x = 0; x < p.w; ++x) r.push_back(p.Red(x, 0));
    return r;
}

TEST(FileComBitmapInfo, MakesThe24BitHeader)
{
    const struct {
        int w, h;
        // Size is the row length rounded up to 4 bytes, times the height, plus 2: a width of 3
        // takes 9 bytes, padded to 12, and two rows give 12 * 2 + 2 = 26. An empty picture still
        // has the 2.
        DWORD size;
    } cases[] = {{1, 1, 6}, {3, 2, 26}, {4, 4, 50}, {0, 5, 2}, {5, 0, 2}};
    for (const auto& c : cases) {
        LPBITMAPINFOHEADER info = nullptr;
        PFileCom->SetBitmapInfo(info, c.w, c.h);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->biSize, 40u);
        EXPECT_EQ(info->biWidth, c.w);
        EXPECT_EQ(info->biHeight, c.h);
        EXPECT_EQ(info->biPlanes, 1);
        EXPECT_EQ(info->biBitCount, 24);
        EXPECT_EQ(info->biCompression, 0u);
        EXPECT_EQ(info->biSizeImage, c.size);
        EXPECT_EQ(info->biXPelsPerMeter, 0);
        EXPECT_EQ(info->biClrUsed, 0u);
        // SetBitmapInfo allocates the header and hands it to the caller, who must release it; the
        // release also clears the caller's pointer.
        TFileCom::ReleaseBitmapInfo(info);
        EXPECT_EQ(info, nullptr);
    }
}

TEST(FileComStretch, ExamplesOfOneRow)
{
    std::vector<int> ramp48;
    for (int i = 0; i < 48; ++i) ramp48.push_back(10 + i);
    std::vector<int> ramp5 = {3, 50, 77, 120, 250}, ramp7 = {0, 1, 2, 3, 4, 5, 6};

    // Interpolation spreads the positions so that both ends meet: 2 samples over 4 lie at 0, 1/3,
    // 2/3 and 1. In "one and a half" each result covers 1.5 source pixels, a weight of 384: the
    // first is (255 * 128) >> 8 = 127, then 127 * 256 / 384 = 84, and the second is (127 + 255) *
    // 256 / 384 = 254. In the ramp of 48, index 3 falls just below its sample and gives 12 instead
    // of 13.
    const struct {
        const char* what;
        std::vector<int> src;
        int destWidth;
        std::vector<int> want;  // the first values of the result
    } cases[] = {
        {"halving averages", {10, 20, 30, 40}, 2, {15, 35}},
        {"doubling interpolates", {0, 100}, 4, {0, 33, 66, 100}},
        {"n = 48 is not an exact copy", ramp48, 48, {10, 11, 12, 12, 14, 15, 15, 17}},
        {"n = 5 copies", ramp5, 5, ramp5},
        {"n = 7 copies", ramp7, 7, ramp7},
        {"step down at one half", {200, 100}, 3, {200, 150, 100}},
        {"step up at one half", {100, 200}, 3, {100, 150, 200}},
        {"a third of three", {30, 60, 90}, 1, {60}},
        {"one and a half", {0, 255, 255}, 2, {84, 254}},
    };
    for (const auto& c : cases) {
        Pic src = Row(c.src);
        Pic dst(c.destWidth, 1, 0xEE);
        PFileCom->Stretch(src.w, 1, src.px.data(), dst.w, 1, dst.px.data());
        std::vector<int> got = Reds(dst);
        // Cuts the result to the length of the expected list, so the 48-sample case compares its
        // first 8 values only.
        got.resize(c.want.size());
        EXPECT_EQ(got, c.want) << c.what;
    }
}

TEST(FileComStretch, NegativeStepRoundsDown)
{
    // Fraction 1 of 65536 (2 samples over 40000): 100 + ((-1 * 1) >> 16) = 99.
    Pic src = Row({100, 99});
    Pic dst(40000, 1);
    PFileCom->StretchHBLI(2, 1, src.px.data(), 40000, 1, dst.px.data());
    // The shift rounds towards minus infinity; a division would truncate -1 / 65536 to 0 and leave
    // 100 here.
    EXPECT_EQ(dst.Red(1, 0), 99);
    EXPECT_EQ(dst.Red(0, 0), 100);
    EXPECT_EQ(dst.Red(39999, 0), 99);
}

TEST(FileComStretch, VerticalPassesRunFromTheTopRow)
{
    Pic col(1, 4);
    const int reds[4] = {10, 20, 30, 40};
    for (int y = 0; y < 4; ++y) col.SetRed(0, y, reds[y]);
    // With a width of 1 only the height matters, and the numbers repeat the one-row cases: (10 +
    // 20) / 2 = 15 for the upper half, (30 + 40) / 2 = 35 for the lower.
    Pic half(1, 2);
    PFileCom->Stretch(1, 4, col.px.data(), 1, 2, half.px.data());
    EXPECT_EQ(half.Red(0, 0), 15);
    EXPECT_EQ(half.Red(0, 1), 35);

    Pic two(1, 2);
    two.SetRed(0, 0, 0);
    two.SetRed(0, 1, 100);
    Pic four(1, 4);
    PFileCom->Stretch(1, 2, two.px.data(), 1, 4, four.px.data());
    EXPECT_EQ(four.Red(0, 0), 0);
    EXPECT_EQ(four.Red(0, 1), 33);
    EXPECT_EQ(four.Red(0, 2), 66);
    EXPECT_EQ(four.Red(0, 3), 100);
}

TEST(FileComStretch, HalvingTheWidthAveragesAndCopiesTheRows)
{
    // 640 x 480 to 320 x 480: the averaging pass across, then the bilinear
    // pass between equal heights. That pass is no exact copy: as for 48
    // samples, (n - 1) * (y / (n - 1)) falls just below y for some rows
    // (1, 2, 4, 8 ... of 480), which then interpolate at fraction 65535.
    std::mt19937 rng(7);
    Pic src(640, 480);
    for (auto& b : src.px) b = BYTE(rng());
    Pic viaStretch(320, 480), viaPass(320, 480), viaBoth(320, 480);
    PFileCom->Stretch(640, 480, src.px.data(), 320, 480, viaStretch.px.data());
    PFileCom->StretchHAO(640, 480, src.px.data(), 320, 480, viaPass.px.data());
    PFileCom->StretchVBLI(320, 480, viaPass.px.data(), 320, 480, viaBoth.px.data());
    // Compares whole buffers, so row padding and the two extra bytes must agree as well as the
    // pixels.
    EXPECT_EQ(viaStretch.px, viaBoth.px);
    for (int y : {0, 3, 5, 479}) {  // rows whose position is exact are copied
        for (int x = 0; x < 320; ++x) ASSERT_EQ(viaBoth.Red(x, y), viaPass.Red(x, y)) << y;
    }
    const int a = viaPass.Red(7, 0), b = viaPass.Red(7, 1);
    // Rounding down makes the result depend on direction: from 10 to 20 it gives 19, one short of
    // the row's own value, but from 20 to 10 it gives exactly 10.
    EXPECT_EQ(viaBoth.Red(7, 1), a + (((b - a) * 65535) >> 16));
    for (int y = 0; y < 480; y += 37) {
        const BYTE* s = src.At(0, y);
        // Bytes 2 and 5 are the reds of the first two source pixels, each covered fully with
        // weight 256, 512 together. Reds 10 and 21 give 31 * 256 / 512 = 15.
        const int want = int((s[2] * 256 + s[5] * 256) >> 8) * 256 / 512;
        EXPECT_EQ(viaPass.Red(0, y), want);
    }
}

// The program's averaging arithmetic is not exact for a constant picture:
// the two partly covered source pixels are each shifted down by 8 bits and
// the whole weight is truncated, so one averaging pass may come out up to
// two steps lower (never higher). Bilinear passes keep a constant exactly.
TEST(FileComStretch, ConstantPictureStaysConstant)
{
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> size(1, 90);
    for (int round = 0; round < 300; ++round) {
        const int sw = size(rng), sh = size(rng), dw = size(rng), dh = size(rng);
        const BYTE value = BYTE(rng());
        Pic src(sw, sh);
        for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw; ++x) src.At(x, y)[0] = src.At(x, y)[1] = src.At(x, y)[2] = value;
        Pic dst(dw, dh, 0xEE);
        PFileCom->Stretch(sw, sh, src.px.data(), dw, dh, dst.px.data());
        // Each direction that shrinks runs one averaging pass and may lose 2 steps, so the
        // allowance is 0, 2 or 4.
        const int tolerance = 2 * ((dw < sw) + (dh < sh));
        for (int y = 0; y < dh; ++y)
            for (int x = 0; x < dw; ++x)
                for (int c = 0; c < 3; ++c) {
                    const int got = dst.At(x, y)[c];
                    ASSERT_LE(got, value) << sw << "x" << sh << " -> " << dw << "x" << dh;
                    ASSERT_GE(got, value - tolerance) << sw << "x" << sh << " -> " << dw << "x" << dh;
                }
    }
}

TEST(FileComStretch, SizeOneCopiesFirstPixelAndSizeZeroDoesNothing)
{
    Pic one(1, 1);
    one.At(0, 0)[0] = 1, one.At(0, 0)[1] = 2, one.At(0, 0)[2] = 3;
    Pic out(1, 1, 0xEE);
    PFileCom->Stretch(1, 1, one.px.data(), 1, 1, out.px.data());
    EXPECT_EQ(out.At(0, 0)[0], 1);
    EXPECT_EQ(out.At(0, 0)[2], 3);

    // A bilinear pass to one sample takes sample 0.
    Pic row = Row({70, 80, 90});
    Pic single(1, 1, 0xEE);
    // Called directly because Stretch would shrink by averaging and give 80 for this row.
    PFileCom->StretchHBLI(3, 1, row.px.data(), 1, 1, single.px.data());
    EXPECT_EQ(single.Red(0, 0), 70);

    Pic untouched(4, 4, 0xEE);
    const std::vector<BYTE> before = untouched.px;
    // One size at a time is zero or negative, on the destination side first and then on the source
    // side; each call must return before it writes.
    PFileCom->Stretch(3, 1, row.px.data(), 0, 4, untouched.px.data());
    PFileCom->Stretch(3, 1, row.px.data(), 4, 0, untouched.px.data());
    PFileCom->Stretch(0, 1, row.px.data(), 4, 4, untouched.px.data());
    PFileCom->Stretch(3, -1, row.px.data(), 4, 4, untouched.px.data());
    EXPECT_EQ(untouched.px, before);
}

TEST(FileComStretch, NoIntermediateMemoryLeavesTheDestination)
{
    Pic row = Row({70, 80, 90});
    Pic dst(6, 1, 0xEE);
    const std::vector<BYTE> before = dst.px;
    // Makes the next allocation fail. The setting outlives the call, so it is put back to 0 right
    // after, before it can reach other code.
    MemFailNthAllocation(1);
    PFileCom->Stretch(3, 1, row.px.data(), 6, 1, dst.px.data());
    MemFailNthAllocation(0);
    EXPECT_EQ(dst.px, before);
}

TEST(FileComStretchSameRatio, EqualSizesReturnTheSource)
{
    std::mt19937 rng(3);
    Pic src(13, 7);
    for (auto& b : src.px) b = BYTE(rng());
    Pic dst(13, 7);
    PFileCom->StretchSameRatio(13, 7, src.px.data(), 13, 7, dst.px.data());
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x)
            for (int c = 0; c < 3; ++c) ASSERT_EQ(dst.At(x, y)[c], src.At(x, y)[c]);

    // Doubling keeps a constant picture and stays inside the source.
    Pic flat(5, 5, 0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) flat.At(x, y)[1] = 200;
    Pic big(10, 10);
    // Only green is set, so mixing in another channel or bytes beyond the rows would pull a value
    // away from 200; the tolerance of 1 leaves room for rounding.
    PFileCom->StretchSameRatio(5, 5, flat.px.data(), 10, 10, big.px.data());
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_NEAR(big.At(x, y)[1], 200, 1);
}

}  // namespace
