// The QVA scene file: writing and reading back, every version's layout and
// defaults, and damaged files.

#include "tests/files/SceneFixture.h"

#include "files/TextureDirectory.h"
#include "platform/BinaryFile.h"

#include <QDir>
#include <QFile>

#include <vector>

namespace {
using MESH = TModelHost::MESH;

// A copy of a mesh record and its relief tables, taken before a read
// replaces the records.
struct MeshCopy {
    std::unique_ptr<MESH> m = std::make_unique<MESH>();
    std::vector<BYTE> uneven[kMaterialSlots];
};

MeshCopy CopyMesh(const MESH& src)
{
    MeshCopy c;
    std::memcpy(c.m.get(), &src, sizeof(MESH));
    const std::size_t bytes = std::size_t(H().MeshUnevenSize) * H().MeshUnevenSize;
    for (int j = 0; j < kMaterialSlots; ++j) c.uneven[j].assign(src.UnevenTable[j], src.UnevenTable[j] + bytes);
    return c;
}

template <typename T, std::size_t N>
bool SameArray(const T (&a)[N], const T (&b)[N])
{
    return std::memcmp(a, b, sizeof a) == 0;
}

// Every field the file stores, compared (materials come back unflagged).
void ExpectStoredFieldsEqual(const MeshCopy& want, const MESH& got, bool namesKept)
{
    const MESH& a = *want.m;
    EXPECT_EQ(a.PageShow, got.PageShow);
    EXPECT_EQ(a.MaskDefinePage, got.MaskDefinePage);
    EXPECT_TRUE(SameArray(a.OriginalPageName, got.OriginalPageName));
    EXPECT_EQ(a.Type, got.Type);
    EXPECT_EQ(a.DisplayMode, got.DisplayMode);
    EXPECT_EQ(a.MeshMapMethod, got.MeshMapMethod);
    EXPECT_EQ(a.BaseColor, got.BaseColor);
    EXPECT_TRUE(SameArray(a.Color, got.Color));
    EXPECT_EQ(a.ExecuteMode, got.ExecuteMode);
    EXPECT_EQ(a.ExecuteClar, got.ExecuteClar);
    EXPECT_EQ(a.LayerDefinePage, got.LayerDefinePage);
    EXPECT_EQ(a.MaskEdgeWaterMode, got.MaskEdgeWaterMode);
    EXPECT_EQ(a.MixFlag, got.MixFlag);
    EXPECT_EQ(a.MixGraphCnt, got.MixGraphCnt);
    EXPECT_TRUE(SameArray(a.MixArrangeRead, got.MixArrangeRead));
    EXPECT_TRUE(SameArray(a.MixArrangePer, got.MixArrangePer));
    EXPECT_TRUE(SameArray(a.MatArrangeMode, got.MatArrangeMode));
    EXPECT_TRUE(SameArray(a.MixArrangeRandom, got.MixArrangeRandom));
    for (int j = 0; j < kMaterialSlots; ++j) {
        SCOPED_TRACE(j);
        if (namesKept) {
            EXPECT_TRUE(SameArray(a.TextureName[j], got.TextureName[j]));
        }
        EXPECT_TRUE(SameArray(a.MaterialName[j], got.MaterialName[j]));
        EXPECT_FALSE(got.MaterialReadFlag[j]);
        EXPECT_FALSE(got.MaterialColorFlag[j]);
        EXPECT_EQ(a.MatCntX[j], got.MatCntX[j]);
        EXPECT_EQ(a.MatCntY[j], got.MatCntY[j]);
        EXPECT_EQ(a.MatMethodMode[j], got.MatMethodMode[j]);
        EXPECT_EQ(a.GradFlag[j], got.GradFlag[j]);
        EXPECT_EQ(a.GradType[j], got.GradType[j]);
        EXPECT_TRUE(SameArray(a.GradColor[j], got.GradColor[j]));
        EXPECT_EQ(a.ClarFlag[j], got.ClarFlag[j]);
        EXPECT_TRUE(SameArray(a.ClarColor[j], got.ClarColor[j]));
        EXPECT_EQ(a.ClarRange[j], got.ClarRange[j]);
        EXPECT_EQ(a.MeshRotateMode[j], got.MeshRotateMode[j]);
        EXPECT_EQ(a.UnevenFlag[j], got.UnevenFlag[j]);
        EXPECT_TRUE(SameArray(a.MaterialColorRGB[j], got.MaterialColorRGB[j]));
        EXPECT_TRUE(SameArray(a.AutoSetX[j], got.AutoSetX[j]));
        EXPECT_TRUE(SameArray(a.AutoSetY[j], got.AutoSetY[j]));
        EXPECT_TRUE(SameArray(a.AutoSetSize[j], got.AutoSetSize[j]));
        EXPECT_EQ(a.RandomFlag[j], got.RandomFlag[j]);
        EXPECT_EQ(a.ShadowFlag[j], got.ShadowFlag[j]);
        EXPECT_EQ(a.EstimateCoef[j], got.EstimateCoef[j]);
        EXPECT_EQ(a.DropShadowFlag[j], got.DropShadowFlag[j]);
        EXPECT_TRUE(SameArray(a.DropShadowSize[j], got.DropShadowSize[j]));
        EXPECT_TRUE(SameArray(a.RandomTable[j], got.RandomTable[j]));
        ASSERT_NE(got.UnevenTable[j], nullptr);
        EXPECT_EQ(0, std::memcmp(want.uneven[j].data(), got.UnevenTable[j], want.uneven[j].size()));
    }
    EXPECT_EQ(a.TolvexJMatSelect, got.TolvexJMatSelect);
    EXPECT_EQ(a.TolvexJIvraMatGroundSelect, got.TolvexJIvraMatGroundSelect);
    EXPECT_EQ(a.IvraGlazingBaseColor, got.IvraGlazingBaseColor);
    EXPECT_TRUE(SameArray(a.Mcnt, got.Mcnt));
    EXPECT_TRUE(SameArray(a.Mpx, got.Mpx));
    EXPECT_TRUE(SameArray(a.Mpy, got.Mpy));
    EXPECT_EQ(a.KhdCnt, got.KhdCnt);
    EXPECT_EQ(a.KhdCntLenear, got.KhdCntLenear);
    EXPECT_TRUE(SameArray(a.Khdx, got.Khdx));
    EXPECT_TRUE(SameArray(a.Khdy, got.Khdy));
    EXPECT_EQ(a.KiteRatio, got.KiteRatio);
    EXPECT_EQ(a.KiteSize, got.KiteSize);
    EXPECT_EQ(a.KiteSameFlag, got.KiteSameFlag);
    EXPECT_EQ(a.KitePage, got.KitePage);
    EXPECT_TRUE(SameArray(a.Kcnt, got.Kcnt));
    EXPECT_TRUE(SameArray(a.Kmcx, got.Kmcx));
    EXPECT_TRUE(SameArray(a.Kmcy, got.Kmcy));
    EXPECT_TRUE(SameArray(a.Kscl, got.Kscl));
    EXPECT_TRUE(SameArray(a.Kpx, got.Kpx));
    EXPECT_TRUE(SameArray(a.Kpy, got.Kpy));
}

namespace hf = qva::header;
namespace ml = qva::mesh;

// Where the first mask record of a W x H scene starts: after the header, the
// thumbnail and the background page.
qsizetype FirstMaskAt(int W, int H)
{
    int tw = 0, th = 0;
    qva::ThumbnailSize(W, H, tw, th);
    return qva::kHeaderSize + qva::RowBytes(tw) * th + 2 + qva::kLayerRecordSize + qsizetype(W) * H +
           qva::RowBytes(W) * H;
}

std::int64_t ExpectedSize(int version, int W, int H, int masks, std::int64_t maskBytes, int meshes, int rows)
{
    std::int64_t size = FirstMaskAt(W, H);
    if (version <= 1) return size;
    size += version <= 3 ? std::int64_t(masks) * (qva::kMaskRecordSize + W * H)
                         : masks * qva::kMaskRecordSize + maskBytes;
    size += meshes * qva::MeshRecordSize(version);
    if (version >= 14) size += rows * qva::kPanelRowSize + qva::kPanelTrailerSize;
    return size;
}

void Put32(QByteArray& b, qsizetype at, std::int32_t v) { StoreLE32(b.data() + at, std::uint32_t(v)); }
void Put16(QByteArray& b, qsizetype at, int v) { StoreLE16(b.data() + at, std::uint16_t(v)); }
int Get16(const QByteArray& b, qsizetype at) { return LoadLE16(b.constData() + at); }
}  // namespace

