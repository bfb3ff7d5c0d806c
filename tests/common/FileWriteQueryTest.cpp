/*
 * Checks the question asked before a read-only file is overwritten, from its text helpers up to
 * the running dialog, and the hourglass cursor scope. The helpers that cut the name, split the
 * question and compute the position are tested with plain values first. The modal test then
 * installs a FormDriver, which records where the form opened and acts on it once its loop runs, so
 * AskFileWriteQuery can return an answer without a user. Answer 1 means overwrite and 2 means
 * leave the file.
 */
#include "common/FileWriteQuery.h"
#include "common/WaitCursor.h"

#include "tests/common/FormDriver.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(FileWriteQuery, ShownNameIsCutAfterFortyCharacters)
{
    const QString forty(40, u'a');
    EXPECT_EQ(FileWriteQueryShownName(forty), forty);
    EXPECT_EQ(FileWriteQueryShownName(forty + u'b'), forty + QStringLiteral("..."));
    // The limit counts characters, not bytes: 41 full-width ones keep 40, although these take 80
    // bytes in CP932.
    EXPECT_EQ(FileWriteQueryShownName(QStringLiteral("外").repeated(41)), QStringLiteral("外").repeated(40) + QStringLiteral("..."));
}

TEST(FileWriteQuery, QuestionIsSplitByByteLength)
{
    // "ファイル '" is 10 bytes: a 23-byte name makes 33 bytes, one line.
    QString one, two;
    FileWriteQueryLabels(QString(23, u'n'), one, two, CodePage::CP932);
    EXPECT_EQ(one, QString(23, u'n').prepend(QStringLiteral("ファイル '")) +
                       QStringLiteral("' は読み取り専用です。上書きしてもよろしいですか？"));
    EXPECT_TRUE(two.isEmpty());

    FileWriteQueryLabels(QString(24, u'n'), one, two, CodePage::CP932);
    EXPECT_EQ(one, QStringLiteral("ファイル '") + QString(24, u'n') + QStringLiteral("' は読み取り専用です。"));
    EXPECT_EQ(two, QStringLiteral("上書きしてもよろしいですか？"));

    // Full-width characters count two bytes: 12 of them are 24 bytes.
    FileWriteQueryLabels(QStringLiteral("外").repeated(12), one, two, CodePage::CP932);
    EXPECT_EQ(two, QStringLiteral("上書きしてもよろしいですか？"));
    FileWriteQueryLabels(QStringLiteral("外").repeated(11) + u'n', one, two, CodePage::CP932);
    // The second label still held text from the call before, so a question that fits one line must
    // clear it.
    EXPECT_TRUE(two.isEmpty());
}

TEST(FileWriteQuery, CentresOverTheOwnerWithTruncatedHalves)
{
    // Owner and form are halved separately. Here the top is 50 + 302 / 2 - 101 / 2 = 50 + 151 - 50
    // = 151, while halving the difference of 201 would give 150.
    EXPECT_EQ(CentreOverOwner(Rect(100, 50, 501, 352), 200, 101), Point(100 + 200 - 100, 50 + 151 - 50));
    // A form wider than its owner gets a negative left, 50 - 150 = -100; the position is not
    // pushed back to zero.
    EXPECT_EQ(CentreOverOwner(Rect(0, 0, 100, 100), 301, 41), Point(50 - 150, 50 - 20));
}

