/*
 * Tests saving and loading of the pattern file, which stores the material settings of each pattern
 * and part type. Files come either from the program's own save or from Encode and PtlFile, which
 * build them byte by byte in the layouts of versions 0 to 8. The fixture sets up mesh pages and
 * part types on the form, and loading finds the entry for a record through the page name. Pages
 * and types must therefore exist before a file is saved or loaded. The tests also cover damaged
 * files, texture paths that leave the page folder, and saves that fail.
 */
#include "tests/files/FilesFixture.h"
#include "files/FileAc.h"
#include "files/PtlLayout.h"
#include "tests/support/MainFormScope.h"

#include "platform/Files.h"
#include "tests/support/DialogResponder.h"

#include <QDir>

#include <array>

namespace {
// Fields of one record as a test writes it in any version.
struct Rec {
    // The name of the mesh page; loading matches records by it and not by their position.
    QByteArray name;
    QByteArray material;
    QByteArray child;
    // The integer block in file order. The tests use 0 for the texture flag, 1 for the colour
    // flag, 2 for the first colour value, 5 to 7 for the palette position, 8 for the child folder
    // flag, 9 for the ground texture flag and 15 for the green correction.
    std::array<std::int32_t, 18> ints{};
    int panelFlag = 0;
    QByteArray panelName;
    int windowFlag = 0;
    std::array<std::int32_t, 3> windowColor{};
    QByteArray windowDir;
    QByteArray windowName;
    int quenzFlag = 0;
    QByteArray quenzName;
};

// The record in the layout of the given version, from the version table.
QByteArray Encode(int version, const Rec& r)
{
    using namespace ptl::layout;
    QByteArray b;
    // The width of the name field depends on the version, unlike the other text fields.
    PutField(b, r.name, NameBytes(version));
    PutField(b, r.material, kTextBytes);
    if (version >= 1) PutField(b, r.child, kTextBytes);
    // Older versions hold a shorter block, so only its leading integers are written. The count
    // must not exceed the 18 that Rec holds.
    for (int i = 0; i < IntBlockInts(version); ++i) Put32(b, r.ints[std::size_t(i)]);
    // The panel part came with version 8 but stands before the window and base folder parts of
    // versions 4 and 5, so the fields are not in the order of their versions.
    if (version >= 8) {
        Put32(b, r.panelFlag);
        PutField(b, r.panelName, kTextBytes);
    }
    if (version >= 4) {
        Put32(b, r.windowFlag);
        // The colour and its two names are written only when the flag is set, so records differ in
        // length. In version 8 that is 1912 against 1380 bytes: 532 more, from three 4-byte
        // integers and two 260-byte texts.
        if (r.windowFlag) {
            for (int c : r.windowColor) Put32(b, c);
            PutField(b, r.windowDir, kTextBytes);
            PutField(b, r.windowName, kTextBytes);
        }
    }
    if (version >= 5) {
        Put32(b, r.quenzFlag);
        PutField(b, r.quenzName, kTextBytes);
    }
    return b;
}

QByteArray PtlFile(int version, int count, const QList<QByteArray>& blocks)
{
    // The head is the magic byte, the version as a digit, zeros up to the count, and the count.
    // The count is passed in and not taken from the blocks, so a test can make the two disagree.
    QByteArray b;
    b.append(ptl::layout::kMagicByte);
    b.append(char('0' + version));
    b.append(ptl::layout::kRecordCount - 2, '\0');
    Put32(b, count);
    for (const QByteArray& block : blocks) b.append(block);
    return b;
}

// Runs on a main form scope, because the patterns, mesh pages and part types that saving and
// loading use are members of Mf.
class PtlFileTest : public FilesTestOn<testsupport::MainFormScope> {
protected:
    void SetUp() override
    {
        FilesTestOn::SetUp();
        ptl_ = folder_.File(QStringLiteral("scene.ptl"));
        textures_ = folder_.File(QStringLiteral("tex/"));
        // One texture lies in the page folder, one in a child folder of it and one outside, so
        // that the tests can tell the three apart.
        folder_.WriteFile(QStringLiteral("tex/wall.bmp"), "x");
        folder_.WriteFile(QStringLiteral("tex/sub/tile.bmp"), "x");
        folder_.WriteFile(QStringLiteral("outside.bmp"), "x");
    }

