/*
 * Tests the web upload of scenes from its rules up to whole runs: canvas size and names,
 * conversion of one scene into its web copy, the XML description, the transfer of one scene, the
 * login, and the upload dialog. The fixtures build on each other: SceneUploadTest writes scenes
 * through the program state in Mf, SceneFilesTest adds a converted scene ready to send, and
 * UploadRunTest adds working folders, a filled server and the dialog. Results are read back from
 * disk, server folder, log and message list. Mf is shared, so writing a scene or a companion
 * replaces the image that is open.
 */
#include "webupload/WebQvaUpload.h"

#include "common/BmpDecode.h"
#include "files/FileAc.h"
#include "files/QvaFormat.h"
#include "platform/AnsiCodec.h"
#include "platform/Files.h"
#include "platform/Jpeg.h"
#include "platform/Xml.h"
#include "tests/support/FolderSnapshot.h"
#include "web/UserAutherntication.h"
#include "tests/webupload/WebUploadFixture.h"
#include "mainwindow/SimScreen.h"
#include "webupload/WebCopyRules.h"
#include "webupload/WebUploadCommon.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>
#include <utility>
#include <vector>

using testsupport::ReadFileBytes;

namespace {

TEST(WebCopyRules, CanvasIsWidenedToFourThirdsAndFittedIntoTheWebSize)
{
    // w and h are the scene's size, newW and newH the canvas of the web copy, tmpW and tmpH the
    // size of the picture placed on that canvas.
    struct Case {
        int w, h, newW, newH, tmpW, tmpH;
    };
    // The canvas is widened to 4:3 first and then limited to 1600x1200, with fractions cut off.
    // 800x800 needs a width of 800*4/3 = 1066.67, so 1066, and the picture stays 800x800.
    // 3000x2000 exceeds the limit, so the picture shrinks by 1600/3000 to 1600x1066 on a 1600x1200
    // canvas. 1000x2000 is bound by its height instead and becomes 600x1200. A zero size must come
    // back as zeros and not divide by zero.
    const Case cases[] = {
        {1024, 768, 1024, 768, 1024, 768},   {640, 480, 640, 480, 640, 480},     {800, 800, 1066, 800, 800, 800},
        {2000, 1000, 1600, 1200, 1600, 800}, {3000, 2000, 1600, 1200, 1600, 1066}, {1000, 2000, 1600, 1200, 600, 1200},
        {1200, 1600, 1600, 1200, 900, 1200}, {4000, 3000, 1600, 1200, 1600, 1200}, {0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const WebCanvasFit fit = FitWebCanvas(c.w, c.h);
        EXPECT_EQ(fit.newWidth, c.newW) << c.w << "x" << c.h;
        EXPECT_EQ(fit.newHeight, c.newH) << c.w << "x" << c.h;
        EXPECT_EQ(fit.tmpWidth, c.tmpW) << c.w << "x" << c.h;
        EXPECT_EQ(fit.tmpHeight, c.tmpH) << c.w << "x" << c.h;
    }
    // The file size is scaled by canvas area over scene area. 1000x1000 widens to 1333x1000, which
    // would be exactly 3999000; the expected value is one less, so a change in the order or
    // rounding of the arithmetic shows up here. 1024x768 is already 4:3 and below the limit, so
    // its size stays as it is.
    EXPECT_EQ(EstimateWebCopySize(3000000, 1000, 1000), 3998999);
    EXPECT_EQ(EstimateWebCopySize(3000000, 1024, 768), 3000000);
    // Header values no picture has count the plain size.
    EXPECT_EQ(EstimateWebCopySize(500, -5, 10), 500);
    // The two sides multiply to 4e18, far beyond 32 bits. Against a 1600x1200 canvas the 500 bytes
    // shrink to a tiny fraction, which is cut to 0.
    EXPECT_EQ(EstimateWebCopySize(500, 2000000000, 2000000000), 0);
}

TEST(WebCopyRules, TextureNamesMatchTheFirstJapaneseFieldElseTheAllLine)
{
    // Each list line holds the English name, a comma and the Japanese name. The second line for 屋根
    // is there to show that the first match wins, and the line without a comma has no Japanese
    // field to compare with.
    const QStringList items = {QStringLiteral("Roof,屋根"), QStringLiteral(",雨樋"), QStringLiteral("Standard,all"),
                               QStringLiteral("Other,屋根"), QStringLiteral("nocomma")};
    struct Case {
        QString name, english;
        bool matched, fromAll;
    };
    // matched and fromAll are independent: matched says that the Japanese name was found, fromAll
    // that the returned English name came from the "all" line. 雨樋 sets both, because its line is
    // found but has no English name to give. The comparison is exact, so 屋根 with a trailing space
    // is not found and falls back to Standard.
    const Case cases[] = {
        {QStringLiteral("屋根"), QStringLiteral("Roof"), true, false},
        {QStringLiteral("雨樋"), QStringLiteral("Standard"), true, true},  // an empty English field does not count
        {QStringLiteral("屋根 "), QStringLiteral("Standard"), false, true},
        {QStringLiteral("nocomma"), QStringLiteral("Standard"), false, true},
    };
    for (const Case& c : cases) {
        bool matched = false, fromAll = false;
        EXPECT_EQ(MatchTextureName(items, c.name, matched, fromAll), c.english) << c.name.toStdString();
        EXPECT_EQ(matched, c.matched) << c.name.toStdString();
        EXPECT_EQ(fromAll, c.fromAll) << c.name.toStdString();
    }
    // Both flags start as true, so this also checks that the function clears them when the list is
    // empty and no "all" line can help.
    bool matched = true, fromAll = true;
    EXPECT_EQ(MatchTextureName({}, QStringLiteral("屋根"), matched, fromAll), QString());
    EXPECT_FALSE(matched || fromAll);
    EXPECT_TRUE(IsWebCopyName(QStringLiteral("file00013_01")));
    // Refused are the empty name, blanks and tabs, path parts and characters outside ASCII, since
    // the name becomes a file and a folder name on the server.
    for (const char* bad : {"", "a b", "../x", "a/b", "scene\t1", "屋根"})
        EXPECT_FALSE(IsWebCopyName(QString::fromUtf8(bad))) << bad;
}

// A mesh of a generated scene: page name, group name, ground selection.
struct MeshDef {
    // Page and group names may carry a part after "@": a texture name on a page, the layout mark
    // on a group.
    QString page;
    QString group;
    int ground = 0;
};
// A row of the mesh panel list: a folder (name) or the mesh at index.
struct RowDef {
    // The constructor lets a table write {1, 3} for mesh 3 in a folder and {2, 0, name} for a
    // folder. A folder row ignores its mesh index; WriteScene stores 0 for it.
    RowDef(int kind, int mesh = 0, QString folder = {}) : kind(kind), mesh(mesh), folder(std::move(folder)) {}
    int kind;  // 0 top level, 1 in a folder, 2 folder
    int mesh = 0;
    QString folder;
};

// Base for the tests that need scenes on disk and an upload form. Scenes and images are built in
// Mf and saved from there, so a test that still needs what is open must read it before writing the
// next scene.
class SceneUploadTest : public WebUploadTest {
protected:
    // The base fixture comes first because it provides folder_ and the program state that is set
    // here. WebUploadAutoMode is on by default, so scenes are fitted to the web size unless a test
    // turns it off.
    void SetUp() override
    {
        WebUploadTest::SetUp();
        Mf->ScalePar = 10000;
        Mf->MeshUnevenSize = qva::kStandardUnevenSize;
        Mf->WebUploadAutoMode = true;
        ASSERT_TRUE(folder_.MakeFolder(QStringLiteral("ワーキング")));
        // The private folders of the web copies go here, where a test sees them.
        savedTmp_ = qgetenv("TMPDIR");
        tmp_ = folder_.File(QStringLiteral("tmp"));
        ASSERT_TRUE(folder_.MakeFolder(QStringLiteral("tmp")));
        // The variable is changed before the form is created, and its earlier value is already
        // kept in savedTmp_ for TearDown. Tests can then look into tmp_ to see whether an upload
        // left anything behind.
        qputenv("TMPDIR", QFile::encodeName(tmp_));
        form_ = std::make_unique<TWebQvaUploadForm>(nullptr);
        form_->ServerUserName = QStringLiteral("acct");
    }
    void TearDown() override
    {
        // The form is destroyed while the temporary folder and the base fixture are still in
        // place; the environment and the base come after it.
        form_.reset();
        // qgetenv gives a null array for a variable that was not set and an empty one for a
        // variable set to nothing. Testing isNull keeps the two apart, so an unset variable is
        // removed again and not left behind as empty.
        if (savedTmp_.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTmp_);
        WebUploadTest::TearDown();
    }

    // The working image w x h with a pattern that differs from the grey of
    // a widened canvas.
    static void MakeImage(int w, int h, int seed)
    {
        // MakeBInfo provides the buffer behind Mf->BImage, so the pointer may be used only after
        // it succeeded. An ASSERT in a helper leaves just that helper; the calling test goes on.
        ASSERT_TRUE(Mf->MakeBInfo(w, h));
        // Rows are addressed by their stride and not by w * 3, because bitmap rows can end in
        // padding bytes.
        const int stride = BgrRowStride(w);
        for (int y = 0; y < h; ++y) {
            BYTE* row = Mf->BImage + std::size_t(y) * stride;
            for (int x = 0; x < w; ++x) {
                // The casts let the values wrap at 256, which gives a varied pattern, and seed
                // shifts the first channel so that images can differ. The third channel is 10 or
                // 240 and never 128, so no source pixel equals the canvas grey of 128, 128, 128.
                row[x * 3] = BYTE(x * 7 + seed);
                row[x * 3 + 1] = BYTE(y * 3);
                row[x * 3 + 2] = BYTE(((x + y) & 1) ? 10 : 240);
            }
        }
    }

    // A scene written with the program's scene writer.
    static void WriteScene(const QString& path, int w, int h, const std::vector<MeshDef>& meshes,
                           std::vector<RowDef> rows = {})
    {
        // Layers, meshes and masks of the scene that was open before are cleared first; otherwise
        // they would be saved into the new file as well.
        LayerForm->InitLayer();
        LayerForm->InitMesh();
        LayerForm->InitMask();
        Mf->BmeFileExistence = false;
        MakeImage(w, h, 1);
        for (const MeshDef& m : meshes) {
            // A new mesh goes to the end of the table, so it is found at MeshPageCnt - 1 after the
            // call.
            ASSERT_TRUE(LayerForm->MakeMesh());
            TMf::MESH& mesh = *Mf->Mesh[Mf->MeshPageCnt - 1];
            // Both names start out equal. The conversion rewrites OriginalPageName, which is the
            // field the tests read back.
            StrToFixed(mesh.OriginalPageName, m.page);
            StrToFixed(mesh.PageName, m.page);
            StrToFixed(mesh.GroupName, m.group);
            mesh.TolvexJIvraMatGroundSelect = m.ground;
            mesh.MaskDefinePage = -1;
        }
        if (rows.empty())
            for (int i = 0; i < int(meshes.size()); ++i) rows.push_back({0, i, {}});
        // The panel list is built apart from the meshes because folder membership depends on row
        // order and not on mesh order.
        Mf->MeshPanelCnt = int(rows.size());
        for (int r = 0; r < int(rows.size()); ++r) {
            // The row is reset as a whole, so no field of an earlier scene's row survives in a
            // table that is shared by the tests.
            Mf->MeshPanelTable[r] = {};
            Mf->MeshPanelTable[r].Kind = rows[r].kind;
            Mf->MeshPanelTable[r].Front = rows[r].kind == 2 ? 0 : rows[r].mesh;
            StrToFixed(Mf->MeshPanelTable[r].FolderName, rows[r].folder);
        }
        ASSERT_TRUE(PFileAc->QVASaveToFile(path));
    }

    // A companion image (a bitmap file) of w x h.
    void WriteCompanion(const QString& path, int w, int h, int seed)
    {
        // This overwrites the working image, so companions are written after the scene they belong
        // to has been saved.
        MakeImage(w, h, seed);
        Mf->LayerPageCnt = 0;
        const QString bmp = folder_.File(QStringLiteral("companion-source.bmp"));
        ASSERT_TRUE(PFileAc->BMPSaveToFile(bmp));
        // The bitmap is saved under a .bmp name and then renamed to the companion's .bme name.
        // QFile::rename does not replace an existing file, so the target must not exist yet.
        ASSERT_TRUE(QFile::rename(bmp, path));
    }

    // Fills the list box directly, so the conversion and the description can be tested without a
    // login or a texture-name file.
    void SetTextureList(const QStringList& items)
    {
        form_->TextureInfoListBox->Clear();
        for (const QString& item : items) form_->TextureInfoListBox->Add(item);
    }

    // Meshes of the open scene by their part name (the text before "@").
    static std::map<QString, TMf::MESH*> MeshesByPart()
    {
        // The part name survives the conversion while the texture after "@" is replaced, so it can
        // serve as the key: 外壁@タイル and 外壁@Siding both give 外壁. If two meshes share a part name,
        // the later one wins. The pointers belong to Mf and must be fetched again after each
        // conversion.
        std::map<QString, TMf::MESH*> meshes;
        for (int i = 0; i < Mf->MeshPageCnt; ++i)
            meshes[FixedToStr(Mf->Mesh[i]->OriginalPageName).section(u'@', 0, 0)] = Mf->Mesh[i];
        return meshes;
    }

    std::unique_ptr<TWebQvaUploadForm> form_;
    QString tmp_;
    QByteArray savedTmp_;
};

// Follows one wide scene through the conversion: the sizes kept in the form, the size in the saved
// copy, the pixels of the canvas and the two JPEG files next to it.
TEST_F(SceneUploadTest, WebCopyIsFittedOntoAGreyCanvasWithItsPictures)
{
    QTemporaryDir copies;
    const QString scene = folder_.File(QStringLiteral("wide.qva"));
    WriteScene(scene, 3000, 2000, {{QStringLiteral("壁"), QString()}});
    const QString copy = copies.filePath(QStringLiteral("file00001_01.qva"));
    ASSERT_TRUE(form_->Qva_jp2Qva_en(scene, copy));
    EXPECT_EQ(form_->QvaOrgWidth, 3000);
    // 2000 * 1600 / 3000 = 1066.67, cut to 1066. The canvas is 1200 high, which leaves 134 rows to
    // share between top and bottom.
    EXPECT_EQ(form_->QvaTmpHeight, 1066);
    EXPECT_EQ(form_->QvaNewWidth, 1600);
    int w = 0, h = 0;
    ASSERT_TRUE(PFileAc->QVALoadFileSize(copy, w, h));
    EXPECT_EQ(QSize(w, h), QSize(1600, 1200));
    // 67 grey rows above and below the picture, none beside it.
    const int stride = BgrRowStride(1600);
    // The image is stored with its bottom row first, so row top as seen on the screen lies at 1199
    // - top in the buffer. The comparison stops at 1600 * 3 bytes and leaves row padding out.
    auto greyRow = [&](int top) {
        const BYTE* row = Mf->BImage + std::size_t(1199 - top) * stride;
        return std::all_of(row, row + 1600 * 3, [](BYTE b) { return b == 128; });
    };
    // The rows on both sides of each border are checked: 66 is the last grey row and 67 the first
    // of the picture, 1132 is the last of the picture (67 + 1066 - 1) and 1133 is grey again. An
    // offset wrong by one row fails here.
    for (int top : {0, 66, 1133, 1199}) EXPECT_TRUE(greyRow(top)) << top;
    for (int top : {67, 600, 1132}) EXPECT_FALSE(greyRow(top)) << top;
    // The first pixel of a middle row must belong to the picture, which shows that the picture
    // reaches the left edge.
    const BYTE* middle = Mf->BImage + std::size_t(600) * stride;
    EXPECT_FALSE(middle[0] == 128 && middle[1] == 128 && middle[2] == 128);
    // The preview sizes are fixed and do not follow the canvas; their names come from the copy's
    // name without its extension.
    for (const auto& [name, size] : {std::pair{QStringLiteral("file00001_01.jpg"), QSize(800, 600)},
                                     std::pair{QStringLiteral("file00001_01_thumb.jpg"), QSize(400, 300)}}) {
        ASSERT_TRUE(JpegReadHeaderFile(copies.filePath(name), w, h)) << name.toStdString();
        EXPECT_EQ(QSize(w, h), size);
    }
    EXPECT_TRUE(LogLines().contains(QStringLiteral("Load %1").arg(scene)));

    // Without the setting the scene keeps its size; its picture is stretched.
    Mf->WebUploadAutoMode = false;
    // The same scene and copy paths are used again, so this also covers writing over an earlier
    // result.
    WriteScene(scene, 1000, 500, {{QStringLiteral("壁"), QString()}});
    ASSERT_TRUE(form_->Qva_jp2Qva_en(scene, copy));
    ASSERT_TRUE(PFileAc->QVALoadFileSize(copy, w, h));
    EXPECT_EQ(QSize(w, h), QSize(1000, 500));
    // 1000x500 is 2:1, yet the preview is still 800x600, so here the proportions are not kept.
    ASSERT_TRUE(JpegReadHeaderFile(copies.filePath(QStringLiteral("file00001_01.jpg")), w, h));
    EXPECT_EQ(QSize(w, h), QSize(800, 600));

    // A scene that cannot be opened, and a picture that cannot be written.
    EXPECT_FALSE(form_->Qva_jp2Qva_en(folder_.File(QStringLiteral("missing.qva")), copy));
    // Three bytes are too few for a scene, so opening fails although the file exists.
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("short.qva"), "QVA"));
    EXPECT_FALSE(form_->Qva_jp2Qva_en(folder_.File(QStringLiteral("short.qva")), copy));
    // A folder that already has the name of the preview makes writing the JPEG fail. The
    // conversion as a whole must then report failure.
    ASSERT_TRUE(QDir().mkpath(copies.filePath(QStringLiteral("blocked.jpg"))));
    EXPECT_FALSE(form_->Qva_jp2Qva_en(scene, copies.filePath(QStringLiteral("blocked.qva"))));
}

