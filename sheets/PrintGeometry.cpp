/*
 * Works out where things go on a print page or its preview, and cuts or turns pictures for it,
 * keeping no state between calls. Sizes come in as arguments and rectangles go out; the painting
 * is left to callers such as SendPictureInTiles, which walks the result of PrintTiles. The picture
 * fits share one pattern: take the smaller of the width and height scales, round both sides to
 * nearest, then place the result. A picture without area gives an all-zero rectangle or no tiles.
 */
#include "sheets/PrintGeometry.h"

#include "common/ImageGeometry.h"
#include "platform/Memory.h"

#include <algorithm>

bool PortraitFrameKind(int kind)
{
    return kind < 2 || (kind >= 4 && kind <= 7);
}

bool LandscapePageKind(int kind)
{
    // Within 0 to 9 this is the exact opposite of PortraitFrameKind, so frame and page agree; a
    // kind of 10 or more is true in neither.
    return kind == 2 || kind == 3 || kind == 8 || kind == 9;
}

PrintRect PrintViewFrame(int kind, const std::function<int(int)>& r, int left, int top)
{
    PrintRect f;
    if (PortraitFrameKind(kind)) {
        // Multiplying first matters, as 2100 / 2970 alone is 0 in integers. If r returns its
        // argument, 790 high gives 558 wide.
        f.h = r(790);
        f.w = f.h * 2100 / 2970;
    } else {
        f.h = r(790);
        f.w = f.h * 2970 / 2100;
        if (f.w > r(1475)) {
            f.w = r(1475);
            f.h = f.w * 2100 / 2970;
        }
    }
    f.x = (r(1547) - f.w) / 2 + r(373) + left;
    f.y = (r(865) - f.h) / 2 + top;
    return f;
}

int TitleLeft(int w, int tw)
{
    return (w - tw) / 2;
}

int TitleTop(int h)
{
    return PerMille(h, 34);
}

TRect TitleFrame(int w, int h, int tw)
{
    const int x = TitleLeft(w, tw);
    return Rect(x - PerMille(h, 20), PerMille(h, 26), x + tw + PerMille(h, 20), PerMille(h, 66));
}

PrintRect TitledImageRect(int w, int h, int iw, int ih)
{
    PrintRect r;
    if (iw <= 0 || ih <= 0) return r;
    const int m = PerMille(h, 110);
    // The picture may take the width less m and half of the height less m. On a 2480 x 3508 page m
    // is 385, so 1000 x 400 scales by 2.095 to 2095 x 838.
    const double s = std::min(double(w - m) / iw, 0.5 * (h - m) / ih);
    r.w = int(iw * s + 0.5);
    r.h = int(ih * s + 0.5);
    r.x = (w - r.w) / 2;
    r.y = PerMille(h, 66) + PerMille(h, 20);
    return r;
}

TPoint LegendEntryOrigin(int h, int n)
{
    TPoint p;
    p.x = n % 2 == 0 ? PerMille(h, 56) : PerMille(h, 360);
    // The row step is cut to whole pixels before it is multiplied, so the rows stay equally far
    // apart.
    p.y = PerMille(h, 560) + (n / 2) * PerMille(h, 150);
    return p;
}

PrintRect LegendThumbRect(int h, int x, int y, int pw, int ph)
{
    PrintRect r;
    if (pw <= 0 || ph <= 0) return r;
    const int b = PerMille(h, 92);
    const double s = std::min(double(b) / pw, double(b) / ph);
    r.w = int(pw * s + 0.5);
    r.h = int(ph * s + 0.5);
    r.x = x + (b - r.w) / 2;
    r.y = y + PerMille(h, 30);
    return r;
}

PrintRect SingleImagePreviewRect(int w, int h, int pw, int ph)
{
    PrintRect r;
    if (pw <= 0 || ph <= 0) return r;
    const double s = std::min(double(w) / pw, double(h) / ph);
    r.w = int(pw * s + 0.5);
    r.h = int(ph * s + 0.5);
    r.x = (w - r.w) / 2;
    r.y = (h - r.h) / 2;
    return r;
}

