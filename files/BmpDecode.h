#pragma once
// Decoding of uncompressed BMP files (1, 4, 8, 24 and 32 bits per pixel)
// into a 24-bit block in the image-buffer layout: bottom-up blue-green-red
// rows padded to 4 bytes. Shared by the photo reader and the thumbnails.
//
// Every read is bounded by the file's bytes: a palette or pixel rows that the
// file does not hold make the decode fail, a palette index beyond the stored
// entries gives black. The colour table starts right after the information
// header the file declares (14 + its size), the rows at the pixel offset, for
// every depth. Rows with a positive height are bottom-up for every depth.

#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kBmpHeaderBytes = 54;

struct BmpHeader {
    bool signature = false;  // begins with "BM"
    std::int32_t offBits = 0;
    std::uint32_t infoSize = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t bits = 0;
    std::uint32_t clrUsed = 0;
};

// False when fewer than 54 bytes are given.
bool ParseBmpHeader(const std::uint8_t* data, std::size_t size, BmpHeader& header);
// 1, 4, 8, 24 and 32 bits are decoded; no other depth.
bool BmpDepthDecoded(int bits);

enum class BmpOneBit {
    Palette,       // 1-bit pictures take their two palette colours
    BlackOnWhite,  // set bits black, clear bits white, whatever the palette
};

// True when data of size bytes holds the palette and every pixel row that
// header describes, in a depth that is decoded.
bool BmpPixelsPresent(std::size_t size, const BmpHeader& header, BmpOneBit oneBit);

// Decodes the pixels of data (the whole file) into dst, a block of
// stride * height + 2 bytes for header.width x header.height (both above 0).
// False for a depth that is not decoded, a negative pixel offset or data the
// file does not hold; dst may then hold part of the picture.
bool DecodeBmpPixels(const std::uint8_t* data, std::size_t size, const BmpHeader& header, BYTE* dst,
                     std::size_t dstSize, BmpOneBit oneBit);

// The 54-byte header of a 24-bit bottom-up BMP of width x height whose pixel
// block (with its padding) takes pixelBytes bytes.
void PutBmp24Header(std::uint8_t* out, int width, int height, std::uint32_t pixelBytes);