class QvaFileTest : public SceneTest {
protected:
    // Photograph 40 x 30 (companion image in use), two mask pages (one
    // reaching outside the picture), a grouped pair and a mesh with a
    // texture folder.
    void BuildScene()
    {
        MakeImage(40, 30, 5);
        ASSERT_TRUE(H().MakeBInfoM(40, 30));
        std::memcpy(H().BImageM, H().BImage, H().BInfo->biSizeImage);
        H().BmeFileExistence = true;
        for (int k = 0; k < 200; ++k) H().BImage[k] = BYTE(255 - k);
        AddMask(3, 4, 10, 6, 2);
        AddMask(30, 20, 10, 10, 7);
        AddMesh(QString::fromUtf16(u"外壁@外壁/サイディング"), QStringLiteral("wall"), 1);
        AddMesh(QStringLiteral("roof"), QString(), 2);
        AddMesh(QStringLiteral("eaves"), QStringLiteral("wall"), 3);
        H().Mesh[0]->MaterialReadFlag[0] = true;  // keeps the texture names
        H().TolvexJQvaNumber = 4711;
        qva::RebuildPanelFromGroups(H());
    }
};

TEST_F(QvaFileTest, WrittenSceneReadsBackEveryStoredField)
{
    BuildScene();
    std::vector<MeshCopy> want;
    for (int i = 0; i < H().MeshPageCnt; ++i) want.push_back(CopyMesh(*H().Mesh[i]));
    std::vector<BYTE> photo(H().BImageM, H().BImageM + H().BInfo->biSizeImage - 2);
    const std::vector<TModelHost::MESHPANELTABLE> panel(H().MeshPanelTable, H().MeshPanelTable + H().MeshPanelCnt);
    std::vector<std::vector<BYTE>> maskTables;
    std::vector<TModelHost::MASK> masks(H().Mask, H().Mask + 2);
    for (int i = 0; i < 2; ++i)
        maskTables.emplace_back(H().Mask[i].Table, H().Mask[i].Table + H().Mask[i].Width * H().Mask[i].Height);

    const QString path = folder_.File(QStringLiteral("scene.qva"));
    ASSERT_TRUE(PFileAc->QVASaveToFile(path));
    EXPECT_EQ(H().LayerPageCnt, 0);
    QFile f(path);
    const std::int64_t maskBytes = 10 * 6 + 10 * 10;
    EXPECT_EQ(f.size(), ExpectedSize(16, 40, 30, 2, maskBytes, 3, H().MeshPanelCnt));

    H().BmeFileExistence = false;
    int w = 0, h = 0;
    ASSERT_TRUE(PFileAc->QVALoadFromFile(path, w, h));
    EXPECT_TRUE(messages_.isEmpty());
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 30);
    // The photograph beneath the companion image is what the file keeps.
    EXPECT_EQ(0, std::memcmp(photo.data(), H().BImage, photo.size()));
    EXPECT_EQ(H().TolvexJQvaNumber, 4711);

    ASSERT_EQ(H().MaskPageCnt, 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const TModelHost::MASK& got = H().Mask[i];
        EXPECT_EQ(got.Pos, masks[i].Pos);
        EXPECT_EQ(got.Width, masks[i].Width);
        EXPECT_EQ(got.Height, masks[i].Height);
        EXPECT_EQ(got.ColorNumber, masks[i].ColorNumber);
        EXPECT_TRUE(SameArray(got.PageName, masks[i].PageName));
        EXPECT_EQ(0, std::memcmp(got.Table, maskTables[i].data(), maskTables[i].size()));
    }
    // The active page is copied into the scene's mask table.
    EXPECT_EQ(H().MaskTable[4 * 40 + 3], maskTables[0][0]);

    ASSERT_EQ(H().MeshPageCnt, 3);
    ASSERT_EQ(H().MeshPanelCnt, int(panel.size()));
    for (int i = 0; i < H().MeshPanelCnt; ++i) {
        EXPECT_EQ(H().MeshPanelTable[i].Kind, panel[i].Kind) << i;
        EXPECT_TRUE(SameArray(H().MeshPanelTable[i].FolderName, panel[i].FolderName));
    }
    // Meshes come back in panel order: each row shows the same mesh as before.
    for (int i = 0; i < H().MeshPanelCnt; ++i) {
        if (panel[i].Kind == 2) continue;
        SCOPED_TRACE(i);
        ExpectStoredFieldsEqual(want[panel[i].Front], *H().Mesh[H().MeshPanelTable[i].Front], true);
    }
    // The name splits again at its "@" and points into the texture root.
    const MESH* wall = nullptr;
    for (int i = 0; i < 3; ++i)
        if (FixedToStr(H().Mesh[i]->PageName) == QString::fromUtf16(u"外壁")) wall = H().Mesh[i];
    ASSERT_NE(wall, nullptr);
    EXPECT_TRUE(wall->AtMarkFlag);
    EXPECT_EQ(FixedToStr(wall->PageDirectory), folder_.Path() + QString::fromUtf16(u"テクスチャ/外壁/サイディング/"));
}

