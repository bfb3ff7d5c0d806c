#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "tests/support/DialogResponder.h"
#include "tests/support/StandInProgram.h"
#include "tests/support/TestSupport.h"
#include "update/Update.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::TempProgramFolder;

TEST(UpdateWindowTest, LayoutCaptionsAndPlacement)
{
    TMf form({}, QStringLiteral("/tmp/"));
    EXPECT_EQ(form.Caption(), QStringLiteral("更新通知"));
    EXPECT_EQ(form.width(), 304);
    EXPECT_EQ(form.height(), 202);
    EXPECT_TRUE(form.windowFlags() & Qt::Tool);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(form.font().pixelSize(), 11);

    EXPECT_EQ(form.Label1->Caption(), QStringLiteral("更新データをダウンロードしています。 "));
    EXPECT_EQ(form.CancelBtn->Caption(), QStringLiteral("キャンセル "));
    EXPECT_EQ(form.PleaseWaitCaption()->text(), QStringLiteral("しばらくお待ちください。 "));
    EXPECT_EQ(form.RadioButton1->Caption(), QStringLiteral("アップデート中（終了後ソフトが再起動します）"));
    EXPECT_TRUE(form.RadioButton1->Checked());
    EXPECT_EQ(form.RadioButton2->Caption(), QStringLiteral("今はアップデートしない"));

    struct Place {
        QWidget* widget;
        QRect rect;
        QWidget* parent;
    } places[] = {
        {form.Panel1, {24, 48, 257, 97}, &form},
        {form.RadioButton1, {24, 24, 228, 17}, form.Panel1},
        {form.RadioButton2, {24, 57, 150, 17}, form.Panel1},
        {form.PleaseWaitPanel, {16, 24, 235, 57}, form.Panel1},
        {form.ProgressBar1, {48, 105, 217, 17}, &form},
        {form.CancelBtn, {110, 160, 75, 25}, &form},
    };
    // geometry() is relative to the parent, so the rectangle and the parent are checked together.
    // RadioButton1 at (24, 24) inside Panel1 at (24, 48) appears at (48, 72) on the form.
    for (const Place& p : places) {
        EXPECT_EQ(p.widget->geometry(), p.rect);
        EXPECT_EQ(p.widget->parentWidget(), p.parent);
    }
    EXPECT_EQ(form.Label1->pos(), QPoint(24, 16));
    EXPECT_EQ(form.Panel1->frameStyle(), QFrame::Box | QFrame::Sunken);

    // Showing a form also shows the children that were not hidden explicitly, so the hidden parts
    // can only be checked after this call.
    form.show();
    EXPECT_TRUE(form.RadioButton2->isHidden());
    EXPECT_TRUE(form.PleaseWaitPanel->isHidden());
    // The progress bar lies over the panel.
    EXPECT_EQ(form.childAt(60, 110), form.ProgressBar1);

    // The frame is centred, not the client area, and 25 pixels are taken off the screen height
    // first. With a screen 1080 high and a frame 202 high, the top is 527 - 101 = 426.
    const QSize outer = form.frameGeometry().size();
    EXPECT_EQ(form.frameGeometry().left(), ScreenWidth() / 2 - outer.width() / 2);
    EXPECT_EQ(form.frameGeometry().top(), (ScreenHeight() - 25) / 2 - outer.height() / 2);
    EXPECT_TRUE(form.StartFlag);
}

// A program folder with version files and a stand-in main program.
struct Folder {
    TempProgramFolder dir;
    // Initialised from dir, so it must stay declared after it.
    QString record = dir.File(QStringLiteral("started.txt"));
    Folder()
    {
        dir.WriteFile(QStringLiteral("system_structure.xml"), "<datastructure version=\"2\"/>");
        dir.WriteFile(QStringLiteral("data_structure.xml"), "<datastructure version=\"2\"/>");
        FileSetReadOnly(dir.File(QStringLiteral("system_structure.xml")), true);
        testsupport::WriteStandInProgram(dir.File(QStringLiteral("TolvexViewer") + ProgramSuffix), record);
    }
    // The destructor body runs before dir is destroyed, so the write protection is lifted while
    // the file is still in place.
    ~Folder() { FileSetReadOnly(dir.File(QStringLiteral("system_structure.xml")), false); }
    bool Has(const char* name) const { return QFile::exists(dir.File(QString::fromLatin1(name))); }
};

