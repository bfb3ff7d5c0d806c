// Uncompressed BMP decoding into 24-bit bottom-up blocks.

#include "common/BmpDecode.h"

#include "common/ImageGeometry.h"
#include "platform/BinaryFile.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {
constexpr std::uint64_t kFileHeaderBytes = 14;
constexpr std::uint32_t kFullInfoHeader = 40;

struct Colour {
    BYTE b = 0, g = 0, r = 0;
};

// Where the rows are and how long they are stored.
struct Rows {
    std::uint64_t offset = 0;
    std::uint64_t stride = 0;   // stored row with its padding
    std::uint64_t lastRow = 0;  // bytes the last row must have in the file
};

bool RowLayout(const BmpHeader& h, const BmpDecodeOptions& o, Rows& rows)
{
    if (!BmpDepthDecoded(h.bits) || h.width <= 0 || h.height <= 0) return false;
    if (o.pixelOffset == BmpPixelOffset::Signed && h.offBits < 0) return false;
    rows.offset = std::uint32_t(h.offBits);
    const std::uint64_t w = std::uint64_t(h.width);
    const std::uint64_t pixelBytes = (w * h.bits + 7) / 8;
    // 24 bits are the block's own rows; 32 bits are never padded.
    rows.stride = h.bits == 32 ? pixelBytes : (pixelBytes + 3) / 4 * 4;
    rows.lastRow = o.lastRow == BmpLastRow::Padded ? rows.stride : pixelBytes;
    return true;
}

bool DefaultOneBit(const BmpHeader& h, const BmpDecodeOptions& o)
{
    return h.bits == 1 && (o.oneBit == BmpOneBit::BlackOnWhite || h.clrUsed == 0);
}

// The colours an indexed picture takes; false when options require colours
// (or a header) the file does not hold. pal may be null to check only.
bool TakePalette(const std::uint8_t* data, std::size_t size, const BmpHeader& h, const BmpDecodeOptions& o,
                 Colour* pal, unsigned& count)
{
    const std::uint64_t start = kFileHeaderBytes + std::uint64_t(h.infoSize);
    if (o.infoHeader == BmpInfoHeader::AtLeast40 &&
        (h.infoSize < kFullInfoHeader || h.infoSize > std::uint32_t(std::numeric_limits<std::int32_t>::max()) ||
         start > size))
        return false;
    if (DefaultOneBit(h, o)) {
        if (pal) {
            pal[0] = {255, 255, 255};
            pal[1] = {0, 0, 0};
        }
        count = 2;
        return true;
    }
    const std::uint32_t full = 1u << h.bits;
    const std::uint64_t declared = h.clrUsed == 0 ? full : std::min(h.clrUsed, full);
    if (o.palette == BmpPalette::Required) {
        if (start + declared * 4 > size) return false;
        count = unsigned(declared);
    } else {
        count = start >= size ? 0u : unsigned(std::min<std::uint64_t>(declared, (size - start) / 4));
    }
    if (pal)
        for (unsigned i = 0; i < count; ++i) {
            const std::uint8_t* e = data + start + std::size_t(i) * 4;
            pal[i] = {e[0], e[1], e[2]};
        }
    return true;
}

void DecodeIndexed(const std::uint8_t* data, std::size_t size, const BmpHeader& h, const BmpDecodeOptions& o,
                   const Rows& rows, BYTE* dst)
{
    Colour pal[256];
    unsigned count = 0;
    TakePalette(data, size, h, o, pal, count);  // checked by BmpPixelsPresent
    const std::int64_t w = h.width;
    const std::int64_t dstStride = BitmapStride(w);
    const unsigned mask = (1u << h.bits) - 1;
    for (std::int64_t row = 0; row < h.height; ++row) {
        // Stored and destination rows are both bottom-up.
        const std::uint8_t* src = data + rows.offset + rows.stride * std::uint64_t(row);
        BYTE* out = dst + row * dstStride;
        for (std::int64_t x = 0; x < w; ++x) {
            const std::int64_t bit = x * h.bits;
            const unsigned shift = unsigned(8 - h.bits - (bit % 8));
            const unsigned index = (src[bit / 8] >> shift) & mask;
            const Colour c = index < count ? pal[index] : Colour{};
            out[x * 3] = c.b;
            out[x * 3 + 1] = c.g;
            out[x * 3 + 2] = c.r;
        }
    }
}
}  // namespace

