// The print sheets drawn from a value of what they show, without the window:
// the estimate table and page, the arrangement sheet, the exterior plan's
// legend, and the texture path rules they share with the print screen.

#include "common/BmpDecode.h"
#include "common/ImageGeometry.h"
#include "files/FileAc.h"
#include "platform/Graphics.h"
#include "sheets/ArrangeSheet.h"
#include "sheets/EstimateSheet.h"
#include "sheets/EstimateTable.h"
#include "sheets/ExteriorPlanSheet.h"
#include "tests/support/TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr QRgb kWhite = qRgb(255, 255, 255);

// A 24-bit BMP file of w x h in one colour.
QByteArray SolidBmp(int w, int h, QRgb c)
{
    const int stride = int(BitmapStride(w));
    QByteArray file(54 + stride * h, 0);
    auto* b = reinterpret_cast<std::uint8_t*>(file.data());
    PutBmp24Header(b, w, h, std::uint32_t(stride * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = b + 54 + std::size_t(y) * stride + std::size_t(x) * 3;
            p[0] = std::uint8_t(qBlue(c));
            p[1] = std::uint8_t(qGreen(c));
            p[2] = std::uint8_t(qRed(c));
        }
    return file;
}

bool Near(QRgb a, QRgb b, int tolerance = 12)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

class SheetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousFileAc_ = PFileAc;
        PFileAc = &fileAc_;
        sheet_.scene.programFolder = folder_.Path();
    }
    void TearDown() override
    {
        FreeBitmapInfo(info_);
        PFileAc = previousFileAc_;
    }

    // n part types "部位0" ... whose first pages share the folder.
    void MakeParts(int n)
    {
        sheet_.scene.parts.resize(std::size_t(n));
        for (int a = 0; a < n; ++a) {
            TScenePart& part = Part(a);
            part.name = QStringLiteral("部位%1").arg(a);
            part.hasPage = true;
            part.pageDirectory = folder_.Path();
        }
    }
    TScenePart& Part(int a) { return sheet_.scene.parts[std::size_t(a)]; }
    // Part type a wears the texture file (a picture of one colour, written
    // unless colour is 0) with a material record of the texts.
    void Wear(int a, const QString& file, QRgb colour, const QString& maker, const QString& name,
              const QString& mark, const QString& info, const QString& price = QString())
    {
        if (colour) { ASSERT_TRUE(folder_.WriteFile(file, SolidBmp(64, 64, colour))); }
        ASSERT_TRUE(PFileAc->SaveMatSize(nullptr, folder_.File(file), false, 1000, 0, U16(maker).c_str(),
                                         U16(name).c_str(), U16(mark).c_str(), U16(price).c_str(),
                                         U16(info).c_str()));
        Part(a).texture = true;
        Part(a).materialName = file;
    }
    static std::u16string U16(const QString& s) { return s.toStdU16String(); }
    // A scene picture of w x h in one colour in slot 0 (and slot 1 when asked).
    void ScenePicture(int w, int h, QRgb c, bool secondSlot = false)
    {
        FreeBitmapInfo(info_);
        info_ = NewBitmapInfo(w, h);
        ASSERT_TRUE(info_);
        bits_.assign(std::size_t(info_->biSizeImage) + 2, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                BYTE* p = bits_.data() + BitmapPixelOffset(w, h, x, y);
                p[0] = BYTE(qBlue(c));
                p[1] = BYTE(qGreen(c));
                p[2] = BYTE(qRed(c));
            }
        sheet_.info = info_;
        sheet_.pictures[0] = bits_.data();
        sheet_.pictures[1] = secondSlot ? bits_.data() : nullptr;
    }
    static QImage Page(int w, int h, const std::function<void(TCanvas*)>& draw)
    {
        TBitmap page;
        page.SetPixelFormat(pf24bit);
        page.SetSize(w, h);
        page.Canvas()->Brush.Style = bsSolid;
        page.Canvas()->Brush.Color = clWhite;
        page.Canvas()->FillRect(Rect(0, 0, w, h));
        draw(page.Canvas());
        return page.Image().convertToFormat(QImage::Format_RGB32);
    }

    testsupport::TempProgramFolder folder_;
    TFileAc fileAc_;
    TFileAc* previousFileAc_ = nullptr;
    TSheetScene sheet_;
    LPBITMAPINFOHEADER info_ = nullptr;
    std::vector<BYTE> bits_;
};

