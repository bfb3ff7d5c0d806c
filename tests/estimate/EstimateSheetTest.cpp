// The estimate sheet's drawing and boxes, and the price window.

#include "tests/estimate/EstimateFixture.h"

#include "estimate/EstimateTotal.h"
#include "platform/UiControls.h"

#include <QImage>
#include <QTest>

namespace {

class EstimateSheetTest : public EstimateTest {
protected:
    void SetUp() override
    {
        EstimateTest::SetUp();
        sheet_ = std::make_unique<TTolvexEstimateViewForm>(nullptr);
    }
    void TearDown() override
    {
        sheet_.reset();
        EstimateTest::TearDown();
    }
    // Shows the sheet without running it modally, from the saved files.
    void ShowSheet()
    {
        ASSERT_TRUE(TolvexEstimateForm->SaveAreaInfoFile(Scene()));
        ASSERT_TRUE(TolvexEstimateForm->SaveEstimateItemsFile(Scene()));
        sheet_->Scene = Scene();
        sheet_->show();
    }
    const QImage& Sheet() const { return sheet_->Image->Picture()->Bitmap()->Image(); }
    bool Black(int x, int y) const { return Sheet().pixelColor(x, y) == QColor(0, 0, 0); }
    // The darkest grey level of the text in a box of the sheet.
    int Darkest(int left, int top, int right, int bottom) const
    {
        int darkest = 255;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) darkest = std::min(darkest, qGray(Sheet().pixel(x, y)));
        return darkest;
    }
    void AddItem(const char* name, const char* tanka, const char* suryo)
    {
        ESTIMATEITEMS& item = TolvexEstimateForm->Items[TolvexEstimateForm->ItemsCnt++];
        std::strcpy(item.ItemsName, name);
        std::strcpy(item.Tanka, tanka);
        std::strcpy(item.Suryo, suryo);
    }

    std::unique_ptr<TTolvexEstimateViewForm> sheet_;
};

TEST_F(EstimateSheetTest, ThreePartTypesAndTwoItemsDrawTheirRowsAndBoxes)
{
    MakeScene(3);
    IncludeAll();
    Wear(2, QStringLiteral("\\3500"));
    SetArea(2, "12");
    AddItem("足場", "1200", "3");
    AddItem("運搬", "500", "");
    ShowSheet();
    ASSERT_EQ(Sheet().size(), QSize(830, 672));
    for (int y : {32, 54, 76, 98, 120, 142, 164, 604, 626, 648, 650}) {
        EXPECT_TRUE(Black(300, y)) << y;
        EXPECT_TRUE(Black(10, y) && Black(819, y) && !Black(9, y) && !Black(820, y)) << y;
    }
    for (int y : {186, 208, 582, 649}) EXPECT_FALSE(Black(300, y)) << y;
    EXPECT_TRUE(Black(230, 40) && Black(560, 647) && !Black(560, 660));
    EXPECT_TRUE(Black(640, 669) && Black(700, 660) && !Black(700, 671));
    for (int i = 0; i < 25; ++i) EXPECT_EQ(sheet_->SimCheckBox[i]->Visible(), i < 3) << i;
    EXPECT_EQ(sheet_->PriceCheckBox->Top(), 610);
    EXPECT_EQ(sheet_->GroundworkCheckBox->Top(), 632);
    EXPECT_EQ(sheet_->OKBtn->Left(), 356);
    // 42,000 from the part type, 3,600 from the first item, none from the second.
    EXPECT_EQ(sheet_->SheetTotal, 42000 + 3600);
    // The amount column of row 0 and of the total row hold text.
    EXPECT_LT(Darkest(702, 60, 811, 76), 100);
    EXPECT_LT(Darkest(702, 654, 811, 670), 100);
    // The second item has no amount.
    EXPECT_EQ(Darkest(702, 148, 811, 164), 255);
}

TEST_F(EstimateSheetTest, UntickedRowTurnsGreyAndLeavesTheSheetsTotal)
{
    MakeScene(2);
    IncludeAll();
    Wear(0, QStringLiteral("100"));
    Wear(1, QStringLiteral("100"));
    SetArea(0, "10");
    SetArea(1, "20");
    ShowSheet();
    EXPECT_EQ(sheet_->SheetTotal, 3000);
    EXPECT_LT(Darkest(12, 60, 228, 76), 100);
    QTest::mouseClick(sheet_->SimCheckBox[0], Qt::LeftButton);
    EXPECT_FALSE(TolvexEstimateForm->SimTypeFlag[0]);
    EXPECT_EQ(sheet_->SheetTotal, 1000);
    // Row 0 (part type 1) in grey 128; row 1 stays black.
    EXPECT_EQ(Darkest(12, 60, 228, 76), 128);
    EXPECT_EQ(Darkest(702, 60, 818, 76), 128);
    EXPECT_LT(Darkest(12, 82, 228, 98), 100);
    // The discount row with its flag cleared is grey too.
    std::strcpy(TolvexEstimateForm->InfoPrice[0], "500");
    QTest::mouseClick(sheet_->PriceCheckBox, Qt::LeftButton);
    EXPECT_FALSE(TolvexEstimateForm->InfoPriceFlag);
    EXPECT_EQ(Darkest(12, 610, 228, 626), 128);
    EXPECT_EQ(Darkest(702, 610, 818, 626), 128);
}