bool ParseBmpHeader(const std::uint8_t* data, std::size_t size, BmpHeader& h)
{
    if (!data || size < kBmpHeaderBytes) return false;
    h.signature = data[0] == 'B' && data[1] == 'M';
    h.offBits = std::int32_t(LoadLE32(data + 10));
    h.infoSize = LoadLE32(data + 14);
    h.width = std::int32_t(LoadLE32(data + 18));
    h.height = std::int32_t(LoadLE32(data + 22));
    h.bits = LoadLE16(data + 28);
    h.clrUsed = LoadLE32(data + 46);
    return true;
}

bool BmpDepthDecoded(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32; }

bool BmpPixelsPresent(std::size_t size, const BmpHeader& h, const BmpDecodeOptions& o)
{
    Rows rows;
    if (!RowLayout(h, o, rows) || rows.offset > size) return false;
    if (h.bits <= 8) {
        unsigned count = 0;
        if (!TakePalette(nullptr, size, h, o, nullptr, count)) return false;
    }
    if (h.bits == 24 && o.shortTrueColour == BmpShortTrueColour::Kept) return true;
    // Every row but the last with its padding, then the last row; formed by
    // division so that no product can wrap.
    const std::uint64_t avail = size - rows.offset;
    if (rows.lastRow > avail) return false;
    return std::uint64_t(h.height - 1) <= (avail - rows.lastRow) / rows.stride;
}

bool DecodeBmpPixels(const std::uint8_t* data, std::size_t size, const BmpHeader& h, BYTE* dst,
                     std::size_t dstSize, const BmpDecodeOptions& o)
{
    if (!data || !dst || !BmpPixelsPresent(size, h, o)) return false;
    if (std::uint64_t(dstSize) < std::uint64_t(BitmapStride(h.width) * h.height)) return false;
    Rows rows;
    RowLayout(h, o, rows);
    if (h.bits <= 8) {
        DecodeIndexed(data, size, h, o, rows, dst);
        return true;
    }
    const std::uint8_t* src = data + rows.offset;
    if (h.bits == 24) {
        // The file's rows are the block's rows; extra bytes (some writers
        // add the 2 spare bytes) fill the block up to its end and no further.
        const std::uint64_t avail = size - rows.offset;
        std::memcpy(dst, src, std::size_t(std::min<std::uint64_t>(avail, dstSize)));
        return true;
    }
    const std::int64_t w = h.width;
    const std::int64_t dstStride = BitmapStride(w);
    for (std::int64_t row = 0; row < h.height; ++row) {
        const std::uint8_t* in = src + std::uint64_t(row) * rows.stride;
        BYTE* out = dst + row * dstStride;
        for (std::int64_t x = 0; x < w; ++x) {
            out[x * 3] = in[x * 4];
            out[x * 3 + 1] = in[x * 4 + 1];
            out[x * 3 + 2] = in[x * 4 + 2];
        }
    }
    return true;
}

void PutBmp24Header(std::uint8_t* out, int width, int height, std::uint32_t pixelBytes)
{
    std::memset(out, 0, kBmpHeaderBytes);
    out[0] = 'B';
    out[1] = 'M';
    StoreLE32(out + 2, pixelBytes + std::uint32_t(kBmpHeaderBytes));
    StoreLE32(out + 10, std::uint32_t(kBmpHeaderBytes));
    StoreLE32(out + 14, 40);
    StoreLE32(out + 18, std::uint32_t(width));
    StoreLE32(out + 22, std::uint32_t(height));
    StoreLE16(out + 26, 1);
    StoreLE16(out + 28, 24);
}