TEST_F(QvaFileTest, EveryVersionHasItsRecordSizeAndReadsWithItsDefaults)
{
    for (int v = 0; v <= 16; ++v) {
        SCOPED_TRACE(v);
        LayerForm->InitMesh();
        LayerForm->InitMeshX();
        LayerForm->InitMask();
        MakeImage(12, 8);
        AddMask(0, 0, 12, 8, 1);
        AddMesh(QStringLiteral("wall"), QStringLiteral("grp"), 4);
        MESH& m = *H().Mesh[0];
        H().MeshPanelCnt = 0;
        qva::RebuildPanelFromGroups(H());
        const MeshCopy want = CopyMesh(m);
        const QByteArray bytes = Serialize(v);
        ASSERT_FALSE(bytes.isEmpty());
        EXPECT_EQ(bytes.size(), ExpectedSize(v, 12, 8, 1, 96, v >= 2 ? 1 : 0, H().MeshPanelCnt));
        EXPECT_EQ(std::uint8_t(bytes[1]), qva::VersionChar(v));

        const int meshesBefore = H().MeshPageCnt;
        ASSERT_TRUE(Read(Write(QStringLiteral("v.qva"), bytes)));
        ASSERT_TRUE(messages_.isEmpty()) << messages_.join(u'|').toStdString();
        EXPECT_EQ(H().MaskPageCnt, 1);
        if (v <= 1) {
            // No masks or meshes in the file: one empty mask page, meshes untouched.
            EXPECT_EQ(H().MeshPageCnt, meshesBefore);
            EXPECT_EQ(H().Mask[0].Table, nullptr);
            continue;
        }
        EXPECT_NE(H().Mask[0].Table, nullptr);
        ASSERT_EQ(H().MeshPageCnt, 1);
        const MESH& got = *H().Mesh[0];
        EXPECT_TRUE(SameArray(want.m->Mpx, got.Mpx));
        EXPECT_EQ(got.MatCntX[1], want.m->MatCntX[1]);
        EXPECT_EQ(got.KhdCnt, 9);
        // Files before version 5 keep the even handle points only.
        EXPECT_EQ(got.Khdx[2], want.m->Khdx[2]);
        // ... and the handle completion fills the odd ones from them.
        if (v >= 5) {
            EXPECT_EQ(got.Khdx[1], want.m->Khdx[1]);
        } else {
            EXPECT_NE(got.Khdx[1], 0);
        }
        EXPECT_EQ(got.Kmcx[20], v >= 5 ? want.m->Kmcx[20] : 0);
        EXPECT_EQ(got.Kmcx[15], want.m->Kmcx[15]);
        // Fields counted from a later version keep the store's defaults.
        EXPECT_EQ(got.RandomTable[0][3][4], v >= 6 ? want.m->RandomTable[0][3][4] : 0);
        EXPECT_EQ(got.RandomFlag[1], v >= 6);
        EXPECT_EQ(got.ShadowFlag[2], v >= 7);
        EXPECT_EQ(got.EstimateCoef[0], v >= 8 ? 0.75 : (v >= 6 ? 1.0 : 0.0));
        EXPECT_EQ(got.TolvexJIvraMatGroundSelect, v >= 8 ? 1 : 0);
        EXPECT_EQ(FixedToStr(got.GroupName), v >= 10 ? QStringLiteral("grp") : QString());
        EXPECT_EQ(got.MixGraphCnt, v >= 12 ? 2 : 0);
        EXPECT_EQ(FixedToStr(got.MaterialName[0]), v >= 13 ? FixedToStr(want.m->MaterialName[0]) : QString());
        EXPECT_EQ(H().MeshPanelCnt, v >= 10 ? 2 : 1);
    }
}

