// The texture arrangement sheet: its layout in numbers, the ring of swatch
// cells, the preview on the landscape page bitmap, the printer's fit, and
// the sheet printed into a PDF that pdftoppm renders back.

#include "tests/printsheets/SheetFixture.h"

#include "printsheets/SheetsPrint.h"

#include "platform/Printer.h"
#include "sheets/ArrangeSheet.h"

#include <set>

namespace {

using namespace sheettest;

constexpr QRgb kScene = qRgb(40, 90, 200);
constexpr QRgb kTab = qRgb(130, 110, 49);

// Distinct texture colours, one per part type.
QRgb PartColour(int a) { return qRgb(250 - 20 * a, 30 + 20 * a, (a * 70) % 256); }

class ArrangeSheetTest : public SheetTest {
protected:
    ArrangeSheetTest() { Mf->ImageSimPtn[0] = 0; }
    QImage Preview(int w = 3508, int h = 2480)
    {
        TBitmap page;
        WhitePage(page, w, h);
        Mf->DisplayPrintArrange(&page);
        return ImageOf(page);
    }
    // Where the picture of a square texture lands in the swatch at corner.
    static TPoint PictureCentre(const ArrangeLayout& g, TPoint corner)
    {
        const int bw = int(100 * g.dTexRatio), bh = int(50 * g.dTexRatio);
        const ArrangeFit f = ArrangeFitInBox(64, 64, bw, bh);
        return {corner.x + int(f.ox + g.dx + 6 * g.dTexRatio) + f.w / 2,
                corner.y + int(f.oy + g.dy + 26 * g.dTexRatio) + f.h / 2};
    }
    // Which part's colour a cell's picture shows (-1: none of them).
    int PartShown(const QImage& page, const ArrangeLayout& g, int cell, int parts)
    {
        const TPoint c = PictureCentre(g, g.ptWakuPos[std::size_t(cell)]);
        for (int a = 0; a < parts; ++a)
            if (Near(page.pixel(c.x, c.y), PartColour(a), 6)) return a;
        return -1;
    }
};

TEST_F(ArrangeSheetTest, TheStartUpLayoutOnALandscapePage)
{
    const ArrangeLayout g = ArrangePreviewLayout(3508, ArrangeSettingsOf(*Mf));
    EXPECT_NEAR(g.dRatio, 1.181144, 1e-6);
    EXPECT_EQ(g.left, 29);
    EXPECT_EQ(g.top, 21);
    EXPECT_EQ(g.right, 29);
    EXPECT_EQ(g.bottom, 21);
    EXPECT_EQ(g.iBlockWidth, 582);
    EXPECT_EQ(g.iBlockHeight, 514);
    EXPECT_EQ(g.cw, 647);
    EXPECT_EQ(g.ch, 607);
    EXPECT_EQ(g.dx, 20);
    EXPECT_EQ(g.dy, 0);
    EXPECT_NEAR(g.dTexRatio, 5.7768, 1e-4);
    EXPECT_EQ(g.iFontRegular, 51);
    EXPECT_EQ(g.iSetCnt, 14);
    EXPECT_EQ(g.ptWakuPos[0].x, 34);
    EXPECT_EQ(g.ptWakuPos[0].y, 24);
    EXPECT_EQ(g.vw, 2062);
    EXPECT_EQ(g.vh, 1214);
    EXPECT_EQ(g.viewX, 721);
    EXPECT_EQ(g.viewY, 631);

    // On the page: the frame, the rules, the first tab and the scene.
    MakeScene(1);
    WearTexture(0, QStringLiteral("t0.bmp"), SolidBmp(64, 64, PartColour(0)), QStringLiteral("メーカー"),
                QStringLiteral("素材名"), QStringLiteral("AB-1"), QString());
    ScenePicture(400, 300, [](int, int) { return kScene; });
    const QImage page = Preview();
    EXPECT_EQ(page.pixel(34, 24), kBlack);            // frame corner
    EXPECT_EQ(page.pixel(33, 200), kWhite);
    EXPECT_EQ(page.pixel(int((29 + 582) * g.dRatio), 300), kBlack);  // second column's rule
    EXPECT_EQ(page.pixel(34 + 20, 24 + 300), kBlack);  // the swatch frame's left edge
    EXPECT_EQ(page.pixel(34 + 20 + 647, 24 + 300), kBlack);
    // The tab (54, 34) to (627, 116) from the cell's corner, in its colour.
    EXPECT_EQ(page.pixel(34 + 54, 24 + 34), kTab);
    EXPECT_EQ(page.pixel(34 + 626, 24 + 115), kTab);
    EXPECT_NE(page.pixel(34 + 53, 24 + 60), kTab);
    EXPECT_NE(page.pixel(34 + 627, 24 + 60), kTab);
    EXPECT_NE(page.pixel(34 + 300, 24 + 116), kTab);
    // The product number in white inside the tab, the names in black below.
    bool white = false;
    for (int x = 34 + 20 + 75; x < 34 + 400; ++x)
        for (int y = 24 + 40; y < 24 + 110; ++y) white = white || page.pixel(x, y) == kWhite;
    EXPECT_TRUE(white);
    EXPECT_EQ(PartShown(page, g, 0, 1), 0);
    // The scene: 400 x 300 fitted into 2062 x 1214 gives 1618 x 1214 at x 721 + 222.
    EXPECT_PRED3(Near, page.pixel(721 + 222 + 5, 631 + 5), kScene, 4);
    EXPECT_PRED3(Near, page.pixel(721 + 222 + 1612, 631 + 1208), kScene, 4);
    EXPECT_EQ(page.pixel(721 + 222 - 2, 631 + 600), kWhite);
    EXPECT_EQ(page.pixel(721 + 222 + 1620, 631 + 600), kWhite);
}

TEST_F(ArrangeSheetTest, TheRingRunsAlongTheTopThenBothSidesThenTheBottom)
{
    struct Case {
        int columns, rows, cells;
    };
    for (const Case c : {Case{3, 3, 8}, Case{5, 4, 14}, Case{10, 10, 36}, Case{3, 10, 22}}) {
        ArrangeSettings s;
        s.columns = c.columns;
        s.rows = c.rows;
        const ArrangeLayout g = ArrangePreviewLayout(2970, s);  // one pixel per paper unit
        ASSERT_EQ(g.iSetCnt, c.cells) << c.columns << "x" << c.rows;
        ASSERT_EQ(int(g.ptWakuPos.size()), c.cells);
        const auto cell = [&](int col, int row) {
            return TPoint{g.left + col * g.iBlockWidth, g.top + row * g.iBlockHeight};
        };
        std::vector<TPoint> expected;
        for (int col = 0; col < c.columns; ++col) expected.push_back(cell(col, 0));
        for (int row = 1; row < c.rows - 1; ++row) {
            expected.push_back(cell(0, row));
            expected.push_back(cell(c.columns - 1, row));
        }
        for (int col = 0; col < c.columns; ++col) expected.push_back(cell(col, c.rows - 1));
        for (int k = 0; k < c.cells; ++k) {
            EXPECT_EQ(g.ptWakuPos[std::size_t(k)].x, expected[std::size_t(k)].x) << k;
            EXPECT_EQ(g.ptWakuPos[std::size_t(k)].y, expected[std::size_t(k)].y) << k;
        }
        // The scene's block is the inner (columns - 2) x (rows - 2) cells.
        EXPECT_EQ(g.vw, g.iBlockWidth * (c.columns - 2));
        EXPECT_EQ(g.vh, g.iBlockHeight * (c.rows - 2));
    }
    // Settings outside the dialog's range still give a ring and a centre.
    ArrangeSettings wild;
    wild.columns = 0;
    wild.rows = 400;
    wild.marginLeftPar = 900;
    const ArrangeLayout g = ArrangePreviewLayout(2970, wild);
    EXPECT_EQ(g.iSetCnt, 2 * 3 + 2 * 8);
    EXPECT_EQ(g.left, 2970 * 200 / 1000);
}

TEST_F(ArrangeSheetTest, SwatchesFillTheRingFromTheLastPartTypeWhileCellsRemain)
{
    Mf->PrintArrangeRuledLineHor = 3;
    Mf->PrintArrangeRuledLineVer = 3;
    const int parts = 12;
    MakeScene(parts);
    for (int a = 0; a < parts; ++a)
        WearTexture(a, QStringLiteral("t%1.%2").arg(a).arg(a % 2 ? "jpg" : "bmp"),
                    a % 2 ? SolidJpeg(64, 64, PartColour(a)) : SolidBmp(64, 64, PartColour(a)),
                    QStringLiteral("メーカー"), QStringLiteral("素材%1").arg(a), QStringLiteral("N-%1").arg(a),
                    QString());
    // A colour-only part takes no cell; a missing texture, a damaged one and
    // one whose name leaves the texture folder keep their cells, with the
    // frame and the tab only.
    Mf->Setdata[0][0][9].MaterialReadFlag = false;
    ASSERT_TRUE(QFile::remove(folder_.File(QStringLiteral("t8.bmp"))));
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("t7.jpg"), SolidJpeg(64, 64, PartColour(7)).left(300)));
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("outside.bmp"), SolidBmp(64, 64, PartColour(6))));
    StrToFixed(Mf->Setdata[0][0][6].MaterialName, QStringLiteral("../") +
                                                      QFileInfo(folder_.Path().chopped(1)).fileName() +
                                                      QStringLiteral("/outside.bmp"));
    ScenePicture(300, 200, [](int, int) { return kScene; });
    const QImage page = Preview();
    const ArrangeLayout g = ArrangePreviewLayout(3508, ArrangeSettingsOf(*Mf));
    ASSERT_EQ(g.iSetCnt, 8);
    // Cells 0..7 take parts 11, 10, 8, 7, 6, 5, 4, 3; parts 2, 1 and 0 are left out.
    const int shown[8] = {11, 10, -1, -1, -1, 5, 4, 3};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(PartShown(page, g, k, parts), shown[k]) << "cell " << k;
        const TPoint corner = g.ptWakuPos[std::size_t(k)];
        EXPECT_EQ(page.pixel(corner.x + g.Tex(g.dx, 50), corner.y + g.Tex(g.dy, 12)), kTab) << "tab of cell " << k;
    }
    // The cells' pictures that could not be drawn are white.
    for (int k : {2, 3, 4}) {
        const TPoint c = PictureCentre(g, g.ptWakuPos[std::size_t(k)]);
        EXPECT_EQ(page.pixel(c.x, c.y), kWhite) << k;
    }
    // The centre block shows the scene.
    EXPECT_PRED3(Near, page.pixel(g.viewX + g.vw / 2, g.viewY + g.vh / 2), kScene, 4);
}

