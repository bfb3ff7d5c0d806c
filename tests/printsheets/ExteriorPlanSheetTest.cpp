// The customer firm's exterior plan sheet on the landscape page bitmap: the
// per-mille measures in one table of pixels, the legend's maker filter and
// the rows it keeps in the main form.

#include "tests/printsheets/SheetFixture.h"

#include "platform/AnsiCodec.h"
#include "sheets/ExteriorPlanSheet.h"

namespace {

using namespace sheettest;

constexpr QRgb kGreen = qRgb(101, 187, 86);
constexpr QRgb kPanelLogo = qRgb(200, 20, 120);
constexpr QRgb kFirmLogo = qRgb(20, 40, 220);
constexpr QRgb kScene = qRgb(250, 200, 0);

bool Grey(QRgb c) { return std::abs(qRed(c) - qGreen(c)) < 12 && std::abs(qGreen(c) - qBlue(c)) < 12 && qRed(c) < 200; }
bool Dark(QRgb c) { return qGray(c) < 100; }

class ExteriorPlanSheetTest : public SheetTest {
protected:
    QImage Preview()
    {
        TBitmap page;
        WhitePage(page, 3508, 2480);
        Mf->DisplayPrintDunmorBuild(&page);
        return ImageOf(page);
    }
    // The first and last rows and columns in the box whose pixels pass test.
    static std::array<int, 4> Ink(const QImage& p, int x0, int y0, int x1, int y1, bool (*test)(QRgb))
    {
        std::array<int, 4> r{-1, -1, -1, -1};  // left, top, right, bottom
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (test(p.pixel(x, y))) {
                    r[0] = r[0] < 0 ? x : std::min(r[0], x);
                    r[1] = r[1] < 0 ? y : r[1];
                    r[2] = std::max(r[2], x);
                    r[3] = y;
                }
        return r;
    }
    // Part a wears a texture of the maker.
    void Maker(int a, const QString& maker, const QString& name = QStringLiteral("外壁材"))
    {
        WearTexture(a, QStringLiteral("t%1.jpg").arg(a), QByteArray("x"), maker, name + QString::number(a),
                    QStringLiteral("Q-%1").arg(a), QStringLiteral("情報%1").arg(a));
    }
};

TEST_F(ExteriorPlanSheetTest, ThePageStandsByThePerMilleMeasures)
{
    const ExteriorPlanFonts f = ExteriorPlanFontHeights(2480);
    EXPECT_EQ(f.large, 70);
    EXPECT_EQ(f.big, 59);
    EXPECT_EQ(f.midium, 49);
    EXPECT_EQ(f.little, 28);
    EXPECT_EQ(ExteriorPlanTopFade(2480, 24), RGB(255, 255, 255));
    EXPECT_EQ(ExteriorPlanLegendTop(2480, 0), 694);
    EXPECT_EQ(ExteriorPlanLegendTop(2480, 1), 1016);
    EXPECT_EQ(ExteriorPlanLegendTop(2480, 2), 1338);
    EXPECT_EQ(ExteriorPlanLegendTop(2480, 3), 1661);
    // The scene of 2000 x 1000 in the free area of 2442 x 2232, at 0.95 of its width.
    const TRect scene = ExteriorPlanSceneRect(3508, 2480, 2000, 1000);
    EXPECT_EQ(scene.Left, 1127);
    EXPECT_EQ(scene.Top, 660);
    EXPECT_EQ(scene.Width(), 2320);
    EXPECT_EQ(scene.Height(), 1160);
    EXPECT_EQ(ExteriorPlanSceneRect(3508, 2480, 0, 1000).Width(), 0);
    EXPECT_EQ(ExteriorPlanPanelLogoRect(2480, 0, 10).Width(), 0);
    EXPECT_EQ(ExteriorPlanFirmLogoRect(2480, 10, 0).Width(), 0);

    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("PrintLogoVuxt.bmp"), SolidBmp(400, 200, kPanelLogo)));
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("PrintLogoQorv.bmp"), SolidBmp(200, 100, kFirmLogo)));
    StrToFixed(Mf->HouseDunmorUserName, QStringLiteral("見本"));
    StrToFixed(Mf->HouseDunmorCorpName, QStringLiteral("見本工務店"));
    ScenePicture(2000, 1000, [](int, int) { return kScene; });
    MakeScene(4);
    for (int a = 0; a < 4; ++a) Maker(a, QStringLiteral("Qorv建材"));
    const QImage p = Preview();

    struct Pixel {
        int x, y;
        QRgb colour;
    };
    const Pixel pixels[] = {
        {24, 24, kWhite},         {991, 24, kWhite},   // the top fade starts white
        {950, 148, kGreen},       {24, 2207, kGreen},  // the panel between the fades
        {23, 1000, kWhite},       {992, 1000, kWhite}, {500, 2332, kWhite},
        {99, 148, kPanelLogo},    {891, 543, kPanelLogo},  // 793 x 396 at (99, 148)
        {98, 300, kGreen},        {892, 300, kGreen},  {300, 544, kGreen},
        {1127, 660, kScene},      {3446, 1819, kScene},  // the scene, 2320 x 1160
        {1126, 1000, kWhite},     {3447, 1000, kWhite},  {2000, 659, kWhite}, {2000, 1820, kWhite},
        {24, 2356, kBlack},       {3483, 2356, kBlack},  // the rule
        {23, 2356, kWhite},       {3484, 2356, kWhite},  {1500, 2355, kWhite},
        {49, 2376, kFirmLogo},    {49 + 177, 2376 + 88, kFirmLogo},  // 178 x 89, centred in the band
        {48, 2400, kWhite},       {49 + 178, 2400, kWhite}, {100, 2375, kWhite}, {100, 2465, kWhite},
    };
    for (const Pixel& px : pixels) EXPECT_EQ(p.pixel(px.x, px.y), px.colour) << px.x << "," << px.y;
    // Every fade line is one colour from the panel's left edge to its right.
    for (int y : {25, 90, 147, 2208, 2270, 2331}) {
        const QRgb c = ToRgb(y < 1000 ? ExteriorPlanTopFade(2480, y) : ExteriorPlanBottomFade(2480, y));
        EXPECT_EQ(p.pixel(24, y), c) << y;
        EXPECT_EQ(p.pixel(991, y), c) << y;
    }
    EXPECT_NE(p.pixel(500, 147), p.pixel(500, 148));

    // The firm name in grey at y 69, right-aligned at W - 99.
    const auto firm = Ink(p, 2000, 40, 3508, 160, Grey);
    EXPECT_GE(firm[1], 69);
    EXPECT_LE(firm[2], 3508 - 99);
    EXPECT_GT(firm[2], 3508 - 99 - 20);
    // The title centred over the panel at y 545.
    const QString title = QStringLiteral("－見本　外観プラン－");
    const int tw = TextWidth(title, 70, fsBold);
    const auto t = Ink(p, 24, 545 - 10, 992, 545 + 80, Grey);
    EXPECT_GE(t[1], 545);
    EXPECT_LT(t[3], 545 + 70);
    EXPECT_GE(t[0], (967 - tw) / 2 + 24);
    EXPECT_LE(t[2], (967 - tw) / 2 + 24 + tw);
    // Four legend rows, each from its top: the part name at 273, the texts at 297.
    for (int n = 0; n < 4; ++n) {
        const int y = ExteriorPlanLegendTop(2480, n);
        const auto row = Ink(p, 240, y - 5, 992, y + 173 + 49, Dark);
        EXPECT_GE(row[1], y) << n;
        EXPECT_LT(row[1], y + 20) << n;
        EXPECT_GE(row[0], 273) << n;
        EXPECT_LT(row[0], 290) << n;
        EXPECT_GE(row[3], y + 173) << n;  // the number's line from y + 173
        const auto texts = Ink(p, 240, y + 74, 992, y + 74 + 49, Dark);
        EXPECT_GE(texts[0], 297) << n;
    }
    // The disclaimer at y 2406, ending at W - 24.
    const auto d = Ink(p, 1500, 2380, 3508, 2480, Dark);
    EXPECT_GE(d[1], 2406);
    EXPECT_LE(d[2], 3484);
    EXPECT_GT(d[2], 3484 - 20);
}

