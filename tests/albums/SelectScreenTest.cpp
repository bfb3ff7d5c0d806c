// The selection screen through the real main form: the folder column and
// its strip, paging, the chosen slot, and opening a scene.

#include "tests/albums/SelectFixture.h"

#include "tests/support/DialogResponder.h"
#include "tools/DemoFolder.h"

#include <QDir>
#include <QFile>

namespace {

// Builds scene folders on disk, starts the program on them and presses folder buttons, slots and
// arrows as a user would. SelectMode[0] is the index of the shown folder,
// TopItemsSelectTop[0][folder] the first list entry of that folder's page, and SelectImageNumber
// the chosen list entry, or -1 for none. Writing scenes needs a started form, so tests call Start
// first, then change the disk, then start again to have the folders scanned. Opening a scene takes
// a click that chooses the slot and a double click, and the return button leads back to this
// screen.
class SelectScreenTest : public SelectScreenFixture {};

TEST_F(SelectScreenTest, TopFolderScanOrdersTheColumnAndLeavesTheAlbumListAlone)
{
    Start();
    for (const char* name : {"外壁@2", "屋根@1", "見本", "提案@x"})
        ASSERT_TRUE(folder_.MakeFolder(QStringLiteral("ワーキング/") + QString::fromUtf8(name)));
    // Put in by hand so that a scan which clears or refills the list is noticed. The modes below
    // are set to non-zero values for the same reason: their reset must be visible.
    Mf->ListBox->Add(QStringLiteral("shown.qva"));
    Mf->SelectMode[0] = 3;
    Mf->SelectMode[1] = 1;
    Mf->SelectListMode[0] = 2;
    Mf->SetTopFolder();
    // Unnumbered folders follow in name order: 提案@x (U+63D0) before 見本 (U+898B).
    EXPECT_EQ(ButtonCaptions(), QStringList({QStringLiteral("屋根"), QStringLiteral("外壁"), QStringLiteral("提案"),
                                             QStringLiteral("見本")}));
    // The "@x" ending is dropped from the caption but kept in the directory name, which is needed
    // to find the folder on disk. As x is not a number, the folder sorts with the unnumbered ones.
    EXPECT_EQ(Mf->TopItemsDir[0][2], QStringLiteral("提案@x"));
    for (int t = 0; t < kTopFolderSlots; ++t) {
        EXPECT_EQ(Mf->SelectMode[t], 0);
        EXPECT_EQ(Mf->SelectListMode[t], 0);
    }
    // The album's list still matches the slots on screen.
    EXPECT_EQ(ListNames(), QStringList{QStringLiteral("shown.qva")});

    Mf->show();
    Mf->DisplaySelectImage();
    EXPECT_TRUE(Mf->SelectPanel->Visible());
    EXPECT_FALSE(Mf->MainPanel->Visible());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Mf->SelectBtn[i]->Visible(), i < 4) << i;
    EXPECT_FALSE(Mf->SelectTypeScrollImage->Visible());
    // Showing the screen, unlike the scan alone, refills the list from the first folder. That is
    // 屋根@1, which holds no scenes, so the entry added by hand is gone.
    EXPECT_TRUE(Mf->ListBox->Count() == 0);
}

