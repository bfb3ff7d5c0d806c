/*
 * Draws lines, frames, text and pictures in the manner of the Windows GDI, either into a bitmap's
 * own QImage or through a QPainter lent by the caller. Most drawing runs through Paint, which sets
 * up the painter and reports the change of a bitmap; single pixels and thin lines go through Plot,
 * which writes a bitmap's bytes directly. Every picture ends in DrawImage, which clips the source,
 * shrinks the destination to match and scales with StretchImage where sizes differ. Bitmaps hold
 * only two pixel layouts, both with blue first in memory, and the byte-level code here depends on
 * that.
 */
#include "platform/Graphics.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Every format but pf24bit is stored with 32 bits. BGR888 holds the bytes blue, green, red; RGB32
// holds the same on a little-endian machine, followed by a filler byte.
QImage::Format QtFormat(TPixelFormat f) { return f == pf24bit ? QImage::Format_BGR888 : QImage::Format_RGB32; }

// Writes one pixel straight into a 24- or 32-bit image with a pen mode.
void PutPixel(QImage& img, int x, int y, TColor color, TPenMode mode)
{
    // The caller must have checked that x and y lie inside the image.
    const int bpp = img.format() == QImage::Format_BGR888 ? 3 : 4;
    BYTE* p = img.scanLine(y) + std::size_t(x) * bpp;
    const BYTE src[3] = {GetBValue(COLORREF(color)), GetGValue(COLORREF(color)), GetRValue(COLORREF(color))};
    for (int i = 0; i < 3; ++i) {
        switch (mode) {
        case pmCopy: p[i] = src[i]; break;
        case pmNot: p[i] = BYTE(~p[i]); break;
        // Drawing twice with the same colour restores the pixel: 0xF0 ^ 0xFF = 0x0F, and 0x0F ^
        // 0xFF = 0xF0.
        case pmXor: p[i] = BYTE(p[i] ^ src[i]); break;
        case pmNotXor: p[i] = BYTE(~(p[i] ^ src[i])); break;
        }
    }
    // The loop leaves the fourth byte alone; Qt expects 0xFF there in RGB32.
    if (bpp == 4) p[3] = 0xFF;
}

// The painter's counterpart of the switch in PutPixel. The two must agree, or a thin line on a
// bitmap would combine differently from a wide one.
QPainter::CompositionMode CompositionFor(TPenMode mode)
{
    switch (mode) {
    case pmNot: return QPainter::RasterOp_NotDestination;
    case pmXor: return QPainter::RasterOp_SourceXorDestination;
    case pmNotXor: return QPainter::RasterOp_NotSourceXorDestination;
    case pmCopy: break;
    }
    return QPainter::CompositionMode_Source;
}

// Pixel size whose cell (ascent + descent) is cellHeight, the way Windows
// reads a positive LOGFONT height: the em is scaled by the face's own
// ascent + descent.
int PixelSizeForCell(QFont font, int cellHeight)
{
    static QHash<QString, int> cache;
    // Holds everything that changes the result: face, weight, slant and height. Underline and
    // strike-out do not affect the cell.
    const QString key = font.family() + QLatin1Char('|') + QString::number(font.weight()) + QLatin1Char('|') +
                        QString::number(font.italic()) + QLatin1Char('|') + QString::number(cellHeight);
    if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    constexpr int kReference = 1000;
    // Measured at a large size so that rounding of the metrics hardly counts. If the cell is 1170
    // at 1000 pixels, a height of 16 gives 16000 / 1170 + 0.5 = 14.2, so 14 pixels.
    font.setPixelSize(kReference);
    const QFontMetricsF fm(font);
    const double cell = fm.ascent() + fm.descent();
    const int px = cell > 0 ? std::max(1, int(cellHeight * kReference / cell + 0.5)) : cellHeight;
    cache.insert(key, px);
    return px;
}

}  // namespace

