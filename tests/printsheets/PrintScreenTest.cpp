// The print screen through the real main form on the demo scene: entering
// from the simulation screen, choosing patterns and layouts, printing to a
// PDF and returning.

#include "sheets/PrintGeometry.h"
#include "platform/Files.h"
#include "platform/Printer.h"
#include "tests/mainwindow/MainFixture.h"
#include "tests/support/DialogResponder.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

namespace {

using testsupport::Dialogs;

class PrintScreenTest : public DemoSceneTest {
protected:
    // The demo scene opened from the command line; fullSize also gives it a
    // full-size version in the folder named after the scene.
    void OpenDemo(bool fullSize = false)
    {
        WriteDemo();
        if (fullSize) {
            const QFileInfo info(scene_);
            const QString scaled = info.absolutePath() + QStringLiteral("/") + info.completeBaseName();
            ASSERT_TRUE(QDir().mkpath(scaled));
            for (const QFileInfo& f : QDir(info.absolutePath()).entryInfoList(QDir::Files))
                if (f.completeBaseName() == info.completeBaseName()) {
                    ASSERT_TRUE(QFile::copy(f.absoluteFilePath(), scaled + QStringLiteral("/") + f.fileName()));
                }
        }
        OpenScene();
    }
    // Pattern ptn with colours on the last two part types only, rendered;
    // the last gets red r, the one before r + 40.
    void Dress(int ptn, int r, int g, int b)
    {
        for (int t = 0; t < Mf->SimPageCnt; ++t) {
            TMf::SETDATA& e = Mf->Setdata[0][ptn][t];
            e.MaterialColorFlag = e.MaterialReadFlag = e.IvraGroundTexFlag = e.IvraGlazingColFlag = false;
            const int i = Mf->SimPageCnt - 1 - t;
            if (i > 1) continue;
            e.MaterialColorFlag = true;
            e.MaterialColorRGB[0] = r + 40 * i;
            e.MaterialColorRGB[1] = g;
            e.MaterialColorRGB[2] = b;
        }
        Mf->SimPtnSetFlag[ptn] = true;
        Mf->DisplayColorPattern(ptn, true);
    }
    void Click(TImage* button) { QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2)); }
    QImage PreviewPicture() const { return Mf->PrintImage->Picture()->Bitmap()->Image(); }
    // Share of the image rectangle of a rendered page that is near black.
    static double DarkShare(const QImage& page, const PrintRect& r, double k)
    {
        int dark = 0, all = 0;
        for (int y = int(r.y * k) + 2; y < int((r.y + r.h) * k) - 2; y += 2)
            for (int x = int(r.x * k) + 2; x < int((r.x + r.w) * k) - 2; x += 2, ++all)
                dark += qGray(page.pixel(x, y)) < 16;
        return all ? double(dark) / all : 1.0;
    }

};

TEST_F(PrintScreenTest, EnterChoosePrintAndReturn)
{
    OpenDemo();
    Dress(0, 200, 30, 30);
    Click(Mf->SimImagePrintBtn);
    ASSERT_TRUE(Mf->PrintPanel->Visible());
    EXPECT_TRUE(Mf->TimerFlag);
    EXPECT_EQ(Mf->PrintType, 4);
    EXPECT_EQ(Mf->ListPrintCnt, 2);
    EXPECT_TRUE(Mf->PrintLayout5Image->Visible());
    EXPECT_TRUE(Mf->PrintLayout6Image->Visible());
    EXPECT_FALSE(Mf->PrintLayout1Image->Visible());
    EXPECT_TRUE(Mf->PrintLayoutSelectPanel[0]->Visible());
    EXPECT_FALSE(Mf->PrintLayoutSelectPanel[1]->Visible());
    // The preview sits one pixel inside its frame.
    EXPECT_EQ(Mf->PrintImage->Left(), Mf->PrintViewShape->Left() + 1);
    EXPECT_EQ(Mf->PrintImage->Width(), Mf->PrintViewShape->Width() - 2);
    const QImage first = PreviewPicture();
    ASSERT_FALSE(first.isNull());

    // A cell of pattern 2 renders that pattern for the page.
    Click(Mf->PrintLayoutSelectBtn[0][1]);
    EXPECT_EQ(Mf->ImageSimPtn[0], 1);
    EXPECT_TRUE(Mf->PrintImageChangeFlag);
    EXPECT_EQ(Mf->OperImagePattern, 1);
    EXPECT_NE(PreviewPicture(), first);
    // The chosen cell shows the pattern button's chosen picture.
    const int r = Mf->GetPositionDisplayRatio(39);
    EXPECT_EQ(Mf->PrintLayoutSelectBtn[0][1]->Picture()->Bitmap()->Image().copy(0, 0, r, r),
              Mf->SimPtnDownBtn[1]->Picture()->Bitmap()->Image().copy(0, 0, r, r));

    // The single-image page.
    Click(Mf->PrintLayout6Image);
    EXPECT_EQ(Mf->PrintType, 5);
    const QImage single = PreviewPicture();
    EXPECT_NE(single, first);
    Click(Mf->PrintLayout5Image);
    Click(Mf->PrintLayoutSelectBtn[0][0]);
    EXPECT_EQ(Mf->PrintType, 4);
    EXPECT_EQ(Mf->ImageSimPtn[0], 0);

    // Printing into a PDF: one A4 page with the title band, the picture and
    // the legend.
    const QString pdf = folder_.File(QStringLiteral("print.pdf"));
    Dialogs().QueuePrintTarget(pdf);
    Click(Mf->PrintOutImage);
    EXPECT_TRUE(Mf->TimerFlag);
    EXPECT_EQ(Mf->PrintOutImage->Picture()->Bitmap()->Image(), Mf->PrintOutUpImage->Picture()->Bitmap()->Image());
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(testsupport::PdfPageCount(pdf), 1);
    const QImage page = testsupport::RenderPdfPage(pdf, 60);
    ASSERT_FALSE(page.isNull());
    EXPECT_NEAR(page.width(), 496, 2);   // A4 at 60 dpi
    EXPECT_NEAR(page.height(), 702, 2);
    TPrinter& printer = *Printer();
    const double k = 60.0 / printer.Resolution();
    const int ph = printer.PageHeight();
    bool title = false;
    for (int y = int(PerMille(ph, 26) * k); y < int(PerMille(ph, 66) * k); ++y)
        for (int x = 0; x < page.width(); ++x) title = title || qGray(page.pixel(x, y)) < 100;
    EXPECT_TRUE(title);
    const PrintRect image = TitledImageRect(printer.PageWidth(), ph, Mf->BInfo->biWidth, Mf->BInfo->biHeight);
    EXPECT_LT(DarkShare(page, image, k), 0.5);
    for (int n = 0; n < 2; ++n) {
        const TPoint c = LegendEntryOrigin(ph, n);
        const QRgb square = page.pixel(int((c.x + PerMille(ph, 46)) * k), int((c.y + PerMille(ph, 76)) * k));
        EXPECT_NEAR(qRed(square), 200 + 40 * n, 8) << n;
        EXPECT_NEAR(qGreen(square), 30, 8) << n;
    }

    // Returning shows the simulation screen with the pattern it showed.
    Click(Mf->PrintReturnImage);
    EXPECT_FALSE(Mf->PrintPanel->Visible());
    EXPECT_TRUE(Mf->SimPanel->Visible());
    EXPECT_EQ(Mf->OperImagePattern, 0);
    EXPECT_TRUE(Mf->TimerFlag);
}

