// The shape, the speed button, the memo and the edit's key-press and exit
// events.

#include "platform/UiControls.h"
#include "platform/Ui.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(Shape, PressReachesOnMouseDownWithButtonAndPlace)
{
    // Controls are declared after their form so that they are destroyed before it. A Qt parent
    // deletes the children it still has, which must not happen to objects on the stack.
    TForm form;
    TShape shape(&form);
    shape.SetBounds(10, 10, 40, 20);
    // Colours are 0xBBGGRR, so 0x0000FF is red, as the pixel check below confirms.
    shape.Brush.Color = 0x0000FF;
    form.show();
    std::vector<std::tuple<TMouseButton, bool, int, int>> presses;
    shape.OnMouseDown = [&](TObject* sender, TMouseButton b, TShiftState s, int x, int y) {
        EXPECT_EQ(sender, &shape);
        presses.emplace_back(b, s.Contains(ssLeft), x, y);
    };
    // The position is relative to the shape, so the handler gets 5, 6 although the shape lies at
    // 10, 10 in the form.
    QTest::mousePress(&shape, Qt::LeftButton, Qt::NoModifier, QPoint(5, 6));
    QTest::mouseRelease(&shape, Qt::LeftButton, Qt::NoModifier, QPoint(5, 6));
    QTest::mousePress(&shape, Qt::RightButton, Qt::NoModifier, QPoint(7, 8));
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_EQ(presses[0], std::make_tuple(mbLeft, true, 5, 6));
    // The left button was released before this press, so ssLeft is no longer in the shift state.
    EXPECT_EQ(presses[1], std::make_tuple(mbRight, false, 7, 8));
    // Filled with its brush inside a pen outline.
    const QImage image = shape.grab().toImage();
    // 20, 10 is the middle of the 40 by 20 shape, and 0, 0 lies on the outline, which is black by
    // default.
    EXPECT_EQ(image.pixelColor(20, 10), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(0, 0, 0));
}

TEST(SpeedButton, ClickRunsOnClickAndLeavesTheFocusWhereItWas)
{
    TForm form;
    TEdit edit(&form);
    TSpeedButton button(&form, QStringLiteral("見積設定"));
    button.SetBounds(0, 40, 80, 25);
    form.show();
    form.activateWindow();
    // A widget gets the keyboard focus only in an active window, so without this wait the focus
    // check at the end would mean nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    edit.setFocus();
    int clicks = 0;
    button.OnClick = [&](TObject* s) {
        EXPECT_EQ(s, &button);
        ++clicks;
    };
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button.Caption(), QStringLiteral("見積設定"));
    EXPECT_EQ(QApplication::focusWidget(), &edit);
}