TEST_F(ArrangeSheetTest, ThePrinterUsesTheLargestCentredSheetOfTheArea)
{
    struct Case {
        int w, h;
        int left, top, used;
    };
    const Case cases[] = {
        {4000, 2000, 586, 0, 2828},     // wider than 297 : 210: full height, centred across
        {4960, 7016, 0, 1754, 4960},    // narrower: full width, centred down
        {2970, 2100, 0, 0, 2970},
    };
    for (const Case& c : cases) {
        const ArrangeLayout g = ArrangePrinterLayout(c.w, c.h, ArrangeSettings{});
        EXPECT_EQ(g.originX, c.left) << c.w;
        EXPECT_EQ(g.originY, c.top) << c.w;
        EXPECT_DOUBLE_EQ(g.dRatio, c.used / 2970.0) << c.w;
        EXPECT_EQ(g.ptWakuPos[0].x, int(29 * g.dRatio + c.left)) << c.w;
        EXPECT_EQ(g.ptWakuPos[0].y, int(21 * g.dRatio + c.top)) << c.w;
    }
    EXPECT_EQ(ArrangePrinterLayout(0, 100, ArrangeSettings{}).dRatio, 0.0);

    // The printer's pass on a page: the pictures come through the
    // picture-file helpers, the product number stands 10 units down.
    MakeScene(1);
    WearTexture(0, QStringLiteral("t0.jpg"), SolidJpeg(64, 64, PartColour(0)), QStringLiteral("メーカー"),
                QStringLiteral("素材"), QStringLiteral("AB-1"), QString());
    ScenePicture(300, 200, [](int, int) { return kScene; });
    TBitmap page;
    WhitePage(page, 4000, 2000);
    const ArrangeLayout g = ArrangePrinterLayout(4000, 2000, ArrangeSettingsOf(*Mf));
    DrawArrangeSheet(page.Canvas(), PrintSheetScene(*Mf), g, SheetTwin::Printer);
    const QImage p = ImageOf(page);
    EXPECT_EQ(PartShown(p, g, 0, 1), 0);
    EXPECT_EQ(p.pixel(g.ptWakuPos[0].x, g.ptWakuPos[0].y), kBlack);
    EXPECT_EQ(p.pixel(g.ptWakuPos[0].x - 1, g.ptWakuPos[0].y + 100), kWhite);
    EXPECT_PRED3(Near, p.pixel(g.viewX + g.vw / 2, g.viewY + g.vh / 2), kScene, 4);
    // The number's ink starts at the tab's 10-unit line.
    const TPoint corner = g.ptWakuPos[0];
    int firstWhite = -1;
    for (int y = corner.y + g.Tex(g.dy, 6); y < corner.y + g.Tex(g.dy, 20) && firstWhite < 0; ++y)
        for (int x = corner.x + g.Tex(g.dx, 13); x < corner.x + g.Tex(g.dx, 60); ++x)
            if (p.pixel(x, y) == kWhite) {
                firstWhite = y;
                break;
            }
    EXPECT_GE(firstWhite, corner.y + g.Tex(g.dy, 10));
    EXPECT_LT(firstWhite, corner.y + g.Tex(g.dy, 14));
}

