// The print-text dialogs: the layout-comment button's dispatch through the
// real main form on the demo scene, and each dialog's layout, limits and
// storing through its controls.

#include "albums/ImageCopy.h"
#include "printsheets/Coment.h"
#include "printsheets/ComentArrange.h"
#include "printsheets/ComentDorsk.h"
#include "printsheets/ComentItemEdit.h"
#include "printsheets/ComentZarar.h"
#include "platform/Graphics.h"
#include "platform/Strings.h"
#include "platform/UiControls.h"
#include "tests/common/FormDriver.h"
#include "tests/mainwindow/MainFixture.h"
#include "tests/support/DialogResponder.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <memory>
#include <string>

namespace {

using testsupport::Dialogs;

// Qt counts this one character as two QChars, so 99 letters followed by it make 101 units and a
// cut at 100 would fall between its halves.
const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // one surrogate pair

// Reads the bitmap behind the control, not the widget on screen, so x and y are bitmap pixels and
// must lie inside the picture.
QRgb PixelOf(TImage* image, int x, int y) { return image->Picture()->Bitmap()->Image().pixel(x, y); }

// Paints pattern-bar picture p one solid colour, so a copy of it is seen.
void PaintPatternButton(int p, TColor color)
{
    // The index is the same number that ImageSimPtn holds, so painting picture 8 and setting a
    // slot to 8 makes that slot show this colour.
    TImage* button = Mf->SimPtnUpBtn[p];
    // An ASSERT inside a helper ends the helper only; the calling test goes on.
    ASSERT_NE(button, nullptr);
    // A fixed source size keeps the exact pixel rows and columns checked in the tests below
    // independent of the picture loaded before.
    button->Picture()->Bitmap()->SetSize(40, 40);
    TCanvas* c = button->Canvas();
    c->Brush.Color = color;
    c->Brush.Style = bsSolid;
    c->FillRect(Rect(0, 0, 40, 40));
}

// Reaches the print screen by the same click a user makes, so that the preview compared before and
// after a dialog has been rendered from a real scene.
class PrintTextsDemoTest : public DemoSceneTest {
protected:
    void EnterPrintScreen()
    {
        WriteDemo();
        OpenScene();
        QTest::mouseClick(Mf->SimImagePrintBtn, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        ASSERT_TRUE(Mf->PrintPanel->Visible());
    }
    // Presses and releases the layout-comment button while action drives
    // every form that runs modally.
    void PressLayoutButton(std::function<void(TForm*)> action)
    {
        // The driver has to exist before the click. The dialog runs modally inside mouseClick,
        // which returns only when the dialog has closed, so action is the one chance to reach its
        // controls. The driver goes away at the end of this function.
        FormDriver driver(std::move(action));
        QTest::mouseClick(Mf->PrintLayoutFormImage, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    }
    QImage Preview() const { return Mf->PrintImage->Picture()->Bitmap()->Image(); }
};

// Changes something in every dialog, cancels it, and then checks that the stored texts, the logo
// choice, the arrangement values and the preview are as they were. Kinds 0 to 5 belong to the
// comment dialog, 6 to 8 to the customer dialog and 9 to the arrangement; 1, 2 and 4 are left out
// of the table.
TEST_F(PrintTextsDemoTest, EachKindOpensItsDialogAndCancelChangesNothing)
{
    EnterPrintScreen();
    // Gives the customer dialog a remark to lose: its branch below clears the memo, and the entry
    // would come back empty if Cancel stored it.
    Mf->ImageComentEstimate[4] = QStringLiteral("備考");
    const QImage preview = Preview();
    const QString title = Mf->ImageTitle;
    const bool logo = Mf->PrintLogoDisplayFlag;
    struct Case {
        int kind;
        std::string dialog;
    };
    const Case cases[] = {{0, "comment"}, {3, "comment"}, {5, "comment"},  {6, "customer"},
                          {7, "customer"}, {8, "customer"}, {9, "arrangement"}};
    for (const Case& c : cases) {
        // The kind is set straight into the field, without a click on a layout picture, so the
        // preview on screen stays the one saved above and any redraw by a cancelled dialog can
        // show up as a difference.
        Mf->PrintType = c.kind;
        // Starts empty for each kind, so a button press that opens no dialog fails the comparison
        // with c.dialog instead of passing on the last kind's name.
        std::string seen;
        PressLayoutButton([&seen](TForm* form) {
            if (auto* f = dynamic_cast<TComentForm*>(form)) {
                seen = "comment";
                f->TitleEdit->SetText(QStringLiteral("変えた"));
                f->Memo1->SetText(QStringLiteral("x"));
                f->LogoRadioBtn1->SetChecked(true);
            } else if (auto* z = dynamic_cast<TComentZararForm*>(form)) {
                seen = "customer";
                z->TitleEdit->SetText(QStringLiteral("変えた"));
                z->Memo->Clear();
                z->LogoRadioBtn1->SetChecked(true);
            } else if (auto* a = dynamic_cast<TComentArrangeForm*>(form)) {
                seen = "arrangement";
                // One margin step and one line step away from the starting 10 and 5, which are
                // checked after the cancel.
                a->MarginLeftUpBtn->click();
                a->HorDnBtn->click();
            }
            // Every dialog's cancel button is captioned "ｷｬﾝｾﾙ".
            for (TButton* b : form->findChildren<TButton*>())
                if (b->Caption() == QStringLiteral("ｷｬﾝｾﾙ")) QTest::mouseClick(b, Qt::LeftButton);
        });
        EXPECT_EQ(seen, c.dialog) << c.kind;
        EXPECT_EQ(Mf->ImageTitle, title) << c.kind;
        EXPECT_TRUE(Mf->ImageComent[0][0].isEmpty()) << c.kind;
        EXPECT_EQ(Mf->ImageComentEstimate[4], QStringLiteral("備考")) << c.kind;
        EXPECT_EQ(Mf->PrintLogoDisplayFlag, logo) << c.kind;
        EXPECT_EQ(Mf->PrintArrangeMarginLeftPar, 10) << c.kind;
        EXPECT_EQ(Mf->PrintArrangeRuledLineHor, 5) << c.kind;
        EXPECT_EQ(Preview(), preview) << c.kind;
        EXPECT_TRUE(Mf->TimerFlag) << c.kind;
        // The button must show its released picture again once the dialog is gone, and TimerFlag
        // must be back on.
        EXPECT_EQ(Mf->PrintLayoutFormImage->Picture()->Bitmap()->Image(),
                  Mf->PrintLayoutFormUpImage->Picture()->Bitmap()->Image())
            << c.kind;
    }
}

// Stores seven remark lines through kind 7, then reopens as kind 8 to see what comes back. The
// first half checks the stored entries, the second how they are loaded into the memo, so the order
// of the two presses matters.
TEST_F(PrintTextsDemoTest, CustomerTextsKeepFiveRemarkLinesCutTo100)
{
    EnterPrintScreen();
    Mf->PrintType = 7;
    const QString x120(120, QLatin1Char('x'));
    // 99 letters plus a pair are 101 units. Cutting at 100 would keep half a pair, so the whole
    // pair has to go and 99 letters remain.
    const QString pairAtCut = QString(99, QLatin1Char('y')) + kEmoji;
    PressLayoutButton([&](TForm* form) {
        auto* z = dynamic_cast<TComentZararForm*>(form);
        ASSERT_NE(z, nullptr);
        // Kind 7: no slot picture, everything 42 pixels up.
        EXPECT_FALSE(z->SelectBtnPanel1->Visible());
        EXPECT_FALSE(z->SelectBtnPanel2->Visible());
        EXPECT_EQ(z->NormalPanel->Top(), 52 - 42);
        EXPECT_EQ(z->ClientHeight(), 384 - 42);
        EXPECT_EQ(z->DateEdit->Text(), QStringLiteral(" 年 月 日"));
        // Seven lines for five places: the empty second line counts as one of the five, and "f"
        // and "g" are dropped.
        z->Memo->SetLines({QStringLiteral("a"), QString(), QStringLiteral("c"), x120, pairAtCut,
                           QStringLiteral("f"), QStringLiteral("g")});
        // The single-line fields have a shorter limit than the remarks: 60 letters go in and 48
        // are stored.
        z->HakkoEdit->SetText(QString(60, QLatin1Char('h')));
        z->SesyuEdit->SetText(QStringLiteral("施主"));
        QTest::mouseClick(z->OKBtn, Qt::LeftButton);
    });
    EXPECT_EQ(Mf->ImageComentEstimate[0], QString(48, QLatin1Char('h')));
    EXPECT_EQ(Mf->ImageComentEstimate[3], QStringLiteral("施主"));
    // Memo line n is stored in entry 4 + n, so the five lines fill entries 4 to 8.
    EXPECT_EQ(Mf->ImageComentEstimate[4], QStringLiteral("a"));
    // An empty line keeps its place in storage; "c" therefore lands in entry 6 and does not move
    // up to 5.
    EXPECT_EQ(Mf->ImageComentEstimate[5], QString());
    EXPECT_EQ(Mf->ImageComentEstimate[6], QStringLiteral("c"));
    EXPECT_EQ(Mf->ImageComentEstimate[7], x120.left(100));
    EXPECT_EQ(Mf->ImageComentEstimate[8], QString(99, QLatin1Char('y')));  // the pair is not split

    // The next opening skips the empty entry.
    Mf->PrintType = 8;
    PressLayoutButton([&](TForm* form) {
        auto* z = dynamic_cast<TComentZararForm*>(form);
        ASSERT_NE(z, nullptr);
        // Five entries give four memo lines, because loading leaves out the empty one although
        // storing kept it.
        EXPECT_EQ(z->Memo->Lines(), QStringList({QStringLiteral("a"), QStringLiteral("c"), x120.left(100),
                                                 QString(99, QLatin1Char('y'))}));
        // Kind 8: two slot pictures, one above the other, 42 pixels more.
        EXPECT_TRUE(z->SelectBtnPanel1->Visible());
        EXPECT_TRUE(z->SelectBtnPanel2->Visible());
        EXPECT_GT(z->SelectBtnPanel2->Top(), z->SelectBtnPanel1->Top());
        EXPECT_EQ(z->ClientHeight(), 384 + 42);
        EXPECT_EQ(z->NormalPanel->Top(), 52 + 42);
        QTest::mouseClick(z->CancelBtn, Qt::LeftButton);
    });
}

TEST_F(PrintTextsDemoTest, ANewSubjectAndUntickedLineShowInThePreview)
{
    EnterPrintScreen();
    ASSERT_EQ(Mf->PrintType, 4);
    ASSERT_GT(Mf->ListPrintCnt, 0);
    const QString sceneTitle = Mf->ImageTitle;
    ASSERT_FALSE(sceneTitle.isEmpty());
    const QImage before = Preview();
    PressLayoutButton([&](TForm* form) {
        auto* f = dynamic_cast<TComentForm*>(form);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->TitleEdit->Text(), sceneTitle);
        f->TitleEdit->SetText(QStringLiteral("新しい件名"));
        QTest::mouseClick(f->OKBtn, Qt::LeftButton);
    });
    EXPECT_EQ(Mf->ImageTitle, QStringLiteral("新しい件名"));
    const QImage titled = Preview();
    // Equal sizes make the strips compared below cover the same part of the page; without this a
    // changed size alone would count as a changed title.
    ASSERT_EQ(titled.size(), before.size());
    // The title band at the top of the page changed.
    EXPECT_NE(titled.copy(0, 0, titled.width(), titled.height() / 10),
              before.copy(0, 0, before.width(), before.height() / 10));

    // "項目編集" in the comment dialog: the first legend line unticked.
    PressLayoutButton([&](TForm* form) {
        // The driver calls this lambda for the inner dialog too, so it runs nested: first for the
        // comment dialog, then, from within the click on ItemEditBtn, for the item dialog.
        if (auto* items = dynamic_cast<TComentItemEditForm*>(form)) {
            ASSERT_NE(items->SelectUploadCheckBox[0], nullptr);
            EXPECT_TRUE(items->SelectUploadCheckBox[0]->Checked());
            items->SelectUploadCheckBox[0]->SetChecked(false);
            QTest::mouseClick(items->OkBtn, Qt::LeftButton);
        } else if (auto* f = dynamic_cast<TComentForm*>(form)) {
            // This click returns only after the item dialog has been closed by the branch above.
            // Only then is OK pressed on the comment dialog, so the two dialogs close from the
            // inside out.
            QTest::mouseClick(f->ItemEditBtn, Qt::LeftButton);
            QTest::mouseClick(f->OKBtn, Qt::LeftButton);
        }
    });
    EXPECT_FALSE(Mf->ListPrintPageCheck[0]);
    const QImage fewer = Preview();
    // Only the legend (below the title band) changed.
    EXPECT_EQ(fewer.copy(0, 0, fewer.width(), fewer.height() / 10),
              titled.copy(0, 0, titled.width(), titled.height() / 10));
    // With the top tenth proved equal, a difference in the whole picture must come from below the
    // title band.
    EXPECT_NE(fewer, titled);
}

// The dialogs on their own over a started main form.
class PrintTextDialogTest : public MainFormTest {
protected:
    // The base fixture is set up first, then the main form is started; the dialogs take their
    // starting values from Mf and store back into it.
    void SetUp() override
    {
        MainFormTest::SetUp();
        Start();
    }
};

// Builds one comment dialog per kind and checks which slot panels, logo choice, subject and memo
// it shows and where the rest moves to. The logo panel's top is the anchor: buttons and form
// height are counted from it.
TEST_F(PrintTextDialogTest, CommentLayoutFollowsTheKind)
{
    struct Case {
        int kind;
        bool panels[4];
        int logoTop;  // -1: hidden
        int buttonsLeft;
        int width;
    };
    const Case cases[] = {
        {0, {true, false, false, false}, 120, 124, 340}, {1, {true, true, false, false}, 190, 124, 340},
        {2, {true, true, true, true}, 190, 208, 662},    {3, {true, true, true, false}, 190, 208, 662},
        {4, {true, false, false, false}, -1, 124, 340},  {5, {true, false, false, false}, -1, 124, 340},
    };
    for (const Case& c : cases) {
        TComentForm form(c.kind, Mf);
        form.show();
        for (int i = 0; i < 4; ++i) EXPECT_EQ(form.SlotPanel(i)->Visible(), c.panels[i]) << c.kind << " " << i;
        EXPECT_EQ(form.LogoPanel->Visible(), c.logoTop >= 0) << c.kind;
        // A hidden logo panel still has a position, and kinds 4 and 5 leave it at 190, so the
        // buttons under it stay as low as for kinds 1 to 3.
        const int logoTop = c.logoTop >= 0 ? c.logoTop : 190;
        EXPECT_EQ(form.LogoPanel->Top(), logoTop) << c.kind;
        EXPECT_EQ(form.OkCancelPanel->Left(), c.buttonsLeft) << c.kind;
        // The buttons start 41 pixels below the logo panel's top: at 161 for kind 0 (120 + 41) and
        // at 231 for the others (190 + 41).
        EXPECT_EQ(form.OkCancelPanel->Top(), logoTop + 33 + 8) << c.kind;
        EXPECT_EQ(form.ItemEditBtn->Top(), logoTop + 33 + 8) << c.kind;
        EXPECT_EQ(form.Width(), c.width) << c.kind;
        // Adds 33 for the button row and 34 below it, which gives 228 for kind 0 and 298 for the
        // other kinds.
        EXPECT_EQ(form.Height(), logoTop + 33 + 8 + 33 + 34) << c.kind;
        EXPECT_EQ(form.SubjectNamePanel->Visible(), c.kind != 5) << c.kind;
        EXPECT_EQ(form.ItemEditBtn->Visible(), c.kind != 5) << c.kind;
        EXPECT_EQ(form.Memo1->Visible(), c.kind < 4) << c.kind;
        if (c.kind >= 4) {
            EXPECT_EQ(form.Panel1->Left(), 130);
        }
        if (c.kind == 3) {
            EXPECT_EQ(form.Panel2->Left(), 334);
            EXPECT_EQ(form.Panel2->Top(), 48);
            EXPECT_EQ(form.Panel3->Top(), 119);
        }
        form.hide();
    }
}

TEST_F(PrintTextDialogTest, SubjectAndMemosKeepTheirLimits)
{
    TComentForm form(0, Mf);
    form.show();
    TEdit* title = form.TitleEdit;
    // Typed letters, a paste and SetText are each tried, since text can reach the field in all
    // three ways and the limit of 48 has to hold for each.
    QTest::keyClicks(title, QString(60, QLatin1Char('t')));
    EXPECT_EQ(title->Text(), QString(48, QLatin1Char('t')));
    // A paste in the middle: the text is cut, the caret stays after the paste.
    title->SetText(QString(40, QLatin1Char('a')));
    title->SetSelStart(10);
    // 40 letters plus 20 make 60, so 12 are cut from the end: 10 a, 20 b and 18 a remain. The
    // caret belongs after the last pasted letter, at 10 + 20 = 30, and not at the end of the text.
    title->insert(QString(20, QLatin1Char('b')));
    EXPECT_EQ(title->Text(), QString(10, QLatin1Char('a')) + QString(20, QLatin1Char('b')) + QString(18, QLatin1Char('a')));
    EXPECT_EQ(title->SelStart(), 30);
    // The cut never splits a surrogate pair.
    title->SetText(QString(47, QLatin1Char('a')) + kEmoji);
    // 47 letters and the pair make 49 units, one too many; removing just one would leave half a
    // pair, so both go.
    EXPECT_EQ(title->Text(), QString(47, QLatin1Char('a')));

    TMemo* memo = form.Memo1;
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("ab"));
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("cd"));
    // Return adds no line break, so the second pair of letters follows directly on the first.
    EXPECT_EQ(memo->Text(), QStringLiteral("abcd"));
    EXPECT_FALSE(form.isHidden());  // Enter in the memo did not press OK
    QTest::keyClicks(memo, QString(40, QLatin1Char('m')));
    // Four letters are already there, so only 34 of the 40 typed fit.
    EXPECT_EQ(memo->Text().size(), 38);
}

