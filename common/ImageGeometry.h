#pragma once
// Pure geometry of the image buffers and of the display: strides, pixel
// offsets, the display scale that covers a control, the design-layout fit.
// All arithmetic is the 32-bit integer arithmetic of the image model; where a
// product could leave 32 bits it is formed in 64 bits and the result, which
// fits whenever the 32-bit product does, is returned unchanged.

#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>

inline constexpr int kDesignWidth = 1920;
inline constexpr int kDesignHeight = 1017;
inline constexpr int kScaleOne = 10000;  // ScalePar of one to one

// Row length of a 24-bit bottom-up block: ((w * 3 + 3) / 4) * 4.
constexpr std::int64_t BitmapStride(std::int64_t width) { return ((width * 3 + 3) / 4) * 4; }
// Image size of a 24-bit block: stride * h + 2 spare bytes.
constexpr std::int64_t BitmapImageSize(std::int64_t width, std::int64_t height)
{
    return BitmapStride(width) * height + 2;
}
// Byte of blue of pixel (x, y), y counted from the top.
constexpr std::size_t BitmapPixelOffset(int width, int height, int x, int y)
{
    return std::size_t(std::int64_t(height - 1 - y) * BitmapStride(width) + std::int64_t(x) * 3);
}

// The display scale (1/10000) at which a w x h image just covers a control
// of W x H along the axis that needs less; 0 when a size is not positive.
int ScaleToCover(int controlWidth, int controlHeight, int imageWidth, int imageHeight);

// Display point (from the scaled image's top-left corner) to image pixel and back.
int DisplayToImage(int display, int imagePos, int scalePar);
int ImageToDisplay(int image, int imagePos, int scalePar);
// value * mul / div with the product formed first; 0 when div is 0.
int MulDivTrunc(int value, int mul, int div);

struct DesignFit {
    double ratio = 0.0;
    int left = 0;
    int top = 0;
};
// Fits the 1920 x 1017 design picture into a control of A x B, aspect kept.
DesignFit FitDesignPicture(int controlWidth, int controlHeight);
// Design coordinate to screen: pos * ratio truncated toward zero.
int ScaleDesignPosition(int pos, double ratio);

// Bitmap headers come from the general heap, 40 bytes each. NewBitmapInfo
// fills one for a 24-bit bottom-up picture of width x height; FreeBitmapInfo
// releases it and clears the pointer (null is ignored).
LPBITMAPINFOHEADER NewBitmapInfo(int width, int height);
void FreeBitmapInfo(LPBITMAPINFOHEADER& header);
// True when a 24-bit block of width x height can be described by a header
// (both sizes above 0 and the image size within 32 bits).
bool BitmapSizeUsable(int width, int height);