// Checks which texture name a mesh ends up with: a folder's suffix goes before the mesh's own, the
// Japanese name is replaced by the English one, and a name that is not usable falls back to the
// "all" line.
TEST_F(SceneUploadTest, PageNamesTakeFolderSuffixesAndEnglishTextureNames)
{
    // 300 characters are more than the name fields hold, so this entry shows where the names are
    // cut.
    const QString longName = QString(300, u'L');
    const QStringList list = {QStringLiteral("Siding,サイディング"), QStringLiteral("Glass,ガラス"),
                              QStringLiteral("Wood,木目"),           QStringLiteral(",雨樋"),
                              QStringLiteral("Standard,all"),        longName + QStringLiteral(",長い")};
    const QString scene = folder_.File(QStringLiteral("names.qva"));
    // Meshes 0 and 1 lie in the folder 外装@サイディング and take Siding in place of their own タイル and 瓦.
    // Mesh 3 lies in a folder without a suffix and keeps its own 木目, which becomes Wood; the
    // second suffix 余分 is dropped. The mesh without a name stays without one but still gets
    // Standard as its English name.
    WriteScene(scene, 64, 48,
               {{QStringLiteral("外壁@タイル"), QStringLiteral("外装@レイアウト")},
                {QStringLiteral("屋根@瓦"), QStringLiteral("外装@レイアウト")},
                {QStringLiteral("窓@ガラス"), QString()},
                {QStringLiteral("扉@木目@余分"), QStringLiteral("建具")},
                {QString(), QString()},
                {QStringLiteral("雨樋"), QString()},
                {QStringLiteral("柱@長い"), QString()}},
               {{2, 0, QStringLiteral("外装@サイディング")},
                {1, 0},
                {1, 1},
                {0, 2},
                {1, 6},  // after a top-level row: outside the folder
                {2, 0, QStringLiteral("無印")},
                {1, 3},
                {0, 4},
                {0, 5}});
    struct Case {
        QStringList list;
        std::map<QString, std::pair<QString, QString>> names;  // part -> page name, English name
    };
    // The first case has the full list. Its long entry is cut to 256 characters, and for the page
    // name the part name and "@" count towards that limit. In the second case the list is empty: a
    // suffix is emptied but its "@" stays, and a name without "@" is left alone.
    const Case cases[] = {
        {list,
         {{QStringLiteral("外壁"), {QStringLiteral("外壁@Siding"), QStringLiteral("Siding")}},
          {QStringLiteral("屋根"), {QStringLiteral("屋根@Siding"), QStringLiteral("Siding")}},
          {QStringLiteral("窓"), {QStringLiteral("窓@Glass"), QStringLiteral("Glass")}},
          {QStringLiteral("扉"), {QStringLiteral("扉@Wood"), QStringLiteral("Wood")}},
          {QString(), {QString(), QStringLiteral("Standard")}},
          {QStringLiteral("雨樋"), {QStringLiteral("雨樋"), QStringLiteral("Standard")}},
          {QStringLiteral("柱"), {(QStringLiteral("柱@") + longName).left(256), longName.left(256)}}}},
        {{},
         {{QStringLiteral("外壁"), {QStringLiteral("外壁@"), QString()}},
          {QStringLiteral("窓"), {QStringLiteral("窓@"), QString()}},
          {QStringLiteral("雨樋"), {QStringLiteral("雨樋"), QString()}}}},
    };
    // The scene file is loaded again for each list, so the names written by the first round cannot
    // affect the second.
    for (const Case& c : cases) {
        SetTextureList(c.list);
        QTemporaryDir copies;
        ASSERT_TRUE(form_->Qva_jp2Qva_en(scene, copies.filePath(QStringLiteral("e.qva"))));
        auto meshes = MeshesByPart();
        for (const auto& [part, names] : c.names) {
            ASSERT_TRUE(meshes.count(part)) << part.toStdString();
            EXPECT_EQ(FixedToStr(meshes[part]->OriginalPageName), names.first) << part.toStdString();
            EXPECT_EQ(FixedToStr(meshes[part]->EnglishPageName), names.second) << part.toStdString();
        }
    }
    // The part types are rebuilt: the two "外装" meshes share one.
    EXPECT_EQ(Mf->SimPageCnt, 6);
    EXPECT_TRUE(LogLines().contains(QStringLiteral("テクスチャ名マッチ=all 雨樋,Standard")));
}

