/*
 * Tests the folder chooser: what it shows on opening, how a typed path becomes folders on disk,
 * and what it hands back to the wizard. SetUp points MainForm->InstallDir at an existing base
 * folder and calls FormShow, so each test starts with list and edit on that folder. Some tests
 * call MakeDirectory directly; others open the dialog modally from the wizard and drive it through
 * WhenModal. Answers to the chooser's questions are queued before the step that asks them.
 */
#include "tests/setup/SetupFixture.h"
#include "tests/support/DialogResponder.h"

#include "platform/Dialogs.h"

#include <QDir>
#include <QCoreApplication>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace setuptest;
using testsupport::Dialogs;

// Adds a base folder and a record of the edit's texts to the common fixture. The recording is
// connected after FormShow, so edits_ starts empty and holds only what a test itself brings about.
class RefFormTest : public SetupFixture {
protected:
    void SetUp() override
    {
        SetupFixture::SetUp();
        base_ = Root(QStringLiteral("base"));
        ASSERT_TRUE(QDir().mkpath(base_));
        MainForm->InstallDir = base_;
        RefForm->FormShow();
        ASSERT_EQ(RefForm->DirectoryListBox->Directory(), base_);
        QObject::connect(RefForm->DirEdit, &QLineEdit::textChanged, RefForm->DirEdit,
                         [this](const QString& t) { edits_ << t; });
    }
    QString base_;
    QStringList edits_;
};

TEST_F(RefFormTest, ShowsTheInstallFolderOrThePlaceThatHoldsIt)
{
    EXPECT_EQ(RefForm->DirEdit->Text(), base_);
    EXPECT_EQ(RefForm->Caption(), QStringLiteral("ディレクトリの選択"));
    // The proposed folder does not exist yet: the path still offers it, and
    // the list shows the nearest folder above it (not the root of its place).
    MainForm->InstallDir = DefaultInstallDir();
    // DefaultInstallDir follows XDG_DATA_HOME, which the fixture points into the temporary folder;
    // the assertion makes sure the test does not work on the user's own data folder.
    ASSERT_EQ(MainForm->InstallDir, dataHome_ + QStringLiteral("/TolvexViewer"));
    ASSERT_FALSE(QFileInfo::exists(MainForm->InstallDir));
    RefForm->FormShow();
    EXPECT_EQ(RefForm->DirectoryListBox->Directory(), dataHome_);
    EXPECT_EQ(RefForm->DirEdit->Text(), MainForm->InstallDir);
    // Two levels missing: the same.
    MainForm->InstallDir = base_ + QStringLiteral("/a/b");
    RefForm->FormShow();
    EXPECT_EQ(RefForm->DirectoryListBox->Directory(), base_);
    EXPECT_EQ(RefForm->DirEdit->Text(), base_ + QStringLiteral("/a/b"));
}

TEST_F(RefFormTest, MakeDirectoryCreatesTheMissingLevelsInOrder)
{
    struct Case {
        const char* what;
        QString typed;    // relative to the temporary root, or as given
        int answer;
        int questions;
        QString folder;   // the list's folder afterwards
        QString edit;     // the edit afterwards
        QStringList made;
    };
    const QString deep = base_ + QStringLiteral("/a/b/c");
    const QString home = QDir::homePath();
    // The home folder outlives the test (a repeated run finds what an
    // earlier one made there): the level to make is missing to begin with
    // and gone again at the end.
    QDir(home + "/h1").removeRecursively();
    const auto leaveHome = qScopeGuard([&] { QDir(home + "/h1").removeRecursively(); });
    const QString blocked = Root(QStringLiteral("file.txt"));
    ASSERT_TRUE(WriteBytes(blocked, "x"));
    // Traced for "rel/x": the list stands on base_, so the path becomes base_/rel/x, one question
    // is asked for both missing levels, and list and edit end on the new folder. After No the list
    // stays but the typed text remains; after a failed creation both go back to base_. "~/" means
    // the home folder, while "~user" is an ordinary name.
    const Case cases[] = {
        {"three levels", deep, IDYES, 1, deep, deep, {base_ + "/a", base_ + "/a/b", deep}},
        {"existing folder", base_, IDYES, 0, base_, base_, {}},
        {"answered No", base_ + "/n/o", IDNO, 1, base_, base_ + "/n/o", {}},
        {"trailing slash", base_ + "/t/u/", IDYES, 1, base_ + "/t/u", base_ + "/t/u", {base_ + "/t/u"}},
        {"cannot be made", blocked + "/x/y", IDYES, 1, base_, base_, {}},
        {"relative to the list", "rel/x", IDYES, 1, base_ + "/rel/x", base_ + "/rel/x", {base_ + "/rel/x"}},
        {"home folder", "~/h1", IDYES, 1, home + "/h1", home + "/h1", {home + "/h1"}},
        {"tilde name is relative", "~user", IDYES, 1, base_ + "/~user", base_ + "/~user", {base_ + "/~user"}},
    };
    for (const Case& c : cases) {
        // Relative paths count from the list's folder, so each case has to start from base_ again
        // and not from where the one before ended.
        RefForm->DirectoryListBox->SetDirectory(base_);
        RefForm->DirEdit->SetText(c.typed);
        const size_t before = Dialogs().Messages().size();
        // Queued only where a question is expected, which keeps answers and questions paired from
        // one case to the next.
        if (c.questions > 0) Dialogs().QueueAnswer(c.answer);
        RefForm->MakeDirectory();
        const auto& m = Dialogs().Messages();
        ASSERT_EQ(int(m.size() - before), c.questions) << c.what;
        if (c.questions == 1) {
            const QString path = ExpandTypedPath(c.typed, base_);
            EXPECT_EQ(m.back().Text, QStringLiteral("ディレクトリ：\n\n'%1'\n\nは存在しません。ディレクトリを作成しますか？")
                                         .arg(path))
                << c.what;
            EXPECT_EQ(m.back().Caption, QStringLiteral("セットアップ")) << c.what;
            EXPECT_EQ(m.back().Icon, TMsgIcon::Question) << c.what;
            EXPECT_EQ(m.back().Buttons, TMsgButtons::YesNo) << c.what;
        }
        EXPECT_EQ(RefForm->DirectoryListBox->Directory(), c.folder) << c.what;
        EXPECT_EQ(RefForm->DirEdit->Text(), c.edit) << c.what;
        for (const QString& made : c.made) EXPECT_TRUE(QFileInfo(made).isDir()) << c.what << " " << made.toStdString();
    }
    // The answer No must leave nothing behind, not even the first level.
    EXPECT_FALSE(QFileInfo::exists(base_ + "/n"));
    // The levels appeared in the list (and so in the edit) one after another.
    const qsizetype first = edits_.indexOf(base_ + "/a");
    // The edit also recorded the full path when the test typed it, before any level was made.
    // Searching for the first level skips that entry, and the three texts from there on must be a,
    // a/b and a/b/c with nothing between them.
    ASSERT_GE(first, 0);
    EXPECT_EQ(edits_.mid(first, 3), (QStringList{base_ + "/a", base_ + "/a/b", deep}));
}