    // Mesh pages with these names, all in the texture folder.
    void MakePages(const QStringList& names)
    {
        for (int i = 0; i < names.size(); ++i) {
            // The table must exist before the page's name and folder can be written into it.
            ASSERT_TRUE(Mf->MakeMeshTable(i));
            StrToFixed(Mf->Mesh[i]->PageName, names[i]);
            StrToFixed(Mf->Mesh[i]->PageDirectory, textures_);
        }
        Mf->MeshPageCnt = int(names.size());
    }
    // Part type t holds the mesh pages types[t].
    void MakeTypes(const QList<QList<int>>& types)
    {
        Mf->SimPageCnt = int(types.size());
        for (int t = 0; t < types.size(); ++t) {
            Mf->SimTypeGroupCnt[t] = int(types[t].size());
            // Maps a part type's member n to its mesh page. A page that is in no list belongs to
            // no part type and gets no record.
            for (int n = 0; n < types[t].size(); ++n) Mf->SimTypeReal[t][n] = types[t][n];
        }
    }
    // Loading and saving are given Setdata[0], so the tests look at the first index 0 only.
    TMfSimulationState::SETDATA& Entry(int pattern, int type) { return Mf->Setdata[0][pattern][type]; }

    // Distinct settings for every pattern and part type.
    void FillPatterns(bool windowColour)
    {
        // Covers the part types counted by SimPageCnt, so MakeTypes has to be called first.
        for (int p = 0; p < 10; ++p)
            for (int t = 0; t < Mf->SimPageCnt; ++t) {
                auto& e = Entry(p, t);
                e.MaterialReadFlag = (p + t) % 2 == 0;
                // Even sums name a texture that exists and odd sums one that does not, so both
                // kinds go through the file.
                StrToFixed(e.MaterialName, (p + t) % 2 == 0 ? QStringLiteral("wall.bmp") : QStringLiteral("gone.bmp"));
                e.MaterialColorFlag = true;
                e.MaterialColorRGB[0] = p;
                e.MaterialColorRGB[1] = t;
                e.MaterialColorRGB[2] = 200;
                // Group 0 to 2, page 0 to 180 and cell 8 all lie inside the palette; a position
                // outside it would not survive loading.
                e.SelColGroup = t % 3;
                e.SelColPage = p * 20;
                e.SelColNumber = 8;
                e.IvraGroundTexFlag = true;
                e.IvraGlazingColFlag = p % 2;
                e.IvraGlazingColor[2] = 99;
                // Negative and positive corrections are both written, so a lost sign would be
                // noticed.
                e.CorrectionRed = -p;
                e.CorrectionBright = t + 1;
                e.VuxtPanelTextureFlag = true;
                StrToFixed(e.VuxtPanelTextureName, QStringLiteral(u"パネル%1").arg(p));
                e.QuenzChildFolderFlag = true;
                StrToFixed(e.QuenzChildFolderName, QStringLiteral("q%1").arg(t));
                e.HouseWindowColorSetFlag = windowColour;
                e.HouseWindowColor[1] = 77;
                StrToFixed(e.HouseWindowColorName, QStringLiteral(u"窓色"));
            }
    }
    // Zeroes the entries so that what a test reads afterwards must come from the file. The sizeof
    // covers them all only as long as Setdata is an array member and not a pointer.
    void ClearPatterns() { std::memset(static_cast<void*>(Mf->Setdata), 0, sizeof Mf->Setdata); }