TEST_F(SelectScreenTest, StripShowsFromEightFoldersAndMovesByArrowsAndDrag)
{
    Start();
    // Seven folders just fill the column, so no strip is needed; the eighth brings it in.
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(folder_.MakeFolder(QStringLiteral("ワーキング/f%1").arg(i)));
    Restart();
    EXPECT_FALSE(Mf->SelectTypeScrollImage->Visible());

    ASSERT_TRUE(folder_.MakeFolder(QStringLiteral("ワーキング/f7")));
    Restart();
    TImage* strip = Mf->SelectTypeScrollImage;
    ASSERT_TRUE(strip->Visible());
    // The scroll range is the number of folders minus the seven that fit: 8 - 7 = 1.
    EXPECT_EQ(Mf->SelectTypeScrollBar->Max(), 1);
    // The arrows are drawn into the strip; their own pictures stay hidden.
    EXPECT_FALSE(Mf->ScrollTopImage->Visible());
    EXPECT_FALSE(Mf->ScrollBottomImage->Visible());
    // Sizes are given at design scale and converted by the form, so the test holds at other
    // display ratios too.
    const int arrow = Mf->GetPositionDisplayRatio(28);
    const int height = strip->Height();
    EXPECT_EQ(height, Mf->GetPositionDisplayRatio(408));
    // The upper arrow at the top changes nothing.
    Press(strip, Qt::LeftButton, QPoint(3, 1));
    Release(strip, Qt::LeftButton, QPoint(3, 1));
    EXPECT_EQ(Mf->SelectTypeScrollPos, 0);
    EXPECT_FALSE(Mf->ScrollDrawing);
    // The lower arrow shows folders 1 to 7.
    Press(strip, Qt::LeftButton, QPoint(3, height - 1));
    Release(strip, Qt::LeftButton, QPoint(3, height - 1));
    EXPECT_EQ(Mf->SelectTypeScrollPos, 1);
    // Scrolling moves the buttons themselves: the first visible one sits at 0 and those before it
    // have negative tops.
    EXPECT_EQ(Mf->SelectBtn[1]->Top(), 0);
    EXPECT_LT(Mf->SelectBtn[0]->Top(), 0);

    // Twelve folders: a drag on the track, far below and far above it.
    for (int i = 8; i < 12; ++i) ASSERT_TRUE(folder_.MakeFolder(QStringLiteral("ワーキング/f%1").arg(i)));
    Restart();
    strip = Mf->SelectTypeScrollImage;
    const int m = 12 - 7;
    // One pixel below the upper arrow is already the track, so this press starts a drag instead of
    // a step. The position is still 0 there.
    Press(strip, Qt::LeftButton, QPoint(3, arrow + 1));
    EXPECT_TRUE(Mf->ScrollDrawing);
    EXPECT_EQ(Mf->SelectTypeScrollPos, 0);
    // The handler is called directly so that y can run far beyond the strip. The position has to
    // stop at m = 5 and, on the way back, at 0.
    for (int y = arrow; y < height + 400; y += 7) Mf->SelectTypeScrollImageMouseMove(strip, TShiftState(), 3, y);
    EXPECT_EQ(Mf->SelectTypeScrollPos, m);
    EXPECT_EQ(Mf->SelectBtn[m]->Top(), 0);
    for (int y = height + 400; y > -400; y -= 7) Mf->SelectTypeScrollImageMouseMove(strip, TShiftState(), 3, y);
    EXPECT_EQ(Mf->SelectTypeScrollPos, 0);
    // The release point lies on the upper arrow, yet it ends the drag and does not count as an
    // arrow press.
    Release(strip, Qt::LeftButton, QPoint(3, 0));
    EXPECT_FALSE(Mf->ScrollDrawing);
    // Without a drag, moving over the strip scrolls nothing.
    Mf->SelectTypeScrollImageMouseMove(strip, TShiftState(), 3, height - 1);
    EXPECT_EQ(Mf->SelectTypeScrollPos, 0);
}

