// The estimate sheets on a canvas: the table and the pages of layouts 6, 7
// and 8.

#include "sheets/EstimateSheet.h"

#include "common/BmpDecode.h"
#include "common/FileCom.h"
#include "sheets/PrintGeometry.h"
#include "common/ImageGeometry.h"
#include "platform/BinaryFile.h"
#include "platform/Graphics.h"
#include "platform/Memory.h"
#include "platform/Paths.h"
#include "sheets/SheetPicture.h"

#include <algorithm>
#include <vector>

namespace {

// Measures with the font now selected, so SetFont must come first. Text wider than w spreads
// evenly past both sides: 140 in a width of 100 starts 20 left of x.
void TextCentred(TCanvas* c, int x, int w, int y, const QString& text)
{
    c->TextOut(x + (w - c->TextWidth(text)) / 2, y, text);
}

// x is the right edge where the text ends, which lines up the amounts of a column.
void TextRight(TCanvas* c, int x, int y, const QString& text) { c->TextOut(x - c->TextWidth(text), y, text); }

void Line(TCanvas* c, int x1, int y1, int x2, int y2)
{
    c->MoveTo(x1, y1);
    c->LineTo(x2, y2);
}

// Also puts the colour back to black, so a colour set earlier does not survive a change of font.
void SetFont(TCanvas* c, int height, unsigned style)
{
    c->Font.Name = QStringLiteral("ＭＳ Ｐゴシック");
    c->Font.Height = height;
    c->Font.Style = style;
    c->Font.Color = clBlack;
}

// A picture that is missing or cannot be decoded is left out.
bool LoadLogo(const TSheetScene& sheet, SheetPicture& logo)
{
    return ReadSheetBmp(EstimateLogoPath(sheet), logo, kThumbnailBmp);
}

// Leaves the page unchanged when the logo is switched off, absent or unreadable. Its place depends
// on the layout and the picture's proportion, hence the load before the rectangle is worked out.
void DrawLogo(TCanvas* c, const TSheetScene& sheet, int layout, int W, int H, SheetTwin twin)
{
    if (!sheet.printLogo || !FileExists(EstimateLogoPath(sheet))) return;
    SheetPicture logo;
    if (!LoadLogo(sheet, logo)) return;
    if (twin == SheetTwin::Preview) SetStretchBltMode(c, COLORONCOLOR);
    DrawSheetPicture(c, logo, EstimateLogoRect(W, H, layout, logo.Width(), logo.Height(), twin));
}

// The scene image of slot k fitted to size at (x, y): resampled for the
// preview, sent in tiles from the full buffer to the printer.
void DrawScene(TCanvas* c, const TSheetScene& sheet, int k, int x, int y, TSize size, SheetTwin twin)
{
    // Slots can be empty one by one; a slot without pixels leaves its place blank.
    const BYTE* source = sheet.pictures[k];
    if (!sheet.info || !source || size.cx <= 0 || size.cy <= 0) return;
    const int bw = sheet.info->biWidth, bh = sheet.info->biHeight;
    if (twin == SheetTwin::Printer) {
        SendPictureInTiles(c, sheet.info, source, x, y, size.cx, size.cy);
        return;
    }
    // Header and pixel buffer belong to this function and are both released below, the header also
    // when the buffer could not be had.
    LPBITMAPINFOHEADER info = NewBitmapInfo(size.cx, size.cy);
    if (!info) return;
    BYTE* image = static_cast<BYTE*>(MemAlloc(std::size_t(info->biSizeImage) + 2));
    if (image) {
        // Resamples to the exact target size, so the StretchDIBits call after it copies pixel for
        // pixel.
        PFileCom->Stretch(bw, bh, source, size.cx, size.cy, image);
        SetStretchBltMode(c, COLORONCOLOR);
        StretchDIBits(c, x, y, size.cx, size.cy, 0, 0, size.cx, size.cy, image, info);
        MemFree(image);
    }
    FreeBitmapInfo(info);
}

// Measures are thousandths of the height, across the page too. At H = 2000 the frame lies 20 in
// from the top and sides and ends at 1920, leaving an 80 pixel band below for the logo. The brush
// is left white.
void PageFrame(TCanvas* c, int W, int H)
{
    const auto pm = [H](int n) { return H * n / 1000; };
    c->Brush.SetColor(clBlack);
    c->FrameRect(Rect(pm(10), pm(10), W - pm(10), H - pm(40)));
    c->Brush.SetColor(clWhite);
}

void CustomerName(TCanvas* c, const TSheetScene& sheet, int H)
{
    SetFont(c, EstimateFontHeights(H).regular, fsUnderline);
    c->TextOut(H * 36 / 1000, H * 36 / 1000, sheet.estimateTexts[3]);
}

}  // namespace

