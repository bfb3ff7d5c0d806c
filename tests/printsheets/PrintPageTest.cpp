// The legend table and the print page on a main form set up by the test:
// pixels of the 2480 x 3508 preview bitmap, and the same page printed to a
// PDF that pdftoppm renders back.

#include "sheets/PrintGeometry.h"
#include "printsheets/PrintPage.h"
#include "files/FileAc.h"
#include "mainwindow/Main.h"
#include "platform/Jpeg.h"
#include "platform/Printer.h"
#include "tests/support/MainFormScope.h"
#include "tests/support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

using testsupport::RenderPdfPage;

class PrintPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StrToFixed(Mf->TolvexJExePath, folder_.Path());
        Mf->GroundPanelFolderName = QStringLiteral("ground/");
        QDir().mkpath(folder_.File(QStringLiteral("tex/sub")));
        QDir().mkpath(folder_.File(QStringLiteral("ground/quenz")));
    }

    // Part type t with one page of the same name, in texture folder "tex/".
    void AddPart(const QString& name)
    {
        const int t = Mf->SimPageCnt++;
        ASSERT_TRUE(Mf->MakeMeshTable(t));
        Mf->MeshPageCnt = Mf->SimPageCnt;
        StrToFixed(Mf->Mesh[t]->PageName, name);
        StrToFixed(Mf->Mesh[t]->PageDirectory, folder_.File(QStringLiteral("tex/")));
        StrToFixed(Mf->SimTypeBtnName[t], name.left(30));
        Mf->SimTypeReal[t][0] = t;
        Mf->SimTypeGroupCnt[t] = 1;
    }
    TMf::SETDATA& Entry(int t, int ptn = 0) { return Mf->Setdata[0][ptn][t]; }
    void WearColour(int t, int r, int g, int b, int ptn = 0)
    {
        TMf::SETDATA& e = Entry(t, ptn);
        e.MaterialColorFlag = true;
        e.MaterialColorRGB[0] = r;
        e.MaterialColorRGB[1] = g;
        e.MaterialColorRGB[2] = b;
        e.SelColGroup = 1;
        e.SelColPage = 2;
        e.SelColNumber = 3;
    }
    void WearTexture(int t, const QString& name, int ptn = 0)
    {
        TMf::SETDATA& e = Entry(t, ptn);
        e.MaterialReadFlag = true;
        StrToFixed(e.MaterialName, name);
    }
    // A 24-bit JPEG texture of one colour and its material record.
    void MakeTexture(const QString& relative, bool record = true)
    {
        const int w = 40, h = 20;
        std::vector<std::uint8_t> bits(std::size_t(BgrRowStride(w)) * h, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint8_t* p = &bits[std::size_t(y) * BgrRowStride(w) + std::size_t(x) * 3];
                p[0] = 30;
                p[1] = 160;
                p[2] = 40;
            }
        ASSERT_TRUE(JpegSaveFile(folder_.File(relative), bits.data(), w, h, BgrRowStride(w), 95));
        if (!record) return;
        ASSERT_TRUE(PFileAc->SaveMatSize(nullptr, folder_.File(relative), false, 1000, 0, u"Maker Co", u"Slate",
                                         u"SL-1", u"1,200", u"matt"));
    }
    // The picture of pattern 0: a w x h working image, all of one colour.
    void MakeSlotPicture(int w, int h, int r, int g, int b)
    {
        ASSERT_TRUE(Mf->MakeBInfo(w, h));
        ASSERT_TRUE(Mf->MakeBInfoPattern());
        const int stride = (w * 3 + 3) / 4 * 4;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                BYTE* p = Mf->BImagePattern[0] + std::size_t(y) * stride + std::size_t(x) * 3;
                p[0] = BYTE(b);
                p[1] = BYTE(g);
                p[2] = BYTE(r);
            }
        Mf->SimImagePatternSetFlag[0] = true;
        Mf->ImageSimPtn[0] = 0;
    }
    void TickAll()
    {
        for (bool& c : Mf->ListPrintPageCheck) c = true;
    }
    QImage Preview(int kind = 4)
    {
        TBitmap page;
        page.SetPixelFormat(pf24bit);
        page.SetSize(kPrintPageShort, kPrintPageLong);
        page.Canvas()->Brush.Color = clWhite;
        page.Canvas()->FillRect(Rect(0, 0, page.Width(), page.Height()));
        Mf->DisplayPrintTolvexViewer(kind, &page);
        return page.Image().convertToFormat(QImage::Format_RGB32);
    }
    static int TitleWidth(const QString& title, int h)
    {
        TBitmap b;
        b.SetSize(10, 10);
        b.Canvas()->Font.Name = QStringLiteral("ＭＳ Ｐゴシック");
        b.Canvas()->Font.Height = h / 42;
        b.Canvas()->Font.Style = unsigned(fsBold);
        return b.Canvas()->TextWidth(PrintPageTitle(title));
    }

    testsupport::MainFormScope form_;
    testsupport::TempProgramFolder folder_;
};

