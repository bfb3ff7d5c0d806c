/*
 * Checks the fixed layouts of the palette file and the colour sheet file, and what stays in memory
 * when a file is absent, foreign, cut or of another page count. Generated builds file bytes by
 * hand, so the reader is tested apart from the writer, while the round trips send data through
 * both. Several tests put values into the palette before a read, because the reader disables cells
 * but keeps colours and texts that the file does not supply. The tests of failed writes expect the
 * old file back with nothing beside it.
 */
#include "tests/files/FilesFixture.h"

#include "files/PaletteFile.h"
#include "platform/Files.h"

#include <QDir>
#include <QFile>

#include <random>
#include <vector>


#include <sys/stat.h>
#include <unistd.h>

namespace {
// 12 header bytes, 3 group names of 30, then 3 groups of 210 pages of 9 cells. A cell takes 98
// bytes, two 32-bit numbers and three texts of 30: 102 + 5670 * 98 = 555762.
constexpr qint64 kWrittenSize = 555762;

// Joins none to three pieces of the pool, among them an empty one and half-width and full-width
// characters. Encoding to at most 20 bytes and decoding again gives a text that the file can
// return unchanged, so the round trip can compare for equality.
QString PaletteText(std::mt19937& rng)
{
    static const char16_t* pool[] = {u"赤", u"Blue", u"ﾐﾄﾞﾘ", u"N-42", u"灰色ｸﾞﾚｰ", u"", u"x"};
    QString s;
    const int parts = int(rng() % 4);
    for (int i = 0; i < parts; ++i) s += QString::fromUtf16(pool[rng() % 7]);
    return AnsiDecode(AnsiEncodeLimited(s, 20));  // keep within what the file holds
}

// Adds a palette, a colour sheet and a maker of palette files to the common fixture. Within a test
// they keep their contents from one read to the next, so later checks can depend on what an
// earlier read left.
class PaletteFileTest : public FilesTest {
protected:
    // The palette value the tests read into and write from.
    TPalette& P() { return *palette_; }
    TColorSheetTable& Sheet() { return sheet_->table; }

    std::unique_ptr<TPalette> palette_ = std::make_unique<TPalette>();
    struct SheetBox {
        TColorSheetTable table = {};
    };
    // The table starts zeroed, so a cell that no file or test has filled reads 0.
    std::unique_ptr<SheetBox> sheet_ = std::make_unique<SheetBox>();

    QString PalettePath() { return folder_.File(QStringLiteral("TolvexView.col")); }

    // A version "0" (8 cells) or "1" file of the given page count, cell
    // (g, p, c) enabled with colour g * 100000 + p * 10 + c and name "g-p-c".
    QByteArray Generated(char version, int pages, int cells)
    {
        // The header is 'T', the version digit, two zero bytes, the group count and the page
        // count, 12 bytes in all. Cell numbers stay below 10 and pages * 10 below 100000 for the
        // counts used here, so a colour identifies one cell: 100052 is group 1, page 5, cell 2. A
        // cell read from the wrong place therefore shows.
        QByteArray b;
        b.append('T');
        b.append(version);
        b.append(2, '\0');
        Put32(b, 3);
        Put32(b, pages);
        for (int g = 0; g < 3; ++g) PutField(b, QByteArray("Group") + char('A' + g), 30);
        for (int g = 0; g < 3; ++g)
            for (int p = 0; p < pages; ++p)
                for (int c = 0; c < cells; ++c) {
                    Put32(b, 1);
                    Put32(b, g * 100000 + p * 10 + c);
                    PutField(b, QByteArray::number(g) + "-" + QByteArray::number(p) + "-" + QByteArray::number(c), 30);
                    PutField(b, "M", 30);
                    PutField(b, "I", 30);
                }
        return b;
    }
};
}  // namespace

