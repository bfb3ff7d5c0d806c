#pragma once
// Picture files of the print sheets (logos, texture swatches, thumbnails)
// read into a 24-bit bottom-up block in the image-buffer layout, through the
// program's bounded BMP and JPEG readers. A file that cannot be decoded, or
// a picture of width or height 0, reads as an empty picture: the sheets
// leave its place blank and draw the rest.

#include "common/BmpDecode.h"
#include "platform/WinTypes.h"

#include <QString>

class TBitmap;
class TCanvas;

struct SheetPicture {
    SheetPicture() = default;
    ~SheetPicture();
    SheetPicture(const SheetPicture&) = delete;
    SheetPicture& operator=(const SheetPicture&) = delete;

    int Width() const { return info ? int(info->biWidth) : 0; }
    int Height() const { return info ? int(info->biHeight) : 0; }
    bool Empty() const { return !info || !bits; }
    void Clear();

    LPBITMAPINFOHEADER info = nullptr;  // NewBitmapInfo
    BYTE* bits = nullptr;               // MemAlloc, image size + 2 bytes
};

// A BMP file; false (picture empty) when it is missing, damaged or empty.
bool ReadSheetBmp(const QString& path, SheetPicture& picture, const BmpDecodeOptions& options = kPhotoBmp);
// A JPEG file; false (picture empty) as above.
bool ReadSheetJpeg(const QString& path, SheetPicture& picture);
// By the upper-cased extension: ".BMP" or ".JPG"; any other extension gives
// an empty picture (false).
bool ReadSheetPicture(const QString& path, SheetPicture& picture);

// The picture stretched whole into dest by the canvas's stretch mode; an
// empty picture or rectangle draws nothing.
void DrawSheetPicture(TCanvas* canvas, const SheetPicture& picture, const TRect& dest);

// The picture as a 24-bit bitmap (an empty picture empties the bitmap).
void SheetPictureToBitmap(const SheetPicture& picture, TBitmap* bitmap);

// Sends a picture to a canvas in printer tiles (sheets/PrintGeometry.h,
// PrintTiles) at (x, y) with size dw x dh.
void SendPictureInTiles(TCanvas* canvas, const BITMAPINFOHEADER* info, const BYTE* bits, int x, int y, int dw,
                        int dh);
