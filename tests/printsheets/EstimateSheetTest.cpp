// The estimate sheets on the preview bitmap, on a page drawn as the printer
// draws it, and printed to a PDF that pdftoppm renders back. Scenes are
// pictures of four coloured quadrants, the logo a generated BMP.

#include "tests/printsheets/SheetFixture.h"

#include "printsheets/SheetsPrint.h"

#include "common/BmpDecode.h"
#include "platform/Graphics.h"
#include "platform/Printer.h"
#include "sheets/EstimateSheet.h"
#include "sheets/EstimateTable.h"

#include <QImage>

#include <array>

#include <vector>

namespace {

using sheettest::kBlack;
using sheettest::kWhite;
// Quadrant colours of a scene: top left, top right, bottom left, bottom right.
constexpr QRgb kQuad[4][4] = {
    {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)},
    {qRgb(0, 128, 128), qRgb(128, 0, 128), qRgb(128, 128, 0), qRgb(64, 64, 64)},
};
// A single flat colour has nothing to blend with, so the scaled logo can be compared exactly where
// the quadrant pictures need Near. It also differs from every quadrant colour.
constexpr QRgb kLogo = qRgb(200, 0, 100);

// The resampler of the preview smooths: corner colours come within a few steps.
bool Near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 && std::abs(qBlue(a) - qBlue(b)) <= 8;
}

// Writes 24-bit rows straight into a picture buffer, which must already hold h rows of the padded
// stride. The quadrants differ in colour so that a flipped, turned or shifted picture shows up in
// a corner pixel.
void FillQuadrants(BYTE* bits, int w, int h, const QRgb (&q)[4])
{
    // Each row is padded to a multiple of four bytes: a width of 10 gives 30 bytes and a stride of
    // 32, a width of 200 gives exactly 600.
    const int stride = (w * 3 + 3) / 4 * 4;
    for (int y = 0; y < h; ++y)  // bottom-up rows
        for (int x = 0; x < w; ++x) {
            // Row 0 is the lowest row of the picture, so the larger y values make up its top half.
            const bool top = y >= h / 2, left = x < w / 2;
            const QRgb c = q[top ? (left ? 0 : 1) : (left ? 2 : 3)];
            BYTE* p = bits + std::size_t(y) * stride + std::size_t(x) * 3;
            // The bytes of a 24-bit pixel lie in the order blue, green, red.
            p[0] = BYTE(qBlue(c));
            p[1] = BYTE(qGreen(c));
            p[2] = BYTE(qRed(c));
        }
}

