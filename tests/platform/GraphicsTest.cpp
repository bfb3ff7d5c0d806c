/*
 * Pins down, pixel by pixel, how the canvas, font and bitmap classes paint, following the
 * conventions of Windows GDI: right and bottom edges are excluded, a line omits its end point, and
 * a positive font height is the cell height. Most canvas tests whiten a bitmap, set Pen, Brush or
 * Font on its canvas, draw, and read the result back with Pixels or PixelsOf. Drawing depends on
 * state left on the canvas, such as brush style and pen position, so the order of the assignments
 * inside a test matters. One test draws through an external painter, where pixels cannot be read
 * back from the canvas.
 */
#include "platform/Graphics.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A TColor holds red in its lowest byte and blue in its third, so 0xFF0000 is blue and not red.
constexpr TColor kBlue = 0xFF0000;
constexpr TColor kGreen = 0x00FF00;

// A bitmap of the given format, every pixel white.
void MakeWhite(TBitmap& b, TPixelFormat format, int w, int h)
{
    // Format and size come first, as the fill needs pixels to paint on. The canvas keeps the white
    // brush afterwards, so a test has to set its own colour before it fills.
    b.SetPixelFormat(format);
    b.SetSize(w, h);
    b.Canvas()->Brush.Color = clWhite;
    b.Canvas()->FillRect(Rect(0, 0, w, h));
}

// Returns the points row by row, left to right within a row. Comparisons with a list built in the
// same order need no sorting.
std::vector<TPoint> PixelsOf(const TBitmap& b, TColor c)
{
    std::vector<TPoint> out;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.Canvas()->Pixels(x, y) == c) out.push_back(Point(x, y));
    return out;
}

// Runs each TEST_P below once for 24-bit and once for 32-bit pixels, so both memory layouts have
// to follow the same painting rules.
class CanvasFormats : public ::testing::TestWithParam<TPixelFormat> {};

TEST_P(CanvasFormats, FillRectPaintsExactlyTheRectangleWithoutRightAndBottom)
{
    TBitmap b;
    MakeWhite(b, GetParam(), 8, 6);
    b.Canvas()->Brush.Color = clRed;
    b.Canvas()->FillRect(Rect(0, 0, 4, 3));
    const auto red = PixelsOf(b, clRed);
    // Columns 0 to 3 and rows 0 to 2 make 4 x 3 = 12 pixels; painting the right or bottom edge as
    // well would give more.
    ASSERT_EQ(red.size(), 12u);
    for (const TPoint& p : red) EXPECT_TRUE(p.x < 4 && p.y < 3) << p.x << "," << p.y;
    // Pixels are blue, green, red in memory, as in a device-independent bitmap.
    const BYTE* row = b.ScanLine(0);
    EXPECT_EQ(row[0], 0);
    EXPECT_EQ(row[1], 0);
    EXPECT_EQ(row[2], 255);
    EXPECT_EQ(b.BytesPerLine() % 4, 0);

    // A clear brush paints nothing.
    b.Canvas()->Brush.Style = bsClear;
    // Assigning Color directly leaves the style clear; SetColor would make the brush solid and the
    // fill below would paint.
    b.Canvas()->Brush.Color = kBlue;
    b.Canvas()->FillRect(Rect(0, 0, 8, 6));
    EXPECT_TRUE(PixelsOf(b, kBlue).empty());
}

TEST_P(CanvasFormats, RectangleFramesWithThePenAndFillsWithTheBrush)
{
    TBitmap b;
    MakeWhite(b, GetParam(), 8, 6);
    TCanvas* c = b.Canvas();
    c->Pen.Color = clBlack;
    c->Brush.Color = kBlue;
    c->Rectangle(1, 1, 6, 5);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 1 && x < 6 && y >= 1 && y < 5;
            // The rectangle 1, 1, 6, 5 covers columns 1 to 5 and rows 1 to 4, so its frame lies on
            // x = 1 and 5 and y = 1 and 4. Each of the 48 pixels is checked, inside and outside.
            const bool frame = inside && (x == 1 || x == 5 || y == 1 || y == 4);
            const TColor want = frame ? clBlack : inside ? kBlue : clWhite;
            EXPECT_EQ(c->Pixels(x, y), want) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Graphics, CanvasFormats, ::testing::Values(pf24bit, pf32bit));

