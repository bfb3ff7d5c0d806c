// The texture arrangement sheet: layout and drawing.

#include "sheets/ArrangeSheet.h"

#include "files/FileAc.h"
#include "platform/Graphics.h"
#include "platform/Paths.h"
#include "platform/Strings.h"
#include "sheets/PrintFiles.h"

#include <algorithm>
#include <cstdint>

namespace {

// The dialog keeps the settings within these; values from elsewhere are
// brought into them so that the grid always has a ring and a centre.
constexpr int kMarginMax = 200;
// Three is the smallest grid with both a ring and a centre: 3 x 3 gives 8 ring cells round 1 inner
// cell. At the maximum, 10 x 10, the ring has 2 x 10 + 2 x 8 = 36 cells.
constexpr int kLinesMin = 3;
constexpr int kLinesMax = 10;

// Size of the preview's texture thumbnails.
constexpr int kArrangeViewSize = 512;

// The material record's text fields hold 100 characters.
constexpr int kMatTextCapacity = 101;

// Text buffers that one LoadMatSize call fills. They start uninitialised, so read them only after
// ReadMatRecord has returned true.
struct MatRecord {
    char16_t corp[kMatTextCapacity];
    char16_t name[kMatTextCapacity];
    char16_t mark[kMatTextCapacity];
    char16_t price[kMatTextCapacity];
    char16_t info[kMatTextCapacity];
};

// Looks the record up by the texture's path. The call also hands back size and direct, which the
// sheet has no use for and drops.
bool ReadMatRecord(const QString& texture, MatRecord& m)
{
    if (!PFileAc) return false;
    int size = 0, direct = 0;
    return PFileAc->LoadMatSize(texture, kMatTextCapacity, size, direct, m.corp, m.name, m.mark, m.price, m.info);
}

// The texture's picture for the preview, through the thumbnail readers: a
// BMP at view size 512, a JPEG at full size. False when nothing was read.
bool PreviewTexture(const QString& path, TBitmap& bitmap)
{
    if (!PFileAc) return false;
    // Upper-casing lets ".jpg" and ".JPG" reach the same reader. An extension such as ".jpeg"
    // matches neither branch and counts as not read.
    const QString ext = UpperCase(ExtractFileExt(path));
    bool read = false;
    if (ext == QStringLiteral(".BMP"))
        read = PFileAc->ViewBMPLoadFromFile(path, kArrangeViewSize, &bitmap);
    else if (ext == QStringLiteral(".JPG"))
        read = PFileAc->ViewJPGLoadFromFile(path, &bitmap);
    return read && bitmap.Width() > 0 && bitmap.Height() > 0;
}

// Draws one cell: frame and tab first, then the picture, then the texts over them. corner is the
// cell's pixel corner, while sx and sy are the swatch's own corner, moved in by the spare space
// g.dx and g.dy.
void DrawSwatch(TCanvas* c, const TSheetScene& sheet, const ArrangeLayout& g, const TScenePart& part, TPoint corner,
                SheetTwin twin)
{
    const int X = corner.x, Y = corner.y;
    const int sx = X + g.dx, sy = Y + g.dy;
    const double s = g.dTexRatio;
    c->Brush.SetColor(clBlack);
    c->FrameRect(Rect(sx, sy, sx + g.cw + 1, sy + g.ch + 1));
    c->Brush.SetColor(sheet.arrangeTabColor);
    c->FillRect(Rect(g.Tex(sx, 6), g.Tex(sy, 6), int(sx + 105 * s + 1), int(sy + 20 * s + 1)));
    c->Brush.Color = clWhite;
    c->Brush.Style = bsClear;
    c->Font.Height = g.iFontRegular;

    // A missing texture, or one whose path would leave its folder, keeps
    // its frame and tab.
    QString path;
    // The order of the tests matters: PageTexturePath fills path, which FileExists then reads.
    // Returning here also leaves out the part's name below.
    if (part.materialName.isEmpty() || !PageTexturePath(part, path) || !FileExists(path)) return;

    const int bw = int(100 * s), bh = int(50 * s);
    // Fits a picture into the box of 100 x 50 swatch units and turns its offset into one from the
    // cell corner, g.dx and g.dy included; callers therefore add X and Y, not sx and sy. At s = 2
    // the box is 200 x 100 pixels: a 400 x 400 picture becomes 100 x 100 with ox = 50, then moves
    // a further 12 right and 52 down, plus g.dx and g.dy.
    const auto place = [&](int w, int h) {
        ArrangeFit f = ArrangeFitInBox(w, h, bw, bh);
        f.ox = int(f.ox + g.dx + 6 * s);
        f.oy = int(f.oy + g.dy + 26 * s);
        return f;
    };
    if (twin == SheetTwin::Preview) {
        TBitmap picture;
        if (PreviewTexture(path, picture)) {
            const ArrangeFit f = place(picture.Width(), picture.Height());
            if (f.w > 0 && f.h > 0) c->StretchDraw(Rect(X + f.ox, Y + f.oy, X + f.ox + f.w, Y + f.oy + f.h), &picture);
        }
    } else {
        int w = 0, h = 0;
        // The first call only has to bring back the picture's size in w and h, which the fit
        // needs; the second one places it. A failed first call leaves the picture space blank.
        if (PutPictureFile(c, path, PictureTurn::Upright, 0, 0, 0, w, h)) {
            ArrangeFit f = place(w, h);
            if (f.w > 0 && f.h > 0) PutPictureFile(c, path, PictureTurn::Upright, 1, X + f.ox, Y + f.oy, f.w, f.h);
        }
    }

    MatRecord m;
    if (ReadMatRecord(path, m)) {
        c->Font.Color = clWhite;
        // Half of the tab's top plus bottom less the font height puts the text in the middle. With
        // sy = 0, s = 2 and a font of 10 that is (12 + 41 - 10) / 2, cut to 21, where the printer
        // branch gives 20.
        const int markY = twin == SheetTwin::Preview
                              ? int(((sy + 6 * s) + (sy + 20 * s + 1) - g.iFontRegular) / 2.0)
                              : g.Tex(sy, 10);
        c->TextOut(g.Tex(sx, 13), markY, FixedToStr(m.mark));
        c->Font.Color = clBlack;
        c->TextOut(g.Tex(sx, 6), g.Tex(sy, 80), FixedToStr(m.name));
    }
    // Set again because the record block, which also ends on black, may have been skipped. The
    // part's name needs no record.
    c->Font.Color = clBlack;
    c->TextOut(g.Tex(sx, 6), g.Tex(sy, 92), part.name);
}

// Puts picture slot 0 into the block inside the ring; without a header or pixels the block stays
// as it is.
void DrawScene(TCanvas* c, const TSheetScene& sheet, const ArrangeLayout& g)
{
    const BYTE* source = sheet.pictures[0];
    if (!sheet.info || !source) return;
    const int w = sheet.info->biWidth, h = sheet.info->biHeight;
    // A header with a negative biHeight gives an empty fit and so draws nothing.
    const ArrangeFit f = ArrangeFitInBox(w, h, g.vw, g.vh);
    if (f.w <= 0 || f.h <= 0) return;
    const int x = int(f.ox + (g.left + g.iBlockWidth) * g.dRatio + g.originX);
    const int y = int(f.oy + (g.top + g.iBlockHeight) * g.dRatio + g.originY);
    SetStretchBltMode(c, HALFTONE);
    StretchDIBits(c, x, y, f.w, f.h, 0, 0, w, h, source, sheet.info);
}

}  // namespace