// Each test starts from two part types priced 3000 x 12.5 and 1000 x 2, which is where the total
// of 39,500 comes from. The helpers supply pictures and a logo, draw a preview page and measure
// text or ink, so a test can compare single pixels with positions worked out by hand.
class EstimateSheetTest : public EstimateTest {
protected:
    void SetUp() override
    {
        EstimateTest::SetUp();
        // The program path has to point at the temporary folder, because MakeLogo writes its file
        // there.
        StrToFixed(Mf->TolvexJExePath, folder_.Path());
        MakeScene(2);
        for (int i = 0; i < 2; ++i) TolvexEstimateForm->SimTypeFlag[i] = true;
        Wear(0, QStringLiteral("3000"));
        Wear(1, QStringLiteral("1000"));
        SetArea(0, "12.5");
        SetArea(1, "2");
        // A failed ASSERT in SetUp makes the test framework skip the test body, so no sheet is
        // judged on estimate data that could not be saved.
        ASSERT_TRUE(TolvexEstimateForm->SaveAreaInfoFile(Scene()));
        ASSERT_TRUE(TolvexEstimateForm->SaveEstimateItemsFile(Scene()));
        Mf->ImageTitle = QStringLiteral("見本邸");
        Mf->ImageComentEstimate[0] = QStringLiteral("見本工務店");
        Mf->ImageComentEstimate[3] = QStringLiteral("見本 様");
    }
    // A scene of w x h with pattern 0 (and 1) rendered as quadrant pictures.
    void MakeScenePictures(int w, int h)
    {
        // The buffers must exist at this size before FillQuadrants writes to them. An ASSERT in a
        // helper leaves just the helper; the calling test runs on.
        ASSERT_TRUE(Mf->MakeBInfo(w, h));
        ASSERT_TRUE(Mf->MakeBInfoPattern());
        FillQuadrants(Mf->BImagePattern[0], w, h, kQuad[0]);
        FillQuadrants(Mf->BImagePattern[1], w, h, kQuad[1]);
        // Marks both patterns as already rendered. With a flag left false the preview would render
        // the pattern itself and replace the quadrants.
        Mf->SimImagePatternSetFlag[0] = Mf->SimImagePatternSetFlag[1] = true;
    }
    // A 24-bit BMP of one colour beside the program, as "PrintLogo.bmp".
    void MakeLogo(int w, int h)
    {
        ASSERT_TRUE(folder_.WriteFile(QStringLiteral("PrintLogo.bmp"), sheettest::SolidBmp(w, h, kLogo)));
        Mf->PrintLogoDisplayFlag = true;
    }
    // A blank page to compare a whole preview with. It has the format Preview returns, since
    // images of different formats do not compare equal.
    static QImage Page(int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(kWhite);
        return image;
    }
    // Draws one layout on a white page and returns it as RGB32, so any pixel the sheet leaves
    // alone reads as kWhite. Layout eight gets the page lying on its side, every other number the
    // upright one.
    QImage Preview(int layout)
    {
        TBitmap page;
        page.SetPixelFormat(pf24bit);
        const bool wide = layout == kEstimateLayoutLandscape;
        page.SetSize(wide ? 3508 : 2480, wide ? 2480 : 3508);
        page.Canvas()->Brush.Color = clWhite;
        page.Canvas()->FillRect(Rect(0, 0, page.Width(), page.Height()));
        Mf->DisplayPrintEstimate(layout, &page);
        return page.Image().convertToFormat(QImage::Format_RGB32);
    }
    // Measures a text in the sheet's font on a scratch bitmap. The tests derive the expected
    // position from this width, so they hold whichever font the machine substitutes.
    static int Width(const QString& text, int height, unsigned style)
    {
        TBitmap b;
        b.SetSize(10, 10);
        b.Canvas()->Font.Name = QStringLiteral("ＭＳ Ｐゴシック");
        b.Canvas()->Font.Height = height;
        b.Canvas()->Font.Style = style;
        return b.Canvas()->TextWidth(text);
    }
    // The first and last columns with ink in rows [y0, y1).
    static std::pair<int, int> InkColumns(const QImage& page, int y0, int y1, int x0, int x1)
    {
        // Both stay -1 when the area holds no ink. Otherwise they are inclusive columns, and one
        // dark pixel settles a column, hence the break.
        int first = -1, last = -1;
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1; ++y)
                if (qGray(page.pixel(x, y)) < 128) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
        return {first, last};
    }
};