TEST_F(ExteriorPlanSheetTest, TheLegendListsTheFirmsMaterialsAndKeepsTheRowsInTheCodePage)
{
    for (const auto& [maker, ok] : std::vector<std::pair<QString, bool>>{{QStringLiteral("Qorv"), true},
                                                                         {QStringLiteral("Qorvテック"), true},
                                                                         {QStringLiteral("Ｑｏｒｖ建材"), true},
                                                                         {QStringLiteral("xQorv"), false},
                                                                         {QStringLiteral("QORV"), false},
                                                                         {QStringLiteral("Qor"), false},
                                                                         {QStringLiteral("建材Ｑｏｒｖ"), false},
                                                                         {QString(), false}})
        EXPECT_EQ(ExteriorPlanMaker(maker), ok) << maker.toStdString();

    MakeScene(10);
    Maker(0, QStringLiteral("Qorv0"));
    Maker(1, QStringLiteral("Ｑｏｒｖ建材"));
    Maker(2, QStringLiteral("xQorv"));
    Maker(3, QStringLiteral("QORV"));
    Maker(4, QStringLiteral("Qorv4"));
    StrToFixed(Mf->Setdata[0][0][4].MaterialName, QString());  // an empty material name
    WearTexture(5, QStringLiteral("norecord.jpg"), QByteArray("x"), {}, {}, {}, {}, false);
    Maker(6, QStringLiteral("Qorv6"));
    Maker(7, QStringLiteral("Qorv7"));
    Maker(8, QStringLiteral("Qorv8"));
    Maker(9, QStringLiteral("Qorv9"));
    Mf->Setdata[0][0][9].MaterialReadFlag = false;  // a colour
    Mf->HouseDunmorPrintInfo[4][0] = "older";
    Preview();
    // Five qualify (8, 7, 6, 1, 0): the four with the highest index, highest first.
    ASSERT_EQ(Mf->HouseDunmorPrintCnt, 4);
    const int listed[4] = {8, 7, 6, 1};
    for (int n = 0; n < 4; ++n) {
        const int a = listed[n];
        EXPECT_EQ(Mf->HouseDunmorPrintInfo[n][0], AnsiEncode(QStringLiteral("部位%1").arg(a))) << n;
        EXPECT_EQ(Mf->HouseDunmorPrintInfo[n][1], AnsiEncode(QStringLiteral("外壁材%1").arg(a))) << n;
        EXPECT_EQ(Mf->HouseDunmorPrintInfo[n][2], AnsiEncode(QStringLiteral("／情報%1").arg(a))) << n;
        EXPECT_EQ(Mf->HouseDunmorPrintInfo[n][3], AnsiEncode(QStringLiteral("／Q-%1").arg(a))) << n;
    }
    EXPECT_EQ(Mf->HouseDunmorPrintInfo[1][2].toHex(), QByteArray("815e8fee95f137"));  // "／情報7" in Shift-JIS
    EXPECT_EQ(Mf->HouseDunmorPrintInfo[4][0], QByteArray("older"));

    // A later drawing with one row leaves the rows past it as they were.
    for (int a : {6, 7, 8}) Mf->Setdata[0][0][a].MaterialReadFlag = false;
    Preview();
    EXPECT_EQ(Mf->HouseDunmorPrintCnt, 2);
    EXPECT_EQ(Mf->HouseDunmorPrintInfo[0][0], AnsiEncode(QStringLiteral("部位1")));
    EXPECT_EQ(Mf->HouseDunmorPrintInfo[1][0], AnsiEncode(QStringLiteral("部位0")));
    EXPECT_EQ(Mf->HouseDunmorPrintInfo[2][0], AnsiEncode(QStringLiteral("部位6")));
    EXPECT_EQ(Mf->HouseDunmorPrintInfo[3][0], AnsiEncode(QStringLiteral("部位1")));
}

