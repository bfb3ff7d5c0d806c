// The rows and the total of the estimate sheets, from the estimate data, the
// part types and the material records of a scene made by the test.

#include "tests/printsheets/EstimateFixture.h"

#include "printsheets/SheetsPrint.h"

#include "sheets/EstimateTable.h"

namespace {

// The tests change the form and the scene in memory and call Table, which builds a new model each
// time. Nothing is drawn: the rows, line numbers and texts of the model are checked directly.
class EstimateTableTest : public EstimateTest {
protected:
    void AddItem(const char* name, const char* tanka, const char* suryo)
    {
        ESTIMATEITEMS& item = TolvexEstimateForm->Items[TolvexEstimateForm->ItemsCnt++];
        SetField(item.ItemsName, QString::fromUtf8(name));
        std::strcpy(item.Tanka, tanka);
        std::strcpy(item.Suryo, suryo);
    }
    EstimateTableModel Table(int layout) { return BuildEstimateTable(PrintSheetScene(*Mf).scene, *TolvexEstimateForm, layout); }
    static QStringList Names(const EstimateTableModel& t)
    {
        QStringList names;
        for (const EstimateTableRow& r : t.rows) names << r.name;
        return names;
    }
    static int ItemRows(const EstimateTableModel& t)
    {
        int n = 0;
        for (const EstimateTableRow& r : t.rows) n += r.item;
        return n;
    }
};

// Eleven part types and an item compete for nine rows. The rows run from part 10 down to part 2,
// so parts 1 and 0 and the item drop out, and their prices must be missing from the total as well.
TEST_F(EstimateTableTest, LayoutSixShowsNineRowsFromTheLastPartTypeAndTotalsWhatItShows)
{
    MakeScene(11);
    for (int a = 0; a < 11; ++a) {
        // Prices are powers of two, so the total tells exactly which parts were counted: 4 + 8 +
        // ... + 1024 = 2044.
        Wear(a, QStringLiteral("%1").arg(1 << a));
        SetArea(a, "1");
    }
    for (int i = 0; i < 11; ++i) TolvexEstimateForm->SimTypeFlag[i] = true;
    AddItem("item", "100", "1");
    const EstimateTableModel t = Table(kEstimateLayoutImage);
    QStringList want;
    for (int a = 10; a >= 2; --a) want << QStringLiteral("部位%1").arg(a);
    EXPECT_EQ(Names(t), want);
    EXPECT_EQ(t.closingLine, 9);
    EXPECT_EQ(t.totalLine, 11);
    int sum = 0;
    for (int a = 2; a < 11; ++a) sum += 1 << a;
    EXPECT_EQ(t.total, sum);
    EXPECT_EQ(t.totalAmount, EstimateComma(sum) + QStringLiteral("円"));
    for (int i = 0; i < 9; ++i) EXPECT_EQ(t.rows[std::size_t(i)].line, i);
}

TEST_F(EstimateTableTest, ItemsTakeTheRowsTheLayoutLeaves)
{
    // Layout 6: six parts leave three of nine rows.
    MakeScene(6);
    for (int i = 0; i < 6; ++i) TolvexEstimateForm->SimTypeFlag[i] = true;
    for (int j = 0; j < 5; ++j) AddItem("item", "10", "1");
    EXPECT_EQ(ItemRows(Table(kEstimateLayoutImage)), 3);

    // Layouts 7 and 8: 25 rows less the number of part types, not the rows used.
    ResetEstimateItems(*TolvexEstimateForm);
    // The first half left items and six set flags behind; both have to go before the new scene is
    // counted.
    for (bool& f : TolvexEstimateForm->SimTypeFlag) f = false;
    MakeScene(20);
    for (int i = 0; i < 5; ++i) TolvexEstimateForm->SimTypeFlag[i] = true;
    for (int j = 0; j < 15; ++j) AddItem("item", "10", "1");
    for (int layout : {kEstimateLayoutTable, kEstimateLayoutLandscape}) {
        const EstimateTableModel t = Table(layout);
        // The scene has 20 part types but shows 5. Items get 25 - 20 = 5 rows, although 20 rows
        // are still unused, so ten of the fifteen items are left out.
        EXPECT_EQ(ItemRows(t), 5) << layout;
        EXPECT_EQ(t.closingLine, 10) << layout;
        EXPECT_EQ(t.totalLine, 27) << layout;
        EXPECT_EQ(t.total, 50) << layout;
    }
}

TEST_F(EstimateTableTest, PartRowsFollowTheRulesOfPriceAndArea)
{
    struct Case {
        QString price;
        const char* area;
        bool arrangement;
        QString unitPrice, quantity, amount;
    };
    // A price keeps its first seven digits, so 12345678 becomes 1,234,567. It may carry a yen sign
    // or full-width digits, but a comma makes it 0. With arrangement set the quantity is 1
    // whatever the area says. A malformed area is still shown as typed while its amount is 0円.
    const Case cases[] = {
        {QStringLiteral("3000"), "12.5", false, QStringLiteral("3,000"), QStringLiteral("12.5"), QStringLiteral("37,500円")},
        {QStringLiteral("3000"), "0.0", false, QStringLiteral("3,000"), QStringLiteral("0.0"), QStringLiteral("0円")},
        {QStringLiteral("12345678"), "1", false, QStringLiteral("1,234,567"), QStringLiteral("1"), QStringLiteral("1,234,567円")},
        {QStringLiteral("2000"), "30", true, QStringLiteral("2,000"), QStringLiteral("1"), QStringLiteral("2,000円")},
        {QStringLiteral("2000"), "2.5", true, QStringLiteral("2,000"), QStringLiteral("1"), QStringLiteral("2,000円")},
        {QStringLiteral("\\3500"), "1", false, QStringLiteral("3,500"), QStringLiteral("1"), QStringLiteral("3,500円")},
        {QStringLiteral("￥３５００"), "2", false, QStringLiteral("3,500"), QStringLiteral("2"), QStringLiteral("7,000円")},
        {QStringLiteral("1,200"), "2", false, QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("0円")},
        // Not a number: counts 0 and the sheet goes on.
        {QStringLiteral("1000"), "12a", false, QStringLiteral("1,000"), QStringLiteral("12a"), QStringLiteral("0円")},
        {QStringLiteral("1000"), "", false, QStringLiteral("1,000"), QString(), QStringLiteral("0円")},
    };
    MakeScene(1);
    TolvexEstimateForm->SimTypeFlag[0] = true;
    for (const Case& c : cases) {
        Wear(0, c.price, QStringLiteral("サイディング"));
        Mf->Mesh[0]->MatArrangeMode[0] = c.arrangement;
        // Clears the area of the previous case, so each case is judged on its own input.
        ResetAreaInfo(*TolvexEstimateForm);
        SetArea(0, c.area);
        const EstimateTableModel t = Table(kEstimateLayoutImage);
        ASSERT_EQ(t.rows.size(), 1u);
        const EstimateTableRow& r = t.rows[0];
        EXPECT_EQ(r.material, QStringLiteral("サイディング"));
        EXPECT_EQ(r.unitPrice, c.unitPrice) << c.price.toStdString();
        EXPECT_EQ(r.quantity, c.quantity) << c.area;
        EXPECT_EQ(r.amount, c.amount) << c.price.toStdString() << " x " << c.area;
        EXPECT_EQ(t.totalAmount, c.amount);
    }

    // Without a material record the row keeps only its name.
    Mf->Setdata[0][0][0].MaterialName[0] = 0;
    const EstimateTableModel t = Table(kEstimateLayoutImage);
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(t.rows[0].name, QStringLiteral("部位0"));
    EXPECT_TRUE(t.rows[0].unitPrice.isEmpty() && t.rows[0].quantity.isEmpty() && t.rows[0].amount.isEmpty());
    EXPECT_EQ(t.total, 0);
}

// Moves the one priced record from pattern entry 0 to entry 8 and switches slot 0 between them:
// 100 x 2 = 200 with entry 8, nothing with the emptied entry 0.
TEST_F(EstimateTableTest, TheTablePricesThePatternOfSlotZero)
{
    MakeScene(1);
    TolvexEstimateForm->SimTypeFlag[0] = true;
    SetArea(0, "2");
    Wear(0, QStringLiteral("100"));
    // The scene without a pattern is priced by pattern entry 8.
    Mf->Setdata[0][8][0] = Mf->Setdata[0][0][0];
    // The copy to entry 8 has to come first, as this wipes the source.
    Mf->Setdata[0][0][0] = TMf::SETDATA{};
    Mf->ImageSimPtn[0] = 8;
    EXPECT_EQ(Table(kEstimateLayoutImage).total, 200);
    Mf->ImageSimPtn[0] = 0;
    EXPECT_EQ(Table(kEstimateLayoutImage).total, 0);
}

TEST_F(EstimateTableTest, DiscountAndFoundationSitDirectlyAboveTheTotal)
{
    MakeScene(1);
    TolvexEstimateForm->SimTypeFlag[0] = true;
    Wear(0, QStringLiteral("1000"));
    SetArea(0, "3");
    std::strcpy(TolvexEstimateForm->InfoPrice[0], "5000");
    std::strcpy(TolvexEstimateForm->InfoPrice[1], "700");
    struct Case {
        bool discount, groundwork;
        int discountLine, groundworkLine, total;
    };
    const Case cases[] = {
        {false, false, -1, -1, 3000}, {true, false, 10, -1, 0},
        {false, true, -1, 10, 3700},  {true, true, 9, 10, 0},
    };
    for (const Case& c : cases) {
        TolvexEstimateForm->InfoPriceFlag = c.discount;
        TolvexEstimateForm->InfoGroundworkFlag = c.groundwork;
        const EstimateTableModel t = Table(kEstimateLayoutImage);
        EXPECT_EQ(t.discountLine, c.discountLine);
        EXPECT_EQ(t.groundworkLine, c.groundworkLine);
        EXPECT_EQ(t.total, c.total);
        if (c.discount) {
            // The discount is shown in full even when it exceeds the sum it is taken from.
            EXPECT_EQ(t.discountAmount, QStringLiteral("△5,000円"));
            EXPECT_EQ(t.totalAmount, QStringLiteral("0円"));
        }
        if (c.groundwork) { EXPECT_EQ(t.groundworkAmount, QStringLiteral("700円")); }
    }
    // On layouts 7 and 8 the closing row is 27.
    TolvexEstimateForm->InfoPriceFlag = true;
    EXPECT_EQ(Table(kEstimateLayoutTable).discountLine, 25);
    // A discount text that is not a number counts 0.
    std::strcpy(TolvexEstimateForm->InfoPrice[0], "5,000");
    EXPECT_EQ(Table(kEstimateLayoutTable).discountAmount, QStringLiteral("△0円"));
}

// Tells a missing value from a bad one. An empty quantity or price leaves the amount blank, while
// the price 50x counts as 0 and shows 0円. Just the third item adds to the total: 500 x 4 = 2000.
TEST_F(EstimateTableTest, ItemsWithoutQuantityOrPriceShowNoAmount)
{
    MakeScene(0);
    AddItem("足場", "1200", "");
    AddItem("養生", "", "3");
    AddItem("雨樋", "500", "4");
    AddItem("撤去", "50x", "4");
    const EstimateTableModel t = Table(kEstimateLayoutImage);
    ASSERT_EQ(t.rows.size(), 4u);
    EXPECT_EQ(t.rows[0].name, QStringLiteral("足場"));
    EXPECT_EQ(t.rows[0].unitPrice, QStringLiteral("1,200"));
    EXPECT_TRUE(t.rows[0].quantity.isEmpty());
    EXPECT_TRUE(t.rows[0].amount.isEmpty());
    EXPECT_EQ(t.rows[1].unitPrice, QStringLiteral("0"));
    EXPECT_EQ(t.rows[1].quantity, QStringLiteral("3"));
    EXPECT_TRUE(t.rows[1].amount.isEmpty());
    EXPECT_EQ(t.rows[2].amount, QStringLiteral("2,000円"));
    EXPECT_EQ(t.rows[3].amount, QStringLiteral("0円"));
    EXPECT_EQ(t.total, 2000);
}

TEST_F(EstimateTableTest, ATotalBeyondThirtyTwoBitsIsHeldAndNeverWraps)
{
    MakeScene(0);
    for (int j = 0; j < 3; ++j) AddItem("item", "2000000000", "1");
    const EstimateTableModel t = Table(kEstimateLayoutTable);
    // The exact sum is kept in 64 bits, and the total is limited to the largest 32-bit value, so
    // the printed amount cannot turn negative.
    EXPECT_EQ(t.sum, 6000000000LL);
    EXPECT_EQ(t.total, 2147483647);
    EXPECT_EQ(t.totalAmount, QStringLiteral("2,147,483,647円"));
}

// Builds a scene with more part types than the 25 rows and mixes prices with and without a yen
// sign, whole and broken areas, and one arrangement part. Table and price window must still agree
// on the total.
TEST_F(EstimateTableTest, WideLayoutsGiveThePriceWindowsTotal)
{
    MakeScene(30);
    IncludeAll();
    for (int a = 0; a < 30; ++a) {
        Wear(a, a % 3 ? QStringLiteral("%1").arg(100 + a) : QStringLiteral("\\%1").arg(a));
        SetArea(a, a % 2 ? "2.5" : "3");
    }
    Mf->Mesh[4]->MatArrangeMode[0] = true;
    std::strcpy(TolvexEstimateForm->InfoPrice[0], "300");
    std::strcpy(TolvexEstimateForm->InfoPrice[1], "1000");
    // The data is saved under the same scene that CheckNowTolvexEstimate is asked about, while
    // Table works from the form in memory.
    EXPECT_TRUE(TolvexEstimateForm->SaveAreaInfoFile(Scene()));
    EXPECT_TRUE(TolvexEstimateForm->SaveEstimateItemsFile(Scene()));
    const int total = TolvexEstimateViewForm->CheckNowTolvexEstimate(Scene());
    // Without this check two totals of 0 would agree and the comparison would say nothing.
    EXPECT_GT(total, 0);
    for (int layout : {kEstimateLayoutTable, kEstimateLayoutLandscape}) EXPECT_EQ(Table(layout).total, total);
}

}  // namespace
