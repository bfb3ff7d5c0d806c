// Uncompressed BMP decoding into 24-bit bottom-up blocks.

#include "files/BmpDecode.h"

#include "model/ImageGeometry.h"

#include <algorithm>
#include <cstring>

namespace {
// Reads four bytes, lowest first, independent of the host's byte order and of alignment. The casts
// come before the shifts so that a high top byte is not shifted into the sign bit of an int.
std::uint32_t U32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}
std::uint16_t U16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
void Put32(std::uint8_t* p, std::uint32_t v)
{
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
    p[2] = std::uint8_t(v >> 16);
    p[3] = std::uint8_t(v >> 24);
}
void Put16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}

// The members follow the byte order of a palette entry and of an output pixel. The default value
// is black.
struct Colour {
    BYTE b = 0, g = 0, r = 0;
};

// Stored rows of an indexed depth: ((width * bits + 7) / 8 + 3) / 4 * 4.
std::uint64_t IndexedStride(std::int64_t width, int bits)
{
    // A 4-bit row of 9 pixels has 36 bits, so 5 bytes, and is stored in 8.
    return std::uint64_t(((width * bits + 7) / 8 + 3) / 4 * 4);
}

bool LoadPalette(const std::uint8_t* data, std::size_t size, const BmpHeader& h, BmpOneBit oneBit,
                 Colour (&pal)[256], unsigned& count)
{
    const unsigned full = 1u << h.bits;
    // Here index 0 is white and 1 is black, and the file's own palette is not read.
    if (h.bits == 1 && (oneBit == BmpOneBit::BlackOnWhite || h.clrUsed == 0)) {
        pal[0] = {255, 255, 255};
        pal[1] = {0, 0, 0};
        count = 2;
        return true;
    }
    // A zero count means the full palette. Larger counts are cut to it, so at 8 bits a value of
    // 300 gives 256 and pal cannot overflow.
    count = h.clrUsed == 0 ? full : std::min<std::uint32_t>(h.clrUsed, full);
    // The palette follows the 14-byte file header and the info header, at 54 for an info size of
    // 40. The 64-bit sum keeps a huge infoSize from wrapping past the size test.
    const std::uint64_t start = 14 + std::uint64_t(h.infoSize);
    if (start + std::uint64_t(count) * 4 > size) return false;
    for (unsigned i = 0; i < count; ++i) {
        const std::uint8_t* e = data + start + std::size_t(i) * 4;
        pal[i] = {e[0], e[1], e[2]};
    }
    return true;
}

bool DecodeIndexed(const std::uint8_t* data, std::size_t size, const BmpHeader& h, BYTE* dst, BmpOneBit oneBit)
{
    Colour pal[256];
    unsigned count = 0;
    if (!LoadPalette(data, size, h, oneBit, pal, count)) return false;
    const std::int64_t w = h.width;
    const std::int64_t ht = h.height;
    const std::uint64_t stride = IndexedStride(w, h.bits);
    const std::uint64_t lastRow = std::uint64_t((w * h.bits + 7) / 8);
    // The last row needs only its used bytes, not its padding. Three 4-bit rows of 10 pixels need
    // 8 * 2 + 5 = 21 bytes after offBits.
    const std::uint64_t need = std::uint64_t(h.offBits) + stride * std::uint64_t(ht - 1) + lastRow;
    if (need > size) return false;
    const std::int64_t dstStride = BitmapStride(w);
    const unsigned mask = (1u << h.bits) - 1;
    for (std::int64_t row = 0; row < ht; ++row) {
        // Stored and destination rows are both bottom-up.
        const std::uint8_t* src = data + h.offBits + stride * std::uint64_t(row);
        BYTE* out = dst + row * dstStride;
        for (std::int64_t x = 0; x < w; ++x) {
            const std::int64_t bit = x * h.bits;
            // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 gives shift 4 and x =
            // 1 gives shift 0.
            const unsigned shift = unsigned(8 - h.bits - (bit % 8));
            const unsigned index = (src[bit / 8] >> shift) & mask;
            // An index beyond a shortened palette becomes black instead of reading an unset entry.
            const Colour c = index < count ? pal[index] : Colour{};
            out[x * 3] = c.b;
            out[x * 3 + 1] = c.g;
            out[x * 3 + 2] = c.r;
        }
    }
    return true;
}
}  // namespace

// Fails only for null or short data. A wrong signature is just recorded in h, and depth and
// dimensions are left for BmpPixelsPresent to judge.
bool ParseBmpHeader(const std::uint8_t* data, std::size_t size, BmpHeader& h)
{
    if (!data || size < kBmpHeaderBytes) return false;
    h.signature = data[0] == 'B' && data[1] == 'M';
    h.offBits = std::int32_t(U32(data + 10));
    h.infoSize = U32(data + 14);
    h.width = std::int32_t(U32(data + 18));
    h.height = std::int32_t(U32(data + 22));
    h.bits = U16(data + 28);
    h.clrUsed = U32(data + 46);
    return true;
}