    QString ptl_;
    QString textures_;
};

// Compares the loaded entry a with the expected entry e. The window settings are compared only on
// request, because only the window page takes them from the file.
void ExpectSame(const TMfSimulationState::SETDATA& a, const TMfSimulationState::SETDATA& e, bool window)
{
    EXPECT_EQ(a.MaterialReadFlag, e.MaterialReadFlag);
    EXPECT_EQ(FixedToStr(a.MaterialName), FixedToStr(e.MaterialName));
    EXPECT_EQ(a.MaterialColorFlag, e.MaterialColorFlag);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a.MaterialColorRGB[i], e.MaterialColorRGB[i]);
        EXPECT_EQ(a.IvraGlazingColor[i], e.IvraGlazingColor[i]);
    }
    EXPECT_EQ(a.SelColGroup, e.SelColGroup);
    EXPECT_EQ(a.SelColPage, e.SelColPage);
    EXPECT_EQ(a.SelColNumber, e.SelColNumber);
    EXPECT_EQ(a.IvraGroundTexFlag, e.IvraGroundTexFlag);
    EXPECT_EQ(a.IvraGlazingColFlag, e.IvraGlazingColFlag);
    EXPECT_EQ(a.CorrectionRed, e.CorrectionRed);
    EXPECT_EQ(a.CorrectionBright, e.CorrectionBright);
    EXPECT_EQ(a.VuxtPanelTextureFlag, e.VuxtPanelTextureFlag);
    EXPECT_EQ(FixedToStr(a.VuxtPanelTextureName), FixedToStr(e.VuxtPanelTextureName));
    EXPECT_EQ(a.QuenzChildFolderFlag, e.QuenzChildFolderFlag);
    EXPECT_EQ(FixedToStr(a.QuenzChildFolderName), FixedToStr(e.QuenzChildFolderName));
    if (window) {
        EXPECT_EQ(a.HouseWindowColorSetFlag, e.HouseWindowColorSetFlag);
        EXPECT_EQ(a.HouseWindowColor[1], e.HouseWindowColor[1]);
        EXPECT_EQ(FixedToStr(a.HouseWindowColorName), FixedToStr(e.HouseWindowColorName));
    }
}
}  // namespace

TEST_F(PtlFileTest, VersionEightRoundTripsWithAndWithoutTheWindowColour)
{
    for (bool window : {false, true}) {
        SCOPED_TRACE(window);
        MakePages({QStringLiteral(u"窓"), QStringLiteral(u"壁@外壁"), QStringLiteral("roof")});
        MakeTypes({{0}, {1}, {2}});
        FillPatterns(window);
        // Copies ten patterns of 100 part types each, so pattern p, type t is found at p * 100 + t
        // below.
        std::vector<TMfSimulationState::SETDATA> saved(&Mf->Setdata[0][0][0], &Mf->Setdata[0][0][0] + 10 * 100);
        ASSERT_TRUE(PFileAc->SavePtlFromFile(ptl_, Mf->Setdata[0], Mf->SimPageCnt));
        const QByteArray file = ReadAll(ptl_);
        // 8 bytes of head, then ten patterns of three records: 41408 bytes without the window
        // colour and 57368 with it.
        ASSERT_EQ(file.size(), 8 + 10 * 3 * (window ? 1912 : 1380));
        // 0x50 is 'P' and 0x38 is '8', followed by two zero bytes and the count 3 with its low
        // byte first.
        EXPECT_EQ(file.left(8).toHex(), QByteArray("5038000003000000"));

        ClearPatterns();
        ASSERT_TRUE(PFileAc->LoadPtlFromFile(ptl_, Mf->Setdata[0], Mf->SimPageCnt));
        for (int p = 0; p < 9; ++p)
            for (int t = 0; t < 3; ++t) {
                SCOPED_TRACE(p * 10 + t);
                TMfSimulationState::SETDATA e = saved[std::size_t(p * 100 + t)];
                // A texture that is not in the page folder stays chosen.
                // Only the page named 窓 takes window settings; without a
                // window colour its name is emptied and its colour left.
                if (!window) {
                    // Clearing left the colour at 0 and the file holds none, so the expected copy
                    // has to be changed to match.
                    e.HouseWindowColor[1] = 0;
                    StrToFixed(e.HouseWindowColorName, QString());
                }
                ExpectSame(Entry(p, t), e, t == 0);
            }
        EXPECT_FALSE(Entry(1, 1).HouseWindowColorSetFlag);
        // FillPatterns does not set this folder; loading fills it from the page.
        EXPECT_EQ(FixedToStr(Entry(0, 0).HouseWindowPageDirectory), textures_);
        // The tenth pattern is written but not read.
        EXPECT_FALSE(Entry(9, 0).MaterialColorFlag);
        // Removes the pages so that the second round can make them afresh.
        for (int i = 0; i < 3; ++i) Mf->DeleteMeshTable(i);
    }
}