TEST(UpdateWindowTest, TooShortACommandLineClosesAtTheFirstTickWithoutRestart)
{
    // No entries and three entries both count as too short; the tests that get a run going pass
    // four or five.
    for (const QStringList& args : {QStringList{}, QStringList{QStringLiteral("TolvexViewer"), QStringLiteral("X"),
                                                               QStringLiteral("X")}}) {
        Folder folder;
        TMf form(args, folder.dir.Path());
        int finished = 0;
        form.OnFinished = [&] { ++finished; };
        form.show();
        form.TimerTimer(form.Timer);
        EXPECT_EQ(finished, 1);
        EXPECT_TRUE(form.isHidden());
        EXPECT_TRUE(folder.Has("system_structure.xml"));
        EXPECT_TRUE(folder.Has("data_structure.xml"));
        // That nothing starts can only be seen by waiting, so the wait is kept short.
        EXPECT_FALSE(testsupport::WaitForStandIn(folder.record, 300).Started);
        EXPECT_TRUE(testsupport::Dialogs().Messages().empty());
    }
}

TEST(UpdateWindowTest, TicksBeforeShowingDoNothingAndTheTimerRunsTheUpdateOnce)
{
    Folder folder;
    TMf form({QStringLiteral("TolvexViewer"), QStringLiteral("X"), QStringLiteral("X"), QStringLiteral("1")},
             folder.dir.Path());
    int finished = 0;
    form.OnFinished = [&] { ++finished; };
    EXPECT_EQ(form.Timer->Interval(), 1000);
    form.TimerTimer(form.Timer);
    EXPECT_EQ(finished, 0);
    form.show();
    // The real timer starts the run.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return finished == 1; }));
    form.TimerTimer(form.Timer);
    EXPECT_EQ(finished, 1);
}

TEST(UpdateWindowTest, WithNothingToRunTheCloseBoxEndsTheProgram)
{
    Folder folder;
    TMf form({}, folder.dir.Path());
    int finished = 0;
    form.OnFinished = [&] { ++finished; };
    form.show();
    EXPECT_TRUE(form.close());
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(testsupport::WaitForStandIn(folder.record, 300).Started);
}

TEST(UpdateWindowTest, TheCloseBoxBeforeTheRunIsCancelAndStillRestarts)
{
    Folder folder;
    TMf form({QStringLiteral("TolvexViewer"), QStringLiteral("X"), QStringLiteral("X"), QStringLiteral("1"),
              QStringLiteral("AB12cd34")},
             folder.dir.Path());
    form.show();
    // A false result means the form refused to close: the close box only sets CancelFlag, and the
    // next tick ends the run.
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.CancelFlag);
    form.TimerTimer(form.Timer);
    EXPECT_TRUE(form.Finished());
    // The cancelled program package keeps the installed version, so it is
    // offered again; no data package was asked.
    EXPECT_TRUE(folder.Has("system_structure.xml"));
    EXPECT_TRUE(folder.Has("data_structure.xml"));
    EXPECT_TRUE(testsupport::Dialogs().Messages().empty());
    const testsupport::StandInRecord started = testsupport::WaitForStandIn(folder.record);
    ASSERT_TRUE(started.Started);
    EXPECT_EQ(started.Arguments, QStringList{QStringLiteral("update.exe")});
}

TEST(UpdateWindowTest, ARestartStartsOnlyAnExecutableFileInTheProgramFolder)
{
    Folder folder;
    // "Other" names a folder, "Plain" a file without execute bits.
    folder.dir.MakeFolder(QStringLiteral("Other"));
    folder.dir.WriteFile(QStringLiteral("Plain"), "#!/bin/sh\n");
    for (const char* app : {"Other", "Plain", "Missing"}) {
        TMf form({QString::fromLatin1(app), QStringLiteral("X"), QStringLiteral("X"), QStringLiteral("0")},
                 folder.dir.Path());
        form.show();
        form.TimerTimer(form.Timer);
        EXPECT_TRUE(form.Finished());
    }
    EXPECT_FALSE(testsupport::WaitForStandIn(folder.record, 300).Started);
}

}  // namespace