// The PDF holds pictures compressed: colours come back within a few steps.
bool Near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 && std::abs(qBlue(a) - qBlue(b)) <= 8;
}

// Whether the legend area (from y 1900 down) shows colour anywhere.
bool LegendHasColour(const QImage& page, QRgb colour)
{
    for (int y = 1900; y < page.height(); y += 4)
        for (int x = 0; x < page.width(); x += 4)
            if (page.pixel(x, y) == colour) return true;
    return false;
}

QString Line(const char16_t* text) { return FixedToStr(text, 31); }

TEST_F(PrintPageTest, TheLegendTableListsThePartsThatWearSomethingLastFirst)
{
    for (int i = 0; i < 21; ++i) AddPart(QStringLiteral("part%1").arg(i));
    for (int i = 0; i < 21; ++i) WearColour(i, i, 0, 0);
    Mf->SetPrintInformation(0);
    ASSERT_EQ(Mf->ListPrintCnt, 19);
    EXPECT_EQ(Line(Mf->ListPrint[0].PageName), QStringLiteral("part20"));
    EXPECT_EQ(Line(Mf->ListPrint[18].PageName), QStringLiteral("part2"));

    // A pattern with nothing applied has no lines.
    Mf->SetPrintInformation(3);
    EXPECT_EQ(Mf->ListPrintCnt, 0);
}

TEST_F(PrintPageTest, LegendLinesTakeTheirTextsFromThePaletteOrTheMaterialRecord)
{
    const QString longName = QString(31, QChar(u'長'));
    AddPart(QStringLiteral("ground"));    // 0: a ground panel in its own folder
    AddPart(QStringLiteral("norecord"));  // 1: a texture without a record
    AddPart(QStringLiteral("both"));      // 2: colour and texture flags
    AddPart(QStringLiteral("idle"));      // 3: wears nothing
    AddPart(longName);                    // 4: a colour with long texts
    AddPart(QStringLiteral("escape"));    // 5: a texture named outside its folder
    StrToFixed(Mf->ColorGroupName[1], QStringLiteral("外壁色"));
    Mf->SelCol[1][2].Name[3] = QString(21, QChar(u'名'));
    Mf->SelCol[1][2].Mark[3] = QStringLiteral("N-75");
    Mf->SelCol[1][2].Info[3] = QStringLiteral("glossy");
    WearColour(4, 10, 20, 30);
    WearColour(2, 1, 2, 3);
    WearTexture(2, QStringLiteral("slate.jpg"));
    MakeTexture(QStringLiteral("tex/slate.jpg"));
    WearTexture(1, QStringLiteral("bare.jpg"));
    MakeTexture(QStringLiteral("tex/bare.jpg"), false);
    TMf::SETDATA& g = Entry(0);
    g.IvraGroundTexFlag = true;
    g.QuenzChildFolderFlag = true;
    StrToFixed(g.QuenzChildFolderName, QStringLiteral("quenz/"));
    StrToFixed(g.MaterialName, QStringLiteral("panel.jpg"));
    MakeTexture(QStringLiteral("ground/quenz/panel.jpg"));
    // The file and its record exist, but above the texture folder.
    WearTexture(5, QStringLiteral("../slate.jpg"));
    MakeTexture(QStringLiteral("slate.jpg"));

    Mf->SetPrintInformation(0);
    ASSERT_EQ(Mf->ListPrintCnt, 5);
    const TMf::LISTPRINT* l = Mf->ListPrint;
    struct Want {
        QString page, corp, name, mark, price, info;
        int colour;
    };
    const Want want[] = {
        {QStringLiteral("escape"), {}, {}, {}, {}, {}, -1},
        {QString(30, QChar(u'長')), QStringLiteral("外壁色"), QString(20, QChar(u'名')), QStringLiteral("N-75"), {},
         QStringLiteral("glossy"), 10 + 256 * 20 + 65536 * 30},
        {QStringLiteral("both"), QStringLiteral("外壁色"), QString(20, QChar(u'名')), QStringLiteral("N-75"), {},
         QStringLiteral("glossy"), 1 + 256 * 2 + 65536 * 3},
        {QStringLiteral("norecord"), {}, {}, {}, {}, {}, -1},
        {QStringLiteral("ground"), QStringLiteral("Maker Co"), QStringLiteral("Slate"), QStringLiteral("SL-1"),
         QStringLiteral("1,200"), QStringLiteral("matt"), -1},
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Line(l[i].PageName), want[i].page);
        EXPECT_EQ(FixedToStr(l[i].MatCorp), want[i].corp);
        EXPECT_EQ(FixedToStr(l[i].MatName), want[i].name);
        EXPECT_EQ(FixedToStr(l[i].MatMark), want[i].mark);
        EXPECT_EQ(FixedToStr(l[i].MatPric), want[i].price);
        EXPECT_EQ(FixedToStr(l[i].MatInfo), want[i].info);
        EXPECT_EQ(l[i].MatColor, want[i].colour);
    }
}