QColor ColorToQColor(TColor color)
{
    const COLORREF c = COLORREF(color);
    // A top byte of 0xFF marks a system colour, whose index is in the low byte; any other value is
    // read as plain red, green and blue.
    if ((c & 0xFF000000u) == 0xFF000000u) {
        switch (c & 0xFFu) {
        case 5: return QColor(255, 255, 255);    // window background
        case 8: return QColor(0, 0, 0);          // window text
        case 15: return QColor(240, 240, 240);   // button face
        default: return QColor(192, 192, 192);
        }
    }
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Alpha is dropped. A system colour sent through ColorToQColor and back becomes a plain RGB value
// and no longer an index.
TColor QColorToColor(const QColor& color) { return TColor(RGB(color.red(), color.green(), color.blue())); }

QString MapFontFamily(const QString& windowsFace)
{
    struct Entry {
        const char16_t* face;
        const char* family;
    };
    static const Entry kMap[] = {
        {u"ＭＳ Ｐゴシック", "IPAPGothic"}, {u"MS PGothic", "IPAPGothic"}, {u"ＭＳ ＵＩ Gothic", "IPAPGothic"},
        {u"MS UI Gothic", "IPAPGothic"},    {u"ＭＳ ゴシック", "IPAGothic"}, {u"MS Gothic", "IPAGothic"},
        {u"ＭＳ Ｐ明朝", "IPAPMincho"},     {u"MS PMincho", "IPAPMincho"},  {u"ＭＳ 明朝", "IPAMincho"},
        {u"MS Mincho", "IPAMincho"},
    };
    // The whole name is compared without regard to case. Full-width and ASCII letters stay
    // different, which is why the table lists both spellings. A face not in the table is returned
    // trimmed and otherwise unchanged.
    const QString face = windowsFace.trimmed();
    for (const Entry& e : kMap)
        if (face.compare(QString::fromUtf16(e.face), Qt::CaseInsensitive) == 0) return QString::fromLatin1(e.family);
    return face;
}

// Pixels at 96 per inch to points at 72 per inch, rounded: a Height of -13 gives (936 + 48) / 96 =
// 10. The sign is lost, so cell heights and em heights read alike.
int TFont::Size() const { return (std::abs(Height) * 72 + 48) / 96; }

// Stores an em height, hence the minus. 10 points give (960 + 36) / 72 = 13, so -13, which Size
// reads back as 10.
void TFont::SetSize(int points) { Height = -((points * 96 + 36) / 72); }

QFont TFont::ToQFont() const
{
    QFont f(MapFontFamily(Name));
    f.setStyleStrategy(QFont::NoSubpixelAntialias);
    f.setWeight((Style & fsBold) ? QFont::Bold : QFont::Normal);
    f.setItalic(Style & fsItalic);
    f.setUnderline(Style & fsUnderline);
    f.setStrikeOut(Style & fsStrikeOut);
    // A negative Height is the em size itself, a positive one the whole cell, and zero falls back
    // to 12 pixels. The cell case measures f, so family, weight and italic must be set before this
    // point.
    if (Height < 0)
        f.setPixelSize(-Height);
    else if (Height > 0)
        f.setPixelSize(PixelSizeForCell(f, Height));
    else
        f.setPixelSize(12);
    return f;
}

// ---------------------------------------------------------------------------

TCanvas::TCanvas(TBitmap* bitmap) : bitmap_(bitmap) {}

// The painter is borrowed: Paint only brackets its use with save and restore, so it has to stay
// active for as long as the canvas draws.
TCanvas::TCanvas(QPainter* painter) : painter_(painter) {}

template <typename Fn>
void TCanvas::Paint(Fn&& fn)
{
    if (painter_) {
        // Saved so that fonts, clips and composition modes set by fn do not leak into the caller's
        // later drawing.
        painter_->save();
        painter_->setRenderHint(QPainter::Antialiasing, false);
        fn(*painter_);
        painter_->restore();
        return;
    }
    if (!bitmap_ || bitmap_->Empty()) return;
    {
        // The inner block ends this painter before Changed runs, so that a handler can read or
        // replace the image without a painter still open on it.
        QPainter p(&bitmap_->Image());
        p.setRenderHint(QPainter::Antialiasing, false);
        fn(p);
    }
    bitmap_->Changed();
}

void TCanvas::Plot(const QPoint* points, int count, TColor color)
{
    if (count <= 0) return;
    if (bitmap_) {
        if (bitmap_->Empty()) return;
        QImage& img = bitmap_->Image();
        // Points outside the image are skipped one by one, so a line may run off any edge.
        for (int i = 0; i < count; ++i)
            if (img.rect().contains(points[i])) PutPixel(img, points[i].x(), points[i].y(), color, Pen.Mode);
        // Once for the whole batch, even when no point was inside.
        bitmap_->Changed();
        return;
    }
    // A lent painter has no bytes to reach, so each point becomes a rectangle of one unit in its
    // coordinates.
    const QColor c = ColorToQColor(color);
    const TPenMode mode = Pen.Mode;
    Paint([&](QPainter& p) {
        p.setCompositionMode(CompositionFor(mode));
        for (int i = 0; i < count; ++i) p.fillRect(QRect(points[i].x(), points[i].y(), 1, 1), c);
    });
}

void TCanvas::FillRect(const TRect& r)
{
    if (Brush.Style == bsClear || r.Width() <= 0 || r.Height() <= 0) return;
    const QColor c = ColorToQColor(Brush.Color);
    Paint([&](QPainter& p) {
        // Fills replace what is there; the pen mode has no say.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(QRect(r.Left, r.Top, r.Width(), r.Height()), c);
    });
}

void TCanvas::FrameRect(const TRect& r)
{
    if (Brush.Style == bsClear || r.Width() <= 0 || r.Height() <= 0) return;
    // Drawn as one-pixel lines, so that a printer page gets hairlines a
    // renderer shows at any resolution, not fills thinner than its pixels.
    const TPen pen = Pen;
    const TPoint at = PenPos;
    // A fresh pen keeps the caller's width, style and mode out of the frame, which takes the brush
    // colour.
    Pen = TPen{};
    Pen.Color = Brush.Color;
    // LineTo leaves out its end point, so going to Right covers Left to Right - 1; the far edges
    // lie at Bottom - 1 and Right - 1 for the same reason.
    MoveTo(r.Left, r.Top);
    LineTo(r.Right, r.Top);
    MoveTo(r.Left, r.Bottom - 1);
    LineTo(r.Right, r.Bottom - 1);
    MoveTo(r.Left, r.Top);
    LineTo(r.Left, r.Bottom);
    MoveTo(r.Right - 1, r.Top);
    LineTo(r.Right - 1, r.Bottom);
    Pen = pen;
    PenPos = at;
}

void TCanvas::Rectangle(int left, int top, int right, int bottom)
{
    // Corners may come in any order here, whereas FillRect draws nothing for a reversed rectangle.
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    const bool brush = Brush.Style == bsSolid;
    if (Pen.Style == psClear) {
        // Without a pen Windows fills one pixel less in each direction.
        if (brush) FillRect(Rect(left, top, right - 1, bottom - 1));
        return;
    }
    // The fill also covers the area under the border, so an xor pen combines with the brush colour
    // there and not with the former picture.
    if (brush) FillRect(Rect(left, top, right, bottom));
    const int w = std::max(1, Pen.Width);
    const int width = right - left;
    const int height = bottom - top;
    if (width <= 0 || height <= 0) return;
    const QColor c = ColorToQColor(Pen.Color);
    const TPenMode mode = Pen.Mode;
    Paint([&](QPainter& p) {
        p.setCompositionMode(CompositionFor(mode));
        // The border meets itself in the middle: 5 wide with a pen of 3 is 5 <= 6, so one solid
        // block is drawn instead of overlapping pieces.
        if (width <= 2 * w || height <= 2 * w) {
            p.fillRect(QRect(left, top, width, height), c);
            return;
        }
        // Four pieces that do not overlap, so xor modes touch each pixel once.
        p.fillRect(QRect(left, top, width, w), c);
        p.fillRect(QRect(left, bottom - w, width, w), c);
        // The sides leave out the rows taken by the top and bottom strips. A 10 by 8 frame with a
        // pen of 2 gives two strips of 10 by 2 and two sides of 2 by 4.
        p.fillRect(QRect(left, top + w, w, height - 2 * w), c);
        p.fillRect(QRect(right - w, top + w, w, height - 2 * w), c);
    });
}

void TCanvas::MoveTo(int x, int y) { PenPos = Point(x, y); }

void TCanvas::LineTo(int x, int y)
{
    const TPoint from = PenPos;
    // Moved before any return, so a clear pen still advances the position for the next LineTo.
    PenPos = Point(x, y);
    if (Pen.Style == psClear) return;
    if (Pen.Width > 1) {
        const QColor c = ColorToQColor(Pen.Color);
        const int w = Pen.Width;
        const TPenMode mode = Pen.Mode;
        Paint([&](QPainter& p) {
            p.setCompositionMode(CompositionFor(mode));
            // Wide lines are left to Qt and end in round caps, so unlike thin ones they cover
            // their end point.
            p.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawLine(from.x, from.y, x, y);
        });
        return;
    }
    // Integer line along the major axis, rounding the minor one; the end
    // point itself is not drawn.
    const int dx = std::abs(x - from.x);
    const int dy = std::abs(y - from.y);
    const int sx = x >= from.x ? 1 : -1;
    const int sy = y >= from.y ? 1 : -1;
    // Zero when start and end are equal; the loop is then skipped, so the divisions below never
    // see a zero divisor, and Plot draws nothing.
    const int n = std::max(dx, dy);
    std::vector<QPoint> points;
    points.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        // From (0,0) to (5,2) the minor steps (4i + 5) / 10 are 0, 0, 1, 1, 2, which plots (0,0),
        // (1,0), (2,1), (3,1), (4,2) and leaves out (5,2). The products are 64-bit so that long
        // lines do not overflow.
        const long long minor = dx >= dy ? (2LL * i * dy + dx) / (2LL * dx) : (2LL * i * dx + dy) / (2LL * dy);
        if (dx >= dy)
            points.emplace_back(from.x + sx * i, from.y + sy * int(minor));
        else
            points.emplace_back(from.x + sx * int(minor), from.y + sy * i);
    }
    Plot(points.data(), int(points.size()), Pen.Color);
}

