/*
 * Checks JPEG encoding and decoding between files or memory and bottom-up BGR rows with padding,
 * the layout of a Windows bitmap. MakeBgr builds the source pixels, the code under test encodes or
 * decodes them, and Psnr, Pixel or a byte loop compares the result within the loss that JPEG
 * brings. For greyscale and CMYK input the tests call TurboJPEG directly through Compress. Other
 * tests damage a good stream on purpose, to separate errors that must be refused from stray bytes
 * that may be tolerated.
 */
#include "platform/Jpeg.h"
#include "tests/support/TestSupport.h"

#include <turbojpeg.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Bottom-up BGR buffer with padded rows, filled by f(x, yFromTop) -> {b, g, r}.
template <typename F>
std::vector<std::uint8_t> MakeBgr(int w, int h, F f, std::uint8_t padding = 0)
{
    const int stride = BgrRowStride(w);
    std::vector<std::uint8_t> bits(std::size_t(stride) * h, padding);
    for (int y = 0; y < h; ++y) {
        // f counts y from the top while memory starts with the bottom row: for h = 3, y = 0 is
        // written to row 2.
        std::uint8_t* row = bits.data() + std::size_t(stride) * (h - 1 - y);
        for (int x = 0; x < w; ++x) {
            const auto px = f(x, y);
            row[x * 3 + 0] = px[0];
            row[x * 3 + 1] = px[1];
            row[x * 3 + 2] = px[2];
        }
    }
    return bits;
}

// Peak signal-to-noise ratio in decibels; higher means closer. Both buffers must have the stride
// of BgrRowStride(w).
double Psnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int w, int h)
{
    const int stride = BgrRowStride(w);
    double se = 0;
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < w * 3; ++i) {
            const double d = double(a[std::size_t(stride) * y + i]) - double(b[std::size_t(stride) * y + i]);
            se += d * d;
        }
    const double mse = se / (double(w) * h * 3);
    // Equal pictures would mean a division by zero, so they get a fixed high value.
    return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// A JPEG made straight by TurboJPEG from top-down pixels of the given format.
QByteArray Compress(const std::vector<std::uint8_t>& pixels, int w, int h, int pixelFormat, int subsamp)
{
    tjhandle h0 = tjInitCompress();
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    const int rc = tjCompress2(h0, pixels.data(), w, w * tjPixelSize[pixelFormat], h, pixelFormat, &buf, &size,
                               subsamp, 95, TJFLAG_ACCURATEDCT);
    // The bytes are copied before tjFree releases the buffer that TurboJPEG allocated. A failed
    // call gives an empty array, which the callers test for.
    QByteArray out = rc == 0 ? QByteArray(reinterpret_cast<const char*>(buf), qsizetype(size)) : QByteArray();
    tjFree(buf);
    tjDestroy(h0);
    return out;
}

int Colorspace(const QByteArray& jpeg)
{
    tjhandle h = tjInitDecompress();
    // cs starts at -1, so a header that cannot be read does not pass for a colour space.
    int w, hh, s, cs = -1;
    tjDecompressHeader3(h, reinterpret_cast<const unsigned char*>(jpeg.constData()), jpeg.size(), &w, &hh, &s, &cs);
    tjDestroy(h);
    return cs;
}

const std::uint8_t* Pixel(const JpegImage& img, int x, int yFromTop)
{
    return img.Bits.data() + std::size_t(img.Stride) * (img.Height - 1 - yFromTop) + x * 3;
}

TEST(Jpeg, Quality90RoundTripOfAGradientKeepsSizeAndDetail)
{
    const int w = 157, h = 83;  // odd width: rows carry padding
    // The divisors keep each value within a byte: the largest third channel is (156 + 2 * 82) *
    // 255 / 322 = 253.
    const auto src = MakeBgr(w, h, [](int x, int y) {
        return std::array<std::uint8_t, 3>{std::uint8_t(x * 255 / 156), std::uint8_t(y * 255 / 82),
                                           std::uint8_t((x + 2 * y) * 255 / 322)};
    });
    testsupport::TempProgramFolder dir;
    const QString path = dir.File(QStringLiteral("gradient.jpg"));
    ASSERT_TRUE(JpegSaveFile(path, src.data(), w, h, BgrRowStride(w)));

    int rw = 0, rh = 0;
    ASSERT_TRUE(JpegReadHeaderFile(path, rw, rh));
    EXPECT_EQ(rw, w);
    EXPECT_EQ(rh, h);
    JpegImage img;
    ASSERT_TRUE(JpegDecodeFile(path, img));
    ASSERT_EQ(img.Width, w);
    ASSERT_EQ(img.Height, h);
    ASSERT_EQ(img.Stride, BgrRowStride(w));
    ASSERT_EQ(img.Bits.size(), src.size());
    // A flipped or mis-strided picture would fall far below this.
    EXPECT_GT(Psnr(src, img.Bits, w, h), 40.0);

    // Quality 90 is the default; a lower quality gives a smaller file.
    QByteArray q90, q50;
    ASSERT_TRUE(JpegEncode(src.data(), w, h, BgrRowStride(w), q90));
    ASSERT_TRUE(JpegEncode(src.data(), w, h, BgrRowStride(w), q50, 50));
    EXPECT_LT(q50.size(), q90.size());
}

