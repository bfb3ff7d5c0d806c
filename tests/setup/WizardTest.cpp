/*
 * Drives the installer's wizard with simulated clicks and keys, then checks the page, the
 * captions, the buttons and whether the run was ended. The fixture owns the forms, and the tests
 * reach them through Form1, MainForm and CancelForm. A modal dialog blocks the call that opens it,
 * so its answer is queued before the click or close that shows it. Endings are counted in
 * terminated_, except in the test that runs the event loop with the real terminate handler.
 */
#include "tests/setup/SetupFixture.h"
#include "tests/support/DialogResponder.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace setuptest;

class WizardTest : public SetupFixture {
protected:
    // Gives the index of the single visible page, or -1 when none is visible, so comparing it with
    // a page number also proves that the other pages are hidden.
    int VisiblePage() const
    {
        const TPanel* pages[] = {Form1->PanelPage0, Form1->PanelPage1, Form1->PanelPage2, Form1->PanelPage3};
        int shown = -1;
        for (int i = 0; i < 4; ++i) {
            if (!pages[i]->Visible()) continue;
            if (shown >= 0) return -2;  // two pages at once
            shown = i;
        }
        return shown;
    }
    // Answers the cancel dialog with a click on one of its buttons.
    void AnswerCancelDialog(bool retry)
    {
        // Call this before the action that opens the dialog; one call answers one showing. retry
        // is captured by value because the click runs after this method has returned.
        WhenModal(CancelForm, [retry] { QTest::mouseClick(retry ? CancelForm->RetryBtn : CancelForm->CancelBtn, Qt::LeftButton); });
    }
};

TEST_F(WizardTest, StartsOnTheWelcomePageOverTheBackdrop)
{
    EXPECT_TRUE(Form1->isVisible());
    EXPECT_EQ(Form1->PageNo, 0);
    EXPECT_EQ(Form1->Caption(), QStringLiteral("ようこそ"));
    EXPECT_EQ(VisiblePage(), 0);
    EXPECT_FALSE(Form1->BackBtn->Enabled());
    EXPECT_EQ(Form1->ClientWidth(), 471);
    EXPECT_EQ(Form1->ClientHeight(), 304);
    EXPECT_TRUE(Form1->windowFlags() & Qt::WindowStaysOnTopHint);
    // Centred by the rule, outer sizes, halves truncated.
    const QRect b = MainForm->frameGeometry();
    // Each half is truncated on its own: widths of 1024 and 471 give 512 - 235 = 277, while (1024
    // - 471) / 2 would give 276.
    EXPECT_EQ(Form1->Left(), b.width() / 2 + b.left() - Form1->Width() / 2);
    EXPECT_EQ(Form1->Top(), b.height() / 2 + b.top() - Form1->Height() / 2);
    EXPECT_EQ(Form1->DirectoryLabel->Caption(), dataHome_ + QStringLiteral("/TolvexViewer"));
    EXPECT_EQ(MainForm->Caption(), QStringLiteral("セットアップ"));
}

TEST_F(WizardTest, NextAndBackWalkThePages)
{
    WriteList(QString());  // an empty list: the installation copies nothing
    struct Step {
        const char* button;  // "next" or "back"
        int page;
        const char* caption;
        bool backEnabled;
        bool cancelShown;
        const char* nextCaption;
    };
    // Each row starts from the page the row before it reached, so their order matters. The step to
    // page 3 runs the installation, after which Back is disabled, Cancel is hidden and Next
    // becomes the finish button.
    const Step steps[] = {
        {"next", 1, "インストール先の選択", true, true, "次へ(&N)  >"},
        {"back", 0, "ようこそ", false, true, "次へ(&N)  >"},
        {"next", 1, "インストール先の選択", true, true, "次へ(&N)  >"},
        {"next", 2, "ファイル コピーの開始", true, true, "次へ(&N)  >"},
        {"back", 1, "インストール先の選択", true, true, "次へ(&N)  >"},
        {"next", 2, "ファイル コピーの開始", true, true, "次へ(&N)  >"},
        {"next", 3, "セットアップの完了", false, false, "終了"},
    };
    for (const Step& s : steps) {
        // Wrapped in a QByteArray to compare the text; == on two plain char pointers would compare
        // addresses.
        const bool next = QByteArray(s.button) == "next";
        QTest::mouseClick(next ? Form1->NextBtn : Form1->BackBtn, Qt::LeftButton);
        const std::string where = std::string(s.button) + " to page " + std::to_string(s.page);
        EXPECT_EQ(Form1->PageNo, s.page) << where;
        EXPECT_EQ(VisiblePage(), s.page) << where;
        EXPECT_EQ(Form1->Caption(), QString::fromUtf8(s.caption)) << where;
        EXPECT_EQ(Form1->BackBtn->Enabled(), s.backEnabled) << where;
        EXPECT_EQ(Form1->CancelBtn->Visible(), s.cancelShown) << where;
        EXPECT_EQ(Form1->NextBtn->Caption(), QString::fromUtf8(s.nextCaption)) << where;
        EXPECT_TRUE(Form1->isVisible()) << where;
    }
    EXPECT_EQ(Form1->DirLabel->Caption(), MainForm->InstallDir);
    // Nothing up to the finish page may end the run; the next click alone does.
    EXPECT_EQ(terminated_, 0);
    QTest::mouseClick(Form1->NextBtn, Qt::LeftButton);  // 終了
    EXPECT_EQ(terminated_, 1);
    EXPECT_TRUE(testsupport::Dialogs().Messages().empty());
}

