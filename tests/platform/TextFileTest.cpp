/*
 * Runs TextFile against real files in a temporary folder: reading by line, token and integer,
 * writing in a code page, and replacing files. ReadAllLines serves the line tests by reading until
 * ReadLine returns false, while the writing tests compare the raw bytes on disk. A file opened
 * with OpenWrite takes its new content at Close, so Close must succeed before the result is read;
 * a log shows its lines after Flush.
 */
#include "platform/TextFile.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::TempProgramFolder;

// Reads a whole file as CP932, with bufferSize limiting each ReadLine to bufferSize - 1 units. A
// failed open returns a marker line, because an empty list is the correct result for an empty
// file.
QStringList ReadAllLines(const QString& path, int bufferSize)
{
    TextFile f;
    QStringList lines;
    if (!f.OpenRead(path, CodePage::CP932)) return {QStringLiteral("<no open>")};
    QString line;
    while (f.ReadLine(line, bufferSize)) lines.append(line);
    return lines;
}

TEST(TextFile, ReadsLinesDroppingCarriageReturnBeforeLineFeed)
{
    struct Case {
        QByteArray bytes;
        QStringList lines;
    };
    // A returned line keeps its line feed, and a carriage return is dropped only directly before
    // one: x\ry\r\n loses its second \r and keeps the first. A last line without a line feed comes
    // back as it stands.
    const Case cases[] = {
        {"a\r\nb\nc", {"a\n", "b\n", "c"}},
        {"a\r\n\r\n", {"a\n", "\n"}},
        {"x\ry\r\n", {"x\ry\n"}},  // a lone carriage return is text
        {"end\r", {"end\r"}},
        {"", {}},
    };
    TempProgramFolder dir;
    for (const Case& c : cases) {
        ASSERT_TRUE(dir.WriteFile("t.txt", c.bytes));
        EXPECT_EQ(ReadAllLines(dir.File("t.txt"), 256), c.lines) << c.bytes.toStdString();
    }
}

TEST(TextFile, LongLineComesBackInPiecesOfBufferSizeLessOne)
{
    struct Case {
        int lineLength;
        QList<int> pieces;  // lengths returned, each counting a kept line feed
    };
    // fgetws(buf, 256, f): at most 255 units per call.
    const Case cases[] = {
        {300, {255, 46}},
        {254, {255}},      // the line feed still fits
        {255, {255, 1}},   // the line feed comes on its own
        {600, {255, 255, 91}},
    };
    TempProgramFolder dir;
    for (const Case& c : cases) {
        // The CR LF added below counts as one unit when read, so a line of 600 gives 601 units:
        // two pieces of 255 and a last one of 91.
        QByteArray bytes(c.lineLength, 'x');
        bytes += "\r\nnext";
        ASSERT_TRUE(dir.WriteFile("long.txt", bytes));
        const QStringList lines = ReadAllLines(dir.File("long.txt"), 256);
        // One more than the pieces, for the line next. This must hold before the loop below
        // indexes the list.
        ASSERT_EQ(lines.size(), c.pieces.size() + 1) << c.lineLength;
        for (qsizetype i = 0; i < c.pieces.size(); ++i) EXPECT_EQ(lines[i].size(), c.pieces[i]) << c.lineLength;
        // The line feed marks the last piece, which is how a caller can tell a cut line from a
        // finished one.
        EXPECT_TRUE(lines[c.pieces.size() - 1].endsWith(u'\n'));
        EXPECT_EQ(lines.last(), QStringLiteral("next"));
    }
}

