#pragma once
// Jpeg: JPEG files read into and written from the program's image buffers.
//
// Stands in for: the class library's JPEG image (TJPEGImage) as the program
// uses it: load a file or stream, take its size, draw it into a 24-bit
// bitmap in best quality, and save a bitmap at quality 90.
//
// Pixels are the layout of the program's image buffers: 24-bit BGR, rows
// bottom-up (the first row in memory is the bottom of the picture), each row
// padded to a multiple of 4 bytes (BgrRowStride). Decoding uses TurboJPEG with
// the accurate integer DCT and smooth chroma upsampling. Greyscale pictures
// come out as grey BGR; CMYK and YCCK pictures are converted to BGR by the
// simple formula R = C*K/255 (and likewise G, B) on the stored values, which
// follows the inverted convention of Adobe's CMYK JPEG files (the usual kind).
//
// Nothing throws. Damaged, truncated or unsupported data gives false, as does
// a decoder warning that data is missing (a picture that would only decode
// with grey gaps is refused); harmless warnings such as stray bytes between
// segments keep the picture. Pictures wider or higher than
// kJpegMaxDimension are refused before anything is allocated, and progressive
// files with an absurd number of scans are refused.
//
// Does not emulate: colour management (ICC profiles are ignored), EXIF
// orientation, the scaled and fast-preview decoding modes, the palette
// (pixel-format) options, and progressive output when saving.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr int kJpegDefaultQuality = 90;
inline constexpr int kJpegMaxDimension = 30000;

// Bytes of one padded 24-bit row (0 for a width <= 0).
constexpr int BgrRowStride(int width) { return width > 0 ? ((width * 3 + 3) / 4) * 4 : 0; }

// Size of the picture in data, from its header only.
bool JpegReadHeader(const void* data, std::size_t size, int& width, int& height);
bool JpegReadHeaderFile(const QString& path, int& width, int& height);

// Decodes into a caller's buffer of height rows of stride bytes, bottom-up.
// width and height must be the picture's (from JpegReadHeader) and stride at
// least width * 3. Padding bytes at the end of each row are left as they are.
// On failure the buffer may hold part of the picture.
bool JpegDecodeInto(const void* data, std::size_t size, std::uint8_t* dst, int width, int height, int stride);

// A decoded picture with its own buffer (padding bytes are zero).
struct JpegImage {
    int Width = 0;
    int Height = 0;
    int Stride = 0;
    std::vector<std::uint8_t> Bits;  // Stride * Height bytes, bottom-up BGR
};
// On failure image is left empty.
bool JpegDecode(const void* data, std::size_t size, JpegImage& image);
bool JpegDecodeFile(const QString& path, JpegImage& image);

// Encodes a bottom-up BGR buffer (rows of stride bytes) with 4:2:0 chroma, as
// the original's default. quality is 1..100.
bool JpegEncode(const std::uint8_t* bits, int width, int height, int stride, QByteArray& out,
                int quality = kJpegDefaultQuality);
// Encodes and writes the file atomically: on failure the old file is kept.
bool JpegSaveFile(const QString& path, const std::uint8_t* bits, int width, int height, int stride,
                  int quality = kJpegDefaultQuality);
