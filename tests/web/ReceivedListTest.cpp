// The bounded readers of the received-image lists and the name rule.

#include "web/ReceivedList.h"

#include <gtest/gtest.h>

namespace {

TEST(ReceivedList, ReadsTheCountedNamesWithinBounds)
{
    // One byte string longer than the reader accepts as a name. It stops the reading instead of
    // being skipped: in its case a.jpg is kept, and c.jpg behind it is never listed.
    const QByteArray longName = QByteArray(260, 'a');
    struct Case {
        const char* what;
        // Raw bytes, since the reader does the decoding: in the last case 0x89 0xC6 is one
        // character in code page 932.
        QByteArray text;
        QStringList names;
    } cases[] = {
        {"plain", "2\r\na.jpg\r\nb.qva\r\n", {"a.jpg", "b.qva"}},
        {"any white space", " 3 a.jpg\tb.jpg\n\nc.jpg", {"a.jpg", "b.jpg", "c.jpg"}},
        {"fewer names than the count", "5\r\na.jpg\r\n", {"a.jpg"}},
        {"more names than the count", "1\r\na.jpg\r\nb.jpg\r\n", {"a.jpg"}},
        {"count not a number", "two\r\na.jpg\r\n", {}},
        {"count with letters", "2x\r\na.jpg\r\n", {}},
        {"negative count", "-1\r\na.jpg\r\n", {}},
        {"empty", "", {}},
        {"a 260-byte name ends the list", "3\r\na.jpg\r\n" + longName + "\r\nc.jpg\r\n", {"a.jpg"}},
        {"code page 932", "1\r\n\x89\xC6.jpg\r\n", {QStringLiteral("家.jpg")}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseReceiveList(c.text, CodePage::CP932), c.names) << c.what;

    // Both the count and the text go past the cap, by five names in the text, so neither can be
    // what ends the list at kReceiveListCap.
    QByteArray huge = "99999999\r\n";
    for (int i = 0; i < kReceiveListCap + 5; ++i) huge += "a.jpg\r\n";
    EXPECT_EQ(ParseReceiveList(huge, CodePage::CP932).size(), kReceiveListCap);
}

TEST(ReceivedList, ReadsThePairsOfTheHttpList)
{
    // Two numbers come before the pairs, and the second, 3, is the count. l3.jpg has no partner
    // and is dropped, which keeps local and remote the same length.
    const ReceiveList2 list = ParseReceiveList2("1\r\n3\r\nl1.jpg r1.jpg\r\nl2.jpg r2.jpg\r\nl3.jpg\r\n", CodePage::CP932);
    EXPECT_EQ(list.local, (QStringList{"l1.jpg", "l2.jpg"}));
    EXPECT_EQ(list.remote, (QStringList{"r1.jpg", "r2.jpg"}));
    // A leading 0 gives no names even with a full pair behind it, and a non-number in either place
    // does the same.
    EXPECT_TRUE(ParseReceiveList2("0\r\n1\r\nl.jpg r.jpg\r\n", CodePage::CP932).local.isEmpty());
    EXPECT_TRUE(ParseReceiveList2("v\r\n1\r\nl.jpg r.jpg\r\n", CodePage::CP932).local.isEmpty());
    EXPECT_TRUE(ParseReceiveList2("1\r\nn\r\nl.jpg r.jpg\r\n", CodePage::CP932).local.isEmpty());
}

TEST(ReceivedList, OnlyPlainNamesOfTheShownKindsAreUsable)
{
    const QStringList kinds = ReceivedImageExtensions();
    struct Case {
        QString name;
        // The length limit counts the extension: 251 + 4 = 255 characters pass, 252 + 4 = 256 do
        // not. The last name fails because code page 932 has no é.
        bool usable;
    } cases[] = {
        {"house01.jpg", true},     {"HOUSE.BMP", true},       {QStringLiteral("見本.qva"), true},
        {"../x.jpg", false},       {"/etc/x.jpg", false},     {"a\\b.jpg", false},
        {"c:x.jpg", false},        {"..", false},             {".jpg", false},
        {"a\r\nb.jpg", false},     {"update", false},         {"UserAuther.ini", false},
        {"x.jpg.sh", false},       {QString(252, u'a') + ".jpg", false},
        {QString(251, u'a') + ".jpg", true},                  {QStringLiteral("x\u00e9.jpg"), false},
    };
    for (const Case& c : cases) EXPECT_EQ(ReceivedNameUsable(c.name, kinds, CodePage::CP932), c.usable) << c.name.toStdString();
    // The caller's list decides the kinds: .qva passed above with the image extensions and fails
    // here.
    EXPECT_TRUE(ReceivedNameUsable("s.zip", {".zip"}, CodePage::CP932));
    EXPECT_FALSE(ReceivedNameUsable("s.qva", {".zip"}, CodePage::CP932));
}

TEST(ReceivedList, OperationCodesAndFtpNames)
{
    EXPECT_TRUE(OperationCodeUsable("12345678"));
    EXPECT_TRUE(OperationCodeUsable("ab12CD34"));
    // The middle three are eight characters long, so it is the slash, blank or dots that rule them
    // out, not the length.
    for (const char* bad : {"1234567", "123456789", "1234/678", "1234 678", "../12345", ""})
        EXPECT_FALSE(OperationCodeUsable(QString::fromLatin1(bad))) << bad;
    // Each byte of the code-page name becomes one character.
    EXPECT_EQ(ReceivedFtpName(QStringLiteral("/u/家.zip"), CodePage::CP932), QString::fromLatin1("/u/\x89\xC6.zip"));
    // The slash makes this 256 characters, and the result is empty, not a shortened name.
    EXPECT_TRUE(ReceivedFtpName("/" + QString(255, u'a'), CodePage::CP932).isEmpty());
}

}  // namespace
