// The strip and the texture lists through the main form: texture folders
// made by the test, drawing checked on the strip's pixels.

#include "files/FileAc.h"
#include "mainwindow/Main.h"
#include "platform/Files.h"
#include "platform/Strings.h"
#include "tests/support/DialogResponder.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr TColor kBackground = 0xE6E6E6;
constexpr TColor kMarkColor = 0x00FF00;  // the in-use mark's drawn pixels

// Drives DisplayColTexImage on a form with ten texture slots. A test writes files, picks the
// folder with ShowFolder, describes the material in use through Record, and then reads the pixels,
// scroll bars and ListBoxMat. Nothing is drawn until the test asks for it, so settings have to be
// made before that call.
class StripTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousFileAc_ = PFileAc;
        PFileAc = &fileAc_;
        mf_ = std::make_unique<TMf>();
        Mf = mf_.get();
        StrToFixed(Mf->TolvexJExePath, folder_.Path());
        Mf->DisplayRatio = 1.0;
        Mf->TexDispMax = 10;
        // True sorts the list by the mark in each texture's record, false by file date.
        Mf->TexSortMode = true;
        for (int i = 0; i < kPalettePages; ++i) Mf->ColorDispPage[i] = i;
        for (int i = 0; i < Mf->TexDispMax; ++i) {
            Mf->ColTexLabelImage[i] = new TImage(Mf->ColTexPanel);
            Mf->ColTexLabelImage[i]->Hide();
        }
        // The in-use mark: pure red (left out) around a green centre.
        TBitmap* mark = Mf->ColorClickImage->Picture()->Bitmap();
        mark->SetSize(11, 11);
        mark->Canvas()->Brush.Color = clRed;
        mark->Canvas()->FillRect(Rect(0, 0, 11, 11));
        mark->Canvas()->Brush.Color = kMarkColor;
        mark->Canvas()->FillRect(Rect(3, 3, 8, 8));
        // Mesh[0], which several tests change directly, exists only from here on.
        ASSERT_TRUE(Mf->MakeMeshTable(0));
        Mf->SimPageCnt = 1;
        Mf->SimTypeGroupCnt[0] = 1;
        Mf->SimTypeReal[0][0] = 0;
        Mf->SimTypeNow = 0;
        // Both buttons start enabled, so a test can see which one the form disables.
        Mf->ColorBtn->SetEnabled(true);
        Mf->TextureBtn->SetEnabled(true);
    }
    void TearDown() override
    {
        // The table is released while the form is alive, and Mf is cleared before the form is
        // destroyed.
        Mf->DeleteMeshTable(0);
        Mf = nullptr;
        mf_.reset();
        // The tests after this one in the program find the file access as it was.
        PFileAc = previousFileAc_;
    }

    // A solid-colour 24-bit BMP texture; color is 0x00BBGGRR.
    void WriteTexture(const QString& relative, TColor color, int size = 16)
    {
        QDir().mkpath(QFileInfo(folder_.File(relative)).absolutePath());
        QImage image(size, size, QImage::Format_RGB888);
        image.fill(QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
        ASSERT_TRUE(image.save(folder_.File(relative), "BMP"));
    }
    // Only the mark varies between tests, as it is the sort key and decides whether a strip label
    // is shown; the other fields are fixed fillers.
    void WriteRecord(const QString& relative, const QString& mark)
    {
        char16_t corp[101] = u"Maker";
        char16_t name[101] = u"Name";
        char16_t markText[101] = {};
        StrToFixed(markText, mark);
        char16_t price[101] = u"100";
        char16_t info[101] = u"";
        ASSERT_TRUE(fileAc_.SaveMatSize(nullptr, folder_.File(relative), false, 1000, 0, corp, name, markText, price,
                                        info));
    }
    QStringList ListedNames() const
    {
        QStringList out;
        for (int i = 0; i < Mf->ListBoxMat->Count(); ++i) out << Mf->ListBoxMat->Strings(i);
        return out;
    }
    TColor StripPixel(int x, int y) const { return Mf->ColTexImage->Picture()->Bitmap()->Canvas()->Pixels(x, y); }
    // Looks the record up by the current image pattern and type on each call, so it follows a
    // change of either. The reference lets a test write straight into the form.
    TMf::SETDATA& Record() { return Mf->Setdata[0][Mf->OperImagePattern][Mf->SimTypeNow]; }
    void ShowFolder(const QString& relative)
    {
        // Only notes the folder and the texture mode; the list is read on the next display call.
        Mf->FolderClickName[0] = folder_.File(relative);
        Mf->NowColTexMode = 1;
    }

    testsupport::TempProgramFolder folder_;
    TFileAc fileAc_;
    TFileAc* previousFileAc_ = nullptr;
    std::unique_ptr<TMf> mf_;
};