TEST(Jpeg, GreyscaleAndCmykSourcesDecodeToColour)
{
    const int w = 24, h = 16;
    std::vector<std::uint8_t> grey(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) grey[std::size_t(y) * w + x] = std::uint8_t(x * 10);
    const QByteArray greyJpeg = Compress(grey, w, h, TJPF_GRAY, TJSAMP_GRAY);
    ASSERT_FALSE(greyJpeg.isEmpty());
    ASSERT_EQ(Colorspace(greyJpeg), TJCS_GRAY);
    JpegImage g;
    ASSERT_TRUE(JpegDecode(greyJpeg.constData(), greyJpeg.size(), g));
    // The grey value is x * 10, at most 230 at x = 23. The channels must be equal to each other,
    // but the level may be off by 3 because of the compression.
    for (int x : {0, 7, 23}) {
        const std::uint8_t* p = Pixel(g, x, 5);
        EXPECT_EQ(p[0], p[1]);
        EXPECT_EQ(p[1], p[2]);
        EXPECT_NEAR(p[0], x * 10, 3);
    }

    // Adobe's inverted CMYK: stored 255 is no ink. Left half: no black, the
    // inks give the colour (C->R, M->G, Y->B); right half: no colour ink and
    // half black, i.e. mid grey.
    std::vector<std::uint8_t> cmyk(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &cmyk[(std::size_t(y) * w + x) * 4];
            if (x < w / 2) {
                p[0] = 200, p[1] = 40, p[2] = 120, p[3] = 255;
            } else {
                p[0] = 255, p[1] = 255, p[2] = 255, p[3] = 128;
            }
        }
    // Without chroma subsampling the colours of the two halves do not bleed into each other over a
    // wider area.
    const QByteArray cmykJpeg = Compress(cmyk, w, h, TJPF_CMYK, TJSAMP_444);
    ASSERT_FALSE(cmykJpeg.isEmpty());
    ASSERT_EQ(Colorspace(cmykJpeg), TJCS_YCCK);
    JpegImage c;
    ASSERT_TRUE(JpegDecode(cmykJpeg.constData(), cmykJpeg.size(), c));
    ASSERT_EQ(c.Width, w);
    // The halves meet at x = 12. Columns 3 and 21 lie in 8-pixel blocks that do not contain that
    // edge, so its ringing does not disturb the values.
    const std::uint8_t* left = Pixel(c, 3, 4);
    EXPECT_NEAR(left[2], 200, 4);  // R
    EXPECT_NEAR(left[1], 40, 4);   // G
    EXPECT_NEAR(left[0], 120, 4);  // B
    const std::uint8_t* right = Pixel(c, w - 3, h - 2);
    // Full 255 in the three inks, scaled by the stored black of 128, gives 255 * 128 / 255 = 128
    // in each channel.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(right[i], 128, 4);
}

TEST(Jpeg, DamagedDataGivesFalse)
{
    const int w = 40, h = 30;
    const auto src = MakeBgr(w, h, [](int x, int y) {
        return std::array<std::uint8_t, 3>{std::uint8_t(x * 6), std::uint8_t(y * 8), std::uint8_t((x ^ y) * 4)};
    });
    QByteArray good;
    ASSERT_TRUE(JpegEncode(src.data(), w, h, BgrRowStride(w), good));

    // In order: no data, a bare start marker, bytes that are no JPEG at all, a cut inside the
    // headers, a cut at half, and a stream that lacks only its two-byte end marker. Even the last
    // one is refused.
    std::vector<QByteArray> cases = {QByteArray(), QByteArray("\xFF\xD8"), QByteArray(300, '\x5A'), good.left(20),
                                     good.left(good.size() / 2), good.left(good.size() - 2)};
    // Declared sizes beyond the limit are refused before any allocation.
    QByteArray huge = good;
    // Finds the baseline frame header. After the two marker bytes come two of length and one of
    // precision, so the height is at offsets 5 and 6, high byte first: 0x9C40 = 40000.
    const int sof = huge.indexOf("\xFF\xC0");
    ASSERT_GT(sof, 0);
    huge[sof + 5] = char(0x9C), huge[sof + 6] = char(0x40);  // height 40000
    cases.push_back(huge);

    std::vector<std::uint8_t> dst(std::size_t(BgrRowStride(w)) * h);
    for (const QByteArray& bad : cases) {
        JpegImage img;
        EXPECT_FALSE(JpegDecode(bad.constData(), std::size_t(bad.size()), img)) << bad.size();
        // A failed decode must not hand back a partly filled picture.
        EXPECT_TRUE(img.Bits.empty());
        EXPECT_FALSE(JpegDecodeInto(bad.constData(), std::size_t(bad.size()), dst.data(), w, h, BgrRowStride(w)));
    }
    int rw, rh;
    EXPECT_FALSE(JpegReadHeader(huge.constData(), std::size_t(huge.size()), rw, rh));
    // The caller's buffer must match the picture.
    EXPECT_FALSE(JpegDecodeInto(good.constData(), std::size_t(good.size()), dst.data(), w, h - 1, BgrRowStride(w)));
    // w * 3 - 1 = 119 bytes cannot hold a row of 40 pixels; the call after it, with the right
    // sizes, shows that the data itself was good.
    EXPECT_FALSE(JpegDecodeInto(good.constData(), std::size_t(good.size()), dst.data(), w, h, w * 3 - 1));
    EXPECT_TRUE(JpegDecodeInto(good.constData(), std::size_t(good.size()), dst.data(), w, h, BgrRowStride(w)));

    testsupport::TempProgramFolder dir;
    JpegImage img;
    EXPECT_FALSE(JpegDecodeFile(dir.File(QStringLiteral("missing.jpg")), img));
    ASSERT_TRUE(dir.WriteFile(QStringLiteral("truncated.jpg"), good.left(good.size() / 3)));
    EXPECT_FALSE(JpegDecodeFile(dir.File(QStringLiteral("truncated.jpg")), img));
}