TEST_F(PaletteFileTest, RandomPaletteRoundTripsAndHasTheFixedLayout)
{
    // A fixed seed gives the same palette on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int g = 0; g < 3; ++g) StrToFixed(P().GroupName[g], QStringLiteral(u"外壁%1").arg(g));
    for (auto& group : P().Pages)
        for (auto& page : group)
            for (int c = 0; c < 9; ++c) {
                page.Enable[c] = rng() % 2;
                // Masked to 24 bits, one byte for each colour part.
                page.Color[c] = TColor(rng() & 0xFFFFFF);
                page.Name[c] = PaletteText(rng);
                page.Mark[c] = PaletteText(rng);
                page.Info[c] = PaletteText(rng);
            }
    // A copy of what was written.
    std::vector<TPalettePage> written(P().Pages[0], P().Pages[0] + 3 * 210);

    ASSERT_TRUE(WritePaletteFile(PalettePath(), P()));
    const QByteArray file = ReadAll(PalettePath());
    ASSERT_EQ(file.size(), kWrittenSize);
    // "T1", two zero bytes, 3 groups, and d2, which is 210 pages, both counts little-endian.
    EXPECT_EQ(file.left(12).toHex(' '), QByteArray("54 31 00 00 03 00 00 00 d2 00 00 00"));

    for (auto& group : P().Pages)
        for (auto& page : group)
            for (int c = 0; c < 9; ++c) {
                // Flags are inverted rather than cleared, so a cell that the reader passes over
                // differs from the copy whether it was enabled or not.
                page.Enable[c] = !page.Enable[c];
                page.Color[c] = 0;
                page.Name[c].clear();
                page.Mark[c].clear();
                page.Info[c].clear();
            }
    std::memset(P().GroupName, 0, sizeof P().GroupName);
    ASSERT_TRUE(ReadPaletteFile(PalettePath(), P()));
    for (int g = 0; g < 3; ++g) {
        EXPECT_EQ(FixedToStr(P().GroupName[g]), QStringLiteral(u"外壁%1").arg(g));
        for (int p = 0; p < 210; ++p)
            for (int c = 0; c < 9; ++c) {
                const auto& a = P().Pages[g][p];
                // The copy is one flat run of pages with the groups one after another: group 2,
                // page 5 is at 2 * 210 + 5 = 425.
                const auto& e = written[std::size_t(g * 210 + p)];
                ASSERT_EQ(a.Enable[c], e.Enable[c]) << g << " " << p << " " << c;
                ASSERT_EQ(a.Color[c], e.Color[c]);
                ASSERT_EQ(a.Name[c], e.Name[c]);
                ASSERT_EQ(a.Mark[c], e.Mark[c]);
                ASSERT_EQ(a.Info[c], e.Info[c]);
            }
    }
}

TEST_F(PaletteFileTest, TextsAreCutToTwentyBytesOnACharacterBoundary)
{
    P().Pages[0][0].Name[0] = QString(11, QChar(u'あ'));             // 22 bytes
    P().Pages[0][0].Mark[0] = QStringLiteral("a") + QString(10, QChar(u'い'));  // 21 bytes
    P().Pages[0][0].Info[0] = QStringLiteral("0123456789012345678901234");  // 25 bytes
    ASSERT_TRUE(WritePaletteFile(PalettePath(), P()));
    ASSERT_TRUE(ReadPaletteFile(PalettePath(), P()));
    // Each of these characters takes 2 bytes, so ten fill the 20 exactly.
    EXPECT_EQ(P().Pages[0][0].Name[0], QString(10, QChar(u'あ')));
    // One byte for the "a" and 18 for nine characters make 19. The tenth character would need
    // bytes 20 and 21, so it is dropped whole and the text ends one byte short of the limit.
    EXPECT_EQ(P().Pages[0][0].Mark[0], QStringLiteral("a") + QString(9, QChar(u'い')));
    EXPECT_EQ(P().Pages[0][0].Info[0], QStringLiteral("01234567890123456789"));
}