// Gives three slots a pattern each and reads the copied pixels: pattern 8 as a band with grey
// above and below, pattern 0 filling the square, and 9 with no picture at all.
TEST_F(PrintTextDialogTest, SlotPicturesCopyThePatternBar)
{
    PaintPatternButton(0, TColor(RGB(200, 0, 0)));
    PaintPatternButton(8, TColor(RGB(0, 0, 200)));
    Mf->ImageSimPtn[0] = 8;
    Mf->ImageSimPtn[1] = 0;
    Mf->ImageSimPtn[2] = 9;  // no slot pattern: stays grey
    TComentForm form(2, Mf);
    form.show();
    const QRgb grey = qRgb(55, 55, 55);
    EXPECT_EQ(PixelOf(form.SelectBtnImage[0], 20, 3), grey);
    // Pattern 8 is drawn in rows 7 to 30 only, so the checks sit on its first and last row and on
    // grey rows outside them.
    EXPECT_EQ(PixelOf(form.SelectBtnImage[0], 20, 7), qRgb(0, 0, 200));
    EXPECT_EQ(PixelOf(form.SelectBtnImage[0], 20, 30), qRgb(0, 0, 200));
    EXPECT_EQ(PixelOf(form.SelectBtnImage[0], 20, 31), grey);
    EXPECT_EQ(PixelOf(form.SelectBtnImage[1], 0, 0), qRgb(200, 0, 0));
    EXPECT_EQ(PixelOf(form.SelectBtnImage[1], 38, 38), qRgb(200, 0, 0));
    EXPECT_EQ(PixelOf(form.SelectBtnImage[2], 20, 20), grey);
    // OK stores the logo choice; the slot patterns stay those of the screen.
    form.LogoRadioBtn1->SetChecked(true);
    form.OKBtn->Click();
    // The first radio button means no logo, so ticking it turns the flag off.
    EXPECT_FALSE(Mf->PrintLogoDisplayFlag);
    EXPECT_EQ(Mf->ImageSimPtn[0], 8);
    EXPECT_EQ(Mf->ImageSimPtn[2], 9);
    form.hide();
    // Hiding the form drops its slot pictures and clears the pointers, so every pixel check has to
    // come before hide().
    EXPECT_EQ(form.SelectBtnImage[0], nullptr);
}

