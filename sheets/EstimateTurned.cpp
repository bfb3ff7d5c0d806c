// Layout 8 on a portrait printer page, turned a quarter turn anticlockwise:
// a point (x, y) of the landscape layout goes to (y, L - x), with the
// layout's n‰ read as n‰ of the short side S. Texts run upwards; every text
// of this sheet has a white cell, so each one is drawn upright into a white
// cell and sent turned.

#include "sheets/EstimateSheet.h"

#include "sheets/PrintGeometry.h"
#include "sheets/SheetPicture.h"
#include "common/ImageGeometry.h"
#include "platform/Graphics.h"
#include "platform/Jpeg.h"
#include "platform/Memory.h"

#include <algorithm>
#include <cstring>

namespace {

// Paints the landscape estimate sheet on portrait paper by swapping the axes: a layout height
// becomes a distance from the left edge, and a layout width is counted back from L. The struct
// carries the canvas, the page size and the font in force, and its text helpers measure and draw
// with that font, so SetFont has to come before them. DrawTurnedEstimate works from the frame and
// header through the rows, total and remarks to the pictures, taking each row's place from the
// line numbers in the model.
struct Turned {
    TCanvas* c;
    int S;
    int L;
    int Pm(int n) const { return S * n / 1000; }
    TFont font;

    void SetFont(int height, unsigned style)
    {
        font = TFont{};
        font.Name = QStringLiteral("ＭＳ Ｐゴシック");
        font.Height = height;
        font.Style = style;
        font.Color = clBlack;
    }
    // The font lives in this struct and is not set on the target canvas, so a scratch bitmap
    // supplies a canvas to measure with. Text measures its cell in the same font, which keeps
    // alignment and drawn length equal.
    int Width(const QString& text) const
    {
        TBitmap b;
        b.SetSize(1, 1);
        b.Canvas()->Font = font;
        return b.Canvas()->TextWidth(text);
    }
    // A text whose start point on paper is (x, y), running upwards.
    void Text(int x, int y, const QString& text) const
    {
        if (text.isEmpty()) return;
        TBitmap cell;
        cell.SetPixelFormat(pf24bit);
        cell.Canvas()->Font = font;
        const TSize ext = cell.Canvas()->TextExtent(text);
        if (ext.cx <= 0 || ext.cy <= 0) return;
        cell.SetSize(ext.cx, ext.cy);
        cell.Canvas()->Brush.SetColor(clWhite);
        cell.Canvas()->FillRect(Rect(0, 0, ext.cx, ext.cy));
        cell.Canvas()->TextOut(0, 0, text);
        LPBITMAPINFOHEADER info = NewBitmapInfo(ext.cx, ext.cy);
        if (!info) return;
        const int stride = BgrRowStride(ext.cx);
        BYTE* bits = static_cast<BYTE*>(MemAlloc(std::size_t(info->biSizeImage) + 2));
        if (bits) {
            // The bitmap rows are stored bottom up: in a cell 20 high, the top row goes to row 19.
            // Only the pixel bytes are copied; the rest of the stride is padding.
            for (int row = 0; row < ext.cy; ++row)
                std::memcpy(bits + std::size_t(ext.cy - 1 - row) * stride, cell.ScanLine(row), std::size_t(ext.cx) * 3);
            LPBITMAPINFOHEADER tInfo = nullptr;
            BYTE* tBits = nullptr;
            // Turning swaps the sides, and y is the lower end of the text. A cell of 120 × 20
            // covers 20 across and runs from y − 120 down to y, at its own size without scaling.
            if (TurnQuarterAnticlockwise(info, bits, tInfo, tBits))
                StretchDIBits(c, x, y - ext.cx, ext.cy, ext.cx, 0, 0, ext.cy, ext.cx, tBits, tInfo);
            MemFree(tBits);
            FreeBitmapInfo(tInfo);
            MemFree(bits);
        }
        FreeBitmapInfo(info);
    }
    // Screen placements turned: left edge at screen x, top at screen y.
    void At(int sx, int sy, const QString& t) const { Text(sy, L - sx, t); }
    // k is the right edge in per mille, unlike the pixel arguments of At and Centred. With L =
    // 3000, Pm(k) = 1000 and a text 200 long, it starts at 2200 and runs up to 2000, which is L −
    // Pm(k).
    void Right(int k, int sy, const QString& t) const { Text(sy, L - Pm(k) + Width(t), t); }
    // With L = 3000, x0 = 100, w = 400 and a text 200 long, the start is 2800 and the end 2600,
    // leaving 100 free on both sides of the box.
    void Centred(int x0, int w, int sy, const QString& t) const { Text(sy, L - x0 - (w - Width(t)) / 2, t); }
    // Takes paper coordinates as they are, while the text helpers above take layout positions and
    // turn them.
    void Line(int x1, int y1, int x2, int y2) const
    {
        c->MoveTo(x1, y1);
        c->LineTo(x2, y2);
    }
};

}  // namespace