TEST(FileWriteQueryForm, LayoutAndLabelsOnShowing)
{
    const std::u16string path = u"/textures/外壁/タイル.QS2";
    TFileWriteQueryForm form(path.c_str(), nullptr);
    EXPECT_EQ(form.Caption(), QStringLiteral("ファイルの上書きの確認"));
    EXPECT_EQ(form.ClientWidth(), 477);
    EXPECT_EQ(form.ClientHeight(), 93);
    EXPECT_EQ(QString::fromUtf16(form.FullPathName), QString::fromStdU16String(path));
    EXPECT_EQ(form.OKBtn->Caption(), QStringLiteral("はい"));
    EXPECT_EQ(form.CancelBtn->Caption(), QStringLiteral("いいえ"));
    // The "no" button answers both Enter and Escape, so a key pressed by reflex does not overwrite
    // the file.
    EXPECT_TRUE(form.CancelBtn->Default());
    EXPECT_TRUE(form.CancelBtn->Cancel());
    EXPECT_EQ(form.QueryLabel1->Caption(), QStringLiteral("QueryLabel1"));
    // The labels are filled by this handler, not by the constructor. The path has 20 characters,
    // so it is not cut, but 25 bytes in CP932, more than the 23 that fit on one line, so both
    // labels are used.
    form.FormShow(&form);
    EXPECT_EQ(form.QueryLabel1->Caption(), QStringLiteral("ファイル '") + QString::fromStdU16String(path) +
                                               QStringLiteral("' は読み取り専用です。"));
    EXPECT_EQ(form.QueryLabel2->Caption(), QStringLiteral("上書きしてもよろしいですか？"));
}

TEST(FileWriteQueryForm, AnswersOfTheModalDialog)
{
    struct Case {
        const char* what;
        std::function<void(TFileWriteQueryForm&)> act;
        int result;
    };
    const Case cases[] = {
        {"Enter right after opening", [](TFileWriteQueryForm& f) { QTest::keyClick(f.DummyEdit, Qt::Key_Return); },
         2},
        {"Escape", [](TFileWriteQueryForm& f) { QTest::keyClick(&f, Qt::Key_Escape); }, 2},
        {"はい", [](TFileWriteQueryForm& f) { QTest::mouseClick(f.OKBtn, Qt::LeftButton); }, 1},
        {"いいえ", [](TFileWriteQueryForm& f) { QTest::mouseClick(f.CancelBtn, Qt::LeftButton); }, 2},
        {"closed", [](TFileWriteQueryForm& f) { f.Close(); }, 2},
    };
    for (const Case& c : cases) {
        // Must exist before AskFileWriteQuery is called, since that call blocks until the action
        // ends the dialog. A fresh driver per case starts with an empty record.
        FormDriver driver([&](TForm* form) {
            auto* q = dynamic_cast<TFileWriteQueryForm*>(form);
            ASSERT_NE(q, nullptr);
            // Focus is demanded only if the window became active, which a test machine's window
            // system may not grant.
            EXPECT_TRUE(q->DummyEdit->hasFocus() || !q->isActiveWindow()) << c.what;
            c.act(*q);
        });
        TForm owner;
        // Odd owner sizes make the truncated halves count: 801 / 2 = 400 and 601 / 2 = 300.
        owner.SetBounds(300, 200, 801, 601);
        EXPECT_EQ(AskFileWriteQuery(&owner, QStringLiteral("/a/b.QS2")), c.result) << c.what;
        ASSERT_EQ(driver.Seen().size(), 1u);
        EXPECT_EQ(driver.Seen()[0].left, owner.Left() + owner.Width() / 2 - driver.Seen()[0].width / 2) << c.what;
        EXPECT_EQ(driver.Seen()[0].top, owner.Top() + owner.Height() / 2 - driver.Seen()[0].height / 2) << c.what;
    }
}

TEST(WaitCursor, NestedScopesRestoreInOrder)
{
    SetScreenCursor(crDefault);
    {
        TWaitCursor outer;
        EXPECT_EQ(outer.oldc, crDefault);
        EXPECT_EQ(ScreenCursor(), crHourGlass);
        {
            TWaitCursor inner;
            // The inner scope saves the hourglass that the outer one set, so its end leaves the
            // hourglass showing.
            EXPECT_EQ(inner.oldc, crHourGlass);
        }
        EXPECT_EQ(ScreenCursor(), crHourGlass);
    }
    EXPECT_EQ(ScreenCursor(), crDefault);

    // A cursor other than the default shows that unwinding puts back the saved one and does not
    // merely reset it.
    SetScreenCursor(crCross);
    try {
        TWaitCursor w;
        throw 1;
    } catch (int) {
    }
    EXPECT_EQ(ScreenCursor(), crCross);
    // The screen cursor is shared by the whole process, so it is reset for the tests that follow.
    SetScreenCursor(crDefault);
}

}  // namespace