TEST(Jpeg, StrayBytesBetweenSegmentsKeepThePicture)
{
    const int w = 24, h = 16;
    const auto src = MakeBgr(w, h, [](int x, int y) {
        return std::array<std::uint8_t, 3>{std::uint8_t(x * 10), std::uint8_t(y * 15), 90};
    });
    QByteArray good;
    ASSERT_TRUE(JpegEncode(src.data(), w, h, BgrRowStride(w), good));
    // Garbage between two header segments: the decoder warns about
    // extraneous bytes before the frame marker and decodes on.
    QByteArray stray = good;
    const int sof = stray.indexOf("\xFF\xC0");
    ASSERT_GT(sof, 0);
    // The length is given explicitly because the first byte is zero, and a plain C string would
    // end there.
    stray.insert(sof, QByteArray("\x00\x11\x22", 3));
    JpegImage a, b;
    ASSERT_TRUE(JpegDecode(good.constData(), std::size_t(good.size()), a));
    ASSERT_TRUE(JpegDecode(stray.constData(), std::size_t(stray.size()), b));
    // The pixels must match exactly, since the inserted bytes are skipped and the compressed data
    // is the same.
    EXPECT_EQ(a.Bits, b.Bits);
    // Cut inside the scan data the picture is missing rows: still refused.
    JpegImage c;
    EXPECT_FALSE(JpegDecode(good.constData(), std::size_t(good.size() * 2 / 3), c));
}

TEST(Jpeg, OddWidthsKeepThePaddedRowLayout)
{
    // The colour bytes per row are 3, 6, 9, 12 and 15, so reaching a multiple of four takes 1, 2,
    // 3, 0 and 1 bytes: each possible remainder occurs.
    for (int w = 1; w <= 5; ++w) {
        const int h = 3;
        const int stride = BgrRowStride(w);
        ASSERT_EQ(stride % 4, 0);
        ASSERT_GE(stride, w * 3);
        // One flat colour keeps the compression error small. The source padding of 0xAB is not
        // part of the picture and must not influence it.
        const auto src = MakeBgr(w, h, [](int, int) { return std::array<std::uint8_t, 3>{30, 140, 220}; }, 0xAB);
        QByteArray jpeg;
        ASSERT_TRUE(JpegEncode(src.data(), w, h, stride, jpeg)) << w;

        // Into a caller's buffer: pixels filled, padding untouched.
        std::vector<std::uint8_t> dst(std::size_t(stride) * h, 0xCD);
        ASSERT_TRUE(JpegDecodeInto(jpeg.constData(), std::size_t(jpeg.size()), dst.data(), w, h, stride)) << w;
        JpegImage own;
        ASSERT_TRUE(JpegDecode(jpeg.constData(), std::size_t(jpeg.size()), own)) << w;
        ASSERT_EQ(own.Stride, stride);
        for (int y = 0; y < h; ++y) {
            for (int i = 0; i < w * 3; ++i) {
                EXPECT_NEAR(dst[std::size_t(stride) * y + i], src[std::size_t(stride) * y + i], 4) << w;
                // Decoding into the caller's buffer and into an own one must give identical
                // pixels, not merely similar ones.
                EXPECT_EQ(own.Bits[std::size_t(stride) * y + i], dst[std::size_t(stride) * y + i]);
            }
            for (int i = w * 3; i < stride; ++i) {
                // 0xCD was there before the call, so any other value means the decoder wrote past
                // the pixels of the row. A buffer the decoder makes itself has zeros there.
                EXPECT_EQ(dst[std::size_t(stride) * y + i], 0xCD) << w;
                EXPECT_EQ(own.Bits[std::size_t(stride) * y + i], 0) << w;
            }
        }
    }
}

}  // namespace