TEST_F(PaletteFileTest, VersionZeroFileReadsEightCellsAndDisablesTheNinth)
{
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("TolvexView.col"), Generated('0', 210, 8)));
    // Enabled beforehand, as the version "0" file has no ninth cell and the reader itself must
    // switch it off. Page 5 is among the pages checked below for this reason.
    P().Pages[1][5].Enable[8] = true;
    ASSERT_TRUE(ReadPaletteFile(PalettePath(), P()));
    EXPECT_EQ(FixedToStr(P().GroupName[2]), QStringLiteral("GroupC"));
    for (int g = 0; g < 3; ++g)
        for (int p : {0, 5, 209}) {
            for (int c = 0; c < 8; ++c) {
                EXPECT_TRUE(P().Pages[g][p].Enable[c]);
                EXPECT_EQ(P().Pages[g][p].Color[c], g * 100000 + p * 10 + c);
            }
            EXPECT_FALSE(P().Pages[g][p].Enable[8]);
        }
    EXPECT_EQ(P().Pages[2][209].Name[7], QStringLiteral("2-209-7"));
}

TEST_F(PaletteFileTest, PageCountsOtherThanTheTableKeepGroupsInPlace)
{
    // 100 pages: the rest are disabled with their old colours.
    P().Pages[0][150].Color[3] = 1234;
    P().Pages[0][150].Enable[3] = true;
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("TolvexView.col"), Generated('1', 100, 9)));
    ASSERT_TRUE(ReadPaletteFile(PalettePath(), P()));
    // The file's own page count places the groups: with 100 pages of 882 bytes, group 1 starts at
    // 102 + 88200 = 88302. Reckoning with 210 pages would look for it far behind that.
    EXPECT_EQ(P().Pages[1][99].Color[8], 100000 + 990 + 8);
    EXPECT_FALSE(P().Pages[0][150].Enable[3]);
    EXPECT_EQ(P().Pages[0][150].Color[3], 1234);

    // 215 pages: the extra pages are stepped over, group 1 starts where it is stored.
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("TolvexView.col"), Generated('1', 215, 9)));
    ASSERT_TRUE(ReadPaletteFile(PalettePath(), P()));
    EXPECT_EQ(P().Pages[0][209].Color[0], 2090);
    // Pages 210 to 214 of group 0 take 5 * 882 = 4410 bytes that have no place in the table.
    // Without the step over them this cell would hold 2100, the colour of page 210.
    EXPECT_EQ(P().Pages[1][0].Color[0], 100000);
    EXPECT_EQ(P().Pages[2][209].Name[8], QStringLiteral("2-209-8"));
}

TEST_F(PaletteFileTest, MissingForeignAndTruncatedFiles)
{
    P().Pages[0][0].Enable[0] = true;
    P().Pages[0][0].Color[0] = 77;
    // With no file the read fails, yet it still disables the cells; the colour 77 is kept.
    EXPECT_FALSE(ReadPaletteFile(PalettePath(), P()));
    EXPECT_FALSE(P().Pages[0][0].Enable[0]);
    EXPECT_EQ(P().Pages[0][0].Color[0], 77);

    QByteArray foreign = Generated('1', 210, 9);
    foreign[0] = 'X';
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("TolvexView.col"), foreign));
    // The result is true for a file that was found but not accepted. The generated cells are all
    // enabled, so a disabled cell shows that nothing was taken from it.
    EXPECT_TRUE(ReadPaletteFile(PalettePath(), P()));
    EXPECT_FALSE(P().Pages[0][0].Enable[0]);
    QByteArray newer = Generated('2', 210, 9);
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("TolvexView.col"), newer));
    EXPECT_TRUE(ReadPaletteFile(PalettePath(), P()));
    EXPECT_FALSE(P().Pages[0][0].Enable[0]);

    // Cut inside the third cell of the first page: two cells are read.
    const QByteArray full = Generated('1', 210, 9);
    // 0, 3 and 11 end inside the 12 header bytes and 50 inside the second group name. The last is
    // 102 + 196 + 40 = 338, which is 40 bytes into the third cell. It has to stay last, because
    // the checks after the loop look at what it left.
    for (int cut : {0, 3, 11, 50, 102 + 2 * 98 + 40}) {
        ASSERT_TRUE(folder_.WriteFile(QStringLiteral("TolvexView.col"), full.left(cut)));
        EXPECT_TRUE(ReadPaletteFile(PalettePath(), P())) << cut;
    }
    EXPECT_TRUE(P().Pages[0][0].Enable[1]);
    EXPECT_FALSE(P().Pages[0][0].Enable[2]);
}