TEST_F(PtlFileTest, RecordCountMatchesTheRecordsOfEachBlock)
{
    // A group of two pages, a page of its own, and a page in no part type.
    MakePages({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    // Type 0 holds pages 0 and 1, type 1 holds page 3, and page 2 is left out.
    MakeTypes({{0, 1}, {3}});
    FillPatterns(false);
    ASSERT_TRUE(PFileAc->SavePtlFromFile(ptl_, Mf->Setdata[0], Mf->SimPageCnt));
    const QByteArray file = ReadAll(ptl_);
    BinaryReader r(file);
    std::int32_t count = 0;
    r.Skip(ptl::layout::kRecordCount);
    r.ReadI32(count);
    // Records are counted by page and not by part type: two pages in the group and one alone make
    // 3, while the form has four pages and two types.
    EXPECT_EQ(count, 3);
    EXPECT_EQ(file.size(), 8 + 10 * 3 * 1380);

    ClearPatterns();
    ASSERT_TRUE(PFileAc->LoadPtlFromFile(ptl_, Mf->Setdata[0], Mf->SimPageCnt));
    // The last pattern read still lines up with its own block.
    EXPECT_EQ(Entry(8, 0).MaterialColorRGB[0], 8);
    // A wrong count would shift the start of each later block, and the shift would be largest
    // here.
    EXPECT_EQ(Entry(8, 1).MaterialColorRGB[1], 1);
    EXPECT_EQ(Entry(8, 1).CorrectionRed, -8);
}

TEST_F(PtlFileTest, OlderVersionsChangeOnlyTheMembersTheyHold)
{
    MakePages({QStringLiteral(u"窓"), QStringLiteral("wall")});
    MakeTypes({{0}, {1}});
    Rec r;
    r.material = "tile.bmp";
    r.child = "sub\\";
    // Each integer gets its own value, 10 plus its index, so a field read from the wrong place
    // shows: the green correction at index 15 must come back as 25.
    for (int i = 0; i < 18; ++i) r.ints[std::size_t(i)] = i == 0 ? 1 : 10 + i;
    r.ints[5] = 1;   // group
    r.ints[6] = 2;   // page
    r.ints[7] = 3;   // cell
    r.ints[8] = 1;   // child folder
    r.ints[9] = 1;   // ground texture
    r.panelFlag = 1;
    r.panelName = "panel.bmp";
    r.windowFlag = 1;
    r.windowColor = {1, 2, 3};
    r.windowName = "glass";
    r.quenzFlag = 1;
    r.quenzName = "q";

    // Which groups of settings a version holds; the table below has one row for each version from
    // 0 to 8.
    struct Expect {
        bool child, ivra, window, quenz, correction, panel;
    };
    // Child folder from version 1, ground texture from 2, window colour from 4, base folder from
    // 5, corrections from 6 and panel from 8. Versions 3 and 7 add nothing that is checked here.
    const Expect table[9] = {
        {false, false, false, false, false, false}, {true, false, false, false, false, false},
        {true, true, false, false, false, false},   {true, true, false, false, false, false},
        {true, true, true, false, false, false},    {true, true, true, true, false, false},
        {true, true, true, true, true, false},      {true, true, true, true, true, false},
        {true, true, true, true, true, true},
    };
    for (int v = 0; v <= 8; ++v) {
        SCOPED_TRACE(v);
        ClearPatterns();
        // Values set before loading show that a version without these members leaves them as they
        // were and does not reset them.
        StrToFixed(Entry(0, 1).ChildFolderName, QStringLiteral("before"));
        Entry(0, 1).CorrectionGreen = 555;
        Rec rec = r;
        if (v == 0) rec.material = "wall.bmp";  // no child folder in version 0
        rec.name = "wall";
        Rec win = rec;
        win.name = AnsiEncode(QStringLiteral(u"窓"));
        // The records stand in the opposite order to the pages, so they can only be matched by
        // name.
        ASSERT_TRUE(folder_.WriteFile(QStringLiteral("scene.ptl"), PtlFile(v, 2, {Encode(v, rec) + Encode(v, win)})));
        ASSERT_TRUE(PFileAc->LoadPtlFromFile(ptl_, Mf->Setdata[0], Mf->SimPageCnt));
        const auto& e = Entry(0, 1);
        const Expect& x = table[v];
        EXPECT_TRUE(e.MaterialReadFlag);  // the texture exists (with its child folder from version 1)
        EXPECT_EQ(e.SelColPage, 2);
        EXPECT_EQ(e.ChildFolderFlag, x.child);
        EXPECT_EQ(FixedToStr(e.ChildFolderName), x.child ? QStringLiteral("sub\\") : QStringLiteral("before"));
        EXPECT_EQ(e.IvraGroundTexFlag, x.ivra);
        EXPECT_EQ(e.QuenzChildFolderFlag, x.quenz);
        // 25 is the integer at index 15; below version 6 the 555 set above stays.
        EXPECT_EQ(e.CorrectionGreen, x.correction ? 25 : 555);
        EXPECT_EQ(e.VuxtPanelTextureFlag, x.panel);
        // Type 0 holds the window page, the one that takes window settings.
        const auto& w = Entry(0, 0);
        EXPECT_EQ(w.HouseWindowColorSetFlag, x.window);
        EXPECT_EQ(FixedToStr(w.HouseWindowColorName), x.window ? QStringLiteral("glass") : QString());
        EXPECT_EQ(w.HouseWindowColor[2], x.window ? 3 : 0);
    }
}

TEST_F(PtlFileTest, TexturesMustStayInsideTheirPageFolder)
{
    MakePages({QStringLiteral("wall")});
    MakeTypes({{0}});
    struct Case {
        QByteArray material;
        QByteArray child;
        bool childFlag;
        // Whether the texture flag is still set after loading.
        bool applied;
    };
    const QByteArray absolute = QFile::encodeName(folder_.File(QStringLiteral("outside.bmp")));
    const Case cases[] = {
        {"wall.bmp", "", false, true},
        {"WALL.BMP", "", false, true},  // found whatever its case
        {"gone.bmp", "", false, true},  // not there now: stays chosen
        {"tile.bmp", "sub\\", true, true},
        {"tile.bmp", "\\", true, true},      // a bare separator is no child folder: not there, stays chosen
        {"..\\outside.bmp", "", false, false},
        {"outside.bmp", "..", true, false},
        {absolute, "", false, false},
        {"C:\\outside.bmp", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.material.constData());
        Rec r;
        r.name = "wall";
        r.material = c.material;
        r.child = c.child;
        r.ints[0] = 1;
        // Marks the child folder as in use; without the flag the texture is looked for in the page
        // folder itself.
        r.ints[8] = c.childFlag;
        ASSERT_TRUE(folder_.WriteFile(QStringLiteral("scene.ptl"), PtlFile(8, 1, {Encode(8, r)})));
        ASSERT_TRUE(PFileAc->LoadPtlFromFile(ptl_, Mf->Setdata[0], Mf->SimPageCnt));
        // The entries are not cleared between the cases, so a refused texture has to reset the
        // flag that an earlier case set.
        EXPECT_EQ(Entry(0, 0).MaterialReadFlag, c.applied);
        // The name is loaded even when the texture is refused; only the flag tells the difference.
        EXPECT_EQ(FixedToStr(Entry(0, 0).MaterialName), QString::fromUtf8(c.material));
    }
}

TEST_F(PtlFileTest, PalettePositionsOutsideThePaletteAreNotKept)
{
    MakePages({QStringLiteral("wall")});
    MakeTypes({{0}});
    // The valid ranges are group 0 to 2, page 0 to 209 and cell 0 to 8. The first three cases go
    // one past each upper limit, the fourth goes below zero, and the last is the highest valid
    // position.
    const std::array<std::int32_t, 3> cases[] = {{3, 0, 0}, {0, 210, 0}, {0, 0, 9}, {-1, 0, 0}, {2, 209, 8}};
    for (const auto& pos : cases) {
        Rec r;
        r.name = "wall";
        r.ints[1] = 1;
        r.ints[5] = pos[0];
        r.ints[6] = pos[1];
        r.ints[7] = pos[2];
        ASSERT_TRUE(folder_.WriteFile(QStringLiteral("scene.ptl"), PtlFile(8, 1, {Encode(8, r)})));
        ASSERT_TRUE(PFileAc->LoadPtlFromFile(ptl_, Mf->Setdata[0], Mf->SimPageCnt));
        // Only the last case has group 2, so this picks it out.
        const bool valid = pos[0] == 2;
        EXPECT_EQ(Entry(0, 0).SelColGroup, valid ? 2 : 0);
        EXPECT_EQ(Entry(0, 0).SelColPage, valid ? 209 : 0);
        EXPECT_EQ(Entry(0, 0).SelColNumber, valid ? 8 : 0);
        // A position outside the palette does not take the colour itself away.
        EXPECT_TRUE(Entry(0, 0).MaterialColorFlag);
    }
}

TEST_F(PtlFileTest, RecordsMatchByNameAcrossReorderedAndMissingPages)
{
    // Two pages share the name a and both belong to type 1, while the file holds a single record
    // of that name.
    MakePages({QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("a")});
    MakeTypes({{0}, {1, 2}});
    Rec a;
    a.name = "a";
    a.ints[2] = 11;
    Rec gone;
    // No page is called z, so this record must be passed over without disturbing the one after it.
    gone.name = "z";
    gone.ints[2] = 99;
    Rec b;
    b.name = "b";
    b.ints[2] = 22;
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("scene.ptl"),
                                  PtlFile(3, 3, {Encode(3, a) + Encode(3, gone) + Encode(3, b)})));
    ASSERT_TRUE(PFileAc->LoadPtlFromFile(ptl_, Mf->Setdata[0], Mf->SimPageCnt));
    EXPECT_EQ(Entry(0, 0).MaterialColorRGB[0], 22);
    EXPECT_EQ(Entry(0, 1).MaterialColorRGB[0], 11);
}