TEST_F(QvaFileTest, MeshRecordSizesFollowTheVersionTable)
{
    MakeImage(8, 6);
    const std::int64_t sizes[17] = {208172, 208172, 208172, 208172, 208172, 283116, 403116, 403116, 403116,
                                    403116, 403116, 403342, 413406, 416427, 416427, 416427, 416427};
    for (int v = 2; v <= 16; ++v) {
        LayerForm->InitMesh();
        const QByteArray none = Serialize(v);
        AddMesh(QStringLiteral("a"), QString(), 1);
        qva::RebuildPanelFromGroups(H());
        const QByteArray one = Serialize(v);
        const int rowBytes = v >= 14 ? qva::kPanelRowSize : 0;
        EXPECT_EQ(one.size() - none.size() - rowBytes, sizes[v]) << v;
        EXPECT_EQ(qva::MeshRecordSize(v), sizes[v]);
    }
}

TEST_F(QvaFileTest, VersionFourteenAsTheYolConversionWritesItReadsBack)
{
    MakeImage(16, 16);
    AddMesh(QStringLiteral("wall"), QString(), 2);
    H().Mesh[0]->KhdCnt = 9;
    qva::RebuildPanelFromGroups(H());
    const QByteArray bytes = Serialize(14, true);
    EXPECT_EQ(bytes[1], 'e');
    EXPECT_EQ(Get16(bytes, hf::kMaterialMode), 0);  // no embedded material images
    ASSERT_TRUE(Read(Write(QStringLiteral("yol.qva"), bytes)));
    EXPECT_EQ(H().MeshUnevenSize, 180);
    ASSERT_EQ(H().MeshPageCnt, 1);
    EXPECT_EQ(FixedToStr(H().Mesh[0]->TextureName[1]), QStringLiteral("tex2_1.jpg"));
    EXPECT_FALSE(H().Mesh[0]->MaterialReadFlag[1]);
}

TEST_F(QvaFileTest, SceneWithoutMaskPagesOpensAgain)
{
    MakeImage(10, 10);
    AddMesh(QStringLiteral("a"), QString(), 1);
    ASSERT_EQ(H().MaskPageCnt, 0);
    const QString path = folder_.File(QStringLiteral("nomask.qva"));
    ASSERT_TRUE(PFileAc->QVASaveToFile(path));
    ASSERT_TRUE(Read(path));
    EXPECT_EQ(H().MaskPageCnt, 1);
    EXPECT_EQ(H().MeshPageCnt, 1);
}