TEST_F(StripTest, TextureListHasBitmapsThenJpegsOrderedByMark)
{
    WriteTexture(QStringLiteral("tex/b.bmp"), 0x0000FF);
    WriteTexture(QStringLiteral("tex/a.bmp"), 0x0000FF);
    // The hidden file, the PNG and the folder named like a bitmap must all stay out of the list.
    WriteTexture(QStringLiteral("tex/.hidden.bmp"), 0x0000FF);
    WriteTexture(QStringLiteral("tex/notes.png"), 0x0000FF);
    // The copy holds BMP data under a .jpg name, which is enough for the listing, as that goes by
    // the extension.
    ASSERT_TRUE(QFile::copy(folder_.File(QStringLiteral("tex/a.bmp")), folder_.File(QStringLiteral("tex/c.jpg"))));
    QDir().mkpath(folder_.File(QStringLiteral("tex/folder.bmp")));
    WriteRecord(QStringLiteral("tex/a.bmp"), QStringLiteral("Z-1"));
    WriteRecord(QStringLiteral("tex/b.bmp"), QStringLiteral("z-1"));
    WriteRecord(QStringLiteral("tex/c.jpg"), QStringLiteral("A-1"));

    const QString folder = folder_.File(QStringLiteral("tex/"));
    Mf->GetTextureFile(folder);
    EXPECT_EQ(Mf->TextureFullPath, folder);
    // Mark A-1 puts the JPEG ahead of both bitmaps, so the order by mark runs across the two file
    // types.
    EXPECT_EQ(ListedNames(), (QStringList{"c.jpg", "a.bmp", "b.bmp"}));

    // By date, newest first.
    std::int64_t now = 0;
    ASSERT_TRUE(FileGetModTime(folder + QStringLiteral("a.bmp"), now));
    // Times are set 100 apart because files written one after another could share the same time.
    ASSERT_TRUE(FileSetModTime(folder + QStringLiteral("a.bmp"), now + 100));
    ASSERT_TRUE(FileSetModTime(folder + QStringLiteral("b.bmp"), now - 100));
    ASSERT_TRUE(FileSetModTime(folder + QStringLiteral("c.jpg"), now));
    Mf->TexSortMode = false;
    Mf->GetTextureFile(folder);
    EXPECT_EQ(ListedNames(), (QStringList{"a.bmp", "c.jpg", "b.bmp"}));
}

TEST_F(StripTest, SameFolderKeepsTheFirstShownTextureAnotherFolderResetsIt)
{
    // Numbers are padded to two digits so that the order by name is also the order by number.
    for (int i = 0; i < 30; ++i) WriteTexture(QStringLiteral("tex/t%1.bmp").arg(i, 2, 10, QChar(u'0')), 0x808080, 2);
    WriteTexture(QStringLiteral("other/x.bmp"), 0x808080, 2);
    ShowFolder(QStringLiteral("tex"));
    Mf->DisplayColTexImage(false);
    // Stands in for a user who has scrolled; the second display of the same folder must leave it
    // alone.
    Mf->TexturePageTop = 12;
    Mf->DisplayColTexImage(false);
    EXPECT_EQ(Mf->TexturePageTop, 12);
    ShowFolder(QStringLiteral("other"));
    Mf->DisplayColTexImage(false);
    EXPECT_EQ(Mf->TexturePageTop, 0);
}

