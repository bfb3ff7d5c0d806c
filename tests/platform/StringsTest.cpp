/*
 * Pins the string helpers to exact results: splitting file names, parsing integers, mapping case,
 * trimming, and cutting text to a number of UTF-16 units. The tests are independent calls of free
 * functions, and mostly walk tables whose rows print their input when a check fails.
 */
#include "platform/Strings.h"

#include <gtest/gtest.h>

namespace {

TEST(Strings, FileNameHelpersUseWindowsRules)
{
    // The dir column keeps its trailing delimiter, so dir plus name gives back path. A dot before
    // the last delimiter starts no extension: a/b.c/d has none.
    struct Case {
        const char* path;
        const char* ext;
        const char* name;
        const char* dir;
    } cases[] = {
        {"C:\\a\\b.qva", ".qva", "b.qva", "C:\\a\\"},
        {"a/b.c/d", "", "d", "a/b.c/"},
        {"x.tar.gz", ".gz", "x.tar.gz", ""},
        {"dir/.hidden", ".hidden", ".hidden", "dir/"},
        {"noext", "", "noext", ""},
        {"C:file.bmp", ".bmp", "file.bmp", "C:"},
    };
    for (const auto& c : cases) {
        const QString p = QString::fromUtf8(c.path);
        EXPECT_EQ(ExtractFileExt(p), QString::fromUtf8(c.ext)) << c.path;
        EXPECT_EQ(ExtractFileName(p), QString::fromUtf8(c.name)) << c.path;
        EXPECT_EQ(ExtractFilePath(p), QString::fromUtf8(c.dir)) << c.path;
    }
    EXPECT_EQ(ChangeFileExt(QStringLiteral("a/b.qva"), QStringLiteral(".BME")), QStringLiteral("a/b.BME"));
    EXPECT_EQ(ChangeFileExt(QStringLiteral("a.b/c"), QStringLiteral(".ptl")), QStringLiteral("a.b/c.ptl"));
    EXPECT_EQ(ChangeFileExt(QStringLiteral("a/b.qva"), QString()), QStringLiteral("a/b"));
    EXPECT_EQ(ExtractFileDir(QStringLiteral("a/b/c.txt")), QStringLiteral("a/b"));
    // The result is a one-based position: the last @ of a@b@c has index 3 and gives 4, which
    // leaves 0 free to mean not found.
    EXPECT_EQ(LastDelimiter(QStringLiteral("@"), QStringLiteral("a@b@c")), 4);
    EXPECT_EQ(LastDelimiter(QStringLiteral("@"), QStringLiteral("abc")), 0);
}

TEST(Strings, StrToIntNeverThrows)
{
    struct Case {
        const char* text;
        bool ok;
        int value;
    } cases[] = {
        {"0", true, 0},         {" 42 ", true, 42},          {"-7", true, -7},
        {"+7", true, 7},        {"$1F", true, 31},           {"0x10", true, 16},
        {"", false, 0},         {"12a", false, 0},           {"1.5", false, 0},
        {"-", false, 0},        {"2147483647", true, 2147483647}, {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0}, {"99999999999999999999", false, 0}, {"１２", false, 0},
    };
    for (const auto& c : cases) {
        // 555 is a sentinel: a refused text must leave the caller's variable as it was.
        int v = 555;
        EXPECT_EQ(StrToInt(QString::fromUtf8(c.text), v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : 555) << c.text;
    }
    EXPECT_EQ(StrToIntDef(QStringLiteral("x"), -1), -1);
}

TEST(Strings, CaseMappingIsAsciiOnly)
{
    EXPECT_EQ(UpperCase(QString::fromUtf8("ab.qva ä ａ")), QString::fromUtf8("AB.QVA ä ａ"));
    EXPECT_EQ(LowerCase(QStringLiteral("X.BME")), QStringLiteral("x.bme"));
    EXPECT_EQ(Trim(QStringLiteral(" \t a b \r\n")), QStringLiteral("a b"));
}

TEST(Strings, FixedFieldsCutAndTerminate)
{
    // Four units hold three characters and the terminating zero, so abcdef is cut to abc.
    char16_t field[4];
    StrToFixed(field, QStringLiteral("abcdef"));
    EXPECT_EQ(FixedToStr(field), QStringLiteral("abc"));
    EXPECT_EQ(field[3], 0);
    // A surrogate pair is never split at the end.
    StrToFixed(field, QStringLiteral("ab") + QString::fromUtf8("😀"));
    // After ab one unit is left before the terminator, and the emoji needs two.
    EXPECT_EQ(FixedToStr(field), QStringLiteral("ab"));
    // A field filled to the end without a terminator reads its whole length.
    const char16_t full[3] = {u'x', u'y', u'z'};
    EXPECT_EQ(FixedToStr(full), QStringLiteral("xyz"));
}

TEST(Strings, LeftUnitsNeverSplitsASurrogatePair)
{
    const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80");
    EXPECT_EQ(LeftUnits(QStringLiteral("abc"), 2), QStringLiteral("ab"));
    EXPECT_EQ(LeftUnits(QStringLiteral("abc"), 5), QStringLiteral("abc"));
    EXPECT_EQ(LeftUnits(QStringLiteral("abc"), -1), QString());
    // The pair takes units 1 and 2, so a limit of 2 would cut it in half and gives a alone, while
    // 3 takes it whole.
    EXPECT_EQ(LeftUnits(QStringLiteral("a") + pair + QStringLiteral("b"), 2), QStringLiteral("a"));
    EXPECT_EQ(LeftUnits(QStringLiteral("a") + pair + QStringLiteral("b"), 3), QStringLiteral("a") + pair);
}

}  // namespace