// Calls the grouping directly on meshes in memory, without a scene file or a conversion.
TEST_F(SceneUploadTest, PartTypesAreRebuiltFromTheGroupNamesWithTheLayoutMark)
{
    // Group names are compared by the part before "@", so 外装@レイアウト and 外装@x fall together. The
    // fifth name has nothing before the mark.
    const QString groups[] = {QStringLiteral("外装@レイアウト"), QString(), QStringLiteral("外装@x"),
                              QStringLiteral("建具"), QStringLiteral("@レイアウト"), QStringLiteral("屋根@レイアウト")};
    LayerForm->InitMesh();
    for (const QString& g : groups) {
        ASSERT_TRUE(LayerForm->MakeMesh());
        StrToFixed(Mf->Mesh[Mf->MeshPageCnt - 1]->GroupName, g);
    }
    BuildSimPartTypes(*Mf);
    struct Type {
        int mode;
        QString key;
        bool layout;
        std::vector<int> meshes;
    };
    // Types come in the order in which their first mesh appears. Mode 1 is a named group; mode 0
    // is a mesh without a group, which stays alone and whose key is not compared. The name that
    // consists of the mark alone is kept whole as the key, so it cannot be mistaken for a mesh
    // without a group.
    const Type expected[] = {{1, QStringLiteral("外装"), true, {0, 2}},
                             {0, QString(), false, {1}},
                             {1, QStringLiteral("建具"), false, {3}},
                             {1, QStringLiteral("@レイアウト"), true, {4}},
                             {1, QStringLiteral("屋根"), true, {5}}};
    ASSERT_EQ(Mf->SimPageCnt, 5);
    for (int t = 0; t < 5; ++t) {
        EXPECT_EQ(Mf->SimTypeMode[t], expected[t].mode) << t;
        if (expected[t].mode == 1) { EXPECT_EQ(FixedToStr(Mf->SimTypeGroupName[t]), expected[t].key) << t; }
        EXPECT_EQ(Mf->SimTypeGroupLayout[t], expected[t].layout) << t;
        ASSERT_EQ(Mf->SimTypeGroupCnt[t], int(expected[t].meshes.size())) << t;
        for (int k = 0; k < Mf->SimTypeGroupCnt[t]; ++k) {
            EXPECT_EQ(Mf->SimTypeReal[t][k], expected[t].meshes[k]);
            // The link is checked both ways: the type lists the mesh, and the mesh carries the
            // number of its type.
            EXPECT_EQ(Mf->Mesh[Mf->SimTypeReal[t][k]]->GroupNumber, t);
        }
    }
}

