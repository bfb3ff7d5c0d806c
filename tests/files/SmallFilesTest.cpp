/*
 * These tests cover the short text files the file access keeps in the program folder, one with a
 * user code and one with an operation code. They either write through PFileAc and look at the
 * bytes and permissions on disk, or plant a file and read it through PFileAc. Checks for a missing
 * file come before the first write of their test, since a file made earlier would hide that case.
 */
#include "tests/files/FilesFixture.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

#include <sys/stat.h>

namespace {
class SmallFilesTest : public FilesTest {
protected:
    QString IniPath() { return folder_.File(QStringLiteral("UserAuther.ini")); }
};
}  // namespace

TEST_F(SmallFilesTest, UserCodeRoundTripsInAnOwnerOnlyFile)
{
    ASSERT_TRUE(PFileAc->UserAuthernticationFileWrite(u"ab12cd34"));
    EXPECT_EQ(ReadAll(IniPath()), QByteArray("ab12cd34"));  // no line break
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(IniPath()).constData(), &st), 0);
    // The mask drops the file type bits, leaving the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The buffer starts with longer text, so the read must end the string itself; without a
    // terminator the result would be "ab12cd34zz".
    char16_t code[kWebUserCodeCapacity] = u"zzzzzzzzzz";
    ASSERT_TRUE(PFileAc->UserAuthernticationFileRead(code));
    EXPECT_EQ(QString::fromUtf16(code), QStringLiteral("ab12cd34"));
}

TEST_F(SmallFilesTest, UserCodeReadCutsLongLinesAndDropsTheLineBreak)
{
    struct Case {
        QByteArray file;
        QString code;
    };
    // A code ends at the first line break or after 10 characters, whichever comes first: 20 and
    // 400 characters both come back as 10.
    const Case cases[] = {
        {"ab12cd34\r\n", QStringLiteral("ab12cd34")},
        {"ab12cd34\nsecond", QStringLiteral("ab12cd34")},
        {"0123456789ABCDEFGHIJ", QStringLiteral("0123456789")},
        {QByteArray(400, 'q'), QString(10, QChar(u'q'))},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(folder_.WriteFile(QStringLiteral("UserAuther.ini"), c.file));
        // One element more than the capacity, so a write past the end lands on the guard instead
        // of on foreign memory.
        char16_t code[kWebUserCodeCapacity + 1] = {};
        code[kWebUserCodeCapacity] = u'!';  // guard past the buffer
        ASSERT_TRUE(PFileAc->UserAuthernticationFileRead(code));
        EXPECT_EQ(QString::fromUtf16(code), c.code) << c.file.constData();
        EXPECT_EQ(code[kWebUserCodeCapacity], u'!');
    }
}

TEST_F(SmallFilesTest, EmptyOrMissingUserCodeFile)
{
    char16_t code[kWebUserCodeCapacity] = u"keep";
    // A missing file fails, while the empty file below succeeds and leaves the buffer as it was.
    EXPECT_FALSE(PFileAc->UserAuthernticationFileRead(code));
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("UserAuther.ini"), ""));
    EXPECT_TRUE(PFileAc->UserAuthernticationFileRead(code));
    EXPECT_EQ(QString::fromUtf16(code), QStringLiteral("keep"));
}

TEST_F(SmallFilesTest, OperationCodeFileRoundTripsAndBodilessOperationsSucceed)
{
    char code[256] = "x";
    EXPECT_FALSE(PFileAc->OperationCodeFileRead(code));
    ASSERT_TRUE(PFileAc->OperationCodeFileWrite("OPE-7"));
    ASSERT_TRUE(PFileAc->OperationCodeFileRead(code));
    EXPECT_STREQ(code, "OPE-7");
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("Zarar.ini"), QByteArray(600, 'z')));
    ASSERT_TRUE(PFileAc->OperationCodeFileRead(code));
    // 600 characters are cut to 255, which with the terminator fill the 256-byte buffer exactly.
    EXPECT_EQ(std::strlen(code), 255u);

    // The read reports success yet leaves the caller's value alone, so 5 must still be there.
    int area = 5;
    EXPECT_TRUE(PFileAc->QorvAreaFileRead(area));
    EXPECT_EQ(area, 5);
    EXPECT_TRUE(PFileAc->QorvAreaFileWrite(1));
    EXPECT_TRUE(PFileAc->PrintANameFileRead());
    EXPECT_TRUE(PFileAc->LoadConceptFromFile(QStringLiteral("x")));
}

TEST_F(SmallFilesTest, FailedRewriteKeepsTheOldCodeAndFails)
{
    // Both files hold an older, longer code; a file-size limit of 3 bytes
    // makes the rewrite come up short.
    const QString zarar = folder_.File(QStringLiteral("Zarar.ini"));
    struct Case {
        const char* what;
        QString path;
        std::function<bool()> write;
    } cases[] = {
        {"user code", IniPath(), [] { return PFileAc->UserAuthernticationFileWrite(u"ab12cd34"); }},
        {"operation code", zarar, [] { return PFileAc->OperationCodeFileWrite("OPE-7"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(folder_.WriteFile(QFileInfo(c.path).fileName(), "old-code-kept"));
        // Hidden files are counted too, so a temporary file left behind by the failed write would
        // change the number.
        const int filesBefore = int(QDir(folder_.Path()).entryList(QDir::Files | QDir::Hidden).size());
        bool ok = true;
        {
            // The limit lasts only for this block; the second write below needs it gone.
            const FileSizeLimit limit(3);
            ASSERT_TRUE(limit.IsSet());
            ok = c.write();
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(ReadAll(c.path), QByteArray("old-code-kept"));
        EXPECT_EQ(QDir(folder_.Path()).entryList(QDir::Files | QDir::Hidden).size(), filesBefore);
        // Without the limit the same write replaces the code.
        EXPECT_TRUE(c.write());
        EXPECT_NE(ReadAll(c.path), QByteArray("old-code-kept"));
    }
}

TEST_F(SmallFilesTest, RewrittenUserCodeFileIsOwnerOnlyAlsoWhenItWasWider)
{
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("UserAuther.ini"), "old"));
    // Widens the old file first, so that 0600 afterwards proves the rewrite does not inherit the
    // old permissions.
    ASSERT_EQ(::chmod(QFile::encodeName(IniPath()).constData(), 0644), 0);
    ASSERT_TRUE(PFileAc->UserAuthernticationFileWrite(u"line\ncode"));
    // A line break inside the code is stored as CR LF, so 9 characters become 10 bytes.
    EXPECT_EQ(ReadAll(IniPath()), QByteArray("line\r\ncode"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(IniPath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}
