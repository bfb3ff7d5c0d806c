// The save-folder dialog of a received scene, driven as the user does. (The
// painter gives the pointed-at and the normal state one look; the hover state
// shows in SelectTypeTimer and in the chosen button's repaint.)

#include "albums/WebFolder.h"

#include "mainwindow/Main.h"
#include "tests/support/DialogResponder.h"
#include "tests/support/MainFormScope.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Fills the main form's folder tables by hand, opens the save-folder dialog on them and checks
// which folder, if any, it gives back. Run() shows the dialog modally, lets the test's step work
// it from a queued timer and, if it is still open, presses Enter, which shows the default button
// at work. Enter means Cancel until a folder button has been pressed and released, and OK after
// that. SelectMode and SelectType hold the top folder and the folder within it, and are copied out
// before the dialog is destroyed.
class WebFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Mf->TopItemsTotal = 2;
        Mf->TopItemsFirstDir[0] = QStringLiteral("ワーキング/");
        Mf->TopItemsFirstDir[1] = QString();
        // Thirty folders are more than the column can show at once, so the later ones need
        // scrolling.
        Mf->TopItemsCnt[0] = 30;
        for (int i = 0; i < 30; ++i) {
            Mf->TopItemsName[0][i] = QStringLiteral("棚%1").arg(i);
            Mf->TopItemsDir[0][i] = QStringLiteral("棚%1").arg(i);
        }
        // The second top folder is the program folder itself, as start-up
        // scans it: its folders are the program's own.
        Mf->TopItemsCnt[1] = 3;
        const QString own[] = {QStringLiteral("assets"), QStringLiteral("lib"), QStringLiteral("ワーキング")};
        for (int i = 0; i < 3; ++i) Mf->TopItemsName[1][i] = Mf->TopItemsDir[1][i] = own[i];
    }
    // Runs the dialog modally; step sees it shown, then Enter is pressed.
    int Run(const std::function<void(TWebFolderForm&)>& step, TWebFolderForm** seen = nullptr)
    {
        TWebFolderForm form(Mf);
        // Queued before ShowModal(), which returns only when the dialog closes; form and step are
        // therefore still alive when the lambda uses them.
        QTimer::singleShot(0, [&] {
            step(form);
            if (!form.isVisible()) return;
            QTest::keyClick(form.DummyEdit, Qt::Key_Return);
            ProcessMessages();
            enterClosed_ = !form.isVisible();
            // If Enter had no effect, Cancel ends the modal loop, so that the run finishes instead
            // of hanging.
            if (form.isVisible()) form.CancelBtn->Click();
        });
        const int result = form.ShowModal();
        mode_ = form.SelectMode;
        type_ = form.SelectType;
        return result;
    }
    static void Choose(TWebFolderForm& form, int k)
    {
        QTest::mousePress(form.SelectBtn[k], Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        QTest::mouseRelease(form.SelectBtn[k], Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    }
    static int VisibleFolders(const TWebFolderForm& form)
    {
        int n = 0;
        for (TImage* b : form.SelectBtn) n += b && b->Visible();
        return n;
    }
    // One sample point stands for a button's look. Buttons with different captions are compared by
    // it, so it has to lie where no caption is painted.
    static QRgb Pixel(TImage* b) { return b->Picture()->Bitmap()->Image().pixel(40, 3); }

    testsupport::MainFormScope scope_;
    int mode_ = -1;
    int type_ = -1;
    bool enterClosed_ = false;
};

TEST_F(WebFolderTest, ShowsOneButtonPerTopFolderAndNoFolderColumnYet)
{
    Run([](TWebFolderForm& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("画像保存フォルダの指定"));
        EXPECT_EQ(f.ClientWidth(), 191);
        EXPECT_EQ(f.ClientHeight(), 350);
        EXPECT_EQ(f.TopItemsBtn[0]->Caption(), QStringLiteral("ワーキング"));
        EXPECT_TRUE(f.TopItemsBtn[0]->Visible());
        // Slot 2 lies beyond the two top folders counted in TopItemsTotal, so its button stays
        // hidden.
        EXPECT_FALSE(f.TopItemsBtn[2]->Visible());
        EXPECT_EQ(f.TopItemsBtn[1]->Left(), 100);
        EXPECT_EQ(VisibleFolders(f), 0);
        EXPECT_TRUE(f.CancelBtn->Default());
    });
}

// Only scene folders are offered: the program folder's own slot has no
// button, lists nothing when clicked all the same, and a folder pressed
// there is no choice.
TEST_F(WebFolderTest, TheProgramFolderItselfIsNotOffered)
{
    int result = Run([](TWebFolderForm& f) {
        EXPECT_FALSE(f.TopItemsBtn[1]->Visible());
        // The button is hidden from the user, so its handler is called directly.
        f.TopItemsBtnClick(f.TopItemsBtn[1]);
        EXPECT_EQ(VisibleFolders(f), 0);
        EXPECT_EQ(f.SelectCnt, 0);
    });
    EXPECT_EQ(result, mrCancel);

    bool chosen = true;
    // ChooseWebFolder() builds its own form, so the hook is what reaches it. The column is empty
    // at this point, so a press and release on row 0 must not count as a choice when OK follows.
    testsupport::Dialogs().OnModalForm([](TForm* form) {
        auto* f = dynamic_cast<TWebFolderForm*>(form);
        ASSERT_NE(f, nullptr);
        f->TopItemsBtnClick(f->TopItemsBtn[1]);
        f->SelectBtnMouseDown(f->SelectBtn[0], mbLeft, {}, 2, 2);
        f->SelectBtnMouseUp(f->SelectBtn[0], mbLeft, {}, 2, 2);
        f->OKBtn->Click();
    });
    int mode = -1, type = -1;
    chosen = ChooseWebFolder(*Mf, mode, type);
    testsupport::Dialogs().OnModalForm({});
    EXPECT_FALSE(chosen) << "mode " << mode << " type " << type;
}