// Sets up the part types by hand, so the description is tested apart from the grouping and the
// conversion that normally fill these tables.
TEST_F(SceneUploadTest, DescriptionListsThePartTypesFromTheLast)
{
    // Part types given directly: each has one mesh with these names.
    struct Part {
        QString page, group, english;
        int ground;
    };
    struct Case {
        std::vector<Part> parts;
        QStringList texture;  // list lines
        // item_id, name_jp, texture, uwanuri (empty: no element), in file order
        std::vector<std::array<QString, 4>> items;
    };
    const QStringList withGround = {QStringLiteral("Undercoat,下地材")};
    // Numbering runs against the table order: the last of the three types becomes item 1 and the
    // first becomes item 3. The name shown is the group's part before "@", or the page's if there
    // is no group, so 外壁@Siding in the group 外装@レイアウト is listed as 外装. An empty texture still has
    // its element, while uwanuri is left out when there is nothing to put in it.
    const Case cases[] = {
        {{{QStringLiteral("外壁@Siding"), QStringLiteral("外装@レイアウト"), QStringLiteral("Siding"), 1},
          {QStringLiteral("窓"), QString(), QStringLiteral("Glass"), 0},
          {QStringLiteral("扉@Wood"), QString(), QString(), 1}},
         withGround,
         {{QStringLiteral("1"), QStringLiteral("扉"), QString(), QStringLiteral("Undercoat")},
          {QStringLiteral("2"), QStringLiteral("窓"), QStringLiteral("Glass"), QString()},
          {QStringLiteral("3"), QStringLiteral("外装"), QStringLiteral("Siding"), QStringLiteral("Undercoat")}}},
        // A ground selection without an English name gives no element.
        {{{QStringLiteral("@Only"), QString(), QStringLiteral("Only"), 1}},
         {},
         {{QStringLiteral("1"), QString(), QStringLiteral("Only"), QString()}}},
        {{}, withGround, {}},
    };
    for (const Case& c : cases) {
        LayerForm->InitMesh();
        Mf->SimPageCnt = int(c.parts.size());
        for (int t = 0; t < int(c.parts.size()); ++t) {
            ASSERT_TRUE(LayerForm->MakeMesh());
            TMf::MESH& m = *Mf->Mesh[t];
            StrToFixed(m.OriginalPageName, c.parts[t].page);
            StrToFixed(m.GroupName, c.parts[t].group);
            StrToFixed(m.EnglishPageName, c.parts[t].english);
            m.TolvexJIvraMatGroundSelect = c.parts[t].ground;
            // Each type gets its mesh as entry 0, which is where the names of the type are taken
            // from.
            Mf->SimTypeReal[t][0] = t;
        }
        SetTextureList(c.texture);
        const QString path = folder_.File(QStringLiteral("d.xml"));
        ASSERT_TRUE(form_->Create_XmlFile(path, QStringLiteral("file00002_03")));
        const QByteArray bytes = ReadFileBytes(path);
        // The declaration is checked on the raw bytes, because it is no longer visible once the
        // document has been parsed.
        EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>")) << bytes.left(60).toStdString();
        XmlDocument doc;
        ASSERT_TRUE(doc.LoadFromFile(path));
        XmlElement* scene = doc.Root();
        ASSERT_TRUE(scene && scene->Name == QStringLiteral("scene"));
        // The qva element comes first, so a description without any part types still has one child
        // and the items start at index 1.
        ASSERT_EQ(scene->ChildCount(), int(c.items.size()) + 1);
        EXPECT_EQ(scene->Child(0)->Name, QStringLiteral("qva"));
        EXPECT_EQ(scene->Child(0)->Text, QStringLiteral("file00002_03.qva"));
        for (int k = 0; k < int(c.items.size()); ++k) {
            const XmlElement* item = scene->Child(k + 1);
            const auto& want = c.items[k];
            // The names of the children are compared as a list, which fixes their order as well as
            // their presence; the checks by index below depend on it.
            QStringList names;
            for (int j = 0; j < item->ChildCount(); ++j) names << item->Child(j)->Name;
            QStringList expected = {QStringLiteral("item_id"),    QStringLiteral("name_en"), QStringLiteral("name_jp"),
                                    QStringLiteral("order"),      QStringLiteral("flash_file"),
                                    QStringLiteral("texture")};
            if (!want[3].isEmpty()) expected << QStringLiteral("uwanuri");
            EXPECT_EQ(names, expected);
            EXPECT_EQ(item->Child(0)->Text, want[0]);
            EXPECT_EQ(item->Child(1)->Text, want[0]);
            EXPECT_EQ(item->Child(2)->Text, want[1]);
            EXPECT_EQ(item->Child(3)->Text, want[0]);
            EXPECT_EQ(item->Child(4)->Text, QStringLiteral("true"));
            EXPECT_EQ(item->Child(5)->Text, want[2]);
            if (!want[3].isEmpty()) { EXPECT_EQ(item->Child(6)->Text, want[3]); }
        }
    }
    // A file that cannot be written: the message, the log line and false.
    EXPECT_FALSE(form_->Create_XmlFile(folder_.File(QStringLiteral("no/such/d.xml")), QStringLiteral("x")));
    EXPECT_TRUE(MessageTexts().contains(QStringLiteral("Create_XmlFile ERROR")));
    EXPECT_TRUE(LogLines().contains(QStringLiteral("XmlException")));
}

// The files of one converted scene, sent with its companion images.
class SceneFilesTest : public SceneUploadTest {
protected:
    // Converts and describes group folder's scene "A" into a private folder.
    void Prepare(int w, int h)
    {
        // The group folder ends in a slash, because file names are appended to it directly here
        // and in Upload_Qva_en.
        group_ = folder_.File(QStringLiteral("ワーキング/家@1/"));
        ASSERT_TRUE(QDir().mkpath(group_));
        WriteScene(group_ + QStringLiteral("A.qva"), w, h, {{QStringLiteral("壁"), QString()}});
        // The companions have the scene's own size and are written after the scene, since each of
        // them replaces the working image.
        for (const char* name : {"A.bme", "A_color01.bme", "A_color03.bme"})
            WriteCompanion(group_ + QString::fromUtf8(name), w, h, int(qstrlen(name)));
        // The target folder is made directly on the server's disk, so the upload of a scene starts
        // with its folder in place.
        ASSERT_TRUE(QDir().mkpath(server_.Root() + QStringLiteral("/acct/working/scene00001/file00001_01")));
        form_->WebCopyFolder = copies_.path() + u'/';
        form_->SceneName_jp = QStringLiteral("A");
        // The order matters: the conversion leaves the converted scene open with its part types,
        // and the description is then made from that state.
        ASSERT_TRUE(form_->Qva_jp2Qva_en(group_ + QStringLiteral("A.qva"), form_->WebCopyFolder + kScene + ".qva"));
        ASSERT_TRUE(form_->Create_XmlFile(form_->WebCopyFolder + kScene + ".xml", kScene));
        // Taken after the conversion, so a later difference in the user's folder can only come
        // from the upload.
        before_ = testsupport::TakeSnapshot(group_);
    }
    QString Remote(const QString& name) const
    {
        return server_.Root() + QStringLiteral("/acct/working/scene00001/file00001_01/") + name;
    }
    bool Send()
    {
        return form_->Upload_Qva_en(group_, QStringLiteral("/acct/working/scene00001/file00001_01"), kScene);
    }
    // The web name of the scene. It names the remote folder and each file in it, while the user's
    // own files keep the name "A".
    const QString kScene = QStringLiteral("file00001_01");
    QString group_;
    QTemporaryDir copies_;
    testsupport::FolderSnapshot before_;
};

