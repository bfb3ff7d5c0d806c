// The shared BMP decoder: one set of generated files read with the options of
// every reader, so that each difference between them shows in one table.

#include "common/BmpDecode.h"
#include "common/ImageGeometry.h"
#include "platform/BinaryFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {
// No colour wanted in these tests contains this byte, so a byte the decoder left alone cannot pass
// for one it wrote.
constexpr BYTE kBeneath = 0x5A;  // what the block holds before a decode

// A BMP file of w x h: the palette right after a 40-byte information header,
// the rows right after the palette, bottom-up, each padded to 4 bytes (32
// bits: unpadded). value gives the index or the 0xRRGGBB colour of (x, y),
// y counted from the top.
struct BmpFile {
    int bits = 24;
    int width = 3;
    int height = 2;
    std::vector<std::uint32_t> palette;  // 0xRRGGBB
    // Kept apart from the palette's size, so that a header can state a number other than the
    // colours really stored; 0 stands for the full number the bit depth allows.
    std::uint32_t colorsUsed = 0;
    std::function<std::uint32_t(int x, int y)> value;

    // Bytes from one row to the next. Three pixels take 1 byte at 1 bit, padded to 4, and 9 bytes
    // at 24 bits, padded to 12; at 32 bits they take 12 and need no padding.
    int Stride() const
    {
        const int pixelBytes = (width * bits + 7) / 8;
        return bits == 32 ? pixelBytes : (pixelBytes + 3) / 4 * 4;
    }
    int Offset() const { return 14 + 40 + int(palette.size()) * 4; }

    std::vector<std::uint8_t> Bytes() const
    {
        // The buffer starts as zeros, which the 1 and 4 bit cases below rely on: they add their
        // bits with OR, and the padding is never written.
        std::vector<std::uint8_t> b(std::size_t(Offset() + Stride() * height), 0);
        auto put32 = [&](std::size_t at, std::uint32_t v) { StoreLE32(b.data() + at, v); };
        b[0] = 'B';
        b[1] = 'M';
        put32(2, std::uint32_t(b.size()));
        put32(10, std::uint32_t(Offset()));
        put32(14, 40);
        put32(18, std::uint32_t(width));
        put32(22, std::uint32_t(height));
        b[26] = 1;
        b[28] = std::uint8_t(bits);
        put32(46, colorsUsed);
        // Stored low byte first, 0xRRGGBB becomes blue, green, red and a zero, the order of a BMP
        // palette entry.
        for (std::size_t i = 0; i < palette.size(); ++i) put32(54 + i * 4, palette[i]);
        for (int y = 0; y < height; ++y) {
            // With two rows, y = 0 is written one stride after the pixel offset and y = 1 right at
            // it. The end of the file therefore holds the top row, and that is the row a cut
            // damages.
            std::uint8_t* row = b.data() + Offset() + (height - 1 - y) * Stride();
            for (int x = 0; x < width; ++x) {
                const std::uint32_t v = value(x, y);
                // The leftmost pixel is the highest bit: x = 0 goes to bit 7. The value has to be
                // 0 or 1, or it would spill into neighbouring pixels.
                if (bits == 1) row[x / 8] = std::uint8_t(row[x / 8] | (v << (7 - x % 8)));
                // The even pixel takes the high half of the byte, the odd one the low half.
                if (bits == 4) row[x / 2] = std::uint8_t(row[x / 2] | (x % 2 ? v : v << 4));
                if (bits == 8) row[x] = std::uint8_t(v);
                if (bits == 24 || bits == 32) {
                    const int n = bits / 8;
                    row[x * n] = std::uint8_t(v);
                    row[x * n + 1] = std::uint8_t(v >> 8);
                    row[x * n + 2] = std::uint8_t(v >> 16);
                    // The fourth byte is no colour. It is set to a value that no wanted colour
                    // contains, so a reader that mixed it in would fail the comparison.
                    if (n == 4) row[x * n + 3] = 0xEE;
                }
            }
        }
        return b;
    }
};

// What a reader makes of a file.
enum class Read {
    Refused,       // false, the block untouched
    Palette,       // indexes through the stored palette (past it: black; 1 bit without one: white, black)
    BlackOnWhite,  // 1 bit: set black, clear white
    Colours,       // the values are the colours, as far as the file holds them
};

struct Reader {
    const char* name;
    BmpDecodeOptions options;
};
// The order matters: Case::read is indexed by the position in this table.
const Reader kReaders[] = {
    {"photo", kPhotoBmp},
    {"thumbnail", kThumbnailBmp},
    {"material", kMaterialBmp},
    {"companion", kCompanionBmp},
};

struct Case {
    const char* what;
    BmpFile file;
    // With three pixels a row, cutting 1 byte at 8 bits or 3 at 24 bits takes only the padding;
    // one byte more reaches into the last stored pixel.
    std::size_t cut = 0;                // bytes taken off the end
    std::uint32_t declaredInfoSize = 40;
    Read read[4];                       // photo, thumbnail, material, companion
};