// The image layout keeps the upper half for the picture and starts its table just above the
// middle; other layouts count from the page's top.
int EstimateTableGeometry::TableTop() const { return layout == kEstimateLayoutImage ? H / 2 - Pm(50) : 0; }
int EstimateTableGeometry::TitleTop() const
{
    return layout == kEstimateLayoutImage ? TableTop() + Pm(30) : Pm(32);
}
// The four header rules, k from 0 to 3, are 30 thousandths apart. Rule 3 falls on RowTop(0), so
// the header's last rule is also the top of the first row; moving one means moving the other.
int EstimateTableGeometry::HeaderRule(int k) const
{
    return layout == kEstimateLayoutImage ? TableTop() + Pm(50 + 30 * k) : Pm(60 + 30 * k);
}
int EstimateTableGeometry::HeaderText(int k) const
{
    return layout == kEstimateLayoutImage ? TableTop() + Pm(60 + 30 * k) : Pm(70 + 30 * k);
}
// Multiplies before dividing, so that rounding does not grow from row to row. At H = 1990 in the
// image layout, row 3 lies 143 below row 0, where three truncated steps of 47 would give 141.
int EstimateTableGeometry::RowTop(int r) const
{
    if (layout == kEstimateLayoutImage) return (r * 24 * H) / 1000 + TableTop() + Pm(140);
    return (r * 25 * H) / 1000 + Pm(150);
}
// Fixed for each layout, however many rows the model holds. The image layout allows 11 rows of 24
// and 2 thousandths more; the others allow 27 rows of 25.
int EstimateTableGeometry::ColumnEnd() const
{
    return layout == kEstimateLayoutImage ? Pm(264) + TableTop() + Pm(142) : Pm(675) + Pm(150);
}
// In the landscape layout this rests on estWidth, which DrawEstimatePage must fill before the
// table is drawn.
int EstimateTableGeometry::RuleRight() const { return layout == kEstimateLayoutLandscape ? estWidth : W - Pm(20); }
int EstimateTableGeometry::RemarksRight() const
{
    return layout == kEstimateLayoutLandscape ? estWidth - Pm(50) : W - Pm(50);
}
int EstimateTableGeometry::RemarksGap() const
{
    return layout == kEstimateLayoutImage ? Pm(20) : layout == kEstimateLayoutTable ? Pm(40) : Pm(30);
}
int EstimateTableGeometry::RemarksFirst() const { return layout == kEstimateLayoutImage ? Pm(5) : Pm(8); }
int EstimateTableGeometry::TitleWidth() const { return layout == kEstimateLayoutLandscape ? estWidth : W; }
// Part rows on the printer end 2 thousandths further right than item rows or any row of the
// preview.
int EstimateTableGeometry::QuantityRight(bool item) const
{
    return twin == SheetTwin::Printer && !item ? Pm(586) : Pm(584);
}

// Splits the framed area in two: estimate on the left, two pictures stacked on the right. W = 2800
// and H = 2000 give a framed area of 2760 x 1900, its centre at (1400, 970), picture boxes of 1290
// x 800 and an estimate width of 1360.
EstimateLandscapeGeometry EstimateLandscape(int W, int H)
{
    const auto pm = [H](int n) { return H * n / 1000; };
    EstimateLandscapeGeometry g;
    g.iPrnWidth = W - pm(10) - pm(10);
    g.iPrnHeight = H - pm(40) - pm(10);
    g.iSpaceX = pm(30);
    g.iSpaceY = pm(50);
    g.iCenterX = pm(10) + g.iPrnWidth / 2;
    g.iCenterY = pm(10) + g.iPrnHeight / 2;
    g.iImageX = (g.iPrnWidth - 3 * g.iSpaceX) / 2;
    g.iImageY = (g.iPrnHeight - 3 * g.iSpaceY) / 2;
    g.iEstWidth = g.iCenterX - pm(20);
    return g;
}