TColor TCanvas::Pixels(int x, int y) const
{
    // A canvas on a lent painter has no pixels to read, so it gives CLR_INVALID as well.
    if (!bitmap_ || bitmap_->Empty() || x < 0 || y < 0 || x >= bitmap_->Width() || y >= bitmap_->Height())
        return CLR_INVALID;
    const BYTE* p = bitmap_->ScanLine(y) + std::size_t(x) * bitmap_->BytesPerPixel();
    // Blue comes first in memory, so red is p[2].
    return TColor(RGB(p[2], p[1], p[0]));
}

void TCanvas::SetPixels(int x, int y, TColor color)
{
    const QPoint pt(x, y);
    const TPenMode keep = Pen.Mode;
    // Plot takes its mode from Pen, so the mode is switched for this one call and put back after
    // it.
    Pen.Mode = pmCopy;  // SetPixel ignores the raster mode
    Plot(&pt, 1, color);
    Pen.Mode = keep;
}

TSize TCanvas::TextExtent(const QString& text) const
{
    const QFont f = Font.ToQFont();
    // Measured for the painter's own device, since a printer page has another resolution than the
    // screen.
    const QFontMetrics fm = painter_ && painter_->device() ? QFontMetrics(f, painter_->device()) : QFontMetrics(f);
    // A positive height asks for that cell; Qt rounds ascent and descent
    // apart, so its own sum can be one off.
    return TSize{fm.horizontalAdvance(text), Font.Height > 0 ? Font.Height : fm.height()};
}

