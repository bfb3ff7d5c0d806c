#include "common/ZenHan.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* full;
    const char* half;
};

// Pairs that convert both ways.
const Case kBothWays[] = {
    {"ＡＢＣ１２３", "ABC123"},
    {"", ""},
    {"ガ", "ｶﾞ"},           // grows: one full-width character, two half-width
    {"パピプ", "ﾊﾟﾋﾟﾌﾟ"},
    {"ヴ", "ｳﾞ"},
    {"アイウ", "ｱｲｳ"},
    {"。「」、・ー", "｡｢｣､･ｰ"},
    {"　", " "},             // ideographic space
    {"（株）ＴＯＫＹＯ－９", "(株)TOKYO-9"},
    {"＼～＂＇", "\\~\"'"},
    {"外壁ガルバ１０", "外壁ｶﾞﾙﾊﾞ10"},
};

TEST(ZenHan, ConvertsBothWays)
{
    for (const auto& c : kBothWays) {
        EXPECT_EQ(ZenToHanText(QString::fromUtf8(c.full)), QString::fromUtf8(c.half)) << c.full;
        EXPECT_EQ(HanToZen(QString::fromUtf8(c.half)), QString::fromUtf8(c.full)) << c.half;
    }
}

TEST(ZenHan, LeavesIdeographsAndHiraganaAlone)
{
    const QString text = QString::fromUtf8("漢字ひらがなが");
    EXPECT_EQ(ZenToHanText(text), text);
    EXPECT_EQ(HanToZen(text), text);
    // A lone half-width sound mark becomes the spacing full-width mark.
    EXPECT_EQ(HanToZen(QString::fromUtf8("ﾞﾟ")), QString::fromUtf8("゛゜"));
}

TEST(ZenHan, HalfKatakanaOnly)
{
    EXPECT_EQ(HanKToZen(QString::fromUtf8("ｶﾞｷﾞA1漢ﾎﾟ")), QString::fromUtf8("ガギA1漢ポ"));
    EXPECT_EQ(HanKToZen(QString::fromUtf8("ABC 123")), QString::fromUtf8("ABC 123"));
    EXPECT_EQ(HanKToZen(QString::fromUtf8("ｱﾞ")), QString::fromUtf8("ア゛"));  // no voiced form: kept apart
}

}  // namespace
