/*
 * Checks how start-up takes program paths and command-line arguments apart, using literal strings
 * and creating no files or forms.
 */
#include "mainwindow/StartupLogic.h"

#include <gtest/gtest.h>

namespace {

TEST(StartupLogic, ProgramFolderKeepsItsTrailingSeparator)
{
    EXPECT_EQ(ProgramFolderFromExecutable(QStringLiteral("/opt/tolvex/TolvexViewer")), QStringLiteral("/opt/tolvex/"));
    // A bare name holds no separator, so the folder comes back empty.
    EXPECT_EQ(ProgramFolderFromExecutable(QStringLiteral("TolvexViewer")), QString());
    EXPECT_TRUE(RunningExecutablePath().startsWith(u'/'));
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
    // A path split at its blank is made whole again with one blank.
    EXPECT_EQ(JoinCommandLine({QStringLiteral("/tmp/my"), QStringLiteral("scene.qva")}),
              QStringLiteral("/tmp/my scene.qva"));
    EXPECT_EQ(SceneKindOfPath(QStringLiteral("/a/b.qva")), CommandLineScene::Qva);
    // Mixed case still matches.
    EXPECT_EQ(SceneKindOfPath(QStringLiteral("/a/b.Yol")), CommandLineScene::Yol);
    EXPECT_EQ(SceneKindOfPath(QStringLiteral("/a/b.bmp")), CommandLineScene::None);
    EXPECT_EQ(SceneKindOfPath(QStringLiteral("update.exe")), CommandLineScene::None);
}

}  // namespace
