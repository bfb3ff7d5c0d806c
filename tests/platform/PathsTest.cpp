/*
 * Checks how paths written in any case and with either separator are turned into real ones. Lookup
 * compares component by component without regard to case and makes a fixed choice when several
 * names match; the existence tests are held to the same rule. Confinement joins a relative path to
 * a root and refuses one that would leave it. Lookup and confinement both leave their output
 * untouched when they fail.
 */
#include "platform/Paths.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using testsupport::TempProgramFolder;

// ResolveExisting succeeds only if the whole path exists, while ResolvePath returns the closest
// spelling either way.
TEST(Paths, ResolverMatchesEachComponentWithoutRegardToCase)
{
    TempProgramFolder dir;
    ASSERT_TRUE(dir.WriteFile("x.BME", "b"));
    ASSERT_TRUE(dir.WriteFile("Scene/Sub/House.ptl", "p"));
    ASSERT_TRUE(dir.MakeFolder("テクスチャ/Wall"));

    struct Case {
        const char* asked;
        bool exists;
        const char* resolved;  // relative to the folder
    };
    // From the first component that is not found, the rest stays as asked: scene/none/house.ptl
    // becomes Scene/none/house.ptl. A final slash is kept.
    const Case cases[] = {
        {"x.BME", true, "x.BME"},
        {"x.bme", true, "x.BME"},
        {"X.Bme", true, "x.BME"},
        {"scene/SUB/house.PTL", true, "Scene/Sub/House.ptl"},
        {"SCENE/sub/", true, "Scene/Sub/"},
        {"テクスチャ/wall", true, "テクスチャ/Wall"},
        {"scene/sub/new.ptl", false, "Scene/Sub/new.ptl"},
        {"scene/none/house.ptl", false, "Scene/none/house.ptl"},
        {"x.bme/inside", false, "x.BME/inside"},
    };
    for (const Case& c : cases) {
        const QString asked = dir.File(QString::fromUtf8(c.asked));
        // A marker that no lookup could return, so a write to the output on failure would show.
        QString resolved = QStringLiteral("unchanged");
        EXPECT_EQ(ResolveExisting(asked, resolved), c.exists) << c.asked;
        EXPECT_EQ(resolved, c.exists ? dir.File(QString::fromUtf8(c.resolved)) : QStringLiteral("unchanged"))
            << c.asked;
        EXPECT_EQ(ResolvePath(asked), dir.File(QString::fromUtf8(c.resolved))) << c.asked;
    }
}

TEST(Paths, NamesThatDifferOnlyInCaseResolveTheSameWayEveryTime)
{
    TempProgramFolder dir;
    // Made in an order unlike the expected choice, so the directory order
    // cannot be what decides.
    for (const char* name : {"a.txt", "a.TXT", "A.txt"}) ASSERT_TRUE(dir.WriteFile(name, name));
    struct Case {
        const char* asked;
        const char* chosen;
    };
    // Capitals come before small letters in code-unit order, so A.txt is first among the three
    // names.
    const Case cases[] = {
        {"a.txt", "a.txt"},  // an exact match wins
        {"a.TXT", "a.TXT"},
        {"A.TXT", "A.txt"},  // otherwise the first in code-unit order
        {"a.Txt", "A.txt"},
    };
    for (int round = 0; round < 3; ++round)
        for (const Case& c : cases) {
            QString r;
            ASSERT_TRUE(ResolveExisting(dir.File(c.asked), r));
            EXPECT_EQ(r, dir.File(c.chosen)) << c.asked;
        }
}

TEST(Paths, ExistenceTestsSeparateFilesFromFolders)
{
    TempProgramFolder dir;
    ASSERT_TRUE(dir.WriteFile("Work/scene.QVA", "q"));
    // The kind of entry counts as well as its name, so a file is not accepted as a folder or a
    // folder as a file.
    EXPECT_TRUE(FileExists(dir.File("work/scene.qva")));
    EXPECT_FALSE(DirectoryExists(dir.File("work/scene.qva")));
    EXPECT_TRUE(DirectoryExists(dir.File("WORK")));
    EXPECT_TRUE(DirectoryExists(dir.File("WORK/")));
    EXPECT_FALSE(FileExists(dir.File("WORK")));
    EXPECT_FALSE(FileExists(dir.File("work/other.qva")));
    EXPECT_FALSE(FileExists(QString()));
}

TEST(Paths, ConfinementRefusesPathsThatLeaveTheRoot)
{
    const QString root = QStringLiteral("/data/root/");
    struct Case {
        const char* relative;
        const char* joined;  // null: refused
    };
    // Backslashes count as separators, so "..\x" is refused just as "../x" would be. Empty parts
    // and single dots drop out, and something must remain, which rules out "." and "./". Only a
    // component that is exactly ".." is refused: "..b" is an ordinary name, while "a/.." fails
    // although it would end at the root itself.
    const Case cases[] = {
        {"a/b.jpg", "/data/root/a/b.jpg"},
        {"a\\b.jpg", "/data/root/a/b.jpg"},
        {"./a//b", "/data/root/a/b"},
        {"folder\\", "/data/root/folder/"},
        {"..b/c..", "/data/root/..b/c.."},
        {"..\\x", nullptr},
        {"/etc/passwd", nullptr},
        {"a/../../b", nullptr},
        {"a/..", nullptr},
        {"..", nullptr},
        {"C:\\Windows", nullptr},
        {"c:x", nullptr},
        {"\\\\server\\share", nullptr},
        {"", nullptr},
        {".", nullptr},
        {"./", nullptr},
    };
    for (const Case& c : cases) {
        QString joined = QStringLiteral("unchanged");
        const bool ok = ConfinePath(root, QString::fromUtf8(c.relative), joined);
        EXPECT_EQ(ok, c.joined != nullptr) << c.relative;
        EXPECT_EQ(joined, c.joined ? QString::fromUtf8(c.joined) : QStringLiteral("unchanged")) << c.relative;
    }
    QString joined;
    // Kept out of the table because a const char* ends at the NUL: the case would be read as plain
    // "a".
    EXPECT_FALSE(ConfinePath(root, QStringLiteral("a") + QChar(0) + QStringLiteral("b"), joined));
    // A root without a final slash gets one, so the name is not glued to "root".
    EXPECT_TRUE(ConfinePath(QStringLiteral("/data/root"), QStringLiteral("x"), joined));
    EXPECT_EQ(joined, QStringLiteral("/data/root/x"));
}

TEST(Paths, StoredPathsAcceptBothSeparators)
{
    // Reading accepts both separators, even mixed in one path; writing turns slashes into
    // backslashes.
    EXPECT_EQ(PathFromStored(QString::fromUtf8("テクスチャ\\外壁/a.jpg")), QString::fromUtf8("テクスチャ/外壁/a.jpg"));
    EXPECT_EQ(PathToStored(QStringLiteral("a/b/c")), QStringLiteral("a\\b\\c"));
    // One slash ends up between the parts, whichever of them brought it.
    EXPECT_EQ(JoinPath(QStringLiteral("a/"), QStringLiteral("b")), QStringLiteral("a/b"));
    EXPECT_EQ(JoinPath(QStringLiteral("a"), QStringLiteral("/b")), QStringLiteral("a/b"));
}

}  // namespace