TEST_F(RefFormTest, TheQuestionHoldsAPathOfAnyLength)
{
    QString path = base_;
    // Eight levels of 60 characters, each three bytes in UTF-8: with its slash a level takes 181
    // bytes, together 1448, well over the 1000 asserted below. One name has 180 bytes, under the
    // usual limit of 255.
    for (int i = 0; i < 8; ++i) path += QLatin1Char('/') + QString(60, QChar(u'あ' + i));
    ASSERT_GT(path.toUtf8().size(), 1000);
    RefForm->DirEdit->SetText(path);
    Dialogs().QueueAnswer(IDYES);
    RefForm->MakeDirectory();
    ASSERT_FALSE(Dialogs().Messages().empty());
    EXPECT_TRUE(Dialogs().Messages().back().Text.contains(path));
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_EQ(RefForm->DirectoryListBox->Directory(), path);
}

TEST_F(RefFormTest, EnterMakesTheFolderAndKeepsTheDialogOpenOkHandsItToTheWizard)
{
    const QString typed = base_ + QStringLiteral("/x/y/z");
    bool stillOpen = false;
    WhenModal(RefForm, [&] {
        RefForm->DirEdit->SetText(typed);
        Dialogs().QueueAnswer(IDYES);
        QTest::keyClick(RefForm->DirEdit, Qt::Key_Return);
        // An existing folder now: Enter asks nothing and closes nothing.
        QTest::keyClick(RefForm->DirEdit, Qt::Key_Return);
        // Gives a close that was only posted by Enter the chance to happen before the state is
        // read.
        QCoreApplication::processEvents();
        // Kept in a local and checked after the dialog has ended. Had the steps never run, it
        // would still be false and the test would fail.
        stillOpen = RefForm->Modal();
        QTest::mouseClick(RefForm->OkBtn, Qt::LeftButton);
    });
    // Button1 is on the wizard's next page, hence this click first. The second click returns only
    // once OK has closed the dialog.
    QTest::mouseClick(Form1->NextBtn, Qt::LeftButton);
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(Dialogs().Messages().size(), 1u);
    EXPECT_TRUE(QFileInfo(typed).isDir());
    EXPECT_EQ(MainForm->InstallDir, typed);
    EXPECT_EQ(Form1->DirectoryLabel->Caption(), typed);
}

TEST_F(RefFormTest, NoThenOkLeavesTheTypedMissingPath)
{
    const QString typed = base_ + QStringLiteral("/missing/one");
    WhenModal(RefForm, [&] {
        RefForm->DirEdit->SetText(typed);
        // OK asks about a missing folder just as Enter does. After No the dialog still accepts the
        // path, and the folder is left unmade.
        Dialogs().QueueAnswer(IDNO);
        QTest::mouseClick(RefForm->OkBtn, Qt::LeftButton);
    });
    Form1->Button1Click(nullptr);
    EXPECT_EQ(MainForm->InstallDir, typed);
    EXPECT_FALSE(QFileInfo::exists(typed));
    // Cancel keeps it.
    WhenModal(RefForm, [] {
        RefForm->DirEdit->SetText(QStringLiteral("/elsewhere"));
        QTest::mouseClick(RefForm->CancelBtn, Qt::LeftButton);
    });
    Form1->Button1Click(nullptr);
    EXPECT_EQ(MainForm->InstallDir, typed);
}

}  // namespace
