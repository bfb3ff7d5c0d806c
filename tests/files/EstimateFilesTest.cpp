// The area file ".are" and the item file ".esi" of a scene: layout,
// versions, damaged and cut files. Saving and loading through the estimate's
// data form: tests/estimate/EstimateFormFilesTest.cpp.

#include "files/EstimateData.h"
#include "tests/files/FilesFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace {

// Gives a text the fixed width it has in the file: "12.5" at width 21 becomes 4 characters and 17
// zero bytes. A text longer than the width is cut and then has no closing zero.
QByteArray Field(const char* text, int width)
{
    QByteArray f(text);
    f.resize(width, '\0');
    return f;
}

// Every text member and flag, to compare two states.
QByteArray Snapshot(const TEstimateData& d) { return QByteArray(reinterpret_cast<const char*>(&d), sizeof d); }

// Holds one estimate state that the tests fill, save and read back. Comparisons of the whole state
// go through Snapshot, which takes the raw bytes of the struct, so leftovers behind a text's
// closing zero count as a difference too.
class EstimateFilesTest : public ::testing::Test {
protected:
    // The scene of the example: areas "12.5", "" and "30", discount 5000,
    // foundation 0, everything included.
    void ThreeTypes()
    {
        TEstimateData& e = data_;
        ResetAreaInfo(e);
        SetArea(0, "12.5");
        SetArea(2, "30");
        std::strcpy(e.InfoPrice[0], "5000");
        std::strcpy(e.InfoPrice[1], "0");
        for (bool& f : e.SimTypeFlag) f = true;
        e.InfoPriceFlag = e.InfoGroundworkFlag = true;
        // A file of three part types has no flags for the rows from 3 on. They are cleared here
        // because the round trip compares the whole struct, not just the rows stored.
        for (int k = 3; k < kEstimateRows; ++k) e.SimTypeFlag[k] = false;
    }
    // strncpy fills the rest of the 20 bytes with zeros, so a shorter text leaves nothing of a
    // longer one before it.
    void SetArea(int a, const char* text) { std::strncpy(data_.AreaPrice[a], text, 20); }
    // The file's bytes read back into the data as the estimate reads them.
    void Load(const QByteArray& bytes)
    {
        // The reset must come first: a refused or cut file leaves fields unread, and these then
        // hold the reset values instead of those of an earlier load.
        ResetAreaInfo(data_);
        ParseAreaInfo(bytes, data_);
    }
    // Keeps a fixture as a seed of the estimate fuzz target (reader 0 area,
    // 1 items, 2 CSV) when TOLVEX_FUZZ_SEED_DIR names a folder.
    static void SaveSeed(const char* name, char reader, const QByteArray& bytes)
    {
        // Without the variable nothing is written. The reader number goes in front of the fixture
        // as a single byte, so the seed is one byte longer than the file it holds.
        const QString dir = qEnvironmentVariable("TOLVEX_FUZZ_SEED_DIR");
        if (!dir.isEmpty()) WriteFileAtomic(dir + u'/' + QString::fromLatin1(name), QByteArray(1, reader) + bytes);
    }

    TEstimateData data_;
};

TEST_F(EstimateFilesTest, CompanionNamesReplaceTheLastExtension)
{
    EXPECT_EQ(EstimateCompanionPath(QStringLiteral("/w/ワーキング/家12.QVA"), QStringLiteral(".are")),
              QStringLiteral("/w/ワーキング/家12.are"));
    EXPECT_EQ(EstimateCompanionPath(QStringLiteral("/w/a.b/家12"), QStringLiteral(".esi")), QStringLiteral("/w/a.esi"));
    // With no dot in the path, the extension is appended.
    EXPECT_EQ(EstimateCompanionPath(QStringLiteral("家12"), QStringLiteral(".esi")), QStringLiteral("家12.esi"));
}

TEST_F(EstimateFilesTest, AreaFileOfThreePartTypesHasTheLayoutAndReadsBack)
{
    ThreeTypes();
    const QByteArray b = BuildAreaInfo(data_, 3);
    // 133 bytes are 8 for magic and count, 3 areas and 2 amounts of 21 each, 3 type flags and 2
    // amount flags of 4 each: 8 + 63 + 42 + 12 + 8.
    ASSERT_EQ(b.size(), 133);
    SaveSeed("area-three-types", 0, b);
    EXPECT_EQ(b.left(4), QByteArray("AR02"));
    EXPECT_EQ(LoadLE32(b.constData() + 4), 3u);
    EXPECT_EQ(b.mid(8, 21), Field("12.5", 21));
    EXPECT_EQ(b.mid(29, 21), Field("", 21));
    EXPECT_EQ(b.mid(50, 21), Field("30", 21));
    EXPECT_EQ(b.mid(71, 21), Field("5000", 21));
    EXPECT_EQ(b.mid(92, 21), Field("0", 21));
    // Flags are stored as 32-bit numbers: 113, 117 and 121 belong to the three part types, 125 and
    // 129 to the two amounts.
    for (int off : {113, 117, 121, 125, 129}) EXPECT_EQ(LoadLE32(b.constData() + off), 1u) << off;

    const QByteArray before = Snapshot(data_);
    // The state is spoiled before loading. Row 1 is empty in the file, so the "99" put there must
    // disappear for the snapshots to match.
    std::memset(data_.SimTypeFlag, 0, sizeof data_.SimTypeFlag);
    data_.InfoPriceFlag = data_.InfoGroundworkFlag = false;
    SetArea(1, "99");
    Load(b);
    EXPECT_EQ(Snapshot(data_), before);
}