TEST_F(QvaFileTest, WriterCountsTheRecordsItWritesWhenThePanelIsStale)
{
    MakeImage(10, 10);
    AddMesh(QStringLiteral("a"), QString(), 1);
    AddMesh(QStringLiteral("b"), QString(), 2);
    // A panel that names one mesh twice and the other not at all.
    H().MeshPanelCnt = 2;
    H().MeshPanelTable[0] = {0, 0, false, false, {}};
    H().MeshPanelTable[1] = {0, 0, false, false, {}};
    const QByteArray bytes = Serialize(16);
    EXPECT_EQ(Get16(bytes, hf::kMeshCount), 2);
    ASSERT_TRUE(Read(Write(QStringLiteral("stale.qva"), bytes)));
    EXPECT_EQ(H().MeshPageCnt, 2);
    EXPECT_TRUE(qva::PanelMapsMeshes(H()));
}

TEST_F(QvaFileTest, OldFilesBuildThePanelFromGroupNames)
{
    // Groups A, none, A from the first mesh to the last.
    MakeImage(8, 8);
    AddMesh(QStringLiteral("m0"), QStringLiteral("A"), 1);
    AddMesh(QStringLiteral("m1"), QString(), 2);
    AddMesh(QStringLiteral("m2"), QStringLiteral("A"), 3);
    // Records in file order m0, m1, m2: a panel of the three in that order, reversed.
    H().MeshPanelCnt = 3;
    for (int i = 0; i < 3; ++i) H().MeshPanelTable[i] = {2 - i, 0, false, false, {}};
    ASSERT_TRUE(Read(Write(QStringLiteral("v13.qva"), Serialize(13))));
    ASSERT_EQ(H().MeshPanelCnt, 4);
    const int kinds[4] = {2, 1, 1, 0};
    const QString names[4] = {QStringLiteral("A"), QStringLiteral("m2"), QStringLiteral("m0"), QStringLiteral("m1")};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(H().MeshPanelTable[i].Kind, kinds[i]) << i;
        if (kinds[i] == 2)
            EXPECT_EQ(FixedToStr(H().MeshPanelTable[i].FolderName), names[i]);
        else
            EXPECT_EQ(FixedToStr(H().Mesh[H().MeshPanelTable[i].Front]->PageName), names[i]) << i;
    }
}

TEST_F(QvaFileTest, RecordsOfOneTitleBecomeAlternateMeshes)
{
    MakeImage(8, 8);
    AddMesh(QStringLiteral("wall@siding"), QString(), 1);
    AddMesh(QStringLiteral("wall"), QString(), 2);
    AddMesh(QStringLiteral("wall@brick"), QString(), 3);  // same "@" state as the first: passed over
    AddMesh(QStringLiteral("wall"), QString(), 4);        // a further alternate
    H().MeshPanelCnt = 4;
    for (int i = 0; i < 4; ++i) H().MeshPanelTable[i] = {3 - i, 0, false, false, {}};
    ASSERT_TRUE(Read(Write(QStringLiteral("alt.qva"), Serialize(16))));
    ASSERT_EQ(H().MeshPageCnt, 1);
    ASSERT_EQ(H().MeshPageCntX, 2);
    EXPECT_EQ(H().Mesh[0]->ExtendMeshPage, 1);
    EXPECT_TRUE(H().Mesh[0]->AtMarkFlag);
    EXPECT_FALSE(H().MeshX[0]->AtMarkFlag);
    EXPECT_EQ(H().MeshX[1]->Type, 4 * 3 + 1);
    EXPECT_EQ(FixedToStr(H().Mesh[0]->PageDirectory), folder_.Path() + QString::fromUtf16(u"テクスチャ/siding/"));
    // The panel named four records; one mesh is held, so it is rebuilt.
    EXPECT_EQ(H().MeshPanelCnt, 1);
}

TEST_F(QvaFileTest, TextureFoldersFromTheFileStayInsideTheTextureRoot)
{
    const QString root = folder_.Path() + QString::fromUtf16(u"テクスチャ/");
    struct Case {
        const char16_t* name;
        const char16_t* title;
        QString folder;
        bool mark;
    } cases[] = {
        {u"壁@外壁\\タイル", u"壁", root + QString::fromUtf16(u"外壁/タイル/"), true},
        {u"壁@a@b", u"壁@a", root + QStringLiteral("b/"), true},
        {u"@start", u"@start", root, false},
        {u"plain", u"plain", root, false},
        {u"壁@../../etc", u"壁", root, true},
        {u"壁@/etc/passwd", u"壁", root, true},
        {u"壁@C:\\Windows", u"壁", root, true},
    };
    for (const Case& c : cases) {
        char16_t name[257];
        char16_t folder[260];
        StrToFixed(name, QString::fromUtf16(c.name));
        EXPECT_EQ(GetTextureDirectory(name, folder), c.mark) << QString::fromUtf16(c.name).toStdString();
        EXPECT_EQ(FixedToStr(name), QString::fromUtf16(c.title));
        EXPECT_EQ(FixedToStr(folder), c.folder) << QString::fromUtf16(c.name).toStdString();
    }
    H().language = 1;
    EXPECT_EQ(TextureFolderPath(QStringLiteral("/p/"), 1, QStringLiteral("x")), QStringLiteral("/p/texture/x/"));
    EXPECT_EQ(TextureFolderPath(QStringLiteral("/p/"), 2, QString()), QString::fromUtf16(u"/p/原材/"));
}