void TCanvas::TextOut(int x, int y, const QString& text)
{
    const QFont f = Font.ToQFont();
    const TSize ext = TextExtent(text);
    const bool opaque = Brush.Style == bsSolid;
    const QColor back = ColorToQColor(Brush.Color);
    const QColor fore = ColorToQColor(Font.Color);
    Paint([&](QPainter& p) {
        p.setFont(f);
        const QFontMetrics fm(f, p.device());
        // Covers exactly the cell given by TextExtent, so old text beyond it stays.
        if (opaque) p.fillRect(QRect(x, y, ext.cx, ext.cy), back);
        p.setPen(fore);
        // y is the top of the cell while drawText wants the baseline, so the ascent is added.
        p.drawText(QPoint(x, y + fm.ascent()), text);
    });
    // Advances past the text, so PenPos marks where a following piece would start.
    PenPos = Point(x + ext.cx, y);
}

void TCanvas::TextRect(const TRect& r, int x, int y, const QString& text)
{
    if (r.Width() <= 0 || r.Height() <= 0) return;
    const QFont f = Font.ToQFont();
    const bool opaque = Brush.Style == bsSolid;
    const QColor back = ColorToQColor(Brush.Color);
    const QColor fore = ColorToQColor(Font.Color);
    Paint([&](QPainter& p) {
        const QRect clip(r.Left, r.Top, r.Width(), r.Height());
        // Replaces the painter's clip instead of narrowing it; the restore in Paint brings the
        // former one back.
        p.setClipRect(clip);
        // The whole rectangle is filled, not just the text's cell, which clears longer text drawn
        // there before. Unlike TextOut, this leaves PenPos alone.
        if (opaque) p.fillRect(clip, back);
        p.setFont(f);
        const QFontMetrics fm(f, p.device());
        p.setPen(fore);
        p.drawText(QPoint(x, y + fm.ascent()), text);
    });
}