// Heights follow the page height, so text keeps its share of the page at any resolution: H = 2000
// gives 50, 37 and 28.
EstimateFonts EstimateFontHeights(int H) { return {H / 40, H / 54, H / 70}; }

// Takes the smaller of the two scales, enlarging as well as shrinking, and rounds to the nearest
// pixel. For 640 x 480 in 1290 x 800 the height decides at 1.667, giving 1067 x 800.
TSize EstimateFit(int bw, int bh, double boxW, double boxH)
{
    if (bw <= 0 || bh <= 0) return {};
    const double r = std::min(boxW / bw, boxH / bh);
    return {int(bw * r + 0.5), int(bh * r + 0.5)};
}

// Limits the picture to about 80% of the page's width and 40% of its height. On a 2000 x 2800
// page, 640 x 480 gets the smaller of 2.5 and 2.333, so 1493 x 1120. Plain double constants differ
// slightly and could tip a rounding by a pixel.
TSize EstimateImageFit(int W, int H, int bw, int bh)
{
    if (bw <= 0 || bh <= 0) return {};
    // The factors are single-precision constants widened to double.
    const double r = std::min(double(W) / bw * double(0.8f), double(H) / bh * double(0.4f));
    return {int(bw * r + 0.5), int(bh * r + 0.5)};
}

// The logo is 36 thousandths of H high and as wide as its proportion asks. With W = 1400, H = 2000
// and a 300 x 100 picture it is 216 x 72 at (592, 1924).
TRect EstimateLogoRect(int W, int H, int layout, int pw, int ph, SheetTwin twin)
{
    if (pw <= 0 || ph <= 0) return {};
    const auto pm = [H](int n) { return H * n / 1000; };
    const int w = pm(36) * pw / ph;
    const int left = layout == kEstimateLayoutLandscape ? W - w - pm(10) : W / 2 - w / 2;
    const int top = H - pm(38);
    // The two bottoms can differ by a pixel through truncation: at H = 1990 the printer gets 1915
    // + 71 = 1986 and the preview 1990 - 3 = 1987.
    return Rect(left, top, left + w, twin == SheetTwin::Printer ? top + pm(36) : H - pm(2));
}

// The file name is joined on without a separator, so programFolder has to end with one.
QString EstimateLogoPath(const TSheetScene& sheet) { return sheet.scene.programFolder + QStringLiteral("PrintLogo.bmp"); }

// Draws the logo for a page lying on its side. S stands where H stands in EstimateLogoRect, and
// the landscape layout's bottom right corner becomes the top right one.
void DrawTurnedEstimateLogo(TCanvas* c, const TSheetScene& sheet, int S, int /*L*/)
{
    if (!sheet.printLogo || !FileExists(EstimateLogoPath(sheet))) return;
    SheetPicture logo;
    if (!LoadLogo(sheet, logo)) return;
    const int pw = logo.Width(), ph = logo.Height();
    LPBITMAPINFOHEADER bInfoLogo = nullptr;
    BYTE* bImageLogo = nullptr;
    if (!TurnQuarterAnticlockwise(logo.info, logo.bits, bInfoLogo, bImageLogo)) return;
    // After the quarter turn the picture is ph wide and pw high, so the source size is passed
    // swapped. S = 2000 and a 300 x 100 logo give w = 72 and h = 216 at (1924, 20).
    const int w = S * 36 / 1000, h = w * pw / ph;
    StretchDIBits(c, S - S * 38 / 1000, S * 10 / 1000, w, h, 0, 0, ph, pw, bImageLogo, bInfoLogo);
    // The turned copy is a separate allocation that this function must release, pixels and header
    // both.
    MemFree(bImageLogo);
    FreeBitmapInfo(bInfoLogo);
}