TEST_F(EstimateFilesTest, VersionDigitsDecideAndTheLettersDoNot)
{
    ThreeTypes();
    // Built once, because the loads in the loop overwrite data_.
    const QByteArray saved = BuildAreaInfo(data_, 3);
    struct Case {
        const char* magic;
        bool readsAreas;
        bool readsFlags;
    };
    // "01" gives the texts without the flags, "02" gives both whatever the letters are, and "03"
    // gives nothing. In that last case the expected "" and "0" are what the reset leaves.
    for (const Case& c : {Case{"AR01", true, false}, Case{"XY02", true, true}, Case{"AR03", false, false}}) {
        QByteArray b = saved;
        b.replace(0, 4, QByteArray(c.magic, 4));
        // Flags and areas that the file would change.
        std::memset(data_.SimTypeFlag, 0, sizeof data_.SimTypeFlag);
        data_.InfoPriceFlag = false;
        Load(b);
        EXPECT_EQ(QByteArray(data_.AreaPrice[0]), QByteArray(c.readsAreas ? "12.5" : "")) << c.magic;
        EXPECT_EQ(QByteArray(data_.InfoPrice[0]), QByteArray(c.readsAreas ? "5000" : "0")) << c.magic;
        EXPECT_EQ(data_.SimTypeFlag[2], c.readsFlags) << c.magic;
        EXPECT_EQ(data_.InfoPriceFlag, c.readsFlags) << c.magic;
    }
}

TEST_F(EstimateFilesTest, CutFileKeepsExactlyTheFieldsBeforeTheCut)
{
    ThreeTypes();
    const QByteArray whole = BuildAreaInfo(data_, 3);
    ASSERT_EQ(whole.size(), 133);
    // Field ends: magic 4, count 8, areas 29 50 71, amounts 92 113, flags
    // 117 121 125, then both amount flags together at 133.
    const int ends[] = {4, 8, 29, 50, 71, 92, 113, 117, 121, 125, 133};
    // Each cut is compared with the same file shortened to the last field end at or before it. A
    // cut at 40 lies inside the second area, so it must give the same as 29 bytes. A cut at 129
    // must give the same as 125, because the two amount flags count as one field although the
    // first is whole.
    for (int cut = 0; cut <= 133; ++cut) {
        TEstimateData full, part;
        ResetAreaInfo(full);
        ResetAreaInfo(part);
        int complete = 0;
        for (int e : ends)
            if (e <= cut) complete = e;
        ParseAreaInfo(whole.left(complete), full);
        ParseAreaInfo(whole.left(cut), part);
        EXPECT_EQ(Snapshot(part), Snapshot(full)) << cut;
    }
    TEstimateData all;
    ResetAreaInfo(all);
    ParseAreaInfo(whole, all);
    EXPECT_TRUE(all.InfoGroundworkFlag);
}

