// The house-structure file: files of each version written by the fixture
// writer, read into the house model field by field; broken files refused
// with the model unchanged; picture paths kept inside the scene's roots;
// the in-place polygon writer; the mask fill.

#include "files/FileAc.h"
#include "files/FileMessage.h"
#include "files/QsiFormat.h"
#include "model/ModelHost.h"
#include "common/ImageGeometry.h"
#include "model/Layer.h"
#include "platform/AnsiCodec.h"
#include "platform/BinaryFile.h"
#include "platform/Memory.h"
#include "tests/support/ModelHostScope.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

bool ResolveHousePicture(const QString& stored, const QString& sceneFolder, const QString& textureRoot,
                         QString& resolved);

namespace {

std::vector<int> Square(int x, int y, int size)
{
    return {x, y, x + size, y, x + size, y + size, x, y + size, x, y};
}

qsi::Page PlainPage(const QString& name, int seed)
{
    qsi::Page p;
    p.name = name;
    p.color = 0x102030 + seed;
    p.type = 0;
    p.matAuto = seed % 3;
    p.grad = seed % 2 == 0;
    p.side = true;
    p.matCol = seed % 2 == 1;
    p.shadow = true;
    p.matOffset[0] = 3 + seed;
    p.matOffset[1] = 4 + seed;
    p.cntX10 = 25 + seed;
    p.cntY10 = 15;
    p.gradNumber = 7;
    p.gradType = 1;
    p.gradDirection = 2;
    for (int k = 0; k < 8; ++k) p.gradColor[k] = 100 + k + seed;
    for (int k = 0; k < 4; ++k) p.sidePos[k] = k + seed;
    p.sideColor = 0x00332211;
    p.sideLine = true;
    for (int k = 0; k < 4; ++k) p.matColor[k] = 10 * k + seed;
    for (int k = 0; k < 5; ++k) p.shadowSize[k] = 20 + k + seed;
    p.shadowSun = 2;
    p.sideMethod = true;
    p.group = "grp" + QByteArray::number(seed);
    p.baseColor = 120 + seed;
    p.executeMode = 1;
    p.groundSelect = 5;
    p.glazingBase = 6;
    p.polygons = {Square(100 * seed, 50, 400), Square(10, 20, 30)};
    return p;
}

// Bytes after the last picture of a sample house: the assignment count, its
// three assignments and the closing block.
constexpr qsizetype kAfterPictures = 4 + 3 * qsi::kAssignmentBytes + qsi::kHeaderBytes;

// A house of two pages, a front and a rear exterior page, one shadow page,
// two pictures and three assignments.
qsi::File SampleHouse(int version, bool embedded)
{
    qsi::File f;
    f.version = version;
    f.baseDot = 10;
    f.len = 105;  // rounds down to 100
    f.point[0] = 11;
    f.point[1] = 12;
    f.keyboard = "1000";
    f.noFileNames = embedded;
    f.sash = true;
    f.user = QByteArray("user name");
    f.corp = QByteArray("firm name");
    f.pages = {PlainPage(QStringLiteral("壁"), 1), PlainPage(QStringLiteral("窓"), 2)};
    f.pages[1].type = 1;
    if (embedded) {
        f.pages[0].pagePicture = true;
        f.pages[0].pagePictureWidth = 3;
        f.pages[0].pagePictureHeight = 2;
    }
    f.exterior[0] = PlainPage(QStringLiteral("前面"), 3);
    f.exterior[1] = PlainPage(QStringLiteral("背面"), 4);
    qsi::Page shadow;
    shadow.name = QStringLiteral("影");
    shadow.type = 0;
    for (int k = 0; k < 5; ++k) shadow.shadowSize[k] = 40 + k;
    shadow.polygons = {Square(0, 0, 50)};
    f.shadows = {shadow};
    for (int i = 0; i < 2; ++i) {
        qsi::Picture pic;
        if (embedded) {
            pic.width = 2 + i;
            pic.height = 2;
            pic.pixels = QByteArray(int(qsi::PictureBlockBytes(pic.width, pic.height)), char(0x40 + i));
        } else {
            pic.path = QStringLiteral("win%1.bmp").arg(i);
        }
        f.pictures.push_back(pic);
    }
    f.assignments = {{1, 0, 0}, {33, 1, 1}, {32, 0, 1}};
    return f;
}

class QsiFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetAnsiLanguage(0);
        previousFileAc_ = PFileAc;
        PFileAc = &fileAc_;
        H().programFolder = folder_.Path();
        H().HouseArea = static_cast<int*>(MemAlloc(kHouseAreaBytes));
        ASSERT_NE(H().HouseArea, nullptr);
        ASSERT_TRUE(H().MakeBInfo(64, 48));
        SetFileMessageHook([this](const QString& text) { messages_.push_back(text); });
        scene_ = folder_.Path() + QStringLiteral("scene.QSI");
    }
    void TearDown() override
    {
        // The tests after this one in the program find the file access as it was.
        PFileAc = previousFileAc_;
        SetFileMessageHook({});
        for (int i = 0; i < kHousePictures; ++i) {
            MemRelease(H().BImgMulti[i]);
            FreeBitmapInfo(H().BInfMulti[i]);
        }
        MemRelease(H().HouseArea);
    }
    bool Load(const QByteArray& bytes)
    {
        QFile f(scene_);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        return PFileAc->LoadMeshIntegrate(scene_);
    }
    int PointX(int g, int h, int p) { return H().HousePoint(g, h, p)[0]; }

    testsupport::ModelHostScope scope_;
    testsupport::TempProgramFolder folder_;
    TFileAc fileAc_;
    TFileAc* previousFileAc_ = nullptr;
    QString scene_;
    std::vector<QString> messages_;
};

