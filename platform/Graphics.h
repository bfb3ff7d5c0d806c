#pragma once
// Graphics: bitmaps, canvases, pens, brushes and fonts with the drawing rules
// of the Windows graphics device interface that the program's painters rely
// on.
//
// Stands in for: the class library's TBitmap, TCanvas, TFont, TPen and TBrush,
// and the GDI calls the program makes on a canvas (FillRect, Rectangle,
// MoveTo/LineTo, Pixels, TextOut/TextRect/TextExtent, SetStretchBltMode,
// StretchDIBits, CopyRect, Draw, StretchDraw).
//
// Rules kept:
// - Rectangles exclude their right and bottom edge: FillRect(0, 0, 4, 3)
//   paints exactly 4 x 3 pixels. Rectangle draws its frame with the pen on
//   the outer pixels of that area and fills the inside with the brush.
// - MoveTo/LineTo leave the end point unpainted (the next LineTo starts
//   there), lines and rectangles are never antialiased.
// - Text is placed by the top of its character cell; with a clear brush its
//   background is left alone, with a solid brush the cell (TextOut) or the
//   rectangle (TextRect) is filled with the brush colour first.
// - A positive font Height is the cell height (ascent + descent), a negative
//   one the character (em) height, both in pixels.
// - "ＭＳ Ｐゴシック" and its sibling faces map to the IPA fonts
//   (package fonts-ipafont-gothic / -mincho).
// - Stretching in COLORONCOLOR (and every mode but HALFTONE) is
//   nearest-neighbour, sampled at pixel centres; HALFTONE is smooth.
// - StretchDIBits takes a 24-bit bottom-up device-independent bitmap
//   (BITMAPINFOHEADER + rows padded to 4 bytes) and counts the source y from
//   the bottom row, as Windows does for bottom-up bitmaps.
//
// A canvas draws either into a TBitmap (whose pixels live in a QImage:
// pf24bit = BGR bytes, pf32bit/pfDevice = BGRX, rows padded to 4 bytes,
// ScanLine(0) the top row as in the class library) or through a QPainter
// that someone else keeps open (a printer page). A TImage on screen draws
// its picture's bitmap, so its canvas is a bitmap canvas.
//
// Does not emulate: regions and clipping beyond TextRect, arcs, polygons,
// pen styles other than solid and clear, wide pens beyond an approximation
// (frame inside the rectangle, QPainter line), mirroring by negative
// stretch sizes, palettes and 1/4/8/16-bit bitmaps, top-down DIBs with
// compression, ROP codes other than source copy, and reading pixels back
// from a printer page (Pixels gives CLR_INVALID there).

#include "platform/WinTypes.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <functional>

class QFont;
class QPainter;
class TBitmap;

// Colour constants the program names. System colours (high byte 0xFF) are
// turned into fixed values by ColorToQColor.
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clBtnFace = TColor(0xFF00000F);
inline constexpr TColor clWindow = TColor(0xFF000005);
inline constexpr TColor clWindowText = TColor(0xFF000008);
inline constexpr TColor CLR_INVALID = TColor(0xFFFFFFFF);

// Stretch modes of SetStretchBltMode, with their Windows values.
inline constexpr int BLACKONWHITE = 1;
inline constexpr int WHITEONBLACK = 2;
inline constexpr int COLORONCOLOR = 3;
inline constexpr int HALFTONE = 4;

enum TPixelFormat { pfDevice, pf24bit, pf32bit };
enum TBrushStyle { bsSolid, bsClear };
enum TPenStyle { psSolid, psClear };
enum TPenMode { pmCopy, pmNot, pmXor, pmNotXor };
enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

struct TSize {
    int cx = 0;
    int cy = 0;
};

struct TPen {
    TColor Color = clBlack;
    int Width = 1;
    TPenStyle Style = psSolid;
    TPenMode Mode = pmCopy;
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
    // Setting the colour as the class library's property does: a clear
    // brush becomes solid again, so texts drawn next get this background.
    void SetColor(TColor color)
    {
        Color = color;
        Style = bsSolid;
    }
};

// A font as the program describes it. A LOGFONT weight of 700 is fsBold;
// the character set is implied by the face.
struct TFont {
    QString Name = QStringLiteral("ＭＳ Ｐゴシック");
    int Height = -12;  // > 0 cell height, < 0 character height, 0 default
    TColor Color = clBlack;
    unsigned Style = 0;  // TFontStyle bits

    // Point size at 96 dpi, as the class library converts it.
    int Size() const;
    void SetSize(int points);
    QFont ToQFont() const;
};

QColor ColorToQColor(TColor color);
TColor QColorToColor(const QColor& color);

// The installed family that stands in for a Windows face name. Faces that are
// not mapped are passed on unchanged (fontconfig substitutes them).
QString MapFontFamily(const QString& windowsFace);