TEST_F(PtlFileTest, TruncatedForeignAndMissingFiles)
{
    MakePages({QStringLiteral("wall")});
    MakeTypes({{0}});
    // A missing file is reported as a failure, unlike the damaged files below, for which loading
    // returns true.
    EXPECT_FALSE(PFileAc->LoadPtlFromFile(ptl_, Mf->Setdata[0], Mf->SimPageCnt));

    Rec r;
    r.name = "wall";
    QList<QByteArray> blocks;
    for (int p = 0; p < 9; ++p) {
        // Each block has its own red value, 100 to 108, which tells which blocks were applied.
        // After the loop r keeps 108, and the last check relies on that.
        r.ints[2] = 100 + p;
        blocks << Encode(8, r);
    }
    const QByteArray full = PtlFile(8, 1, blocks);
    // Cut inside the fourth block: three patterns are applied.
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("scene.ptl"), full.left(ptl::layout::kHeadBytes + 3 * ptl::layout::RecordBytes(8, false) + 700)));
    EXPECT_TRUE(PFileAc->LoadPtlFromFile(ptl_, Mf->Setdata[0], Mf->SimPageCnt));
    EXPECT_EQ(Entry(2, 0).MaterialColorRGB[0], 102);
    // 700 of the fourth record's 1380 bytes are there, and a record that is cut short is not
    // applied.
    EXPECT_EQ(Entry(3, 0).MaterialColorRGB[0], 0);
    // An empty file, one that ends after the version, and one that ends inside the count at bytes
    // 4 to 7.
    for (int cut : {0, 2, 6}) {
        ASSERT_TRUE(folder_.WriteFile(QStringLiteral("scene.ptl"), full.left(cut)));
        EXPECT_TRUE(PFileAc->LoadPtlFromFile(ptl_, Mf->Setdata[0], Mf->SimPageCnt));
    }

    ClearPatterns();
    QByteArray foreign = full;
    // One past the newest version. Loading still returns true but applies nothing.
    foreign[ptl::layout::kVersion] = '9';
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("scene.ptl"), foreign));
    EXPECT_TRUE(PFileAc->LoadPtlFromFile(ptl_, Mf->Setdata[0], Mf->SimPageCnt));
    foreign[ptl::layout::kMagic] = 'Q';
    // The version is valid again, so the wrong magic byte alone has to stop the reading.
    foreign[ptl::layout::kVersion] = '8';
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("scene.ptl"), foreign));
    EXPECT_TRUE(PFileAc->LoadPtlFromFile(ptl_, Mf->Setdata[0], Mf->SimPageCnt));
    EXPECT_EQ(Entry(0, 0).MaterialColorRGB[0], 0);

    // A count far beyond the file reads what there is.
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("scene.ptl"), PtlFile(8, 0x7FFFFFFF, {Encode(8, r)})));
    EXPECT_TRUE(PFileAc->LoadPtlFromFile(ptl_, Mf->Setdata[0], Mf->SimPageCnt));
    EXPECT_EQ(Entry(0, 0).MaterialColorRGB[0], 108);
}