TEST(Canvas, FrameRectPaintsExactlyTheBorderWithTheBrush)
{
    TBitmap b;
    MakeWhite(b, pf24bit, 12, 10);
    TCanvas* c = b.Canvas();
    c->Brush.Style = bsClear;
    c->FrameRect(Rect(2, 3, 8, 7));
    EXPECT_TRUE(PixelsOf(b, kBlue).empty());
    c->Brush.SetColor(kBlue);
    c->FrameRect(Rect(2, 3, 8, 7));
    std::vector<TPoint> want;
    // Rect(2, 3, 8, 7) ends at column 7 and row 6, and the border is one pixel wide. The loops run
    // in the order of PixelsOf, so the lists compare directly.
    for (int y = 3; y < 7; ++y)
        for (int x = 2; x < 8; ++x)
            if (x == 2 || x == 7 || y == 3 || y == 6) want.push_back(Point(x, y));
    EXPECT_EQ(PixelsOf(b, kBlue), want);
}

TEST(Canvas, SettingTheBrushColourMakesAClearBrushSolidForTheNextText)
{
    TBitmap b;
    MakeWhite(b, pf24bit, 120, 40);
    TCanvas* c = b.Canvas();
    c->Brush.SetColor(clBlack);
    c->FillRect(Rect(0, 0, 120, 40));
    c->Font.Height = 20;
    c->Font.Color = clWhite;
    c->Brush.Style = bsClear;
    c->TextOut(2, 2, QStringLiteral("ii"));
    // A clear brush leaves the black ground between the strokes.
    EXPECT_EQ(c->Pixels(3, 20), clBlack);
    // SetColor does more than assign the field: it also turns the clear brush solid, which is why
    // the next text gets a filled cell.
    c->Brush.SetColor(kGreen);
    EXPECT_EQ(c->Brush.Style, bsSolid);
    const int w = c->TextWidth(QStringLiteral("ii"));
    c->TextOut(60, 2, QStringLiteral("ii"));
    // The cell is filled: its corners are green.
    EXPECT_EQ(c->Pixels(60, 2), kGreen);
    // With a cell height of 20 the last row is 2 + 19 = 21, and the last column is 60 + w - 1.
    // Column 60 + w is already outside and keeps the black ground.
    EXPECT_EQ(c->Pixels(60 + w - 1, 2 + 19), kGreen);
    EXPECT_EQ(c->Pixels(60 + w, 2), clBlack);
}

