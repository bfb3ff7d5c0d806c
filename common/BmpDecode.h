#pragma once
// Decoding of uncompressed BMP files (1, 4, 8, 24 and 32 bits per pixel)
// into a 24-bit block in the image-buffer layout: bottom-up blue-green-red
// rows padded to 4 bytes. One decoder serves the photo reader, the
// thumbnails, the material slots and the companion image; each reads with
// its own BmpDecodeOptions, which say how strict it is with the palette, the
// pixel rows and the information header.
//
// Every read is bounded by the file's bytes. The colour table starts right
// after the information header the file declares (14 + its size), the rows
// at the pixel offset, for every depth. Rows with a positive height are
// bottom-up for every depth. A palette index beyond the colours taken gives
// black.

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

// The colour table of an indexed picture: as many colours as the colours-used
// field says (0: every colour of the depth), never more than the depth indexes.
enum class BmpPalette {
    Required,      // every declared colour must lie in the file
    ShortAllowed,  // the colours the file holds are taken, the rest read black
};

enum class BmpOneBit {
    Palette,       // 1-bit pictures take their two palette colours (white and black without one)
    BlackOnWhite,  // set bits black, clear bits white, whatever the palette
};

// How much of the last stored row the file must hold; the rows before it
// always with their padding.
enum class BmpLastRow {
    Unpadded,  // its pixel bytes
    Padded,    // its padding too
};

enum class BmpShortTrueColour {
    Refused,  // 24-bit pixel data shorter than the rows is no picture
    Kept,     // the 24-bit bytes the file holds are copied, the block keeps the rest
};

enum class BmpInfoHeader {
    Any,        // the declared size only places the colour table
    AtLeast40,  // indexed pictures need a header of 40 bytes or more that ends in the file
};

enum class BmpPixelOffset {
    Signed,    // an offset with its top bit set is negative and refused
    Unsigned,  // the field is read as an unsigned count of bytes
};

struct BmpDecodeOptions {
    BmpPalette palette = BmpPalette::Required;
    BmpOneBit oneBit = BmpOneBit::Palette;
    BmpLastRow lastRow = BmpLastRow::Unpadded;
    BmpShortTrueColour shortTrueColour = BmpShortTrueColour::Refused;
    BmpInfoHeader infoHeader = BmpInfoHeader::Any;
    BmpPixelOffset pixelOffset = BmpPixelOffset::Signed;
};

// The photo reader and the thumbnail caches.
inline constexpr BmpDecodeOptions kPhotoBmp{};
// Thumbnails of textures: 1-bit textures show black on white.
inline constexpr BmpDecodeOptions kThumbnailBmp{.oneBit = BmpOneBit::BlackOnWhite};
// The material slots take what a texture file holds of its palette, but every
// pixel row in full.
inline constexpr BmpDecodeOptions kMaterialBmp{.palette = BmpPalette::ShortAllowed,
                                               .oneBit = BmpOneBit::BlackOnWhite,
                                               .lastRow = BmpLastRow::Padded,
                                               .pixelOffset = BmpPixelOffset::Unsigned};
// The companion image is drawn over a copy of the photograph: a short 24-bit
// file leaves the photograph showing where it ends.
inline constexpr BmpDecodeOptions kCompanionBmp{.lastRow = BmpLastRow::Padded,
                                                .shortTrueColour = BmpShortTrueColour::Kept,
                                                .infoHeader = BmpInfoHeader::AtLeast40};

// True when data of size bytes holds the palette and the pixel rows that
// header describes as options require, in a depth that is decoded, with
// width and height above 0.
bool BmpPixelsPresent(std::size_t size, const BmpHeader& header, const BmpDecodeOptions& options);

// Decodes the pixels of data (the whole file) into dst, a block of
// stride * height + 2 bytes for header.width x header.height. Only the
// pixels are written (24 bits: the file's bytes up to the block's end).
// False when BmpPixelsPresent is false or dst is shorter than the rows;
// nothing is written then.
bool DecodeBmpPixels(const std::uint8_t* data, std::size_t size, const BmpHeader& header, BYTE* dst,
                     std::size_t dstSize, const BmpDecodeOptions& options);

// The 54-byte header of a 24-bit bottom-up BMP of width x height whose pixel
// block (with its padding) takes pixelBytes bytes.
void PutBmp24Header(std::uint8_t* out, int width, int height, std::uint32_t pixelBytes);