// The square scene needs a wider canvas, so the companions have to be resized along with it or
// they would no longer lie over the picture.
TEST_F(SceneFilesTest, CompanionsAreRescaledWithTheSceneAndTheUserFilesStay)
{
    ASSERT_TRUE(StartServer());
    Prepare(800, 800);
    ASSERT_TRUE(Send());
    QStringList files;
    for (const QString& name : QDir(Remote(QString())).entryList(QDir::Files, QDir::Name)) files << name;
    QStringList expected = {kScene + ".bme",        kScene + ".jpg",         kScene + ".qva", kScene + ".xml",
                            kScene + "_color01.bme", kScene + "_color03.bme", kScene + "_thumb.jpg"};
    // Both lists are sorted by the same method, because the order used by QDir need not agree with
    // it.
    expected.sort();
    files.sort();
    EXPECT_EQ(files, expected);
    // Each companion arrives as the rescaled bitmap: the 4:3 canvas.
    for (const char* name : {"file00001_01.bme", "file00001_01_color01.bme"}) {
        const QByteArray bytes = ReadFileBytes(Remote(QString::fromUtf8(name)));
        BmpHeader header;
        ASSERT_TRUE(ParseBmpHeader(reinterpret_cast<const std::uint8_t*>(bytes.constData()), bytes.size(), header));
        // 800x800 becomes 1066x800, the same canvas that the scene itself gets.
        EXPECT_EQ(QSize(header.width, header.height), QSize(1066, 800)) << name;
    }
    // The web copies are deleted once they have been sent, the resized companions leave nothing in
    // the temporary folder, and the user's files are as before.
    EXPECT_TRUE(QDir(copies_.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(testsupport::TakeSnapshot(group_), before_);
    EXPECT_TRUE(QDir(tmp_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

// With the scene left at its size there is nothing to resize, so the companions must arrive byte
// for byte.
TEST_F(SceneFilesTest, WithoutAutoAdjustTheCompanionsAreSentUnchanged)
{
    ASSERT_TRUE(StartServer());
    Mf->WebUploadAutoMode = false;
    Prepare(64, 48);
    ASSERT_TRUE(Send());
    for (const char* name : {"", "_color01", "_color03"})
        EXPECT_EQ(ReadFileBytes(Remote(kScene + QString::fromUtf8(name) + ".bme")),
                  ReadFileBytes(group_ + "A" + QString::fromUtf8(name) + ".bme"))
            << name;
    EXPECT_EQ(testsupport::TakeSnapshot(group_), before_);
}

TEST_F(SceneFilesTest, ARefusedDescriptionEndsTheSceneBeforeItsCompanions)
{
    ASSERT_TRUE(StartServer());
    Prepare(64, 48);
    // The server refuses this one file by name; the other transfers go through.
    ASSERT_TRUE(server_.SetFaults(
        {{QStringLiteral("refuse"), QJsonObject{{QStringLiteral("STOR"), QJsonArray{kScene + ".xml"}}}}}));
    EXPECT_FALSE(Send());
    QStringList files = QDir(Remote(QString())).entryList(QDir::Files);
    files.sort();
    // The scene and both previews are sent before the description, so they are on the server. The
    // companions would come after it and are missing.
    EXPECT_EQ(files, (QStringList{kScene + ".jpg", kScene + ".qva", kScene + "_thumb.jpg"}));
    // A local copy is deleted only after its own transfer worked, so the refused file is the one
    // that remains.
    EXPECT_EQ(QDir(copies_.path()).entryList(QDir::Files), QStringList{kScene + ".xml"});
    EXPECT_EQ(testsupport::TakeSnapshot(group_), before_);
}

}  // namespace

namespace {

// Answers the operation-code dialog each time it comes up: OK with code, or
// its close box for an empty code. Counts how often it was asked.
class CodeDialogAnswer {
public:
    // The responder keeps a callback that refers to this object. Hence the destructor replaces it
    // with an empty one and copying is ruled out. The responder must outlive this object, and the
    // object must stay in scope as long as the dialog may appear.
    CodeDialogAnswer(testsupport::ScriptedDialogResponder& responder, QString code)
        : responder_(responder), code_(std::move(code))
    {
        responder_.OnModalForm([this](TForm* modal) {
            auto* form = dynamic_cast<TUserAuthernticationForm*>(modal);
            // Other modal windows are passed over and not counted, so Asked() stands for the code
            // dialog alone.
            if (!form) return;
            ++asked_;
            if (code_.isEmpty()) {
                form->close();
                return;
            }
            form->CodeEdit->SetText(code_);
            QTest::mouseClick(form->OKBtn, Qt::LeftButton);
        });
    }
    ~CodeDialogAnswer() { responder_.OnModalForm({}); }
    CodeDialogAnswer(const CodeDialogAnswer&) = delete;
    CodeDialogAnswer& operator=(const CodeDialogAnswer&) = delete;
    int Asked() const { return asked_; }

private:
    testsupport::ScriptedDialogResponder& responder_;
    QString code_;
    int asked_ = 0;
};

// Lets the queued login step and whatever it shows run their course.
void Settle(TWebQvaUploadForm& form)
{
    // Showing the form only queues the login, so both conditions are needed: the step must be
    // over, and a message or code dialog that it opened must be closed.
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] { return !form.LoginStepPending() && !QApplication::activeModalWidget(); }))
        << "the login step did not end";
}

}  // namespace

// The two account files are taken as a pair. Each case starts with neither file in the program
// folder and must end with both or with none.
TEST_F(SceneUploadTest, LoginFetchesBothAccountFilesOrLeavesNone)
{
    ASSERT_TRUE(StartServer());
    struct Case {
        const char* what;
        QString code;
        QByteArray net, web;  // on the server; "-" for no file
        bool loggedIn;
        bool message;
    };
    // The account file needs at least two lines, so an empty one and one with a single line are
    // both refused. Closing the code dialog is the user's own choice and brings no message; a code
    // that leads nowhere brings one. In the last case the account file is good, but it must not
    // stay without its partner.
    const Case cases[] = {
        {"a good code", QStringLiteral("good0001"), "acct\ntex\n", "屋根,Roof\n", true, false},
        {"the code dialog closed", QString(), "-", "-", false, false},
        {"no files for the code", QStringLiteral("none0001"), "-", "-", false, true},
        {"an empty account file", QStringLiteral("empty001"), "", "x,y\n", false, true},
        {"a one-line account file", QStringLiteral("oneline1"), "acct\n", "x,y\n", false, true},
        {"no texture-name file", QStringLiteral("noweb001"), "acct\ntex\n", "-", false, true},
    };
    const QString net = folder_.File(QStringLiteral("TolvexViewNet.ktn"));
    const QString web = folder_.File(QStringLiteral("TolvexViewWeb.ktn"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(net);
        QFile::remove(web);
        // The operation code is the name of the folder on the server, so writing the files there
        // is what makes a code valid.
        if (c.net != "-") { ASSERT_TRUE(server_.WriteFile(QStringLiteral("userid/") + c.code + "/TolvexViewNet.ktn", c.net)); }
        if (c.web != "-") { ASSERT_TRUE(server_.WriteFile(QStringLiteral("userid/") + c.code + "/TolvexViewWeb.ktn", c.web)); }
        server_.ClearLog();
        // The messages add up over the cases, so each case looks at the difference and not at the
        // total.
        const std::size_t messagesBefore = responder_->Messages().size();
        TWebQvaUploadForm form(nullptr);
        {
            // The inner block ends this answerer before another one is created for the second
            // showing.
            CodeDialogAnswer answer(*responder_, c.code);
            form.show();
            Settle(form);
            EXPECT_EQ(answer.Asked(), 1);
        }
        // After a failed login the dialog closes itself, so being visible stands for being logged
        // in.
        EXPECT_EQ(form.isVisible(), c.loggedIn);
        const auto& messages = responder_->Messages();
        EXPECT_EQ(messages.size() - messagesBefore, c.message ? 1u : 0u);
        if (c.message && messages.size() > messagesBefore) {
            EXPECT_EQ(messages.back().Text, QStringLiteral("不正なオペレーションコードのためログインできません。"));
            EXPECT_EQ(messages.back().Caption, QStringLiteral("TolvexViewer"));
            EXPECT_TRUE(messages.back().Topmost);
        }
        EXPECT_EQ(QFileInfo::exists(net), c.loggedIn);
        EXPECT_EQ(QFileInfo::exists(web), c.loggedIn);
        // Nothing of the login stays in the program folder but the account.
        QStringList left = QDir(folder_.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        left.removeAll(QStringLiteral("TolvexViewNet.ktn"));
        left.removeAll(QStringLiteral("TolvexViewWeb.ktn"));
        left.removeAll(QStringLiteral("TolvexView.log"));
        left.removeAll(QStringLiteral("ワーキング"));
        left.removeAll(QStringLiteral("tmp"));
        EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
        // This holds for the empty account file alone. The second file must then not even be
        // requested, which the server's list of RETR commands shows.
        if (c.net == "") {
            const QStringList retrieved = server_.Arguments(QStringLiteral("RETR"));
            EXPECT_TRUE(retrieved.filter(QStringLiteral("TolvexViewWeb")).isEmpty()) << retrieved.join(u' ').toStdString();
        }
        if (!c.loggedIn) continue;
        EXPECT_EQ(ReadFileBytes(net), c.net);
        EXPECT_EQ(ReadFileBytes(web), c.web);
        // The files hold account data, so the owner may read and write them and nobody else has
        // any access.
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        for (const QString& file : {net, web}) {
            EXPECT_TRUE(QFile::permissions(file).testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            EXPECT_FALSE(QFile::permissions(file) & others);
        }
        EXPECT_TRUE(form.TextureInfoLoadFlag);
        EXPECT_EQ(form.ServerUserName, QStringLiteral("acct"));
        // A second showing reads the kept account and asks nothing.
        form.hide();
        // This code has no folder on the server, so asking for it again would show up both in the
        // count and as a failed login.
        CodeDialogAnswer again(*responder_, QStringLiteral("other000"));
        form.show();
        // The showing's login step is queued: let it run.
        Settle(form);
        EXPECT_EQ(again.Asked(), 0);
        EXPECT_TRUE(form.isVisible());
        form.hide();
    }
    // The operation code never reaches the log.
    for (const Case& c : cases)
        if (!c.code.isEmpty()) { EXPECT_FALSE(LogBytes().contains(c.code.toLatin1())) << c.what; }

    // No connection: the dialog stays open without an account, and says nothing.
    QFile::remove(net);
    QFile::remove(web);
    UseServer(QStringLiteral("ftp://127.0.0.1:1"), QStringLiteral("u"), QStringLiteral("p"));
    const std::size_t messagesBefore = responder_->Messages().size();
    TWebQvaUploadForm form(nullptr);
    CodeDialogAnswer answer(*responder_, QStringLiteral("good0001"));
    form.show();
    Settle(form);
    EXPECT_EQ(answer.Asked(), 1);
    EXPECT_TRUE(form.isVisible());
    // The flag stays false, so the open dialog does not pass for one that is logged in.
    EXPECT_FALSE(form.TextureInfoLoadFlag);
    EXPECT_EQ(responder_->Messages().size(), messagesBefore);
    EXPECT_FALSE(QFileInfo::exists(net));
    form.hide();

    // No upload server set: after the code the dialog says which settings to
    // write, and closes.
    UseServer(QString(), QString(), QString());
    TWebQvaUploadForm unset(nullptr);
    CodeDialogAnswer code(*responder_, QStringLiteral("good0001"));
    unset.show();
    Settle(unset);
    EXPECT_EQ(code.Asked(), 1);
    // The attempt without a connection added no message, so the earlier count still serves as the
    // base and exactly one message is new.
    ASSERT_EQ(responder_->Messages().size(), messagesBefore + 1);
    const QString text = responder_->Messages().back().Text;
    EXPECT_EQ(text, WebUploadNoServerText());
    for (const QString& part : {QStringLiteral("WEBアップロードのサーバーが設定されていません。"), RegistryFilePath(),
                                QStringLiteral("Brevant\\TolvexJ\\Infomation\\WebUploadFtpServer=")})
        EXPECT_TRUE(text.contains(part)) << text.toStdString();
    EXPECT_FALSE(unset.isVisible());
}

// The index from an earlier run is emptied before the texture-name file is looked for, so a run
// that stops here leaves an empty index and not an outdated one. Nothing may have been sent by
// then.
TEST_F(SceneUploadTest, ARunWithoutTheTextureNameFileStopsAfterEmptyingTheIndex)
{
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("TolvexViewNet.ktn"), "acct\ntex\n"));
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("SceneCategoryInfo.xml"), "<categories><category/></categories>"));
    // The form is never shown here, so no login loads the account; it is read by hand before the
    // handler is called.
    ASSERT_TRUE(form_->LoadTolvexViewNet());
    form_->UploadBtnClick(form_->UploadBtn);
    EXPECT_EQ(MessageTexts(),
              QStringList{QStringLiteral("ERROR %1が存在しません").arg(folder_.File(QStringLiteral("TolvexViewWeb.ktn")))});
    XmlDocument index;
    ASSERT_TRUE(index.LoadFromFile(folder_.File(QStringLiteral("SceneCategoryInfo.xml"))));
    ASSERT_TRUE(index.Root());
    EXPECT_EQ(index.Root()->Name, QStringLiteral("categories"));
    EXPECT_EQ(index.Root()->ChildCount(), 0);
    EXPECT_TRUE(server_.Arguments(QStringLiteral("STOR")).isEmpty());
    const QStringList log = LogLines();
    EXPECT_TRUE(log.contains(QStringLiteral("WEBアップロード開始")));
    EXPECT_TRUE(log.contains(QStringLiteral("WEBアップロード終了")));
    // The dialog is live again once the queued input is through.
    EXPECT_TRUE(form_->UploadRunActive());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !form_->UploadRunActive(); }));
    EXPECT_TRUE(form_->OkBtn->Enabled());
}