// Places the model's ready-made texts by the measures of g and works out no prices. Rows are found
// by their line number, so the model decides the order and any gaps.
void DrawEstimateTable(TCanvas* c, const TSheetScene& sheet, const EstimateTableModel& t, const EstimateTableGeometry& g)
{
    const auto pm = [&g](int n) { return g.Pm(n); };
    const EstimateFonts f = EstimateFontHeights(g.H);
    const int R = g.RuleRight();
    const auto rule = [&](int y) { Line(c, pm(20), y, R, y); };

    // Header block.
    SetFont(c, g.layout == kEstimateLayoutImage ? f.regular : f.big, fsBold);
    c->Brush.Style = bsClear;
    TextCentred(c, 0, g.TitleWidth(), g.TitleTop(), QStringLiteral("概算見積"));
    for (int k = 0; k < 4; ++k) rule(g.HeaderRule(k));
    const int end = g.ColumnEnd();
    // The column lines start at different rules because header cells are merged: the issuer's cell
    // spans the whole first row, 370 divides only the dates row, and 470 and 590 begin at the
    // column heads.
    Line(c, pm(220), g.HeaderRule(0), pm(220), end);
    Line(c, pm(470), g.HeaderRule(2), pm(470), end);
    Line(c, pm(540), g.HeaderRule(1), pm(540), end);
    Line(c, pm(590), g.HeaderRule(2), pm(590), end);
    Line(c, pm(370), g.HeaderRule(1), pm(370), g.HeaderRule(2));
    SetFont(c, f.small, 0);
    // A clear brush keeps the text from painting over the rules beside it.
    c->Brush.Style = bsClear;
    TextCentred(c, pm(20), pm(200), g.HeaderText(0), QStringLiteral("発行元"));
    TextCentred(c, pm(220), pm(490), g.HeaderText(0), sheet.estimateTexts[0]);
    TextCentred(c, pm(20), pm(200), g.HeaderText(1), QStringLiteral("発行日"));
    TextCentred(c, pm(220), pm(150), g.HeaderText(1), sheet.estimateTexts[1]);
    TextCentred(c, pm(370), pm(170), g.HeaderText(1), QStringLiteral("有効期限"));
    TextCentred(c, pm(540), pm(150), g.HeaderText(1), sheet.estimateTexts[2]);
    const int heads = g.HeaderText(2);
    TextCentred(c, pm(20), pm(200), heads, QStringLiteral("部位名称"));
    TextCentred(c, pm(220), pm(250), heads, QStringLiteral("名称"));
    TextCentred(c, pm(470), pm(70), heads, QStringLiteral("単価"));
    TextCentred(c, pm(540), pm(50), heads, QStringLiteral("数量"));
    TextCentred(c, pm(590), pm(100), heads, QStringLiteral("小計"));

    // 2, 3. Part and item rows.
    for (const EstimateTableRow& row : t.rows) {
        // Uses row.line, not the loop's position, so lines may be skipped.
        const int top = g.RowTop(row.line);
        const int y = top + pm(8);
        rule(top);
        TextCentred(c, pm(20), pm(200), y, row.name);
        if (!row.material.isEmpty()) TextCentred(c, pm(220), pm(250), y, row.material);
        // Figures end 6 thousandths before their column line: 534 before 540, and about 584 before
        // 590.
        if (!row.unitPrice.isEmpty()) TextRight(c, pm(534), y, row.unitPrice);
        if (!row.quantity.isEmpty()) TextRight(c, g.QuantityRight(row.item), y, row.quantity);
        if (!row.amount.isEmpty()) TextRight(c, pm(684), y, row.amount);
    }
    // Closing rule.
    rule(g.RowTop(t.closingLine));
    // Discount and foundation work.
    if (t.discountLine >= 0) {
        const int top = g.RowTop(t.discountLine);
        rule(top);
        TextCentred(c, pm(20), pm(200), top + pm(8), QStringLiteral("値引き"));
        TextRight(c, pm(684), top + pm(8), t.discountAmount);
    }
    if (t.groundworkLine >= 0) {
        const int top = g.RowTop(t.groundworkLine);
        rule(top);
        TextCentred(c, pm(20), pm(200), top + pm(8), QStringLiteral("基礎工事費"));
        TextRight(c, pm(684), top + pm(8), t.groundworkAmount);
    }
    // Total.
    const int totalTop = g.RowTop(t.totalLine);
    rule(totalTop);
    // A second rule 2 thousandths lower makes the total's double line.
    rule(totalTop + pm(2));
    const int totalText = totalTop + pm(8);
    TextCentred(c, pm(520), pm(50), totalText, QStringLiteral("合計"));
    TextRight(c, pm(684), totalText, t.totalAmount);
    // Remarks.
    const int y0 = totalText + g.RemarksGap();
    const int first = y0 + g.RemarksFirst();
    c->TextOut(pm(70), first, QStringLiteral("備考："));
    // Entries 4 to 7 of estimateTexts are the remark lines, set 18 thousandths apart to the right
    // of the label.
    for (int k = 0; k < 4; ++k) c->TextOut(pm(70) + pm(45), first + k * pm(18), sheet.estimateTexts[4 + k]);
    c->Brush.SetColor(clBlack);
    c->FrameRect(Rect(pm(50), y0, g.RemarksRight(), g.H - pm(46)));
}