TEST_F(SelectScreenTest, BackAndNextTurnWholePagesAndClearTheChosenSlot)
{
    Start();
    // Thirteen scenes make pages of 6, 6 and 1; two fit on a single page, and the third folder
    // stays empty. The names sort as p, q, r, which gives folder buttons 0, 1 and 2.
    WriteScenes(QStringLiteral("p"), 13);
    WriteScenes(QStringLiteral("q"), 2);
    ASSERT_TRUE(folder_.MakeFolder(QStringLiteral("ワーキング/r")));
    Restart();
    ASSERT_EQ(Mf->ListBox->Count(), 13);
    struct Page {
        int top;
        int backTag;
        int nextTag;
        QString firstCaption;
        int filled;
    };
    // Tag 3 marks a disabled arrow, which also has no picture; tag 0 marks one that can be
    // pressed. Slots beyond the filled ones must have lost both picture and caption, or a short
    // page would still show the previous page's scenes.
    const auto expectPage = [&](const Page& page) {
        EXPECT_EQ(Mf->TopItemsSelectTop[0][0], page.top);
        EXPECT_EQ(Mf->SelectBackBtn->Tag, page.backTag) << page.top;
        EXPECT_EQ(ShowsPicture(Mf->SelectBackBtn), page.backTag != 3) << page.top;
        EXPECT_EQ(Mf->SelectNextBtn->Tag, page.nextTag) << page.top;
        EXPECT_EQ(ShowsPicture(Mf->SelectNextBtn), page.nextTag != 3) << page.top;
        EXPECT_EQ(SlotLabel(0)->Caption(), page.firstCaption);
        for (int s = 0; s < kAlbumSlots; ++s) {
            EXPECT_EQ(ShowsPicture(SlotImage(s)), s < page.filled) << page.top << " slot " << s;
            EXPECT_EQ(SlotLabel(s)->Caption().isEmpty(), s >= page.filled) << page.top << " slot " << s;
        }
    };
    const Page pages[] = {{0, 3, 0, QStringLiteral("s00"), 6},
                          {6, 0, 0, QStringLiteral("s06"), 6},
                          {12, 0, 3, QStringLiteral("s12"), 1}};
    expectPage(pages[0]);
    Click(SlotImage(2));
    EXPECT_EQ(Mf->SelectImageNumber, 2);
    Click(Mf->SelectNextBtn);
    EXPECT_EQ(Mf->SelectImageNumber, -1);
    expectPage(pages[1]);
    // Slot 3 of the second page is entry 9, in the chosen look; Back clears it.
    Click(SlotImage(3));
    EXPECT_EQ(Mf->SelectImageNumber, 9);
    EXPECT_EQ(Mf->SelectPanelOut3->palette().color(QPalette::Window), ColorToQColor(0x904E00));
    EXPECT_EQ(Mf->SelectPanel3->palette().color(QPalette::Window), ColorToQColor(0x341E00));
    EXPECT_EQ(SlotLabel(3)->palette().color(QPalette::WindowText), ColorToQColor(0x9E5C00));
    // A neighbouring slot keeps the plain colour, so the chosen look is limited to the slot that
    // was clicked.
    EXPECT_EQ(Mf->SelectPanelOut2->palette().color(QPalette::Window), ColorToQColor(0xFFFFFF));
    Click(Mf->SelectBackBtn);
    EXPECT_EQ(Mf->SelectImageNumber, -1);
    EXPECT_EQ(Mf->SelectPanelOut3->palette().color(QPalette::Window), ColorToQColor(0xFFFFFF));
    expectPage(pages[0]);
    // A disabled Back ignores presses.
    Click(Mf->SelectBackBtn);
    expectPage(pages[0]);
    Click(Mf->SelectNextBtn);
    Click(Mf->SelectNextBtn);
    expectPage(pages[2]);
    // Empty slots on the last page are ignored.
    Click(SlotImage(1));
    EXPECT_EQ(Mf->SelectImageNumber, -1);
    Click(Mf->SelectNextBtn);
    expectPage(pages[2]);

    // Each folder keeps its page while the screen stays; showing it again
    // starts every folder at its first page.
    Click(Mf->SelectBackBtn);
    Click(Mf->SelectBtn[1]);
    EXPECT_EQ(Mf->SelectMode[0], 1);
    EXPECT_EQ(Mf->ListBox->Count(), 2);
    // Two scenes fit on one page, so neither arrow has anywhere to go.
    EXPECT_EQ(Mf->SelectNextBtn->Tag, 3);
    EXPECT_EQ(Mf->SelectBackBtn->Tag, 3);
    // A right-button press chooses a folder too.
    Click(Mf->SelectBtn[0], Qt::RightButton);
    EXPECT_EQ(Mf->SelectMode[0], 0);
    expectPage(pages[1]);
    Mf->DisplaySelectImage();
    EXPECT_EQ(Mf->SelectMode[0], 0);
    expectPage(pages[0]);
    // An empty folder disables both.
    Click(Mf->SelectBtn[2]);
    EXPECT_EQ(Mf->ListBox->Count(), 0);
    EXPECT_FALSE(ShowsPicture(Mf->SelectBackBtn));
    EXPECT_FALSE(ShowsPicture(Mf->SelectNextBtn));
    // Checked after accepted and ignored presses alike: none of them may leave the form's timer
    // flag switched off.
    EXPECT_TRUE(Mf->TimerFlag);
}

