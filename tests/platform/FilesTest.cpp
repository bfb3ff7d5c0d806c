/*
 * Checks the file helpers on a real POSIX file system, in a temporary folder that each test
 * creates for itself. Two rules run through the tests: a path also finds an entry whose name
 * differs only in case, as on Windows, and deleting or walking treats a link as an entry of its
 * own, so its target is left alone. A test builds its files, calls the helpers and looks at the
 * disk afterwards, in places through system calls or QFile, which do not go through the helpers'
 * case matching.
 */
#include "platform/Files.h"
#include "platform/Paths.h"
#include "tests/support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::TempProgramFolder;

// Gives the file name bytes that system calls need. The result must outlive the pointer taken from
// it; a temporary inside the call's own expression does.
QByteArray Native(const QString& p) { return QFile::encodeName(p); }

// symlink() does not check that the target exists, and it fails if the link's name is already
// taken.
bool MakeLink(const QString& target, const QString& link)
{
    return ::symlink(Native(target).constData(), Native(link).constData()) == 0;
}

// Keeps the order of the entries, so comparing the result also checks the sorting.
QStringList Names(const QList<FileEntry>& entries)
{
    QStringList out;
    for (const FileEntry& e : entries) out.append(e.name);
    return out;
}

TEST(Files, DeleteTreeRemovesReadOnlyAndHiddenFilesButNeverFollowsLinks)
{
    TempProgramFolder dir;
    ASSERT_TRUE(dir.WriteFile("outside/keep.jpg", "keep"));
    ASSERT_TRUE(dir.WriteFile("outside/keep.txt", "keep"));
    ASSERT_TRUE(dir.WriteFile("tree/locked.QVA", "ro"));
    ASSERT_TRUE(dir.WriteFile("tree/.hidden", "h"));
    ASSERT_TRUE(dir.WriteFile("tree/sub/deep/file.ptl", "p"));
    ASSERT_TRUE(dir.WriteFile("tree/lockedsub/in.txt", "x"));
    ASSERT_TRUE(FileSetReadOnly(dir.File("tree/locked.QVA"), true));
    ASSERT_TRUE(MakeLink(dir.File("outside"), dir.File("tree/sub/linkdir")));
    ASSERT_TRUE(MakeLink(dir.File("outside/keep.txt"), dir.File("tree/linkfile")));
    // Mode 0500 takes the write permission from the folder itself. On POSIX that blocks removing
    // in.txt, so DeleteTree has to restore the permission before it can empty the folder.
    ASSERT_EQ(::chmod(Native(dir.File("tree/lockedsub")).constData(), 0500), 0);

    // "Tree" has to find "tree". The tree holds a link to a folder and one to a file, and the two
    // files in "outside" show that neither was followed.
    EXPECT_TRUE(DeleteTree(dir.File("Tree")));
    EXPECT_FALSE(DirectoryExists(dir.File("tree")));
    EXPECT_TRUE(FileExists(dir.File("outside/keep.jpg")));
    EXPECT_TRUE(FileExists(dir.File("outside/keep.txt")));

    // A link given as the tree itself goes, its target stays.
    ASSERT_TRUE(MakeLink(dir.File("outside"), dir.File("alias")));
    EXPECT_TRUE(DeleteTree(dir.File("alias")));
    EXPECT_TRUE(FileExists(dir.File("outside/keep.jpg")));
    EXPECT_FALSE(DeleteTree(dir.File("missing")));
}

TEST(Files, DeleteFileRefusesReadOnlyFilesAndRemovesLinksNotTargets)
{
    TempProgramFolder dir;
    ASSERT_TRUE(dir.WriteFile("a.ptl", "a"));
    ASSERT_TRUE(dir.WriteFile("target.txt", "t"));
    ASSERT_TRUE(MakeLink(dir.File("target.txt"), dir.File("link.txt")));
    ASSERT_TRUE(FileSetReadOnly(dir.File("A.PTL"), true));

    EXPECT_TRUE(FileIsReadOnly(dir.File("a.ptl")));
    // POSIX lets a read-only file be unlinked when its folder is writable, so this refusal must
    // come from the helper's own check of the file.
    EXPECT_FALSE(DeleteFile(dir.File("a.ptl")));
    ASSERT_TRUE(FileSetReadOnly(dir.File("a.ptl"), false));
    EXPECT_TRUE(DeleteFile(dir.File("A.ptl")));
    EXPECT_FALSE(FileExists(dir.File("a.ptl")));

    EXPECT_TRUE(DeleteFile(dir.File("link.txt")));
    EXPECT_TRUE(FileExists(dir.File("target.txt")));
    // A folder is not a file to DeleteFile, so "." is refused.
    EXPECT_FALSE(DeleteFile(dir.File(".")));
    EXPECT_FALSE(DeleteFile(dir.File("missing")));
}

