// The texture editor's window-free rules: preview frame, sizes and units,
// caption, masks, and the rows of "index.csv".

#include "catalogue/TexSetLogic.h"

#include <gtest/gtest.h>

using namespace texset;

namespace {

// The frame fits into a 154 x 154 area with its corner at (8, 8): the longer side fills it and the
// shorter one is centred. For 240x100 the height is 154 * 100 / 240 = 64 and the top is 8 + (154 -
// 64) / 2 = 53. At 3000x1 the height is cut to 0 and the top lands on 8 + 77 = 85.
TEST(TexSetLogic, PreviewFrameFollowsTheAspect)
{
    const struct {
        int w, h, left, top, width, height;
    } cases[] = {{240, 100, 8, 53, 154, 64}, {100, 240, 53, 8, 64, 154}, {50, 50, 8, 8, 154, 154},
                 {3000, 1, 8, 85, 154, 0}};
    for (const auto& c : cases) {
        const PreviewFrame f = FitPreview(c.w, c.h);
        EXPECT_EQ(f.Left, c.left) << c.w << "x" << c.h;
        EXPECT_EQ(f.Top, c.top) << c.w << "x" << c.h;
        EXPECT_EQ(f.Width, c.width) << c.w << "x" << c.h;
        EXPECT_EQ(f.Height, c.height) << c.w << "x" << c.h;
    }
}

TEST(TexSetLogic, SizesFromRecordsAndTypedValues)
{
    int hor = 0, ver = 0, direct = -1;
    // Direction 0 makes the stored size the width, so the height is 900 * 200 / 400 = 450. With
    // direction 1 the 300 is the height and the width becomes 300 * 400 / 200 = 600.
    SizesFromRecord(900, 0, 400, 200, hor, ver);
    EXPECT_EQ(hor, 900);
    EXPECT_EQ(ver, 450);
    SizesFromRecord(300, 1, 400, 200, hor, ver);
    EXPECT_EQ(hor, 600);
    EXPECT_EQ(ver, 300);
    SizesFromRecord(100, 2, 300, 200, hor, ver);  // any non-zero direction is the height
    EXPECT_EQ(hor, 150);

    // The size is the typed value times the coefficient, cut to a whole number, and the tag tells
    // which side was typed. 0.25 * 1000 gives 250 and the other side, 250 * 200 / 300, is cut to
    // 166. 0.0004 * 1000 stays below 1 and gives 0.
    const struct {
        double value, coef;
        int tag, w, h, hor, ver, direct;
    } typed[] = {
        {300, 1, 1, 400, 200, 600, 300, 1},  {0.25, 1000, 0, 300, 200, 250, 166, 0},
        {100, 10, 0, 400, 200, 1000, 500, 0}, {0, 1, 0, 400, 200, 0, 0, 0},
        {12.5, 10, 1, 100, 100, 125, 125, 1}, {0.0004, 1000, 0, 100, 100, 0, 0, 0},
    };
    for (const auto& t : typed) {
        SizesFromTyped(t.value, t.coef, t.tag, t.w, t.h, hor, ver, direct);
        EXPECT_EQ(hor, t.hor) << t.value << " x" << t.coef;
        EXPECT_EQ(ver, t.ver) << t.value << " x" << t.coef;
        EXPECT_EQ(direct, t.direct) << t.value << " x" << t.coef;
    }
    // The text is the size divided by the coefficient, without trailing zeros: 1825 / 10 reads
    // 182.5 and 1000 / 10 reads 100.
    EXPECT_EQ(SizeText(1000, UnitCoefficient(1)), QStringLiteral("100"));
    EXPECT_EQ(SizeText(166, UnitCoefficient(2)), QStringLiteral("0.166"));
    EXPECT_EQ(SizeText(1825, UnitCoefficient(1)), QStringLiteral("182.5"));
    // Starts at -1 so that the next checks prove an empty text writes 0 and does not merely
    // succeed.
    double v = -1;
    EXPECT_TRUE(ParseSizeText(QString(), v));
    EXPECT_EQ(v, 0);
    EXPECT_FALSE(ParseSizeText(QStringLiteral("1.2.3"), v));
    EXPECT_FALSE(ParseSizeText(QStringLiteral("12a"), v));
    EXPECT_TRUE(SizeAcceptable(1));
    EXPECT_TRUE(SizeAcceptable(10000));
    EXPECT_FALSE(SizeAcceptable(0));
    EXPECT_FALSE(SizeAcceptable(10001));
}

TEST(TexSetLogic, KeysMasksAndCaption)
{
    // Besides digits and the point, the control codes of Backspace, Ctrl+C, Ctrl+V and Ctrl+X must
    // pass, or editing and the clipboard would stop working.
    for (char16_t k : {u'0', u'9', u'.', char16_t(8), char16_t(3), char16_t(22), char16_t(24)})
        EXPECT_TRUE(SizeKeyAccepted(k)) << int(k);
    for (char16_t k : {u'a', u',', u'-', u' '}) EXPECT_FALSE(SizeKeyAccepted(k)) << int(k);
    EXPECT_FALSE(TextKeyAccepted(u','));
    EXPECT_TRUE(TextKeyAccepted(u'、'));
    EXPECT_EQ(SplitMasks(QStringLiteral("*.bmp;*.jpg")), (QStringList{"*.bmp", "*.jpg"}));
    // At most ten masks come out; the tenth keeps the unsplit remainder, here "10;11".
    EXPECT_EQ(SplitMasks(QStringLiteral("1;2;3;4;5;6;7;8;9;10;11")).size(), 10);
    EXPECT_EQ(SplitMasks(QStringLiteral("1;2;3;4;5;6;7;8;9;10;11")).last(), QStringLiteral("10;11"));
    const QString tex = QStringLiteral("/p/テクスチャ/");
    EXPECT_EQ(CaptionSuffix(QStringLiteral("/p/テクスチャ/A/B/"), tex), QStringLiteral("A/B"));
    EXPECT_EQ(CaptionSuffix(tex, tex), QString());
    EXPECT_EQ(CaptionSuffix(QStringLiteral("/elsewhere/A/"), tex), QString());
    EXPECT_EQ(CaptionSuffix(tex + QString(70, u'x') + u'/', tex), QString(60, u'x'));
}

TEST(TexSetLogic, CsvRows)
{
    EXPECT_EQ(CsvLine(QStringLiteral("a.bmp"), 900, 0, QStringLiteral("N"), {}, {}, {}, {}),
              QStringLiteral("\"a.bmp\",\"900\",\"0\",\"N\",\"\",\"\",\"\",\"\""));
    // An empty size, or one outside 1 to 10000, becomes 1000 and the row is still Ok, while text
    // that is not a number refuses the row. File names with a path or drive part, or without a
    // picture extension, are refused too.
    const struct {
        const char16_t* line;
        CsvRowResult result;
        int size, direct;
        const char16_t* name;
    } rows[] = {
        {u"\"a.bmp\",\"0\",\"0\",\"N\"", CsvRowResult::Ok, 1000, 0, u"N"},
        {u"\"a.bmp\",\"10001\",\"1\"", CsvRowResult::Ok, 1000, 1, u""},
        {u"\"a.bmp\",\"\",\"\"", CsvRowResult::Ok, 1000, 0, u""},
        {u"\"a.bmp\",\"10000\",\"2\"", CsvRowResult::Ok, 10000, 2, u""},
        {u"a.bmp,250,1,plain", CsvRowResult::Ok, 250, 1, u"plain"},
        {u"\"a.bmp\",\"5\",\"0\",\"x,y\",\"z\"", CsvRowResult::Ok, 5, 0, u"x,y"},
        {u"\"a.bmp\",\"5x\",\"0\"", CsvRowResult::BadNumber, 1000, 0, u""},
        {u"\"a.bmp\",\"5\",\"one\"", CsvRowResult::BadNumber, 1000, 0, u""},
        {u"\"..\\x.bmp\",\"5\",\"0\"", CsvRowResult::BadFileName, 1000, 0, u""},
        {u"\"../x.bmp\",\"5\",\"0\"", CsvRowResult::BadFileName, 1000, 0, u""},
        {u"\"C:x.bmp\",\"5\",\"0\"", CsvRowResult::BadFileName, 1000, 0, u""},
        {u"\"notes.txt\",\"5\",\"0\"", CsvRowResult::BadFileName, 1000, 0, u""},
    };
    for (const auto& r : rows) {
        CsvRow row;
        const QString line = QString::fromUtf16(r.line);
        EXPECT_EQ(ParseCsvRow(line, row), r.result) << line.toStdString();
        // For a refused row only the result is checked, so nothing is promised here about the
        // fields left in it.
        if (r.result != CsvRowResult::Ok) continue;
        EXPECT_EQ(row.Size, r.size) << line.toStdString();
        EXPECT_EQ(row.Direct, r.direct) << line.toStdString();
        EXPECT_EQ(row.Name, QString::fromUtf16(r.name)) << line.toStdString();
    }
    CsvRow row;
    const QString longText(5000, u'長');
    EXPECT_EQ(ParseCsvRow(QStringLiteral("\"a.bmp\",\"1\",\"0\",\"%1\"").arg(longText), row), CsvRowResult::Ok);
    EXPECT_EQ(row.Name, QString(100, u'長'));
    // A long name is cut to 100 characters, but a long file name is refused: cut short, it would
    // point at a different file.
    EXPECT_EQ(ParseCsvRow(QStringLiteral("\"%1.bmp\",\"1\",\"0\"").arg(QString(300, u'n')), row),
              CsvRowResult::TooLongFileName);
}

}  // namespace
