#include "common/FileCom.h"

#include "platform/AnsiCodec.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(FileComIntToChar, PacksLittleEndianFields)
{
    const struct {
        int value, length;
        std::vector<int> bytes;  // positions 10.. after the call; position 14 always untouched
    } cases[] = {
        {258, 2, {0x02, 0x01, 0xAA, 0xAA, 0xAA}},
        {258, 4, {0x02, 0x01, 0x00, 0x00, 0xAA}},
        {-2, 2, {0xFE, 0xFF, 0xAA, 0xAA, 0xAA}},
        {-2, 4, {0xFE, 0xFF, 0xFF, 0xFF, 0xAA}},
        {65537, 2, {0x01, 0x00, 0xAA, 0xAA, 0xAA}},
        {0x12345678, 3, {0x78, 0x56, 0xAA, 0xAA, 0xAA}},  // any length but 4 writes two bytes
    };
    for (const auto& c : cases) {
        unsigned char buf[16];
        std::memset(buf, 0xAA, sizeof buf);
        PFileCom->IntToChar(c.value, buf, 10, c.length);
        for (std::size_t i = 0; i < c.bytes.size(); ++i) EXPECT_EQ(buf[10 + i], c.bytes[i]) << c.value;
        EXPECT_EQ(buf[9], 0xAA);
    }
}

// Cuts every field of the line; "|" separates the results, "/" ends with the
// line that is left after the first cut.
std::string CutAllNarrow(const std::string& line, std::string* afterFirst = nullptr)
{
    std::vector<char> buf(line.begin(), line.end());
    buf.push_back(0);
    std::vector<char> out(line.size() + 2, '#');
    std::string result;
    for (int call = 0; call < 10; ++call) {
        PFileCom->LineDataCommaGet(buf.data(), out.data());
        if (call) result += "|";
        result += out.data();
        if (call == 0 && afterFirst) *afterFirst = buf.data();
        if (buf[0] == 0) break;
    }
    return result;
}

std::u16string CutOneWide(std::u16string& line)
{
    std::vector<char16_t> buf(line.begin(), line.end());
    buf.push_back(0);
    std::vector<char16_t> out(line.size() + 2, u'#');
    PFileCom->_wLineDataCommaGet(buf.data(), out.data());
    line = buf.data();
    return out.data();
}

TEST(FileComFieldCutter, CutsFieldsLikeTheReaders)
{
    const struct {
        const char* line;
        const char* fields;  // all fields, "|" between them
        const char* rest;    // the line after the first cut
    } cases[] = {
        {"a,\"b,c\",d\n", "a|b,c|d", "\"b,c\",d"},
        {"", "", ""},
        {",x", "|x", "x"},
        {"\"a,b\"", "a,b", ""},
        {"\"a,b", "\"a,b", ""},
        {"a\"b,c", "a\"b|c", "c"},
        {"single\n", "single\n", ""},                       // the field keeps the line feed
        {"\"q\"x,y", "\"q\"x|y", "y"},                      // closed quote, then the comma ends it
        {"\"a\"\"b\",c", "a\"\"b|c", "c"},                  // doubled quotes stay
        {"\"", "\"", ""},                                   // a lone quote: no pair to remove
        {"\",x", "\",x", ""},                               // opened and never closed
        {"x,\"", "x|\"", "\""},
    };
    SetAnsiLanguage(0);
    for (const auto& c : cases) {
        std::string rest;
        EXPECT_EQ(CutAllNarrow(c.line, &rest), c.fields) << "line «" << c.line << "»";
        EXPECT_EQ(rest, c.rest) << "line «" << c.line << "»";

        // The wide twin gives the same on 16-bit characters.
        std::u16string wline(c.line, c.line + std::strlen(c.line));
        std::u16string wrest = wline;
        const std::u16string first = CutOneWide(wrest);
        std::string nrest;
        std::vector<char> nb(c.line, c.line + std::strlen(c.line) + 1);
        std::vector<char> nout(std::strlen(c.line) + 2);
        PFileCom->LineDataCommaGet(nb.data(), nout.data());
        EXPECT_EQ(first, std::u16string(nout.data(), nout.data() + std::strlen(nout.data())));
        EXPECT_EQ(wrest, std::u16string(nb.data(), nb.data() + std::strlen(nb.data())));
    }
}

TEST(FileComFieldCutter, LoneQuoteStaysInsideTheBuffers)
{
    // Exactly sized buffers: under the address sanitizer any access outside fails.
    std::vector<char> line = {'"', 0};
    std::vector<char> out(2);
    PFileCom->LineDataCommaGet(line.data(), out.data());
    EXPECT_STREQ(out.data(), "\"");
    EXPECT_EQ(line[0], 0);

    std::vector<char16_t> wline = {u'"', 0};
    std::vector<char16_t> wout(2);
    PFileCom->_wLineDataCommaGet(wline.data(), wout.data());
    EXPECT_EQ(wout[0], u'"');
    EXPECT_EQ(wout[1], 0);
    EXPECT_EQ(wline[0], 0);
}

TEST(FileComFieldCutter, KeepsDoubleByteCharactersWhole)
{
    SetAnsiLanguage(0);
    // "ソ" is 83 5C in CP932: its trail byte is the backslash; "表" is 95 5C.
    const QByteArray line = AnsiEncode(QStringLiteral("ソ表,\"表,ソ\",ａ\n"));
    std::vector<char> buf(line.begin(), line.end());
    buf.push_back(0);
    std::vector<char> out(buf.size());
    QStringList fields;
    while (true) {
        PFileCom->LineDataCommaGet(buf.data(), out.data());
        fields << AnsiDecode(QByteArrayView(out.data()));
        if (buf[0] == 0) break;
    }
    EXPECT_EQ(fields, (QStringList{QStringLiteral("ソ表"), QStringLiteral("表,ソ"), QStringLiteral("ａ")}));

    // A lead byte that stands last (a cut-off line) is taken as a byte of its own.
    std::vector<char> cut = {'a', ',', char(0x83), 0};
    PFileCom->LineDataCommaGet(cut.data(), out.data());
    EXPECT_STREQ(out.data(), "a");
    EXPECT_EQ(std::uint8_t(cut[0]), 0x83);
}

TEST(FileComFieldCutter, WideCutterKeepsSurrogatePairs)
{
    std::u16string line = u"\U0001F600x,y";
    EXPECT_EQ(CutOneWide(line), u"\U0001F600x");
    EXPECT_EQ(line, u"y");
}

}  // namespace