// All numbers follow from the 2480 x 3508 page with whole-number division. The picture stands at x
// (2480 - 1871) / 2 = 304 and y (1754 - 1403) / 2 + 70 = 245, where 70 is 20‰ of the height.
TEST_F(EstimateSheetTest, LayoutSixPlacesImageTableAndLogoByThePerMilleRules)
{
    MakeScenePictures(2000, 1500);
    MakeLogo(600, 200);
    const QImage page = Preview(kEstimateLayoutImage);

    // The image, 1871 x 1403 at (304, 245).
    EXPECT_PRED2(Near, page.pixel(304, 245), kQuad[0][0]);
    // The last column lies at offset 1870 because the width is 1871; the white checks further down
    // take the first pixel beyond each edge.
    EXPECT_PRED2(Near, page.pixel(304 + 1870, 245), kQuad[0][1]);
    EXPECT_PRED2(Near, page.pixel(304, 245 + 1402), kQuad[0][2]);
    EXPECT_PRED2(Near, page.pixel(304 + 1870, 245 + 1402), kQuad[0][3]);
    EXPECT_EQ(page.pixel(303, 245 + 10), kWhite);
    EXPECT_EQ(page.pixel(304 + 10, 244), kWhite);
    EXPECT_EQ(page.pixel(304 + 1871, 245 + 1402), kWhite);
    EXPECT_EQ(page.pixel(304 + 1870, 245 + 1403), kWhite);

    // The rules of the header, the total's two rules; column lines down to the second.
    for (int y : {1754, 1859, 1964, 2070, 2996, 3003}) {
        // The table starts from T = 1754 - 175 = 1579. Adding 50, 80, 110 and 140‰ gives the four
        // header rules, 264‰ (926) below the last of them stands the total at 2996, and 2‰ (7)
        // lower its second rule.
        EXPECT_EQ(page.pixel(80, y), kBlack) << y;
        EXPECT_EQ(page.pixel(80, y - 1), kWhite) << y;
        EXPECT_EQ(page.pixel(2480 - 70 - 1, y), kBlack) << y;
        EXPECT_EQ(page.pixel(2480 - 70, y), kWhite) << y;
    }
    const int pm220 = 3508 * 220 / 1000;
    // Row 3002 lies between the total's two rules, so black here can come from the column line
    // alone.
    EXPECT_EQ(page.pixel(pm220, 3002), kBlack);
    EXPECT_EQ(page.pixel(pm220, 3004), kWhite);
    EXPECT_EQ(page.pixel(pm220, 1753), kWhite);

    // The logo, 378 x 126 at (1051, 3375).
    EXPECT_EQ(page.pixel(1051, 3375), kLogo);
    EXPECT_EQ(page.pixel(1051 + 377, 3375 + 125), kLogo);
    EXPECT_EQ(page.pixel(1050, 3375 + 60), kWhite);
    EXPECT_EQ(page.pixel(1051 + 378, 3375 + 60), kWhite);
    EXPECT_EQ(page.pixel(1051 + 60, 3375 + 126), kWhite);

    // The sheet title centred on its measured width at T + 30‰.
    const int tw = Width(QStringLiteral("概算見積"), 3508 / 54, fsBold);
    // The ink may start a little inside the measured width, since glyphs have blank margins. An
    // eighth of the width is allowed on each side.
    const int left = (2480 - tw) / 2;
    const auto [first, last] = InkColumns(page, 1684, 1684 + 3508 / 54, 80, 2400);
    EXPECT_GE(first, left);
    EXPECT_LT(first, left + tw / 8);
    EXPECT_LT(last, left + tw);
    EXPECT_GT(last, left + tw - tw / 8);
    // The total right-aligned to 684‰: 37,500 + 2,000.
    const int totalWidth = Width(QStringLiteral("39,500円"), 3508 / 70, 0);
    const int right = 3508 * 684 / 1000;
    // The search begins 20 pixels left of where the text may start, so a total that is too wide or
    // too far left is caught and not cut off.
    const auto [tFirst, tLast] = InkColumns(page, 2996 + 28, 2996 + 28 + 3508 / 70, right - totalWidth - 20, 2400);
    EXPECT_GE(tFirst, right - totalWidth);
    EXPECT_LT(tFirst, right - totalWidth + totalWidth / 6);
    EXPECT_LT(tLast, right);
}

// Checks the landscape geometry first and then the pixels that follow from it. Slot k shows
// pattern k, so the two pictures cannot be mistaken for each other.
TEST_F(EstimateSheetTest, LayoutEightPutsTheTwoSlotsBesideTheTable)
{
    MakeScenePictures(2000, 1500);
    MakeLogo(600, 200);
    Mf->ImageSimPtn[0] = 0;
    Mf->ImageSimPtn[1] = 1;
    Mf->ImageComent[0][0] = QStringLiteral("上の案");
    const EstimateLandscapeGeometry g = EstimateLandscape(3508, 2480);
    EXPECT_EQ(g.iPrnWidth, 3460);
    EXPECT_EQ(g.iPrnHeight, 2357);
    EXPECT_EQ(g.iCenterX, 1754);
    EXPECT_EQ(g.iCenterY, 1202);
    // Half of 3460 less three gaps of 74 is 1619; half of 2357 less three gaps of 124 is 992.
    EXPECT_EQ(g.iImageX, 1619);
    EXPECT_EQ(g.iImageY, 992);
    EXPECT_EQ(g.iEstWidth, 1705);

    const QImage page = Preview(kEstimateLayoutLandscape);
    for (int k = 0; k < 2; ++k) {
        const int top = k ? 1264 : 148;
        // The height of 992 fills the cell, and 992 x 2000 / 1500 rounds to 1323 across. The 296
        // columns left of 1619 are shared, 148 on either side. The second picture starts at 148 +
        // 992 + 124 = 1264.
        EXPECT_PRED2(Near, page.pixel(1939, top), kQuad[k][0]) << k;
        EXPECT_PRED2(Near, page.pixel(1939 + 1322, top + 991), kQuad[k][3]) << k;
        EXPECT_EQ(page.pixel(1938, top + 10), kWhite) << k;
        EXPECT_EQ(page.pixel(1939 + 1323, top + 10), kWhite) << k;
    }
    // The caption under the upper picture, centred on it.
    const auto [first, last] = InkColumns(page, 148 + 992 + 7, 148 + 992 + 7 + 2480 / 70, 1939, 1939 + 1323);
    // The bounds lie 500 columns inside either edge of the picture, so the caption passes if it is
    // short and roughly centred.
    EXPECT_GT(first, 1939 + 500);
    EXPECT_LT(last, 1939 + 823);
    // The table's rules end at iEstWidth.
    EXPECT_EQ(page.pixel(1704, 148), kBlack);
    EXPECT_EQ(page.pixel(1705, 148), kWhite);
    // The logo 267 wide at x 3217.
    EXPECT_EQ(page.pixel(3217, 2480 - 94), kLogo);
    EXPECT_EQ(page.pixel(3216, 2480 - 94), kWhite);
    EXPECT_EQ(page.pixel(3217 + 266, 2480 - 94), kLogo);

    // Both slots on one pattern: the same picture twice.
    Mf->ImageSimPtn[1] = 0;
    const QImage same = Preview(kEstimateLayoutLandscape);
    // Both slots have the same size, so one pattern scaled into each must agree in every pixel and
    // no tolerance is needed.
    EXPECT_EQ(same.copy(1939, 148, 1323, 992), same.copy(1939, 1264, 1323, 992));
}