void TCanvas::DrawImage(const TRect& dest, const QImage& image, const QRect& sourceRect)
{
    if (image.isNull() || dest.Width() <= 0 || dest.Height() <= 0 || sourceRect.width() <= 0 ||
        sourceRect.height() <= 0)
        return;
    // The source rectangle may reach outside the image; only the part inside can be drawn.
    const QRect clip = sourceRect.intersected(image.rect());
    if (clip.isEmpty()) return;
    TRect d = dest;
    if (clip != sourceRect) {
        // Keep only the part of the destination that the clipped source covers.
        const auto map = [](int v, int from, int span, int to, int toSpan) {
            // Multiplied before dividing and in 64 bits, so the scale stays exact and large sizes
            // do not overflow.
            return to + int((long long)(v - from) * toSpan / span);
        };
        // With source columns -10 to 30, an image 30 wide and a destination of 0 to 80, Left
        // becomes 10 * 80 / 40 = 20 and Right 40 * 80 / 40 = 80: the scale of 2 is kept and the
        // uncovered part stays untouched.
        d.Left = map(clip.left(), sourceRect.left(), sourceRect.width(), dest.Left, dest.Width());
        d.Right = map(clip.left() + clip.width(), sourceRect.left(), sourceRect.width(), dest.Left, dest.Width());
        d.Top = map(clip.top(), sourceRect.top(), sourceRect.height(), dest.Top, dest.Height());
        d.Bottom = map(clip.top() + clip.height(), sourceRect.top(), sourceRect.height(), dest.Top, dest.Height());
        // Scaling down can round the covered part to nothing.
        if (d.Width() <= 0 || d.Height() <= 0) return;
    }
    // Taken as a separate picture before painting begins, so copying between overlapping places of
    // one bitmap reads the old pixels. Equal sizes skip the scaling.
    const QImage piece = (d.Width() == clip.width() && d.Height() == clip.height())
                             ? image.copy(clip)
                             : StretchImage(image, clip, d.Width(), d.Height(), stretchMode_);
    Paint([&](QPainter& p) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPoint(d.Left, d.Top), piece);
    });
}

void TCanvas::CopyRect(const TRect& dest, const TCanvas* source, const TRect& sourceRect)
{
    // Only a canvas on a bitmap can serve as a source; for one on a painter nothing is drawn.
    if (!source || !source->bitmap_) return;
    const QRect src(sourceRect.Left, sourceRect.Top, sourceRect.Width(), sourceRect.Height());
    DrawImage(dest, source->bitmap_->Image(), src);
}

