// The folder move, the no-replace rename and the trash of Files.

#include "platform/Files.h"
#include "platform/Paths.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::TempProgramFolder;

QByteArray Native(const QString& p) { return QFile::encodeName(p); }

// Every entry below root: relative name -> content, "link:" + target for a
// link, "dir" for a folder.
std::map<QString, QByteArray> Tree(const QString& root)
{
    std::map<QString, QByteArray> out;
    // Hidden and System are needed so that .hidden and links with no target are listed too.
    // Subdirectories without FollowSymlinks reports a link to a folder but does not enter it.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(root).relativeFilePath(path);
        const QFileInfo info = it.fileInfo();
        // The link test has to come first: isDir looks through a link, so a link to a folder would
        // otherwise be recorded as "dir".
        if (info.isSymLink()) out[rel] = "link:" + Native(info.symLinkTarget());
        else if (info.isDir()) out[rel] = "dir";
        else out[rel] = testsupport::ReadFileBytes(path);
    }
    return out;
}

// Builds non-ASCII names, a nested folder, a hidden file and a link. The link leads to target/,
// which lies outside root, so code that follows links shows up as damage to keep.txt. A failed
// ASSERT here leaves only this helper; the calling test still goes on.
void MakeNestedTree(const TempProgramFolder& dir, const QString& root)
{
    ASSERT_TRUE(dir.WriteFile(root + QStringLiteral("/外壁@2.qva"), testsupport::RandomBytes(3000)));
    ASSERT_TRUE(dir.WriteFile(root + QStringLiteral("/屋根/深い/データ.ptl"), "ptl"));
    ASSERT_TRUE(dir.WriteFile(root + QStringLiteral("/.hidden"), "h"));
    ASSERT_TRUE(dir.WriteFile(QStringLiteral("target/keep.txt"), "keep"));
    ASSERT_EQ(::symlink(Native(dir.File(QStringLiteral("target"))).constData(),
                        Native(dir.File(root + QStringLiteral("/link"))).constData()),
              0);
}

TEST(FolderMove, MovesATreeWithItsLinksAsLinks)
{
    TempProgramFolder dir;
    MakeNestedTree(dir, QStringLiteral("a/家"));
    ASSERT_TRUE(dir.MakeFolder(QStringLiteral("b")));
    // The names in the map are relative to the root, so the same map has to come back under the
    // new place.
    const auto before = Tree(dir.File(QStringLiteral("a/家")));
    ASSERT_TRUE(MoveFolder(dir.File(QStringLiteral("a/家")), dir.File(QStringLiteral("b/家"))));
    EXPECT_FALSE(QFileInfo::exists(dir.File(QStringLiteral("a/家"))));
    EXPECT_EQ(Tree(dir.File(QStringLiteral("b/家"))), before);
    // The file behind the link has to stay, since only the link itself belongs to the moved tree.
    EXPECT_EQ(testsupport::ReadFileBytes(dir.File(QStringLiteral("target/keep.txt"))), QByteArray("keep"));
}