TEST_F(PrintTextDialogTest, LegendLineChoice)
{
    // No legend lines: an empty list, OK changes nothing.
    Mf->ListPrintCnt = 0;
    // All ticks are on beforehand, so an OK that wrote anything else for the empty list would be
    // noticed.
    for (bool& b : Mf->ListPrintPageCheck) b = true;
    {
        TComentItemEditForm form(Mf);
        form.show();
        EXPECT_EQ(form.SelectBtn[0], nullptr);
        form.OkBtn->Click();
        for (bool b : Mf->ListPrintPageCheck) EXPECT_TRUE(b);
    }
    Mf->ListPrintCnt = 10;
    for (int i = 0; i < 10; ++i) StrToFixed(Mf->ListPrint[i].PageName, QStringLiteral("部位%1").arg(i));
    {
        TComentItemEditForm form(Mf);
        EXPECT_EQ(form.Panel1->findChild<TLabel*>()->Caption(), QStringLiteral("項\u3000目"));
        form.show();
        QScrollBar* bar = form.SelectTypeScrollBox->verticalScrollBar();
        // Ten rows need 320 pixels, 63 more than the box has.
        EXPECT_GT(bar->maximum(), 0);  // ten rows of 32 do not fit in 257
        EXPECT_EQ(form.SelectBtn[9]->Top(), 9 * 32);
        EXPECT_EQ(form.SelectBtn[9]->Width(), 309);
        EXPECT_EQ(form.SelectUpload[9]->Left(), 309);
        // Rows exist only up to ListPrintCnt; the entries after them stay null, so check before
        // using an index.
        EXPECT_EQ(form.SelectBtn[10], nullptr);
        form.SelectUploadCheckBox[3]->SetChecked(false);
        QTest::mouseClick(form.CancelBtn, Qt::LeftButton);
        // Until OK is pressed the untick lives in the check box alone; Cancel leaves the main
        // form's flag on.
        EXPECT_TRUE(Mf->ListPrintPageCheck[3]);
        form.SelectUploadCheckBox[3]->SetChecked(false);
        QTest::mouseClick(form.OkBtn, Qt::LeftButton);
        EXPECT_FALSE(Mf->ListPrintPageCheck[3]);
        EXPECT_TRUE(Mf->ListPrintPageCheck[4]);
    }
    TComentItemEditForm again(Mf);
    again.show();
    // A new dialog takes its ticks from the stored flags: row 3 comes up unticked and its
    // neighbour ticked.
    EXPECT_FALSE(again.SelectUploadCheckBox[3]->Checked());
    EXPECT_TRUE(again.SelectUploadCheckBox[2]->Checked());
}

