/*
 * Checks launcher entries from text to disk. An entry's fields are turned into text, whose values
 * are read back and compared with the input; that text is then written as an executable launcher
 * and as a plain menu file, and both are validated. The last test covers the folder such menu
 * entries belong to, which depends on the environment.
 */
#include "setup/DesktopEntry.h"

#include "tests/setup/SetupFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace setuptest;

TEST(DesktopEntry, ExecLineGivesBackExactlyTheProgramPath)
{
    // The paths hold what an Exec line treats specially: spaces, quotes, dollar, backquote,
    // backslash, percent, shell operators, and a tab and a newline.
    const QString programs[] = {
        QStringLiteral("/opt/TolvexViewer/TolvexViewer"),
        QStringLiteral("/home/u/My Programs/TolvexViewer"),
        QStringLiteral("/tmp/a\"b'c/$HOME/`id`/x\\y/100%/%f/TolvexViewer"),
        QStringLiteral("/tmp/テクスチャ ＆ 住宅/;|&<>*?#()~/TolvexViewer"),
        QStringLiteral("/tmp/tab\there/new\nline/TolvexViewer"),
    };
    for (const QString& program : programs) {
        TDesktopEntry e;
        e.Name = QStringLiteral("TolvexViewer");
        e.Program = program;
        // The folder keeps its final slash: /opt/TolvexViewer/TolvexViewer gives
        // /opt/TolvexViewer/.
        e.Folder = program.left(program.lastIndexOf(u'/') + 1);
        e.Comment = program + QStringLiteral("へのショートカット");
        const QString text = DesktopEntryText(e);
        QStringList args;
        ASSERT_TRUE(SplitExecLine(DesktopValue(text, QStringLiteral("Exec")), args)) << text.toStdString();
        // Exactly one argument must come back; an unquoted space would split the path in two.
        EXPECT_EQ(args, QStringList{program}) << text.toStdString();
        EXPECT_EQ(DesktopValue(text, QStringLiteral("Path")), e.Folder);
        EXPECT_EQ(DesktopValue(text, QStringLiteral("Comment")), e.Comment);
        // One line per key, whatever the path holds.
        EXPECT_EQ(text.count(u'\n'), 7) << text.toStdString();
    }
}

TEST(DesktopEntry, WrittenFilesValidateAndCarryTheirModes)
{
    QTemporaryDir dir;
    TDesktopEntry e;
    e.Name = QStringLiteral("TolvexViewer");
    // This folder is not created, so validation has to pass without the program on disk.
    e.Program = dir.path() + QStringLiteral("/a b$c/TolvexViewer");
    e.Folder = dir.path() + QStringLiteral("/a b$c/");
    e.Comment = e.Program + QStringLiteral("へのショートカット");
    const QString launcher = dir.path() + QStringLiteral("/launcher.desktop");
    const QString menu = dir.path() + QStringLiteral("/menu.desktop");
    // An older entry is replaced, not appended to.
    ASSERT_TRUE(WriteBytes(launcher, QByteArray(5000, 'x')));
    ASSERT_TRUE(WriteDesktopFile(launcher, DesktopEntryText(e), LauncherMode::Executable));
    ASSERT_TRUE(WriteDesktopFile(menu, DesktopEntryText(e), LauncherMode::Plain));
    EXPECT_EQ(QString::fromUtf8(ReadBytes(launcher)), DesktopEntryText(e));
    EXPECT_TRUE(QFileInfo(launcher).permissions() & QFile::ExeOwner);
    EXPECT_FALSE(QFileInfo(menu).permissions() & QFile::ExeOwner);
    for (const QString& f : {launcher, menu}) {
        QString out;
        EXPECT_TRUE(ValidateDesktopFile(f, out)) << out.toStdString();
    }
    // No temporary file is left beside them.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(DesktopEntry, DataHomeFallsBackToTheHomeFolder)
{
    {
        ScopedEnv unset("XDG_DATA_HOME", QString());
        EXPECT_EQ(DataHomeFolder(), QDir::homePath() + QStringLiteral("/.local/share"));
    }
    {
        // A relative value counts as unset, as the XDG base directory rules demand.
        ScopedEnv relative("XDG_DATA_HOME", QStringLiteral("relative/data"));
        EXPECT_EQ(DataHomeFolder(), QDir::homePath() + QStringLiteral("/.local/share"));
    }
    // The final slash must not be doubled when the subfolder is appended.
    ScopedEnv set("XDG_DATA_HOME", QStringLiteral("/tmp/xdg-data/"));
    EXPECT_EQ(ApplicationsFolder(), QStringLiteral("/tmp/xdg-data/applications"));
}

}  // namespace