TEST_F(QsiFileTest, ReadsEveryVersionWithNamedAndEmbeddedPictures)
{
    for (int version = 0; version <= 2; ++version) {
        for (bool embedded : {false, true}) {
            SCOPED_TRACE(testing::Message() << "version " << version << " embedded " << embedded);
            messages_.clear();
            for (int i = 0; i < 2; ++i) {
                QFile pic(folder_.Path() + QStringLiteral("win%1.bmp").arg(i));
                ASSERT_TRUE(pic.open(QIODevice::WriteOnly));
            }
            ASSERT_TRUE(Load(qsi::Encode(SampleHouse(version, embedded))));
            EXPECT_TRUE(messages_.empty());
            const int n = version == 2 ? 5 : 3;
            TModelHost& m = H();
            EXPECT_TRUE(m.HouseDistanceSetFlag);
            EXPECT_EQ(m.HouseDistanceBaseDot, 10);
            EXPECT_EQ(m.HouseDistanceLen, 100);
            EXPECT_EQ(m.HouseDistancePoint[1], 12);
            EXPECT_EQ(m.HouseDistanceKeyBoard, QByteArray("1000"));
            EXPECT_TRUE(m.HouseSashMode);
            EXPECT_EQ(FixedToStr(m.HouseDunmorUserName), version >= 1 ? QStringLiteral("user name") : QString());
            // Rear page first, the two pages, then the front page.
            ASSERT_EQ(m.HousePageCnt, 4);
            EXPECT_EQ(m.HousePageName[0], QStringLiteral("背面"));
            EXPECT_EQ(m.HousePageName[1], QStringLiteral("壁"));
            EXPECT_EQ(m.HousePageName[2], QStringLiteral("窓"));
            EXPECT_EQ(m.HousePageName[3], QStringLiteral("前面"));
            for (int k = 0; k < 4; ++k) EXPECT_EQ(m.HousePageFront[k], k);
            // Page 1 field by field (the sample's page of seed 1).
            EXPECT_EQ(m.HColor[1], 0x102031);
            EXPECT_EQ(m.HType[2], 1);
            EXPECT_EQ(m.HMatAutoFlag[1], 1);
            EXPECT_FALSE(m.HGradFlag[1]);
            EXPECT_TRUE(m.HSideFlag[1]);
            EXPECT_TRUE(m.HMatColFlag[1]);
            EXPECT_TRUE(m.HShadowFlag[1]);
            EXPECT_EQ(m.HMatOffset[1][0], 4);
            EXPECT_EQ(m.HMatOffset[1][1], 5);
            EXPECT_DOUBLE_EQ(m.HMatCntX[1], 2.6);
            EXPECT_DOUBLE_EQ(m.HMatCntY[1], 1.5);
            EXPECT_EQ(m.HGradNumber[1], 7);
            EXPECT_EQ(m.HGradType[1], 1);
            EXPECT_EQ(m.HGradDirection[1], 2);
            EXPECT_EQ(m.HGradColor[1][7], 108);
            EXPECT_EQ(m.HSidePos[1][3], 4);
            EXPECT_EQ(m.HSideColor[1], 0x00332211);
            EXPECT_TRUE(m.HSideLine[1]);
            EXPECT_EQ(m.HMatColor[1][3], 31);
            EXPECT_EQ(m.HShadowSize[1][n - 1], 20 + n - 1 + 1);
            EXPECT_EQ(m.HShadowSun[1], 2);
            EXPECT_TRUE(m.HSideMethod[1]);
            EXPECT_EQ(m.HouseGroupName[1], QByteArray("grp1"));
            EXPECT_EQ(m.HBaseColor[1], 121);
            EXPECT_EQ(m.HExecuteMode[1], 1);
            EXPECT_EQ(m.HouseQuenzMatGroundSelect[1], 5);
            EXPECT_EQ(m.HouseQuenzGlazingBaseColor[1], 6);
            // Polygons travel with their pages.
            EXPECT_EQ(m.HousePolyCount[1], 2);
            EXPECT_EQ(m.HouseCount[1][0], 5);
            EXPECT_EQ(PointX(1, 0, 1), 100 + 400);
            EXPECT_EQ(PointX(0, 0, 0), 400);  // the rear page (seed 4)
            // Shadow page in slot 34.
            EXPECT_EQ(m.HouseShadowPageCnt, 1);
            EXPECT_EQ(m.HousePageName[34], QStringLiteral("影"));
            EXPECT_EQ(m.HShadowSize[34][2], 42);
            EXPECT_EQ(m.HousePolyCount[34], 1);
            // Pictures: by path, or in the multi-image slots.
            if (embedded) {
                EXPECT_TRUE(m.HouseWindowMatFullName[1].isEmpty());
                ASSERT_NE(m.BInfMulti[1], nullptr);
                EXPECT_EQ(m.BInfMulti[1]->biWidth, 3);
                EXPECT_EQ(m.BImgMulti[1][0], 0x41);
            } else {
                EXPECT_TRUE(m.HouseWindowMatFullName[1].endsWith(QStringLiteral("win1.bmp")));
            }
            // Assignments: 33 becomes 0, then every page but 32 moves up for the rear page.
            ASSERT_EQ(m.HouseMultiDispCnt, 3);
            EXPECT_EQ(m.HouseMultiDispPage[0], 2);
            EXPECT_EQ(m.HouseMultiDispPage[1], 1);
            EXPECT_EQ(m.HouseMultiDispPage[2], 32);
            EXPECT_EQ(m.HouseMultiDispHead[1], 1);
            EXPECT_EQ(m.HouseMultiDispMat[1], 1);
            // One mesh page and one layer per house page.
            EXPECT_EQ(m.MeshPageCnt, 4);
            EXPECT_EQ(m.LayerPageCnt, 4);
            EXPECT_EQ(FixedToStr(m.Mesh[2]->PageName), QStringLiteral("窓"));
            EXPECT_EQ(m.MeshActivePage, 3);
        }
    }
}