// Starts each value close to one of its limits so that a few clicks must run into it, then checks
// the colour choice, the pattern picture and what OK stores.
TEST_F(PrintTextDialogTest, ArrangementStepsClampAndOkStores)
{
    EXPECT_EQ(Mf->PrintArrangeTextureTabColor, 3239554);
    // These have to be set before the dialog is created, which starts from them. Margins count in
    // tenths, so 198 is shown as 19.8.
    Mf->PrintArrangeMarginLeftPar = 198;
    Mf->PrintArrangeMarginTopPar = 3;
    Mf->PrintArrangeRuledLineHor = 9;
    Mf->PrintArrangeRuledLineVer = 4;
    {
        TComentArrangeForm form(Mf);
        form.show();
        EXPECT_EQ(form.MarginLeftLabel->Caption(), QStringLiteral("19.8"));
        EXPECT_EQ(form.MarginRightLabel->Caption(), QStringLiteral("1.0"));
        // One step from 198 would pass the upper limit, so the value stops at 200; in the same way
        // the top margin goes from 3 to 0.
        form.MarginLeftUpBtn->click();
        EXPECT_EQ(form.MarginLeftPar, 200);
        EXPECT_EQ(form.MarginLeftLabel->Caption(), QStringLiteral("20.0"));
        form.MarginTopDnBtn->click();
        EXPECT_EQ(form.MarginTopPar, 0);
        EXPECT_EQ(form.MarginTopLabel->Caption(), QStringLiteral("0.0"));
        // Three clicks from 9 stop at 10, and three clicks down from 4 stop at 3, so the two line
        // settings differ in which limit they meet. Their captions are padded to three characters.
        for (int i = 0; i < 3; ++i) form.HorUpBtn->click();
        for (int i = 0; i < 3; ++i) form.VerDnBtn->click();
        EXPECT_EQ(form.RuledLineHorPos, 10);
        EXPECT_EQ(form.HorLabel->Caption(), QStringLiteral(" 10"));
        EXPECT_EQ(form.RuledLineVerPos, 3);
        EXPECT_EQ(form.VerLabel->Caption(), QStringLiteral("  3"));

        // A cancelled colour dialog keeps the swatch; a chosen colour paints it.
        Dialogs().QueueColor(-1);
        QTest::mousePress(form.PenColorShape, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        EXPECT_EQ(form.TextureTabColor, 3239554);
        EXPECT_EQ(form.PenColorShape->Brush.Color, 3239554);
        Dialogs().QueueColor(TColor(RGB(1, 2, 3)));
        QTest::mousePress(form.PenColorShape, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        EXPECT_EQ(form.TextureTabColor, TColor(RGB(1, 2, 3)));
        // Grabs the drawn swatch, which shows that the new colour was painted and not merely kept
        // in the brush.
        EXPECT_EQ(form.PenColorShape->grab().toImage().pixel(17, 16), qRgb(1, 2, 3));
        // The cancelled press counts as well: both presses opened the dialog.
        EXPECT_EQ(Dialogs().ColorDialogCount(), 2);

        // The pattern picture shows the first slot's pattern.
        PaintPatternButton(8, TColor(RGB(0, 0, 200)));
        // Setting the field does not redraw anything by itself here; the test calls
        // PaintPatternPicture afterwards.
        form.ImageSimPtn = 8;
        form.PaintPatternPicture();
        EXPECT_EQ(PixelOf(form.SelectBtnImage, 10, 1), qRgb(25, 80, 104));
        // Pattern 8 is a band here too, in rows 2 to 25, with the background colour in the rows
        // just outside.
        EXPECT_EQ(PixelOf(form.SelectBtnImage, 10, 2), qRgb(0, 0, 200));
        EXPECT_EQ(PixelOf(form.SelectBtnImage, 10, 25), qRgb(0, 0, 200));
        EXPECT_EQ(PixelOf(form.SelectBtnImage, 10, 26), qRgb(25, 80, 104));
        form.OKBtn->Click();
    }
    EXPECT_EQ(Mf->PrintArrangeMarginLeftPar, 200);
    EXPECT_EQ(Mf->PrintArrangeMarginTopPar, 0);
    EXPECT_EQ(Mf->PrintArrangeRuledLineHor, 10);
    EXPECT_EQ(Mf->PrintArrangeRuledLineVer, 3);
    EXPECT_EQ(Mf->PrintArrangeTextureTabColor, TColor(RGB(1, 2, 3)));
    // The 8 was set on the dialog only, so finding it here proves that OK hands over the pattern
    // along with the margins, lines and colour.
    EXPECT_EQ(Mf->ImageSimPtn[0], 8);
    // The next opening starts from the stored values.
    TComentArrangeForm again(Mf);
    again.show();
    EXPECT_EQ(again.MarginLeftLabel->Caption(), QStringLiteral("20.0"));
    EXPECT_EQ(again.HorLabel->Caption(), QStringLiteral(" 10"));
}

TEST_F(PrintTextDialogTest, ArrangementPictureChoosesThroughThePatternCopyDialog)
{
    PaintPatternButton(1, TColor(RGB(200, 0, 0)));
    Mf->ImageSimPtn[0] = 0;
    TComentArrangeForm form(Mf);
    form.show();
    QString caption;
    // Read by choose through its reference capture, so one lambda serves both passes: it cancels
    // first and accepts after the flag is flipped.
    bool cancel = true;
    auto choose = [&](TForm* dialog) {
        auto* copy = dynamic_cast<TImageCopyForm*>(dialog);
        ASSERT_NE(copy, nullptr);
        caption = copy->Caption();
        if (cancel) {
            QTest::mouseClick(copy->CancelBtn, Qt::LeftButton);
            return;
        }
        QTest::mouseClick(copy->DesBtn[0], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));  // pattern 1
        QTest::mouseClick(copy->OKBtn, Qt::LeftButton);
    };
    const QImage before = form.SelectBtnImage->Picture()->Bitmap()->Image();
    {
        // The block ends the driver's life before the checks, and the second pass creates its own.
        FormDriver driver(choose);
        QTest::mouseClick(form.SelectBtnImage, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    }
    EXPECT_EQ(caption, QStringLiteral("印刷する画像のパターンを選択"));
    EXPECT_EQ(form.ImageSimPtn, 0);
    EXPECT_EQ(form.SelectBtnImage->Picture()->Bitmap()->Image(), before);
    cancel = false;
    {
        FormDriver driver(choose);
        QTest::mouseClick(form.SelectBtnImage, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    }
    EXPECT_EQ(form.ImageSimPtn, 1);
    // The picture has a border: column 10 holds the pattern's red while column 0 keeps the
    // background.
    EXPECT_EQ(PixelOf(form.SelectBtnImage, 10, 10), qRgb(200, 0, 0));
    EXPECT_EQ(PixelOf(form.SelectBtnImage, 0, 10), qRgb(25, 80, 104));
    // Cancel of the arrangement dialog keeps the main form's pattern.
    EXPECT_EQ(Mf->ImageSimPtn[0], 0);
}

// The last button of the pattern-copy dialog chooses slot 9: the picture
// shows no pattern, and OK hands the choice on.
TEST_F(PrintTextDialogTest, SlotNineIsTakenAndStoredByOk)
{
    // Slot 0 starts out red, so grey after the choice proves that the old picture was removed.
    PaintPatternButton(0, TColor(RGB(200, 0, 0)));
    Mf->ImageSimPtn[0] = 0;
    TComentForm form(2, Mf);
    form.show();
    {
        FormDriver driver([](TForm* dialog) {
            auto* copy = dynamic_cast<TImageCopyForm*>(dialog);
            ASSERT_NE(copy, nullptr);
            QTest::mouseClick(copy->DesBtn[8], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
            QTest::mouseClick(copy->OKBtn, Qt::LeftButton);
        });
        form.ChooseSlotPattern(0);
    }
    // With pattern 0 current, button n of the copy dialog stands for pattern n + 1: the first gave
    // 1 in the test above, and button 8 gives 9.
    EXPECT_EQ(form.ImageSimPtn[0], 9);
    EXPECT_EQ(PixelOf(form.SelectBtnImage[0], 20, 20), qRgb(55, 55, 55));
    form.OKBtn->Click();
    EXPECT_EQ(Mf->ImageSimPtn[0], 9);
}

// The form is never shown, so the captions checked here must be set by its constructor alone.
// Group box indexes start at 0 and the captions at 1, hence ３ for index 2.
TEST_F(PrintTextDialogTest, BoardPanelDialogCarriesItsControls)
{
    TComentDorskForm form(Mf);
    EXPECT_EQ(form.Caption(), QStringLiteral("レイアウト画面"));
    EXPECT_EQ(form.MeshGroupBox[2]->Caption(), QStringLiteral("メッシュ部位３"));
    EXPECT_EQ(form.KindRadioBtn1->Caption(), QStringLiteral("ソルヴェイン"));
}

}  // namespace