namespace {

// A working folder of three groups on a server that holds one group
// uploaded before and a stale one, and the dialog shown over it.
class UploadRunTest : public SceneUploadTest {
protected:
    void SetUp() override
    {
        SceneUploadTest::SetUp();
        ASSERT_TRUE(folder_.WriteFile(QStringLiteral("TolvexViewNet.ktn"), "acct\ntex\n"));
        // The file is stored in code page 932 with the Japanese name first, while the lines of the
        // list box begin with the English name.
        ASSERT_TRUE(folder_.WriteFile(QStringLiteral("TolvexViewWeb.ktn"),
                                      AnsiEncode(QStringLiteral("壁,Wall\n下地材,Undercoat\nall,Standard\n"),
                                                 CodePage::CP932)));
        desktop_ = QDir::homePath() + QStringLiteral("/Desktop");
        ASSERT_TRUE(QDir().mkpath(desktop_));
        // The report lies outside folder_, so one left by an earlier test has to be removed or it
        // would pass for a new one. desktop_ must be set before, because Report() is built from
        // it.
        QFile::remove(Report());
        fresh_ = folder_.File(QStringLiteral("ワーキング/新築@1/"));
        before_ = folder_.File(QStringLiteral("ワーキング/旧作@2/"));
        never_ = folder_.File(QStringLiteral("ワーキング/未送@3/"));
        for (const QString& g : {fresh_, before_, never_}) ASSERT_TRUE(QDir().mkpath(g));
        const std::vector<MeshDef> meshes = {{QStringLiteral("外壁@壁"), QStringLiteral("外装@レイアウト"), 1},
                                              {QStringLiteral("窓"), QString()}};
        // B.QVA checks that the extension is recognised in capitals, and file00001_01.qva that a
        // user's scene may look like a web name without being mixed up with one.
        for (const char* scene : {"A.qva", "B.QVA", "file00001_01.qva"})
            WriteScene(fresh_ + QString::fromUtf8(scene), 160, 120, meshes);
        for (const char* companion : {"A.bme", "A_color01.bme", "A_color03.bme"})
            WriteCompanion(fresh_ + QString::fromUtf8(companion), 160, 120, int(qstrlen(companion)));
        // These two are not part of the upload. They share the folder with the scenes and must be
        // neither changed nor sent.
        ASSERT_TRUE(folder_.WriteFile(QStringLiteral("ワーキング/新築@1/A.bmp"), "the user's own A.bmp"));
        ASSERT_TRUE(folder_.WriteFile(QStringLiteral("ワーキング/新築@1/C.jpg"), "an unrelated picture"));
        // This group counts as uploaded before because of its webpath.txt, whose three lines are
        // the id, the English folder and the time of the upload. The third group gets no such
        // file.
        WriteScene(before_ + QStringLiteral("X.qva"), 64, 48, meshes);
        ASSERT_TRUE(folder_.WriteFile(QStringLiteral("ワーキング/旧作@2/webpath.txt"),
                                      "12345678\r\nscene00004\r\n20250101120000"));
        WriteScene(never_ + QStringLiteral("N.qva"), 64, 48, meshes);
        ASSERT_TRUE(StartServer());
        // Folder 00004 belongs to that group. Folder 00099 belongs to no local group, so a run has
        // to remove it.
        ASSERT_TRUE(server_.WriteFile(QStringLiteral("acct/working/scene00004/file00004_01/file00004_01.qva"), "old"));
        ASSERT_TRUE(server_.WriteFile(QStringLiteral("acct/working/scene00099/file00099_01/file00099_01.qva"), "x"));
        // Clears the meshes left from writing the scenes, so a run begins without them.
        LayerForm->InitMesh();
    }
    QString Report() const { return desktop_ + QStringLiteral("/WEB版シミュレーション.txt"); }