TEST_F(EstimateFilesTest, DamagedCountsAndUnterminatedTextsAreReadSafely)
{
    // 1000 part types: the first 100 rows, then the amounts at 8 + 21 * 1000.
    QByteArray big("AR02");
    Put32(big, 1000);
    for (int k = 0; k < 1000; ++k) big += Field(QByteArray::number(k).constData(), 21);
    big += Field("700", 21) + Field("800", 21);
    // Odd rows are set, so row 99 reads true and row 98 false. The reader has to step over the 900
    // rows it cannot keep: taking the amounts right after row 99 would give "100" instead of
    // "700".
    for (int m = 0; m < 1000; ++m) Put32(big, m % 2);
    Put32(big, 1);
    Put32(big, 0);
    TEstimateData d;
    ResetAreaInfo(d);
    ParseAreaInfo(big, d);
    EXPECT_STREQ(d.AreaPrice[99], "99");
    EXPECT_STREQ(d.InfoPrice[0], "700");
    EXPECT_STREQ(d.InfoPrice[1], "800");
    EXPECT_TRUE(d.SimTypeFlag[99]);
    EXPECT_FALSE(d.SimTypeFlag[98]);
    EXPECT_TRUE(d.InfoPriceFlag);
    EXPECT_FALSE(d.InfoGroundworkFlag);

    QByteArray negative("AR02");
    Put32(negative, -5);
    // The bytes behind the negative count look like data, but the state must stay exactly as the
    // reset left it.
    negative += QByteArray(200, 'x');
    TEstimateData n;
    ResetAreaInfo(n);
    const QByteArray reset = Snapshot(n);
    ParseAreaInfo(negative, n);
    EXPECT_EQ(Snapshot(n), reset);

    // A field without its zero is cut at its last byte.
    QByteArray full("AR01");
    Put32(full, 1);
    // Three fields of 21 digits with no zero anywhere; 20 digits of each are kept, which leaves
    // the last byte for the closing zero. Version "01" needs no flags after them.
    full += QByteArray(21, '7') + QByteArray(21, '8') + QByteArray(21, '9');
    TEstimateData f;
    ResetAreaInfo(f);
    ParseAreaInfo(full, f);
    EXPECT_EQ(QByteArray(f.AreaPrice[0]), QByteArray(20, '7'));
    EXPECT_EQ(QByteArray(f.InfoPrice[1]), QByteArray(20, '9'));
}

TEST_F(EstimateFilesTest, ItemFileCountsAreHeldToTheRecordsThere)
{
    // The declared count and the number of records are given separately, so that a header can
    // disagree with what follows it.
    auto items = [](int count, int records, int extraBytes) {
        QByteArray b("ES01");
        Put32(b, count);
        for (int j = 0; j < records; ++j) {
            // Zeroed first, because the raw struct goes into the file and its unused bytes must be
            // the same on each run.
            ESTIMATEITEMS item = {};
            std::snprintf(item.ItemsName, sizeof item.ItemsName, "item%d", j);
            std::strcpy(item.Tanka, "100");
            b.append(reinterpret_cast<const char*>(&item), sizeof item);
        }
        b += QByteArray(extraBytes, 'z');
        return b;
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        int count;
        int filled;
    };
    // The count and the filled slots are checked apart. A count of 20 is held to 15. A count of 3
    // stays 3 when two records and 123 of the 246 bytes of a third follow, but just two slots get
    // a name.
    const Case cases[] = {
        {"count 20 with 20 records", items(20, 20, 0), 15, 15},
        {"count 3 with two and a half", items(3, 2, 123), 3, 2},
        {"negative count", items(-4, 3, 0), 0, 0},
        {"version 2", [&] { QByteArray b = items(2, 2, 0); b[3] = '2'; return b; }(), 0, 0},
    };
    for (const Case& c : cases) {
        SaveSeed(c.name, 1, c.bytes);
        TEstimateData d;
        ResetEstimateItems(d);
        ParseEstimateItems(c.bytes, d);
        EXPECT_EQ(d.ItemsCnt, c.count) << c.name;
        for (int j = 0; j < kEstimateItemsMax; ++j)
            EXPECT_EQ(d.Items[j].ItemsName[0] != '\0', j < c.filled) << c.name << " " << j;
    }
}

TEST_F(EstimateFilesTest, FullLengthTextsSurviveTheirFiles)
{
    TEstimateData d;
    ResetAreaInfo(d);
    ResetEstimateItems(d);
    std::strcpy(d.AreaPrice[1], "123.45");
    std::strcpy(d.InfoPrice[0], "123456789");
    d.ItemsCnt = 1;
    SetField(d.Items[0].ItemsName, QStringLiteral("外構工事"));
    std::strcpy(d.Items[0].Tanka, "1234567");
    std::strcpy(d.Items[0].Suryo, "123456");
    // Two rows are written, since the area under test is in row 1 and a file of one row would not
    // hold it.
    const QByteArray area = BuildAreaInfo(d, 2), items = BuildEstimateItems(d);
    // 8 bytes of magic and count, then one record of 246 bytes.
    EXPECT_EQ(items.size(), 8 + 246);
    TEstimateData back;
    ResetAreaInfo(back);
    ResetEstimateItems(back);
    ParseAreaInfo(area, back);
    ParseEstimateItems(items, back);
    EXPECT_STREQ(back.AreaPrice[1], "123.45");
    EXPECT_STREQ(back.InfoPrice[0], "123456789");
    EXPECT_EQ(back.ItemsCnt, 1);
    EXPECT_EQ(FieldText(back.Items[0].ItemsName), QStringLiteral("外構工事"));
    EXPECT_STREQ(back.Items[0].Suryo, "123456");
}

}  // namespace