TEST(SpeedButton, AGroupKeepsOneButtonDownAndAButtonWithoutAGroupNever)
{
    TForm form;
    TPanel panel(&form);
    TPanel other(&form);
    TSpeedButton a(&panel, QStringLiteral("a"));
    TSpeedButton b(&panel, QStringLiteral("b"));
    TSpeedButton elsewhere(&other, QStringLiteral("c"));
    TSpeedButton plain(&panel, QStringLiteral("d"));
    // Three buttons share index 1, but one of them sits on another panel. The fourth, plain, keeps
    // the default index and so belongs to no group.
    for (TSpeedButton* s : {&a, &b, &elsewhere}) s->SetGroupIndex(1);
    a.SetBounds(0, 0, 40, 20);
    b.SetBounds(50, 0, 40, 20);
    plain.SetBounds(100, 0, 40, 20);
    form.show();
    int clicks = 0;
    b.OnClick = [&](TObject*) { ++clicks; };
    elsewhere.SetDown(true);
    QTest::mouseClick(&a, Qt::LeftButton);
    EXPECT_TRUE(a.Down());
    QTest::mouseClick(&b, Qt::LeftButton);
    // The second click still runs OnClick, hence a count of 2, but does not release the button.
    QTest::mouseClick(&b, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(b.Down()) << "a second click leaves it down";
    EXPECT_FALSE(a.Down());
    EXPECT_TRUE(elsewhere.Down()) << "another parent's group is its own";
    QTest::mouseClick(&plain, Qt::LeftButton);
    // Neither the click nor this call keeps a button without a group down, and neither releases b.
    plain.SetDown(true);
    EXPECT_FALSE(plain.Down());
    EXPECT_TRUE(b.Down());
}

TEST(Edit, KeyPressSeesCharactersAndCanDiscardThem)
{
    TForm form;
    TEdit edit(&form);
    form.show();
    QString seen;
    // The key comes by reference, and setting it to a null QChar discards the character. Digits
    // and Backspace pass; the a, Return and Ctrl+V are discarded.
    edit.OnKeyPress = [&](TObject*, QChar& key) {
        seen += key;
        if (!key.isDigit() && key != u'\b') key = QChar();
    };
    QTest::keyClicks(&edit, QStringLiteral("1a2"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_Left);  // no character: not reported
    EXPECT_EQ(edit.Text(), QStringLiteral("1"));
    // Return arrives as \r and Ctrl+V as control character 22, V being the 22nd letter. Discarded
    // keys are seen too. In the text, 1 and 2 get in and Backspace removes the 2.
    EXPECT_EQ(seen, QStringLiteral("1a2\b\r") + QChar(22));
}

TEST(Edit, LeavingTheEditRunsOnExit)
{
    TForm form;
    TEdit first(&form);
    TEdit second(&form);
    second.SetTop(30);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    first.setFocus();
    int exits = 0;
    first.OnExit = [&](TObject* s) {
        EXPECT_EQ(s, &first);
        ++exits;
    };
    // OnExit runs within this call, so the count can be checked without processing events.
    second.setFocus();
    EXPECT_EQ(exits, 1);
}

TEST(Memo, LinesCountAsTheClassLibraryCountsThem)
{
    TMemo memo;
    EXPECT_TRUE(memo.Lines().isEmpty());
    // A line feed ends a line and does not separate two, so the last one adds no fourth, empty
    // line, while the empty line in the middle counts.
    memo.SetText(QStringLiteral("a\n\nc\n"));
    EXPECT_EQ(memo.Lines(), QStringList({QStringLiteral("a"), QString(), QStringLiteral("c")}));
    memo.Clear();
    memo.AddLine(QStringLiteral("x"));
    memo.AddLine(QString());
    memo.AddLine(QStringLiteral("y"));
    EXPECT_EQ(memo.Text(), QStringLiteral("x\n\ny\n"));
    EXPECT_EQ(memo.Lines(), QStringList({QStringLiteral("x"), QString(), QStringLiteral("y")}));
}

TEST(Memo, LimitAndEnterKeepTheText)
{
    TForm form;
    TButton ok(&form, QStringLiteral("OK"));
    // The default button gives Enter somewhere else to go when the memo does not want it.
    ok.SetDefault(true);
    TMemo memo(&form);
    form.show();
    memo.setFocus();
    int changes = 0;
    memo.OnChange = [&changes](TObject*) { ++changes; };
    memo.SetMaxLength(5);
    memo.SetWantReturns(false);
    QTest::keyClicks(&memo, QStringLiteral("ab"));
    QTest::keyClick(&memo, Qt::Key_Return);
    EXPECT_EQ(memo.Text(), QStringLiteral("ab"));
    memo.moveCursor(QTextCursor::Start);
    // Inserting before ab would make 1234ab, six units against a limit of 5. The end of the text
    // is cut, not the inserted part, and the cursor stays behind the 4.
    memo.insertPlainText(QStringLiteral("1234"));  // a paste beyond the limit
    EXPECT_EQ(memo.Text(), QStringLiteral("1234a"));
    EXPECT_EQ(memo.textCursor().position(), 4);
    EXPECT_GT(changes, 0);
    // A surrogate pair at the limit is dropped whole.
    memo.SetText(QStringLiteral("abcd") + QString::fromUtf8("\xF0\x9F\x98\x80"));
    EXPECT_EQ(memo.Text(), QStringLiteral("abcd"));
    memo.SetWantReturns(true);
    // A limit of 0 means no limit, so the Return below finds room.
    memo.SetMaxLength(0);
    memo.moveCursor(QTextCursor::End);
    QTest::keyClick(&memo, Qt::Key_Return);
    EXPECT_EQ(memo.Lines().size(), 1);
    EXPECT_EQ(memo.Text(), QStringLiteral("abcd\n"));
}

TEST(SpeedButton, ArrowGlyph)
{
    TSpeedButton button;
    button.SetArrow(Qt::DownArrow);
    EXPECT_EQ(button.arrowType(), Qt::DownArrow);
}

}  // namespace