// Follows the two flags through four previews: a pattern whose set flag is false is rendered and
// reported in PrintImageChangeFlag, one whose flag is true is drawn from its buffer as it stands.
TEST_F(EstimateSheetTest, SlotPreparationRendersOnlyStalePatterns)
{
    MakeScenePictures(200, 150);
    Mf->ImageSimPtn[0] = 1;
    Mf->SimImagePatternSetFlag[1] = false;
    Mf->PrintImageChangeFlag = false;
    Preview(kEstimateLayoutImage);
    EXPECT_TRUE(Mf->SimImagePatternSetFlag[1]);
    EXPECT_TRUE(Mf->PrintImageChangeFlag);

    Mf->PrintImageChangeFlag = false;
    // The first preview has rendered over pattern 1, so the quadrants are put back. Finding them
    // on the page afterwards proves that the second preview did not render again.
    FillQuadrants(Mf->BImagePattern[1], 200, 150, kQuad[1]);
    const QImage page = Preview(kEstimateLayoutImage);
    EXPECT_FALSE(Mf->PrintImageChangeFlag);
    const TSize s = EstimateImageFit(2480, 3508, 200, 150);
    // The same placement as for the large scene; 70 is 20‰ of 3508.
    const int x = (2480 - s.cx) / 2, y = (3508 / 2 - s.cy) / 2 + 70;
    EXPECT_PRED2(Near, page.pixel(x, y), kQuad[1][0]);

    // Slot value 8: the companion image when the scene has one, else the photograph.
    ASSERT_TRUE(Mf->MakeBInfoM(200, 150));
    FillQuadrants(Mf->BImage, 200, 150, kQuad[0]);
    FillQuadrants(Mf->BImageM, 200, 150, kQuad[1]);
    Mf->ImageSimPtn[0] = 8;
    Mf->BmeFileExistence = true;
    EXPECT_PRED2(Near, Preview(kEstimateLayoutImage).pixel(x, y), kQuad[1][0]);
    Mf->BmeFileExistence = false;
    EXPECT_PRED2(Near, Preview(kEstimateLayoutImage).pixel(x, y), kQuad[0][0]);
    // Still false from the reset above: neither picture of slot value 8 counts as a newly rendered
    // pattern.
    EXPECT_FALSE(Mf->PrintImageChangeFlag);
}