TEST_F(PrintPageTest, TheTitledPageHasItsFramedTitleTheImageAndSixLegendEntries)
{
    // Seven parts wearing colours; the page shows the last six.
    for (int i = 0; i < 7; ++i) AddPart(QStringLiteral("部位%1").arg(i));
    for (int i = 0; i < 7; ++i) WearColour(i, 20 * i + 10, 200, 100);
    MakeSlotPicture(1600, 1200, 0, 0, 255);
    Mf->ImageTitle = QStringLiteral("見本邸");
    TickAll();
    const QImage page = Preview();
    ASSERT_EQ(page.size(), QSize(2480, 3508));
    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);

    const int tw = TitleWidth(Mf->ImageTitle, 3508);
    const int x = (2480 - tw) / 2;
    EXPECT_EQ(page.pixel(x - 70, 91), black);
    EXPECT_EQ(page.pixel(x + tw + 69, 230), black);
    EXPECT_EQ(page.pixel(x - 70, 160), black);
    EXPECT_EQ(page.pixel(x - 71, 160), white);
    EXPECT_EQ(page.pixel(x - 60, 100), white);

    const PrintRect image = TitledImageRect(2480, 3508, 1600, 1200);
    const QRgb blue = qRgb(0, 0, 255);
    EXPECT_EQ(page.pixel(image.x, image.y), blue);
    EXPECT_EQ(page.pixel(image.x + image.w - 1, image.y + image.h - 1), blue);
    EXPECT_EQ(page.pixel(image.x - 1, image.y + 5), white);
    EXPECT_EQ(page.pixel(image.x + image.w, image.y + 5), white);
    EXPECT_EQ(page.pixel(image.x + 5, image.y + image.h), white);

    const TPoint corners[] = {{196, 1964}, {1262, 1964}, {196, 2490}, {1262, 2490}, {196, 3016}, {1262, 3016}};
    for (int n = 0; n < 6; ++n) {
        SCOPED_TRACE(n);
        const TPoint c = corners[n];
        const int part = 6 - n;  // the last part type first
        EXPECT_EQ(page.pixel(c.x, c.y - 7), black);             // the name's frame
        EXPECT_EQ(page.pixel(c.x + 981, c.y + 65), black);      // its right bottom corner
        EXPECT_EQ(page.pixel(c.x + 5, c.y + 110), qRgb(20 * part + 10, 200, 100));  // the colour square
        EXPECT_EQ(page.pixel(c.x + 5, c.y + 105 + 322), white);  // below the square
    }
    // The first part (the seventh ticked) is left out.
    EXPECT_FALSE(LegendHasColour(page, qRgb(10, 200, 100)));
}

TEST_F(PrintPageTest, UntickedLinesAndMissingTexturesShapeTheLegend)
{
    AddPart(QStringLiteral("first"));
    AddPart(QStringLiteral("missing"));
    AddPart(QStringLiteral("unticked"));
    AddPart(QStringLiteral("last"));
    WearColour(0, 250, 10, 10);
    WearTexture(1, QStringLiteral("nowhere.jpg"));
    WearColour(2, 10, 250, 10);
    WearColour(3, 10, 10, 250);
    MakeSlotPicture(64, 48, 128, 128, 128);
    TickAll();
    Mf->ListPrintPageCheck[1] = false;  // line 1 is "unticked"
    const QImage page = Preview();
    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
    // Slot 0: "last"; the unticked part takes no slot, so slot 1 is the
    // missing texture: its frame, no thumbnail; slot 2 is "first".
    EXPECT_EQ(page.pixel(196 + 5, 1964 + 110), qRgb(10, 10, 250));
    EXPECT_EQ(page.pixel(1262, 1964 - 7), black);
    EXPECT_EQ(page.pixel(1262 + 5, 1964 + 110), white);
    EXPECT_EQ(page.pixel(196 + 5, 2490 + 110), qRgb(250, 10, 10));
    EXPECT_FALSE(LegendHasColour(page, qRgb(10, 250, 10)));
}

