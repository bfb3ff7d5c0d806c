/*
 * Drives forms and controls with simulated input and with calls from code, and checks which
 * handlers run, in what order and how often. The handlers are lambdas that record into local
 * variables of the test. ShowModal blocks until a modal result ends it, so the tests of modal
 * forms queue their actions on a timer first. Changes made in code differ by control: checking a
 * radio button or changing a check box runs OnClick, while selecting a list item or a page runs
 * nothing.
 */
#include "platform/Ui.h"
#include "platform/RadioRow.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// One handler call as it arrived. Moves and clicks bring no button, so their records hold mbLeft
// as a filler, and a click also has an empty shift state and 0, 0 for its place.
struct MouseRecord {
    char kind;  // 'd' down, 'm' move, 'u' up, 'c' click
    TMouseButton button;
    TShiftState shift;
    int x, y;
};

TEST(Image, ReleaseOutsideAfterAPressStillGoesToThePressedImage)
{
    TForm form;
    form.SetClientWidth(200);
    form.SetClientHeight(200);
    TImage image(&form);
    image.SetBounds(10, 10, 50, 50);
    TImage other(&form);
    // This image covers the point 150, 150 where the button is released, so it would get the move
    // and the release if the press did not tie them to the first image.
    other.SetBounds(120, 120, 60, 60);
    std::vector<MouseRecord> got;
    int otherEvents = 0;
    image.OnMouseDown = [&](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        EXPECT_EQ(s, &image);
        got.push_back({'d', b, sh, x, y});
    };
    image.OnMouseMove = [&](TObject*, TShiftState sh, int x, int y) { got.push_back({'m', mbLeft, sh, x, y}); };
    image.OnMouseUp = [&](TObject*, TMouseButton b, TShiftState sh, int x, int y) {
        got.push_back({'u', b, sh, x, y});
    };
    image.OnClick = [&](TObject*) { got.push_back({'c', mbLeft, {}, 0, 0}); };
    other.OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { ++otherEvents; };
    other.OnMouseMove = [&](TObject*, TShiftState, int, int) { ++otherEvents; };
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // A widget has a native window handle once it has been shown, so this comes after the wait.
    QWindow* w = form.windowHandle();
    ASSERT_NE(w, nullptr);

    // Through the window system, so that Qt routes the events as for a user.
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(20, 25));
    QTest::mouseMove(w, QPoint(150, 150));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(150, 150));

    // Qt may report the pointer's arrival first; start at the press.
    while (!got.empty() && got.front().kind == 'm') got.erase(got.begin());
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got.front().kind, 'd');
    EXPECT_EQ(got.front().button, mbLeft);
    EXPECT_TRUE(got.front().shift.Contains(ssLeft));
    // Places are relative to the image at 10, 10: the press at 20, 25 reads 10, 15, and the
    // release at 150, 150 reads 140, 140, outside its 50 by 50 area.
    EXPECT_EQ(got.front().x, 10);
    EXPECT_EQ(got.front().y, 15);
    const MouseRecord& move = got[got.size() - 2];
    EXPECT_EQ(move.kind, 'm');
    EXPECT_TRUE(move.shift.Contains(ssLeft));
    EXPECT_EQ(move.x, 140);
    const MouseRecord& up = got.back();
    EXPECT_EQ(up.kind, 'u');  // and no click: the release was outside
    EXPECT_EQ(up.button, mbLeft);
    // The shift state tells what is held after the event, so the button being released is named in
    // button and missing here.
    EXPECT_FALSE(up.shift.Contains(ssLeft));
    EXPECT_EQ(up.x, 140);
    EXPECT_EQ(up.y, 140);
    EXPECT_EQ(otherEvents, 0);

    // A press and release inside: OnClick, then OnMouseUp.
    got.clear();
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(30, 30));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(31, 30));
    // How many moves Qt reports is not fixed, so they are removed before the order of the rest is
    // compared.
    got.erase(std::remove_if(got.begin(), got.end(), [](const MouseRecord& r) { return r.kind == 'm'; }), got.end());
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].kind, 'd');
    EXPECT_EQ(got[1].kind, 'c');
    EXPECT_EQ(got[2].kind, 'u');
}