bool BmpDepthDecoded(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32; }

// Tests without decoding whether the palette, where one is needed, and the pixels fit into size
// bytes. Negative heights are refused, so rows are taken as bottom-up throughout.
bool BmpPixelsPresent(std::size_t size, const BmpHeader& h, BmpOneBit oneBit)
{
    if (!BmpDepthDecoded(h.bits) || h.offBits < 0 || h.width <= 0 || h.height <= 0) return false;
    // Must precede the subtraction below, which would wrap if offBits lay beyond the end.
    if (std::uint64_t(h.offBits) > size) return false;
    const std::int64_t w = h.width;
    const std::uint64_t rows = std::uint64_t(h.height);
    if (h.bits <= 8) {
        const bool defaultPalette = h.bits == 1 && (oneBit == BmpOneBit::BlackOnWhite || h.clrUsed == 0);
        if (!defaultPalette) {
            const std::uint32_t full = 1u << h.bits;
            const std::uint64_t count = h.clrUsed == 0 ? full : std::min<std::uint32_t>(h.clrUsed, full);
            if (14 + std::uint64_t(h.infoSize) + count * 4 > size) return false;
        }
        const std::uint64_t need = std::uint64_t(h.offBits) + IndexedStride(w, h.bits) * (rows - 1) +
                                   std::uint64_t((w * h.bits + 7) / 8);
        return need <= size;
    }
    const std::uint64_t avail = size - std::size_t(h.offBits);
    if (h.bits == 24) return avail >= std::uint64_t(BitmapStride(w)) * (rows - 1) + std::uint64_t(w) * 3;
    // Rows of 4-byte pixels are already multiples of 4, so they carry no padding.
    return avail >= std::uint64_t(w) * 4 * rows;
}

// Writes BitmapStride(width) * height bytes at most for indexed and 32-bit input, and refuses a
// smaller dst before touching it. h must describe the same data.
bool DecodeBmpPixels(const std::uint8_t* data, std::size_t size, const BmpHeader& h, BYTE* dst,
                     std::size_t dstSize, BmpOneBit oneBit)
{
    if (!BmpPixelsPresent(size, h, oneBit)) return false;
    if (std::uint64_t(dstSize) < std::uint64_t(BitmapStride(h.width) * h.height)) return false;
    if (h.bits <= 8) return DecodeIndexed(data, size, h, dst, oneBit);

    const std::int64_t w = h.width;
    const std::int64_t dstStride = BitmapStride(w);
    const std::size_t avail = size - std::size_t(h.offBits);
    const std::uint8_t* src = data + h.offBits;
    if (h.bits == 24) {
        // The file's rows are the block's rows; extra bytes (some writers
        // add the 2 spare bytes) fill the block up to its end and no further.
        const std::uint64_t need = std::uint64_t(dstStride) * std::uint64_t(h.height - 1) + std::uint64_t(w) * 3;
        if (avail < need) return false;
        // If the file omits the padding of its last row, those bytes of dst keep their previous
        // content.
        std::memcpy(dst, src, std::min(avail, dstSize));
        return true;
    }
    const std::uint64_t need = std::uint64_t(w) * 4 * std::uint64_t(h.height);
    if (avail < need) return false;
    for (std::int64_t row = 0; row < h.height; ++row) {
        const std::uint8_t* in = src + row * w * 4;
        BYTE* out = dst + row * dstStride;
        for (std::int64_t x = 0; x < w; ++x) {
            // The first three bytes are copied in order and the fourth is dropped.
            out[x * 3] = in[x * 4];
            out[x * 3 + 1] = in[x * 4 + 1];
            out[x * 3 + 2] = in[x * 4 + 2];
        }
    }
    return true;
}

// Fills kBmpHeaderBytes bytes at out, at the offsets ParseBmpHeader reads. pixelBytes is the size
// of the pixel block that follows, row padding included.
void PutBmp24Header(std::uint8_t* out, int width, int height, std::uint32_t pixelBytes)
{
    // Fields not set below stay 0, among them the compression, which means uncompressed, and the
    // palette count.
    std::memset(out, 0, kBmpHeaderBytes);
    out[0] = 'B';
    out[1] = 'M';
    Put32(out + 2, pixelBytes + std::uint32_t(kBmpHeaderBytes));
    Put32(out + 10, std::uint32_t(kBmpHeaderBytes));
    Put32(out + 14, 40);
    Put32(out + 18, std::uint32_t(width));
    Put32(out + 22, std::uint32_t(height));
    Put16(out + 26, 1);
    Put16(out + 28, 24);
}
