// The palette editor through its real form: the working copy, the grid,
// cells, the sliders, and group renaming and exchange.

#include "catalogue/ColGroupName.h"
#include "catalogue/ColSet.h"
#include "catalogue/ColorModels.h"
#include "files/FileAc.h"
#include "mainwindow/Main.h"
#include "tests/common/FormDriver.h"
#include "tests/support/DialogResponder.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using colormodel::RgbColor;

// Mf holds the stored palette and form_ the working copy: SelCol exists in both, while the names
// are ColorGroupName in Mf and GroupName in form_. Tests open the dialog with ShowModal when the
// closing button matters, and otherwise call FormShow directly, which prepares the form without a
// modal loop.
class ColSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousFileAc_ = PFileAc;
        PFileAc = &fileAc_;
        mf_ = std::make_unique<TMf>();
        Mf = mf_.get();
        // Every page different, so a copy that misses one shows.
        for (int g = 0; g < kPaletteGroups; ++g) {
            StrToFixed(Mf->ColorGroupName[g], QStringLiteral("群%1").arg(g));
            for (int p = 0; p < kPalettePages; ++p)
                for (int c = 0; c < kPaletteCells; ++c) {
                    auto& page = Mf->SelCol[g][p];
                    // A cell is empty when page + cell + group is a multiple of 3. On page 0 of
                    // group 0 that empties cells 0, 3 and 6; tests rely on this pattern when they
                    // pick cells.
                    page.Enable[c] = (p + c + g) % 3 != 0;
                    // Group 0, page 1, cell 0 gets 10, which is red 10 with no green or blue;
                    // group 2, page 3, cell 4 gets 200034.
                    page.Color[c] = TColor((g * 100000 + p * 10 + c) & 0xFFFFFF);
                    page.Name[c] = QStringLiteral("n%1-%2-%3").arg(g).arg(p).arg(c);
                    page.Mark[c] = QStringLiteral("m%1").arg(p);
                    page.Info[c] = QStringLiteral("i%1").arg(c);
                }
        }
        Mf->OperGroup = 0;
        // Built last, when the palette, the names and the group it works from are already in
        // place.
        form_ = std::make_unique<TColSetForm>(Mf);
    }
    void TearDown() override
    {
        // The dialog was built on the main form, so it has to go first.
        form_.reset();
        Mf = nullptr;
        mf_.reset();
        // The tests after this one in the program find the file access as it was.
        PFileAc = previousFileAc_;
    }
    static bool SamePage(const TMfPaletteState::SELCOL& a, const TMfPaletteState::SELCOL& b)
    {
        for (int c = 0; c < kPaletteCells; ++c)
            if (a.Enable[c] != b.Enable[c] || a.Color[c] != b.Color[c] || a.Name[c] != b.Name[c] ||
                a.Mark[c] != b.Mark[c] || a.Info[c] != b.Info[c])
                return false;
        return true;
    }
    // The button argument is mbLeft for every call, so a test that wants another button changes
    // only the shift state. The offset of 5 puts the point inside the cell, clear of its edges.
    void Click(int row, int cell, TShiftState shift = TShiftState(ssLeft))
    {
        form_->ColorImageMouseDown(form_->ColorImage, mbLeft, shift, TColSetForm::CellLeft(cell) + 5,
                                   TColSetForm::RowTop(row) + 5);
    }
    TColor GridPixel(int x, int y) const { return form_->ColorImage->Picture()->Bitmap()->Canvas()->Pixels(x, y); }
    // Edits that must never reach the main form without OK.
    void EditEverything()
    {
        // The order matters: a click selects the cell that the following slider, text and button
        // calls act on. Cell 4 of page 3 is registered with a new colour and name, then cell 1 of
        // page 5 is emptied.
        Click(3, 4);
        form_->PenOparateImageMouseDown(0, 200);
        form_->PenOparateImageMouseUp(0);
        form_->NameEdit->SetText(QStringLiteral("新しい色"));
        form_->ColorSetBtnClick(form_->ColorSetBtn);
        Click(5, 1);
        form_->BlankBtnClick(form_->BlankBtn);
        // Choice 1 seen from group 0 is group 2, so the renamed group and its cells move to index
        // 2 and the old group 2 comes to index 0.
        form_->ApplyGroupRename(QStringLiteral("改名"), true, 1);
        // Setting the page is followed by a direct call of the change handler, which moves the
        // form to the tab's group. Here that ends on group 2, the new place of the edited cells.
        form_->PageControl->SetActivePage(form_->TabSheet3);
        form_->PageControlChange(form_->PageControl);
    }

    TFileAc fileAc_;
    TFileAc* previousFileAc_ = nullptr;
    std::unique_ptr<TMf> mf_;
    std::unique_ptr<TColSetForm> form_;
};