TEST(TextFile, WritesCrLfInTheCodePageAndReadsItBack)
{
    TempProgramFolder dir;
    const QString path = dir.File("log.txt");
    // The first two characters have 0x5C, the ASCII backslash, as their second byte in CP932, so
    // handling the encoded text byte by byte could mistake it for a separator or an escape.
    const QString kanji = QString::fromUtf8("表ソ①～");
    {
        TextFile f;
        ASSERT_TRUE(f.OpenWrite(path, FileCreation::Default, CodePage::CP932));
        // Write adds no line end of its own, so the b shares its line with the text of the
        // WriteLine that follows. The \n inside the text goes out as CR LF.
        EXPECT_TRUE(f.Write(QStringLiteral("a\nb")));
        EXPECT_TRUE(f.WriteLine(kanji));
        EXPECT_TRUE(f.Close());
    }
    EXPECT_EQ(testsupport::ReadFileBytes(path), QByteArray("a\r\nb\x95\x5C\x83\x5C\x87\x40\x81\x60\r\n"));
    EXPECT_EQ(ReadAllLines(path, 256), (QStringList{"a\n", "b" + kanji + "\n"}));

    // The same text in CP936 for language 2.
    const QString chinese = QString::fromUtf8("网状");
    TextFile g;
    ASSERT_TRUE(g.OpenWrite(path, FileCreation::Default, CodePage::CP936));
    g.WriteLine(chinese);
    ASSERT_TRUE(g.Close());
    EXPECT_EQ(testsupport::ReadFileBytes(path), QByteArray("\xCD\xF8\xD7\xB4\r\n"));
    // The same object is opened again for reading, which works because Close has ended the write.
    ASSERT_TRUE(g.OpenRead(path, CodePage::CP936));
    QString line;
    ASSERT_TRUE(g.ReadLine(line, 100));
    EXPECT_EQ(line, chinese + "\n");
}

TEST(TextFile, ReadsTokensAndIntegersAsScanfDoes)
{
    TempProgramFolder dir;
    const QByteArray bytes = "2\r\n 41\r\n" + QByteArray(35, 'p') +
                             " \x8A\x4F\x95\xC7\x81\x40next\r\n"  // 外壁, ideographic space
                             "-7 +8 x9 99999999999 -99999999999";
    ASSERT_TRUE(dir.WriteFile("TolvexJH.txt", bytes));
    TextFile f;
    ASSERT_TRUE(f.OpenRead(dir.File("TolvexJH.txt"), CodePage::CP932));
    int v = 0;
    QString t;
    EXPECT_TRUE(f.ReadInt(v));
    EXPECT_EQ(v, 2);
    EXPECT_TRUE(f.ReadInt(v));
    EXPECT_EQ(v, 41);
    // The limit of 30 stops inside the run of 35, and the other 5 stay in the input for the next
    // call.
    EXPECT_TRUE(f.ReadToken(t, 30));
    EXPECT_EQ(t, QString(30, u'p'));
    EXPECT_TRUE(f.ReadToken(t, 30));
    EXPECT_EQ(t, QString(5, u'p'));
    // The ideographic space counts as white space: it ends this token and is skipped before the
    // next one.
    EXPECT_TRUE(f.ReadToken(t, 259));
    EXPECT_EQ(t, QString::fromUtf8("外壁"));
    EXPECT_TRUE(f.ReadToken(t));
    EXPECT_EQ(t, QStringLiteral("next"));
    EXPECT_TRUE(f.ReadInt(v));
    EXPECT_EQ(v, -7);
    EXPECT_TRUE(f.ReadInt(v));
    EXPECT_EQ(v, 8);
    // No digit: the value stays and the text is left for the next read.
    v = 123;
    EXPECT_FALSE(f.ReadInt(v));
    EXPECT_EQ(v, 123);
    EXPECT_TRUE(f.ReadToken(t));
    EXPECT_EQ(t, QStringLiteral("x9"));
    // 99999999999 does not fit an int, so the value is clamped to the nearest limit and the read
    // still succeeds. StrToInt, by contrast, refuses such a number.
    EXPECT_TRUE(f.ReadInt(v));
    EXPECT_EQ(v, INT_MAX);
    EXPECT_TRUE(f.ReadInt(v));
    EXPECT_EQ(v, INT_MIN);
    EXPECT_FALSE(f.ReadInt(v));
    EXPECT_FALSE(f.ReadToken(t));
    EXPECT_TRUE(f.AtEnd());
}

TEST(TextFile, OwnerOnlyCreationGivesMode0600EvenOverAnExistingFile)
{
    TempProgramFolder dir;
    const QString path = dir.File("UserAuther.ini");
    // With a umask of 0 nothing is masked out of the mode, so 0600 has to come from OwnerOnly
    // itself. The mask belongs to the whole process and is put back after the loop.
    const mode_t old = ::umask(0);
    for (int round = 0; round < 2; ++round) {
        // The second round starts from a file open to everyone, so the old mode must not be
        // carried over as it is with Default creation.
        if (round == 1) ::chmod(QFile::encodeName(path).constData(), 0666);
        TextFile f;
        ASSERT_TRUE(f.OpenWrite(path, FileCreation::OwnerOnly));
        f.Write(QStringLiteral("ab12cd34"));
        ASSERT_TRUE(f.Close());
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << round;
    }
    ::umask(old);
    EXPECT_EQ(testsupport::ReadFileBytes(path), QByteArray("ab12cd34"));
}