TEST(Image, CanvasOfAnEmptyPictureTakesTheControlSize)
{
    TImage image;
    image.SetBounds(0, 0, 30, 20);
    // Asking for the canvas gives an empty picture the size of the control, so this call has to
    // come before the size checks.
    TCanvas* c = image.Canvas();
    EXPECT_EQ(image.Picture()->Width(), 30);
    EXPECT_EQ(image.Picture()->Height(), 20);
    c->Brush.Color = 0x262626;
    c->FillRect(Rect(0, 0, 30, 20));
    TImage holder;
    holder.Picture()->Assign(image.Picture());
    // 29, 19 is the bottom right pixel of the 30 by 20 picture, so the fill and the copy must both
    // reach the far corner.
    EXPECT_EQ(holder.Picture()->Bitmap()->Canvas()->Pixels(29, 19), 0x262626);
}

TEST(RadioButton, CheckedInCodeRunsItsClickHandlerOnce)
{
    TPanel panel;
    TRadioButton first(&panel, QStringLiteral("小"));
    TRadioButton second(&panel, QStringLiteral("中"));
    // Done before the handlers are attached, so this first check is not counted.
    first.SetChecked(true);
    int firstClicks = 0;
    int secondClicks = 0;
    first.OnClick = [&](TObject* s) {
        EXPECT_EQ(s, &first);
        ++firstClicks;
    };
    second.OnClick = [&](TObject*) { ++secondClicks; };

    second.SetChecked(true);
    EXPECT_EQ(secondClicks, 1);
    EXPECT_EQ(firstClicks, 0);  // being unchecked is no click
    EXPECT_FALSE(first.Checked());
    second.SetChecked(true);  // already checked: nothing
    EXPECT_EQ(secondClicks, 1);

    first.click();  // as the user clicks it
    EXPECT_EQ(firstClicks, 1);
    EXPECT_TRUE(first.Checked());
    EXPECT_FALSE(second.Checked());

    // Unchecking in code is allowed and runs nothing.
    first.SetChecked(false);
    EXPECT_FALSE(first.Checked());
    EXPECT_EQ(firstClicks, 1);
}

// A radio row: tags in order, the first checked, and no handler run while it is made.
TEST(RadioButton, RowTagsItsButtonsAndRunsNothingWhileMade)
{
    TPanel panel;
    TRadioButton* a = nullptr;
    TRadioButton* b = nullptr;
    TRadioButton* c = nullptr;
    std::vector<int> clicked;
    // The row creates the buttons and stores them through the pointers given. Each entry holds the
    // pointer, the caption, then left, top, width and height. The buttons become children of the
    // panel, which deletes them, so the test does not.
    MakeRadioRow(&panel,
                 {{a, QStringLiteral("ｍｍ"), 6, 2, 50, 17},
                  {b, QStringLiteral("ｃｍ"), 62, 2, 50, 17},
                  {c, QStringLiteral("ｍ"), 118, 2, 50, 17}},
                 [&](TObject* s) { clicked.push_back(static_cast<TRadioButton*>(s)->Tag); });
    ASSERT_TRUE(a && b && c);
    EXPECT_TRUE(clicked.empty());
    EXPECT_EQ(std::vector<int>({a->Tag, b->Tag, c->Tag}), std::vector<int>({0, 1, 2}));
    EXPECT_TRUE(a->Checked());
    EXPECT_EQ(b->parentWidget(), &panel);
    EXPECT_EQ(c->geometry(), QRect(118, 2, 50, 17));
    EXPECT_EQ(b->Caption(), QStringLiteral("ｃｍ"));
    c->click();
    a->click();
    // The tags tell which button was clicked, in the order of the clicks. The button that loses
    // its check each time adds no entry.
    EXPECT_EQ(clicked, std::vector<int>({2, 0}));
    EXPECT_FALSE(c->Checked());
}

TEST(CheckBox, ChangingCheckedRunsOnClick)
{
    TCheckBox box(nullptr, QStringLiteral("x"));
    int clicks = 0;
    box.OnClick = [&](TObject*) { ++clicks; };
    // The repeated true changes nothing, so three calls give two clicks, one for switching on and
    // one for switching off.
    box.SetChecked(true);
    box.SetChecked(true);
    box.SetChecked(false);
    EXPECT_EQ(clicks, 2);
}

