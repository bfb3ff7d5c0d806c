/*
 * Works out display scales, converts coordinates between control and image, and makes headers for
 * 24-bit bitmaps. Scales are integers in units of 1/10000, so ScaleToCover answers in the unit
 * that DisplayToImage and ImageToDisplay take as scalePar. Those conversions form their products
 * in 64 bits and clamp the result, so an extreme value saturates at the int range. NewBitmapInfo
 * does not check the size it is given; BitmapSizeUsable is the separate test for that.
 */
#include "common/ImageGeometry.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {
int ClampToInt(std::int64_t v)
{
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return int(v);
}

// Rounded up just enough that length * scale / 10000 reaches the control.
std::int64_t CoverAxis(std::int64_t control, std::int64_t image)
{
    std::int64_t s = control * kScaleOne / image;
    // Control 100 and image 300 give 3333, which shows only 99 pixels, so the scale becomes 3334
    // and reaches 100. One step is enough, because the division lost less than one unit.
    if (s * image / kScaleOne < control) ++s;
    return s;
}
}  // namespace

int ScaleToCover(int controlWidth, int controlHeight, int imageWidth, int imageHeight)
{
    if (controlWidth <= 0 || controlHeight <= 0 || imageWidth <= 0 || imageHeight <= 0) return 0;
    const std::int64_t sw = CoverAxis(controlWidth, imageWidth);
    const std::int64_t sh = CoverAxis(controlHeight, imageHeight);
    // A 1600 x 900 image in an 800 x 600 control needs 5000 across and 6667 down; 5000 is taken
    // and the image shows as 800 x 450.
    return ClampToInt(sh < sw ? sh : sw);
}

int DisplayToImage(int display, int imagePos, int scalePar)
{
    if (scalePar == 0) return 0;
    // imagePos is in display pixels, so it is added before the scale is undone: display 100,
    // imagePos 50 and scale 5000 give image pixel 300.
    return ClampToInt((std::int64_t(display) + imagePos) * kScaleOne / scalePar);
}

int ImageToDisplay(int image, int imagePos, int scalePar)
{
    // Adding 5000, half of kScaleOne, rounds a non-negative product to the nearest pixel; imagePos
    // comes off after scaling. Image pixel 300 at scale 5000 with imagePos 50 gives 100 again.
    return ClampToInt((std::int64_t(image) * scalePar + 5000) / kScaleOne - imagePos);
}

int MulDivTrunc(int value, int mul, int div)
{
    if (div == 0) return 0;
    return ClampToInt(std::int64_t(value) * mul / div);
}

DesignFit FitDesignPicture(int controlWidth, int controlHeight)
{
    DesignFit fit;
    const int b = int(std::int64_t(controlWidth) * kDesignHeight / kDesignWidth);
    // b is the picture's height at full control width. A 960 x 600 control gives b = 508, which
    // fits, so the picture starts at top 300 - 254 = 46; when b is not below the control height,
    // the height decides instead.
    if (b < controlHeight) {
        fit.ratio = double(b) / kDesignHeight;
        fit.left = 0;
        fit.top = controlHeight / 2 - b / 2;
    } else {
        const int a = int(std::int64_t(controlHeight) * kDesignWidth / kDesignHeight);
        fit.ratio = double(a) / kDesignWidth;
        fit.left = controlWidth / 2 - a / 2;
        fit.top = 0;
    }
    return fit;
}

int ScaleDesignPosition(int pos, double ratio)
{
    const double v = std::trunc(double(pos) * ratio);
    // The comparisons are negated so that a NaN lands here too, since converting it to int would
    // be undefined; it gives the lowest int.
    if (!(v < 2147483647.0) || !(v > -2147483648.0)) return v > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    return int(v);
}

LPBITMAPINFOHEADER NewBitmapInfo(int width, int height)
{
    auto* h = static_cast<LPBITMAPINFOHEADER>(std::malloc(sizeof(BITMAPINFOHEADER)));
    if (!h) return nullptr;
    h->biSize = sizeof(BITMAPINFOHEADER);
    h->biWidth = width;
    h->biHeight = height;
    h->biPlanes = 1;
    h->biBitCount = 24;
    h->biCompression = BI_RGB;
    // Any size is described; the image size wraps like the 32-bit field it is.
    h->biSizeImage = DWORD(std::uint64_t(BitmapImageSize(width, height)));
    h->biXPelsPerMeter = 0;
    h->biYPelsPerMeter = 0;
    h->biClrUsed = 0;
    h->biClrImportant = 0;
    return h;
}

void FreeBitmapInfo(LPBITMAPINFOHEADER& header)
{
    std::free(header);
    header = nullptr;
}

bool BitmapSizeUsable(int width, int height)
{
    if (width <= 0 || height <= 0) return false;
    // stride * height + 2 <= limit, compared by division: for sides near the
    // int range the product itself would overflow 64 bits.
    const std::int64_t limit = std::numeric_limits<std::int32_t>::max();
    return BitmapStride(width) <= (limit - 2) / height;
}