TEST_F(PrintScreenTest, AReleaseWithoutAPressDoesNothing)
{
    OpenDemo();
    Click(Mf->SimImagePrintBtn);
    ASSERT_TRUE(Mf->TimerFlag);
    QTest::mouseRelease(Mf->PrintLayoutSelectBtn[0][2], Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    Mf->PrintLayoutSelectBtnMouseUp(Mf->PrintLayoutSelectBtn[0][2], mbLeft, TShiftState(), 2, 2);
    EXPECT_EQ(Mf->ImageSimPtn[0], 0);
    Mf->PrintLayoutPaperImageMouseUp(Mf->PrintLayout6Image, mbLeft, TShiftState(), 2, 2);
    EXPECT_EQ(Mf->PrintType, 4);
}

TEST_F(PrintScreenTest, AFailedPrintIsReportedAndPutsEverythingBack)
{
    OpenDemo(true);
    Dress(0, 200, 30, 30);
    Click(Mf->SimImagePrintBtn);
    const int width = Mf->BInfo->biWidth;
    Dialogs().QueuePrintTarget(QStringLiteral("/nonexistent-folder/print.pdf"));
    Click(Mf->PrintOutImage);
    ASSERT_EQ(Dialogs().Messages().size(), 1u);
    EXPECT_EQ(Dialogs().Messages()[0].Icon, TMsgIcon::Error);
    EXPECT_FALSE(Mf->ScaledQvaFileFlag);
    EXPECT_EQ(Mf->BInfo->biWidth, width);
    EXPECT_TRUE(Mf->TimerFlag);
    EXPECT_EQ(Mf->PrintOutImage->Picture()->Bitmap()->Image(), Mf->PrintOutUpImage->Picture()->Bitmap()->Image());
    // A cancelled dialog prints nothing and says nothing.
    Click(Mf->PrintOutImage);
    EXPECT_EQ(Dialogs().Messages().size(), 1u);
    EXPECT_TRUE(Mf->TimerFlag);
}

TEST_F(PrintScreenTest, TheFullSizePrintShowsSlotZerosPatternAndLaterPreviewsRenderAgain)
{
    OpenDemo(true);
    Dress(1, 30, 30, 220);
    Dress(0, 200, 30, 30);
    Click(Mf->SimImagePrintBtn);
    // Slot 0 on pattern 2, already rendered, while pattern 1 is current.
    Click(Mf->PrintLayoutSelectBtn[0][1]);
    ASSERT_EQ(Mf->OperImagePattern, 0);
    ASSERT_FALSE(Mf->PrintImageChangeFlag);
    const QString pdf = folder_.File(QStringLiteral("full.pdf"));
    Dialogs().QueuePrintTarget(pdf);
    Click(Mf->PrintOutImage);
    ASSERT_TRUE(Dialogs().Messages().empty());
    EXPECT_FALSE(Mf->ScaledQvaFileFlag);
    const QImage page = testsupport::RenderPdfPage(pdf, 60);
    ASSERT_FALSE(page.isNull());
    TPrinter& printer = *Printer();
    const double k = 60.0 / printer.Resolution();
    const PrintRect image =
        TitledImageRect(printer.PageWidth(), printer.PageHeight(), Mf->BInfo->biWidth, Mf->BInfo->biHeight);
    EXPECT_LT(DarkShare(page, image, k), 0.5);
    // Only the pattern rendered again after the put-back holds a picture.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Mf->SimImagePatternSetFlag[i], i == Mf->OperImagePattern) << i;
    // The next preview of another pattern renders it.
    Click(Mf->PrintLayoutSelectBtn[0][0]);
    EXPECT_EQ(Mf->OperImagePattern, 0);
    EXPECT_TRUE(Mf->SimImagePatternSetFlag[0]);
    // And the return shows the pattern the simulation screen showed.
    Click(Mf->PrintReturnImage);
    EXPECT_EQ(Mf->OperImagePattern, 0);
}

}  // namespace
