#include "tests/setup/SetupFixture.h"
#include "tests/support/DialogResponder.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace setuptest;

class WizardTest : public SetupFixture {
protected:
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
    EXPECT_EQ(AskCancel(Form1), mrRetry);
    // The user moves to Cancel and presses Enter there.
    WhenModal(CancelForm, [] {
        EXPECT_TRUE(CancelForm->RetryBtn->Default());
        CancelForm->CancelBtn->setFocus();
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

}  // namespace