TEST_F(EstimateSheetTest, ADamagedLogoIsLeftOutAndTheTableStays)
{
    MakeScenePictures(200, 150);
    // The file opens with the BMP signature, so it gets past a check of the first two bytes and
    // must be refused for what follows them.
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("PrintLogo.bmp"), QByteArray("BM") + QByteArray(80, '\x7f')));
    Mf->PrintLogoDisplayFlag = true;
    const QImage page = Preview(kEstimateLayoutImage);
    EXPECT_EQ(page.pixel(80, 1754), kBlack);
    EXPECT_EQ(page.pixel(80, 2996), kBlack);
    // On paper the logo is 36 per mille high: 244 device pixels on a page
    // 6800 high (the preview runs it to 2 per mille above the bottom).
    const TRect paper = EstimateLogoRect(4800, 6800, kEstimateLayoutImage, 600, 200, SheetTwin::Printer);
    // The logo's top is 38‰ above the bottom edge: 258.4, cut to 258. Its height of 36‰ is 244.8,
    // cut to 244, and the 3:1 picture makes that 732 wide. The preview takes the difference 258 -
    // 13 instead, which gives 245.
    EXPECT_EQ(paper.Top, 6800 - 258);
    EXPECT_EQ(paper.Height(), 244);
    EXPECT_EQ(paper.Width(), 732);
    EXPECT_EQ(EstimateLogoRect(4800, 6800, kEstimateLayoutImage, 600, 200).Height(), 245);
    // A logo of size 0 draws nothing.
    EXPECT_EQ(EstimateLogoRect(2480, 3508, kEstimateLayoutImage, 0, 200).Width(), 0);
    EXPECT_EQ(EstimateFit(0, 0, 100, 100).cx, 0);
}

// 5 and 9 are the neighbours of the three estimate layouts, 6 to 8. The whole page is compared, so
// one stray pixel fails the test.
TEST_F(EstimateSheetTest, OtherLayoutNumbersLeaveThePage)
{
    for (int layout : {5, 9}) {
        const QImage page = Preview(layout);
        EXPECT_EQ(page, Page(2480, 3508)) << layout;
    }
}

// Draws with the printer's rules on a bitmap, so the result can be checked pixel by pixel without
// a PDF renderer in between.
TEST_F(EstimateSheetTest, ThePrinterPassSendsTheFullSceneInTilesAndTheLogoOnTheirPlaces)
{
    MakeScenePictures(2000, 1500);
    MakeLogo(600, 200);
    // A 4800 x 6800 page drawn the way the printer pass draws it.
    TBitmap page;
    page.SetPixelFormat(pf24bit);
    page.SetSize(4800, 6800);
    page.Canvas()->FillRect(Rect(0, 0, 4800, 6800));
    // This mode drops or repeats pixels and does not average them, which is why the quadrant
    // colours can be compared exactly below.
    SetStretchBltMode(page.Canvas(), COLORONCOLOR);
    const EstimateTableModel t = BuildEstimateTable(PrintSheetScene(*Mf).scene, *TolvexEstimateForm, kEstimateLayoutImage);
    DrawEstimatePage(page.Canvas(), PrintSheetScene(*Mf), t, kEstimateLayoutImage, 4800, 6800, SheetTwin::Printer);
    const QImage p = page.Image().convertToFormat(QImage::Format_RGB32);
    // Four tiles of 1813 wide, 1813 and 906 high: the image ends at 3626 x 2719.
    EXPECT_EQ(p.pixel(586, 476), kQuad[0][0]);
    // The scene is 2000 wide, so the second tile begins at scene column 1000, just where the
    // second quadrant does: 586 + 1813 = 2399. Downwards the second row of tiles begins at 476 +
    // 1813 = 2289.
    EXPECT_EQ(p.pixel(2399, 476), kQuad[0][1]);
    EXPECT_EQ(p.pixel(586, 2289 + 905), kQuad[0][2]);
    EXPECT_EQ(p.pixel(586 + 3625, 476 + 2718), kQuad[0][3]);
    EXPECT_EQ(p.pixel(586 + 3626, 476 + 100), kWhite);
    EXPECT_EQ(p.pixel(586 + 100, 476 + 2719), kWhite);
    // The logo 732 x 244 at (2034, 6542).
    EXPECT_EQ(p.pixel(2034, 6542), kLogo);
    EXPECT_EQ(p.pixel(2034 + 731, 6542 + 243), kLogo);
    EXPECT_EQ(p.pixel(2033, 6542 + 100), kWhite);
    EXPECT_EQ(p.pixel(2034 + 732, 6542 + 100), kWhite);
}