// Draws frame, heading, table and pictures in that order. The image and table layouts are complete
// after the table; the landscape layout goes on to its right half.
void DrawEstimatePage(TCanvas* c, const TSheetScene& sheet, const EstimateTableModel& table, int layout, int W, int H,
                      SheetTwin twin)
{
    if (!c || W <= 0 || H <= 0 || !EstimateSheetLayout(layout)) return;
    const auto pm = [H](int n) { return H * n / 1000; };
    const EstimateFonts f = EstimateFontHeights(H);
    // estWidth starts at 0 and is filled only in the landscape branch below, before the table asks
    // for its right edge.
    EstimateTableGeometry g{W, H, layout, twin, 0};
    PageFrame(c, W, H);
    if (layout == kEstimateLayoutImage) {
        SetFont(c, f.big, 0);
        const int tw = c->TextWidth(sheet.title);
        const int left = (W - tw) / 2;
        c->TextOut(left, pm(28), sheet.title);
        c->Brush.SetColor(clBlack);
        c->FrameRect(Rect(left - pm(10), pm(23), left + pm(10) + tw, pm(55)));
        c->Brush.SetColor(clWhite);
        CustomerName(c, sheet, H);
        if (sheet.info) {
            const TSize s = EstimateImageFit(W, H, sheet.info->biWidth, sheet.info->biHeight);
            // Centres the picture in the upper half, then lowers it to clear the title. At H =
            // 2800 a picture 1120 high starts at 140 + 56 = 196 and ends at 1316.
            DrawScene(c, sheet, 0, (W - s.cx) / 2, (H / 2 - s.cy) / 2 + pm(20), s, twin);
        }
        DrawLogo(c, sheet, layout, W, H, twin);
    } else if (layout == kEstimateLayoutTable) {
        SetFont(c, f.regular, 0);
        TextRight(c, pm(680), pm(36), sheet.title);
        CustomerName(c, sheet, H);
        DrawLogo(c, sheet, layout, W, H, twin);
    } else {
        const EstimateLandscapeGeometry lg = EstimateLandscape(W, H);
        g.estWidth = lg.iEstWidth;
        SetFont(c, f.regular, 0);
        TextRight(c, pm(680), pm(36), sheet.title);
        CustomerName(c, sheet, H);
    }
    c->Brush.SetColor(clWhite);
    c->Font.Color = clBlack;
    DrawEstimateTable(c, sheet, table, g);
    if (layout != kEstimateLayoutLandscape) return;

    const EstimateLandscapeGeometry lg = EstimateLandscape(W, H);
    // Both pictures share one header and so one size. Without a header the size is zero: DrawScene
    // draws nothing, and the captions are centred on the middle of the picture column.
    const TSize s =
        sheet.info ? EstimateFit(sheet.info->biWidth, sheet.info->biHeight, lg.iImageX, lg.iImageY) : TSize{};
    const int left = lg.iCenterX + lg.iSpaceX / 2 + (lg.iImageX - s.cx) / 2;
    // Each picture is centred in its own box. With H = 2000 and a height of 800 the tops are 120
    // and 1020, which leaves room for two caption lines under the upper one.
    const int tops[2] = {lg.iSpaceY + pm(10) + (lg.iImageY - s.cy) / 2,
                         lg.iCenterY + lg.iSpaceY / 2 + (lg.iImageY - s.cy) / 2};
    for (int k = 0; k < 2; ++k) {
        DrawScene(c, sheet, k, left, tops[k], s, twin);
        c->Brush.SetColor(clWhite);
        SetFont(c, f.small, 0);
        TextCentred(c, left, s.cx, tops[k] + s.cy + pm(3), sheet.captions[k][0]);
        TextCentred(c, left, s.cx, tops[k] + s.cy + pm(20), sheet.captions[k][1]);
    }
    DrawLogo(c, sheet, layout, W, H, twin);
}
