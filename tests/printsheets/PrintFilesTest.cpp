// Picture files on a printer canvas: sizes, drawing upright and turned, on a
// bitmap page and through QPrinter into a PDF that pdftoppm renders back.

#include "tests/printsheets/SheetFixture.h"

#include "platform/Printer.h"
#include "sheets/PrintFiles.h"

namespace {

using namespace sheettest;

// A 3 x 2 picture: top row A B C, bottom row D E F.
constexpr QRgb kA = qRgb(255, 0, 0), kB = qRgb(0, 255, 0), kC = qRgb(0, 0, 255);
constexpr QRgb kD = qRgb(255, 255, 0), kE = qRgb(0, 255, 255), kF = qRgb(255, 0, 255);
QRgb SixColours(int x, int y)
{
    static constexpr QRgb rows[2][3] = {{kA, kB, kC}, {kD, kE, kF}};
    return rows[y][x];
}

class PrintFilesTest : public SheetTest {};

TEST_F(PrintFilesTest, SizesByTheExtensionAloneAndOnlyAMissingFileFails)
{
    const QByteArray jpeg = SolidJpeg(40, 30, qRgb(10, 200, 30));
    const QByteArray bmp = SolidBmp(7, 5, qRgb(1, 2, 3));
    const QString deep = QString(30, QLatin1Char('d')) + QLatin1Char('/');
    struct Case {
        QString file;
        QByteArray bytes;  // empty: the file is not written
        bool result;
        int w, h;
    };
    const Case cases[] = {
        {QStringLiteral("a.jpg"), jpeg, true, 40, 30},
        {QStringLiteral("b.JPG"), jpeg, true, 40, 30},
        {QStringLiteral("c.Bmp"), bmp, true, 7, 5},
        {QStringLiteral("d.jpeg"), jpeg, true, 0, 0},      // another extension: an empty picture
        {QStringLiteral("e.bmp"), jpeg, true, 0, 0},       // not a BMP inside
        {QStringLiteral("f.jpg"), jpeg.left(200), true, 0, 0},  // a JPEG that ends early
        {QStringLiteral("g.bmp"), QByteArray("BM") + QByteArray(60, '\x01'), true, 0, 0},
        {QStringLiteral("missing.bmp"), QByteArray(), false, -1, -1},
        // No path limit: a picture 300 characters down.
        {deep.repeated(10) + QStringLiteral("long.jpg"), jpeg, true, 40, 30},
    };
    TBitmap page;
    WhitePage(page, 60, 60);
    const QImage blank = ImageOf(page);
    for (const Case& c : cases) {
        if (!c.bytes.isEmpty()) { ASSERT_TRUE(folder_.WriteFile(c.file, c.bytes)) << c.file.toStdString(); }
        int w = -1, h = -1;
        // Mode 0 ignores the place and never touches the canvas.
        EXPECT_EQ(PutPictureFile(page.Canvas(), folder_.File(c.file), PictureTurn::Upright, 0, 9, 9, w, h), c.result)
            << c.file.toStdString();
        EXPECT_EQ(w, c.w) << c.file.toStdString();
        EXPECT_EQ(h, c.h) << c.file.toStdString();
        int tw = -1, th = -1;
        PutPictureFile(page.Canvas(), folder_.File(c.file), PictureTurn::QuarterAnticlockwise, 0, 0, 0, tw, th);
        EXPECT_EQ(tw, c.w) << "turned pictures report the upright size";
        // Drawing an empty or damaged picture puts nothing on the page.
        if (c.w <= 0) {
            int dw = 50, dh = 50;
            EXPECT_EQ(PutPictureFile(page.Canvas(), folder_.File(c.file), PictureTurn::Upright, 1, 0, 0, dw, dh),
                      c.result);
        }
        EXPECT_EQ(ImageOf(page), blank) << c.file.toStdString();
    }
    // The main form's operations without a print job: sizes work, a missing
    // file is false.
    int w = 0, h = 0;
    const std::u16string path = U16(folder_.File(QStringLiteral("c.Bmp")));
    EXPECT_TRUE(Mf->PrintOutFiles(0, path.c_str(), 0, 0, w, h));
    EXPECT_EQ(w, 7);
    EXPECT_FALSE(Mf->PrintOutFiles(0, u"/no/such/file.bmp", 0, 0, w, h));
    EXPECT_EQ(w, 7);
}

TEST_F(PrintFilesTest, DrawsStretchedUprightOrTurnedAQuarterAnticlockwise)
{
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("six.bmp"), Bmp(3, 2, SixColours)));
    const QString path = folder_.File(QStringLiteral("six.bmp"));
    TBitmap page;
    WhitePage(page, 100, 100);
    SetStretchBltMode(page.Canvas(), COLORONCOLOR);
    int w = 30, h = 20;
    ASSERT_TRUE(PutPictureFile(page.Canvas(), path, PictureTurn::Upright, 1, 5, 7, w, h));
    QImage p = ImageOf(page);
    EXPECT_EQ(p.pixel(5, 7), kA);
    EXPECT_EQ(p.pixel(34, 7), kC);
    EXPECT_EQ(p.pixel(5, 26), kD);
    EXPECT_EQ(p.pixel(34, 26), kF);
    EXPECT_EQ(p.pixel(35, 26), kWhite);
    EXPECT_EQ(p.pixel(34, 27), kWhite);

    // Turned: 2 wide and 3 high; its top left is the source's top right,
    // its bottom left the source's top left.
    WhitePage(page, 100, 100);
    w = 20, h = 30;
    ASSERT_TRUE(PutPictureFile(page.Canvas(), path, PictureTurn::QuarterAnticlockwise, 1, 0, 0, w, h));
    p = ImageOf(page);
    const QRgb turned[3][2] = {{kC, kF}, {kB, kE}, {kA, kD}};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 2; ++col) EXPECT_EQ(p.pixel(col * 10 + 5, row * 10 + 5), turned[row][col]) << row << col;
}

