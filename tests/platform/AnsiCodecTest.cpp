/*
 * Checks the conversion between Qt strings and the double-byte code pages 932 and 936 against
 * literal byte sequences. Tables of text and bytes run in both directions, then come the cases
 * where bytes and characters disagree: lead byte ranges, cuts at a byte limit and fixed-width
 * fields. The last test switches the shared language setting and puts it back to 0.
 */
#include "platform/AnsiCodec.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct CodeCase {
    const char* utf8;
    QByteArray bytes;
};

TEST(AnsiCodec, Cp932ConvertsExactlyBothWays)
{
    // 表 and ソ end in 0x5C, the ASCII backslash, so a codec working byte by byte would split them.
    // ① is a vendor extension of Shift_JIS, and 0x81 0x60 must give the full-width tilde, not the
    // wave dash.
    const CodeCase cases[] = {
        {"表", QByteArray("\x95\x5C")},
        {"ソ", QByteArray("\x83\x5C")},
        {"①", QByteArray("\x87\x40")},
        {"～", QByteArray("\x81\x60")},
        {"ア", QByteArray("\x83\x41")},
        {"ｱ", QByteArray("\xB1")},
        {"外壁", QByteArray("\x8A\x4F\x95\xC7")},
        {"A1", QByteArray("A1")},
        {"表①～ソ", QByteArray("\x95\x5C\x87\x40\x81\x60\x83\x5C")},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.utf8);
        EXPECT_EQ(AnsiEncode(text, CodePage::CP932), c.bytes) << c.utf8;
        EXPECT_EQ(AnsiDecode(c.bytes, CodePage::CP932), text) << c.utf8;
        EXPECT_EQ(AnsiByteLength(text, CodePage::CP932), c.bytes.size()) << c.utf8;
    }
}

TEST(AnsiCodec, Gbk)
{
    const CodeCase cases[] = {
        {"网状", QByteArray("\xCD\xF8\xD7\xB4")},
        {"原材", QByteArray("\xD4\xAD\xB2\xC4")},
        {"x", QByteArray("x")},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.utf8);
        EXPECT_EQ(AnsiEncode(text, CodePage::CP936), c.bytes) << c.utf8;
        EXPECT_EQ(AnsiDecode(c.bytes, CodePage::CP936), text) << c.utf8;
    }
}

TEST(AnsiCodec, LeadBytes)
{
    EXPECT_TRUE(IsAnsiLeadByte(0x81, CodePage::CP932));
    EXPECT_TRUE(IsAnsiLeadByte(0x9F, CodePage::CP932));
    EXPECT_TRUE(IsAnsiLeadByte(0xE0, CodePage::CP932));
    EXPECT_TRUE(IsAnsiLeadByte(0xFC, CodePage::CP932));
    EXPECT_FALSE(IsAnsiLeadByte(0xA0, CodePage::CP932));
    EXPECT_FALSE(IsAnsiLeadByte(0xB1, CodePage::CP932));  // half-width kana is one byte
    EXPECT_FALSE(IsAnsiLeadByte(0x5C, CodePage::CP932));
    EXPECT_TRUE(IsAnsiLeadByte(0xB1, CodePage::CP936));
    EXPECT_FALSE(IsAnsiLeadByte(0xFF, CodePage::CP936));
}

TEST(AnsiCodec, CutNeverLeavesALoneLeadByte)
{
    const QString text = QString::fromUtf8("表aソ①bｱ～");  // 2,1,2,2,1,1,2 bytes
    const QByteArray full = AnsiEncode(text, CodePage::CP932);
    // The text takes 11 bytes, so limits 0 to 13 cover a cut at each byte and two limits beyond
    // the end.
    for (qsizetype limit = 0; limit <= full.size() + 2; ++limit) {
        const QByteArray cut = AnsiEncodeLimited(text, limit, CodePage::CP932);
        ASSERT_LE(cut.size(), limit);
        // The cut decodes to a prefix of the text without a replacement character.
        const QString back = AnsiDecode(cut, CodePage::CP932);
        EXPECT_TRUE(text.startsWith(back)) << limit;
        // Limit 1 falls inside 表 and gives an empty cut, which the minus one allows: 0 >= 1 - 1.
        EXPECT_GE(cut.size(), std::min(limit, full.size()) - 1) << "cut dropped more than one byte at " << limit;
    }
}

TEST(AnsiCodec, FieldIsZeroPaddedAndTerminated)
{
    char field[6];
    // With a terminator kept, five of the six bytes can hold text. The third 表 would need the
    // sixth, so it is dropped whole and two zeros follow.
    AnsiToField(field, sizeof field, QString::fromUtf8("表表表"), true, CodePage::CP932);
    EXPECT_EQ(QByteArray(field, 6), QByteArray("\x95\x5C\x95\x5C\0\0", 6));
    EXPECT_EQ(AnsiDecodeField(field, sizeof field, CodePage::CP932), QString::fromUtf8("表表"));
    // Without a terminator the three characters fill the field, and decoding has to stop at its
    // width.
    AnsiToField(field, sizeof field, QString::fromUtf8("表表表"), false, CodePage::CP932);
    EXPECT_EQ(AnsiDecodeField(field, sizeof field, CodePage::CP932), QString::fromUtf8("表表表"));
}

TEST(AnsiCodec, LanguageSelectsCodePage)
{
    EXPECT_EQ(CodePageForLanguage(0), CodePage::CP932);
    EXPECT_EQ(CodePageForLanguage(1), CodePage::CP932);
    EXPECT_EQ(CodePageForLanguage(2), CodePage::CP936);
    // The setting outlives the test, hence the return to 0 below.
    SetAnsiLanguage(2);
    EXPECT_EQ(CurrentCodePage(), CodePage::CP936);
    SetAnsiLanguage(0);
    EXPECT_EQ(CurrentCodePage(), CodePage::CP932);
}

}  // namespace