// Takes the real printing path and reads the result back from the rendered file. The render is
// coarse, so lines are looked for near their place and colours in the middle of a quadrant.
TEST_F(EstimateSheetTest, LayoutSixPrintedToPdfStandsWhereThePerMilleRulesPutIt)
{
    MakeScenePictures(2000, 1500);
    Preview(kEstimateLayoutImage);
    // PrintOutEstimate receives just the page size; the layout comes from this field.
    Mf->PrintType = kEstimateLayoutImage;
    TPrinter& printer = *Printer();
    testsupport::TempProgramFolder out;
    const QString pdf = out.File(QStringLiteral("sheet.pdf"));
    printer.SetPdfFile(pdf);
    const int pw = printer.PageWidth(), ph = printer.PageHeight();
    // A page wider than high would be left blank, so the checks below need an upright one.
    ASSERT_LT(pw, ph);
    ASSERT_TRUE(printer.BeginDoc());
    SetStretchBltMode(printer.Canvas(), COLORONCOLOR);
    Mf->PrintOutEstimate(pw, ph);
    ASSERT_TRUE(printer.EndDoc());
    EXPECT_EQ(testsupport::PdfPageCount(pdf), 1);

    const int dpi = 100;
    const QImage page = testsupport::RenderPdfPage(pdf, dpi);
    ASSERT_FALSE(page.isNull());
    // Turns printer pixels into pixels of the render. At a resolution of 600, for example, k is
    // 1/6 and printer column 1200 falls on column 200.
    const double k = double(dpi) / printer.Resolution();
    const auto dark = [&](double x, double y) {
        return sheettest::NearPixel(page, k, x, y, [](QRgb c) { return qGray(c) < 160; });
    };
    const auto pm = [ph](int n) { return ph * n / 1000; };
    const int T = ph / 2 - pm(50);
    // The page frame's left edge and the header rules.
    EXPECT_TRUE(dark(pm(10), ph / 3));
    for (int y : {T + pm(50), T + pm(140), pm(264) + T + pm(140)}) EXPECT_TRUE(dark(pm(100), y)) << y;
    // A row between the first two header rules must stay light, or the dark checks above would
    // prove nothing.
    EXPECT_FALSE(dark(pm(100), T + pm(65)));
    // The picture's quadrants.
    const TSize s = EstimateImageFit(pw, ph, 2000, 1500);
    const int x = (pw - s.cx) / 2, y = (ph / 2 - s.cy) / 2 + pm(20);
    // A quarter of the way in is the middle of the top left quadrant, far from any edge where
    // scaling blends colours.
    const QRgb c = page.pixel(int((x + s.cx / 4) * k), int((y + s.cy / 4) * k));
    EXPECT_LT(std::abs(qRed(c) - 255) + qGreen(c) + qBlue(c), 24);
    const QRgb d = page.pixel(int((x + 3 * s.cx / 4) * k), int((y + 3 * s.cy / 4) * k));
    EXPECT_LT(std::abs(qRed(d) - 255) + std::abs(qGreen(d) - 255) + qBlue(d), 24);
}

// Runs all three layouts, since each has to refuse such a page by itself. Every pass prints to the
// same file name and renders it before the next one begins.
TEST_F(EstimateSheetTest, APageWiderThanHighGetsNothing)
{
    MakeScenePictures(200, 150);
    MakeLogo(60, 20);
    Preview(kEstimateLayoutImage);
    TPrinter& printer = *Printer();
    testsupport::TempProgramFolder out;
    const QString pdf = out.File(QStringLiteral("wide.pdf"));
    printer.SetPdfFile(pdf);
    for (int layout : {kEstimateLayoutImage, kEstimateLayoutTable, kEstimateLayoutLandscape}) {
        Mf->PrintType = layout;
        ASSERT_TRUE(printer.BeginDoc());
        // Width and height are swapped on purpose: the real page stays upright, and just the size
        // handed over is wider than high.
        Mf->PrintOutEstimate(printer.PageHeight(), printer.PageWidth());
        ASSERT_TRUE(printer.EndDoc());
        const QImage page = testsupport::RenderPdfPage(pdf, 30);
        ASSERT_FALSE(page.isNull());
        // Images are equal only with the same size and format, so the white page takes both from
        // the render.
        QImage white(page.size(), page.format());
        white.fill(kWhite);
        EXPECT_EQ(page, white) << layout;
    }
}