TEST_F(PaletteFileTest, ReadOnlyPaletteIsReplaced)
{
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("TolvexView.col"), "old"));
    ASSERT_TRUE(FileSetReadOnly(PalettePath(), true));
    EXPECT_TRUE(WritePaletteFile(PalettePath(), P()));
    EXPECT_EQ(QFile(PalettePath()).size(), kWrittenSize);
    // The file that takes the old one's place does not keep the read-only mark.
    EXPECT_FALSE(FileIsReadOnly(PalettePath()));
}

TEST_F(PaletteFileTest, WriteIntoReadOnlyFolderKeepsTheOldFileAndFails)
{
    // Root can write into a folder without write permission, so the failure this test needs would
    // not happen.
    if (::geteuid() == 0) GTEST_SKIP() << "folder permissions do not bind root";
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("sub/TolvexView.col"), "old palette"));
    const QString sub = folder_.File(QStringLiteral("sub"));
    ASSERT_EQ(::chmod(QFile::encodeName(sub).constData(), 0555), 0);
    // The result is kept and checked after the permissions are restored; a failed check before
    // that would leave a folder whose contents cannot be removed.
    const bool ok = WritePaletteFile(sub + QStringLiteral("/TolvexView.col"), P());
    ::chmod(QFile::encodeName(sub).constData(), 0755);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadAll(sub + QStringLiteral("/TolvexView.col")), QByteArray("old palette"));
    // Hidden files are counted too, so a temporary file left by the failed save would show.
    EXPECT_EQ(QDir(sub).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(PaletteFileTest, ColorSheetTableIsReadTransposed)
{
    QByteArray b("HEAD");
    // 35937 is 33 * 33 * 33, one number for each cell, and each number equals its place in the
    // file.
    for (int n = 0; n < 35937; ++n) Put32(b, n);
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("sheet.dat"), b));
    ASSERT_TRUE(fileAc_.LoadColorSheetFile(folder_.File(QStringLiteral("sheet.dat")), Sheet()));
    // The last two indexes are swapped against the file order: cell [a][b][c] is number a * 1089 +
    // c * 33 + b, so [1][3][2] is number 1158.
    EXPECT_EQ(Sheet()[1][3][2], 1 * 1089 + 2 * 33 + 3);
    EXPECT_EQ(Sheet()[32][32][32], 35936);
    EXPECT_FALSE(fileAc_.LoadColorSheetFile(folder_.File(QStringLiteral("none.dat")), Sheet()));
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("short.dat"), ""));
    // An empty file is refused, while the two-byte "head.dat" at the end of this test, shorter
    // than the four header bytes, is accepted.
    EXPECT_FALSE(fileAc_.LoadColorSheetFile(folder_.File(QStringLiteral("short.dat")), Sheet()));

    // A cut sheet fills what it holds: a cut last number keeps its low bytes,
    // the cells after it stay as they were.
    Sheet()[0][2][0] = -7;
    QByteArray cut("HEAD");
    Put32(cut, 0x11223344);
    // Two of the four bytes of the second number. Little-endian, 55 66 are its low bytes, giving
    // 0x6655. The second number belongs to [0][1][0] and the third, absent here, to [0][2][0],
    // which therefore keeps its -7.
    cut.append("\x55\x66", 2);
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("cut.dat"), cut));
    ASSERT_TRUE(fileAc_.LoadColorSheetFile(folder_.File(QStringLiteral("cut.dat")), Sheet()));
    EXPECT_EQ(Sheet()[0][0][0], 0x11223344);
    EXPECT_EQ(Sheet()[0][1][0], 0x6655);
    EXPECT_EQ(Sheet()[0][2][0], -7);
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("head.dat"), "HE"));
    EXPECT_TRUE(fileAc_.LoadColorSheetFile(folder_.File(QStringLiteral("head.dat")), Sheet()));
}