void DrawTurnedEstimate(TCanvas* c, const TSheetScene& sheet, const EstimateTableModel& t, int S, int L)
{
    Turned p{c, S, L, {}};
    const auto pm = [&p](int n) { return p.Pm(n); };
    const int big = S / 42, regular = S / 54, small = S / 72;
    const int iPrnWidth = S - pm(40) - pm(10), iPrnHeight = L - pm(10) - pm(10);
    const int iCenterX = pm(10) + iPrnWidth / 2, iCenterY = pm(10) + iPrnHeight / 2;
    // These sizes follow the paper: iImageX is the room across it, which is the height of a
    // picture in the layout, and iImageY is the room for its width.
    const int iImageX = (iPrnWidth - 3 * pm(50)) / 2, iImageY = (iPrnHeight - 3 * pm(30)) / 2;
    const int iEstHeight = iCenterY - pm(20);

    // Page frame; subject; customer's name; sheet title.
    c->Brush.SetColor(clBlack);
    c->FrameRect(Rect(pm(10), pm(10), S - pm(40), L - pm(10)));
    c->Brush.SetColor(clWhite);
    p.SetFont(regular, 0);
    p.Text(pm(36), L - pm(680) + p.Width(sheet.title), sheet.title);
    p.SetFont(regular, fsUnderline);
    p.Text(pm(36), L - pm(40), sheet.estimateTexts[3]);
    p.SetFont(big, 0);
    const QString title = QStringLiteral("概算見積");
    p.Text(pm(30), (L - pm(20)) - (iEstHeight - p.Width(title)) / 2, title);

    // Header rules and column lines: a screen rule at y is a paper line at x = y.
    const int top = iCenterY + pm(20), bottom = L - pm(20);
    // top is the right end of the rule in the layout and bottom its left end, since layout x is
    // counted back from L.
    const auto rule = [&](int sy) { p.Line(sy, top, sy, bottom); };
    for (int k = 0; k < 4; ++k) rule(pm(60 + 30 * k));
    const int end = pm(675) + pm(150);
    // The lines start at different header rules because the cells differ by row: 540‰ also divides
    // the validity row and starts at 90‰, 470‰ and 590‰ begin at the column heads, and 370‰ exists
    // in the validity row alone.
    p.Line(pm(60), L - pm(220), end, L - pm(220));
    p.Line(pm(120), L - pm(470), end, L - pm(470));
    p.Line(pm(90), L - pm(540), end, L - pm(540));
    p.Line(pm(120), L - pm(590), end, L - pm(590));
    p.Line(pm(90), L - pm(370), pm(120), L - pm(370));

    // Header block.
    p.SetFont(small, 0);
    const int h1 = pm(70), h2 = pm(100), h3 = pm(130);
    p.Centred(pm(20), pm(200), h1, QStringLiteral("発行元"));
    p.Centred(pm(220), pm(490), h1, sheet.estimateTexts[0]);
    p.Centred(pm(20), pm(200), h2, QStringLiteral("発行日"));
    p.Centred(pm(220), pm(150), h2, sheet.estimateTexts[1]);
    p.Centred(pm(370), pm(170), h2, QStringLiteral("有効期限"));
    p.Centred(pm(540), pm(150), h2, sheet.estimateTexts[2]);
    p.Centred(pm(20), pm(200), h3, QStringLiteral("部位名称"));
    p.Centred(pm(220), pm(250), h3, QStringLiteral("名称"));
    p.Centred(pm(470), pm(70), h3, QStringLiteral("単価"));
    p.Centred(pm(540), pm(50), h3, QStringLiteral("数量"));
    p.Centred(pm(590), pm(100), h3, QStringLiteral("小計"));

    // Rows.
    const auto rowX = [&](int r) { return (r * 25 * S) / 1000 + pm(150); };
    // rowX multiplies before dividing, so rounding does not build up from row to row: with S =
    // 2130, row 4 lies 213 below row 0, where four rounded steps of 53 would give 212.
    for (const EstimateTableRow& row : t.rows) {
        const int x = rowX(row.line), y = x + pm(8);
        rule(x);
        p.Centred(pm(20), pm(200), y, row.name);
        if (!row.material.isEmpty()) p.Centred(pm(220), pm(250), y, row.material);
        if (!row.unitPrice.isEmpty()) p.Right(530, y, row.unitPrice);
        if (!row.quantity.isEmpty()) p.Right(row.item ? 584 : 586, y, row.quantity);
        if (!row.amount.isEmpty()) p.Right(680, y, row.amount);
    }
    // With no rows at all closingLine is 0, and this falls on the last header rule at 150‰.
    rule(rowX(t.closingLine));
    if (t.discountLine >= 0) {
        rule(rowX(t.discountLine));
        p.Centred(pm(20), pm(200), rowX(t.discountLine) + pm(8), QStringLiteral("値引き"));
        p.Right(680, rowX(t.discountLine) + pm(8), t.discountAmount);
    }
    if (t.groundworkLine >= 0) {
        rule(rowX(t.groundworkLine));
        p.Centred(pm(20), pm(200), rowX(t.groundworkLine) + pm(8), QStringLiteral("基礎工事費"));
        p.Right(680, rowX(t.groundworkLine) + pm(8), t.groundworkAmount);
    }
    const int totalX = rowX(t.totalLine);
    rule(totalX);
    rule(totalX + pm(2));
    p.Centred(pm(520), pm(50), totalX + pm(8), QStringLiteral("合計"));
    p.Right(680, totalX + pm(8), t.totalAmount);

    // Remarks and their frame.
    const int x0 = totalX + pm(8) + pm(30);
    p.At(pm(70), x0 + pm(8), QStringLiteral("備考："));
    for (int k = 0; k < 4; ++k) p.At(pm(115), x0 + pm(8) + k * pm(18), sheet.estimateTexts[4 + k]);
    c->Brush.SetColor(clBlack);
    c->FrameRect(Rect(x0, iCenterY + pm(50), S - pm(46), L - pm(50)));

    // Pictures, turned, in tiles, with their captions.
    if (sheet.info && sheet.info->biWidth > 0 && sheet.info->biHeight > 0) {
        const int bw = sheet.info->biWidth, bh = sheet.info->biHeight;
        // The scene's width runs along the paper's height, so bw is fitted to iImageY and bh to
        // iImageX. For a scene of 800 × 600 in 900 across by 1000 down, r is 1.25 and the turned
        // picture is 750 × 1000.
        const double r = std::min(double(iImageY) / bw, double(iImageX) / bh);
        const int iWidth = int(bh * r + 0.5), iHeight = int(bw * r + 0.5);
        // The layout's left edge of the picture becomes its lower edge on paper, so its height is
        // taken off once more to get the top.
        const int tops = L - (iCenterY + pm(30) / 2 + (iImageY - iHeight) / 2) - iHeight;
        for (int k = 0; k < 2; ++k) {
            const BYTE* source = sheet.pictures[k];
            const int left = (k == 0 ? pm(50) + pm(10) : iCenterX + pm(50) / 2) + (iImageX - iWidth) / 2;
            LPBITMAPINFOHEADER bInfoR = nullptr;
            BYTE* bImageR = nullptr;
            // Without memory for the turned copy the slot and its captions stay empty.
            if (!source || !TurnQuarterAnticlockwise(sheet.info, source, bInfoR, bImageR)) continue;
            SendPictureInTiles(c, bInfoR, bImageR, left, tops, iWidth, iHeight);
            MemFree(bImageR);
            FreeBitmapInfo(bInfoR);
            c->Brush.SetColor(clWhite);
            for (int line = 0; line < 2; ++line) {
                // Right of the picture on paper is below it in the layout. With iHeight = 1000 and
                // a caption 200 long, the text starts 600 below tops and ends at 400, centred on
                // the picture.
                const QString& caption = sheet.captions[k][line];
                p.Text(left + iWidth + pm(line ? 20 : 3), tops + (iHeight + p.Width(caption)) / 2, caption);
            }
        }
    }
    DrawTurnedEstimateLogo(c, sheet, S, L);
}
