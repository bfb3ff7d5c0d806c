#include "platform/Process.h"
#include "tests/support/StandInProgram.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using testsupport::TempProgramFolder;

TEST(ProcessTest, StartsByAbsolutePathWithArgumentsAsTheyStand)
{
    TempProgramFolder folder;
    // The blank in the name shows that the program path is not split either.
    const QString program = folder.File(QStringLiteral("stand in"));
    const QString record = folder.File(QStringLiteral("record.txt"));
    ASSERT_TRUE(testsupport::WriteStandInProgram(program, record));

    // Words a shell would split, expand or run stay single arguments.
    const QStringList args = {QStringLiteral("update.exe"), QStringLiteral("a b; touch x"),
                              QStringLiteral("$HOME"), QStringLiteral("'\"*"), QString()};
    // The first entry is an ordinary argument, not the program's own name, and the empty last one
    // must arrive as well.
    ASSERT_TRUE(StartDetachedProgram(program, args));
    const testsupport::StandInRecord started = testsupport::WaitForStandIn(record);
    ASSERT_TRUE(started.Started);
    EXPECT_EQ(started.Program, program);
    EXPECT_EQ(started.Arguments, args);
    // Without a folder argument the program inherits ours. Both sides are made canonical because a
    // path may run through symbolic links.
    EXPECT_EQ(QDir(started.WorkingFolder).canonicalPath(), QDir::current().canonicalPath());
    // Had a shell run the second argument, touch would have left x in this inherited folder.
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("x"))));
}

TEST(ProcessTest, WorkingFolderWhenGiven)
{
    TempProgramFolder folder;
    ASSERT_TRUE(folder.MakeFolder(QStringLiteral("work")));
    const QString program = folder.File(QStringLiteral("prog"));
    const QString record = folder.File(QStringLiteral("record.txt"));
    ASSERT_TRUE(testsupport::WriteStandInProgram(program, record));
    ASSERT_TRUE(StartDetachedProgram(program, {}, folder.File(QStringLiteral("work"))));
    const testsupport::StandInRecord started = testsupport::WaitForStandIn(record);
    ASSERT_TRUE(started.Started);
    EXPECT_TRUE(started.Arguments.isEmpty());
    EXPECT_EQ(QDir(started.WorkingFolder).canonicalPath(),
              QDir(folder.File(QStringLiteral("work"))).canonicalPath());
}

TEST(ProcessTest, RefusesWhatIsNotAnExecutableFileByAbsolutePath)
{
    TempProgramFolder folder;
    ASSERT_TRUE(folder.WriteFile(QStringLiteral("plain"), "#!/bin/sh\nexit 0\n"));  // mode 0644
    ASSERT_TRUE(folder.MakeFolder(QStringLiteral("dir")));
    const QString record = folder.File(QStringLiteral("record.txt"));
    ASSERT_TRUE(testsupport::WriteStandInProgram(folder.File(QStringLiteral("prog")), record));

    const QString cases[] = {
        QString(),
        QStringLiteral("sh"),                              // bare name: no PATH search
        QStringLiteral("prog"),                            // relative
        folder.File(QStringLiteral("missing")),
        folder.File(QStringLiteral("plain")),              // not executable
        folder.File(QStringLiteral("dir")),                // a folder
    };
    for (const QString& program : cases) EXPECT_FALSE(StartDetachedProgram(program, {})) << program.toStdString();
}

TEST(ProcessTest, ReportsAProgramThatCannotBeExecuted)
{
    TempProgramFolder folder;
    // Executable bits on a file the system cannot run: no interpreter line.
    const QString program = folder.File(QStringLiteral("broken"));
    // The literal is split because \x7fE would read the E as a further hex digit. The length is 1
    // + 11 = 12 bytes.
    ASSERT_TRUE(folder.WriteFile(QStringLiteral("broken"), QByteArray("\x7f" "ELF garbage", 12)));
    ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The file passes a check of its permission bits, so the failure of the start itself has to
    // reach the caller.
    EXPECT_FALSE(StartDetachedProgram(program, {}));
}

}  // namespace