TEST_F(PaletteFileTest, FailedWriteKeepsTheOldFileAndFails)
{
    // A file-size limit makes every write past 4 KiB fail, for root as well.
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("TolvexView.col"), "old palette"));
    bool ok = true;
    {
        // The limit object lives for this block alone, so the checks after it run when it is gone.
        // The palette needs 555762 bytes and must pass 4096 on the way.
        const FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.IsSet());
        ok = WritePaletteFile(PalettePath(), P());
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadAll(PalettePath()), QByteArray("old palette"));
    EXPECT_EQ(QDir(folder_.Path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// The palette as the main form holds it: read over what it held, written back.
TEST_F(PaletteFileTest, MainFormPaletteReadOverWhatItHeldAndWrittenBack)
{
    // Pages and group names are separate members here, and the reader and writer take them as two
    // arguments instead of one TPalette.
    struct FormPalette {
        TPalettePages SelCol;
        TPaletteGroupNames ColorGroupName = {};
    };
    auto form = std::make_unique<FormPalette>();
    auto& pages = form->SelCol;
    auto& names = form->ColorGroupName;
    pages[1][5].Enable[3] = true;
    pages[1][5].Color[3] = 4242;
    pages[1][5].Name[3] = QStringLiteral("kept");
    StrToFixed(names[2], QStringLiteral("old name"));

    // No file: every cell is disabled; colours, texts and names stay.
    EXPECT_FALSE(fileAc_.ColorFileRead(PalettePath(), pages, names));
    EXPECT_FALSE(pages[1][5].Enable[3]);
    EXPECT_EQ(pages[1][5].Color[3], 4242);
    EXPECT_EQ(pages[1][5].Name[3], QStringLiteral("kept"));
    EXPECT_EQ(FixedToStr(names[2]), QStringLiteral("old name"));

    // A file cut after the first group name: that name is read, the others stay.
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("TolvexView.col"), Generated('1', 210, 9).left(12 + 30)));
    EXPECT_TRUE(fileAc_.ColorFileRead(PalettePath(), pages, names));
    EXPECT_EQ(FixedToStr(names[0]), QStringLiteral("GroupA"));
    EXPECT_EQ(FixedToStr(names[2]), QStringLiteral("old name"));

    // A whole file, then the palette written back gives the same bytes.
    const QByteArray full = Generated('1', 210, 9);
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("TolvexView.col"), full));
    ASSERT_TRUE(fileAc_.ColorFileRead(PalettePath(), pages, names));
    EXPECT_TRUE(pages[2][209].Enable[8]);
    EXPECT_EQ(pages[2][209].Color[8], 2 * 100000 + 209 * 10 + 8);
    EXPECT_EQ(pages[2][209].Name[8], QStringLiteral("2-209-8"));
    EXPECT_EQ(FixedToStr(names[2]), QStringLiteral("GroupC"));
    const QString copy = folder_.File(QStringLiteral("copy.col"));
    ASSERT_TRUE(fileAc_.ColorFileWrite(copy, pages, names));
    // The bytes can match because the generated file already has what the writer produces: version
    // "1", 210 pages, 9 cells, and short texts filled up with zeros.
    EXPECT_EQ(ReadAll(copy), full);
}