TEST_F(QsiFileTest, HeaderFieldsSitAtTheirOffsets)
{
    const QByteArray b = qsi::Encode(SampleHouse(2, true));
    EXPECT_EQ(b[1], '2');
    EXPECT_EQ(LoadLE32(b.constData() + 2), 10u);
    EXPECT_EQ(LoadLE32(b.constData() + 6), 105u);
    EXPECT_EQ(LoadLE16(b.constData() + 28), 1u);
    EXPECT_EQ(LoadLE32(b.constData() + 46), 1u);
    EXPECT_EQ(LoadLE32(b.constData() + 254 + 256), 2u);  // page count after the name blocks
    // Page record of 449 bytes without the file-name block, version 2.
    EXPECT_EQ(LoadLE32(b.constData() + 254 + 256 + 4 + 449), 2u);  // second page's polygon count
}

TEST_F(QsiFileTest, ExteriorPagesAndRenumberedAssignments)
{
    qsi::File f = SampleHouse(1, false);
    f.pictures.clear();
    f.pages.clear();
    for (int i = 0; i < 12; ++i) f.pages.push_back(PlainPage(QStringLiteral("p%1").arg(i), i));
    f.assignments = {{5, 0, 0}, {32, 0, 0}, {33, 0, 0}};
    ASSERT_TRUE(Load(qsi::Encode(f)));
    EXPECT_EQ(H().HousePageCnt, 14);
    EXPECT_EQ(H().HousePageName[0], QStringLiteral("背面"));
    EXPECT_EQ(H().HousePageName[1], QStringLiteral("p0"));
    EXPECT_EQ(H().HousePageName[12], QStringLiteral("p11"));
    EXPECT_EQ(H().HousePageName[13], QStringLiteral("前面"));
    EXPECT_EQ(H().HouseMultiDispPage[0], 6);
    EXPECT_EQ(H().HouseMultiDispPage[1], 32);
    EXPECT_EQ(H().HouseMultiDispPage[2], 1);

    // Fifteen pages: the exterior records are read over and left out.
    f.pages.push_back(PlainPage(QStringLiteral("p12"), 12));
    f.pages.push_back(PlainPage(QStringLiteral("p13"), 13));
    f.pages.push_back(PlainPage(QStringLiteral("p14"), 14));
    ASSERT_TRUE(Load(qsi::Encode(f)));
    EXPECT_EQ(H().HousePageCnt, 15);
    EXPECT_EQ(H().HousePageName[0], QStringLiteral("p0"));
    EXPECT_EQ(H().HouseMultiDispPage[2], 0);

    // A front record whose polygons have no points does not count.
    f.pages.resize(3);
    f.exterior[0].polygons = {{}, {}};
    f.exterior[1].name = QStringLiteral("other");
    ASSERT_TRUE(Load(qsi::Encode(f)));
    EXPECT_EQ(H().HousePageCnt, 3);
}