// A dialog with OK (default, result 1) and Cancel (cancel, result 2).
struct OkCancelForm : TForm {
    OkCancelForm() : ok(this, QStringLiteral("OK")), cancel(this, QStringLiteral("キャンセル")), edit(this)
    {
        ok.SetDefault(true);
        ok.SetModalResult(mrOk);
        cancel.SetCancel(true);
        cancel.SetModalResult(mrCancel);
    }
    // As members, the controls are destroyed before the TForm base, so they have left its list of
    // children before Qt would delete what remains there.
    TButton ok;
    TButton cancel;
    TEdit edit;
};

TEST(Form, ButtonModalResultEndsShowModal)
{
    struct Case {
        const char* name;
        std::function<void(OkCancelForm&)> act;
        int result;
    };
    const Case cases[] = {
        {"click OK", [](OkCancelForm& f) { QTest::mouseClick(&f.ok, Qt::LeftButton); }, mrOk},
        {"click Cancel", [](OkCancelForm& f) { QTest::mouseClick(&f.cancel, Qt::LeftButton); }, mrCancel},
        {"Enter in the edit", [](OkCancelForm& f) {
             // Enter typed in the edit has to reach the default button and count as a click on it,
             // so OnClick runs here as well.
             f.edit.setFocus();
             QTest::keyClick(&f.edit, Qt::Key_Return);
         }, mrOk},
        {"Escape", [](OkCancelForm& f) { QTest::keyClick(&f, Qt::Key_Escape); }, mrCancel},
        {"Close", [](OkCancelForm& f) { f.Close(); }, mrCancel},
    };
    for (const Case& k : cases) {
        OkCancelForm form;
        int okClicks = 0;
        form.ok.OnClick = [&](TObject*) { ++okClicks; };
        // Queued before ShowModal and run once its event loop starts. The references stay valid
        // because ShowModal returns within this round of the loop.
        QTimer::singleShot(0, &form, [&] { k.act(form); });
        EXPECT_EQ(form.ShowModal(), k.result) << k.name;
        EXPECT_EQ(form.ModalResult(), k.result) << k.name;
        EXPECT_EQ(okClicks, k.result == mrOk ? 1 : 0) << k.name;
        EXPECT_FALSE(form.isVisible()) << k.name;
    }
}

TEST(Form, ClickHandlerCanKeepTheFormOpen)
{
    OkCancelForm form;
    int attempts = 0;
    // The mrNone set by the handler must win over the mrOk of the button, or the first click would
    // close the form.
    form.ok.OnClick = [&](TObject*) {
        if (++attempts == 1) form.SetModalResult(mrNone);  // refuse the first OK
    };
    QTimer::singleShot(0, &form, [&] {
        QTest::mouseClick(&form.ok, Qt::LeftButton);
        // Queued after the refused close, so it runs once that has been handled.
        QTimer::singleShot(0, &form, [&] {
            EXPECT_TRUE(form.isVisible());
            QTest::mouseClick(&form.ok, Qt::LeftButton);
        });
    });
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(attempts, 2);
}

TEST(Form, CentresOverItsOwner)
{
    TForm owner;
    owner.SetBounds(100, 50, 400, 300);
    TForm dialog(&owner);
    dialog.SetClientWidth(200);
    dialog.SetClientHeight(100);
    dialog.CenterOverOwner();
    // The dialog starts half the difference in size from the owner's edge: with widths of 400 and
    // 200 and the owner at 100, that is 100 + 100 = 200.
    EXPECT_EQ(dialog.Left(), owner.Left() + (owner.Width() - dialog.Width()) / 2);
    EXPECT_EQ(dialog.Top(), owner.Top() + (owner.Height() - dialog.Height()) / 2);
}

TEST(Timer, KeepsFiringWhileAModalFormRuns)
{
    TForm form;
    TTimer timer;
    // A new timer is already enabled with an interval of 1000 ms, so SetInterval below changes one
    // that is running.
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 1000);
    int ticks = 0;
    timer.OnTimer = [&](TObject* s) {
        EXPECT_EQ(s, &timer);
        // No button is involved: setting the modal result from the timer is enough to end
        // ShowModal.
        if (++ticks == 3) form.SetModalResult(mrOk);
    };
    timer.SetInterval(5);
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_GE(ticks, 3);
    timer.SetEnabled(false);
    const int stopped = ticks;
    // 30 ms is six intervals of 5 ms, time enough for a timer still running to show itself.
    QTest::qWait(30);
    EXPECT_EQ(ticks, stopped);
}