TEST(FolderMove, CopiesAcrossFileSystemsAndRemovesTheSourceWithoutFollowingLinks)
{
    TempProgramFolder dir;
    QTemporaryDir other(QStringLiteral("/dev/shm/tolvex-move-XXXXXX"));
    // st_dev tells file systems apart. A plain rename cannot cross them, so differing devices
    // force MoveFolder to copy and then remove. Without /dev/shm, or with both folders on one
    // device, there is nothing to try and the test is skipped.
    struct stat a {}, b {};
    if (!other.isValid() || ::stat(Native(dir.Path()).constData(), &a) != 0 ||
        ::stat(Native(other.path()).constData(), &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system";
    MakeNestedTree(dir, QStringLiteral("a/家"));
    // A read-only file checks two things: the copy has to carry the attribute over, and the
    // attribute must not keep the source from being removed.
    ASSERT_TRUE(FileSetReadOnly(dir.File(QStringLiteral("a/家/外壁@2.qva")), true));
    const auto before = Tree(dir.File(QStringLiteral("a/家")));
    const QString to = other.path() + QStringLiteral("/家");
    ASSERT_TRUE(MoveFolder(dir.File(QStringLiteral("a/家")), to));
    EXPECT_FALSE(QFileInfo::exists(dir.File(QStringLiteral("a/家"))));
    EXPECT_EQ(Tree(to), before);
    EXPECT_TRUE(FileIsReadOnly(to + QStringLiteral("/外壁@2.qva")));
    EXPECT_EQ(testsupport::ReadFileBytes(dir.File(QStringLiteral("target/keep.txt"))), QByteArray("keep"));
}

TEST(FolderMove, RefusesAnExistingTargetAMissingSourceOrParentAndChangesNothing)
{
    TempProgramFolder dir;
    ASSERT_TRUE(dir.WriteFile(QStringLiteral("a/x/1.txt"), "one"));
    ASSERT_TRUE(dir.WriteFile(QStringLiteral("b/X/2.txt"), "two"));
    ASSERT_TRUE(dir.WriteFile(QStringLiteral("a/file"), "f"));
    // Both parents are recorded, because a refused move must leave neither a partial target nor a
    // thinned-out source.
    const auto a = Tree(dir.File(QStringLiteral("a")));
    const auto b = Tree(dir.File(QStringLiteral("b")));
    // The target exists in another case.
    EXPECT_FALSE(MoveFolder(dir.File(QStringLiteral("a/x")), dir.File(QStringLiteral("b/x"))));
    // In turn: a source that does not exist, a target whose parent does not exist, and a source
    // that is a file and not a folder.
    EXPECT_FALSE(MoveFolder(dir.File(QStringLiteral("a/gone")), dir.File(QStringLiteral("b/gone"))));
    EXPECT_FALSE(MoveFolder(dir.File(QStringLiteral("a/x")), dir.File(QStringLiteral("missing/x"))));
    EXPECT_FALSE(MoveFolder(dir.File(QStringLiteral("a/file")), dir.File(QStringLiteral("b/file"))));
    EXPECT_EQ(Tree(dir.File(QStringLiteral("a"))), a);
    EXPECT_EQ(Tree(dir.File(QStringLiteral("b"))), b);
}

TEST(FolderMove, RenameNeverReplacesButMayChangeTheCase)
{
    TempProgramFolder dir;
    ASSERT_TRUE(dir.WriteFile(QStringLiteral("s/a.qva"), "a"));
    ASSERT_TRUE(dir.WriteFile(QStringLiteral("s/b.qva"), "b"));
    // B.QVA differs from the existing b.qva only in case and so counts as taken, even where the
    // file system would treat it as a free name.
    EXPECT_FALSE(RenameFile(dir.File(QStringLiteral("s/a.qva")), dir.File(QStringLiteral("s/B.QVA"))));
    EXPECT_EQ(testsupport::ReadFileBytes(dir.File(QStringLiteral("s/b.qva"))), QByteArray("b"));
    // Here the only name that matches without regard to case is the source itself, so the rename
    // goes through.
    EXPECT_TRUE(RenameFile(dir.File(QStringLiteral("s/a.qva")), dir.File(QStringLiteral("s/A.qva"))));
    EXPECT_EQ(testsupport::ReadFileBytes(dir.File(QStringLiteral("s/A.qva"))), QByteArray("a"));
}

TEST(FolderMove, TrashTakesTheFolderWithItsInfoAndLeavesLinkTargets)
{
    TempProgramFolder dir;
    // The variable sends the trash into the temporary folder and away from the user's own. It
    // applies to the whole process, so it is put back straight after the call, before an ASSERT
    // can leave the test.
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", Native(dir.File(QStringLiteral("home/.local/share"))));
    MakeNestedTree(dir, QStringLiteral("w/家"));
    const auto before = Tree(dir.File(QStringLiteral("w/家")));
    const bool moved = MoveToTrash(dir.File(QStringLiteral("w/家")));
    // A null value means the variable was not set at all, so it is removed again and not set to an
    // empty text.
    if (saved.isNull()) qunsetenv("XDG_DATA_HOME");
    else qputenv("XDG_DATA_HOME", saved);
    ASSERT_TRUE(moved);
    EXPECT_FALSE(QFileInfo::exists(dir.File(QStringLiteral("w/家"))));
    const QString trash = dir.File(QStringLiteral("home/.local/share/Trash/"));
    // The data folder did not exist before, so MoveToTrash has to create Trash with its files and
    // info folders. The folder and its .trashinfo share the same base name.
    EXPECT_EQ(Tree(trash + QStringLiteral("files/家")), before);
    const QByteArray info = testsupport::ReadFileBytes(trash + QStringLiteral("info/家.trashinfo"));
    EXPECT_TRUE(info.startsWith("[Trash Info]")) << info.constData();
    EXPECT_EQ(testsupport::ReadFileBytes(dir.File(QStringLiteral("target/keep.txt"))), QByteArray("keep"));
    // The folder is already gone, so a second call has nothing to move and reports failure.
    EXPECT_FALSE(MoveToTrash(dir.File(QStringLiteral("w/家"))));
}

}  // namespace
