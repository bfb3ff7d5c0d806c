/*
 * Feeds byte strings through a TextFile opened in code page 932 into ReadSetupList and compares
 * the lists that come back: entries accepted, names refused and names left over. Together the
 * inputs settle which part of a line counts, which names are turned down and how many are taken.
 */
#include "setup/SetupList.h"

#include "platform/AnsiCodec.h"
#include "platform/TextFile.h"

#include <gtest/gtest.h>

namespace {

TSetupList Read(const QByteArray& bytes)
{
    TextFile file;
    // A failed open is recorded but the helper goes on, since ASSERT_ cannot be used in a function
    // that returns a value.
    EXPECT_TRUE(file.OpenBytes(bytes, CodePage::CP932));
    return ReadSetupList(file);
}

QByteArray Sjis(const QString& s) { return AnsiEncode(s, CodePage::CP932); }

struct ListCase {
    const char* what;
    QByteArray text;
    QStringList entries;
    QStringList refused;
};

TEST(SetupList, FirstWordOfEveryLineInOrder)
{
    const QString tex = QStringLiteral("テクスチャ");
    const ListCase cases[] = {
        {"blanks and tabs around the word", " \t TolvexViewer\t \r\n", {"TolvexViewer"}, {}},
        {"further words ignored", "TolvexViewer  program files\r\nData x\n", {"TolvexViewer", "Data"}, {}},
        {"other case is another entry", "tolvexviewer\n", {"tolvexviewer"}, {}},
        {"blank lines skipped", "\r\n  \t\r\nA\r\n\r\nB", {"A", "B"}, {}},
        {"code page 932", Sjis(tex + QStringLiteral("\r\n")), {tex}, {}},
        {"unsafe names refused", "..\r\n/abs\r\na/b\r\nC:x\r\na\\b\r\n.\r\nok\r\n", {"ok"},
         {"..", "/abs", "a/b", "C:x", "a\\b", "."}},
    };
    for (const ListCase& c : cases) {
        const TSetupList list = Read(c.text);
        EXPECT_EQ(list.Entries, c.entries) << c.what;
        EXPECT_EQ(list.Refused, c.refused) << c.what;
        EXPECT_TRUE(list.LeftOver.isEmpty()) << c.what;
    }
}

TEST(SetupList, ANulInANameRefusesIt)
{
    // The length is given because the text holds a NUL: 3 + 2 + 2 + 2 = 9 bytes. Without it the
    // array would end after "a".
    const TSetupList list = Read(QByteArray("a\0b\r\nok\r\n", 9));
    EXPECT_EQ(list.Entries, QStringList{QStringLiteral("ok")});
    ASSERT_EQ(list.Refused.size(), 1);
    EXPECT_FALSE(IsPlainEntryName(list.Refused.first()));
}

TEST(SetupList, TheRestOfALongLineIsNoEntry)
{
    // 300 characters: the word, then blanks, then a word past the 254th
    // character that the line buffer would hand back as a line of its own.
    const QByteArray line = "First" + QByteArray(260, ' ') + "Tail" + QByteArray(31, 'x');
    // "Tail" starts at offset 5 + 260 = 265.
    ASSERT_EQ(line.size(), 300);
    const TSetupList list = Read(line + "\r\nSecond\r\n");
    EXPECT_EQ(list.Entries, (QStringList{"First", "Second"}));
}

TEST(SetupList, AHundredEntriesAtMostTheRestLeftOver)
{
    QByteArray text;
    // One line more than the limit: E1 to E100 fill Entries, and E101 must be reported, not
    // silently dropped.
    for (int i = 1; i <= 101; ++i) text += "E" + QByteArray::number(i) + "\r\n";
    const TSetupList list = Read(text);
    ASSERT_EQ(list.Entries.size(), kMaxSetupEntries);
    EXPECT_EQ(list.Entries.first(), QStringLiteral("E1"));
    EXPECT_EQ(list.Entries.last(), QStringLiteral("E100"));
    EXPECT_EQ(list.LeftOver, QStringList{QStringLiteral("E101")});
}

}  // namespace