void TCanvas::Draw(int x, int y, const TBitmap* bitmap)
{
    if (!bitmap || bitmap->Empty()) return;
    DrawImage(Rect(x, y, x + bitmap->Width(), y + bitmap->Height()), bitmap->Image(), bitmap->Image().rect());
}

void TCanvas::StretchDraw(const TRect& dest, const TBitmap* bitmap)
{
    if (!bitmap || bitmap->Empty()) return;
    DrawImage(dest, bitmap->Image(), bitmap->Image().rect());
}

// ---------------------------------------------------------------------------

TBitmap::TBitmap() : canvas_(this) {}

void TBitmap::SetSize(int width, int height)
{
    // No change is reported when the size stays the same, and the contents are kept.
    if (width == Width() && height == Height()) return;
    // A zero or negative size drops the picture but keeps the pixel format for the next one.
    if (width <= 0 || height <= 0) {
        image_ = QImage();
        Changed();
        return;
    }
    QImage next(width, height, QtFormat(format_));
    if (next.isNull()) return;  // out of memory: keep the old picture
    // Gives the area gained by growing the canvas's brush colour; the old picture is then laid
    // over it from the top left corner.
    next.fill(ColorToQColor(canvas_.Brush.Color));
    if (!image_.isNull()) {
        const int rows = std::min(height, image_.height());
        // Raw bytes can be copied between the two images because image_ is kept in the layout of
        // format_ by every method that sets either of them.
        const int bytes = std::min(width, image_.width()) * BytesPerPixel();
        for (int y = 0; y < rows; ++y) std::copy_n(image_.constScanLine(y), bytes, next.scanLine(y));
    }
    image_ = std::move(next);
    Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat format)
{
    if (format == format_) return;
    // Remembered even while the bitmap is empty, so a later SetSize or SetImage uses it.
    format_ = format;
    if (!image_.isNull() && image_.format() != QtFormat(format)) image_ = image_.convertToFormat(QtFormat(format));
    Changed();
}

BYTE* TBitmap::ScanLine(int y)
{
    if (image_.isNull() || y < 0 || y >= image_.height()) return nullptr;
    // Gives the image its own pixels first if they are shared with another one. The pointer holds
    // only until the image is replaced, and writing through it does not run OnChange.
    return image_.scanLine(y);
}

const BYTE* TBitmap::ScanLine(int y) const
{
    if (image_.isNull() || y < 0 || y >= image_.height()) return nullptr;
    // Reads without separating shared pixels, so no copy is made.
    return image_.constScanLine(y);
}

void TBitmap::Assign(const TBitmap* source)
{
    // Assigning a bitmap to itself changes nothing and reports nothing.
    if (source == this) return;
    if (!source) {
        image_ = QImage();
    } else {
        // QImage shares its pixels until one side writes, so this is cheap and the two bitmaps
        // still stay independent. The canvas settings and OnChange are not taken over.
        image_ = source->image_;
        format_ = source->format_;
    }
    Changed();
}

void TBitmap::SetImage(const QImage& image)
{
    // Converted to this bitmap's own format, where Assign takes over the source's format instead.
    image_ = image.isNull() ? QImage() : image.convertToFormat(QtFormat(format_));
    Changed();
}

void TBitmap::Changed()
{
    if (OnChange) OnChange();
}

// ---------------------------------------------------------------------------