TEST_F(PtlFileTest, ReadOnlyPatternFileIsNotReplaced)
{
    MakePages({QStringLiteral("wall")});
    MakeTypes({{0}});
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("scene.ptl"), "old"));
    ASSERT_TRUE(FileSetReadOnly(ptl_, true));
    Mf->DialogName = QStringLiteral("TolvexView");
    // Language 2 selects the Chinese message checked below; the last line asks for the Japanese
    // one with language 0.
    Mf->WindowsLanguage = 2;
    EXPECT_FALSE(PFileAc->SavePtlFromFile(ptl_, Mf->Setdata[0], Mf->SimPageCnt));
    EXPECT_EQ(ReadAll(ptl_), QByteArray("old"));
    const auto& messages = testsupport::Dialogs().Messages();
    // Exactly one message, so the user is not told twice about the same failure.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, ptl_ + QStringLiteral(u" 的访问被 拒绝。"));
    EXPECT_EQ(messages[0].Caption, QStringLiteral("TolvexView"));
    EXPECT_EQ(messages[0].Icon, TMsgIcon::Warning);
    EXPECT_TRUE(messages[0].Topmost);
    EXPECT_EQ(PtlAccessDeniedText(0, QStringLiteral("p")), QStringLiteral(u"p へのアクセスは拒否されました。"));
}