TEST_F(EstimateSheetTest, LayoutSevenHasTheTableAloneAndTheLogoAtTheBottomCentre)
{
    MakeScenePictures(200, 150);
    MakeLogo(600, 200);
    const QImage page = Preview(kEstimateLayoutTable);
    const auto pm = [](int n) { return 3508 * n / 1000; };
    // Header rules at 60‰ to 150‰, the total at 675‰ + 150‰ with its second rule.
    for (int y : {pm(60), pm(90), pm(120), pm(150), pm(675) + pm(150), pm(675) + pm(150) + pm(2)})
        EXPECT_EQ(page.pixel(80, y), kBlack) << y;
    // Row r's rule at (r × 25 × H) ÷ 1000 + 150‰: the two part rows and the closing rule.
    for (int r = 0; r < 3; ++r) EXPECT_EQ(page.pixel(80, r * 25 * 3508 / 1000 + pm(150)), kBlack) << r;
    EXPECT_EQ(page.pixel(80, 3 * 25 * 3508 / 1000 + pm(150)), kWhite);
    // No picture anywhere the scene would be.
    EXPECT_EQ(page.pixel(1240, 600), kWhite);
    EXPECT_EQ(page.pixel(1051, 3375), kLogo);
}

// The sheet is turned a quarter to the left: what runs down the landscape sheet runs to the right
// here, and what runs to the right runs upwards. Per mille values are taken from the short side,
// 4800.
TEST_F(EstimateSheetTest, LayoutEightIsTurnedOntoThePortraitPrinterPage)
{
    MakeScenePictures(2000, 1500);
    MakeLogo(600, 200);
    Mf->ImageSimPtn[0] = 0;
    Mf->ImageSimPtn[1] = 1;
    Mf->ImageComent[0][0] = QStringLiteral("上の案");
    TBitmap page;
    page.SetPixelFormat(pf24bit);
    page.SetSize(4800, 6800);
    page.Canvas()->FillRect(Rect(0, 0, 4800, 6800));
    SetStretchBltMode(page.Canvas(), COLORONCOLOR);
    const EstimateTableModel t = BuildEstimateTable(PrintSheetScene(*Mf).scene, *TolvexEstimateForm, kEstimateLayoutLandscape);
    DrawTurnedEstimate(page.Canvas(), PrintSheetScene(*Mf), t, 4800, 6800);
    const QImage p = page.Image().convertToFormat(QImage::Format_RGB32);

    // The page frame (48, 48) to (4608, 6752).
    EXPECT_EQ(p.pixel(48, 3000), kBlack);
    EXPECT_EQ(p.pixel(4607, 3000), kBlack);
    EXPECT_EQ(p.pixel(4608, 3000), kWhite);
    EXPECT_EQ(p.pixel(2000, 6751), kBlack);
    // Pictures 1920 x 2560 at (288, 480) and (2448, 480): the scene's top
    // left corner at the bottom left, its top right at the top left.
    for (int k = 0; k < 2; ++k) {
        const int left = k ? 2448 : 288;
        // Across, 4560 less three gaps of 240 leaves 1920 for each picture. The 1500 rows of the
        // scene fill that at a scale of 1.28, and its 2000 columns become 2560 along the page.
        EXPECT_EQ(p.pixel(left, 480 + 2559), kQuad[k][0]) << k;
        EXPECT_EQ(p.pixel(left, 480), kQuad[k][1]) << k;
        EXPECT_EQ(p.pixel(left + 1919, 480 + 2559), kQuad[k][2]) << k;
        EXPECT_EQ(p.pixel(left + 1919, 480), kQuad[k][3]) << k;
        EXPECT_EQ(p.pixel(left - 1, 1000), kWhite) << k;
        EXPECT_EQ(p.pixel(left + 100, 479), kWhite) << k;
    }
    // The first caption runs upwards from x 2222, centred along the picture.
    const auto ink = [&](int x0, int x1, int y0, int y1) {
        // Finds the box around all ink as left, top, right, bottom, each inclusive. All four are
        // -1 without ink, which the ASSERT_GE checks on the left edge catch.
        int top = -1, bottom = -1, l = -1, r = -1;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (qGray(p.pixel(x, y)) < 128) {
                    if (top < 0) top = y;
                    bottom = y;
                    l = l < 0 ? x : std::min(l, x);
                    r = std::max(r, x);
                }
        return std::array<int, 4>{l, top, r, bottom};
    };
    const auto cap = ink(2222, 2222 + 66, 480, 480 + 2560);
    ASSERT_GE(cap[0], 2222);
    EXPECT_GT(cap[3] - cap[1], cap[2] - cap[0]);
    EXPECT_NEAR((cap[1] + cap[3]) / 2, 480 + 1280, 20);
    // The sheet title at x 144 is taller than wide.
    const auto title = ink(144, 144 + 114, 3496, 6704);
    ASSERT_GE(title[0], 144);
    EXPECT_GT(title[3] - title[1], 2 * (title[2] - title[0]));
    // The total's rules at x 3960 and 3969, from y 3496 to 6704.
    for (int x : {3960, 3969}) {
        // 675‰ and 150‰ of 4800 are 3240 and 720, together 3960; 2‰ more, cut to 9, gives the
        // second rule. They are upright lines here.
        EXPECT_EQ(p.pixel(x, 5000), kBlack) << x;
        EXPECT_EQ(p.pixel(x, 3496), kBlack) << x;
        EXPECT_EQ(p.pixel(x, 6703), kBlack) << x;
        EXPECT_EQ(p.pixel(x, 6704), kWhite) << x;
    }
    // The turned logo at (4618, 48), 172 wide and 516 high.
    EXPECT_EQ(p.pixel(4618, 48), kLogo);
    EXPECT_EQ(p.pixel(4618 + 171, 48 + 515), kLogo);
    EXPECT_EQ(p.pixel(4618 + 100, 48 + 516), kWhite);
}

