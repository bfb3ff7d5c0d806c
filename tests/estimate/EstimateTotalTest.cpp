// The estimate total from the part types' textures, areas, items, discount
// and foundation work, with the examples of the rules as one table.

#include "tests/estimate/EstimateFixture.h"

#include "estimate/EstimateTotal.h"

namespace {

// Sets members of the estimate form and then asks the view form for the total; the saved files
// carry the values from one to the other.
class EstimateTotalTest : public EstimateTest {
protected:
    int Total()
    {
        // The total reads the saved files, as the main window's callers rely on.
        EXPECT_TRUE(TolvexEstimateForm->SaveAreaInfoFile(Scene()));
        EXPECT_TRUE(TolvexEstimateForm->SaveEstimateItemsFile(Scene()));
        return TolvexEstimateViewForm->CheckNowTolvexEstimate(Scene());
    }
    void AddItem(const char* tanka, const char* suryo)
    {
        ESTIMATEITEMS& item = TolvexEstimateForm->Items[TolvexEstimateForm->ItemsCnt++];
        std::strcpy(item.ItemsName, "item");
        std::strcpy(item.Tanka, tanka);
        std::strcpy(item.Suryo, suryo);
    }
};

TEST_F(EstimateTotalTest, OnePartTypeFollowsTheRulesOfPriceAndArea)
{
    struct Case {
        QString price;
        const char* area;
        bool arrangement;
        int total;
    };
    // The amount is price times area, rounded: 3 x 0.5 = 1.5 gives 2. Of a long price the first
    // seven digits count, so 123456789 gives 1234567. A price with a comma or a unit text gives 0,
    // and so does a product past the 32-bit range, such as 9999999 x 9999.9. With arrangement set,
    // a whole area counts as one piece: 40 gives 3500.
    const Case cases[] = {
        {QStringLiteral("3,500"), "12", false, 0},
        {QStringLiteral("\\3500"), "12", false, 42000},
        {QStringLiteral("￥３５００"), "1", false, 3500},
        {QStringLiteral("3500"), "12.5", false, 43750},
        {QStringLiteral("3"), "0.5", false, 2},
        {QStringLiteral("123456789"), "1", false, 1234567},
        {QStringLiteral("3500"), "40", true, 3500},
        {QStringLiteral("3500"), "40.0", true, 140000},  // a fractional area still counts
        {QStringLiteral("3500"), "2.5", true, 8750},
        {QStringLiteral("9999999"), "999999", false, 0},
        {QStringLiteral("9999999"), "9999.9", false, 0},
        {QStringLiteral("3500"), "", false, 0},
        {QStringLiteral("3500"), ".", false, 0},
        {QStringLiteral("3500"), "1x", false, 0},
        {QStringLiteral(""), "12", false, 0},
        {QStringLiteral("\\"), "12", false, 0},
        {QStringLiteral("3500円/㎡"), "12", false, 0},
    };
    MakeScene(1);
    IncludeAll();
    for (const Case& c : cases) {
        Wear(0, c.price);
        Part(0).arrangement = c.arrangement;
        ResetAreaInfo(*TolvexEstimateForm);
        SetArea(0, c.area);
        EXPECT_EQ(Total(), c.total) << c.price.toStdString() << " x " << c.area;
    }
}

TEST_F(EstimateTotalTest, OnlyTwentyFiveRowsCountAndItemsFillTheRest)
{
    MakeScene(30);
    IncludeAll();
    // Price 1 and a power of two as area make the sum show which rows were counted. Types 5 to 19
    // give 1048544 and types 20 to 29 give 1023, together 1049567; types 0 to 24 would give
    // 1048606.
    for (int a = 0; a < 30; ++a) {
        Wear(a, QStringLiteral("1"));
        SetArea(a, QByteArray::number(1 << (a % 20)).constData());
    }
    AddItem("1000000", "1");
    // Part types 29 down to 5, no item.
    long long expected = 0;
    for (int a = 5; a < 30; ++a) expected += 1 << (a % 20);
    EXPECT_EQ(Total(), expected);

    // 20 part types leave 5 rows for items.
    FreeEstimateForms();
    CreateEstimateForms(nullptr);
    MakeScene(20);
    IncludeAll();
    // The quantities are 1, 2, 4 and so on up to 64. Rows 20 to 24 take the first five, giving 31;
    // 32 and 64 must be missing.
    for (int j = 0; j < 7; ++j) AddItem("1", QByteArray::number(1 << j).constData());
    EXPECT_EQ(Total(), 1 + 2 + 4 + 8 + 16);
}

TEST_F(EstimateTotalTest, FlagsDiscountFoundationAndItemsAddUpNeverBelowZero)
{
    MakeScene(2);
    Wear(0, QStringLiteral("1000"));
    Wear(1, QStringLiteral("100"));
    SetArea(0, "10");  // part type 0 is row 1
    SetArea(1, "5");   // part type 1 is row 0
    IncludeAll();
    EXPECT_EQ(Total(), 10500);
    // Flags go by row, and rows run from the last part type down: flag 1 belongs to part type 0,
    // so its 10000 goes and 100 x 5 = 500 stays.
    TolvexEstimateForm->SimTypeFlag[1] = false;
    EXPECT_EQ(Total(), 500);
    TolvexEstimateForm->SimTypeFlag[1] = true;

    std::strcpy(TolvexEstimateForm->InfoPrice[0], "5000");
    std::strcpy(TolvexEstimateForm->InfoPrice[1], "700");
    EXPECT_EQ(Total(), 10500 - 5000 + 700);
    TolvexEstimateForm->InfoPriceFlag = false;
    TolvexEstimateForm->InfoGroundworkFlag = false;
    EXPECT_EQ(Total(), 10500);
    TolvexEstimateForm->InfoPriceFlag = true;
    TolvexEstimateForm->InfoGroundworkFlag = true;

    AddItem("1200", "");
    AddItem("1200", "3");
    // A negative unit price adds nothing, not -15, and the empty quantity above gives no amount
    // either.
    AddItem("-5", "3");
    std::strcpy(TolvexEstimateForm->InfoPrice[0], "");
    std::strcpy(TolvexEstimateForm->InfoPrice[1], "abc");
    EXPECT_EQ(Total(), 10500 + 3600);

    std::strcpy(TolvexEstimateForm->InfoPrice[0], "50000");
    // 14100 - 50000 would be -35900; the total stops at 0.
    EXPECT_EQ(Total(), 0);

    // Items beyond the 32-bit range are held, and so is the total.
    ResetEstimateItems(*TolvexEstimateForm);
    std::strcpy(TolvexEstimateForm->InfoPrice[0], "0");
    // The product is 4 x 10^18, far past 2147483647. The total is held at that limit, and adding
    // the second item must not wrap the sum to a negative number.
    AddItem("2000000000", "2000000000");
    AddItem("2000000000", "1");
    EXPECT_EQ(Total(), 2147483647);
}

TEST_F(EstimateTotalTest, PlainColoursAndTexturesWithoutRecordHaveNoPrice)
{
    MakeScene(2);
    IncludeAll();
    SetArea(0, "10");
    SetArea(1, "10");
    Wear(0, QStringLiteral("100"));
    Wear(1, QStringLiteral("100"));
    Part(1).texture = false;  // a colour
    QFile::remove(folder_.File(QStringLiteral("tex0.QS2")));
    EXPECT_EQ(Total(), 0);
    // A name that leaves the texture folder is not followed.
    ASSERT_TRUE(folder_.MakeFolder(QStringLiteral("sub")));
    Part(1).pageDirectory = folder_.File(QStringLiteral("sub/"));
    Part(1).texture = true;
    // From sub/ this name would reach tex1 in the folder above, which would give 100 x 10 = 1000.
    Part(1).materialName = QStringLiteral("../tex1.jpg");
    EXPECT_EQ(Total(), 0);
}

}  // namespace