TEST_F(ExteriorPlanSheetTest, EmptyNamesStillGiveTheTitleAndNoFirmText)
{
    MakeScene(1);
    const QImage p = Preview();
    EXPECT_EQ(Mf->HouseDunmorPrintCnt, 0);
    const auto firm = Ink(p, 992, 0, 3508, 200, Grey);
    EXPECT_EQ(firm[0], -1);
    const int tw = TextWidth(QStringLiteral("－　外観プラン－"), 70, fsBold);
    const auto t = Ink(p, 24, 540, 992, 640, Grey);
    ASSERT_GE(t[0], 0);
    EXPECT_GE(t[0], (967 - tw) / 2 + 24);
    EXPECT_LE(t[2], (967 - tw) / 2 + 24 + tw);
    EXPECT_GT(t[2] - t[0], tw * 3 / 4);
    // Without a scene or logos the page keeps its blank places and the rule.
    EXPECT_EQ(p.pixel(2000, 1200), kWhite);
    EXPECT_EQ(p.pixel(60, 2400), kWhite);
    EXPECT_EQ(p.pixel(500, 2356), kBlack);
}

TEST_F(ExteriorPlanSheetTest, DamagedLogosAreLeftOutAndTheRestIsDrawn)
{
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("PrintLogoVuxt.bmp"), SolidBmp(400, 200, kPanelLogo).left(300)));
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("PrintLogoQorv.bmp"), QByteArray("BM") + QByteArray(100, '\xff')));
    ScenePicture(2000, 1000, [](int, int) { return kScene; });
    MakeScene(1);
    const QImage p = Preview();
    EXPECT_EQ(p.pixel(99, 148), kGreen);
    EXPECT_EQ(p.pixel(49, 2376), kWhite);
    EXPECT_EQ(p.pixel(1127, 660), kScene);
    EXPECT_EQ(p.pixel(24, 2356), kBlack);
}

}  // namespace