QImage StretchImage(const QImage& source, const QRect& sourceRect, int width, int height, int stretchMode)
{
    // The result has the full width and height even when the source was clipped, so a caller that
    // wants the scale kept must shrink the size first, as DrawImage does.
    const QRect clip = sourceRect.intersected(source.rect());
    if (clip.isEmpty() || width <= 0 || height <= 0) return QImage();
    // One layout of four bytes per pixel lets the loops below move whole pixels as 32-bit values,
    // whatever the source held.
    const QImage src = source.copy(clip).convertToFormat(QImage::Format_RGB32);
    // HALFTONE averages; every other mode takes the nearest source pixel.
    if (stretchMode == HALFTONE)
        return src.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB32);
    QImage out(width, height, QImage::Format_RGB32);
    if (out.isNull()) return out;
    const int sw = src.width();
    const int sh = src.height();
    std::vector<int> columns(static_cast<std::size_t>(width));
    // Picks the source column under the middle of each target column: 4 columns shrunk to 2 take 1
    // and 3, and 2 stretched to 4 take 0, 0, 1, 1. The result stays below sw. Worked out once and
    // used for every row.
    for (int x = 0; x < width; ++x) columns[std::size_t(x)] = int((2LL * x + 1) * sw / (2LL * width));
    for (int y = 0; y < height; ++y) {
        const int sy = int((2LL * y + 1) * sh / (2LL * height));
        const auto* in = reinterpret_cast<const std::uint32_t*>(src.constScanLine(sy));
        auto* row = reinterpret_cast<std::uint32_t*>(out.scanLine(y));
        for (int x = 0; x < width; ++x) row[x] = in[columns[std::size_t(x)]];
    }
    return out;
}

int StretchDIBits(TCanvas* canvas, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFOHEADER* info)
{
    if (!canvas || !bits || !info) return 0;
    // Only uncompressed blocks of 24 or 32 bits are drawn; anything else returns 0, as an empty
    // source or destination does.
    if (info->biCompression != BI_RGB || (info->biBitCount != 24 && info->biBitCount != 32)) return 0;
    if (destWidth <= 0 || destHeight <= 0 || srcWidth <= 0 || srcHeight <= 0) return 0;
    const long long w = info->biWidth;
    const long long h = info->biHeight;
    // A negative height means the top row comes first. INT32_MIN is refused because its row count
    // would not fit an int.
    if (w <= 0 || h == 0 || h == INT32_MIN) return 0;
    const bool bottomUp = h > 0;
    const long long rows = bottomUp ? h : -h;
    // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits take 15 bytes and occupy
    // 16.
    const long long stride = (w * info->biBitCount / 8 + 3) & ~3LL;
    if (stride > INT32_MAX || rows * stride > INT32_MAX) return 0;
    // Wraps the caller's memory without copying, so bits must hold rows * stride bytes for the
    // length of this call.
    const QImage view(static_cast<const uchar*>(bits), int(w), int(rows), qsizetype(stride),
                      info->biBitCount == 24 ? QImage::Format_BGR888 : QImage::Format_RGB32);
    // Work in picture coordinates (top row first); a bottom-up block keeps
    // picture row t in memory row rows - 1 - t.
    const long long picTop = bottomUp ? rows - (static_cast<long long>(ySrc) + srcHeight) : ySrc;
    if (picTop < INT32_MIN || picTop > INT32_MAX) return 0;
    const QRect src(xSrc, int(picTop), srcWidth, srcHeight);
    const QRect clipped = src.intersected(QRect(0, 0, int(w), int(rows)));
    if (clipped.isEmpty()) return 0;
    // Turns picture rows back into memory rows. With 10 rows, ySrc 2 and srcHeight 3, picTop is 5,
    // and 10 - 5 - 3 = 2 is the first memory row again.
    const QRect inMemory = bottomUp ? QRect(clipped.x(), int(rows) - clipped.y() - clipped.height(), clipped.width(),
                                            clipped.height())
                                    : clipped;
    // A copy of its own, so the flip and the filler bytes written below never touch the caller's
    // block.
    QImage piece = view.copy(inMemory);
    if (bottomUp) piece = piece.mirrored(false, true);
    if (info->biBitCount == 32) {
        // The fourth byte of a 32-bit DIB is reserved (usually 0); Qt's RGB32
        // wants it 0xFF.
        for (int y = 0; y < piece.height(); ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(piece.scanLine(y));
            for (int x = 0; x < piece.width(); ++x) row[x] |= 0xFF000000u;
        }
    }
    // The source rectangle is given relative to piece and may stick out of it, for example with a
    // left of -2 when xSrc is -2; DrawImage then shrinks the destination in proportion.
    canvas->DrawImage(Rect(xDest, yDest, xDest + destWidth, yDest + destHeight), piece,
                      src.translated(-clipped.topLeft()));
    // The number of source rows used after clipping, not the rows drawn on the canvas.
    return clipped.height();
}