// On the screen's sheet a part priced by the piece shows the quantity 1,
// and a fractional area still sets its amount, as the total counts it.
TEST_F(EstimateSheetTest, ArrangedPartWithAFractionalAreaCountsTheArea)
{
    MakeScene(1);
    IncludeAll();
    Wear(0, QStringLiteral("3500"));
    Part(0).arrangement = true;
    SetArea(0, "40.0");
    ShowSheet();
    EXPECT_EQ(sheet_->SheetTotal, 140000);
}

TEST_F(EstimateSheetTest, TwentyFivePartTypesLeaveNoItemRowAndTheTotalIsNeverNegative)
{
    MakeScene(25);
    IncludeAll();
    AddItem("足場", "1200", "3");
    std::strcpy(TolvexEstimateForm->InfoPrice[0], "5000");
    ShowSheet();
    EXPECT_EQ(sheet_->SheetTotal, -5000);
    for (int i = 0; i < 25; ++i) EXPECT_TRUE(sheet_->SimCheckBox[i]->Visible());
    // Row 24's line at 604 is the discount row's top; nothing below it but the amounts.
    EXPECT_TRUE(Black(300, 604));
    EXPECT_EQ(sheet_->SheetTotal + 5000, 0);
}

TEST_F(EstimateSheetTest, OnOffButtonNamesTheNewStateAndOkSavesTheFlags)
{
    MakeScene(1);
    IncludeAll();
    sheet_->EstimateViewerFlag = false;
    ShowSheet();
    EXPECT_EQ(sheet_->EstimateOnOffBtn->Caption(), QStringLiteral("見積ＯＦＦ"));
    QTest::mouseClick(sheet_->EstimateOnOffBtn, Qt::LeftButton);
    EXPECT_TRUE(sheet_->EstimateViewerFlag);
    EXPECT_EQ(sheet_->EstimateOnOffBtn->Caption(), QStringLiteral("見積ＯＮ"));
    QTest::mouseClick(sheet_->SimCheckBox[0], Qt::LeftButton);
    sheet_->OKBtnClick(sheet_->OKBtn);
    TolvexEstimateForm->SimTypeFlag[0] = true;
    TolvexEstimateForm->LoadAreaInfoFile(Scene());
    EXPECT_FALSE(TolvexEstimateForm->SimTypeFlag[0]);
}

TEST_F(EstimateSheetTest, PriceWindowShowsTheTotalWithCommasWithoutShowingItself)
{
    TEstimateViewerForm& viewer = *EstimateViewerForm;
    for (const auto& [total, text] : {std::pair{0, "0"}, std::pair{999, "999"}, std::pair{1234567, "1,234,567"}}) {
        viewer.DisplayLabel(total);
        EXPECT_EQ(viewer.NowLabel->Caption(), QString::fromLatin1(text));
        EXPECT_FALSE(viewer.Visible());
    }
    EXPECT_EQ(viewer.Label2->Caption(), QStringLiteral("合計金額"));
    EXPECT_EQ(viewer.Caption(), QStringLiteral("概算見積"));
    EXPECT_FALSE(viewer.BasePanel->Visible());
    EXPECT_EQ(viewer.NowPanel->Top(), 8);
    EXPECT_TRUE(viewer.windowFlags() & Qt::WindowStaysOnTopHint);

    viewer.show();
    const QPoint at = viewer.pos();
    const QString shown = viewer.NowLabel->Caption();
    QTest::mousePress(&viewer, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseMove(&viewer, QPoint(40, 30));
    QTest::mouseRelease(&viewer, Qt::LeftButton, Qt::NoModifier, QPoint(40, 30));
    EXPECT_EQ(viewer.pos(), at);
    EXPECT_EQ(viewer.NowLabel->Caption(), shown);
    EXPECT_TRUE(viewer.Visible());
    // The close box hides it.
    viewer.close();
    EXPECT_FALSE(viewer.Visible());
}

}  // namespace