TEST_F(EstimateSheetTest, LayoutEightPrintedToPdfIsTurnedOntoAPortraitPage)
{
    MakeScenePictures(2000, 1500);
    Mf->ImageSimPtn[0] = 0;
    Mf->ImageSimPtn[1] = 1;
    Mf->PrintType = kEstimateLayoutLandscape;
    TPrinter& printer = *Printer();
    testsupport::TempProgramFolder out;
    const QString pdf = out.File(QStringLiteral("turned.pdf"));
    printer.SetPdfFile(pdf);
    // S is the short side and L the long one; the turned layout takes its per mille values from S
    // in both directions.
    const int S = printer.PageWidth(), L = printer.PageHeight();
    ASSERT_LT(S, L);
    ASSERT_TRUE(printer.BeginDoc());
    SetStretchBltMode(printer.Canvas(), COLORONCOLOR);
    Mf->PrintOutEstimate(S, L);
    ASSERT_TRUE(printer.EndDoc());
    const int dpi = 100;
    const QImage page = testsupport::RenderPdfPage(pdf, dpi);
    ASSERT_FALSE(page.isNull());
    EXPECT_LT(page.width(), page.height());
    const double k = double(dpi) / printer.Resolution();
    const auto pm = [S](int n) { return S * n / 1000; };
    // Accepts a dark pixel among the nine around the expected place, as scaling to 100 dpi can
    // move a thin rule by one pixel or lighten it.
    const auto dark = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (qGray(page.pixel(int(x * k) + dx, int(y * k) + dy)) < 160) return true;
        return false;
    };
    EXPECT_TRUE(dark(pm(10), L / 2));
    EXPECT_TRUE(dark(S - pm(40) - 1, L / 2));
    EXPECT_TRUE(dark(pm(675) + pm(150), L - pm(100)));
    // The scene's top left quadrant lies at the bottom left of slot 0's picture.
    const int iPrnWidth = S - pm(50), iPrnHeight = L - pm(20);
    const int iImageX = (iPrnWidth - 3 * pm(50)) / 2, iImageY = (iPrnHeight - 3 * pm(30)) / 2;
    // The scene is turned, so its 2000 columns must fit along the page and its 1500 rows across
    // it; the smaller ratio keeps the whole picture inside the cell.
    const double r = std::min(double(iImageY) / 2000, double(iImageX) / 1500);
    const int w = int(1500 * r + 0.5), h = int(2000 * r + 0.5);
    const int left = pm(60) + (iImageX - w) / 2;
    // The landscape x is measured from the bottom edge upwards. On a 4800 x 6800 page this is 6800
    // - (48 + 3352 + 72 + 288) - 2560 = 480.
    const int top = L - (pm(10) + iPrnHeight / 2 + pm(30) / 2 + (iImageY - h) / 2) - h;
    const QRgb c = page.pixel(int((left + w / 4) * k), int((top + 3 * h / 4) * k));
    EXPECT_LT(std::abs(qRed(c) - 255) + qGreen(c) + qBlue(c), 24);
}

}  // namespace