TEST_F(StripTest, MissingTextureFolderShowsAnEmptyStrip)
{
    ShowFolder(QStringLiteral("no such folder"));
    Mf->DisplayColTexImage(true);
    EXPECT_EQ(Mf->ListBoxMat->Count(), 0);
    EXPECT_EQ(Mf->SearchTexPageCnt, 0);
    // isHidden reports the widget's own state, so it can be checked although the form itself is
    // never shown.
    EXPECT_TRUE(Mf->TexScrollBar->isHidden());
    EXPECT_TRUE(Mf->ColScrollBar->isHidden());
    // Ten slots of 152 pixels and one closing line, 1521 in all.
    EXPECT_EQ(Mf->ColTexImage->Width(), 152 * 10 + 1);
    for (int x : {1, 70, 800, 1519}) EXPECT_EQ(StripPixel(x, 45), kBackground) << x;
    EXPECT_TRUE(testsupport::Dialogs().Messages().empty());
    UnicodeString entry;
    EXPECT_FALSE(Mf->GetStripTextureEntry(0, entry));
}

TEST_F(StripTest, ThumbnailsLabelsAndTheMarkOfTheWornTexture)
{
    WriteTexture(QStringLiteral("tex/blue.bmp"), 0xFF0000);
    WriteTexture(QStringLiteral("tex/red.bmp"), 0x0000FF);
    WriteRecord(QStringLiteral("tex/blue.bmp"), QStringLiteral("B-1"));
    ShowFolder(QStringLiteral("tex"));
    Record().MaterialReadFlag = true;
    // The texture in use is matched by its file name, with MaterialReadFlag set.
    StrToFixed(Record().MaterialName, QStringLiteral("red.bmp"));
    Mf->DisplayColTexImage(false);

    ASSERT_EQ(ListedNames(), (QStringList{"red.bmp", "blue.bmp"}));  // no record sorts first
    // Slots are 152 wide, so x 75 is near the middle of the first and 152 + 75 of the second.
    EXPECT_EQ(StripPixel(75, 60), TColor(0x0000FF));
    EXPECT_EQ(StripPixel(152 + 75, 60), TColor(0xFF0000));
    EXPECT_EQ(StripPixel(2 * 152 + 75, 60), kBackground);
    // The mark sits at (5, 10) of the worn slot; its red border is left out.
    EXPECT_EQ(StripPixel(5 + 5, 10 + 5), kMarkColor);
    EXPECT_EQ(StripPixel(5 + 0, 10 + 0) != kMarkColor, true);
    EXPECT_NE(StripPixel(152 + 5 + 5, 10 + 5), kMarkColor);
    // Only the texture with a record has a label.
    EXPECT_TRUE(Mf->ColTexLabelImage[0]->isHidden());
    EXPECT_FALSE(Mf->ColTexLabelImage[1]->isHidden());
    EXPECT_EQ(Mf->ColTexLabelImage[1]->Left(), 152 + 2);
    // The strip asked the thumbnails to be cached.
    EXPECT_TRUE(QFile::exists(folder_.File(QStringLiteral("tex/blue.VMB"))));

    UnicodeString entry;
    ASSERT_TRUE(Mf->GetStripTextureEntry(1, entry));
    EXPECT_EQ(entry, QStringLiteral("blue.bmp"));
    EXPECT_FALSE(Mf->GetStripTextureEntry(2, entry));
}