TEST_F(ColSetTest, EditsThenCancelLeaveThePaletteUntouched)
{
    // A full copy of the stored pages, kept on the heap because every page of every group is held
    // with its texts.
    auto before = std::make_unique<TMf::SELCOL[][kPalettePages]>(kPaletteGroups);
    for (int g = 0; g < kPaletteGroups; ++g)
        for (int p = 0; p < kPalettePages; ++p) before[g][p] = Mf->SelCol[g][p];
    const QString name0 = FixedToStr(Mf->ColorGroupName[0]);

    // The driver has to exist before ShowModal, which does not return until the dialog closes; the
    // edits and the button click run while it is open.
    FormDriver driver([this](TForm*) {
        EditEverything();
        QTest::mouseClick(form_->CancelBtn, Qt::LeftButton);
    });
    EXPECT_EQ(form_->ShowModal(), mrCancel);
    EXPECT_EQ(form_->ColorImage, nullptr);  // freed when the dialog closed
    // ASSERT stops at the first page that differs and prints its group and page, instead of
    // reporting every later one too.
    for (int g = 0; g < kPaletteGroups; ++g)
        for (int p = 0; p < kPalettePages; ++p) ASSERT_TRUE(SamePage(Mf->SelCol[g][p], before[g][p])) << g << "/" << p;
    EXPECT_EQ(FixedToStr(Mf->ColorGroupName[0]), name0);
    // The dialog ended on the third tab, but Cancel must not carry that group over.
    EXPECT_EQ(Mf->OperGroup, 0);
}

TEST_F(ColSetTest, OkCopiesAllPagesNamesAndTheShownGroup)
{
    FormDriver driver([this](TForm*) {
        EditEverything();
        QTest::mouseClick(form_->OKBtn, Qt::LeftButton);
    });
    EXPECT_EQ(form_->ShowModal(), mrOk);
    // The working copy can still be read after the dialog has closed, so it serves as the expected
    // value for each page.
    for (int g = 0; g < kPaletteGroups; ++g)
        for (int p = 0; p < kPalettePages; ++p) ASSERT_TRUE(SamePage(Mf->SelCol[g][p], form_->SelCol[g][p]));
    // Group 0, renamed, went to the third place (choice 1 from group 0).
    EXPECT_EQ(FixedToStr(Mf->ColorGroupName[2]), QStringLiteral("改名"));
    EXPECT_EQ(FixedToStr(Mf->ColorGroupName[0]), QStringLiteral("群2"));
    EXPECT_EQ(Mf->OperGroup, 2);
    // Page 3, cell 4 was edited in group 0 and is looked up in group 2, because the exchange moved
    // the cells together with the name.
    const auto& registered = Mf->SelCol[2][3];
    EXPECT_TRUE(registered.Enable[4]);
    EXPECT_EQ(registered.Name[4], QStringLiteral("新しい色"));
    EXPECT_FALSE(Mf->SelCol[2][5].Enable[1]);
    // The seed had already left this cell disabled (5 + 1 is a multiple of 3), so the emptied name
    // is what shows that the blanking arrived.
    EXPECT_TRUE(Mf->SelCol[2][5].Name[1].isEmpty());
}

TEST_F(ColSetTest, OpensOnTheMainFormsGroupWithNothingSelected)
{
    // The group is changed after the form was built, so the expected tab can only come from
    // FormShow reading it again.
    Mf->OperGroup = 2;
    form_->FormShow(form_.get());
    EXPECT_EQ(form_->PageControl->ActivePage(), form_->TabSheet3);
    EXPECT_EQ(form_->OperGroup, 2);
    EXPECT_EQ(form_->TabSheet2->Caption(), QStringLiteral("群1"));
    EXPECT_FALSE(form_->ColorSetBtn->Enabled());
    EXPECT_FALSE(form_->BlankBtn->Enabled());
    EXPECT_FALSE(form_->NameEdit->Visible());
    EXPECT_TRUE(form_->OKBtn->Default());
}