TEST_F(PrintPageTest, ATextureEntryShowsItsThumbnailAndRecordTexts)
{
    AddPart(QStringLiteral("roof"));
    WearTexture(0, QStringLiteral("slate.jpg"));
    Entry(0).ChildFolderFlag = true;
    StrToFixed(Entry(0).ChildFolderName, QStringLiteral("sub/"));
    MakeTexture(QStringLiteral("tex/sub/slate.jpg"));
    MakeSlotPicture(64, 48, 128, 128, 128);
    TickAll();
    const QImage page = Preview();
    const PrintRect thumb = LegendThumbRect(3508, 196, 1964, 40, 20);
    const QRgb c = page.pixel(thumb.x + thumb.w / 2, thumb.y + thumb.h / 2);
    EXPECT_NEAR(qRed(c), 40, 8);
    EXPECT_NEAR(qGreen(c), 160, 8);
    EXPECT_NEAR(qBlue(c), 30, 8);
    // Texts beside the thumbnail: something dark in the name's row.
    bool text = false;
    for (int x = 196 + 350; x < 196 + 1000 && !text; ++x)
        for (int y = 1964 + 105; y < 1964 + 105 + 50 && !text; ++y) text = qGray(page.pixel(x, y)) < 100;
    EXPECT_TRUE(text);
}

TEST_F(PrintPageTest, TheSingleImagePageTurnsOnlyPicturesWiderThanTall)
{
    struct Case {
        int w, h;
        bool turned;
    };
    const Case cases[] = {{301, 300, true}, {300, 300, false}, {200, 300, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        MakeSlotPicture(c.w, c.h, 255, 0, 0);
        // The first column of the picture green: after a quarter turn
        // anticlockwise it is the bottom row.
        const int stride = (c.w * 3 + 3) / 4 * 4;
        for (int y = 0; y < c.h; ++y) {
            BYTE* p = Mf->BImagePattern[0] + std::size_t(y) * stride;
            p[0] = 0;
            p[1] = 255;
            p[2] = 0;
        }
        const QImage page = Preview(5);
        const int pw = c.turned ? c.h : c.w, ph = c.turned ? c.w : c.h;
        const PrintRect r = SingleImagePreviewRect(2480, 3508, pw, ph);
        const QRgb green = qRgb(0, 255, 0), red = qRgb(255, 0, 0);
        EXPECT_EQ(page.pixel(r.x + r.w / 2, r.y + r.h - 1), c.turned ? green : red);
        EXPECT_EQ(page.pixel(r.x + 1, r.y + r.h / 2), c.turned ? red : green);
    }
}

TEST_F(PrintPageTest, ThePrintedPageFollowsThePrinterPagesHeightAndSendsQuadrantsUpright)
{
    AddPart(QStringLiteral("wall"));
    WearColour(0, 0, 255, 0);
    // Four quadrants of distinct colours, 2400 x 1800 so the tiles cut them.
    MakeSlotPicture(2400, 1800, 0, 0, 0);
    const int stride = (2400 * 3 + 3) / 4 * 4;
    for (int y = 0; y < 1800; ++y)
        for (int x = 0; x < 2400; ++x) {
            const bool top = y >= 900;  // bottom-up rows
            const bool left = x < 1200;
            BYTE* p = Mf->BImagePattern[0] + std::size_t(y) * stride + std::size_t(x) * 3;
            p[2] = top && left ? 255 : 0;    // top left red
            p[1] = top && !left ? 255 : 0;   // top right green
            p[0] = !top && left ? 255 : 0;   // bottom left blue, bottom right black
        }
    Mf->ImageTitle = QStringLiteral("見本邸");
    TickAll();
    Preview();  // builds the legend table the printout uses
    Mf->PrintType = 4;

    TPrinter& printer = *Printer();
    testsupport::TempProgramFolder out;
    const QString pdf = out.File(QStringLiteral("page.pdf"));
    printer.SetPdfFile(pdf);
    const int pw = printer.PageWidth(), ph = printer.PageHeight();
    ASSERT_NE(pw, kPrintPageShort);
    ASSERT_TRUE(printer.BeginDoc());
    SetStretchBltMode(printer.Canvas(), COLORONCOLOR);
    Mf->PrintOutTolvexViewer(pw, ph);
    ASSERT_TRUE(printer.EndDoc());
    EXPECT_EQ(testsupport::PdfPageCount(pdf), 1);

    const int dpi = 100;
    const QImage page = RenderPdfPage(pdf, dpi);
    ASSERT_FALSE(page.isNull());
    const double k = double(dpi) / printer.Resolution();
    const auto at = [&](int x, int y) { return page.pixel(int(x * k), int(y * k)); };
    const PrintRect r = TitledImageRect(pw, ph, 2400, 1800);
    const int q = 3;  // rendered pixels inside the edges
    const auto inside = [&](double fx, double fy) {
        return page.pixel(int((r.x + fx * r.w) * k), int((r.y + fy * r.h) * k));
    };
    EXPECT_PRED2(Near, inside(0.25, 0.25), qRgb(255, 0, 0));
    EXPECT_PRED2(Near, inside(0.75, 0.25), qRgb(0, 255, 0));
    EXPECT_PRED2(Near, inside(0.25, 0.75), qRgb(0, 0, 255));
    EXPECT_PRED2(Near, inside(0.75, 0.75), qRgb(0, 0, 0));
    // The image's edges within a rendered pixel of the per-mille rule.
    EXPECT_PRED2(Near, page.pixel(int(r.x * k) + q, int(r.y * k) + q), qRgb(255, 0, 0));
    EXPECT_EQ(page.pixel(int(r.x * k) - q, int(r.y * k) + q), qRgb(255, 255, 255));
    EXPECT_EQ(page.pixel(int(r.x * k) + q, int(r.y * k) - q), qRgb(255, 255, 255));
    EXPECT_EQ(page.pixel(int((r.x + r.w) * k) + q, int((r.y + r.h) * k) - q), qRgb(255, 255, 255));
    // The legend's colour square of the first entry.
    const TPoint c = LegendEntryOrigin(ph, 0);
    EXPECT_PRED2(Near, at(c.x + PerMille(ph, 46), c.y + PerMille(ph, 76)), qRgb(0, 255, 0));
    // The title's frame: dark at its top edge near the middle of the page.
    bool frame = false;
    for (int y = int(PerMille(ph, 26) * k) - 1; y <= int(PerMille(ph, 26) * k) + 1; ++y)
        frame = frame || qGray(page.pixel(page.width() / 2, y)) < 128;
    EXPECT_TRUE(frame);
}

}  // namespace