TEST_F(StripTest, LargeFolderIsListedWholeAndScrollsToTheWornTexture)
{
    // More textures than the old fixed display table had room for.
    for (int i = 0; i < 600; ++i) WriteTexture(QStringLiteral("big/t%1.bmp").arg(i, 3, 10, QChar(u'0')), 0x404040, 1);
    ShowFolder(QStringLiteral("big"));
    Record().MaterialReadFlag = true;
    StrToFixed(Record().MaterialName, QStringLiteral("t595.bmp"));
    // True asks the strip to bring the texture in use into view; with false it keeps its place.
    Mf->DisplayColTexImage(true);
    EXPECT_EQ(Mf->SearchTexPageCnt, 600);
    EXPECT_EQ(Mf->SearchTexPage.size(), 600u);
    EXPECT_FALSE(Mf->TexScrollBar->isHidden());
    // The last top position that still fills ten slots is 600 - 10 = 590. Texture 595 would start
    // beyond it, so the top stops at 590 and slot 9 shows index 599.
    EXPECT_EQ(Mf->TexScrollBar->Max(), 590);
    EXPECT_EQ(Mf->TexturePageTop, 590);
    UnicodeString entry;
    ASSERT_TRUE(Mf->GetStripTextureEntry(9, entry));
    EXPECT_EQ(entry, QStringLiteral("t599.bmp"));
}

TEST_F(StripTest, ShorterListKeepsTheFirstShownTextureInsideIt)
{
    for (int i = 0; i < 30; ++i) WriteTexture(QStringLiteral("tex/t%1.bmp").arg(i, 2, 10, QChar(u'0')), 0x404040, 1);
    ShowFolder(QStringLiteral("tex"));
    Mf->DisplayColTexImage(false);
    int position = 20;
    Mf->TexScrollBarScroll(Mf->TexScrollBar, scPosition, position);
    EXPECT_EQ(Mf->TexturePageTop, 20);
    // Files removed while the strip shows the end of the list.
    for (int i = 0; i < 5; ++i) QFile::remove(folder_.File(QStringLiteral("tex/t%1.bmp").arg(i, 2, 10, QChar(u'0'))));
    Mf->DisplayColTexImage(false);
    EXPECT_EQ(Mf->TexturePageTop, 15);
    UnicodeString entry;
    ASSERT_TRUE(Mf->GetStripTextureEntry(9, entry));
    EXPECT_EQ(entry, QStringLiteral("t29.bmp"));
    // Only t25 to t29 remain. They fit in the strip, so the top returns to 0 and slots 0 to 4 are
    // the only ones filled.
    for (int i = 5; i < 25; ++i) QFile::remove(folder_.File(QStringLiteral("tex/t%1.bmp").arg(i, 2, 10, QChar(u'0'))));
    Mf->DisplayColTexImage(false);
    EXPECT_EQ(Mf->TexturePageTop, 0);
    EXPECT_TRUE(Mf->TexScrollBar->isHidden());
    EXPECT_TRUE(Mf->GetStripTextureEntry(4, entry));
    EXPECT_FALSE(Mf->GetStripTextureEntry(5, entry));
}

TEST_F(StripTest, TenTexturesNeedNoScrollBarElevenDo)
{
    for (int i = 0; i < 10; ++i) WriteTexture(QStringLiteral("tex/t%1.bmp").arg(i), 0x404040, 1);
    ShowFolder(QStringLiteral("tex"));
    Mf->DisplayColTexImage(false);
    EXPECT_TRUE(Mf->TexScrollBar->isHidden());
    WriteTexture(QStringLiteral("tex/t10.bmp"), 0x404040, 1);
    Mf->DisplayColTexImage(false);
    EXPECT_FALSE(Mf->TexScrollBar->isHidden());
    // Eleven textures in ten slots leave a single step to scroll.
    EXPECT_EQ(Mf->TexScrollBar->Max(), 1);
}