    // Shows the dialog; true once the column lists the three groups.
    bool ShowWithColumn()
    {
        // The account files exist already, so no code is asked for; the list of groups is still
        // filled after the showing and has to be waited for.
        form_->show();
        return testsupport::WaitUntil([&] { return form_->TopItemsCnt == 3; });
    }
    int Row(const QString& dir) const
    {
        for (int i = 0; i < form_->TopItemsCnt; ++i)
            if (form_->TopItemsDir[i] == dir) return i;
        return -1;
    }
    void Tick(const QString& dir, bool ticked)
    {
        // The row is looked up by folder name, because the order of the column is not fixed by the
        // tests. An unknown group fails here before -1 is used as an index.
        const int i = Row(dir);
        ASSERT_GE(i, 0);
        form_->SelectUploadCheckBox[i]->SetChecked(ticked);
    }
    void RunAndSettle()
    {
        // A real click goes through the enabled state of the button, unlike a direct call of the
        // handler.
        QTest::mouseClick(form_->UploadBtn, Qt::LeftButton);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return !form_->UploadRunActive(); }));
    }
    // The working folder without its web path files.
    testsupport::FolderSnapshot WorkingWithoutWebPaths() const
    {
        // A run may write the webpath.txt files, so they are taken out before two states of the
        // folder are compared.
        auto snapshot = testsupport::TakeSnapshot(folder_.File(QStringLiteral("ワーキング")));
        for (const QString& key : snapshot.keys())
            if (key.endsWith(QStringLiteral("webpath.txt"))) snapshot.remove(key);
        return snapshot;
    }
    QStringList WebPath(const QString& group) const
    {
        const QByteArray bytes = ReadFileBytes(folder_.File(QStringLiteral("ワーキング/") + group + "/webpath.txt"));
        // The last line has no line end, so a complete file gives exactly three entries; a
        // trailing line break would give a fourth.
        return QString::fromLatin1(bytes).remove(u'\r').split(u'\n');
    }
    QStringList ServerFiles(const QString& under) const
    {
        QStringList files;
        // Folders in the tree end in a slash and are skipped, so an empty folder does not show up
        // here.
        for (const QString& f : ServerTree())
            if (f.startsWith(under) && !f.endsWith(u'/')) files << f.mid(under.size());
        return files;
    }

    QString desktop_, fresh_, before_, never_;
};

// Expected files of one scene, relative to its group folder: four without companions, seven with
// them. The list is sorted, and so must be any list joined from several scenes.
QStringList SceneFiles(const QString& scene, bool companions)
{
    QStringList files;
    for (const char* suffix : {".jpg", ".qva", ".xml", "_thumb.jpg"})
        files << scene + "/" + scene + QString::fromUtf8(suffix);
    if (companions)
        for (const char* suffix : {".bme", "_color01.bme", "_color03.bme"})
            files << scene + "/" + scene + QString::fromUtf8(suffix);
    files.sort();
    return files;
}

}  // namespace

