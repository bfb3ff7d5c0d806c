/*
 * Checks how PFileCom deletes files and folder trees on a real disk, then a few small lookups.
 * Each deletion test builds its own temporary folder, puts read-only files or links in it, runs
 * the delete call and asks the disk what is left. The setup steps are ASSERTs because the later
 * checks would prove nothing if a file or link had not been made. DeleteDirectory gives nonzero
 * when the whole tree is gone, and 0 when something keeps the folder, when it is missing or when
 * the path is itself a link.
 */
#include "common/FileCom.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// setPermissions replaces the whole permission set, so the write bits go and owner and group keep
// only reading; false means that the change failed.
bool MakeReadOnly(const QString& path)
{
    QFile f(path);
    return f.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup);
}

TEST(FileComFileDelete, DeletesReadOnlyFilesAndIgnoresMissingOnes)
{
    testsupport::TempProgramFolder dir;
    ASSERT_TRUE(dir.WriteFile(QStringLiteral("ro.col"), "x"));
    ASSERT_TRUE(MakeReadOnly(dir.File(QStringLiteral("ro.col"))));
    PFileCom->FileDelete(nullptr, dir.File(QStringLiteral("ro.col")));
    EXPECT_FALSE(QFileInfo::exists(dir.File(QStringLiteral("ro.col"))));
    PFileCom->FileDelete(nullptr, dir.File(QStringLiteral("missing.col")));  // nothing happens
}

TEST(FileComFileDelete, RemovesALinkButNeverTouchesItsTarget)
{
    testsupport::TempProgramFolder dir;
    ASSERT_TRUE(dir.WriteFile(QStringLiteral("target.txt"), "keep"));
    ASSERT_TRUE(MakeReadOnly(dir.File(QStringLiteral("target.txt"))));
    ASSERT_TRUE(QFile::link(dir.File(QStringLiteral("target.txt")), dir.File(QStringLiteral("link.txt"))));
    PFileCom->FileDelete(nullptr, dir.File(QStringLiteral("link.txt")));
    // isSymLink looks at the entry itself, whereas exists() follows a link and would also give
    // false for a link left dangling after its target was lost.
    EXPECT_FALSE(QFileInfo(dir.File(QStringLiteral("link.txt"))).isSymLink());
    const QFileInfo t(dir.File(QStringLiteral("target.txt")));
    EXPECT_TRUE(t.exists());
    // Making the link path writable before deleting would act on the target, so the write bit must
    // still be missing here.
    EXPECT_FALSE(t.permission(QFileDevice::WriteOwner)) << "the target's read-only state stays";
}

TEST(FileComDeleteDirectory, RemovesNestedTreeWithReadOnlyFiles)
{
    testsupport::TempProgramFolder dir;
    ASSERT_TRUE(dir.WriteFile(QStringLiteral("tree/a.txt"), "a"));
    ASSERT_TRUE(dir.WriteFile(QStringLiteral("tree/sub/b.txt"), "b"));
    ASSERT_TRUE(dir.WriteFile(QStringLiteral("tree/sub/deeper/c.txt"), "c"));
    ASSERT_TRUE(MakeReadOnly(dir.File(QStringLiteral("tree/sub/b.txt"))));
    ASSERT_TRUE(MakeReadOnly(dir.File(QStringLiteral("tree/a.txt"))));
    EXPECT_NE(PFileCom->DeleteDirectory(dir.File(QStringLiteral("tree"))), 0);
    EXPECT_FALSE(QFileInfo::exists(dir.File(QStringLiteral("tree"))));
}

TEST(FileComDeleteDirectory, KeepsHiddenFilesAndNeverFollowsLinksOutOfTheTree)
{
    testsupport::TempProgramFolder dir;
    ASSERT_TRUE(dir.WriteFile(QStringLiteral("outside/precious.txt"), "keep"));
    ASSERT_TRUE(dir.WriteFile(QStringLiteral("outside/sub/more.txt"), "keep"));
    ASSERT_TRUE(dir.WriteFile(QStringLiteral("tree/ro.txt"), "x"));
    ASSERT_TRUE(MakeReadOnly(dir.File(QStringLiteral("tree/ro.txt"))));
    ASSERT_TRUE(dir.WriteFile(QStringLiteral("tree/.hidden"), "h"));
    ASSERT_TRUE(dir.WriteFile(QStringLiteral("tree/sub/plain.txt"), "p"));
    // The folder sub can go only if this link is removed as an entry; walking into it would delete
    // the files under outside.
    ASSERT_TRUE(QFile::link(dir.File(QStringLiteral("outside")), dir.File(QStringLiteral("tree/sub/linked"))));
    ASSERT_TRUE(QFile::link(dir.File(QStringLiteral("outside/precious.txt")), dir.File(QStringLiteral("tree/file-link"))));

    // Deletion carries on past what it keeps: the result is 0 because of .hidden, yet ro.txt, sub
    // and both links must be gone.
    EXPECT_EQ(PFileCom->DeleteDirectory(dir.File(QStringLiteral("tree"))), 0) << "the hidden file keeps the folder";

    EXPECT_TRUE(QFileInfo::exists(dir.File(QStringLiteral("tree/.hidden"))));
    EXPECT_FALSE(QFileInfo::exists(dir.File(QStringLiteral("tree/ro.txt"))));
    EXPECT_FALSE(QFileInfo::exists(dir.File(QStringLiteral("tree/sub"))));
    EXPECT_FALSE(QFileInfo(dir.File(QStringLiteral("tree/file-link"))).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(dir.File(QStringLiteral("outside/precious.txt"))));
    EXPECT_TRUE(QFileInfo::exists(dir.File(QStringLiteral("outside/sub/more.txt"))));
}

TEST(FileComDeleteDirectory, LinkToAFolderGivenAsTheTreeIsNotFollowed)
{
    testsupport::TempProgramFolder dir;
    ASSERT_TRUE(dir.WriteFile(QStringLiteral("outside/precious.txt"), "keep"));
    ASSERT_TRUE(QFile::link(dir.File(QStringLiteral("outside")), dir.File(QStringLiteral("alias"))));
    EXPECT_EQ(PFileCom->DeleteDirectory(dir.File(QStringLiteral("alias"))), 0);
    EXPECT_TRUE(QFileInfo::exists(dir.File(QStringLiteral("outside/precious.txt"))));
    EXPECT_EQ(PFileCom->DeleteDirectory(dir.File(QStringLiteral("no-such-folder"))), 0);
}

TEST(FileComHouseWindowColor, KindsAndWhiteForAnythingElse)
{
    const struct {
        int mode, r, g, b;
    } cases[] = {{0, 144, 207, 253}, {1, 0, 85, 254}, {-1, 255, 255, 255}, {2, 255, 255, 255}};
    for (const auto& c : cases) {
        // No expected colour contains -1, so an output that is left unset fails the check.
        int r = -1, g = -1, b = -1;
        PFileCom->GetHouseWindowColor(c.mode, r, g, b);
        EXPECT_EQ(r, c.r);
        EXPECT_EQ(g, c.g);
        EXPECT_EQ(b, c.b);
    }
    EXPECT_TRUE(PFileCom->GetInternetExplore().isEmpty());
    EXPECT_EQ(PFileCom->SFileToLFile("a.txt"), QByteArray("a.txt"));
}

}  // namespace