TEST_F(SelectScreenTest, ReceivedImagesPageByFour)
{
    Start();
    Mf->show();
    Mf->DisplaySelectImage();
    // The mode and the list are set by hand, so the arrows still reflect the empty album until
    // SetSelectBackNextImage works them out again for this mode.
    Mf->NowMode = kWebReceiveMode;
    for (int i = 0; i < 9; ++i) Mf->ListBox->Add(QStringLiteral("w%1.jpg").arg(i));
    Mf->SetSelectBackNextImage();
    // Nine images in pages of four start at 0, 4 and 8, the last holding one. This mode keeps its
    // page start in WebReceiveSelectTop, apart from the per-folder values.
    const struct {
        int top;
        int backTag;
        int nextTag;
    } pages[] = {{0, 3, 0}, {4, 0, 0}, {8, 0, 3}};
    for (const auto& page : pages) {
        EXPECT_EQ(Mf->WebReceiveSelectTop, page.top);
        EXPECT_EQ(Mf->SelectBackBtn->Tag, page.backTag) << page.top;
        EXPECT_EQ(Mf->SelectNextBtn->Tag, page.nextTag) << page.top;
        // The third pass clicks a disabled Next, which is why the page start is still 8 after the
        // loop.
        Click(Mf->SelectNextBtn);
    }
    EXPECT_EQ(Mf->WebReceiveSelectTop, 8);
    Click(Mf->SelectBackBtn);
    EXPECT_EQ(Mf->WebReceiveSelectTop, 4);
}

