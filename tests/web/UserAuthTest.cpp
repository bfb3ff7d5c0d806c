// The web user-code dialog through the real form.

#include "web/UserAutherntication.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// keyClicks runs the widget's whole key path, while the two loops call CodeEditKeyPress directly.
// The handler refuses a key by setting it to the null character and lets a key through by leaving
// it unchanged.
TEST(UserCodeDialog, TypedKeysPassOnlyAsDigitsLowerCaseAndEditingKeys)
{
    TUserAuthernticationForm form;
    form.show();
    // Upper case is dropped, not converted: of the eight keys, A, the hyphen, the blank, Z and the
    // dot vanish, which leaves "a7b".
    QTest::keyClicks(form.CodeEdit, QStringLiteral("A-a7 Z.b"));
    EXPECT_EQ(form.CodeEdit->Text(), QStringLiteral("a7b"));
    QTest::keyClick(form.CodeEdit, Qt::Key_Backspace);
    EXPECT_EQ(form.CodeEdit->Text(), QStringLiteral("a7"));
    // 3, 22 and 24 are the characters that Ctrl+C, Ctrl+V and Ctrl+X produce; refusing them would
    // break copy, paste and cut.
    for (char16_t c : {u'\b', char16_t(3), char16_t(22), char16_t(24), u'0', u'z'}) {
        QChar key(c);
        form.CodeEditKeyPress(form.CodeEdit, key);
        EXPECT_EQ(key, QChar(c)) << int(c);
    }
    // The last entry is a full-width letter: being a lower-case letter in Unicode is not enough to
    // pass.
    for (char16_t c : {u'A', u'-', u' ', u'\r', u'\t', char16_t(1), u'ａ'}) {
        QChar key(c);
        form.CodeEditKeyPress(form.CodeEdit, key);
        EXPECT_TRUE(key.isNull()) << int(c);
    }
}

TEST(UserCodeDialog, LongerTextIsCutToEightWithTheCaretKept)
{
    TUserAuthernticationForm form;
    form.show();
    form.CodeEdit->insert(QStringLiteral("abcdefghijk"));
    EXPECT_EQ(form.CodeEdit->Text(), QStringLiteral("abcdefgh"));
    EXPECT_EQ(form.CodeEdit->SelStart(), 8);
    form.CodeEdit->SetText(QStringLiteral("abcdefgh"));
    form.CodeEdit->SetSelStart(3);
    // "abc" + "xyz" + "defgh" makes 11 characters, and the cut drops "fgh" from the end. The caret
    // has to stay behind the pasted text instead of jumping to the end at 8.
    form.CodeEdit->insert(QStringLiteral("xyz"));  // caret at 6 after the paste
    EXPECT_EQ(form.CodeEdit->Text(), QStringLiteral("abcxyzde"));
    EXPECT_EQ(form.CodeEdit->SelStart(), 6);
}

// Typing filters the keys; a pasted text of 8 characters is taken as it is.
TEST(UserCodeDialog, OkTakesAnyEightCharacters)
{
    struct Case {
        const char16_t* text;
        bool accepted;
    } cases[] = {
        {u"abcd1234", true}, {u"ABCD-123", true}, {u"ab/d.f12", true}, {u"ab d1234", true},
        {u"ａbcd1234", true}, {u"abcd123", false}, {u"", false},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        TUserAuthernticationForm form;
        form.CodeEdit->SetText(text);
        bool stayed = false;
        // Queued before ShowModal, because that call blocks; the timer fires inside its event
        // loop. The captured locals outlive the lambda's run.
        QTimer::singleShot(0, [&] {
            form.OKBtn->SetFocus();  // as a click on it leaves it
            form.OKBtn->Click();
            QApplication::processEvents();
            stayed = form.isVisible() && form.focusWidget() == form.CodeEdit;
            // A refused code leaves the form open, so the test closes it itself or ShowModal would
            // not return. That close is where the expected mrCancel comes from.
            if (stayed) form.close();
        });
        const int result = form.ShowModal();
        EXPECT_EQ(result, c.accepted ? mrOk : mrCancel) << text.toStdString();
        EXPECT_EQ(stayed, !c.accepted) << text.toStdString();
        EXPECT_EQ(form.UserCode, c.accepted ? text : QString()) << text.toStdString();
    }
}

TEST(UserCodeDialog, TheCloseBoxGivesCancelAndLeavesTheCode)
{
    QWidget owner;
    QString code = QStringLiteral("keep1234");
    QTimer::singleShot(0, [] {
        auto* form = dynamic_cast<TUserAuthernticationForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->Caption(), QStringLiteral("TolvexViewer"));
        EXPECT_EQ(form->CodeEdit->Text(), QStringLiteral("keep1234"));
        // The stored code is filled in masked.
        EXPECT_EQ(form->CodeEdit->echoMode(), QLineEdit::Password);
        EXPECT_FALSE(form->CodeEdit->displayText().contains(QStringLiteral("keep")));
        // A valid eight-character code, so it is the closing that discards it and not its length.
        form->CodeEdit->SetText(QStringLiteral("zz99zz99"));
        form->close();
    });
    EXPECT_EQ(RunUserAuthernticationForm(&owner, QStringLiteral("TolvexViewer"), code), mrCancel);
    EXPECT_EQ(code, QStringLiteral("keep1234"));
    QTimer::singleShot(0, [] {
        auto* form = dynamic_cast<TUserAuthernticationForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        form->CodeEdit->SetText(QStringLiteral("new12345"));
        QTest::mouseClick(form->OKBtn, Qt::LeftButton);
    });
    EXPECT_EQ(RunUserAuthernticationForm(&owner, QStringLiteral("TolvexViewer"), code), mrOk);
    EXPECT_EQ(code, QStringLiteral("new12345"));
}

}  // namespace