TEST_F(ArrangeSheetTest, PrintedToPdfTheGridTabsAndSceneStandWhereThePaperUnitsPutThem)
{
    MakeScene(2);
    for (int a = 0; a < 2; ++a)
        WearTexture(a, QStringLiteral("t%1.jpg").arg(a), SolidJpeg(64, 64, PartColour(a)), QStringLiteral("メーカー"),
                    QStringLiteral("素材"), QStringLiteral("AB-%1").arg(a), QString());
    ScenePicture(300, 200, [](int, int) { return kScene; });
    Preview();
    TPrinter& printer = *Printer();
    testsupport::TempProgramFolder out;
    const QString pdf = out.File(QStringLiteral("arrange.pdf"));
    printer.SetPdfFile(pdf);
    const int pw = printer.PageWidth(), ph = printer.PageHeight();
    ASSERT_TRUE(printer.BeginDoc());
    SetStretchBltMode(printer.Canvas(), COLORONCOLOR);
    Mf->PrintOutArrange(pw, ph);
    ASSERT_TRUE(printer.EndDoc());
    EXPECT_EQ(testsupport::PdfPageCount(pdf), 1);

    const int dpi = 100;
    const QImage page = testsupport::RenderPdfPage(pdf, dpi);
    ASSERT_FALSE(page.isNull());
    const double k = double(dpi) / printer.Resolution();
    const auto near = [&](int x, int y, const std::function<bool(QRgb)>& test) {
        return NearPixel(page, k, x, y, test);
    };
    const auto dark = [](QRgb c) { return qGray(c) < 160; };
    const ArrangeLayout g = ArrangePrinterLayout(pw, ph, ArrangeSettingsOf(*Mf));
    ASSERT_GT(g.originY, 0);  // a portrait page: centred down
    // The frame's corners and each rule.
    EXPECT_TRUE(near(g.PixelX(29), g.PixelY(21), dark));
    EXPECT_TRUE(near(g.PixelX(2970 - 29) - 1, g.PixelY(2100 - 21) - 1, dark));
    for (int c = 1; c < 5; ++c) EXPECT_TRUE(near(g.PixelX(29 + c * 582), g.PixelY(1000), dark)) << c;
    for (int r = 1; r < 4; ++r) EXPECT_TRUE(near(g.PixelX(1500), g.PixelY(21 + r * 514), dark)) << r;
    EXPECT_FALSE(near(g.PixelX(1500), g.PixelY(21 + 514 / 2), dark));
    // Nothing above the sheet.
    EXPECT_FALSE(near(pw / 2, g.originY / 2, dark));
    // The tabs of the first two cells, the pictures and the scene.
    for (int cell = 0; cell < 2; ++cell) {
        const TPoint corner = g.ptWakuPos[std::size_t(cell)];
        EXPECT_TRUE(near(corner.x + g.Tex(g.dx, 100), corner.y + g.Tex(g.dy, 8),
                         [](QRgb c) { return Near(c, kTab, 16); }))
            << cell;
        const TPoint centre = PictureCentre(g, corner);
        EXPECT_TRUE(near(centre.x, centre.y, [&](QRgb c) { return Near(c, PartColour(1 - cell), 16); })) << cell;
    }
    EXPECT_TRUE(near(g.viewX + g.vw / 2, g.viewY + g.vh / 2, [](QRgb c) { return Near(c, kScene, 16); }));
}