TEST_F(ColSetTest, GridCellsLabelsAndSelectionFrame)
{
    form_->FormShow(form_.get());
    const auto& page0 = form_->SelCol[0][0];
    ASSERT_TRUE(page0.Enable[1]);
    // The colour fills 39 by 18 pixels: offsets 0 to 38 across and 0 to 17 down belong to the
    // cell, and offset 39 is background again.
    EXPECT_EQ(GridPixel(TColSetForm::CellLeft(1), 4), page0.Color[1]);
    EXPECT_EQ(GridPixel(TColSetForm::CellLeft(1) + 38, 4 + 17), page0.Color[1]);
    EXPECT_EQ(GridPixel(TColSetForm::CellLeft(1) + 39, 4), TColSetForm::kGridBackground);  // right edge exclusive
    ASSERT_FALSE(page0.Enable[0]);
    EXPECT_EQ(GridPixel(TColSetForm::CellLeft(0) + 1, 5), TColSetForm::kEmptyCell);
    // Page 210 is inside the picture.
    EXPECT_EQ(TColSetForm::RowTop(209), 4602);
    const auto& last = form_->SelCol[0][209];
    // On page 209 the seed gives 209 + 8 = 217, which is not a multiple of 3, so cell 8 is in use
    // and is the one tested.
    const int c = last.Enable[8] ? 8 : 7;
    EXPECT_EQ(GridPixel(TColSetForm::CellLeft(c) + 1, 4619), last.Color[c]);
    EXPECT_EQ(GridPixel(TColSetForm::CellLeft(c) + 1, 4620), TColSetForm::kGridBackground);

    Click(0, 1);
    // The frame runs outside the coloured area, in the gap between cells: 2 and 3 pixels to the
    // left of the cell, and 41 from its left edge on the right side. Moving the selection must
    // therefore repaint background, not just the cells.
    EXPECT_EQ(GridPixel(TColSetForm::CellLeft(1) - 2, 2), clBlack);
    EXPECT_EQ(GridPixel(TColSetForm::CellLeft(1) - 3, 1), clBlack);
    Click(0, 2);  // the old frame is erased
    EXPECT_EQ(GridPixel(TColSetForm::CellLeft(1) - 3, 1), TColSetForm::kGridBackground);
    EXPECT_EQ(GridPixel(TColSetForm::CellLeft(2) + 41, 2), clBlack);
}

TEST_F(ColSetTest, HitTestAndMouseButtons)
{
    struct Hit {
        int x, y;
        bool hit;
        int row, cell;
    };
    // Cell 0 of row 0 answers from (64, 4) to (103, 21), while x 104 and y 22 fall in the gaps.
    // Columns step by 44 and rows by 22, so (108, 26) is the first pixel of row 1, cell 1, and row
    // 209 starts at 4 + 209 * 22 = 4602.
    const Hit hits[] = {{64, 4, true, 0, 0},   {103, 21, true, 0, 0}, {104, 10, false, 0, 0},
                        {108, 26, true, 1, 1}, {30, 10, false, 0, 0}, {70, 22, false, 0, 0},
                        {64 + 44 * 8 + 39, 4602, true, 209, 8}};
    for (const Hit& h : hits) {
        int row = -1, cell = -1;
        EXPECT_EQ(TColSetForm::HitCell(h.x, h.y, row, cell), h.hit) << h.x << "," << h.y;
        // Row and cell have a meaning only on a hit, so they are not compared after a miss.
        if (h.hit) {
            EXPECT_EQ(row, h.row);
            EXPECT_EQ(cell, h.cell);
        }
    }
    form_->FormShow(form_.get());
    // A shift state without ssLeft selects nothing, even though the button argument says left; -1
    // means no cell is selected.
    Click(2, 3, TShiftState(ssRight));
    EXPECT_EQ(form_->OperNumber[0], -1);
    Click(2, 3);
    EXPECT_EQ(form_->OperNumber[0], 3);
    EXPECT_EQ(form_->OperPage[0], 2);
    EXPECT_TRUE(form_->ColorSetBtn->Enabled());
}