TEST_F(PrintFilesTest, ProgramFolderPicturesPrintTurnedIntoAPdf)
{
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("Turned.bmp"), Bmp(3, 2, SixColours)));
    int w = 0, h = 0;
    EXPECT_TRUE(Mf->PrintOutFilesR(0, u"Turned.bmp", 0, 0, w, h));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    // Only names inside the program folder.
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("sub/Inner.bmp"), Bmp(3, 2, SixColours)));
    for (const char16_t* name : {u"../Turned.bmp", u"sub/../../Turned.bmp", u"/etc/passwd", u"Missing.bmp"}) {
        int a = -1, b = -1;
        EXPECT_FALSE(Mf->PrintOutFilesR(0, name, 0, 0, a, b)) << QString::fromUtf16(name).toStdString();
        EXPECT_EQ(a, -1);
    }
    EXPECT_TRUE(Mf->PrintOutFilesR(0, u"sub/Inner.bmp", 0, 0, w, h));

    TPrinter& printer = *Printer();
    testsupport::TempProgramFolder out;
    const QString pdf = out.File(QStringLiteral("turned.pdf"));
    printer.SetPdfFile(pdf);
    const int unit = printer.PageWidth() / 4;
    ASSERT_TRUE(printer.BeginDoc());
    SetStretchBltMode(printer.Canvas(), COLORONCOLOR);
    w = 2 * unit, h = 3 * unit;
    EXPECT_TRUE(Mf->PrintOutFilesR(1, u"Turned.bmp", unit, unit, w, h));
    ASSERT_TRUE(printer.EndDoc());
    const int dpi = 50;
    const QImage page = testsupport::RenderPdfPage(pdf, dpi);
    ASSERT_FALSE(page.isNull());
    const double k = double(dpi) / printer.Resolution();
    const QRgb turned[3][2] = {{kC, kF}, {kB, kE}, {kA, kD}};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 2; ++col) {
            const QRgb c = page.pixel(int((unit + col * unit + unit / 2) * k), int((unit + row * unit + unit / 2) * k));
            EXPECT_PRED3(Near, c, turned[row][col], 24) << row << col;
        }
    EXPECT_EQ(page.pixel(int(unit * k) - 3, int(2 * unit * k)), kWhite);
}

}  // namespace