// Callers must still test w and h, since a very thin picture can truncate to 0: 1 x 1000 in a box
// 100 high gets width 0.
ArrangeFit ArrangeFitInBox(int w, int h, int bw, int bh)
{
    ArrangeFit f;
    if (w <= 0 || h <= 0 || bw <= 0 || bh <= 0) return f;
    // True when the picture is narrower in proportion than the box, so the height decides. For 300
    // x 400 in 200 x 100, 150 < 400 holds: f.h = 100, f.w = 75 and f.ox = 62. The products are
    // 64-bit because picture size times box size can exceed an int.
    if (std::int64_t(w) * bh / bw < h) {
        f.w = int(std::int64_t(w) * bh / h);
        f.h = bh;
        f.ox = (bw - f.w) / 2;
    } else {
        f.h = int(std::int64_t(h) * bw / w);
        f.w = bw;
        f.oy = (bh - f.h) / 2;
    }
    return f;
}

// Works in whole paper units first and turns them into pixels late, so preview and printer share
// the same grid. Out-of-range settings are clamped, not refused.
ArrangeLayout ArrangeLayoutFor(double dRatio, int originX, int originY, const ArrangeSettings& in)
{
    ArrangeLayout g;
    g.dRatio = dRatio;
    g.originX = originX;
    g.originY = originY;
    const auto margin = [](int v) { return std::clamp(v, 0, kMarginMax); };
    g.columns = std::clamp(in.columns, kLinesMin, kLinesMax);
    g.rows = std::clamp(in.rows, kLinesMin, kLinesMax);
    // Margins are thousandths of the paper's side: 50 gives 2970 x 50 / 1000 = 148 on the left and
    // 105 at the top. Even two margins of 200 leave 1782 of the width.
    g.left = kArrangePaperWidth * margin(in.marginLeftPar) / 1000;
    g.top = kArrangePaperHeight * margin(in.marginTopPar) / 1000;
    g.right = kArrangePaperWidth * margin(in.marginRightPar) / 1000;
    g.bottom = kArrangePaperHeight * margin(in.marginBottomPar) / 1000;
    // With margins of 50 and 5 x 5 cells, a block is 2674 / 5 = 534 by 1890 / 5 = 378.
    g.iBlockWidth = (kArrangePaperWidth - g.left - g.right) / g.columns;
    g.iBlockHeight = (kArrangePaperHeight - g.top - g.bottom) / g.rows;

    const int cw = int(g.iBlockWidth * dRatio), ch = int(g.iBlockHeight * dRatio);
    // Fits the 112 x 105 swatch into the cell. At dRatio 1 a 534 x 378 cell gives 79 < 105, so the
    // height decides: cw = 403, ch = 378, dx = 65. The test cw > 0 guards the division when dRatio
    // is 0.
    if (cw > 0 && kArrangeTexWidth * ch / cw < kArrangeTexHeight) {
        g.cw = kArrangeTexWidth * ch / kArrangeTexHeight;
        g.ch = ch;
        g.dx = (cw - g.cw) / 2;
    } else {
        g.cw = cw;
        g.ch = kArrangeTexHeight * cw / kArrangeTexWidth;
        g.dy = (ch - g.ch) / 2;
    }
    // Taken from the truncated g.cw, so that offsets inside the swatch agree with the frame
    // actually drawn.
    g.dTexRatio = g.cw / double(kArrangeTexWidth);
    g.iFontRegular = int(44 * dRatio);

    // Each corner is scaled from its own paper position, so truncated pixels do not add up across
    // the grid.
    const auto corner = [&](int col, int row) {
        return TPoint{int((g.left + col * g.iBlockWidth) * dRatio + originX),
                      int((g.top + row * g.iBlockHeight) * dRatio + originY)};
    };
    for (int col = 0; col < g.columns; ++col) g.ptWakuPos.push_back(corner(col, 0));
    for (int row = 1; row <= g.rows - 2; ++row) {
        g.ptWakuPos.push_back(corner(0, row));
        g.ptWakuPos.push_back(corner(g.columns - 1, row));
    }
    for (int col = 0; col < g.columns; ++col) g.ptWakuPos.push_back(corner(col, g.rows - 1));
    // Must equal the size of ptWakuPos, because drawing uses it as the bound for indexing that
    // list. For 5 x 5 both are 5 + 6 + 5 = 16.
    g.iSetCnt = 2 * g.columns + 2 * (g.rows - 2);

    g.vw = int(g.iBlockWidth * (g.columns - 2) * dRatio);
    g.vh = int(g.iBlockHeight * (g.rows - 2) * dRatio);
    g.viewX = g.PixelX(g.left + g.iBlockWidth);
    g.viewY = g.PixelY(g.top + g.iBlockHeight);
    return g;
}