TEST_F(WizardTest, CloseBoxAnsweredRetryStaysAnsweredCancelEnds)
{
    QTest::mouseClick(Form1->NextBtn, Qt::LeftButton);
    AnswerCancelDialog(true);
    Form1->close();
    EXPECT_TRUE(Form1->isVisible());
    EXPECT_EQ(Form1->PageNo, 1);
    EXPECT_EQ(VisiblePage(), 1);
    EXPECT_EQ(terminated_, 0);

    // The counting handler leaves the process and the forms alive, so the same window can be asked
    // again: the count goes to 1 here and to 2 at the last Cancel, and a Retry in between leaves
    // it unchanged.
    AnswerCancelDialog(false);
    Form1->close();
    EXPECT_EQ(terminated_, 1);

    // The Cancel button asks the same question.
    AnswerCancelDialog(true);
    QTest::mouseClick(Form1->CancelBtn, Qt::LeftButton);
    EXPECT_EQ(terminated_, 1);
    AnswerCancelDialog(false);
    QTest::mouseClick(Form1->CancelBtn, Qt::LeftButton);
    EXPECT_EQ(terminated_, 2);
}

TEST_F(WizardTest, BackdropCloseAnsweredRetryClosesNothing)
{
    // Closing the backdrop asks the same question as closing the wizard, and a Retry must leave
    // both windows open.
    AnswerCancelDialog(true);
    MainForm->close();
    EXPECT_TRUE(MainForm->isVisible());
    EXPECT_TRUE(Form1->isVisible());
    EXPECT_EQ(terminated_, 0);
    AnswerCancelDialog(false);
    MainForm->close();
    EXPECT_EQ(terminated_, 1);
}

TEST_F(WizardTest, CancelDialogDefaultIsRetryEachTimeItIsShown)
{
    EXPECT_EQ(CancelForm->ClientWidth(), 343);
    EXPECT_EQ(CancelForm->ClientHeight(), 169);
    EXPECT_EQ(CancelForm->Caption(), QStringLiteral("セットアップの中止"));
    // Enter at once: Retry.
    WhenModal(CancelForm, [] { QTest::keyClick(CancelForm, Qt::Key_Return); });
    // The key goes to the form and not to a button, so the result shows what Enter chooses when
    // nothing has been touched.
    EXPECT_EQ(AskCancel(Form1), mrRetry);
    // The user moves to Cancel and presses Enter there.
    WhenModal(CancelForm, [] {
        EXPECT_TRUE(CancelForm->RetryBtn->Default());
        CancelForm->CancelBtn->setFocus();
        // This leaves Cancel as the default when the dialog closes. The third showing can find
        // Retry as the default only if showing the dialog sets it again.
        CancelForm->CancelBtn->SetDefault(true);
        CancelForm->RetryBtn->SetDefault(false);
        QTest::keyClick(CancelForm, Qt::Key_Return);
    });
    EXPECT_EQ(AskCancel(Form1), mrCancel);
    // Shown again, Retry is the default once more.
    WhenModal(CancelForm, [] {
        EXPECT_TRUE(CancelForm->RetryBtn->Default());
        EXPECT_FALSE(CancelForm->CancelBtn->Default());
        QTest::keyClick(CancelForm, Qt::Key_Return);
    });
    EXPECT_EQ(AskCancel(Form1), mrRetry);
}