TEST(Files, AttributesFollowWriteBitAndLeadingDot)
{
    TempProgramFolder dir;
    ASSERT_TRUE(dir.WriteFile("plain.txt", ""));
    ASSERT_TRUE(dir.WriteFile(".hidden", ""));
    ASSERT_TRUE(dir.WriteFile("ro.txt", ""));
    ASSERT_TRUE(dir.MakeFolder("Folder"));
    ASSERT_TRUE(MakeLink(dir.File("Folder"), dir.File("link")));
    ASSERT_TRUE(FileSetReadOnly(dir.File("ro.txt"), true));
    struct Case {
        const char* name;
        int attr;
    };
    // A link to a folder reports both bits, so the directory bit comes from the target and the
    // link bit from the entry itself. A missing path gives -1, which differs from 0, the value of
    // a plain file.
    const Case cases[] = {
        {"plain.txt", 0},
        {".hidden", faHidden},
        {"RO.TXT", faReadOnly},
        {"folder", faDirectory},
        {"link", faDirectory | faSymLink},
        {"missing", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(FileGetAttr(dir.File(c.name)), c.attr) << c.name;
}

TEST(Files, ListsInCaseInsensitiveOrderWithPatternsAndKinds)
{
    TempProgramFolder dir;
    // "C.jpg" and "c.JPG" are equal when case is ignored, yet both must be listed, which needs a
    // file system that tells them apart.
    for (const char* f : {"b.txt", "_x.txt", "a.TXT", "readme", "C.jpg", "c.JPG", "photo.Jpg.bak", ".hidden"})
        ASSERT_TRUE(dir.WriteFile(f, "x"));
    for (const char* d : {"Zfolder", "afolder", "pages.d"}) ASSERT_TRUE(dir.MakeFolder(d));

    struct Case {
        const char* pattern;
        EntryKind kind;
        QStringList names;
    };
    // The patterns follow Windows rules: "*.*" also matches names without a dot, such as "readme",
    // while "*." matches only those. "?" stands for exactly one character, so "?.txt" takes
    // "b.txt" but not "_x.txt". "*.JPG" must match at the end of the name, which leaves out
    // "photo.Jpg.bak".
    const Case cases[] = {
        // Upper-cased order puts "_" after the letters, as the original did.
        {"*", EntryKind::All,
         {".hidden", "a.TXT", "afolder", "b.txt", "C.jpg", "c.JPG", "pages.d", "photo.Jpg.bak", "readme", "Zfolder",
          "_x.txt"}},
        {"*.*", EntryKind::Files, {".hidden", "a.TXT", "b.txt", "C.jpg", "c.JPG", "photo.Jpg.bak", "readme", "_x.txt"}},
        {"*", EntryKind::Folders, {"afolder", "pages.d", "Zfolder"}},
        {"*.", EntryKind::All, {"afolder", "readme", "Zfolder"}},
        {"*.", EntryKind::Folders, {"afolder", "Zfolder"}},
        {"*.txt", EntryKind::Files, {"a.TXT", "b.txt", "_x.txt"}},
        {"*.JPG", EntryKind::All, {"C.jpg", "c.JPG"}},
        {"?.txt", EntryKind::All, {"a.TXT", "b.txt"}},
        {"*.bmp", EntryKind::All, {}},
    };
    // The second round checks that asking again for the same folder gives the same names in the
    // same order.
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases)
            EXPECT_EQ(Names(ListFolder(dir.Path(), QString::fromUtf8(c.pattern), c.kind)), c.names) << c.pattern;
    EXPECT_TRUE(ListFolder(dir.File("missing")).isEmpty());
}

TEST(Files, ModificationTimesAreWholeSecondsAndSurviveCopy)
{
    TempProgramFolder dir;
    ASSERT_TRUE(dir.WriteFile("src.jpg", "image"));
    const std::int64_t when = 1600000000;
    ASSERT_TRUE(FileSetModTime(dir.File("SRC.jpg"), when));
    std::int64_t got = 0;
    ASSERT_TRUE(FileGetModTime(dir.File("src.jpg"), got));
    EXPECT_EQ(got, when);

    // A time with a fraction on disk still reads as its whole second.
    const timespec fine[2] = {{when + 5, 999999999}, {when + 5, 999999999}};
    // The fraction is one nanosecond short of the next second, so rounding would give when + 6;
    // only truncation gives when + 5.
    ASSERT_EQ(::utimensat(AT_FDCWD, Native(dir.File("src.jpg")).constData(), fine, 0), 0);
    ASSERT_TRUE(FileGetModTime(dir.File("src.jpg"), got));
    EXPECT_EQ(got, when + 5);
    EXPECT_FALSE(FileGetModTime(dir.File("missing"), got));

    // The source is made read-only before the copy, so the copy must receive both its time and its
    // missing write permission.
    ASSERT_TRUE(FileSetReadOnly(dir.File("src.jpg"), true));
    EXPECT_TRUE(CopyFile(dir.File("src.jpg"), dir.File("copy.jpg"), true));
    EXPECT_TRUE(FileGetModTime(dir.File("copy.jpg"), got));
    EXPECT_EQ(got, when + 5);
    EXPECT_TRUE(FileIsReadOnly(dir.File("copy.jpg")));
    EXPECT_EQ(FileSize(dir.File("copy.jpg")), 5);
}

TEST(Files, CopyKeepsAnExistingDestinationWhenItMayNotBeReplaced)
{
    TempProgramFolder dir;
    ASSERT_TRUE(dir.WriteFile("new.txt", "new"));
    ASSERT_TRUE(dir.WriteFile("Old.TXT", "old"));
    // "old.txt" differs from "Old.TXT" only in case, which is enough to count as an existing
    // destination.
    EXPECT_FALSE(CopyFile(dir.File("new.txt"), dir.File("old.txt"), true));
    EXPECT_TRUE(CopyFile(dir.File("new.txt"), dir.File("old.txt"), false));  // replaces "Old.TXT"
    EXPECT_EQ(FileSize(dir.File("Old.TXT")), 3);
    // QFile looks for the exact name, so this shows that the copy went into "Old.TXT" and made no
    // second file beside it.
    EXPECT_FALSE(QFile::exists(dir.File("old.txt")));
    // Four bytes now, so a copy that wrongly went through would show as size 3.
    ASSERT_TRUE(dir.WriteFile("Old.TXT", "old!"));
    ASSERT_TRUE(FileSetReadOnly(dir.File("Old.TXT"), true));
    EXPECT_FALSE(CopyFile(dir.File("new.txt"), dir.File("Old.TXT"), false));
    EXPECT_EQ(FileSize(dir.File("Old.TXT")), 4);
    EXPECT_FALSE(CopyFile(dir.File("missing"), dir.File("x"), false));
    // Copying a file onto itself is refused even though replacing is allowed.
    EXPECT_FALSE(CopyFile(dir.File("new.txt"), dir.File("new.txt"), false));
    // No temporary file is left behind.
    EXPECT_EQ(Names(ListFolder(dir.Path())), (QStringList{"new.txt", "Old.TXT"}));
}

TEST(Files, RenameRefusesAnExistingTargetButChangesCase)
{
    TempProgramFolder dir;
    ASSERT_TRUE(dir.WriteFile("a.txt", "a"));
    ASSERT_TRUE(dir.WriteFile("B.txt", "b"));
    EXPECT_FALSE(RenameFile(dir.File("a.txt"), dir.File("b.TXT")));
    // Here the existing target is the source itself under another case, so it must not block the
    // rename. The listing below checks the new spelling on disk.
    EXPECT_TRUE(RenameFile(dir.File("a.txt"), dir.File("A.TXT")));
    EXPECT_EQ(Names(ListFolder(dir.Path())), (QStringList{"A.TXT", "B.txt"}));
    EXPECT_TRUE(RenameFile(dir.File("a.txt"), dir.File("c.txt")));
    EXPECT_TRUE(FileExists(dir.File("c.txt")));
}

TEST(Files, WalkVisitsFoldersBeforeTheirContentAndDoesNotEnterLinks)
{
    TempProgramFolder dir;
    ASSERT_TRUE(dir.WriteFile("root/b/x.txt", "x"));
    ASSERT_TRUE(dir.WriteFile("root/A.txt", "a"));
    ASSERT_TRUE(dir.WriteFile("other/secret.txt", "s"));
    ASSERT_TRUE(MakeLink(dir.File("other"), dir.File("root/c")));
    QStringList seen;
    // The depth is 0 for direct children of the given folder, and the folder itself is not
    // reported. Joining depth and name lets one list check both order and nesting.
    EXPECT_TRUE(WalkFolder(dir.File("root"), [&](const FileEntry& e, int depth) {
        seen.append(QString::number(depth) + e.name);
        return WalkStep::Continue;
    }));
    // "b" comes directly before its own "x.txt" and ahead of its sibling "c". The link "c" is
    // reported, but no "1secret.txt" follows it.
    EXPECT_EQ(seen, (QStringList{"0A.txt", "0b", "1x.txt", "0c"}));
    // "ROOT" must resolve to the existing "root" before the new levels are made, or the lower-case
    // path checked next would not exist on a case-sensitive disk.
    EXPECT_TRUE(ForceDirectories(dir.File("ROOT/new/deeper")));
    EXPECT_TRUE(DirectoryExists(dir.File("root/new/deeper")));
    EXPECT_TRUE(RemoveDir(dir.File("root/new/deeper")));
    EXPECT_FALSE(RemoveDir(dir.File("root/b")));  // not empty
}

}  // namespace