TEST_F(SelectScreenTest, FirstTickShowsTheFoldersAndADoubleClickOpensTheScene)
{
    Start();
    DemoFolderOptions options;
    options.photoWidth = 480;
    options.photoHeight = 320;
    options.textureSide = 64;
    const QString demo = MakeDemoFolder(folder_.Path(), options);
    ASSERT_FALSE(demo.isEmpty());
    // A numbered folder with one scene, then an unnumbered one with seven.
    const QString work = folder_.File(QStringLiteral("ワーキング/"));
    // Only the first demo scene's folder is kept, as 見本.
    const QString demoFolder = ExtractFilePath(demo);
    for (const FileEntry& e : ListFolder(work, QStringLiteral("*"), EntryKind::Folders))
        if (e.path + u'/' != demoFolder) { ASSERT_TRUE(QDir(e.path).removeRecursively()); }
    ASSERT_TRUE(QDir().rename(demoFolder, work + QStringLiteral("見本")));
    for (const FileEntry& e : ListFolder(work + QStringLiteral("見本/"), QStringLiteral("*.qva"), EntryKind::Files))
        if (e.name != ExtractFileName(demo)) { ASSERT_TRUE(QFile::remove(e.path)); }
    ASSERT_TRUE(folder_.MakeFolder(QStringLiteral("ワーキング/提案@1")));
    // The path in demo stopped being valid with the rename, so the source is rebuilt under the new
    // folder name.
    const QString source = work + QStringLiteral("見本/") + ExtractFileName(demo);
    ASSERT_TRUE(QFile::copy(source, work + QStringLiteral("提案@1/a.qva")));
    // With the kept demo scene this makes seven, one more than a page holds. The ending "@9" puts
    // g ahead of the unnumbered names.
    for (const char* name : {"b.qva", "c.qva", "d.qva", "e.qva", "f.qva", "g@9.qva"})
        ASSERT_TRUE(QFile::copy(source, work + QStringLiteral("見本/") + QString::fromLatin1(name)));
    Stop();

    Start();
    Mf->show();
    // Calls the tick directly, so the test does not depend on the timer's wait.
    Mf->TimerTimer(Mf);
    ASSERT_TRUE(Mf->SelectPanel->Visible());
    EXPECT_FALSE(Mf->MainPanel->Visible());
    EXPECT_EQ(ButtonCaptions(), QStringList({QStringLiteral("提案"), QStringLiteral("見本")}));
    EXPECT_TRUE(Mf->SelectBtn[0]->Visible());
    EXPECT_TRUE(Mf->SelectBtn[1]->Visible());
    EXPECT_EQ(Mf->ListBox->Count(), 1);

    Click(Mf->SelectBtn[1]);
    ASSERT_EQ(Mf->ListBox->Count(), 7);
    // The numbered scene comes first.
    EXPECT_EQ(SlotLabel(0)->Caption(), QStringLiteral("g"));
    Click(Mf->SelectNextBtn);
    EXPECT_EQ(Mf->TopItemsSelectTop[0][1], 6);
    EXPECT_TRUE(ShowsPicture(SlotImage(0)));
    EXPECT_FALSE(ShowsPicture(SlotImage(1)));
    // Read from the list before the scene opens, so the test does not have to know which name
    // sorts last.
    const QString opened = Mf->ListBox->Strings(6);

    Click(SlotImage(0));
    // The number is a list index and not a slot: page start 6 plus slot 0.
    EXPECT_EQ(Mf->SelectImageNumber, 6);
    QTest::mouseDClick(SlotImage(0), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    ASSERT_TRUE(Mf->SimPanel->Visible());
    EXPECT_FALSE(Mf->SelectPanel->Visible());
    EXPECT_EQ(Mf->NowQvaFullPathName, work + QStringLiteral("見本/") + opened);
    EXPECT_TRUE(FileExists(Mf->NowQvaFullPathName));

    Mf->SimReturnBtnMouseDown(Mf->SimReturnBtn, mbLeft, TShiftState(ssLeft), 1, 1);
    Mf->SimReturnBtnMouseUp(Mf->SimReturnBtn, mbLeft, TShiftState(), 1, 1);
    EXPECT_TRUE(Mf->SelectPanel->Visible());
    EXPECT_FALSE(Mf->SimPanel->Visible());
    // Coming back keeps the folder but not the page or the choice: folder 1 was left at entry 6
    // and is shown from entry 0 again.
    EXPECT_EQ(Mf->SelectMode[0], 1);
    EXPECT_EQ(Mf->TopItemsSelectTop[0][1], 0);
    EXPECT_EQ(SlotLabel(0)->Caption(), QStringLiteral("g"));
    EXPECT_EQ(Mf->SelectImageNumber, -1);
}

TEST_F(SelectScreenTest, DemoFolderShowsItsNumberedFoldersByTitleInNumberOrder)
{
    Start();
    DemoFolderOptions options;
    options.photoWidth = 240;
    options.photoHeight = 160;
    options.textureSide = 32;
    ASSERT_FALSE(MakeDemoFolder(folder_.Path(), options).isEmpty());
    Restart();
    // The titles are not in name order; the numbers in the folder names decide. The scene counts
    // checked below are 2, 1 and 1.
    EXPECT_EQ(ButtonCaptions(),
              QStringList({QStringLiteral("デモ住宅"), QStringLiteral("平屋"), QStringLiteral("家屋モード")}));
    EXPECT_EQ(Mf->ListBox->Count(), 2);
    EXPECT_TRUE(ShowsPicture(SlotImage(0)));
    EXPECT_TRUE(ShowsPicture(SlotImage(1)));
    Click(Mf->SelectBtn[1]);
    EXPECT_EQ(Mf->ListBox->Count(), 1);
    EXPECT_TRUE(ShowsPicture(SlotImage(0)));
    // The house-mode scene has its own folder and picture.
    Click(Mf->SelectBtn[2]);
    EXPECT_EQ(Mf->ListBox->Count(), 1);
    EXPECT_TRUE(ShowsPicture(SlotImage(0)));
}

// A search made in one scene is gone when the next scene opens: the field
// is empty and a part clicked on the photograph shows its textures.
TEST_F(SelectScreenTest, OpeningASceneEndsTheLastScenesSearch)
{
    Start();
    DemoFolderOptions options;
    options.photoWidth = 240;
    options.photoHeight = 160;
    options.textureSide = 32;
    ASSERT_FALSE(MakeDemoFolder(folder_.Path(), options).isEmpty());
    Restart();
    // Opens the first scene of the given folder. The single click makes the choice, and the double
    // click then opens it.
    auto open = [&](int album) {
        Click(Mf->SelectBtn[album]);
        Click(SlotImage(0));
        QTest::mouseDClick(SlotImage(0), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    };
    open(0);
    ASSERT_TRUE(Mf->SimPanel->Visible());
    Click(Mf->TextureBtn);
    ASSERT_EQ(Mf->NowColTexMode, 1);
    Press(Mf->SimSearchTextureImage);
    ASSERT_TRUE(Mf->SimSearchEdit->Visible());
    // This text matches no texture, so the search leaves a count of 0 and one message. That single
    // message is the baseline for the last check of the test.
    Mf->SimSearchEdit->SetText(QStringLiteral("ZZZ"));
    Press(Mf->SimSearchGoImage);
    ASSERT_TRUE(Mf->NowSearchMode);
    ASSERT_EQ(Mf->TextureSearchCnt, 0);
    ASSERT_EQ(testsupport::Dialogs().Messages().size(), 1u);
    Mf->SimReturnBtnMouseDown(Mf->SimReturnBtn, mbLeft, TShiftState(ssLeft), 1, 1);
    Mf->SimReturnBtnMouseUp(Mf->SimReturnBtn, mbLeft, TShiftState(), 1, 1);
    ASSERT_TRUE(Mf->SelectPanel->Visible());

    open(1);
    ASSERT_TRUE(Mf->SimPanel->Visible());
    EXPECT_FALSE(Mf->NowSearchMode);
    EXPECT_TRUE(Mf->SimSearchEdit->Text().isEmpty());
    EXPECT_FALSE(Mf->SimSearchEdit->Visible());
    EXPECT_FALSE(Mf->SimSearchStopImage->Visible());
    // The strip in texture mode, then a part picked on the photograph.
    Mf->NowColTexMode = 1;
    const int t = 0;
    const TMf::LAYER& l = Mf->Layer[Mf->SimTypeReal[t][0]];
    // The layer must have been made before its header and table are read below.
    ASSERT_TRUE(l.PageMake);
    TPoint at{-1, -1};
    // Finds the first table entry of 255, row by row. A negative at.x means nothing found yet and
    // stops both loops once it is set. Adding Pos turns layer coordinates into photograph
    // coordinates.
    for (int y = 0; y < l.BInfo->biHeight && at.x < 0; ++y)
        for (int x = 0; x < l.BInfo->biWidth && at.x < 0; ++x)
            if (l.Table[std::size_t(y) * l.BInfo->biWidth + x] == 255) at = TPoint{x + l.Pos.x, y + l.Pos.y};
    ASSERT_GE(at.x, 0);
    const int before = Mf->SimTypeNow;
    // If this type were already current, picking the part could not show up as a change.
    ASSERT_NE(before, t);
    // ScalePar counts in ten-thousandths: at 5000, x = 101 gives 50 after the division drops its
    // remainder, which corresponds to 100 on the photograph. The added 1 keeps the click from
    // falling short of the pixel found.
    QTest::mouseClick(Mf->SimImage, Qt::LeftButton, Qt::NoModifier,
                      QPoint(at.x * Mf->ScalePar / 10000 + Mf->SimImageLeftPos + 1,
                             at.y * Mf->ScalePar / 10000 + Mf->SimImageTopPos + 1));
    EXPECT_NE(Mf->SimTypeNow, before);  // a part in front of it may answer
    // A search carried over from the first scene would leave this list empty, as "ZZZ" matched
    // nothing. The unchanged message count confirms that no search ran again.
    EXPECT_GT(Mf->ListBoxMat->Count(), 0);
    EXPECT_EQ(testsupport::Dialogs().Messages().size(), 1u);
}

}  // namespace