TEST(TextFile, OpensThroughTheResolverAndRefusesMissingFilesAndFolders)
{
    TempProgramFolder dir;
    ASSERT_TRUE(dir.WriteFile("Data/Record.BMR", "var\r\n"));
    ASSERT_TRUE(dir.MakeFolder("folder.txt"));
    TextFile f;
    EXPECT_TRUE(f.OpenRead(dir.File("data/record.bmr")));
    QString line;
    EXPECT_TRUE(f.ReadLine(line, 100));
    EXPECT_EQ(line, QStringLiteral("var\n"));
    // The file from the read above is still open here. A failed open must leave the object closed,
    // not attached to the earlier file.
    EXPECT_FALSE(f.OpenRead(dir.File("missing.txt")));
    EXPECT_FALSE(f.IsOpen());
    EXPECT_FALSE(f.OpenRead(dir.File("folder.txt")));
    EXPECT_FALSE(f.OpenWrite(dir.File("folder.txt")));
    EXPECT_FALSE(f.OpenWrite(dir.File("no/such/folder/x.txt")));

    // Writing to an existing name of another case reuses that file.
    ASSERT_TRUE(f.OpenWrite(dir.File("DATA/RECORD.bmr")));
    f.Write(QStringLiteral("new"));
    ASSERT_TRUE(f.Close());
    EXPECT_EQ(testsupport::ReadFileBytes(dir.File("Data/Record.BMR")), QByteArray("new"));
    // On a case-sensitive file system a second file under this spelling would show that the write
    // made a new name.
    EXPECT_FALSE(QFile::exists(dir.File("Data/RECORD.bmr")));
}

// A rewrite that cannot be finished (here a file-size limit, as a full disk
// would) leaves the old file as it was and no new file beside it; one that
// finishes replaces it whole, with the old file's mode, and never writes into
// the old file itself (another name of it keeps the old text). The log alone
// is written in place, its lines reaching the file as they are flushed.
TEST(TextFile, ARewriteReplacesTheOldFileWholeOrNotAtAll)
{
    TempProgramFolder dir;
    const QString path = dir.File("index.csv");
    const QByteArray old = "name,size\r\nold.bmp,100\r\n";
    ASSERT_TRUE(dir.WriteFile("index.csv", old));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    const QString other = dir.File("other-name.csv");
    // A hard link shares the content of the first name, so writing into the old file would change
    // the text seen here, while replacing the name does not.
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);

    // Past the limit: the child's writes fail, as on a full disk.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, a write past 4096 bytes returns an error and does not kill the
        // child. The 2000 lines below take at least 14 bytes each, 28000 in all, well past the
        // limit.
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        TextFile f;
        // Exit code 2 stands for a failed open, 1 for a Close that reported success, and 0 for the
        // expected failure. _exit skips the exit handlers inherited from the parent.
        if (!f.OpenWrite(path)) ::_exit(2);
        for (int i = 0; i < 2000; ++i) f.WriteLine(QStringLiteral("new%1.bmp,100").arg(i));
        ::_exit(f.Close() ? 1 : 0);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the close reports the failed write";
    EXPECT_EQ(testsupport::ReadFileBytes(path), old);
    // A temporary file left behind would be listed here, even a hidden one.
    EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"index.csv", "other-name.csv"}));

    TextFile f;
    ASSERT_TRUE(f.OpenWrite(path));
    ASSERT_TRUE(f.WriteLine(QStringLiteral("new.bmp,200")));
    ASSERT_TRUE(f.Flush());
    EXPECT_EQ(testsupport::ReadFileBytes(path), old) << "nothing reaches the file before Close";
    ASSERT_TRUE(f.Close());
    EXPECT_EQ(testsupport::ReadFileBytes(path), QByteArray("new.bmp,200\r\n"));
    EXPECT_EQ(testsupport::ReadFileBytes(other), old);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    TextFile log;
    ASSERT_TRUE(log.OpenLog(dir.File("TolvexView.log")));
    ASSERT_TRUE(log.WriteLine(QStringLiteral("Hello")));
    ASSERT_TRUE(log.Flush());
    EXPECT_EQ(testsupport::ReadFileBytes(dir.File("TolvexView.log")), QByteArray("Hello\r\n"));
    EXPECT_TRUE(log.Close());
}

}  // namespace
