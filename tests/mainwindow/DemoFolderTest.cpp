// The demo program folder opens with the program's own readers, its meshes
// are sound, every part type has textures, and a second run keeps what the
// user made.

#include "tests/files/SceneFixture.h"
#include "files/FileAc.h"
#include "tests/support/MainFormScope.h"

#include "tools/DemoFolder.h"
#include "files/QsiFormat.h"
#include "platform/Paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPainterPath>
#include <QPolygonF>
#include <QImage>
#include <QMap>

#include <algorithm>
#include <vector>

namespace {

class DemoFolderTest : public SceneTestOn<testsupport::MainFormScope> {
protected:
    QString MakeSmall()
    {
        DemoFolderOptions small;
        small.photoWidth = 480;
        small.photoHeight = 320;
        small.textureSide = 64;
        return MakeDemoFolder(folder_.Path(), small);
    }
    // Every scene of the working folder, in name order.
    // The mesh scenes of the album; a scene with a house structure beside it
    // has its pages from that file (the simulation screen's tests open it).
    QStringList Scenes() const
    {
        QStringList scenes;
        QDirIterator it(folder_.File(QString::fromUtf16(u"ワーキング")), {QStringLiteral("*.qva")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString scene = it.next();
            if (!FileExists(ChangeFileExt(scene, QStringLiteral(".QSI")))) scenes << scene;
        }
        scenes.sort();
        return scenes;
    }
    // Every file below the program folder with its bytes.
    QMap<QString, QByteArray> Snapshot() const
    {
        QMap<QString, QByteArray> files;
        QDirIterator it(folder_.Path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
            files.insert(path, f.readAll());
        }
        return files;
    }
    // The demo's part types as the simulation screen's table of the main form.
    static void SetDemoPartTypes()
    {
        const std::vector<std::vector<int>> types = DemoPartTypes();
        Mf->SimPageCnt = int(types.size());
        for (std::size_t k = 0; k < types.size(); ++k) {
            Mf->SimTypeGroupCnt[k] = int(types[k].size());
            std::copy(types[k].begin(), types[k].end(), Mf->SimTypeReal[k]);
        }
    }
    bool Open(const QString& scene)
    {
        LayerForm->InitMesh();
        LayerForm->InitMask();
        int w = 0, h = 0;
        return PFileAc->FileOpen(scene, w, h);
    }
};

TEST_F(DemoFolderTest, SceneTexturesPaletteAndPatternsLoad)
{
    const QString scene = MakeSmall();
    ASSERT_FALSE(scene.isEmpty());
    EXPECT_TRUE(messages_.isEmpty());
    EXPECT_EQ(scene, folder_.File(QString::fromUtf16(u"ワーキング/デモ住宅@1/デモ住宅.qva")));

    // A fresh form reads everything back.
    for (auto& group : Mf->SelCol) group[0] = TMf::SELCOL{};
    int w = 0, h = 0;
    LayerForm->InitMesh();
    LayerForm->InitMask();
    ASSERT_TRUE(PFileAc->FileOpen(scene, w, h));
    EXPECT_EQ(w, 480);
    EXPECT_EQ(h, 320);
    EXPECT_EQ(Mf->MeshPageCnt, 16);
    EXPECT_EQ(Mf->MaskPageCnt, 2);
    // Each part renders into the layer page with its own index.
    ASSERT_EQ(Mf->LayerPageCnt, 16);
    EXPECT_EQ(Mf->LayerActivePage, -1);
    for (int k = 0; k < Mf->LayerPageCnt; ++k) {
        EXPECT_EQ(Mf->Layer[k].PageFront, k);
        EXPECT_TRUE(Mf->Layer[k].PageShow);
        EXPECT_EQ(Mf->Layer[k].PageClar, 256);
        EXPECT_FALSE(Mf->Layer[k].PageMake);
    }
    // The window glass is protected; the wall beside it is not.
    int glass = 0;
    for (int i = 0; i < w * h; ++i) glass += Mf->Mask[0].Table[i] == 255;
    EXPECT_GT(glass, w * h / 100);
    EXPECT_LT(glass, w * h / 5);

    const TMf::MESH* front = Mf->Mesh[0];
    for (int i = 0; i < Mf->MeshPageCnt; ++i)
        if (FixedToStr(Mf->Mesh[i]->PageName) == QString::fromUtf16(u"正面")) front = Mf->Mesh[i];
    EXPECT_EQ(FixedToStr(front->PageDirectory), folder_.Path() + QString::fromUtf16(u"テクスチャ/外壁/"));
    EXPECT_EQ(front->AutoSetSize[0][0], 9100);
    // Walls keep to the wall page; the others use the glass page.
    EXPECT_EQ(front->MaskDefinePage, 1);

    ASSERT_TRUE(PFileAc->ColorFileRead(folder_.File(QStringLiteral("TolvexView.col")), Mf->SelCol, Mf->ColorGroupName));
    const QString groups[] = {QString::fromUtf16(u"外壁色"), QString::fromUtf16(u"屋根色"),
                              QString::fromUtf16(u"付帯部色")};
    for (int g = 0; g < kPaletteGroups; ++g) {
        EXPECT_EQ(FixedToStr(Mf->ColorGroupName[g]), groups[g]);
        // Several full pages with a name, a mark and an information text each.
        for (int p = 0; p < 3; ++p)
            for (int c = 0; c < kPaletteCells; ++c) {
                EXPECT_TRUE(Mf->SelCol[g][p].Enable[c]) << g << " " << p << " " << c;
                EXPECT_FALSE(Mf->SelCol[g][p].Name[c].isEmpty());
                EXPECT_FALSE(Mf->SelCol[g][p].Mark[c].isEmpty());
                EXPECT_FALSE(Mf->SelCol[g][p].Info[c].isEmpty());
            }
    }
    EXPECT_EQ(Mf->SelCol[1][0].Name[3], QString::fromUtf16(u"テラコッタ"));
    EXPECT_EQ(Mf->SelCol[0][0].Mark[0], QStringLiteral("DW-101"));

    SetDemoPartTypes();
    for (auto& pattern : Mf->Setdata[0])
        for (auto& entry : pattern) entry = TMf::SETDATA{};
    ASSERT_TRUE(PFileAc->LoadPtlFromFile(ChangeFileExt(scene, QStringLiteral(".ptl")), Mf->Setdata[0], Mf->SimPageCnt));
    // The first four patterns dress every part type; the rest are free.
    for (int p = 0; p < 8; ++p)
        for (int k = 0; k < Mf->SimPageCnt; ++k) {
            const TMf::SETDATA& e = Mf->Setdata[0][p][k];
            EXPECT_EQ(e.MaterialReadFlag || e.MaterialColorFlag, p < 4) << p << " " << k;
        }

    const QString brick = folder_.Path() + QString::fromUtf16(u"テクスチャ/外壁/brick.jpg");
    int size = 0, direct = 0;
    char16_t corp[101], name[101], mark[101], price[101], info[101];
    ASSERT_TRUE(PFileAc->LoadMatSize(brick, 101, size, direct, corp, name, mark, price, info));
    EXPECT_EQ(size, 1820);
    EXPECT_EQ(QString::fromUtf16(mark), QStringLiteral("BR-220"));
    int tw = 0, th = 0;
    EXPECT_TRUE(PFileAc->FileOpen(brick, tw, th));
    EXPECT_EQ(tw, 64);
}

// Cell corners in grid order; true when every turn goes the same way.
bool ConvexCell(const int (&x)[4], const int (&y)[4])
{
    int sign = 0;
    for (int k = 0; k < 4; ++k) {
        const int a = (k + 1) % 4, b = (k + 2) % 4;
        const long long cross = (long long)(x[a] - x[k]) * (y[b] - y[a]) - (long long)(y[a] - y[k]) * (x[b] - x[a]);
        const int s = cross > 0 ? 1 : cross < 0 ? -1 : 0;
        if (s == 0 || (sign != 0 && s != sign)) return false;
        sign = s;
    }
    return true;
}

TEST(DemoMeshCells, ConvexTestRejectsTheBentAndTheFlat)
{
    EXPECT_TRUE(ConvexCell({0, 10, 10, 0}, {0, 0, 10, 10}));
    EXPECT_TRUE(ConvexCell({0, 0, 10, 10}, {0, 10, 10, 0}));   // the other way round
    EXPECT_FALSE(ConvexCell({0, 10, 4, 0}, {0, 0, 4, 10}));    // a dent
    EXPECT_FALSE(ConvexCell({0, 10, 0, 10}, {0, 0, 10, 10}));  // crossed
    EXPECT_FALSE(ConvexCell({0, 5, 10, 0}, {0, 0, 0, 10}));    // three corners on a line
}

TEST_F(DemoFolderTest, EveryMeshOfEverySceneHasConvexCells)
{
    // At the real size too, where rounding to pixels matters least but the
    // gable's long thin cells are largest.
    for (const int width : {480, 2400}) {
        DemoFolderOptions options;
        options.photoWidth = width;
        options.photoHeight = width * 2 / 3;
        options.textureSide = 16;
        // Without the working folder and the note of the placing, the scenes are placed again.
        QDir(folder_.File(QString::fromUtf16(u"ワーキング"))).removeRecursively();
        QFile::remove(folder_.File(QStringLiteral("MakeDemoFolder.txt")));
        ASSERT_FALSE(MakeDemoFolder(folder_.Path(), options).isEmpty());
        const QStringList scenes = Scenes();
        ASSERT_EQ(scenes.size(), 3);
        for (const QString& scene : scenes) {
            ASSERT_TRUE(Open(scene)) << scene.toStdString();
            for (int i = 0; i < Mf->MeshPageCnt; ++i) {
                const TMf::MESH& m = *Mf->Mesh[i];
                ASSERT_GE(m.Mcnt[0], 2);
                ASSERT_GE(m.Mcnt[1], 2);
                for (int gx = 0; gx + 1 < m.Mcnt[0]; ++gx)
                    for (int gy = 0; gy + 1 < m.Mcnt[1]; ++gy) {
                        const int x[4] = {m.Mpx[gx][gy], m.Mpx[gx + 1][gy], m.Mpx[gx + 1][gy + 1], m.Mpx[gx][gy + 1]};
                        const int y[4] = {m.Mpy[gx][gy], m.Mpy[gx + 1][gy], m.Mpy[gx + 1][gy + 1], m.Mpy[gx][gy + 1]};
                        EXPECT_TRUE(ConvexCell(x, y)) << scene.toStdString() << " page "
                                                      << FixedToStr(m.PageName).toStdString() << " cell " << gx
                                                      << "," << gy;
                        // No grid point strays off the photograph.
                        for (int k = 0; k < 4; ++k) {
                            EXPECT_GE(x[k], 0);
                            EXPECT_LT(x[k], options.photoWidth);
                            EXPECT_GE(y[k], 0);
                            EXPECT_LT(y[k], options.photoHeight);
                        }
                    }
            }
        }
    }
}

TEST_F(DemoFolderTest, ScenesOfTheAlbumHaveThumbnailsAndEveryPartTypeHasTextures)
{
    ASSERT_FALSE(MakeSmall().isEmpty());
    const QStringList scenes = Scenes();
    ASSERT_GE(scenes.size(), 3);
    QStringList folders;
    for (const QString& scene : scenes) {
        const QString folder = ExtractFilePath(scene);
        if (!folders.contains(folder)) folders << folder;
        QImage thumbnail;
        ASSERT_TRUE(PFileAc->ViewQVALoadFromImage(scene, thumbnail)) << scene.toStdString();
        EXPECT_FALSE(thumbnail.isNull());
        EXPECT_GT(thumbnail.width(), 0);

        ASSERT_TRUE(Open(scene));
        SetDemoPartTypes();
        EXPECT_EQ(Mf->SimPageCnt, 6);
        for (int k = 0; k < Mf->SimPageCnt; ++k) {
            const TMf::MESH& m = *Mf->Mesh[Mf->SimTypeReal[k][0]];
            const QStringList textures = QDir(FixedToStr(m.PageDirectory))
                                             .entryList({QStringLiteral("*.jpg"), QStringLiteral("*.bmp")}, QDir::Files);
            EXPECT_GE(textures.size(), 3) << FixedToStr(m.PageName).toStdString();
        }
    }
    EXPECT_GE(folders.size(), 2);
}

TEST_F(DemoFolderTest, ASecondRunKeepsWhatTheUserChangedAndRemakesWhatIsMissing)
{
    const QString scene = MakeSmall();
    ASSERT_FALSE(scene.isEmpty());
    const QMap<QString, QByteArray> first = Snapshot();

    // The user registers a pattern of the scene ...
    ASSERT_TRUE(Open(scene));
    SetDemoPartTypes();
    const QString ptl = ChangeFileExt(scene, QStringLiteral(".ptl"));
    ASSERT_TRUE(PFileAc->LoadPtlFromFile(ptl, Mf->Setdata[0], Mf->SimPageCnt));
    TMf::SETDATA& entry = Mf->Setdata[0][6][0];
    entry.MaterialColorFlag = true;
    entry.MaterialColorRGB[0] = 12;
    ASSERT_TRUE(PFileAc->SavePtlFromFile(ptl, Mf->Setdata[0], Mf->SimPageCnt));
    // ... edits the palette, and a texture record ...
    ASSERT_TRUE(PFileAc->ColorFileRead(folder_.File(QStringLiteral("TolvexView.col")), Mf->SelCol, Mf->ColorGroupName));
    Mf->SelCol[0][0].Name[0] = QStringLiteral("my colour");
    ASSERT_TRUE(PFileAc->ColorFileWrite(folder_.File(QStringLiteral("TolvexView.col")), Mf->SelCol, Mf->ColorGroupName));
    const QString brick = folder_.File(QString::fromUtf16(u"テクスチャ/外壁/brick.jpg"));
    ASSERT_TRUE(PFileAc->SaveMatSize(nullptr, brick, false, 2000, 0, u"a", u"b", u"c", u"d", u"e"));
    // ... and loses a texture.
    const QString wood = folder_.File(QString::fromUtf16(u"テクスチャ/木部/wood.jpg"));
    ASSERT_TRUE(QFile::remove(wood));
    const QMap<QString, QByteArray> edited = Snapshot();
    ASSERT_NE(edited.value(ptl), first.value(ptl));

    ASSERT_EQ(MakeSmall(), scene);
    const QMap<QString, QByteArray> second = Snapshot();
    // Every file the user had is byte for byte as it was; the lost texture
    // comes back as it was first made.
    for (auto it = edited.cbegin(); it != edited.cend(); ++it)
        EXPECT_EQ(second.value(it.key()), it.value()) << it.key().toStdString();
    ASSERT_TRUE(second.contains(wood));
    EXPECT_EQ(second.value(wood), first.value(wood));
    EXPECT_EQ(second.size(), first.size());
}

// The scenes are placed once: a scene folder the user renamed or a scene
// the user deleted does not come back on later runs, while a lost texture
// does. A working folder an earlier generator filled (no note of the
// placing beside it) is taken as placed.
TEST_F(DemoFolderTest, LaterRunsLeaveTheWorkingFolderAsTheUserLeftIt)
{
    const QString scene = MakeSmall();
    ASSERT_FALSE(scene.isEmpty());
    const QString work = folder_.File(QString::fromUtf16(u"ワーキング/"));
    const QString note = folder_.File(QStringLiteral("MakeDemoFolder.txt"));
    ASSERT_TRUE(FileExists(note));
    const QString wood = folder_.File(QString::fromUtf16(u"テクスチャ/木部/wood.jpg"));
    for (bool withNote : {true, false}) {
        SCOPED_TRACE(withNote ? "with the note" : "without the note");
        if (withNote) {
            ASSERT_TRUE(QDir().rename(work + QString::fromUtf16(u"平屋@2"), work + QStringLiteral("Hiraya@2")));
            ASSERT_TRUE(QFile::remove(work + QString::fromUtf16(u"デモ住宅@1/デモ住宅 夕景.qva")));
        } else {
            ASSERT_TRUE(QFile::remove(note));
            ASSERT_TRUE(QDir(work + QString::fromUtf16(u"家屋モード@3")).removeRecursively());
        }
        ASSERT_TRUE(QFile::remove(wood));
        const QMap<QString, QByteArray> before = Snapshot();
        EXPECT_EQ(MakeSmall(), scene);
        const QMap<QString, QByteArray> after = Snapshot();
        QStringList added;
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            if (!before.contains(it.key())) added << it.key().mid(folder_.Path().size());
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
        // Only the lost texture (and the note when it was missing) came back.
        QStringList expected{wood.mid(folder_.Path().size())};
        if (!withNote) expected << QStringLiteral("MakeDemoFolder.txt");
        added.sort();
        expected.sort();
        EXPECT_EQ(added, expected) << added.join(u' ').toStdString();
        EXPECT_FALSE(QDir(work + QString::fromUtf16(u"平屋@2")).exists());
    }
}

}  // namespace

namespace {

// The photograph shows a front door, not a knob on the bare wall: the door's
// pixels stand well apart from the wall's around it.
TEST_F(DemoFolderTest, ThePhotographShowsTheFrontDoor)
{
    ASSERT_FALSE(MakeSmall().isEmpty());
    const QString scene = folder_.File(QStringLiteral("ワーキング/家屋モード@3/家屋モード.qva"));
    QFile file(ChangeFileExt(scene, QStringLiteral(".QSI")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    qsi::File house;
    ASSERT_EQ(qsi::Parse(file.readAll(), house), qsi::Result::Ok);
    ASSERT_TRUE(Open(scene));
    auto outline = [&](const QString& name) {
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        for (const qsi::Page& p : house.pages)
            if (p.name == name)
                for (const auto& poly : p.polygons) {
                    QPolygonF points;
                    for (std::size_t k = 0; k + 1 < poly.size(); k += 2)
                        points << QPointF(double(poly[k]) * house.baseDot / house.len,
                                          double(poly[k + 1]) * house.baseDot / house.len);
                    path.addPolygon(points);
                }
        return path;
    };
    auto meanBrightness = [&](const QPainterPath& path) {
        double sum = 0;
        int n = 0;
        for (int y = 0; y < Mf->BInfo->biHeight; ++y)
            for (int x = 0; x < Mf->BInfo->biWidth; ++x)
                if (path.contains(QPointF(x + 0.5, y + 0.5))) {
                    int r = 0, g = 0, b = 0;
                    Mf->BImageColorGet(x, y, r, g, b);
                    sum += 0.299 * r + 0.587 * g + 0.114 * b;
                    ++n;
                }
        EXPECT_GT(n, 50);
        return n ? sum / n : 0.0;
    };
    const double door = meanBrightness(outline(QStringLiteral("ドア")));
    const double wall = meanBrightness(outline(QStringLiteral("外壁 正面")));
    EXPECT_GT(wall - door, 60) << "door " << door << ", wall " << wall;
}

TEST_F(DemoFolderTest, TheHouseSceneHasItsStructureAndInformationFile)
{
    ASSERT_FALSE(MakeSmall().isEmpty());
    const QString scene = folder_.File(QStringLiteral("ワーキング/家屋モード@3/家屋モード.qva"));
    ASSERT_TRUE(FileExists(scene));
    QFile file(ChangeFileExt(scene, QStringLiteral(".QSI")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    qsi::File house;
    ASSERT_EQ(qsi::Parse(file.readAll(), house), qsi::Result::Ok);
    qsi::Arranged arranged;
    ASSERT_TRUE(qsi::Arrange(house, arranged));
    EXPECT_EQ(arranged.pages.size(), 9u);
    EXPECT_EQ(house.pictures.size(), 2u);
    EXPECT_EQ(house.shadows.size(), 1u);
    int windows = 0, interiors = 0;
    for (const qsi::Page& p : arranged.pages) {
        windows += p.name == QStringLiteral("窓");
        interiors += p.name == QStringLiteral("インテリア");
        EXPECT_FALSE(p.polygons.empty()) << p.name.toStdString();
    }
    EXPECT_EQ(windows, 2);
    EXPECT_EQ(interiors, 1);
    // Every polygon lies on the photograph.
    int w = 0, h = 0;
    ASSERT_TRUE(PFileAc->QVALoadFileSize(scene, w, h));
    for (const qsi::Page& p : arranged.pages)
        for (const auto& poly : p.polygons)
            for (std::size_t k = 0; k + 1 < poly.size(); k += 2) {
                EXPECT_GE(poly[k] * house.baseDot / house.len, 0);
                EXPECT_LT(poly[k] * house.baseDot / house.len, w);
                EXPECT_LT(poly[k + 1] * house.baseDot / house.len, h);
            }
    EXPECT_TRUE(FileExists(folder_.File(QStringLiteral("TolvexJH.txt"))));
}

}  // namespace