TEST_F(WebFolderTest, OkClosesOnlyAfterAFolderButtonWasReleased)
{
    const int result = Run([](TWebFolderForm& f) {
        f.OKBtn->Click();
        ProcessMessages();
        EXPECT_TRUE(f.isVisible()) << "OK before any folder does nothing";
        QTest::mouseClick(f.TopItemsBtn[0], Qt::LeftButton);
        // All thirty count as visible, also those scrolled out of view.
        EXPECT_EQ(VisibleFolders(f), 30);
        f.OKBtn->Click();
        ProcessMessages();
        EXPECT_TRUE(f.isVisible());
        // Folders below the column's 260 pixels are reached by scrolling.
        f.ScrollBox->ensureWidgetVisible(f.SelectBtn[25]);
        Choose(f, 25);
        EXPECT_TRUE(f.OKBtn->Default());
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_TRUE(enterClosed_);
    EXPECT_EQ(mode_, 0);
    EXPECT_EQ(type_, 25);
}

TEST_F(WebFolderTest, AnotherTopFolderDisarmsOkAndEnterCancels)
{
    const int result = Run([](TWebFolderForm& f) {
        QTest::mouseClick(f.TopItemsBtn[0], Qt::LeftButton);
        Choose(f, 3);
        QTest::mouseClick(f.TopItemsBtn[1], Qt::LeftButton);
        EXPECT_TRUE(f.TopItemsBtn[1]->Down());
        EXPECT_FALSE(f.TopItemsBtn[0]->Down());
        EXPECT_EQ(VisibleFolders(f), 0) << "a top folder without scene folders shows an empty column";
        // Folder 3, chosen under the other top folder, must not carry over; -1 means that none is
        // chosen.
        EXPECT_EQ(f.SelectType, -1);
        EXPECT_TRUE(f.CancelBtn->Default());
        f.OKBtn->Click();
        ProcessMessages();
        EXPECT_TRUE(f.isVisible());
    });
    EXPECT_EQ(result, mrCancel);
    EXPECT_TRUE(enterClosed_) << "Enter gives Cancel";
    // SelectMode follows the last top folder clicked, even when the dialog is cancelled.
    EXPECT_EQ(mode_, 1);
}

TEST_F(WebFolderTest, HoverPaintsWithinOneTickLeftRightAndTopEdgesIncluded)
{
    Run([](TWebFolderForm& f) {
        QTest::mouseClick(f.TopItemsBtn[0], Qt::LeftButton);
        // Folder 1 is chosen so that button 0 shows the normal look and button 1 the chosen one.
        Choose(f, 1);
        TImage* b0 = f.SelectBtn[0];
        const QRgb normal = Pixel(b0);
        const QRgb chosen = Pixel(f.SelectBtn[1]);
        EXPECT_NE(normal, chosen);
        const QPoint tl = b0->mapToGlobal(QPoint(0, 0));
        // The right edge counts as inside and the bottom edge as outside: x may run from 0 up to
        // and including Width(), y from 0 up to but not including Height().
        struct Case {
            const char* what;
            QPoint at;
            bool over0;
        } cases[] = {
            {"inside", tl + QPoint(10, 10), true},
            {"left edge", tl + QPoint(0, 5), true},
            {"right edge", tl + QPoint(b0->Width(), 5), true},
            {"top edge", tl, true},
            {"bottom edge", tl + QPoint(5, b0->Height()), false},
            {"left of it", tl + QPoint(-1, 5), false},
        };
        for (const Case& c : cases) {
            // Called directly with screen coordinates, in place of waiting for the timer. No
            // events run between these calls, so a tick cannot disturb the state.
            f.HoverAt(TPoint{c.at.x(), c.at.y()});
            EXPECT_EQ(f.SelectTypeTimer[0], c.over0 ? 1 : 0) << c.what;
            f.HoverAt(TPoint{-1000, -1000});
            EXPECT_EQ(f.SelectTypeTimer[0], 0) << c.what;
            EXPECT_EQ(Pixel(b0), normal) << c.what;
        }
        // Over the chosen one and away again: painted as chosen.
        const QPoint tl1 = f.SelectBtn[1]->mapToGlobal(QPoint(5, 5));
        f.HoverAt(TPoint{tl1.x(), tl1.y()});
        EXPECT_EQ(f.SelectTypeTimer[1], 1);
        EXPECT_EQ(Pixel(f.SelectBtn[1]), normal) << "under the pointer it is painted as a normal one";
        f.HoverAt(TPoint{-1000, -1000});
        EXPECT_EQ(Pixel(f.SelectBtn[1]), chosen);
        // The direct calls above do not depend on the timer, so its interval in milliseconds and
        // its running state are checked separately.
        EXPECT_EQ(f.Timer->Interval(), 50);
        EXPECT_TRUE(f.Timer->Enabled());
    });
}

}  // namespace
