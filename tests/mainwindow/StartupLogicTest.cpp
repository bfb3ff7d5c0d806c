#include "mainwindow/StartupLogic.h"

#include <gtest/gtest.h>

namespace {

TEST(StartupLogic, ProgramFolderKeepsItsTrailingSeparator)
{
    EXPECT_EQ(ProgramFolderFromExecutable(QStringLiteral("/opt/tolvex/TolvexViewer")), QStringLiteral("/opt/tolvex/"));
    EXPECT_EQ(ProgramFolderFromExecutable(QStringLiteral("TolvexViewer")), QString());
    EXPECT_TRUE(RunningExecutablePath().startsWith(u'/'));
}

TEST(StartupLogic, LanguageFollowsTheLocalesTerritory)
{
    const std::pair<const char*, int> cases[] = {
        {"ja_JP.UTF-8", 0}, {"ja_JP", 0},  {"zh_CN.GBK", 2}, {"zh_CN.UTF-8@pinyin", 2},
        {"zh_TW.UTF-8", 1}, {"en_US", 1},  {"C", 1},         {"POSIX", 1},
        {"en_JP.UTF-8", 0}, {"", 1},
    };
    for (const auto& [name, language] : cases)
        EXPECT_EQ(LanguageFromLocaleName(QString::fromLatin1(name)), language) << name;
}

TEST(StartupLogic, CommandLineSceneTitleComesFromTheFileName)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/data/ワーキング/新築@3/Front@2.qva", "Front"},
        {"/data/a@1/Front.QVA", "Front"},  // an at sign in a folder is not the title's
        {"/data/@2.qva", "@2"},            // at sign first: the whole name
        {"/data/Plain", "Plain"},
        {"/data/x@y@5.qva", "x@y"},
    };
    for (const auto& [path, title] : cases)
        EXPECT_EQ(DirectSceneTitle(QString::fromUtf8(path)), QString::fromUtf8(title)) << path;
}

TEST(StartupLogic, CommandLineIsJoinedAndTheExtensionCompared)
{
    EXPECT_EQ(JoinCommandLine({QStringLiteral("/tmp/my"), QStringLiteral("scene.qva")}),
              QStringLiteral("/tmp/my scene.qva"));
    EXPECT_EQ(SceneKindOfPath(QStringLiteral("/a/b.qva")), CommandLineScene::Qva);
    EXPECT_EQ(SceneKindOfPath(QStringLiteral("/a/b.Yol")), CommandLineScene::Yol);
    EXPECT_EQ(SceneKindOfPath(QStringLiteral("/a/b.bmp")), CommandLineScene::None);
    EXPECT_EQ(SceneKindOfPath(QStringLiteral("update.exe")), CommandLineScene::None);
}

TEST(StartupLogic, TopFoldersSortByNumberAndShowTheTitle)
{
    const QStringList dirs = {QStringLiteral("@7"),      QStringLiteral("Other@10"), QStringLiteral("Plain"),
                              QStringLiteral("Sample@3"), QStringLiteral("abc@"),    QStringLiteral("abc@x1"),
                              QStringLiteral("big@99999999999")};
    const std::vector<TopFolderEntry> e = OrderTopFolderEntries(dirs);
    ASSERT_EQ(e.size(), 7u);
    EXPECT_EQ(e[0].dir, QStringLiteral("Sample@3"));
    EXPECT_EQ(e[0].name, QStringLiteral("Sample"));
    EXPECT_EQ(e[0].key, 3);
    EXPECT_EQ(e[1].dir, QStringLiteral("Other@10"));
    // The rest keep 9999 + place: @7 (0), Plain (2), abc@ (4), abc@x1 (5), big (6).
    EXPECT_EQ(e[2].key, 9999);
    EXPECT_EQ(e[2].name, QStringLiteral("7"));
    EXPECT_EQ(e[3].name, QStringLiteral("Plain"));
    EXPECT_EQ(e[4].name, QStringLiteral("abc"));
    EXPECT_EQ(e[4].key, 9999 + 4);
    EXPECT_EQ(e[5].name, QStringLiteral("abc"));
    EXPECT_EQ(e[6].name, QStringLiteral("big"));  // too large for 32 bits: unnumbered
    EXPECT_EQ(e[6].key, 9999 + 6);
}

TEST(StartupLogic, EqualNumbersFollowTheExchangeSort)
{
    // Keys 5, 5, 1: the first exchange moves C forward and A behind B.
    const std::vector<TopFolderEntry> e =
        OrderTopFolderEntries({QStringLiteral("A@5"), QStringLiteral("B@5"), QStringLiteral("C@1")});
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].dir, QStringLiteral("C@1"));
    EXPECT_EQ(e[1].dir, QStringLiteral("B@5"));
    EXPECT_EQ(e[2].dir, QStringLiteral("A@5"));
}

}  // namespace