TEST_F(PtlFileTest, FailedWriteKeepsTheOldPatternsAndFails)
{
    MakePages({QStringLiteral("wall")});
    MakeTypes({{0}});
    FillPatterns(false);
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("scene.ptl"), "old patterns"));
    // Hidden files are counted too, so a temporary file left behind by the failed save would be
    // noticed.
    const int filesBefore = int(QDir(folder_.Path()).entryList(QDir::Files | QDir::Hidden).size());
    // A file-size limit makes every write past 4 KiB fail, for root as well;
    // the pattern file of one part type is larger than that.
    bool ok = true;
    {
        // The limit lives only in this block, around the save. The file would need 8 + 10 * 1380 =
        // 13808 bytes, so the write fails part of the way through.
        const FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.IsSet());
        ok = PFileAc->SavePtlFromFile(ptl_, Mf->Setdata[0], Mf->SimPageCnt);
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadAll(ptl_), QByteArray("old patterns"));
    EXPECT_EQ(QDir(folder_.Path()).entryList(QDir::Files | QDir::Hidden).size(), filesBefore);
}

TEST_F(PtlFileTest, PageFolderReplacedByAShortcutIsResolved)
{
    MakePages({QStringLiteral("wall")});
    MakeTypes({{0}});
    // The page's folder is gone; a shortcut beside its name points to the textures.
    StrToFixed(Mf->Mesh[0]->PageDirectory, folder_.File(QStringLiteral("moved/")));
    // The shortcut has the folder's name with .lnk added, and that is how loading finds it.
    ASSERT_TRUE(QFile::link(folder_.File(QStringLiteral("tex")), folder_.File(QStringLiteral("moved.lnk"))));
    Rec r;
    r.name = "wall";
    r.material = "wall.bmp";
    r.ints[0] = 1;
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("scene.ptl"), PtlFile(8, 1, {Encode(8, r)})));
    ASSERT_TRUE(PFileAc->LoadPtlFromFile(ptl_, Mf->Setdata[0], Mf->SimPageCnt));
    // Loading writes the resolved folder back into the page, so the page itself is checked and not
    // only the entry.
    const QString folder = FixedToStr(Mf->Mesh[0]->PageDirectory);
    // The folder must still end in a slash, as the one set by MakePages does.
    EXPECT_TRUE(folder.endsWith(u'/'));
    EXPECT_TRUE(folder.endsWith(QStringLiteral("tex/"))) << folder.toStdString();
    EXPECT_TRUE(Entry(0, 0).MaterialReadFlag);
}
