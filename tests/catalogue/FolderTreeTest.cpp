// The texture folder tree: its '@' order, the rows of a generated catalogue
// (with shortcuts, a shortcut loop and hidden folders), opening and closing
// branches with the mouse, the row limit, opening along a path, the child
// folder of a part type, and the drawn pixels.

#include "catalogue/FolderTreeLogic.h"
#include "tests/catalogue/CatalogueFixture.h"

#include <QTest>

#include <vector>

namespace {

struct RowView {
    QString name;
    int generation;
    int childMode;
    friend bool operator==(const RowView&, const RowView&) = default;
    friend std::ostream& operator<<(std::ostream& os, const RowView& r)
    {
        return os << r.name.toStdString() << "/" << r.generation << "/" << r.childMode;
    }
};

std::vector<RowView> Rows()
{
    std::vector<RowView> out;
    for (int i = 0; i < Mf->FolderTotal[0]; ++i)
        out.push_back({Mf->Folder[0][i].Name, Mf->Folder[0][i].Generation, Mf->Folder[0][i].ChildMode});
    return out;
}

TEST(FolderTreeRules, SortKeysAndTheExchangeOrder)
{
    struct Case {
        const char* name;
        int position;
        int key;
    } cases[] = {
        {"Stone@10", 0, 10}, {"Wood", 2, 10001},   {"@5", 0, 9999},        {"Tile@1a", 1, 10000},
        {"Roof@191", 0, 191}, {"Roof@0999", 0, 999}, {"Roof@", 3, 10002},   {"Big@99999999999", 4, 10003},
        {"a@b@7", 0, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FolderSortKey(QString::fromUtf8(c.name), c.position), c.key) << c.name;

    auto order = [](QStringList names) {
        std::vector<FolderListing> list;
        for (const QString& n : names) list.push_back({n, n});
        OrderFolderListing(list);
        QStringList out;
        for (const FolderListing& e : list) out << e.name;
        return out;
    };
    EXPECT_EQ(order({"Stone@10", "Brick@2", "Wood"}), (QStringList{"Brick@2", "Stone@10", "Wood"}));
    // Equal keys end as the exchange procedure leaves them.
    EXPECT_EQ(order({"A@3", "B@3", "C@1"}), (QStringList{"C@1", "B@3", "A@3"}));
    EXPECT_EQ(order({"X@2", "Y@10", "Z"}), (QStringList{"X@2", "Y@10", "Z"}));
}

TEST(FolderTreeRules, TitlesForWidthAndDrawing)
{
    EXPECT_EQ(FolderWidthTitle(QStringLiteral("Brick@3")), QStringLiteral("Brick"));
    EXPECT_EQ(FolderDrawTitle(QStringLiteral("Brick@3")), QStringLiteral("Brick"));
    // An '@' in first place: drawn empty, measured whole.
    EXPECT_EQ(FolderWidthTitle(QStringLiteral("@5")), QStringLiteral("@5"));
    EXPECT_EQ(FolderDrawTitle(QStringLiteral("@5")), QString());
    EXPECT_EQ(FolderDrawTitle(QStringLiteral("Wood")), QStringLiteral("Wood"));
}

class FolderTreeTest : public CatalogueTest {
protected:
    // root tex/: Brick@2/Red/Dark, Stone@10/A/deep, Wood, .hidden, a shortcut
    // to other/Elsewhere (which has Inner and a shortcut back to tex), a
    // shortcut to tex itself and one to a folder outside every root.
    void MakeCatalogue()
    {
        Dir(QStringLiteral("tex/Brick@2/Red/Dark"));
        Dir(QStringLiteral("tex/Stone@10/A/deep"));
        Dir(QStringLiteral("tex/Wood"));
        Dir(QStringLiteral("tex/.hidden"));
        Dir(QStringLiteral("other/Elsewhere/Inner"));
        Link(QStringLiteral("tex/Link.lnk"), Path(QStringLiteral("other/Elsewhere")));
        Link(QStringLiteral("tex/Up.lnk"), Path(QStringLiteral("tex")));
        Link(QStringLiteral("tex/Away.lnk"), QStringLiteral("/usr"));
        Link(QStringLiteral("other/Elsewhere/Back.lnk"), Path(QStringLiteral("tex")));
        WriteTexture(QStringLiteral("tex/Brick@2/Red/Dark/dark.bmp"));
        WriteTexture(QStringLiteral("tex/Wood/oak.bmp"));
        WriteTexture(QStringLiteral("tex/Wood/pine.bmp"));
    }
    int RowHeight() const { return 2 * Mf->TextureTreeCharSize; }
    // A press at display position k, x pixels right of the row's left edge.
    void PressRow(int k, int dx)
    {
        const int p = Mf->FolderPos[k];
        const int left = Mf->Folder[0][p].Generation * 20 + 4;
        const int y = k * RowHeight() + 8 - Mf->TreeScrollPos + 5;
        QTest::mousePress(Mf->FolderImage, Qt::LeftButton, Qt::NoModifier, QPoint(left + dx, y));
    }
    int DisplayPositionOf(const QString& name) const
    {
        for (int k = 0; k < Mf->FolderMakeCnt; ++k)
            if (Mf->Folder[0][Mf->FolderPos[k]].Name == name) return k;
        return -1;
    }
    TColor Pixel(int x, int y) const { return Mf->FolderImage->Picture()->Bitmap()->Canvas()->Pixels(x, y); }
};

TEST_F(FolderTreeTest, FirstBuildListsTwoGenerationsFollowingShortcutsOutward)
{
    MakeCatalogue();
    Mf->DisplayTreeFolder(0);
    const std::vector<RowView> expected = {
        {"tex", 0, 1},     {"Brick@2", 1, 1}, {"Red", 2, 2}, {"Stone@10", 1, 1}, {"A", 2, 2},
        {".hidden", 1, 0}, {"Elsewhere", 1, 1}, {"tex", 2, 2}, {"Inner", 2, 0},  {"Wood", 1, 0},
    };
    EXPECT_EQ(Rows(), expected);
    EXPECT_EQ(Mf->Folder[0][6].FullPathName, Path(QStringLiteral("other/Elsewhere")));
    EXPECT_EQ(Mf->FolderMakeCnt, 10);
    EXPECT_TRUE(Mf->SimTypeTreeFirst[0]);
}

TEST_F(FolderTreeTest, BoxClicksOpenCloseAndListADeeperBranchOnce)
{
    MakeCatalogue();
    Mf->DisplayTreeFolder(0);
    const int k = DisplayPositionOf(QStringLiteral("Red"));
    ASSERT_EQ(k, 2);
    PressRow(k, 6);  // the box
    EXPECT_EQ(Mf->Folder[0][2].ChildMode, 1);
    ASSERT_EQ(Mf->FolderTotal[0], 11);
    EXPECT_EQ(Mf->Folder[0][3].Name, QStringLiteral("Dark"));
    EXPECT_EQ(Mf->Folder[0][3].Generation, 3);
    EXPECT_EQ(Mf->Folder[0][4].Name, QStringLiteral("Stone@10"));  // moved down
    EXPECT_EQ(Mf->FolderMakeCnt, 11);

    // Closing hides the subtree; opening again shows it without listing.
    PressRow(DisplayPositionOf(QStringLiteral("Brick@2")), 6);
    EXPECT_EQ(Mf->Folder[0][1].ChildMode, 2);
    EXPECT_EQ(Mf->FolderMakeCnt, 9);
    EXPECT_EQ(DisplayPositionOf(QStringLiteral("Dark")), -1);
    PressRow(DisplayPositionOf(QStringLiteral("Brick@2")), 6);
    EXPECT_EQ(Mf->FolderTotal[0], 11);
    EXPECT_EQ(Mf->FolderMakeCnt, 11);
}

TEST_F(FolderTreeTest, ChoosingARowListsItsTexturesAndDrawsItChosen)
{
    MakeCatalogue();
    Mf->DisplayTreeFolder(0);
    const int k = DisplayPositionOf(QStringLiteral("Wood"));
    PressRow(k, 6);  // no box: the title column chooses the row
    EXPECT_EQ(Mf->FolderClickName[0], Path(QStringLiteral("tex/Wood")));
    EXPECT_EQ(Mf->FolderClickTag[0], k);
    EXPECT_EQ(ListedNames().size(), 2);
    const int top = k * RowHeight() + 8;
    EXPECT_EQ(Pixel(24 + 1, top + 1), TColor(0x5E5E5E));
    // A press right of the title does nothing.
    Mf->FolderClickName[0].clear();
    PressRow(k, Mf->FolderWidth[Mf->FolderPos[k]] + 8 + 5);
    EXPECT_TRUE(Mf->FolderClickName[0].isEmpty());
}

TEST_F(FolderTreeTest, RowsDrawBoxesSignsAndHoverColours)
{
    MakeCatalogue();
    Mf->DisplayTreeFolder(0);
    const int h = RowHeight();
    // Brick@2 (open, generation 1) at position 1; Red (closed) at 2.
    const int brickLeft = 24, brickTop = 1 * h + 8;
    const int redLeft = 44, redTop = 2 * h + 8;
    EXPECT_EQ(Pixel(brickLeft + 2, brickTop + 3), clGray);
    EXPECT_EQ(Pixel(brickLeft + 4, brickTop + 5), clWhite);
    EXPECT_EQ(Pixel(brickLeft + 5, brickTop + 9), clBlack);
    EXPECT_EQ(Pixel(brickLeft + 12, brickTop + 9), clWhite);   // the line's end point is left out
    EXPECT_EQ(Pixel(brickLeft + 8, brickTop + 6), clWhite);    // open: minus only
    EXPECT_EQ(Pixel(redLeft + 8, redTop + 6), clBlack);        // closed: plus
    EXPECT_EQ(Pixel(redLeft + 15, redTop + 3), TColor(0x404040));  // the box excludes its right edge
    Mf->ShowFontImage(1, 1, 0);
    EXPECT_EQ(Pixel(brickLeft + 1, brickTop + 1), TColor(0x848484));
    Mf->ShowFontImage(1, 1, 1);
    EXPECT_EQ(Pixel(brickLeft + 1, brickTop + 1), TColor(0x404040));
}

TEST_F(FolderTreeTest, OpeningAlongAPathChoosesItsLastFolder)
{
    MakeCatalogue();
    struct Case {
        const char16_t* path;
        const char* chosen;
        int redMode;
    } cases[] = {
        {u"Brick@2\\Red\\Dark", "tex/Brick@2/Red/Dark", 1},
        {u"Brick@2\\Red", "tex/Brick@2/Red", 2},
        {u"Brick@2", "tex/Brick@2", 2},
    };
    for (const Case& c : cases) {
        Mf->DisplayTreeFolderFirst(QString::fromUtf16(c.path));
        EXPECT_EQ(Mf->FolderClickName[0], Path(QString::fromUtf8(c.chosen)));
        EXPECT_EQ(Mf->Folder[0][2].ChildMode, c.redMode) << c.chosen;
        ASSERT_GE(Mf->FolderClickTag[0], 0) << c.chosen;
        EXPECT_EQ(Mf->Folder[0][Mf->FolderPos[Mf->FolderClickTag[0]]].FullPathName, Mf->FolderClickName[0]);
        EXPECT_TRUE(Mf->TimerFlag);
    }
}

TEST_F(FolderTreeTest, RowTableNeverPassesItsLimit)
{
    for (int i = 0; i < 1005; ++i) Dir(QStringLiteral("tex/f%1").arg(i, 4, 10, QChar(u'0')));
    Mf->DisplayTreeFolder(0);
    EXPECT_EQ(Mf->FolderTotal[0], kFolderTreeRows);
    EXPECT_EQ(Mf->Folder[0][999].Name, QStringLiteral("f0998"));

    // An insertion that would reach the limit is dropped whole.
    Dir(QStringLiteral("ten/a"));
    for (int i = 0; i < 10; ++i) Dir(QStringLiteral("ten/a/s%1").arg(i));
    Mf->FolderTotal[0] = 995;
    Mf->Folder[0][5].FullPathName = Path(QStringLiteral("ten/a"));
    UnicodeString folder = Path(QStringLiteral("ten/a/"));
    Mf->GetSubFolderName(folder, 5);
    EXPECT_EQ(Mf->FolderTotal[0], 995);
    Mf->FolderTotal[0] = 985;
    Mf->GetSubFolderName(folder, 5);
    EXPECT_EQ(Mf->FolderTotal[0], 995);
    EXPECT_EQ(Mf->Folder[0][6].Name, QStringLiteral("s0"));
}

TEST_F(FolderTreeTest, MissingRootFallsBackToTheShortcutBesideIt)
{
    Dir(QStringLiteral("real/Sub"));
    Link(QStringLiteral("gone.lnk"), Path(QStringLiteral("real")));
    SetRoot(QStringLiteral("gone/"));
    Mf->DisplayTreeFolder(0);
    ASSERT_EQ(Mf->FolderTotal[0], 2);
    EXPECT_EQ(Mf->Folder[0][1].FullPathName, Path(QStringLiteral("real/Sub")));
    EXPECT_EQ(FixedToStr(Mf->Mesh[0]->PageDirectory), Path(QStringLiteral("real/")));

    // A fallback shortcut that leads outside every root is not followed.
    Link(QStringLiteral("far.lnk"), QStringLiteral("/usr"));
    SetRoot(QStringLiteral("far/"));
    Mf->DisplayTreeFolder(0);
    EXPECT_EQ(Mf->FolderTotal[0], 1);
    EXPECT_EQ(FixedToStr(Mf->Mesh[0]->PageDirectory), Path(QStringLiteral("far/")));
}

TEST_F(FolderTreeTest, ChildFolderIsStoredBelowTheRoot)
{
    TMf::MESH& m = *Mf->Mesh[0];
    Mf->SetMeshChildName(Path(QStringLiteral("tex/Brick@2/Red")));
    EXPECT_TRUE(m.ChildFolderFlag);
    EXPECT_EQ(FixedToStr(m.ChildFolderName), QStringLiteral("Brick@2/Red/"));
    Mf->SetMeshChildName(Path(QStringLiteral("tex/")));
    EXPECT_FALSE(m.ChildFolderFlag);
    EXPECT_TRUE(FixedToStr(m.ChildFolderName).isEmpty());
    // Without a page folder the whole path is the child folder.
    StrToFixed(m.PageDirectory, QString());
    Mf->SetMeshChildName(Path(QStringLiteral("tex")));
    EXPECT_EQ(FixedToStr(m.ChildFolderName), Path(QStringLiteral("tex/")));
    // Ground-panel mode keeps its own child folder below the panel root.
    Mf->NowColTexMode = 2;
    Mf->GroundPanelFolderName = QStringLiteral("panels/");
    Mf->SetMeshChildName(Path(QStringLiteral("panels/Grey")));
    EXPECT_TRUE(m.QuenzChildFolderFlag);
    EXPECT_EQ(FixedToStr(m.QuenzChildFolderName), QStringLiteral("Grey/"));
}

TEST_F(FolderTreeTest, ScrollBarAppearsForATallTreeAndArrowsStepWithinRange)
{
    for (int i = 0; i < 30; ++i) Dir(QStringLiteral("tex/f%1").arg(i, 2, 10, QChar(u'0')));
    Mf->TreePanel->SetBounds(0, 0, 314, 104);
    Mf->DisplayTreeFolder(0);
    const int h = RowHeight();
    EXPECT_EQ(Mf->TreeScrollMax, 31 * h + 16);
    EXPECT_TRUE(Mf->TreeScrollImage->Visible());
    const int range = Mf->TreeScrollMax - Mf->FolderImage->Height();
    const int H = Mf->TreeScrollImage->Height();
    Mf->ChangeTreeScroll(3);  // up arrow at 0: nothing
    EXPECT_EQ(Mf->TreeScrollPos, 0);
    Mf->ChangeTreeScroll(H - 3);
    EXPECT_EQ(Mf->TreeScrollPos, 18);
    for (int i = 0; i < 60; ++i) Mf->ChangeTreeScroll(H - 3);
    EXPECT_EQ(Mf->TreeScrollPos, range);
    Mf->ChangeTreeScroll(H - 18);  // the track's last pixel
    EXPECT_EQ(Mf->TreeScrollPos, range);
    // The thumb is painted on the track.
    const TBitmap* bar = Mf->TreeScrollImage->Picture()->Bitmap();
    EXPECT_EQ(bar->Canvas()->Pixels(8, H - 18 - 2), TColor(0x505050));

    // A short tree hides the bar and starts at the top.
    SetRoot(QStringLiteral("tex/f00/"));
    Mf->DisplayTreeFolder(0);
    EXPECT_FALSE(Mf->TreeScrollImage->Visible());
    EXPECT_EQ(Mf->TreeScrollPos, 0);
}

}  // namespace