// Each entry differs from the others in all three channels, and none is black, so a lookup past
// the palette cannot be taken for a stored colour.
std::vector<std::uint32_t> Ramp(int n)
{
    std::vector<std::uint32_t> p;
    for (int i = 0; i < n; ++i) p.push_back(std::uint32_t(0x010203 * (i + 1)));
    return p;
}

// The two rows are opposite, 0 1 0 over 1 0 1, so reading them in the wrong vertical order shows.
const auto kAlternate = [](int x, int y) { return std::uint32_t((x + y) % 2); };
// Red grows with x and green with y: pixel (2, 1) is 0x122130. Swapped rows, columns or channels
// each give a different colour.
const auto kColours = [](int x, int y) { return std::uint32_t(0x102030 + x * 0x010000 + y * 0x000100); };

// Gives the colour a reader should make of one pixel. It is not called for refused files, so the
// default branch serves Colours alone.
std::uint32_t Want(const BmpFile& f, Read read, int x, int y)
{
    const std::uint32_t v = f.value(x, y);
    switch (read) {
    case Read::BlackOnWhite: return v ? 0 : 0xFFFFFF;
    case Read::Palette:
        if (f.bits == 1 && f.colorsUsed == 0) return v ? 0 : 0xFFFFFF;
        // With one stored colour, index 0 gives that colour and index 1 black.
        return v < f.palette.size() ? f.palette[v] : 0;
    default: return v;
    }
}