TEST_F(StripTest, ColourPagesCellsGreyEmptyCellsAndTheWornCell)
{
    TMf::SELCOL& page = Mf->SelCol[0][4];
    page.Enable[2] = true;
    page.Color[2] = 0x3366CC;
    page.Enable[3] = true;
    page.Color[3] = 0x00AA00;
    Mf->NowColTexMode = 0;
    Mf->DispColorPageMax = 5;
    // For a colour, the cell in use is given by page and cell number, and MaterialColorFlag must
    // be set.
    Record().MaterialColorFlag = true;
    Record().SelColPage = 4;
    Record().SelColNumber = 3;
    Mf->DisplayColTexImage(true);

    // Five columns of 304 pixels and the closing line.
    EXPECT_EQ(Mf->ColTexImage->Width(), 304 * 5 + 1);
    EXPECT_TRUE(Mf->ColScrollBar->isHidden());
    EXPECT_EQ(DisplayColLine[0], 30);
    EXPECT_EQ(DisplayColLine[2], Mf->ColTexImage->Picture()->Height() - 1);
    // Page 4 sits in column 1, row 1.
    const int x0 = 304 + 70 + 1;
    const int top = 31;
    EXPECT_EQ(StripPixel(x0 + 2 * 26 + 20, top + 25), TColor(0x3366CC));
    // Cell 1 was never enabled and so is painted grey.
    EXPECT_EQ(StripPixel(x0 + 1 * 26 + 20, top + 25), TColor(0x808080));
    EXPECT_EQ(StripPixel(x0 + 3 * 26 + 20, top + 25), TColor(0x00AA00));
    // The mark lies at (5, 10) inside the cell, the same offset as in a texture slot.
    EXPECT_EQ(StripPixel(x0 + 3 * 26 + 5 + 5, top + 10 + 5), kMarkColor);
    EXPECT_EQ(StripPixel(x0 + 3 * 26 + 5, top + 10), TColor(0x00AA00));  // red of the mark left out
    EXPECT_NE(StripPixel(x0 + 2 * 26 + 5 + 5, top + 10 + 5), kMarkColor);
    // Grid lines.
    EXPECT_EQ(StripPixel(x0 + 100, 30), clBlack);
    EXPECT_EQ(StripPixel(70, 45), clBlack);
    // Each cell's last pixel column is its dividing line.
    EXPECT_EQ(StripPixel(x0 + 26 - 1, 45), clBlack);
}

TEST_F(StripTest, WornColourPageScrollsIntoView)
{
    Mf->NowColTexMode = 0;
    Mf->DispColorPageMax = 60;
    // Sixty pages make 20 columns of three; five are visible, so the last position is 15.
    Mf->ColScrollBar->SetParams(0, 0, (60 + 2) / 3 - 5);
    Record().MaterialColorFlag = true;
    Record().SelColPage = 40;
    Mf->DisplayColTexImage(true);
    EXPECT_FALSE(Mf->ColScrollBar->isHidden());
    // Page 40 is in column 40 / 3 = 13, whose first page is 39. The 15 visible pages are then 39
    // to 53.
    EXPECT_EQ(Mf->ColScrollBar->Position(), 13);
    EXPECT_EQ(Mf->ColorDispPage[0], 39);
    EXPECT_EQ(Mf->ColorDispPage[14], 53);
}

TEST_F(StripTest, ModeFollowsTheFirstMeshPage)
{
    // Here 1 limits the page to colours and 2 to textures. The form switches away from a mode that
    // is not allowed and disables its button.
    Mf->Mesh[0]->TolvexJMatSelect = 1;
    Mf->NowColTexMode = 1;
    Mf->DisplayColTexImage(false);
    EXPECT_EQ(Mf->NowColTexMode, 0);
    EXPECT_FALSE(Mf->TextureBtn->Enabled());
    EXPECT_TRUE(Mf->ColorBtn->Enabled());
    Mf->Mesh[0]->TolvexJMatSelect = 2;
    Mf->DisplayColTexImage(false);
    EXPECT_EQ(Mf->NowColTexMode, 1);
    EXPECT_FALSE(Mf->ColorBtn->Enabled());
}