namespace {

// The preview is the page scaled about six times down: a one-pixel line or
// a short hyphen of the page, wherever it falls between the preview's
// sampling points, still darkens the preview where it lies.
TEST(PrintPreviewScaling, OnePixelLinesAndHyphensSurvive)
{
    const int pw = kPrintPageShort, ph = kPrintPageLong;
    const int vw = 413, vh = 584;
    struct Case {
        const char* what;
        QRect line;  // on the page
    } cases[] = {
        {"horizontal line", QRect(100, 1001, 2200, 1)},
        {"horizontal line, next row", QRect(100, 1002, 2200, 1)},
        {"vertical line", QRect(703, 100, 1, 3000)},
        {"vertical line, next column", QRect(704, 100, 1, 3000)},
        {"hyphen", QRect(1200, 2000, 14, 1)},
        {"hyphen, next row", QRect(1200, 2003, 14, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QImage page(pw, ph, QImage::Format_RGB888);
        page.fill(Qt::white);
        for (int y = c.line.top(); y <= c.line.bottom(); ++y)
            for (int x = c.line.left(); x <= c.line.right(); ++x) page.setPixel(x, y, qRgb(0, 0, 0));
        const QImage preview = PreviewPageImage(page, vw, vh);
        ASSERT_EQ(preview.size(), QSize(vw, vh));
        // Where the line lies on the preview, give or take one pixel.
        const QRect around(c.line.left() * vw / pw - 1, c.line.top() * vh / ph - 1, c.line.width() * vw / pw + 3,
                           c.line.height() * vh / ph + 3);
        int darkest = 255;
        for (int y = around.top(); y <= around.bottom(); ++y)
            for (int x = around.left(); x <= around.right(); ++x) darkest = std::min(darkest, qGray(preview.pixel(x, y)));
        EXPECT_LT(darkest, 240);
        // Far from it the preview stays white.
        EXPECT_EQ(qGray(preview.pixel(5, 5)), 255);
    }
}

}  // namespace