TEST(ScrollBar, PageSizeLimitsThePositionAndChangesRunOnChange)
{
    TScrollBar bar(nullptr, sbVertical);
    int changes = 0;
    bar.OnChange = [&](TObject*) { ++changes; };
    bar.SetPageSize(10);
    bar.SetParams(0, 0, 99);
    bar.SetPosition(200);
    // The page has to fit inside the range, so the last position is 99 - 10 + 1 = 90, and 200 is
    // cut to it.
    EXPECT_EQ(bar.Position(), 90);
    EXPECT_GE(changes, 1);
}

TEST(ListBox, ItemIndexInCodeRunsNoClick)
{
    TListBox list;
    int clicks = 0;
    list.OnClick = [&](TObject*) { ++clicks; };
    list.Add(QStringLiteral("b"));
    list.Add(QStringLiteral("a"));
    list.SetItemIndex(1);
    EXPECT_EQ(list.ItemIndex(), 1);
    EXPECT_EQ(list.Strings(1), QStringLiteral("a"));
    // An index past the end gives an empty string.
    EXPECT_EQ(list.Strings(5), QString());
    // Sorting applies to the items already in the list, so b, a becomes a, b.
    list.SetSorted(true);
    EXPECT_EQ(list.Strings(0), QStringLiteral("a"));
    EXPECT_EQ(clicks, 0);
}

TEST(PageControl, ActivePageInCodeRunsNoChange)
{
    TPageControl pages;
    TTabSheet one(&pages, QStringLiteral("ｼﾐｭﾚｰｼｮﾝ画面"));
    TTabSheet two(&pages, QStringLiteral("ｲﾝﾀｰﾈｯﾄ接続"));
    int changes = 0;
    pages.OnChange = [&](TObject*) { ++changes; };
    // The first sheet becomes the active page without being asked for.
    EXPECT_EQ(pages.ActivePage(), &one);
    pages.SetActivePage(&two);
    EXPECT_EQ(pages.ActivePageIndex(), 1);
    EXPECT_EQ(two.Caption(), QStringLiteral("ｲﾝﾀｰﾈｯﾄ接続"));
    EXPECT_EQ(changes, 0);
}

TEST(ScrollBox, HidesTheHorizontalBarTracksTheThumbAndScrollsToTheLastShownRow)
{
    TScrollBox box;
    box.SetBounds(0, 0, 212, 100);
    box.SetHorzScrollBarVisible(false);
    box.SetVertScrollBarTracking(true);
    std::vector<TImage*> rows;
    for (int i = 0; i < 10; ++i) {
        // The content widget owns the rows, so they are not deleted here. At 300 wide they exceed
        // the 212 of the box, which would call for a horizontal bar if it were not switched off.
        rows.push_back(new TImage(box.Content()));
        rows.back()->SetBounds(0, 32 * i, 300, 32);
    }
    rows[9]->Hide();
    // The extent is fitted after the rows have been placed or hidden, here and again below.
    box.FitContent();
    box.show();
    EXPECT_EQ(box.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_TRUE(box.verticalScrollBar()->hasTracking());
    // Nine shown rows of 32: the content ends with the last of them.
    EXPECT_EQ(box.Content()->height(), 9 * 32);
    EXPECT_EQ(box.verticalScrollBar()->maximum(), 9 * 32 - box.viewport()->height());
    box.verticalScrollBar()->setValue(box.verticalScrollBar()->maximum());
    // The point 0, 32 is the bottom edge of the last shown row, which at the end of the scroll
    // range must meet the bottom of the viewport.
    EXPECT_EQ(rows[8]->mapTo(box.viewport(), QPoint(0, 32)).y(), box.viewport()->height());
    // Hiding rows shrinks it again.
    for (TImage* row : rows) row->Hide();
    box.FitContent();
    EXPECT_EQ(box.verticalScrollBar()->maximum(), 0);
}

}  // namespace