// Only the width sets the scale: 1188 pixels give 0.4. A bitmap lower than width x 2100 / 2970
// cuts off the foot of the sheet.
ArrangeLayout ArrangePreviewLayout(int bitmapWidth, const ArrangeSettings& settings)
{
    return ArrangeLayoutFor(bitmapWidth / double(kArrangePaperWidth), 0, 0, settings);
}

ArrangeLayout ArrangePrinterLayout(int iPrintWidth, int iPrintHeight, const ArrangeSettings& settings)
{
    // Without a printable area the scale is 0, which DrawArrangeSheet takes as nothing to draw.
    if (iPrintWidth <= 0 || iPrintHeight <= 0) return ArrangeLayoutFor(0, 0, 0, settings);
    int usedWidth = iPrintWidth, left = 0, top = 0;
    // A page wider in proportion than the paper is limited by its height. For 6000 x 4000, 1980 <
    // 2100 holds, so usedWidth = 5657, left = 171 and dRatio is about 1.905.
    if (std::int64_t(kArrangePaperWidth) * iPrintHeight / iPrintWidth < kArrangePaperHeight) {
        usedWidth = int(std::int64_t(kArrangePaperWidth) * iPrintHeight / kArrangePaperHeight);
        left = (iPrintWidth - usedWidth) / 2;
    } else {
        const int usedHeight = int(std::int64_t(kArrangePaperHeight) * iPrintWidth / kArrangePaperWidth);
        top = (iPrintHeight - usedHeight) / 2;
    }
    return ArrangeLayoutFor(usedWidth / double(kArrangePaperWidth), left, top, settings);
}

