// The print sheets through the real print screen on the demo folder, with
// the developer entry point that shows every layout kind: the arrangement
// sheet previewed and printed into a PDF, the exterior plan of the house
// scene with the firm's texts from its house data, and the logo dialog
// behind the second firm's layout-comment button.

#include "sheets/PrintGeometry.h"
#include "platform/Printer.h"
#include "printsheets/SheetsPrint.h"
#include "sheets/ArrangeSheet.h"
#include "printsheets/PrintZenoraSel.h"
#include "tests/common/FormDriver.h"
#include "tests/mainwindow/MainFixture.h"
#include "tests/support/DialogResponder.h"

#include <QTest>

namespace {

using testsupport::Dialogs;

class SheetScreensTest : public DemoSceneTest {
protected:
    void SetUp() override
    {
        DemoSceneTest::SetUp();
        qputenv("TOLVEX_DEV", "print-layouts");
    }
    void TearDown() override
    {
        qunsetenv("TOLVEX_DEV");
        DemoSceneTest::TearDown();
    }
    void EnterPrintScreen()
    {
        QTest::mouseClick(Mf->SimImagePrintBtn, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        ASSERT_TRUE(Mf->PrintPanel->Visible());
    }
    // Chooses the layout kind with its paper button.
    void Choose(int kind)
    {
        TImage* button = PaperButton(kind);
        ASSERT_TRUE(button->Visible());
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        ASSERT_EQ(Mf->PrintType, kind);
    }
    TImage* PaperButton(int kind)
    {
        TImage* buttons[10] = {Mf->PrintLayout1Image, Mf->PrintLayout2Image, Mf->PrintLayout3Image,
                               Mf->PrintLayout4Image, Mf->PrintLayout5Image, Mf->PrintLayout6Image,
                               Mf->PrintLayout7Image, Mf->PrintLayout8Image, Mf->PrintLayout9Image,
                               Mf->PrintLayout10Image};
        return buttons[kind];
    }
    QImage PreviewPicture() const
    {
        return Mf->PrintImage->Picture()->Bitmap()->Image().convertToFormat(QImage::Format_RGB32);
    }
    static int Count(const QImage& image, const std::function<bool(QRgb)>& test)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += test(image.pixel(x, y));
        return n;
    }
    static bool NearColour(QRgb a, QRgb b, int t)
    {
        return std::abs(qRed(a) - qRed(b)) <= t && std::abs(qGreen(a) - qGreen(b)) <= t &&
               std::abs(qBlue(a) - qBlue(b)) <= t;
    }
};

// All ten paper buttons and the layout-comment button side by side: none
// covers another, nor the rows of pattern buttons below them (up to four
// rows, as the layouts show them), nor the return button.
TEST_F(SheetScreensTest, EveryPaperButtonAndTheCommentButtonStandApart)
{
    WriteDemo();
    OpenScene();
    EnterPrintScreen();
    std::vector<TImage*> buttons{Mf->PrintLayoutFormImage};
    for (int kind = 0; kind < 10; ++kind) buttons.push_back(PaperButton(kind));
    std::vector<QWidget*> others{Mf->PrintReturnImage};
    for (TPanel* row : Mf->PrintLayoutSelectPanel) others.push_back(row);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        ASSERT_TRUE(buttons[i]->Visible()) << i;
        for (std::size_t j = i + 1; j < buttons.size(); ++j)
            EXPECT_FALSE(buttons[i]->geometry().intersects(buttons[j]->geometry())) << i << " and " << j;
        for (QWidget* other : others) {
            ASSERT_EQ(other->parentWidget(), buttons[i]->parentWidget()) << other->objectName().toStdString();
            EXPECT_FALSE(buttons[i]->geometry().intersects(other->geometry()))
                << i << " and " << other->objectName().toStdString();
        }
    }
}