TEST_F(SheetsTest, TexturePathsStayInTheirFolders)
{
    const QString ground = folder_.File(QStringLiteral("下地材/"));
    struct Case {
        const char* what;
        bool hasPage;
        QString child;
        QString name;
        bool groundPanel;
        QString page;    // PageTexturePath, empty when refused
        QString legend;  // LegendTexturePath, empty when refused
    };
    const Case cases[] = {
        {"in the page folder", true, {}, QStringLiteral("t.jpg"), false, folder_.File(QStringLiteral("t.jpg")),
         folder_.File(QStringLiteral("t.jpg"))},
        {"in a child folder", true, QStringLiteral("sub/"), QStringLiteral("t.jpg"), false,
         folder_.File(QStringLiteral("sub/t.jpg")), folder_.File(QStringLiteral("sub/t.jpg"))},
        {"climbing out", true, {}, QStringLiteral("../t.jpg"), false, {}, {}},
        {"absolute", true, {}, QStringLiteral("/etc/passwd"), false, {}, {}},
        {"without a page", false, {}, QStringLiteral("t.jpg"), false, {}, {}},
        {"a ground panel", true, {}, QStringLiteral("g.jpg"), true, folder_.File(QStringLiteral("g.jpg")),
         ground + QStringLiteral("g.jpg")},
        {"a ground panel without a page", false, {}, QStringLiteral("g.jpg"), true, {}, ground + QStringLiteral("g.jpg")},
    };
    for (const Case& c : cases) {
        TScenePart part;
        part.hasPage = c.hasPage;
        part.pageDirectory = folder_.Path();
        part.childFolder = c.child;
        part.materialName = c.name;
        part.groundPanel = c.groundPanel;
        QString path;
        EXPECT_EQ(PageTexturePath(part, path), !c.page.isEmpty()) << c.what;
        EXPECT_EQ(path, c.page) << c.what;
        EXPECT_EQ(LegendTexturePath(part, ground, path), !c.legend.isEmpty()) << c.what;
        EXPECT_EQ(path, c.legend) << c.what;
    }
}

// Rows from the last part type down: a texture with a record is priced
// (priced by the piece on paper: quantity 1, the unit price as the amount),
// one whose name leaves its folder keeps its name only.
TEST_F(SheetsTest, EstimateTableIsFormedFromTheValue)
{
    MakeParts(3);
    Wear(2, QStringLiteral("t2.bmp"), 0, {}, QStringLiteral("外壁材"), {}, {}, QStringLiteral("\\3500"));
    Wear(1, QStringLiteral("t1.bmp"), 0, {}, QStringLiteral("屋根材"), {}, {}, QStringLiteral("3500"));
    Part(1).arrangement = true;
    Wear(0, QStringLiteral("t0.bmp"), 0, {}, QStringLiteral("外"), {}, {}, QStringLiteral("100"));
    Part(0).materialName = QStringLiteral("../t0.bmp");
    TEstimateData data;
    ResetAreaInfo(data);
    ResetEstimateItems(data);
    for (bool& f : data.SimTypeFlag) f = true;
    std::strcpy(data.AreaPrice[2], "12");
    std::strcpy(data.AreaPrice[1], "40.0");
    std::strcpy(data.AreaPrice[0], "99");
    std::strcpy(data.InfoPrice[0], "500");
    data.InfoPriceFlag = true;

    const EstimateTableModel t = BuildEstimateTable(sheet_.scene, data, kEstimateLayoutTable);
    ASSERT_EQ(t.rows.size(), 3u);
    EXPECT_EQ(t.rows[0].name, QStringLiteral("部位2"));
    EXPECT_EQ(t.rows[0].material, QStringLiteral("外壁材"));
    EXPECT_EQ(t.rows[0].unitPrice, QStringLiteral("3,500"));
    EXPECT_EQ(t.rows[0].quantity, QStringLiteral("12"));
    EXPECT_EQ(t.rows[0].amount, QStringLiteral("42,000円"));
    EXPECT_EQ(t.rows[1].quantity, QStringLiteral("1"));
    EXPECT_EQ(t.rows[1].amount, QStringLiteral("3,500円"));
    EXPECT_EQ(t.rows[2].name, QStringLiteral("部位0"));
    EXPECT_TRUE(t.rows[2].material.isEmpty());
    EXPECT_TRUE(t.rows[2].amount.isEmpty());
    EXPECT_EQ(t.discountAmount, QStringLiteral("△500円"));
    EXPECT_EQ(t.groundworkLine, -1);
    EXPECT_EQ(t.total, 45000);
    EXPECT_EQ(t.totalAmount, QStringLiteral("45,000円"));

    // An excluded row is left out and its amount with it.
    data.SimTypeFlag[0] = false;
    const EstimateTableModel u = BuildEstimateTable(sheet_.scene, data, kEstimateLayoutTable);
    ASSERT_EQ(u.rows.size(), 2u);
    EXPECT_EQ(u.rows[0].name, QStringLiteral("部位1"));
    EXPECT_EQ(u.total, 3000);
}