// The rows on cut files set the readers apart. Photo and thumbnail do without the last padding but
// need every pixel; material needs the padding too; companion needs it at 8 bits, yet takes a
// 24-bit file however short its pixels are. In the row with the cut palette, 256 colours would
// need 1024 bytes where the whole file has 70, and only material accepts that.
TEST(BmpDecode, EachReadersOptionsOnOneFileSet)
{
    using R = Read;
    const Case cases[] = {
        {"1 bit, two colours stored", {1, 3, 2, {0xFF0000, 0x00FF00}, 2, kAlternate}, 0, 40,
         {R::Palette, R::BlackOnWhite, R::BlackOnWhite, R::Palette}},
        {"1 bit, one colour stored", {1, 3, 2, {0xFF0000}, 1, kAlternate}, 0, 40,
         {R::Palette, R::BlackOnWhite, R::BlackOnWhite, R::Palette}},
        {"1 bit without a palette", {1, 3, 2, {}, 0, kAlternate}, 0, 40,
         {R::Palette, R::BlackOnWhite, R::BlackOnWhite, R::Palette}},
        {"1 bit, information header of 39 bytes", {1, 3, 2, {}, 0, kAlternate}, 0, 39,
         {R::Palette, R::BlackOnWhite, R::BlackOnWhite, R::Refused}},
        {"4 bit, every colour", {4, 3, 2, Ramp(16), 0, [](int x, int y) { return std::uint32_t(x + 5 * y); }}, 0, 40,
         {R::Palette, R::Palette, R::Palette, R::Palette}},
        {"4 bit, fewer colours used than indexed",
         {4, 3, 2, Ramp(3), 3, [](int x, int y) { return std::uint32_t(x + 2 * y); }}, 0, 40,
         {R::Palette, R::Palette, R::Palette, R::Palette}},
        {"8 bit, palette cut by the end of the file",
         {8, 3, 2, Ramp(2), 0, [](int x, int) { return x == 2 ? 200u : std::uint32_t(x); }}, 0, 40,
         {R::Refused, R::Refused, R::Palette, R::Refused}},
        {"8 bit, last row without its padding", {8, 3, 2, Ramp(2), 2, kAlternate}, 1, 40,
         {R::Palette, R::Palette, R::Refused, R::Refused}},
        {"8 bit, last row a pixel short", {8, 3, 2, Ramp(2), 2, kAlternate}, 2, 40,
         {R::Refused, R::Refused, R::Refused, R::Refused}},
        {"24 bit, whole", {24, 3, 2, {}, 0, kColours}, 0, 40,
         {R::Colours, R::Colours, R::Colours, R::Colours}},
        {"24 bit, last row without its padding", {24, 3, 2, {}, 0, kColours}, 3, 40,
         {R::Colours, R::Colours, R::Refused, R::Colours}},
        {"24 bit, last row a byte short", {24, 3, 2, {}, 0, kColours}, 4, 40,
         {R::Refused, R::Refused, R::Refused, R::Colours}},
        {"24 bit, no pixel bytes at all", {24, 3, 2, {}, 0, kColours}, 24, 40,
         {R::Refused, R::Refused, R::Refused, R::Colours}},
        {"32 bit, whole", {32, 3, 2, {}, 0, kColours}, 0, 40,
         {R::Colours, R::Colours, R::Colours, R::Colours}},
        {"32 bit, a byte short", {32, 3, 2, {}, 0, kColours}, 1, 40,
         {R::Refused, R::Refused, R::Refused, R::Refused}},
        {"16 bit", {16, 3, 2, {}, 0, kColours}, 0, 40, {R::Refused, R::Refused, R::Refused, R::Refused}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = c.file.Bytes();
        bytes.resize(bytes.size() - c.cut);
        // Only the low byte of the size field is replaced; the three above it are zero already.
        bytes[14] = std::uint8_t(c.declaredInfoSize);
        BmpHeader h;
        ASSERT_TRUE(ParseBmpHeader(bytes.data(), bytes.size(), h));
        const int w = c.file.width, ht = c.file.height;
        for (int r = 0; r < 4; ++r) {
            SCOPED_TRACE(std::string(c.what) + ", " + kReaders[r].name);
            const Read read = c.read[r];
            // Each reader gets a fresh block, so nothing decoded by the one before can satisfy a
            // check.
            std::vector<BYTE> block(std::size_t(BitmapImageSize(w, ht)), kBeneath);
            const bool ok = DecodeBmpPixels(bytes.data(), bytes.size(), h, block.data(), block.size(),
                                            kReaders[r].options);
            // The test made without decoding must agree with the decoder for every file and
            // reader, refusals included.
            EXPECT_EQ(ok, BmpPixelsPresent(bytes.size(), h, kReaders[r].options));
            if (read == Read::Refused) {
                EXPECT_FALSE(ok);
                EXPECT_EQ(block, std::vector<BYTE>(block.size(), kBeneath));
                continue;
            }
            ASSERT_TRUE(ok);
            for (int y = 0; y < ht; ++y)
                for (int x = 0; x < w; ++x) {
                    // For 24-bit files this offset also serves as the distance into the file's
                    // pixel bytes, as block and file are expected to lay out their rows alike.
                    // With 4 bytes cut the file ends at 74: pixel (2, 0) starts at 54 + 18 = 72,
                    // so blue and green are copied and red keeps the old byte.
                    const std::size_t at = BitmapPixelOffset(w, ht, x, y);
                    const std::uint32_t want = Want(c.file, read, x, y);
                    for (int k = 0; k < 3; ++k) {
                        // Channel 0 is the low byte, blue, so the block is expected in blue,
                        // green, red order.
                        BYTE expected = BYTE(want >> (8 * k));
                        // A 24-bit file copies into the block only what it holds.
                        if (c.file.bits == 24 && std::size_t(c.file.Offset()) + at + std::size_t(k) >= bytes.size())
                            expected = kBeneath;
                        EXPECT_EQ(block[at + std::size_t(k)], expected) << "pixel " << x << "," << y;
                    }
                }
        }
    }
}

TEST(BmpDecode, RefusesOffsetsAndBlocksItCannotUse)
{
    BmpFile f{8, 3, 2, Ramp(2), 2, kAlternate};
    const std::vector<std::uint8_t> bytes = f.Bytes();
    BmpHeader h;
    ASSERT_TRUE(ParseBmpHeader(bytes.data(), bytes.size(), h));
    std::vector<BYTE> block(std::size_t(BitmapImageSize(3, 2)), kBeneath);
    for (const Reader& r : kReaders) {
        SCOPED_TRACE(r.name);
        // The unchanged file has to decode first; otherwise the refusals below could come from the
        // file itself and not from the one value changed.
        EXPECT_TRUE(DecodeBmpPixels(bytes.data(), bytes.size(), h, block.data(), block.size(), r.options));
        // A block shorter than the rows.
        EXPECT_FALSE(DecodeBmpPixels(bytes.data(), bytes.size(), h, block.data(), std::size_t(BitmapStride(3)),
                                     r.options));
        // An offset past the end, read signed (negative) or unsigned.
        BmpHeader far = h;
        // Read signed this is negative, read unsigned it is above two thousand million; the file
        // has 70 bytes, so neither reading may pass.
        far.offBits = std::int32_t(0x80000010u);
        EXPECT_FALSE(BmpPixelsPresent(bytes.size(), far, r.options));
        far.offBits = std::int32_t(bytes.size()) + 1;
        EXPECT_FALSE(BmpPixelsPresent(bytes.size(), far, r.options));
        // Sizes that are not positive, and one whose rows could not be counted in 64 bits.
        BmpHeader wide = h;
        wide.bits = 32;
        // The rows would take 4 * (2^31 - 1)^2 bytes, just under 2^64. In a signed 64-bit number
        // that wraps to a negative size, which would seem to fit into the file.
        wide.width = 0x7FFFFFFF;
        wide.height = 0x7FFFFFFF;
        EXPECT_FALSE(BmpPixelsPresent(bytes.size(), wide, r.options));
        wide.width = 0;
        EXPECT_FALSE(BmpPixelsPresent(bytes.size(), wide, r.options));
        wide.width = 3;
        // BMP uses a negative height for rows stored from the top down; these readers are expected
        // to refuse it.
        wide.height = -2;
        EXPECT_FALSE(BmpPixelsPresent(bytes.size(), wide, r.options));
    }
    EXPECT_FALSE(ParseBmpHeader(bytes.data(), kBmpHeaderBytes - 1, h));
}
}  // namespace