// The installer's own way out, not a stand-in: the message loop runs until
// the run ends by itself (a watchdog ends it otherwise). The finish button
// ends it without a question; Cancel and the close box ask once, and 中止
// ends it. Every further question is answered with Retry and counted.
TEST_F(WizardTest, TheRealTerminateHandlerEndsTheRunAfterAtMostOneQuestion)
{
    enum class Way { Finish, CancelButton, CloseBox };
    struct Case {
        const char* name;
        Way way;
        int questions;
    } cases[] = {
        {"finish button after a good install", Way::Finish, 0},
        {"Cancel on the first page, then 中止", Way::CancelButton, 1},
        {"close box on the second page, then 中止", Way::CloseBox, 1},
    };
    // Switched off so that closing the last window cannot end the loop with 0 and hide a terminate
    // handler that did nothing. The setting belongs to the whole application, so it is put back
    // after the cases.
    const bool quitOnLast = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Destroys the old forms before the new ones are built; the assignment alone would make
        // the second set while the first still existed. New forms start on the first page, so the
        // medium folder must be set again.
        forms_.reset();
        forms_ = std::make_unique<TSetupForms>();
        MainForm->Show();
        MainForm->SetupDir = medium_;
        WriteList(QString());
        // With the counter replaced, the exit code of the loop and the hidden windows show that
        // the run ended.
        SetTerminateHandler(nullptr);

        int asked = 0;
        // Polls because the dialog opens inside a click or close; its modal loop still delivers
        // these ticks.
        QTimer answer;
        answer.setInterval(5);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            // Waits until the dialog is up and unanswered. The ModalResult test keeps a tick that
            // falls between the click and the closing from counting one question twice.
            if (!CancelForm || !CancelForm->Modal() || !CancelForm->isVisible() || CancelForm->ModalResult() != mrNone)
                return;
            ++asked;
            QTest::mouseClick(asked == 1 ? CancelForm->CancelBtn : CancelForm->RetryBtn, Qt::LeftButton);
        });
        answer.start();
        // Queued so that the clicks happen inside exec(); a quit requested before the loop starts
        // would have no effect.
        QTimer::singleShot(0, [&] {
            switch (c.way) {
            case Way::Finish:
                // Three clicks lead from page 0 to page 3, the third running the installation, and
                // the fourth presses the finish button.
                for (int i = 0; i < 4; ++i) QTest::mouseClick(Form1->NextBtn, Qt::LeftButton);
                break;
            case Way::CancelButton: QTest::mouseClick(Form1->CancelBtn, Qt::LeftButton); break;
            case Way::CloseBox:
                QTest::mouseClick(Form1->NextBtn, Qt::LeftButton);
                Form1->close();
                break;
            }
        });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        // Exit code 1 tells a hang from a normal end, which returns 0.
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        watchdog.start(testsupport::kHangStopMs);
        EXPECT_EQ(QApplication::exec(), 0) << "the run did not end by itself";
        answer.stop();
        EXPECT_EQ(asked, c.questions);
        EXPECT_FALSE(Form1->isVisible());
        EXPECT_FALSE(MainForm->isVisible());
    }
    QApplication::setQuitOnLastWindowClosed(quitOnLast);
    EXPECT_TRUE(testsupport::Dialogs().Messages().empty());
}

// A failed installation is listed, and the wizard stays on the copy page
// instead of announcing the end of the setup.
TEST_F(WizardTest, AFailedInstallationKeepsTheCopyPage)
{
    // A listed folder that cannot be made: named in the message, the page stays.
    QTest::mouseClick(Form1->NextBtn, Qt::LeftButton);
    QTest::mouseClick(Form1->NextBtn, Qt::LeftButton);
    WriteList(QStringLiteral("TolvexViewer\r\n"));
    ASSERT_TRUE(WriteBytes(medium_ + QStringLiteral("TolvexViewer/a.txt"), "a"));
    // A path cannot pass through a plain file, so creating the install folder fails whatever
    // rights the test runs with.
    ASSERT_TRUE(WriteBytes(Root(QStringLiteral("blocker")), "a file where the install folder's parent must be"));
    MainForm->InstallDir = Root(QStringLiteral("blocker/TolvexViewer"));
    QTest::mouseClick(Form1->NextBtn, Qt::LeftButton);
    // ASSERT, because the next line reads element 0.
    ASSERT_EQ(testsupport::Dialogs().Messages().size(), 1u);
    EXPECT_TRUE(testsupport::Dialogs().Messages()[0].Text.contains(MainForm->InstallDir));
    EXPECT_EQ(Form1->PageNo, 2);
    EXPECT_EQ(VisiblePage(), 2);
    EXPECT_TRUE(Form1->isVisible());
    EXPECT_TRUE(Form1->CancelBtn->Visible());

    // Back to a good folder: the install goes through to the finish page.
    MainForm->InstallDir = Root(QStringLiteral("good"));
    QTest::mouseClick(Form1->NextBtn, Qt::LeftButton);
    EXPECT_EQ(Form1->PageNo, 3);
    // Still the one message from the failed try: the second installation reported nothing.
    EXPECT_EQ(testsupport::Dialogs().Messages().size(), 1u);
}

}  // namespace