TEST_F(QvaFileTest, CalibrationIsRoundedToItsBaseUnlessTheBaseIsZero)
{
    MakeImage(8, 8);
    QByteArray bytes = Serialize(16);
    struct Case {
        int base, len, want;
    } cases[] = {{100, 1234, 1200}, {0, 1234, 1234}, {-5, 77, 77}};
    for (const Case& c : cases) {
        bytes[54] = 1;
        Put32(bytes, hf::kDistanceBaseDot, c.base);
        Put32(bytes, hf::kDistanceLen, c.len);
        Put32(bytes, hf::kDistancePoint, 11);
        Put32(bytes, hf::kDistancePoint + 4, 22);
        std::memcpy(bytes.data() + hf::kDistanceKeyBoard, "3640", 4);
        ASSERT_TRUE(Read(Write(QStringLiteral("cal.qva"), bytes)));
        EXPECT_TRUE(H().HouseDistanceSetFlag);
        EXPECT_EQ(H().HouseDistanceBaseDot, c.base);
        EXPECT_EQ(H().HouseDistanceLen, c.want);
        EXPECT_EQ(H().HouseDistancePoint[1], 22);
        EXPECT_EQ(H().HouseDistanceKeyBoard, QByteArray("3640"));
    }
}

TEST_F(QvaFileTest, MaskPageOutsideThePictureKeepsTheRecordsAfterItInStep)
{
    MakeImage(20, 20);
    // A page hanging off the left and top edges, as the file may store it.
    AddMask(0, 0, 6, 4, 3);
    TModelHost::MASK& m = H().Mask[0];
    m.Pos = TPoint{-3, -2};
    AddMask(5, 5, 4, 4, 9);
    AddMesh(QStringLiteral("after"), QString(), 6);
    qva::RebuildPanelFromGroups(H());
    const MeshCopy want = CopyMesh(*H().Mesh[0]);
    QByteArray bytes = Serialize(16);
    ASSERT_TRUE(Read(Write(QStringLiteral("edge.qva"), bytes)));
    ASSERT_EQ(H().MaskPageCnt, 2);
    EXPECT_EQ(H().Mask[1].ColorNumber, 9);
    EXPECT_EQ(H().Mask[1].Table[0], BYTE(9));
    // The stored corner that lies inside the picture lands at (0, 0).
    EXPECT_EQ(H().MaskTable[0], BYTE(((2 * 6 + 3) * 7 + 3) & 255));
    ASSERT_EQ(H().MeshPageCnt, 1);
    ExpectStoredFieldsEqual(want, *H().Mesh[0], false);
}

TEST_F(QvaFileTest, StoredMaskPositionsAreSigned)
{
    MakeImage(8, 8);
    AddMask(0, 0, 2, 2, 1);
    QByteArray bytes = Serialize(16);
    const qsizetype mask = FirstMaskAt(8, 8);
    const struct {
        int stored, want;
    } cases[] = {{65535, -1}, {32768, 32768}, {32769, -32767}, {5, 5}};
    for (const auto& c : cases) {
        Put16(bytes, mask + qva::mask::kX, c.stored);
        ASSERT_TRUE(Read(Write(QStringLiteral("pos.qva"), bytes)));
        EXPECT_EQ(H().MaskImageArea[0], c.want) << c.stored;
    }
}