TEST_F(ArrangeSheetTest, ThePrinterPassRendersAPatternWhosePictureIsNotUpToDate)
{
    // As after the print screen's swap to the full-size scene: the pattern's
    // block holds no picture yet. Rendered, a scene without parts shows its photograph.
    MakeScene(1);
    ASSERT_TRUE(Mf->MakeBInfo(30, 20));
    ASSERT_TRUE(Mf->MakeBInfoPattern());
    std::fill(Mf->BImage, Mf->BImage + Mf->BInfo->biSizeImage, BYTE(200));
    Mf->ImageSimPtn[0] = 0;
    Mf->SimImagePatternSetFlag[0] = false;
    Mf->PrintImageChangeFlag = false;
    TPrinter& printer = *Printer();
    testsupport::TempProgramFolder out;
    const QString pdf = out.File(QStringLiteral("stale.pdf"));
    printer.SetPdfFile(pdf);
    const int pw = printer.PageWidth(), ph = printer.PageHeight();
    ASSERT_TRUE(printer.BeginDoc());
    Mf->PrintOutArrange(pw, ph);
    ASSERT_TRUE(printer.EndDoc());
    EXPECT_TRUE(Mf->SimImagePatternSetFlag[0]);
    EXPECT_TRUE(Mf->PrintImageChangeFlag);
    const QImage page = testsupport::RenderPdfPage(pdf, 50);
    ASSERT_FALSE(page.isNull());
    const double k = 50.0 / printer.Resolution();
    const ArrangeLayout g = ArrangePrinterLayout(pw, ph, ArrangeSettingsOf(*Mf));
    EXPECT_PRED3(Near, page.pixel(int((g.viewX + g.vw / 2) * k), int((g.viewY + g.vh / 2) * k)),
                 qRgb(200, 200, 200), 16);
}

TEST_F(ArrangeSheetTest, TheSceneWithoutAPatternRendersNothing)
{
    MakeScene(1);
    ASSERT_TRUE(Mf->MakeBInfo(30, 20));
    ASSERT_TRUE(Mf->MakeBInfoPattern());
    std::fill(Mf->BImage, Mf->BImage + Mf->BInfo->biSizeImage, BYTE(200));
    Mf->ImageSimPtn[0] = 8;
    Mf->PrintImageChangeFlag = false;
    const QImage page = Preview();
    EXPECT_FALSE(Mf->PrintImageChangeFlag);
    const ArrangeLayout g = ArrangePreviewLayout(3508, ArrangeSettingsOf(*Mf));
    EXPECT_PRED3(Near, page.pixel(g.viewX + g.vw / 2, g.viewY + g.vh / 2), qRgb(200, 200, 200), 4);
    // A stale pattern is rendered first.
    Mf->ImageSimPtn[0] = 2;
    Mf->SimImagePatternSetFlag[2] = false;
    Preview();
    EXPECT_TRUE(Mf->PrintImageChangeFlag);
    EXPECT_TRUE(Mf->SimImagePatternSetFlag[2]);
}

}  // namespace