TEST_F(StripTest, WindowPageOfAHouseSceneListsTheWindowColours)
{
    WriteTexture(QStringLiteral("テクスチャ/窓カラー/w1.bmp"), 0x00FFFF);
    WriteTexture(QStringLiteral("tex/t1.bmp"), 0x404040);
    Mf->HouseProjectMode = true;
    // Both the house mode and this page name are set, and the window colour folder is then listed
    // in place of the folder chosen below.
    StrToFixed(Mf->Mesh[0]->PageName, QStringLiteral("窓"));
    ShowFolder(QStringLiteral("tex"));
    Record().MaterialReadFlag = true;
    // For window colours the file in use comes from this field, not from MaterialName.
    StrToFixed(Record().HouseWindowColorName, QStringLiteral("w1.bmp"));
    Mf->DisplayColTexImage(false);
    EXPECT_EQ(ListedNames(), QStringList{"w1.bmp"});
    EXPECT_EQ(StripPixel(5 + 5, 10 + 5), kMarkColor);
}

TEST_F(StripTest, TextureTreeFolderStaysInsideTheRoot)
{
    TMf::MESH& m = *Mf->Mesh[0];
    const QString root = folder_.File(QStringLiteral("テクスチャ/Wall/"));
    StrToFixed(m.PageDirectory, root);
    Mf->NowColTexMode = 1;
    Mf->DisplayTextureTree();
    // The chosen folder is given without the root's trailing slash.
    EXPECT_EQ(Mf->FolderClickName[0], folder_.File(QStringLiteral("テクスチャ/Wall")));
    // isVisibleTo asks whether the image would show if the panel did, which works without showing
    // the form.
    EXPECT_TRUE(Mf->SimSearchTextureImage->isVisibleTo(Mf->SimSearchPanel));

    m.MaterialReadFlag[0] = true;
    m.ChildFolderFlag = true;
    // Scene data separates folders with backslashes and ends with one; the result has forward
    // slashes and no final separator.
    StrToFixed(m.ChildFolderName, QStringLiteral("Brick\\Red\\"));
    Mf->DisplayTextureTree();
    EXPECT_EQ(Mf->FolderClickName[0], root + QStringLiteral("Brick/Red"));

    // A child folder from a scene or pattern file that would leave the root.
    StrToFixed(m.ChildFolderName, QStringLiteral("..\\..\\..\\etc\\"));
    Mf->DisplayTextureTree();
    EXPECT_EQ(Mf->FolderClickName[0], folder_.File(QStringLiteral("テクスチャ/Wall")));
    // An absolute path is refused as well, and the root is chosen instead.
    StrToFixed(m.ChildFolderName, QStringLiteral("/etc/"));
    Mf->DisplayTextureTree();
    EXPECT_EQ(Mf->FolderClickName[0], folder_.File(QStringLiteral("テクスチャ/Wall")));

    // Ground panels live below the program folder.
    Mf->GroundPanelFolderName = QStringLiteral("テクスチャ/下地材/");
    // Mode 2 takes its child folder from a separate set of fields, so the rejected name still in
    // ChildFolderName has no effect here.
    Mf->NowColTexMode = 2;
    m.IvraGroundTexFlag[0] = true;
    m.QuenzChildFolderFlag = true;
    StrToFixed(m.QuenzChildFolderName, QStringLiteral("Board\\"));
    Mf->DisplayTextureTree();
    EXPECT_EQ(Mf->FolderClickName[0], folder_.File(QStringLiteral("テクスチャ/下地材/Board")));

    // Colour modes show the colour search field and no tree.
    Mf->NowColTexMode = 0;
    Mf->DisplayTextureTree();
    EXPECT_TRUE(Mf->SimTextureTreePanel->isHidden());
    EXPECT_FALSE(Mf->SimSearchColorImage->isHidden());
    EXPECT_TRUE(Mf->SimSearchTextureImage->isHidden());
}

}  // namespace