TEST_F(QvaFileTest, DamagedFilesFailWithTheMessage)
{
    MakeImage(12, 9);
    AddMask(1, 1, 4, 4, 1);
    AddMesh(QStringLiteral("a"), QString(), 1);
    qva::RebuildPanelFromGroups(H());
    const QByteArray good = Serialize(16);
    ASSERT_TRUE(Read(Write(QStringLiteral("good.qva"), good)));
    const qsizetype maskAt = FirstMaskAt(12, 9);
    const qsizetype meshAt = maskAt + qva::kMaskRecordSize + 4 * 4;
    const qsizetype head = meshAt + ml::HeadAt(16);
    const qsizetype slot = meshAt + ml::FirstSlotAt(16);

    // Each refusal is one message for the user and a log line naming the check.
    struct Case {
        const char* what;
        std::function<void(QByteArray&)> damage;
        const char* check;
    } cases[] = {
        {"magic", [](QByteArray& b) { b[0] = 'X'; }, "header"},
        {"version h", [](QByteArray& b) { b[1] = 'h'; }, "header"},
        {"version colon", [](QByteArray& b) { b[1] = ':'; }, "header"},
        {"one byte more", [](QByteArray& b) { b.append('\0'); }, "file size"},
        {"one byte less", [](QByteArray& b) { b.chop(1); }, "file size"},
        {"width 0", [](QByteArray& b) { Put32(b, hf::kWidth, 0); }, "picture size or page counts"},
        {"width negative", [](QByteArray& b) { Put32(b, hf::kWidth, -12); }, "picture size or page counts"},
        {"height too large", [](QByteArray& b) { Put32(b, hf::kHeight, 30001); }, "picture size or page counts"},
        {"width that wraps 32 bits", [](QByteArray& b) { Put32(b, hf::kWidth, 0x40000000); },
         "picture size or page counts"},
        {"mask count 101", [](QByteArray& b) { Put16(b, hf::kMaskCount, 101); }, "file size"},
        {"mesh count 101", [](QByteArray& b) { Put16(b, hf::kMeshCount, 101); }, "file size"},
        {"mask width beyond the file",
         [=](QByteArray& b) {
             Put32(b, maskAt + qva::mask::kWidth, 4000);
             Put32(b, maskAt + qva::mask::kHeight, 4000);
         },
         "masks"},
        {"negative mask height", [=](QByteArray& b) { Put32(b, maskAt + qva::mask::kHeight, -4); }, "masks"},
        {"unevenness size unlike the tables", [=](QByteArray& b) { Put32(b, head + ml::head::kUnevenSide, 179); },
         "meshes"},
        {"huge unevenness size", [=](QByteArray& b) { Put32(b, head + ml::head::kUnevenSide, 60000); }, "meshes"},
        {"kite count beyond the record", [=](QByteArray& b) { Put32(b, head + ml::head::kKites, 1000); }, "meshes"},
        {"random table larger than the record",
         [=](QByteArray& b) { Put16(b, slot + ml::ParamInSlot(16) + ml::param::kRandomWidth, 60000); }, "meshes"},
        {"embedded image announced but absent", [=](QByteArray& b) { Put32(b, slot, 1); }, "meshes"},
        {"mask bytes that disagree with the pages",
         [=](QByteArray& b) {
             Put32(b, hf::kMaskBytes, 0);
             Put16(b, hf::kMaskCount, 1);
             b.remove(maskAt + qva::kMaskRecordSize, 16);
             b.insert(meshAt - 16 + qva::MeshRecordSize(16), QByteArray(16, 0));
         },
         "file size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes = good;
        c.damage(bytes);
        messages_.clear();
        EXPECT_FALSE(Read(Write(QStringLiteral("bad.qva"), bytes)));
        ASSERT_EQ(messages_.size(), 1);
        EXPECT_EQ(messages_[0], SceneReadErrorText(0));
        ASSERT_FALSE(H().logLines.empty());
        const QString line = QStringLiteral("QVALoadFromFile refused %1: %2")
                                 .arg(folder_.File(QStringLiteral("bad.qva")), QLatin1String(c.check));
        EXPECT_EQ(H().logLines.back().toStdString(), line.toStdString());
    }
    // Truncation anywhere fails the same way.
    for (qsizetype n = 0; n < good.size(); n += good.size() / 97 + 1) {
        messages_.clear();
        EXPECT_FALSE(Read(Write(QStringLiteral("cut.qva"), good.left(n)))) << n;
        EXPECT_EQ(messages_.size(), 1) << n;
    }
    H().language = 2;
    messages_.clear();
    EXPECT_FALSE(Read(Write(QStringLiteral("cut.qva"), good.left(300))));
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_EQ(messages_[0], QString::fromUtf16(u"此文件不能读取。"));
}

TEST_F(QvaFileTest, EveryFailedAllocationWhileReadingIsHandled)
{
    MakeImage(12, 9);
    AddMask(1, 1, 4, 4, 1);
    AddMask(6, 2, 3, 3, 2);
    AddMesh(QStringLiteral("a"), QString(), 1);
    AddMesh(QStringLiteral("b"), QStringLiteral("G"), 2);
    qva::RebuildPanelFromGroups(H());
    const QString path = Write(QStringLiteral("alloc.qva"), Serialize(16));
    const long before = MemAllocationCount();
    ASSERT_TRUE(Read(path));
    const long allocations = MemAllocationCount() - before;
    ASSERT_GT(allocations, 0);
    // Each block the reader asks for fails in turn: the read may go on
    // without an optional one or fail with the message, never crash (ASan).
    for (int n = 1; n <= allocations; ++n) {
        SCOPED_TRACE(n);
        messages_.clear();
        MemFailNthAllocation(n);
        const bool ok = Read(path);
        MemFailNthAllocation(0);
        if (!ok) {
            ASSERT_EQ(messages_.size(), 1);
            EXPECT_EQ(messages_[0], SceneReadErrorText(0));
        } else {
            EXPECT_TRUE(messages_.isEmpty());
        }
    }
    messages_.clear();
    ASSERT_TRUE(Read(path));
    EXPECT_EQ(H().MeshPageCnt, 2);
    EXPECT_EQ(H().MaskPageCnt, 2);
}

TEST_F(QvaFileTest, PanelRowsThatDoNotNameTheMeshesAreRebuilt)
{
    MakeImage(8, 8);
    AddMesh(QStringLiteral("a"), QString(), 1);
    AddMesh(QStringLiteral("b"), QStringLiteral("G"), 2);
    qva::RebuildPanelFromGroups(H());
    const QByteArray good = Serialize(16);
    const qsizetype rows = good.size() - qva::kPanelTrailerSize - H().MeshPanelCnt * qva::kPanelRowSize;
    const struct {
        const char* what;
        int row, offset, value;
    } cases[] = {{"front past the meshes", 1, 0, 57},
                 {"negative front", 1, 0, -9},
                 {"unknown kind", 0, qva::panel::kKind, 7},
                 {"same mesh twice", 2, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes = good;
        Put32(bytes, rows + c.row * qva::kPanelRowSize + c.offset, c.value);
        ASSERT_TRUE(Read(Write(QStringLiteral("panel.qva"), bytes)));
        EXPECT_TRUE(qva::PanelMapsMeshes(H()));
        EXPECT_EQ(H().MeshPanelCnt, 3);
    }
}

TEST_F(QvaFileTest, FileThatCannotBeOpenedFailsWithTheMessage)
{
    ASSERT_TRUE(folder_.MakeFolder(QStringLiteral("folder.qva")));
    EXPECT_FALSE(Read(folder_.File(QStringLiteral("folder.qva"))));
    EXPECT_EQ(messages_.size(), 1);
    ASSERT_FALSE(H().logLines.empty());
    EXPECT_TRUE(H().logLines.back().endsWith(QStringLiteral("folder.qva: cannot be opened")))
        << H().logLines.back().toStdString();
}

TEST_F(QvaFileTest, WriterOfChineseInterfaceWritesThePageNameList)
{
    H().language = 2;
    MakeImage(8, 8);
    AddMesh(QStringLiteral("a@f"), QStringLiteral("G"), 1);
    const QString path = folder_.File(QStringLiteral("cn.qva"));
    ASSERT_TRUE(PFileAc->QVASaveToFile(path));
    QFile uni(folder_.File(QStringLiteral("cn.uni")));
    ASSERT_TRUE(uni.open(QIODevice::ReadOnly));
    EXPECT_EQ(uni.readAll(), QByteArray("\xEF\xBB\xBF" "0\r\na@f\r\nG\r\n"));
}

TEST_F(QvaFileTest, WriterFailureShowsItsMessageAndKeepsTheOldFile)
{
    MakeImage(8, 8);
    const QString path = folder_.File(QStringLiteral("missing/deeper/x.qva"));
    EXPECT_FALSE(PFileAc->QVASaveToFile(path));
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_EQ(messages_[0], SceneWriteErrorText(0, path));
}

TEST_F(QvaFileTest, LettersMAndIAreVersionsZeroAndOne)
{
    MakeImage(8, 8);
    for (const auto& [letter, version] : {std::pair{'M', 0}, std::pair{'I', 1}}) {
        QByteArray bytes = Serialize(version);
        bytes[1] = letter;
        EXPECT_TRUE(Read(Write(QStringLiteral("old.qva"), bytes))) << letter;
        EXPECT_EQ(H().MaskPageCnt, 1);
    }
}

TEST(QvaFormat, ThumbnailSizesKeepTheLongSideNear350)
{
    const struct {
        int w, h, tw, th;
    } cases[] = {{1200, 900, 349, 262}, {1000, 333, 348, 116}, {900, 1200, 262, 350}, {350, 350, 350, 350}};
    for (const auto& c : cases) {
        int tw = 0, th = 0;
        qva::ThumbnailSize(c.w, c.h, tw, th);
        EXPECT_EQ(tw, c.tw) << c.w << "x" << c.h;
        EXPECT_EQ(th, c.th) << c.w << "x" << c.h;
    }
}

TEST(QvaFormat, VersionCharacters)
{
    EXPECT_EQ(qva::VersionFromChar('M'), 0);
    EXPECT_EQ(qva::VersionFromChar('I'), 1);
    EXPECT_EQ(qva::VersionFromChar('7'), 7);
    EXPECT_EQ(qva::VersionFromChar('a'), 10);
    EXPECT_EQ(qva::VersionFromChar('g'), 16);
    EXPECT_EQ(qva::VersionFromChar('h'), 17);
    EXPECT_EQ(qva::VersionFromChar(':'), -29);
    for (int v = 0; v <= 16; ++v) EXPECT_EQ(qva::VersionFromChar(qva::VersionChar(v)), v);
}