void DrawArrangeSheet(TCanvas* c, const TSheetScene& sheet, const ArrangeLayout& g, SheetTwin twin)
{
    if (!c || g.dRatio <= 0) return;

    // The frame and the grid's rules; the frame closes the last column and
    // row, which also take the remainder of the division.
    c->Brush.SetColor(clBlack);
    const int frameRight = kArrangePaperWidth - g.right, frameBottom = kArrangePaperHeight - g.bottom;
    c->FrameRect(Rect(g.PixelX(g.left), g.PixelY(g.top), g.PixelX(frameRight), g.PixelY(frameBottom)));
    for (int col = 0; col < g.columns; ++col) {
        const int x = g.PixelX(g.left + col * g.iBlockWidth);
        c->MoveTo(x, g.PixelY(g.top));
        c->LineTo(x, g.PixelY(frameBottom));
    }
    for (int row = 0; row < g.rows; ++row) {
        const int y = g.PixelY(g.top + row * g.iBlockHeight);
        c->MoveTo(g.PixelX(g.left), y);
        c->LineTo(g.PixelX(frameRight), y);
    }

    // Name and style are set once for the whole sheet; DrawSwatch sets only height and colour.
    c->Font.Name = QStringLiteral("ＭＳ Ｐゴシック");
    c->Font.Style = 0;
    c->Font.Height = g.iFontRegular;
    c->Brush.Style = bsClear;

    // One swatch per part type that wears a texture, from the last, while
    // cells remain; a colour takes no cell.
    int iCnt = 0;
    // On a 3 x 3 grid with ten textured parts, the parts at indexes 9 to 2 get the 8 cells and the
    // last two are left out.
    for (int i = sheet.scene.PartTypes() - 1; i >= 0 && iCnt < g.iSetCnt; --i) {
        const TScenePart& part = sheet.scene.parts[std::size_t(i)];
        if (!part.texture) continue;
        DrawSwatch(c, sheet, g, part, g.ptWakuPos[std::size_t(iCnt)], twin);
        // Counts even when the texture file was missing, so that part keeps its place in the ring.
        ++iCnt;
    }
    // Comes last because the grid's rules also run through the centre block, and the picture has
    // to cover them.
    DrawScene(c, sheet, g);
}