TEST_F(QsiFileTest, CalibrationRoundsDownToTheBase)
{
    qsi::File f = SampleHouse(2, false);
    f.baseDot = 7;
    f.len = 100;
    ASSERT_TRUE(Load(qsi::Encode(f)));
    EXPECT_EQ(H().HouseDistanceLen, 98);
}

TEST_F(QsiFileTest, BrokenFilesAreRefusedWithTheModelUnchanged)
{
    ASSERT_TRUE(Load(qsi::Encode(SampleHouse(2, false))));
    struct Case {
        const char* name;
        std::function<void(qsi::File&)> breakIt;
    };
    const std::vector<Case> cases = {
        {"35 pages", [](qsi::File& f) { f.pages.resize(35, PlainPage(QStringLiteral("x"), 0)); }},
        {"66 polygons", [](qsi::File& f) { f.pages[0].polygons.resize(66, Square(0, 0, 5)); }},
        {"3001 points", [](qsi::File& f) { f.pages[1].polygons[0].resize(3001 * 2, 1); }},
        {"7 shadow pages", [](qsi::File& f) { f.shadows.resize(7, f.shadows[0]); }},
        {"66 shadow polygons", [](qsi::File& f) { f.shadows[0].polygons.resize(66, Square(0, 0, 5)); }},
        {"66 exterior polygons", [](qsi::File& f) { f.exterior[0].polygons.resize(66, Square(0, 0, 5)); }},
        {"101 assignments", [](qsi::File& f) { f.assignments.resize(101, f.assignments[0]); }},
        {"assignment page 40", [](qsi::File& f) { f.assignments[0].page = 39; }},  // 39 + 1 for the rear page
        {"assignment page -1", [](qsi::File& f) { f.assignments[0].page = -2; }},
        {"assignment polygon 65", [](qsi::File& f) { f.assignments[0].head = 65; }},
        {"assignment picture 100", [](qsi::File& f) { f.assignments[0].picture = 100; }},
        {"base 0", [](qsi::File& f) { f.baseDot = 0; }},
        {"base negative", [](qsi::File& f) { f.baseDot = -3; }},
        {"length 0", [](qsi::File& f) { f.len = 0; }},
        {"length below the base", [](qsi::File& f) { f.len = 9; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qsi::File f = SampleHouse(2, false);
        c.breakIt(f);
        messages_.clear();
        EXPECT_FALSE(Load(qsi::Encode(f)));
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_TRUE(messages_[0].contains(QStringLiteral("無効")));
        EXPECT_EQ(H().HousePageCnt, 4);
        EXPECT_EQ(H().HouseDistanceLen, 100);
        EXPECT_EQ(H().HousePageName[0], QStringLiteral("背面"));
        EXPECT_EQ(PointX(1, 0, 1), 500);
        EXPECT_EQ(H().HouseMultiDispCnt, 3);
        EXPECT_EQ(H().MeshPageCnt, 4);
    }
    // A newer version has its own message.
    QByteArray newer = qsi::Encode(SampleHouse(2, false));
    newer[1] = '3';
    messages_.clear();
    EXPECT_FALSE(Load(newer));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(messages_[0].contains(QStringLiteral("新しいﾊﾞｰｼﾞｮﾝ")));
    EXPECT_EQ(H().HousePageCnt, 4);
}

// Picture sizes up to 2^31 - 1 are counted without overflow: a size whose
// block cannot be counted, or that the file does not hold, refuses the file.
TEST_F(QsiFileTest, HugePictureSizesAreRefusedWithoutOverflow)
{
    constexpr int kMax = std::numeric_limits<int>::max();
    const struct {
        int width, height;
        long long bytes;
    } blocks[] = {
        {0, 0, 2},
        {1, 1, 6},
        {3, 2, 26},
        {kMax, 0, 2},
        {kMax, 1, 6442450946},
        {1, kMax, 4LL * kMax + 2},
        {kMax, 1 << 30, 6442450944LL * (1 << 30) + 2},
        {kMax, kMax, -1},
        {-1, 5, -1},
    };
    for (const auto& b : blocks)
        EXPECT_EQ(qsi::PictureBlockBytes(b.width, b.height), b.bytes) << b.width << " x " << b.height;

    const QByteArray whole = qsi::Encode(SampleHouse(2, true));
    // The second picture's head (3 x 2) and its pixels of 0x41.
    QByteArray head(qsi::kPictureHeadBytes, '\0');
    StoreLE32(head.data() + qsi::picture::kWidth, 3);
    StoreLE32(head.data() + qsi::picture::kHeight, 2);
    const qsizetype at = whole.indexOf(head + QByteArray(26, char(0x41)));
    ASSERT_GT(at, 0);
    const struct {
        int width, height;
    } sizes[] = {{kMax, kMax}, {kMax, 2}, {2, kMax}, {kMax, 1 << 30}, {1 << 30, kMax}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        QByteArray bytes = whole;
        StoreLE32(bytes.data() + at + qsi::picture::kWidth, std::uint32_t(size.width));
        StoreLE32(bytes.data() + at + qsi::picture::kHeight, std::uint32_t(size.height));
        qsi::File f;
        EXPECT_EQ(qsi::Parse(bytes, f), qsi::Result::Invalid);
    }
}

// Pictures past the store's hundred are stepped over by their sizes; the
// assignments after them are read as usual. Only a picture that cannot be
// stepped over refuses the file.
TEST_F(QsiFileTest, PicturesPastTheHundredthAreSkipped)
{
    for (bool embedded : {false, true}) {
        SCOPED_TRACE(testing::Message() << "embedded " << embedded);
        qsi::File f = SampleHouse(2, embedded);
        f.pictures.resize(150);
        for (int i = 0; i < 150; ++i) {
            qsi::Picture& pic = f.pictures[std::size_t(i)];
            if (embedded) {
                pic.width = 1 + i % 4;
                pic.height = 2;
                pic.pixels = QByteArray(int(qsi::PictureBlockBytes(pic.width, pic.height)), char(i));
            } else {
                pic.path = QStringLiteral("win%1.bmp").arg(i);
                QFile file(folder_.Path() + pic.path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            }
        }
        messages_.clear();
        const QByteArray whole = qsi::Encode(f);
        ASSERT_TRUE(Load(whole));
        EXPECT_TRUE(messages_.empty());
        TModelHost& m = H();
        if (embedded) {
            ASSERT_NE(m.BInfMulti[99], nullptr);
            EXPECT_EQ(m.BInfMulti[99]->biWidth, 4);
            EXPECT_EQ(m.BImgMulti[99][0], 99);
        } else {
            EXPECT_TRUE(m.HouseWindowMatFullName[99].endsWith(QStringLiteral("win99.bmp")));
        }
        ASSERT_EQ(m.HouseMultiDispCnt, 3);
        EXPECT_EQ(m.HouseMultiDispPage[0], 2);
        EXPECT_EQ(m.HouseMultiDispMat[1], 1);
        EXPECT_EQ(m.MeshPageCnt, 4);

        qsi::File parsed;
        ASSERT_EQ(qsi::Parse(whole, parsed), qsi::Result::Ok);
        EXPECT_EQ(parsed.pictures.size(), 100u);
        // Cut inside the last skipped picture.
        EXPECT_EQ(qsi::Parse(whole.left(whole.size() - kAfterPictures - 1), parsed), qsi::Result::Invalid);
    }
    // An embedded picture past the hundredth with a negative size cannot be stepped over.
    qsi::File f = SampleHouse(2, true);
    f.pictures.resize(101, f.pictures[0]);
    QByteArray bytes = qsi::Encode(f);
    const qsizetype lastHead =
        bytes.size() - kAfterPictures - qsizetype(qsi::PictureBlockBytes(2, 2)) - qsi::kPictureHeadBytes;
    StoreLE32(reinterpret_cast<std::uint8_t*>(bytes.data()) + lastHead, std::uint32_t(-5));
    qsi::File parsed;
    EXPECT_EQ(qsi::Parse(bytes, parsed), qsi::Result::Invalid);
}

TEST_F(QsiFileTest, EveryTruncationIsRefused)
{
    for (bool embedded : {false, true}) {
        const QByteArray whole = qsi::Encode(SampleHouse(2, embedded));
        qsi::File f;
        ASSERT_EQ(qsi::Parse(whole, f), qsi::Result::Ok);
        for (qsizetype n = 0; n < whole.size(); ++n)
            ASSERT_EQ(qsi::Parse(whole.left(n), f), qsi::Result::Invalid) << n;
    }
    // Through the reader once, at the start of the picture section.
    ASSERT_TRUE(Load(qsi::Encode(SampleHouse(2, false))));
    const QByteArray whole = qsi::Encode(SampleHouse(2, false));
    EXPECT_FALSE(Load(whole.left(whole.size() - kAfterPictures - 10)));
    EXPECT_EQ(H().HousePageCnt, 4);
}

TEST_F(QsiFileTest, MissingFileAndMissingStoreAreRefused)
{
    EXPECT_FALSE(PFileAc->LoadMeshIntegrate(folder_.Path() + QStringLiteral("none.QSI")));
    EXPECT_EQ(messages_.size(), 1u);
    MemRelease(H().HouseArea);
    EXPECT_FALSE(Load(qsi::Encode(SampleHouse(2, false))));
}

TEST_F(QsiFileTest, FailedLayersFailTheRead)
{
    // The layer set-up's first layer cannot be had.
    const QByteArray bytes = qsi::Encode(SampleHouse(2, true));
    bool failed = false;
    for (int nth = 1; nth < 40 && !failed; ++nth) {
        LayerForm->InitLayer();
        MemFailNthAllocation(0);
        QFile f(scene_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        MemFailNthAllocation(nth);
        const bool ok = PFileAc->LoadMeshIntegrate(scene_);
        MemFailNthAllocation(0);
        if (!ok && H().MeshPageCnt == 4 && H().LayerPageCnt < 4) failed = true;
    }
    EXPECT_TRUE(failed);
}

TEST_F(QsiFileTest, PicturePathsStayInsideTheirRoots)
{
    const QString scene = QDir::cleanPath(folder_.Path() + QStringLiteral("scene"));
    const QString textures = QDir::cleanPath(folder_.Path() + QStringLiteral("テクスチャ"));
    ASSERT_TRUE(QDir().mkpath(scene));
    ASSERT_TRUE(QDir().mkpath(textures + QStringLiteral("/窓")));
    for (const QString& p : {scene + QStringLiteral("/win.bmp"), textures + QStringLiteral("/窓/a.bmp"),
                             folder_.Path() + QStringLiteral("secret.bmp")}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    struct Case {
        QString stored;
        QString expected;  // empty: no picture
    };
    const std::vector<Case> cases = {
        {QStringLiteral("win.bmp"), scene + QStringLiteral("/win.bmp")},
        {scene + QStringLiteral("/win.bmp"), scene + QStringLiteral("/win.bmp")},
        {textures + QStringLiteral("/窓/a.bmp"), textures + QStringLiteral("/窓/a.bmp")},
        {QStringLiteral("C:\\Tolvex\\house\\win.bmp"), scene + QStringLiteral("/win.bmp")},
        {QStringLiteral("C:\\Tolvex\\house\\gone.bmp"), QString()},
        {QStringLiteral("..\\secret.bmp"), QString()},
        {scene + QStringLiteral("/../secret.bmp"), QString()},
        {QStringLiteral("\\\\host\\share\\win.bmp"), QString()},
        {QStringLiteral("//host/share/win.bmp"), QString()},
        {QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        QString resolved;
        const bool ok = ResolveHousePicture(c.stored, scene, textures, resolved);
        EXPECT_EQ(ok, !c.expected.isEmpty());
        if (ok) {
            EXPECT_EQ(resolved, c.expected);
        }
    }
    // Through the reader: a refused path leaves an empty entry and no embedded picture.
    qsi::File f = SampleHouse(2, false);
    f.pictures[0].path = QStringLiteral("..\\secret.bmp");
    f.pictures[1].path = QStringLiteral("\\\\host\\x.bmp");
    ASSERT_TRUE(Load(qsi::Encode(f)));
    EXPECT_TRUE(H().HouseWindowMatFullName[0].isEmpty());
    EXPECT_EQ(H().BInfMulti[0], nullptr);
}

TEST_F(QsiFileTest, PolygonUpdaterWritesPointsInPlace)
{
    const QByteArray before = qsi::Encode(SampleHouse(2, true));
    ASSERT_TRUE(Load(before));
    H().HousePoint(1, 0, 2)[1] = 777;
    ASSERT_TRUE(PFileAc->SaveMeshIntegrate(scene_));
    QFile file(scene_);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray after = file.readAll();
    EXPECT_EQ(after.size(), before.size());
    H().HousePoint(1, 0, 2)[1] = 0;
    ASSERT_TRUE(Load(after));
    EXPECT_EQ(H().HousePoint(1, 0, 2)[1], 777);
    // Counts that differ from the file's are not written over it.
    H().HouseCount[1][0] = 4;
    messages_.clear();
    EXPECT_FALSE(PFileAc->SaveMeshIntegrate(scene_));
    EXPECT_EQ(messages_.size(), 1u);
}

TEST_F(QsiFileTest, MaskFillSetsTheInsideOfThePolygon)
{
    ASSERT_TRUE(LayerForm->MakeMask());
    H().MaskActivePage = 0;
    H().MaskImageArea[0] = 0;
    H().MaskImageArea[1] = 0;
    H().MaskImageArea[2] = 63;
    H().MaskImageArea[3] = 47;
    ASSERT_TRUE(LayerForm->MaskMemoryAlloc(0));
    int xs[] = {10, 30, 30, 10, 10};
    int ys[] = {5, 5, 20, 20, 5};
    PFileAc->SetMaskTable(5, xs, ys, 0, 0, 64, 48, 64, 48, 255);
    const TModelHost::MASK& m = H().Mask[0];
    ASSERT_EQ(m.Width, 64);
    auto at = [&](int x, int y) { return int(m.Table[std::size_t(y) * 64 + x]); };
    EXPECT_EQ(at(10, 5), 255);
    EXPECT_EQ(at(30, 20), 255);
    EXPECT_EQ(at(20, 12), 255);
    EXPECT_EQ(at(9, 12), 0);
    EXPECT_EQ(at(31, 12), 0);
    EXPECT_EQ(at(20, 21), 0);
    // A polygon reaching past the picture writes only inside it.
    int bx[] = {-10, 100, 100, -10, -10};
    int by[] = {-10, -10, 100, 100, -10};
    PFileAc->SetMaskTable(5, bx, by, 0, -10, 100, 100, 1000, 1000, 0);
    EXPECT_EQ(at(63, 47), 0);
    EXPECT_EQ(at(20, 12), 0);
}

}  // namespace