TEST_F(UploadRunTest, RunSendsTheTickedGroupsIndexesAllAndCleansTheServer)
{
    ASSERT_TRUE(ShowWithColumn());
    // Only the third group is cleared. The new group comes up ticked and is sent; the one uploaded
    // before comes up unticked, which is why its old file on the server stays.
    Tick(QStringLiteral("未送@3"), false);
    ASSERT_TRUE(form_->UploadBtn->Enabled());
    const auto working = WorkingWithoutWebPaths();
    QList<int> positions;
    QObject::connect(form_->ProgressBar1, &QProgressBar::valueChanged, [&](int v) { positions << v; });
    // QProgressBar reports a value only when it changes. Moving the bar to 50 first makes its
    // return to 0 at the start of the run visible; the clear then drops the 50 itself.
    form_->ProgressBar1->SetPosition(50);
    positions.clear();
    RunAndSettle();

    EXPECT_TRUE(responder_->Messages().empty()) << MessageTexts().join(u'|').toStdString();
    // The new group takes the next free English folder; its three scenes,
    // the user's "file00001_01.qva" among them, each get a folder.
    const int fresh = Row(QStringLiteral("新築@1"));
    const QStringList stamp = WebPath(QStringLiteral("新築@1"));
    ASSERT_EQ(stamp.size(), 3);
    EXPECT_EQ(stamp[0], QString::number(form_->TopItemsId[fresh]));
    // The number follows scene00004 from the local webpath.txt; the stale folder 00099 on the
    // server does not count.
    EXPECT_EQ(stamp[1], QStringLiteral("scene00005"));
    EXPECT_EQ(stamp[2].size(), 14);
    EXPECT_NE(stamp[2], QStringLiteral("20000000000000"));
    // The scenes are numbered in order from 01. Only A.qva has companions, so only the first
    // folder has seven files.
    QStringList expected = SceneFiles(QStringLiteral("file00005_01"), true) + SceneFiles(QStringLiteral("file00005_02"), false) +
                           SceneFiles(QStringLiteral("file00005_03"), false);
    expected.sort();
    EXPECT_EQ(ServerFiles(QStringLiteral("acct/working/scene00005/")), expected);
    EXPECT_EQ(ServerFiles(QStringLiteral("acct/working/scene00004/")),
              QStringList{QStringLiteral("file00004_01/file00004_01.qva")});
    EXPECT_TRUE(ServerFiles(QStringLiteral("acct/working/scene00099")).isEmpty());
    // The folder itself must be gone too, which the list of files alone would not show.
    EXPECT_FALSE(ServerTree().contains(QStringLiteral("acct/working/scene00099/")));

    // The index lists the ticked group and the one uploaded before.
    XmlDocument index;
    ASSERT_TRUE(index.LoadFromFile(server_.Root() + QStringLiteral("/acct/SceneCategoryInfo.xml")));
    ASSERT_TRUE(index.Root() && index.Root()->Name == QStringLiteral("categories"));
    QStringList categories;
    for (int c = 0; c < index.Root()->ChildCount(); ++c)
        categories << index.Root()->Child(c)->FindChild(QStringLiteral("name_en"))->Text;
    categories.sort();
    EXPECT_EQ(categories, (QStringList{QStringLiteral("scene00004"), QStringLiteral("scene00005")}));

    // Nothing of the working folder changed but the web path files.
    EXPECT_EQ(WorkingWithoutWebPaths(), working)
        << testsupport::DescribeDifference(working, WorkingWithoutWebPaths()).toStdString();
    EXPECT_EQ(WebPath(QStringLiteral("旧作@2")),
              (QStringList{QStringLiteral("12345678"), QStringLiteral("scene00004"), QStringLiteral("20250101120000")}));
    // The group that was not sent still gets a webpath.txt, filled with NONE and the time that
    // stands for never uploaded.
    EXPECT_EQ(WebPath(QStringLiteral("未送@3")),
              (QStringList{QStringLiteral("NONE"), QStringLiteral("NONE"), QStringLiteral("20000000000000")}));
    EXPECT_TRUE(QDir(tmp_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());

    // The report, and the bar: its maximum the first pass's total, moved
    // only by uploads, from 0 up.
    const QString report = AnsiDecode(ReadFileBytes(Report()), CodePage::CP932);
    EXPECT_TRUE(report.contains(QStringLiteral("WEBアップロードが完了致しました。"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("新築\r\n")));
    // The second argument of arg is a minimum width, so an id with fewer than eight digits is
    // expected with leading blanks.
    EXPECT_TRUE(report.contains(QStringLiteral("https://www.example.org/acct/Scene?id=%1").arg(form_->TopItemsId[fresh], 8)));
    EXPECT_EQ(form_->ProgressBar1->Max(), form_->UploadTotalSize);
    ASSERT_FALSE(positions.isEmpty());
    EXPECT_EQ(positions.first(), 0);
    // The bar may stand still but never goes back, and it ends within the total that was counted
    // before the sending began.
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_LE(positions.last(), form_->ProgressBar1->Max());
    EXPECT_FALSE(form_->ProgressPanel->Visible());
    EXPECT_TRUE(LogLines().contains(QStringLiteral("UploadTotalSize=%1").arg(form_->UploadTotalSize)));

    // A second run starts its bar at 0 again.
    const std::int64_t firstTotal = form_->UploadTotalSize;
    positions.clear();
    RunAndSettle();
    ASSERT_FALSE(positions.isEmpty());
    EXPECT_EQ(positions.first(), 0);
    // The group keeps its folder and its count from the first run: the same total and the same
    // files, and no scene00006.
    EXPECT_EQ(form_->UploadTotalSize, firstTotal);
    EXPECT_EQ(ServerFiles(QStringLiteral("acct/working/scene00005/")), expected);
}

TEST_F(UploadRunTest, FailuresLeaveTheGroupUnstampedAndWriteNoReport)
{
    ASSERT_TRUE(ShowWithColumn());
    Tick(QStringLiteral("未送@3"), false);
    // The text starts like a scene but has just 14 bytes, so its size can be counted while loading
    // it fails. It sorts after the other scenes and leaves their numbers unchanged.
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("ワーキング/新築@1/Z.qva"), "QVA0 cut short"));
    // The server refuses the description of the first scene.
    ASSERT_TRUE(server_.SetFaults({{QStringLiteral("refuse"),
                                    QJsonObject{{QStringLiteral("STOR"), QJsonArray{QStringLiteral("file00005_01.xml")}}}}}));
    RunAndSettle();
    EXPECT_TRUE(MessageTexts().contains(
        QStringLiteral("アップロード時にエラーが発生しました。\nネットワーク環境を確認してください。")));
    EXPECT_FALSE(QFileInfo::exists(Report()));
    EXPECT_EQ(ServerFiles(QStringLiteral("acct/working/scene00005/file00005_01/")),
              (QStringList{QStringLiteral("file00005_01.jpg"), QStringLiteral("file00005_01.qva"),
                           QStringLiteral("file00005_01_thumb.jpg")}));
    // The later scenes still went; the short scene was counted plainly and skipped.
    EXPECT_EQ(ServerFiles(QStringLiteral("acct/working/scene00005/file00005_02/")).size(), 4);
    EXPECT_TRUE(LogLines().contains(QStringLiteral("ファイルサイズ usFileName=Z.qva,iSize=14")));
    // Transferred scenes stamp the group; had none arrived it would keep the
    // never-uploaded time.
    EXPECT_NE(WebPath(QStringLiteral("新築@1")).value(2), QStringLiteral("20000000000000"));

    // A second run without the fault picks up no leftover of the first: the
    // short scene's folder stays empty.
    ASSERT_TRUE(server_.SetFaults({}));
    // The server works again, but Z.qva still cannot be converted. The report is written all the
    // same, so a scene that is skipped for this reason does not hold it back; the failed transfer
    // did.
    RunAndSettle();
    QStringList expected = SceneFiles(QStringLiteral("file00005_01"), true) +
                           SceneFiles(QStringLiteral("file00005_02"), false) +
                           SceneFiles(QStringLiteral("file00005_03"), false);
    expected.sort();
    EXPECT_EQ(ServerFiles(QStringLiteral("acct/working/scene00005/")), expected);
    EXPECT_TRUE(QFileInfo::exists(Report()));
    EXPECT_TRUE(QDir(tmp_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST_F(UploadRunTest, AGroupWhoseScenesNeverArrivedKeepsTheNeverUploadedTime)
{
    ASSERT_TRUE(ShowWithColumn());
    Tick(QStringLiteral("未送@3"), false);
    // The server is changed after the column was filled, so the login and the list are fine and
    // only the transfers fail.
    UseServer(QStringLiteral("ftp://127.0.0.1:1"), QStringLiteral("u"), QStringLiteral("p"));
    RunAndSettle();
    EXPECT_TRUE(MessageTexts().contains(
        QStringLiteral("アップロード時にエラーが発生しました。\nネットワーク環境を確認してください。")));
    EXPECT_FALSE(QFileInfo::exists(Report()));
    const QStringList stamp = WebPath(QStringLiteral("新築@1"));
    ASSERT_EQ(stamp.size(), 3);
    // The folder name is assigned and stored before anything is sent, so a later run can use it
    // again; the time alone shows that nothing arrived.
    EXPECT_EQ(stamp[1], QStringLiteral("scene00005"));
    EXPECT_EQ(stamp[2], QStringLiteral("20000000000000"));
    EXPECT_EQ(WebPath(QStringLiteral("旧作@2")).value(2), QStringLiteral("20250101120000"));
    EXPECT_TRUE(form_->isVisible());
}

// Sends one small group slowly and tries, again and again, to start a second run or to close the
// dialog.
TEST_F(UploadRunTest, PressesDuringARunChangeNothing)
{
    ASSERT_TRUE(ShowWithColumn());
    Tick(QStringLiteral("未送@3"), false);
    Tick(QStringLiteral("新築@1"), false);
    Tick(QStringLiteral("旧作@2"), true);
    // Uploads of the one scene of "旧作@2" crawl, so the presses land in them.
    ASSERT_TRUE(server_.SetFaults({{QStringLiteral("throttle"), 500000}}));
    form_->IdFTP1->Session().SetTimeouts({testsupport::kNetConnectTimeoutMs, testsupport::kNetIdleTimeoutMs});
    int presses = 0;
    // Fires on every pass of the event loop, so the presses land in the run
    // however fast or slow it goes.
    QTimer presser;
    presser.setInterval(0);
    QObject::connect(&presser, &QTimer::timeout, [&] {
        // Outside a run the same presses would start or close something themselves, so they are
        // made only while one is active.
        if (!form_->UploadRunActive()) return;
        ++presses;
        QTest::mouseClick(form_->UploadBtn, Qt::LeftButton);
        QTest::mouseClick(form_->OkBtn, Qt::LeftButton);
        form_->close();
        // The handler is also called directly, which passes by the button's disabled state. The
        // run must therefore be guarded in the handler itself and not only by disabling the
        // button.
        form_->UploadBtnClick(form_->UploadBtn);
        form_->OkBtn->Click();
    });
    presser.start();
    RunAndSettle();
    presser.stop();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !form_->UploadRunActive(); }));
    // Without a single press during the run the checks below would prove nothing.
    EXPECT_GT(presses, 0);
    EXPECT_TRUE(LogLines().filter(QStringLiteral("ERROR")).isEmpty());
    EXPECT_TRUE(form_->isVisible());
    // One start line in the log means that none of the presses began another run.
    EXPECT_EQ(LogLines().filter(QStringLiteral("WEBアップロード開始")).size(), 1);
    EXPECT_EQ(ServerFiles(QStringLiteral("acct/working/scene00004/file00004_01/")).size(), 4);
    EXPECT_TRUE(form_->OkBtn->Enabled());
    EXPECT_TRUE(form_->UploadBtn->Enabled());
}