class TCanvas {
public:
    // A canvas that draws into a bitmap; made by TBitmap.
    explicit TCanvas(TBitmap* bitmap);
    // A canvas that draws through a painter kept open by its owner (a
    // printer page); the painter must outlive the canvas's use.
    explicit TCanvas(QPainter* painter);
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    void FillRect(const TRect& rect);
    // A one-pixel border painted with the brush colour on the outer pixels
    // of rect (right and bottom excluded); a clear brush paints nothing.
    void FrameRect(const TRect& rect);
    void Rectangle(int left, int top, int right, int bottom);
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void MoveTo(int x, int y);
    void LineTo(int x, int y);

    TColor Pixels(int x, int y) const;
    void SetPixels(int x, int y, TColor color);

    // Draws at (x, y) = top-left of the character cell and moves PenPos to
    // the end of the text, as the class library does.
    void TextOut(int x, int y, const QString& text);
    // Draws at (x, y) clipped to rect; a solid brush fills rect first.
    void TextRect(const TRect& rect, int x, int y, const QString& text);
    TSize TextExtent(const QString& text) const;
    int TextWidth(const QString& text) const { return TextExtent(text).cx; }
    int TextHeight(const QString& text) const { return TextExtent(text).cy; }

    // Copies source's rect into dest, stretched by the stretch mode.
    void CopyRect(const TRect& dest, const TCanvas* source, const TRect& sourceRect);
    void Draw(int x, int y, const TBitmap* bitmap);
    void StretchDraw(const TRect& dest, const TBitmap* bitmap);
    // Draws any image stretched by the stretch mode (used by StretchDIBits).
    void DrawImage(const TRect& dest, const QImage& image, const QRect& sourceRect);

    int StretchBltMode() const { return stretchMode_; }
    void SetStretchBltMode(int mode) { stretchMode_ = mode; }

    // The bitmap this canvas draws into, or null for a painter canvas.
    TBitmap* Target() const { return bitmap_; }

    TPen Pen;
    TBrush Brush;
    TFont Font;
    TPoint PenPos;

private:
    template <typename Fn> void Paint(Fn&& fn);
    void Plot(const QPoint* points, int count, TColor color);

    TBitmap* bitmap_ = nullptr;
    QPainter* painter_ = nullptr;
    int stretchMode_ = BLACKONWHITE;
};

// A bitmap whose pixels are a QImage. A new bitmap is empty (0 x 0); growing
// it keeps the old pixels at the top left and paints the new area with the
// canvas brush colour (white unless changed).
class TBitmap {
public:
    TBitmap();
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    void SetWidth(int width) { SetSize(width, Height()); }
    void SetHeight(int height) { SetSize(Width(), height); }
    void SetSize(int width, int height);
    bool Empty() const { return image_.isNull(); }

    TPixelFormat PixelFormat() const { return format_; }
    void SetPixelFormat(TPixelFormat format);
    // Bytes per pixel of the current format: 3 for pf24bit, else 4.
    int BytesPerPixel() const { return format_ == pf24bit ? 3 : 4; }
    int BytesPerLine() const { return int(image_.bytesPerLine()); }

    // Row y counted from the top (y = 0 is the top row); null outside.
    BYTE* ScanLine(int y);
    const BYTE* ScanLine(int y) const;

    TCanvas* Canvas() { return &canvas_; }
    const TCanvas* Canvas() const { return &canvas_; }

    // Copies size, format and pixels (null empties this bitmap).
    void Assign(const TBitmap* source);
    // Takes over an image, converted to this bitmap's format.
    void SetImage(const QImage& image);

    QImage& Image() { return image_; }
    const QImage& Image() const { return image_; }

    // Tells the owner (an image control) that the pixels changed.
    void Changed();
    std::function<void()> OnChange;

private:
    QImage image_;
    TPixelFormat format_ = pfDevice;
    TCanvas canvas_;
};

// The Windows call, with the canvas in place of the device context: draws
// the source rectangle of a 24- or 32-bit uncompressed DIB (source y counted
// from the bottom row for a bottom-up DIB, from the top for a top-down one,
// i.e. negative biHeight) into the destination rectangle, stretched by the
// canvas's stretch mode. The pixel block must hold |biHeight| rows of
// ((biWidth * biBitCount / 8 + 3) & ~3) bytes. Returns the number of source
// rows drawn, 0 on a bad header, a null block or an empty rectangle.
int StretchDIBits(TCanvas* canvas, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFOHEADER* info);

inline void SetStretchBltMode(TCanvas* canvas, int mode)
{
    if (canvas) canvas->SetStretchBltMode(mode);
}

// The stretch both canvases and image controls use: nearest-neighbour at
// pixel centres, or smooth for HALFTONE. The result is Format_RGB32.
QImage StretchImage(const QImage& source, const QRect& sourceRect, int width, int height, int stretchMode);