TEST_F(ColSetTest, ReclickReloadsStoredColourAndEmptiedCellLoadsBlack)
{
    form_->FormShow(form_.get());
    Click(1, 0);
    // Cell 0 of page 1 is enabled by the seed and holds colour 10.
    const TColor stored = form_->SelCol[0][1].Color[0];
    // The second slider changes the current colour only. Nothing is registered, so the next click
    // on the same cell has to bring the stored colour back.
    form_->PenOparateImageMouseDown(1, 100);
    EXPECT_NE(RgbColor(form_->ColorR, form_->ColorG, form_->ColorB), stored);
    Click(1, 0);
    EXPECT_EQ(RgbColor(form_->ColorR, form_->ColorG, form_->ColorB), stored);

    // Blanking empties the cell in the working copy at once, but the edits are filled again only
    // by the next click on a cell.
    form_->BlankBtnClick(form_->BlankBtn);
    EXPECT_EQ(form_->NameEdit->Text(), QStringLiteral("n0-1-0"));  // the edits keep their texts
    EXPECT_EQ(GridPixel(TColSetForm::CellLeft(0) + 1, TColSetForm::RowTop(1) + 1), TColSetForm::kEmptyCell);
    Click(1, 0);
    EXPECT_EQ(RgbColor(form_->ColorR, form_->ColorG, form_->ColorB), TColor(0));
    EXPECT_TRUE(form_->NameEdit->Text().isEmpty());
}

TEST_F(ColSetTest, TabsKeepTheirOwnSelection)
{
    form_->FormShow(form_.get());
    Click(4, 4);
    form_->PageControl->SetActivePage(form_->TabSheet2);
    form_->PageControlChange(form_->PageControl);
    // Each group remembers its own selected cell. Nothing was selected in group 1, so the name
    // edit hides and the register button is disabled until the first tab returns.
    EXPECT_EQ(form_->OperGroup, 1);
    EXPECT_FALSE(form_->NameEdit->Visible());
    EXPECT_FALSE(form_->ColorSetBtn->Enabled());
    form_->PageControl->SetActivePage(form_->TabSheet1);
    form_->PageControlChange(form_->PageControl);
    EXPECT_TRUE(form_->NameEdit->Visible());
    EXPECT_EQ(form_->NameEdit->Text(), QStringLiteral("n0-4-4"));
    EXPECT_EQ(GridPixel(TColSetForm::CellLeft(4) - 2, TColSetForm::RowTop(4) - 2), clBlack);
}

TEST_F(ColSetTest, TextsAreCutToTwentyCharactersKeepingTheCaret)
{
    form_->FormShow(form_.get());
    Click(0, 1);
    form_->NameEdit->SetText(QStringLiteral("0123456789"));
    // With the caret after 01234, ten letters bring the text to 20 characters. Each of the last
    // five pushes one digit off the end, so 56789 disappears. If a cut moved the caret to the end,
    // the next letter would land there and be cut away itself.
    form_->NameEdit->setCursorPosition(5);
    QTest::keyClicks(form_->NameEdit, QStringLiteral("abcdefghijklmno"));
    EXPECT_EQ(form_->NameEdit->Text().size(), 20);
    EXPECT_EQ(form_->NameEdit->Text(), QStringLiteral("01234abcdefghijklmno"));
    // Typing a text hands the default role from the OK button to the register button, so Enter no
    // longer means OK.
    EXPECT_TRUE(form_->ColorSetBtn->Default());
    EXPECT_FALSE(form_->OKBtn->Default());
}