PrintRect SingleImagePrinterRect(int pw0, int ph0, int pw, int ph)
{
    PrintRect r;
    if (pw <= 0 || ph <= 0) return r;
    const int aw = pw0 - pw0 * 20 / 1000;
    // The margin comes off the height as a share of the width, which keeps it equal on all four
    // sides.
    const int ah = ph0 - pw0 * 20 / 1000;
    const int m = pw0 * 10 / 1000;
    const double s = std::min(double(aw) / pw, double(ah) / ph);
    r.w = int(pw * s + 0.5);
    r.h = int(ph * s + 0.5);
    r.x = m + (aw - r.w) / 2;
    // Measured up from the bottom edge, so an odd spare pixel ends up above the picture.
    r.y = ph0 - m - (ah - r.h) / 2 - r.h;
    return r;
}

std::vector<PrintTile> PrintTiles(int pw, int ph, int x, int y, int dw, int dh)
{
    std::vector<PrintTile> tiles;
    if (pw <= 0 || ph <= 0) return tiles;
    int top = 0;  // source rows from the top of the picture
    int destY = y;
    while (top < ph) {
        const int th = std::min(kPrintTileSide, ph - top);
        const int rowHeight = int(static_cast<long long>(dh) * th / ph);
        int left = 0;
        int destX = x;
        while (left < pw) {
            const int tw = std::min(kPrintTileSide, pw - left);
            PrintTile t;
            t.srcX = left;
            // Rows are walked from the top but counted from the bottom: a 1500-row picture gives
            // srcY 500 for its first tile row and 0 for its second.
            t.srcY = ph - top - th;
            t.srcW = tw;
            t.srcH = th;
            // The product is taken in 64 bits and the quotient cut down. Tiles start where the
            // last one ended, so they leave no gaps, but their sum can fall short of dw: 2500
            // columns on 3333 give 1333 + 1333 + 666 = 3332.
            t.dest = {destX, destY, int(static_cast<long long>(dw) * tw / pw), rowHeight};
            tiles.push_back(t);
            destX += t.dest.w;
            left += tw;
        }
        destY += rowHeight;
        top += th;
    }
    return tiles;
}

bool TurnQuarterAnticlockwise(const BITMAPINFOHEADER* info, const BYTE* bits, LPBITMAPINFOHEADER& turnedInfo,
                              BYTE*& turnedBits)
{
    // Both outputs are null on every false return; they are set only once the whole picture is
    // copied.
    turnedInfo = nullptr;
    turnedBits = nullptr;
    if (!info || !bits || info->biWidth <= 0 || info->biHeight <= 0) return false;
    const int iw = info->biWidth;
    const int ih = info->biHeight;
    if (!BitmapSizeUsable(ih, iw)) return false;
    LPBITMAPINFOHEADER header = NewBitmapInfo(ih, iw);
    if (!header) return false;
    BYTE* block = static_cast<BYTE*>(MemAlloc(header->biSizeImage));
    if (!block) {
        FreeBitmapInfo(header);
        return false;
    }
    // bits must hold 24-bit rows padded to 4 bytes, since the stride is worked out from the width
    // alone: 5 pixels take 16 bytes.
    const int srcStride = (iw * 3 + 3) / 4 * 4;
    const int dstStride = (ih * 3 + 3) / 4 * 4;
    // Rows are stored bottom-up: row l from the top is stored row height-1-l.
    for (int l = 0; l < iw; ++l) {        // rows of the turned picture
        BYTE* dst = block + std::size_t(iw - 1 - l) * dstStride;
        // The rightmost source column becomes the top row, which is stored last.
        const int sx = iw - 1 - l;
        for (int k = 0; k < ih; ++k) {    // columns of the turned picture
            const BYTE* src = bits + std::size_t(ih - 1 - k) * srcStride + std::size_t(sx) * 3;
            dst[k * 3] = src[0];
            dst[k * 3 + 1] = src[1];
            dst[k * 3 + 2] = src[2];
        }
    }
    turnedInfo = header;
    turnedBits = block;
    return true;
}