TEST_F(SheetScreensTest, TheArrangementSheetIsPreviewedOnTheLandscapePageAndPrinted)
{
    WriteDemo();
    OpenScene();
    EnterPrintScreen();
    Choose(kPrintKindArrange);
    const QImage preview = PreviewPicture();
    ASSERT_FALSE(preview.isNull());
    // The landscape frame shows the page in its proportion.
    EXPECT_GT(preview.width(), preview.height());
    EXPECT_NEAR(double(preview.width()) / preview.height(), 2970.0 / 2100.0, 0.02);
    // The demo's first pattern wears four textures: four tabs.
    const QRgb tab = qRgb(130, 110, 49);
    const int tabs = Count(preview, [&](QRgb c) { return NearColour(c, tab, 6); });
    EXPECT_GT(tabs, 0);

    const QString pdf = folder_.File(QStringLiteral("arrange.pdf"));
    Dialogs().QueuePrintTarget(pdf);
    QTest::mouseClick(Mf->PrintOutImage, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(testsupport::PdfPageCount(pdf), 1);
    const QImage page = testsupport::RenderPdfPage(pdf, 60).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(page.isNull());
    TPrinter& printer = *Printer();
    const double k = 60.0 / printer.Resolution();
    const ArrangeLayout g = ArrangePrinterLayout(printer.PageWidth(), printer.PageHeight(), ArrangeSettingsOf(*Mf));
    // Four tabs in the first four cells, none in the fifth.
    for (int cell = 0; cell < 5; ++cell) {
        const TPoint corner = g.ptWakuPos[std::size_t(cell)];
        const QRgb c = page.pixel(int((corner.x + g.Tex(g.dx, 100)) * k), int((corner.y + g.Tex(g.dy, 9)) * k));
        EXPECT_EQ(NearColour(c, tab, 20), cell < 4) << cell;
    }
    // The scene in the middle block.
    const QRgb middle = page.pixel(int((g.viewX + g.vw / 2) * k), int((g.viewY + g.vh / 2) * k));
    EXPECT_NE(middle, qRgb(255, 255, 255));
}

TEST_F(SheetScreensTest, TheExteriorPlanShowsTheFirmOfTheHouseData)
{
    WriteDemo();
    scene_ = folder_.Path() + QStringLiteral("ワーキング/家屋モード@3/家屋モード.qva");
    OpenScene();
    EXPECT_EQ(FixedToStr(Mf->HouseDunmorCorpName), QStringLiteral("見本ホーム株式会社"));
    EXPECT_EQ(FixedToStr(Mf->HouseDunmorUserName), QStringLiteral("見本 太郎"));
    EnterPrintScreen();
    Choose(kPrintKindExteriorPlan);
    const QImage preview = PreviewPicture();
    ASSERT_FALSE(preview.isNull());
    EXPECT_GT(preview.width(), preview.height());
    // The green side panel fills the left part of the page.
    const QRgb green = qRgb(101, 187, 86);
    EXPECT_TRUE(NearColour(preview.pixel(preview.width() / 10, preview.height() / 2), green, 8));
    // The firm's name in grey at the top right.
    const int top = preview.height() * 40 / 1000;
    int grey = 0;
    for (int y = 0; y < top; ++y)
        for (int x = preview.width() * 2 / 3; x < preview.width(); ++x) {
            const QRgb c = preview.pixel(x, y);
            grey += qRed(c) < 200 && std::abs(qRed(c) - qBlue(c)) < 10;
        }
    EXPECT_GT(grey, 0);
}

TEST_F(SheetScreensTest, TheSecondFirmsLayoutButtonChoosesALogo)
{
    WriteDemo();
    OpenScene();
    EnterPrintScreen();
    Choose(kPrintKindSecondFirm);
    // Its page draws nothing.
    const QImage preview = PreviewPicture();
    EXPECT_EQ(preview.pixel(preview.width() / 2, preview.height() / 2), qRgb(255, 255, 255));
    Mf->PrintZenoraSelType = 1;
    int preselected = -1;
    bool thumbnail = false;
    {
        FormDriver driver([&](TForm* form) {
            auto* d = dynamic_cast<TPrintZenoraSelForm*>(form);
            ASSERT_NE(d, nullptr);
            preselected = d->SetType;
            thumbnail = d->Image10->Picture()->Width() > 0;
            QTest::mousePress(d->Image8, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
            QTest::mouseClick(d->OKBtn, Qt::LeftButton);
        });
        QTest::mouseClick(Mf->PrintLayoutFormImage, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    }
    EXPECT_EQ(preselected, 1);
    EXPECT_TRUE(thumbnail);
    EXPECT_EQ(Mf->PrintZenoraSelType, 7);
}

}  // namespace