TEST(Canvas, LineToLeavesItsEndPoint)
{
    struct Case {
        TPoint from, to;
        std::vector<TPoint> painted;
    };
    // The sloping case goes from x = 4 to 0 while y goes from 0 to 2, half a row per step: y is 0,
    // 0.5, 1, 1.5, and the halves land on the lower row, giving 0, 1, 1, 2. A line of no length
    // paints nothing.
    const Case cases[] = {
        {{0, 0}, {5, 0}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {{2, 4}, {2, 1}, {{2, 4}, {2, 3}, {2, 2}}},
        {{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
        {{4, 0}, {0, 2}, {{4, 0}, {3, 1}, {2, 1}, {1, 2}}},
        {{3, 3}, {3, 3}, {}},
    };
    for (const Case& k : cases) {
        TBitmap b;
        MakeWhite(b, pf24bit, 8, 6);
        b.Canvas()->Pen.Color = clBlack;
        b.Canvas()->MoveTo(k.from.x, k.from.y);
        b.Canvas()->LineTo(k.to.x, k.to.y);
        auto black = PixelsOf(b, clBlack);
        auto want = k.painted;
        // The cases list their points in drawing order, which may run upwards or leftwards, so
        // both lists are sorted by row and then column before they are compared.
        auto order = [](const TPoint& a, const TPoint& c) { return a.y != c.y ? a.y < c.y : a.x < c.x; };
        std::sort(black.begin(), black.end(), order);
        std::sort(want.begin(), want.end(), order);
        EXPECT_EQ(black, want) << "line " << k.from.x << "," << k.from.y << " -> " << k.to.x << "," << k.to.y;
        // The pen moves to the end point even though that pixel is not painted.
        EXPECT_EQ(b.Canvas()->PenPos, k.to);
    }
    // The next line starts where the last one stopped, so a polyline closes.
    TBitmap b;
    MakeWhite(b, pf24bit, 8, 6);
    TCanvas* c = b.Canvas();
    c->MoveTo(1, 1);
    c->LineTo(4, 1);
    c->LineTo(4, 4);
    // The first line left (4, 1) out and the second painted it as its start; (4, 4) remains open
    // until another line starts there.
    EXPECT_EQ(c->Pixels(4, 1), clBlack);
    EXPECT_EQ(c->Pixels(4, 4), clWhite);
}

TEST(Canvas, PixelsReadAndWriteAndOutsideIsInvalid)
{
    TBitmap b;
    MakeWhite(b, pf24bit, 3, 2);
    // The three bytes differ (red 0x56, green 0x34, blue 0x12), so a swapped channel would show.
    b.Canvas()->SetPixels(2, 1, 0x123456);
    EXPECT_EQ(b.Canvas()->Pixels(2, 1), 0x123456);
    EXPECT_EQ(b.Canvas()->Pixels(3, 1), CLR_INVALID);
    EXPECT_EQ(b.Canvas()->Pixels(-1, 0), CLR_INVALID);
    b.Canvas()->SetPixels(5, 5, clBlack);  // ignored, no write outside
    EXPECT_EQ(PixelsOf(b, clBlack).size(), 0u);
}

TEST(Font, MsPGothicResolvesToIpaPGothic)
{
    // Fontconfig reports a family under the name of the user's language
    // ("IPA Pゴシック" under a Japanese locale): the faces are compared with
    // what the installed IPA fonts themselves resolve to, which are two
    // different faces wherever both are installed.
    const QString pGothic = QFontInfo(QFont(QStringLiteral("IPAPGothic"))).family();
    const QString gothic = QFontInfo(QFont(QStringLiteral("IPAGothic"))).family();
    // If the fonts were absent, both names could resolve to one fallback face and the comparisons
    // below would prove nothing, so the test stops here.
    ASSERT_NE(pGothic, gothic);
    TFont f;
    // The requested name is written with full-width letters and a full-width space, and has to be
    // matched in that form.
    f.Name = QStringLiteral("ＭＳ Ｐゴシック");
    f.Height = 18;
    EXPECT_EQ(QFontInfo(f.ToQFont()).family(), pGothic);
    f.Name = QStringLiteral("ＭＳ ゴシック");
    EXPECT_EQ(QFontInfo(f.ToQFont()).family(), gothic);
}

TEST(Canvas, PositiveFontHeightIsTheCellHeight)
{
    TBitmap b;
    MakeWhite(b, pf24bit, 10, 10);
    for (int h : {12, 17, 24, 37}) {
        b.Canvas()->Font.Height = h;
        EXPECT_EQ(b.Canvas()->TextHeight(QStringLiteral("概算Ag")), h);
        // ... and the glyphs are sized for it, not merely reported so.
        const QFontMetricsF fm(b.Canvas()->Font.ToQFont());
        EXPECT_NEAR(fm.ascent() + fm.descent(), h, 0.6) << h;
        // A negative height asks for the character height without the internal leading, so the
        // whole cell is at least h high.
        b.Canvas()->Font.Height = -h;
        EXPECT_GE(b.Canvas()->TextHeight(QStringLiteral("概算Ag")), h);
    }
}

TEST(Canvas, ClearBrushTextKeepsTheBackgroundAndSolidBrushFillsTheCell)
{
    for (TBrushStyle style : {bsClear, bsSolid}) {
        TBitmap b;
        b.SetPixelFormat(pf24bit);
        b.SetSize(80, 40);
        TCanvas* c = b.Canvas();
        c->Brush.Color = clRed;
        c->FillRect(Rect(0, 0, 80, 40));
        c->Font.Height = 20;
        c->Font.Color = clBlack;
        // The style is set after the red fill, which needs a solid brush. The direct Color
        // assignment that follows keeps the style, so the clear case stays clear.
        c->Brush.Style = style;
        c->Brush.Color = kBlue;
        const QString text = QStringLiteral("Ｌ口");
        const TSize ext = c->TextExtent(text);
        c->TextOut(5, 8, text);
        // The top-left corner of the cell carries no ink.
        EXPECT_EQ(c->Pixels(5, 8), style == bsClear ? clRed : kBlue);
        EXPECT_EQ(c->Pixels(4, 8), clRed);                   // left of the cell
        EXPECT_EQ(c->Pixels(5 + ext.cx, 8), clRed);          // right of the cell
        EXPECT_EQ(c->Pixels(5, 8 + ext.cy), clRed);          // below the cell
        EXPECT_FALSE(PixelsOf(b, clBlack).empty());          // the glyphs are drawn
        EXPECT_EQ(PixelsOf(b, kBlue).empty(), style == bsClear);
        // The pen ends at the right edge of the text but on its top line, ready for text that
        // continues on the same row.
        EXPECT_EQ(c->PenPos, Point(5 + ext.cx, 8));
    }
}

TEST(Canvas, ColorOnColorStretchIsNearestNeighbourAndHalftoneIsSmooth)
{
    TBitmap src;
    MakeWhite(src, pf24bit, 2, 1);
    src.Canvas()->SetPixels(0, 0, clRed);
    src.Canvas()->SetPixels(1, 0, kBlue);

    TBitmap dst;
    MakeWhite(dst, pf24bit, 4, 1);
    // Two source pixels spread over four: targets 0 and 1 take source 0, targets 2 and 3 take
    // source 1, with no mixed colour between them.
    dst.Canvas()->SetStretchBltMode(COLORONCOLOR);
    dst.Canvas()->StretchDraw(Rect(0, 0, 4, 1), &src);
    EXPECT_EQ(dst.Canvas()->Pixels(0, 0), clRed);
    EXPECT_EQ(dst.Canvas()->Pixels(1, 0), clRed);
    EXPECT_EQ(dst.Canvas()->Pixels(2, 0), kBlue);
    EXPECT_EQ(dst.Canvas()->Pixels(3, 0), kBlue);

    TBitmap wide;
    MakeWhite(wide, pf24bit, 16, 1);
    wide.Canvas()->SetStretchBltMode(HALFTONE);
    wide.Canvas()->StretchDraw(Rect(0, 0, 16, 1), &src);
    int blended = 0;
    for (int x = 0; x < 16; ++x) {
        const TColor p = wide.Canvas()->Pixels(x, 0);
        if (p != clRed && p != kBlue) ++blended;
    }
    // Only the presence of some in-between colour is required, not how many there are or which, so
    // the smoothing filter may change its exact values.
    EXPECT_GT(blended, 0);
}

TEST(Canvas, StretchDIBitsCountsSourceRowsFromTheBottom)
{
    // 2 x 2, 24 bits, bottom-up: the first row in memory is the bottom row.
    BITMAPINFOHEADER bi{};
    bi.biSize = 40;
    bi.biWidth = 2;
    bi.biHeight = 2;
    bi.biPlanes = 1;
    bi.biBitCount = 24;
    bi.biCompression = BI_RGB;
    // Two pixels take 6 bytes, and rows are padded to a multiple of four, so each row has 8 bytes
    // and the picture 16.
    const BYTE bits[16] = {
        0, 0, 255, 0, 255, 0, 0, 0,      // bottom: red, green, padding
        255, 0, 0, 255, 255, 255, 0, 0,  // top: blue, white, padding
    };
    TBitmap b;
    MakeWhite(b, pf24bit, 4, 4);
    TCanvas* c = b.Canvas();
    c->Brush.Color = clBlack;
    c->FillRect(Rect(0, 0, 4, 4));
    // The result is the number of rows drawn. The picture is turned upright: its last row in
    // memory, blue and white, lands at y = 0.
    EXPECT_EQ(StretchDIBits(c, 0, 0, 2, 2, 0, 0, 2, 2, bits, &bi), 2);
    EXPECT_EQ(c->Pixels(0, 0), kBlue);
    EXPECT_EQ(c->Pixels(1, 0), clWhite);
    EXPECT_EQ(c->Pixels(0, 1), clRed);
    EXPECT_EQ(c->Pixels(1, 1), kGreen);

    // Source y 0 with one row is the bottom row.
    EXPECT_EQ(StretchDIBits(c, 2, 3, 2, 1, 0, 0, 2, 1, bits, &bi), 1);
    EXPECT_EQ(c->Pixels(2, 3), clRed);
    EXPECT_EQ(c->Pixels(3, 3), kGreen);
    // The row above the target stays black, so exactly one row was written.
    EXPECT_EQ(c->Pixels(2, 2), clBlack);

    // Bad headers draw nothing.
    BITMAPINFOHEADER bad = bi;
    // In turn: a bit depth that is not accepted, a negative width, and a null pixel pointer. Each
    // returns 0 rows.
    bad.biBitCount = 8;
    EXPECT_EQ(StretchDIBits(c, 0, 0, 2, 2, 0, 0, 2, 2, bits, &bad), 0);
    bad = bi;
    bad.biWidth = -2;
    EXPECT_EQ(StretchDIBits(c, 0, 0, 2, 2, 0, 0, 2, 2, bits, &bad), 0);
    EXPECT_EQ(StretchDIBits(c, 0, 0, 2, 2, 0, 0, 2, 2, nullptr, &bi), 0);
}

TEST(Canvas, APainterCanvasKeepsTheSameRules)
{
    // The printer draws through a painter it keeps open; a QImage stands in.
    QImage page(8, 6, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        // The block ends the painting before the page is examined. The canvas is declared after
        // the painter it draws through and is therefore destroyed first.
        QPainter painter(&page);
        TCanvas c(&painter);
        c.Brush.Color = clRed;
        c.FillRect(Rect(0, 0, 4, 3));
        c.Pen.Color = clBlack;
        c.MoveTo(0, 5);
        c.LineTo(5, 5);
        EXPECT_EQ(c.Pixels(0, 0), CLR_INVALID);  // nothing to read back from a page
    }
    int red = 0;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            if (page.pixel(x, y) == qRgb(255, 0, 0)) {
                ++red;
                EXPECT_TRUE(x < 4 && y < 3);
            }
    EXPECT_EQ(red, 12);
    for (int x = 0; x < 5; ++x) EXPECT_EQ(page.pixel(x, 5), qRgb(0, 0, 0)) << x;
    // The line stops before its end point here too, just as on a bitmap.
    EXPECT_EQ(page.pixel(5, 5), qRgb(255, 255, 255));
}

TEST(Bitmap, GrowingKeepsPixelsAndAssignCopies)
{
    TBitmap b;
    MakeWhite(b, pf24bit, 2, 2);
    b.Canvas()->SetPixels(1, 1, clRed);
    // Growing keeps the old pixels at their coordinates, and the added area comes out white.
    b.SetSize(4, 3);
    EXPECT_EQ(b.Canvas()->Pixels(1, 1), clRed);
    EXPECT_EQ(b.Canvas()->Pixels(3, 2), clWhite);

    TBitmap copy;
    copy.Assign(&b);
    // The source is changed after Assign, so shared pixels would turn the copy blue as well.
    b.Canvas()->SetPixels(1, 1, kBlue);  // the copy does not follow
    EXPECT_EQ(copy.Canvas()->Pixels(1, 1), clRed);
    EXPECT_EQ(copy.PixelFormat(), pf24bit);
    // Assigning null empties the bitmap; ScanLine then returns null, which a caller has to expect.
    copy.Assign(nullptr);
    EXPECT_TRUE(copy.Empty());
    EXPECT_EQ(copy.ScanLine(0), nullptr);
}

}  // namespace