// The page of layout 6 shows the value's picture of slot 0 and the logo
// beside the program when the value asks for it.
TEST_F(SheetsTest, EstimatePageDrawsTheValuesPictureAndLogo)
{
    constexpr int W = 1000, H = 1414;
    constexpr QRgb kScene = qRgb(200, 40, 40), kLogo = qRgb(30, 160, 60);
    MakeParts(1);
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("PrintLogo.bmp"), SolidBmp(100, 50, kLogo)));
    ScenePicture(200, 150, kScene);
    sheet_.title = QStringLiteral("見本邸");
    TEstimateData data;
    ResetAreaInfo(data);
    const EstimateTableModel table = BuildEstimateTable(sheet_.scene, data, kEstimateLayoutImage);
    const TSize s = EstimateImageFit(W, H, 200, 150);
    const int cx = (W - s.cx) / 2 + s.cx / 2, cy = (H / 2 - s.cy) / 2 + H * 20 / 1000 + s.cy / 2;
    const TRect logo = EstimateLogoRect(W, H, kEstimateLayoutImage, 100, 50);
    const int lx = (logo.Left + logo.Right) / 2, ly = (logo.Top + logo.Bottom) / 2;
    const auto draw = [&](TCanvas* c) {
        DrawEstimatePage(c, sheet_, table, kEstimateLayoutImage, W, H, SheetTwin::Preview);
    };

    sheet_.printLogo = true;
    QImage page = Page(W, H, draw);
    EXPECT_TRUE(Near(page.pixel(cx, cy), kScene));
    EXPECT_TRUE(Near(page.pixel(lx, ly), kLogo));

    sheet_.printLogo = false;
    sheet_.pictures[0] = nullptr;
    page = Page(W, H, draw);
    EXPECT_EQ(page.pixel(cx, cy), kWhite);
    EXPECT_EQ(page.pixel(lx, ly), kWhite);
}

