// The search bar: colour searches over a palette group, texture searches
// through folders, shortcuts and a shortcut loop, stopping a walk, and the
// multi-field searches with full- and half-width input.

#include "catalogue/SearchLogic.h"
#include "platform/Files.h"
#include "tests/catalogue/CatalogueFixture.h"
#include "tests/support/DialogResponder.h"

#include <QTest>

namespace {

// The tests fill palette cells or texture folders, start a search through the form Mf and read the
// hits back from the form's own fields. Those fields outlive a single search, so a second search
// in the same test must replace what the first one left.
class SearchTest : public CatalogueTest {
protected:
    // Fills and enables one cell in the first entry of SelCol. Every cell gets the same colour,
    // because the searches here go by the three texts alone.
    void SetCell(int page, int cell, const QString& name, const QString& mark = {}, const QString& info = {})
    {
        TMf::SELCOL& p = Mf->SelCol[0][page];
        p.Enable[cell] = true;
        p.Color[cell] = 0x2040C0;
        p.Name[cell] = name;
        p.Mark[cell] = mark;
        p.Info[cell] = info;
    }
    void Search(const QString& text)
    {
        // The edit is shown before each search, so the later check that an empty text hides it
        // cannot pass merely because it was never visible.
        Mf->SimSearchEdit->Show();
        Mf->SimSearchEdit->SetText(text);
        Mf->SimSearchGoImageMouseDown(nullptr, mbLeft, TShiftState(), 0, 0);
    }
    // tex/ holds a hit, a file without a record and sub-folders '@10', '@2'
    // and a shortcut to other/Shared, whose shortcut leads back to tex/.
    void MakeTextureCatalogue()
    {
        WriteTexture(QStringLiteral("tex/a.bmp"));
        // The searched text stands in the fourth text of this record, in the first for c.bmp, the
        // second for b.bmp and the third for d.jpg. Four hits therefore show that each of the four
        // fields is searched.
        WriteRecord(QStringLiteral("tex/a.bmp"), u"Maker"_qs, u"Plain"_qs, u"A-1"_qs, u"赤いレンガ"_qs);
        WriteTexture(QStringLiteral("tex/レンガ.bmp"));  // the text only in its name: no record, no hit
        WriteTexture(QStringLiteral("tex/Tile@10/c.bmp"));
        WriteRecord(QStringLiteral("tex/Tile@10/c.bmp"), u"レンガ工房"_qs, u"C"_qs, u"C-1"_qs, u""_qs);
        WriteTexture(QStringLiteral("tex/Tile@2/b.bmp"));
        WriteRecord(QStringLiteral("tex/Tile@2/b.bmp"), u"M"_qs, u"レンガB"_qs, u"B-1"_qs, u""_qs);
        WriteTexture(QStringLiteral("tex/Tile@2/other.bmp"));
        WriteRecord(QStringLiteral("tex/Tile@2/other.bmp"), u"M"_qs, u"Wood"_qs, u"W-1"_qs, u""_qs);
        WriteTexture(QStringLiteral("other/Shared/d.jpg"));
        WriteRecord(QStringLiteral("other/Shared/d.jpg"), u"M"_qs, u"D"_qs, u"レンガ-D"_qs, u""_qs);
        Link(QStringLiteral("tex/Shared.lnk"), Path(QStringLiteral("other/Shared")));
        // This shortcut loops back at once, while Back.lnk closes its loop only after the walk has
        // passed through other/Shared.
        Link(QStringLiteral("tex/Self.lnk"), Path(QStringLiteral("tex")));
        Link(QStringLiteral("other/Shared/Back.lnk"), Path(QStringLiteral("tex")));
    }
};

TEST_F(SearchTest, ColourSearchesFindNameMarkAndInformation)
{
    SetCell(3, 0, u"若草色"_qs);
    SetCell(3, 4, u"草原"_qs, u"K-1"_qs);
    SetCell(7, 2, u"空色"_qs, u"S-1"_qs, u"草木染め"_qs);
    SetCell(8, 1, u"黄色"_qs, u"草"_qs);
    Mf->SelCol[0][9].Name[0] = u"草色"_qs;  // not enabled: never a hit
    // With 0 the search button looks through the colours; the texture tests leave the mode as the
    // fixture sets it.
    Mf->NowColTexMode = 0;
    struct Case {
        QString text;
        std::vector<int> pages, cells, distinct;
    } cases[] = {
        {u"草"_qs, {3, 3, 7, 8}, {0, 4, 2, 1}, {3, 7, 8}},
        {u"K-1"_qs, {3}, {4}, {3}},
        {u"染め"_qs, {7}, {2}, {7}},
        {u"紫"_qs, {}, {}, {}},
    };
    // The searches follow one another without leaving search mode, so the last row also shows that
    // a search without hits clears the count of the one before.
    for (const Case& c : cases) {
        Search(c.text);
        // Asserted, not just expected, because the loop below uses this count to index the wanted
        // pages and cells.
        ASSERT_EQ(Mf->ColorSearchCnt, int(c.pages.size())) << c.text.toStdString();
        for (int j = 0; j < Mf->ColorSearchCnt; ++j) {
            EXPECT_EQ(Mf->ColorSearchPage[j], c.pages[j]);
            EXPECT_EQ(Mf->ColorSearchNumb[j], c.cells[j]);
        }
        // The page count differs from the hit count: the first row has four hits on three pages,
        // as page 3 holds two of them. Without hits it is still 1, not 0.
        EXPECT_EQ(Mf->ColorPageCnt, c.distinct.empty() ? 1 : int(c.distinct.size()));
        for (std::size_t n = 0; n < c.distinct.size(); ++n) {
            EXPECT_EQ(Mf->ColorDispPageSearch[n], c.distinct[n]);
            EXPECT_EQ(Mf->ColorDispPage[n], c.distinct[n]);
        }
        EXPECT_TRUE(Mf->NowSearchMode);
        EXPECT_TRUE(Mf->SimSearchStopImage->Visible());
    }
}

TEST_F(SearchTest, ColourHitsStopAt210AndAnEmptyTextLeavesSearchMode)
{
    for (int j = 0; j < 24; ++j)
        for (int k = 0; k < 9; ++k) SetCell(j, k, u"白"_qs);  // 216 candidates
    Mf->NowColTexMode = 0;
    Search(u"白"_qs);
    EXPECT_EQ(Mf->ColorSearchCnt, 210);
    // Hits are taken page by page and cell by cell. With nine per page, hit 209 is 23 * 9 + 2, so
    // page 23, cell 2, and the last page still counts although it was only begun.
    EXPECT_EQ(Mf->ColorSearchPage[209], 23);
    EXPECT_EQ(Mf->ColorSearchNumb[209], 2);
    EXPECT_EQ(Mf->ColorPageCnt, 24);

    Search(QString());
    EXPECT_FALSE(Mf->NowSearchMode);
    EXPECT_EQ(Mf->ColorSearchCnt, 0);
    EXPECT_EQ(Mf->TextureSearchCnt, 0);
    EXPECT_FALSE(Mf->SimSearchStopImage->Visible());
    EXPECT_FALSE(Mf->SimSearchEdit->Visible());
}

TEST_F(SearchTest, TextureSearchWalksSubfoldersInOrderAndEndsAShortcutLoop)
{
    MakeTextureCatalogue();
    Search(u"レンガ"_qs);
    // The folder numbers are compared as numbers: plain text order would put Tile@10 before
    // Tile@2. The file reached through the shortcut is listed under its target's path, and a.bmp
    // appears once although two shortcuts lead back to it.
    const QStringList expected = {Path(u"tex/a.bmp"_qs), Path(u"tex/Tile@2/b.bmp"_qs), Path(u"tex/Tile@10/c.bmp"_qs),
                                  Path(u"other/Shared/d.jpg"_qs)};
    EXPECT_EQ(ListedNames(), expected);
    EXPECT_EQ(Mf->TextureSearchCnt, 4);
    EXPECT_TRUE(Mf->NowSearchMode);
    EXPECT_TRUE(Mf->FolderTransparentImage->Visible());
    EXPECT_FALSE(Mf->TreeScrollImage->Enabled());

    // The stop button leaves search mode and gives the tree back.
    QTest::mousePress(Mf->SimSearchStopImage, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_FALSE(Mf->NowSearchMode);
    EXPECT_FALSE(Mf->FolderTransparentImage->Visible());
    EXPECT_TRUE(Mf->TreeScrollImage->Enabled());
    EXPECT_FALSE(Mf->SimSearchStopImage->Visible());
}

// A texture search without hits still shows its empty strip, and says so;
// one with hits says nothing.
TEST_F(SearchTest, ATextureSearchWithoutHitsSaysSo)
{
    MakeTextureCatalogue();
    Search(u"レンガ"_qs);
    // This first search must leave no message, so that the single message read below can only come
    // from the second one.
    ASSERT_EQ(Mf->TextureSearchCnt, 4);
    EXPECT_TRUE(testsupport::Dialogs().Messages().empty());
    Search(u"大理石"_qs);
    EXPECT_EQ(Mf->TextureSearchCnt, 0);
    EXPECT_TRUE(Mf->NowSearchMode);
    EXPECT_TRUE(ListedNames().isEmpty());
    ASSERT_EQ(testsupport::Dialogs().Messages().size(), 1u);
    const auto& m = testsupport::Dialogs().Messages()[0];
    EXPECT_EQ(m.Text, u"「大理石」を含むテクスチャは見つかりませんでした。"_qs);
    EXPECT_EQ(m.Icon, TMsgIcon::Information);
}

TEST_F(SearchTest, WalkStopsWhenAskedAndKeepsItsHitLimit)
{
    MakeTextureCatalogue();
    // This reader succeeds for every picture and gives its file name as the name, so the text "."
    // matches them all, even レンガ.bmp, which the form's search passes over for lack of a record.
    const MaterialReader reader = [](const QString& path, MaterialTexts& out) {
        out = {};
        out.name = QFileInfo(path).fileName();
        return true;
    };
    ShortcutRoots roots;
    roots.roots << Path(QString());
    QStringList hits;
    WalkTextureSearch(Path(u"tex/"_qs), u"."_qs, roots, reader, nullptr, hits);
    EXPECT_EQ(hits.size(), 6);  // every picture once, the loop followed once

    // The stop function answers true from its fourth call on. The test only asks for fewer than
    // three of the six hits and so does not fix how often the walk asks.
    int asked = 0;
    hits.clear();
    WalkTextureSearch(Path(u"tex/"_qs), u"."_qs, roots, reader, [&] { return ++asked > 3; }, hits);
    EXPECT_LT(hits.size(), 3);

    hits.clear();
    TextureWalkLimits limits;
    // Six pictures would match, so exactly two hits show that the limit ended the walk.
    limits.maxHits = 2;
    WalkTextureSearch(Path(u"tex/"_qs), u"."_qs, roots, reader, nullptr, hits, limits);
    EXPECT_EQ(hits.size(), 2);
}

TEST_F(SearchTest, MultiFieldColourSearchCombinesWithAndOrOr)
{
    SetCell(2, 0, u"レンガ"_qs, u"R-1"_qs);
    SetCell(5, 3, u"レンガ色"_qs, u"X-9"_qs);
    SetCell(9, 1, u"灰色"_qs, u"R-1"_qs);
    // All texts must match; the name is compared in full width.
    Mf->NowSearchCondition = false;
    // The input has four characters, as the half-width voicing mark stands apart from its ｶ, while
    // the stored レンガ has three; they match only after conversion. Page 5 fits the name alone and
    // page 9 the mark alone, so just page 2 is left.
    Mf->SearchColExpress(u"ﾚﾝｶﾞ"_qs, u"R-1"_qs, QString());
    EXPECT_EQ(Mf->SearchColPage, (std::vector<int>{2}));
    // Any text matches.
    Mf->NowSearchCondition = true;
    Mf->SearchColExpress(u"ﾚﾝｶﾞ"_qs, u"R-1"_qs, QString());
    EXPECT_EQ(Mf->SearchColPage, (std::vector<int>{2, 5, 9}));
    EXPECT_EQ(Mf->SearchColPageCnt, 3);
    // The any-match condition is still set here: empty texts must find nothing, not every enabled
    // cell.
    Mf->SearchColExpress(QString(), QString(), QString());
    EXPECT_EQ(Mf->SearchColPageCnt, 0);
}

TEST_F(SearchTest, MultiFieldTextureSearchMatchesMakerExactlyAndTheRestByPart)
{
    WriteTexture(u"tex/a.bmp"_qs);
    // The maker is stored in full width and searched below in half width, so an exact match means
    // equal after conversion, not equal character by character.
    WriteRecord(u"tex/a.bmp"_qs, u"ＡＢＣ建材"_qs, u"レンガ"_qs, u"R1"_qs, u""_qs);
    WriteTexture(u"tex/b.bmp"_qs);
    WriteRecord(u"tex/b.bmp"_qs, u"ABC建材"_qs, u"タイル"_qs, u"T1"_qs, u""_qs);
    WriteTexture(u"tex/c.bmp"_qs);
    WriteRecord(u"tex/c.bmp"_qs, u"ABC"_qs, u"レンガ調"_qs, u"R2"_qs, u""_qs);
    WriteTexture(u"tex/d.bmp"_qs);  // no record
    // The list is newest first: give the files one second apart, a the
    // newest, so that the order does not hang on when the clock ticked.
    std::int64_t now = 0;
    ASSERT_TRUE(FileGetModTime(Path(u"tex/a.bmp"_qs), now));
    for (int j = 0; j < 4; ++j)
        ASSERT_TRUE(FileSetModTime(Path(QStringLiteral("tex/%1.bmp").arg(QChar(u'a' + j))), now - j));
    // The list is built only after the times are set, since its order is fixed here and
    // SearchTexPage below holds positions in this list, not names.
    Mf->GetTextureFile(Path(u"tex/"_qs));
    ASSERT_EQ(ListedNames(), (QStringList{u"a.bmp"_qs, u"b.bmp"_qs, u"c.bmp"_qs, u"d.bmp"_qs}));
    Mf->NowSearchCondition = false;
    Mf->SearchTexExpress(u"ABC建材"_qs, u"ﾚﾝｶﾞ"_qs, QString(), QString());
    EXPECT_EQ(Mf->SearchTexPage, (std::vector<int>{0}));
    Mf->NowSearchCondition = true;
    Mf->SearchTexExpress(u"ABC建材"_qs, u"ﾚﾝｶﾞ"_qs, QString(), QString());
    // Position 1 comes in by its maker alone and position 2 by part of its name; the maker "ABC"
    // of c.bmp is only a part of the searched one and would not count.
    EXPECT_EQ(Mf->SearchTexPage, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Mf->SearchTexPageCnt, 3);
}

}  // namespace