TEST_F(ColSetTest, TypedSliderValuesAndModeSwitches)
{
    form_->FormShow(form_.get());
    Click(0, 1);
    TEdit* r = form_->EditCol[0];
    r->SetText(QStringLiteral("255"));
    // The caret goes to the end, so typed digits are appended and Backspace takes the last one.
    r->setCursorPosition(3);
    QTest::keyClick(r, Qt::Key_7);  // a fourth digit is refused
    EXPECT_EQ(r->Text(), QStringLiteral("255"));
    QTest::keyClick(r, Qt::Key_Backspace);
    EXPECT_EQ(r->Text(), QStringLiteral("25"));
    EXPECT_EQ(form_->ColorR, 25);
    QTest::keyClick(r, Qt::Key_9);  // 259 is refused: back to 25
    EXPECT_EQ(r->Text(), QStringLiteral("25"));
    EXPECT_EQ(form_->ColorR, 25);
    QTest::keyClick(r, Qt::Key_A);
    EXPECT_EQ(r->Text(), QStringLiteral("25"));
    // The thumb sits 17 pixels to the right of its value, here at 42.
    EXPECT_EQ(form_->PenBar[0]->Left(), 25 + 17);
    // Ctrl+A selects the number, and the next digit replaces it.
    QTest::keyClick(r, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(r->selectedText(), QStringLiteral("25"));
    QTest::keyClick(r, Qt::Key_7);
    EXPECT_EQ(r->Text(), QStringLiteral("7"));
    EXPECT_EQ(form_->ColorR, 7);
    r->SetText(QStringLiteral("25"));
    // Text and value are put back to 25 together so that they agree again.
    form_->ColorR = 25;

    // The colour is set behind the edits' back; the mode switch has to compute the shown numbers
    // from these members.
    form_->ColorR = 10, form_->ColorG = 200, form_->ColorB = 100;
    form_->ColorMode2Btn->SetChecked(true);
    EXPECT_EQ(form_->ColorSliderMode, 2);
    EXPECT_EQ(form_->EditCol[0]->Text(), QStringLiteral("148"));
    EXPECT_EQ(form_->PenLabel[2]->Caption(), QStringLiteral("V"));
    form_->ColorMode0Btn->SetChecked(true);
    // Hue 148 is cut down from about 148.4, and converting it back would give a blue near 99. The
    // exact 100 shows that a mode switch changes the numbers shown, not the colour itself.
    EXPECT_EQ(RgbColor(form_->ColorR, form_->ColorG, form_->ColorB), RgbColor(10, 200, 100));
    // A refused key before the switch does not turn the program's own edit
    // texts into typed values.
    QTest::keyClick(form_->EditCol[2], Qt::Key_Z);
    form_->ColorMode2Btn->SetChecked(true);
    form_->ColorMode1Btn->SetChecked(true);
    EXPECT_EQ(RgbColor(form_->ColorR, form_->ColorG, form_->ColorB), RgbColor(10, 200, 100));
    // In mode 1 the first slider is the complement of blue: 255 - 100 = 155.
    EXPECT_EQ(form_->EditCol[0]->Text(), QStringLiteral("155"));

    form_->ColorMode2Btn->SetChecked(true);
    // The far right end of the hue slider gives 358, so the edit and ColorH never show 360 here.
    form_->PenOparateImageMouseDown(0, 275);
    EXPECT_EQ(form_->ColorH, 358);
    EXPECT_EQ(form_->EditCol[0]->Text(), QStringLiteral("358"));
}

TEST_F(ColSetTest, SwapExchangesCurrentAndBackground)
{
    form_->FormShow(form_.get());
    form_->ColorR = 1, form_->ColorG = 2, form_->ColorB = 3;
    form_->ColorChangeImageMouseDown(form_->ColorChangeImage, mbLeft, TShiftState(), 0, 0);
    // The background colour starts as black, so that is what the current colour becomes.
    EXPECT_EQ(RgbColor(form_->ColorR, form_->ColorG, form_->ColorB), TColor(0));
    EXPECT_EQ(RgbColor(form_->ColorBackR, form_->ColorBackG, form_->ColorBackB), RgbColor(1, 2, 3));
    EXPECT_EQ(form_->BackColorShape->Picture()->Bitmap()->Canvas()->Pixels(10, 10), RgbColor(1, 2, 3));
    EXPECT_EQ(form_->ColorChangeImage->Picture()->Bitmap()->Canvas()->Pixels(6, 3), clBlack);
}

TEST_F(ColSetTest, RenameAndExchangeTable)
{
    struct Case {
        int active, choice;
        bool swap;
        int target;
    };
    // The choice counts only the two groups that are not active: below the active index it is the
    // target itself, otherwise the target is one higher. From group 1, choice 0 is group 0 and
    // choice 1 is group 2. In the last case nothing is exchanged, so the choice is ignored and the
    // target is the active group.
    const Case cases[] = {{0, 0, true, 1}, {0, 1, true, 2}, {1, 0, true, 0}, {1, 1, true, 2},
                          {2, 0, true, 0}, {2, 1, true, 1}, {1, 1, false, 1}};
    for (const Case& k : cases) {
        Mf->OperGroup = k.active;
        form_->FormShow(form_.get());
        Click(7, 2);
        // Names and first cells are read just before the rename, so a case does not depend on what
        // the earlier ones left in the form.
        const QString oldTarget = FixedToStr(form_->GroupName[k.target]);
        const QString firstName = form_->SelCol[k.active][0].Name[0];
        const QString targetFirst = form_->SelCol[k.target][0].Name[0];
        form_->ApplyGroupRename(QStringLiteral("新名"), k.swap, k.choice);
        SCOPED_TRACE(testing::Message() << k.active << "/" << k.choice << "/" << k.swap);
        EXPECT_EQ(FixedToStr(form_->GroupName[k.target]), QStringLiteral("新名"));
        EXPECT_EQ(form_->SelCol[k.target][0].Name[0], firstName);
        EXPECT_EQ(form_->OperGroup, k.active);  // the active tab stays
        if (k.swap) {
            EXPECT_EQ(FixedToStr(form_->GroupName[k.active]), oldTarget);
            EXPECT_EQ(form_->SelCol[k.active][0].Name[0], targetFirst);
            EXPECT_EQ(form_->PageControl->ActivePage()->Caption(), oldTarget);
            // The selection stays with the tab, now over the other group's cell.
            EXPECT_EQ(form_->NameEdit->Text(), form_->SelCol[k.active][7].Name[2]);
        }
    }
}

TEST_F(ColSetTest, GroupNameDialogCancelChangesNothingAndLongNamesAreCut)
{
    form_->FormShow(form_.get());
    {
    // The inner block ends the driver's life once the name dialog has been answered, before the
    // results are checked.
    FormDriver cancel([](TForm* f) {
        auto* d = dynamic_cast<TColGroupNameForm*>(f);
        ASSERT_NE(d, nullptr);
        // Opened from group 0, the two radio buttons offer the other groups in index order.
        EXPECT_EQ(d->ChangeRadioBtn1->Caption(), QStringLiteral("群1"));
        EXPECT_EQ(d->ChangeRadioBtn2->Caption(), QStringLiteral("群2"));
        d->EditName->SetText(QStringLiteral("別名"));
        d->ChangeCheckBox->SetChecked(true);
        EXPECT_TRUE(d->GroupBox1->Visible());
        QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
    });
    form_->GroupNameBtnClick(form_->GroupNameBtn);
    }
    EXPECT_EQ(FixedToStr(form_->GroupName[0]), QStringLiteral("群0"));
    EXPECT_EQ(form_->TabSheet1->Caption(), QStringLiteral("群0"));

    // 29 characters; full-width ones take two bytes of the palette file's field.
    EXPECT_EQ(FitGroupName(QString(35, u'a')), QString(29, u'a'));
    // Fourteen full-width characters take 28 bytes; a fifteenth would make 30 and pass the limit
    // of 29.
    EXPECT_EQ(FitGroupName(QStringLiteral("色").repeated(20)), QStringLiteral("色").repeated(14));
    EXPECT_EQ(FitGroupName(QStringLiteral("ab色")), QStringLiteral("ab色"));
    // ApplyGroupRename applies the same cut by itself, so a long name that does not come from the
    // dialog is shortened too, with a warning.
    form_->ApplyGroupRename(QStringLiteral("色").repeated(20), false, 0);
    EXPECT_EQ(FixedToStr(form_->GroupName[0]), QStringLiteral("色").repeated(14));
    // Must stop the test here, because back() on an empty list is undefined.
    ASSERT_FALSE(testsupport::Dialogs().Messages().empty());
    EXPECT_EQ(testsupport::Dialogs().Messages().back().Icon, TMsgIcon::Warning);
}

}  // namespace