// One swatch per part that wears a texture, from the last, in the ring's
// cells; a colour takes no cell; the scene fills the block inside.
TEST_F(SheetsTest, ArrangementSheetShowsTheWornTexturesAndTheScene)
{
    constexpr QRgb kTwo = qRgb(220, 60, 60), kZero = qRgb(60, 60, 220), kScene = qRgb(90, 200, 90);
    MakeParts(3);
    Wear(2, QStringLiteral("t2.bmp"), kTwo, {}, QStringLiteral("二"), QStringLiteral("A"), {});
    Wear(0, QStringLiteral("t0.bmp"), kZero, {}, QStringLiteral("零"), QStringLiteral("B"), {});
    ScenePicture(400, 300, kScene);
    sheet_.arrangeTabColor = RGB(130, 110, 49);
    const ArrangeLayout g = ArrangePreviewLayout(3508, sheet_.arrange);
    const QImage page = Page(3508, 2480, [&](TCanvas* c) { DrawArrangeSheet(c, sheet_, g, SheetTwin::Preview); });

    const auto pictureCentre = [&](int cell) {
        const TPoint corner = g.ptWakuPos[std::size_t(cell)];
        const ArrangeFit f = ArrangeFitInBox(64, 64, int(100 * g.dTexRatio), int(50 * g.dTexRatio));
        return QPoint(corner.x + int(f.ox + g.dx + 6 * g.dTexRatio) + f.w / 2,
                      corner.y + int(f.oy + g.dy + 26 * g.dTexRatio) + f.h / 2);
    };
    EXPECT_TRUE(Near(page.pixel(pictureCentre(0)), kTwo, 6));
    EXPECT_TRUE(Near(page.pixel(pictureCentre(1)), kZero, 6));
    EXPECT_EQ(page.pixel(pictureCentre(2)), kWhite);
    // The tab of the first swatch in the value's colour.
    const TPoint corner = g.ptWakuPos[0];
    const int sx = corner.x + g.dx, sy = corner.y + g.dy;
    EXPECT_EQ(page.pixel(g.Tex(sx, 100), g.Tex(sy, 8)), qRgb(130, 110, 49));
    // The scene in the middle of the enclosed block.
    EXPECT_TRUE(Near(page.pixel(g.viewX + g.vw / 2, g.viewY + g.vh / 2), kScene, 6));
}

// The legend lists up to four parts from the last whose record names one
// of the firm's makers, and gives its rows back to the caller.
TEST_F(SheetsTest, ExteriorPlanLegendRowsComeBackFromTheDrawing)
{
    MakeParts(7);
    const QString makers[7] = {QStringLiteral("Qorv0"), QStringLiteral("xQorv"), QStringLiteral("Ｑｏｒｖ2"), {},
                               QStringLiteral("Qorv4"), QStringLiteral("Qorv5"), QStringLiteral("Qorv6")};
    for (int a = 0; a < 7; ++a) {
        if (a == 3) continue;  // a colour
        Wear(a, QStringLiteral("t%1.bmp").arg(a), 0, makers[a], QStringLiteral("外壁材%1").arg(a),
             QStringLiteral("Q-%1").arg(a), QStringLiteral("情報%1").arg(a));
    }
    Part(5).materialName = QStringLiteral("../t5.bmp");  // leaves its folder
    Part(6).hasPage = false;                            // no page to find it in
    std::vector<ExteriorPlanLegendRow> rows;
    Page(1754, 1240, [&](TCanvas* c) { rows = DrawExteriorPlan(c, sheet_, 1754, 1240); });
    ASSERT_EQ(rows.size(), 3u);
    const int listed[3] = {4, 2, 0};
    for (int n = 0; n < 3; ++n) {
        const int a = listed[n];
        EXPECT_EQ(rows[std::size_t(n)][0], QStringLiteral("部位%1").arg(a)) << n;
        EXPECT_EQ(rows[std::size_t(n)][1], QStringLiteral("外壁材%1").arg(a)) << n;
        EXPECT_EQ(rows[std::size_t(n)][2], QStringLiteral("／情報%1").arg(a)) << n;
        EXPECT_EQ(rows[std::size_t(n)][3], QStringLiteral("／Q-%1").arg(a)) << n;
    }
    // Four qualify once the two are found: the fifth is left out.
    Part(5).materialName = QStringLiteral("t5.bmp");
    Part(6).hasPage = true;
    Page(1754, 1240, [&](TCanvas* c) { rows = DrawExteriorPlan(c, sheet_, 1754, 1240); });
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0][0], QStringLiteral("部位6"));
    EXPECT_EQ(rows[3][0], QStringLiteral("部位2"));
}

}  // namespace
