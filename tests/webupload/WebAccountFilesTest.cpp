/*
 * Checks the readers for FTP directory listings and for the two account files, none of which needs
 * a server. The listing test passes strings straight to the parser. The file tests write exact
 * bytes into a temporary folder, read them back through the production reader and compare each
 * value. Most inputs are edge cases such as missing line ends, overlong lines, quotes and names
 * that must not become part of a path.
 */
#include "webupload/WebAccountFiles.h"

#include "platform/AnsiCodec.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString Write(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

}  // namespace

TEST(FtpListing, SplitsLinesAsDelimitedText)
{
    struct Case {
        const char* line;
        bool parsed;
        bool folder;
        const char* name;
    } cases[] = {
        {"12-26-26  07:05PM       <DIR>          group1", true, true, "group1"},
        {"12-26-26  07:05PM                  1234 file.txt", true, false, "file.txt"},
        {"12-26-26  07:05PM       <DIR>          \"two words\"", true, true, "two words"},
        {"12-26-26  07:05PM                    12 cut here.txt", true, false, "cut"},
        {"12-26-26  07:05PM                    12 cut,here.txt", true, false, "cut"},
        {"12-26-26  07:05PM       <DIR>", false, false, ""},
        {"12-26-26  07:05PM       <DIR>          .", true, true, "."},
        {"12-26-26  07:05PM       <DIR>          ..", true, true, ".."},
    };
    // A line needs four fields, so one ending at <DIR> fails. Unquoted blanks and commas end the
    // name, hence "cut here.txt" gives "cut", while quotes keep "two words" whole.
    for (const Case& c : cases) {
        FtpListingEntry e;
        EXPECT_EQ(ParseFtpListingLine(QString::fromLatin1(c.line), e), c.parsed) << c.line;
        if (!c.parsed) continue;
        EXPECT_EQ(e.folder, c.folder) << c.line;
        EXPECT_EQ(e.name, QString::fromLatin1(c.name)) << c.line;
    }
    // The parser accepts "." and "..", so a walk over folders has to apply this check before it
    // descends.
    for (const char* name : {".", "..", "a/b", "a\\b", ""}) EXPECT_FALSE(IsFollowableFtpName(QString::fromLatin1(name)));
    EXPECT_TRUE(IsFollowableFtpName(QStringLiteral("group1")));
    EXPECT_EQ(FtpListingLines("a b c d\r\n\r\ne f g h\r\r\n"), QStringList({"a b c d", "e f g h"}));
}

TEST(TolvexViewNetFile, ReadsTwoLinesInPieces)
{
    QTemporaryDir dir;
    const QByteArray longLine(300, 'x');
    struct Case {
        QByteArray bytes;
        int lines;
        QString user;
        QString folder;
        bool safe;
    } cases[] = {
        {"user01\ntexinfo\nignored\n", 2, "user01", "texinfo", true},
        {"user01\n", 1, "user01", "", true},
        {"\ntexinfo\n", 2, "", "texinfo", true},
        {"user01\r\ntexinfo\r\n", 2, "user01", "texinfo", true},
        {"user01\ntexinfo", 2, "user01", "texinfo", true},
        {longLine + "\n", 2, QString(255, u'x'), QString(45, u'x'), true},
        {"..\ntexinfo\n", 2, "..", "texinfo", false},
        {"a/b\ntexinfo\n", 2, "a/b", "texinfo", false},
        {"a b\ntexinfo\n", 2, "a b", "texinfo", false},
    };
    // Lines are read in pieces of at most 255 characters. The 300 character line therefore fills
    // both values, 255 and then 45 characters, and counts as two lines.
    for (const Case& c : cases) {
        TolvexViewNetFile f;
        ASSERT_TRUE(ReadTolvexViewNetFile(Write(dir, "TolvexViewNet.ktn", c.bytes), f));
        EXPECT_EQ(f.lines, c.lines) << c.bytes.left(20).constData();
        EXPECT_EQ(f.serverUserName, c.user);
        EXPECT_EQ(f.textureInfoFolder, c.folder);
        EXPECT_EQ(IsSafeServerUserName(f.serverUserName), c.safe) << c.bytes.left(20).constData();
    }
    TolvexViewNetFile f;
    EXPECT_FALSE(ReadTolvexViewNetFile(dir.filePath(QStringLiteral("none.ktn")), f));
    EXPECT_EQ(f.lines, 0);
}

TEST(TolvexViewWebFile, ReadsItemsInFileOrder)
{
    QTemporaryDir dir;
    const QString text = QStringLiteral("屋根,Roof\nall,Standard\na,b,c\n屋根, Roof\n\"x\",\"y\"\nno comma\n\n壁,Wall");
    const QString path = Write(dir, "TolvexViewWeb.ktn", AnsiEncode(text, CodePage::CP932));
    // The old entry shows that reading replaces the list instead of appending to it.
    QStringList items{QStringLiteral("stale")};
    ASSERT_TRUE(ReadTolvexViewWebFile(path, items));
    // Each pair comes back swapped. A third field is dropped, quotes are removed, a blank after
    // the comma stays, duplicates differing by that blank both remain, and lines without a comma
    // add nothing.
    EXPECT_EQ(items, QStringList({QStringLiteral("Roof,屋根"), QStringLiteral("Standard,all"), QStringLiteral("b,a"),
                                  QStringLiteral(" Roof,屋根"), QStringLiteral("y,x"), QStringLiteral("Wall,壁")}));
    EXPECT_FALSE(ReadTolvexViewWebFile(dir.filePath(QStringLiteral("missing.ktn")), items));
    EXPECT_TRUE(items.isEmpty());
}
