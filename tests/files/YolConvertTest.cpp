// The YOL conversion: a generated YOL file becomes a scene that the scene
// reader opens with the meshes, masks and panel rows the file described, a
// pattern file that dresses its textured part, and texture copies confined
// to the texture catalogue; failures leave no output behind.

#include "tests/files/FilesFixture.h"
#include "tests/files/SceneFixture.h"

#include "tests/common/FormDriver.h"
#include "common/FileWriteQuery.h"
#include "platform/Files.h"
#include "platform/Paths.h"

#include <QDir>
#include <QTest>

namespace {

using Pairs = std::vector<std::pair<QByteArray, QByteArray>>;

QByteArray Yol(const Pairs& pairs)
{
    QByteArray t;
    for (const auto& [c, v] : pairs) t += c + "\r\n" + v + "\r\n";
    return t;
}

const QString kTextureRoot = QString::fromUtf16(u"テクスチャ/");

// Photograph 40 x 30 "house.bmp" and three parts: a wall in group G with an
// outer mask outline, a roof without group with an inner outline, a door
// with a texture "tex\door.jpg" in catalogue folder "F\C".
Pairs ThreeParts()
{
    return {
        {"  0", "SECTION"}, {"  2", "ENTITIES"}, {"901", "40"}, {"902", "30"}, {"903", "house.bmp"},
        {"  0", "POLYGON"}, {"701", "G"}, {"702", "Wall"}, {"708", "10,20,30"}, {"720", "2"},
        {" 11", "5,5"}, {" 21", "30,5"}, {" 12", "5,25"}, {" 22", "30,25"},
        {"200", "10,10"}, {"200", "20,10"}, {"200", "20,20"}, {"200", "10,20"}, {"  0", "SEQEND"},
        {"  0", "POLYGON"}, {"702", "Roof"}, {"710", "1"},
        {"100", "2,2"}, {"100", "12,2"}, {"100", "12,12"}, {"100", "2,12"}, {"  0", "SEQEND"},
        {"  0", "POLYGON"}, {"702", "Door"}, {"704", "F\\C"}, {"706", "tex\\door.jpg"}, {"722", "900,2100"},
        {"  0", "SEQEND"}, {"  0", "ENDSEC"}, {"  0", "EOF"},
    };
}

constexpr int kPtlRecord = 256 + 260 + 260 + 56 + 4 + 4 + 260;

class YolConvert : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        ASSERT_TRUE(folder_.MakeFolder(QStringLiteral("yol/tex")));
        ASSERT_TRUE(folder_.MakeFolder(QStringLiteral("out")));
        ASSERT_TRUE(folder_.MakeFolder(kTextureRoot + QStringLiteral("F/C")));
        ASSERT_TRUE(folder_.WriteFile(QStringLiteral("yol/tex/door.jpg"), "door texture"));
        MakeImage(40, 30);
        ASSERT_TRUE(fileAc_.BMPSaveToFile(folder_.File(QStringLiteral("yol/house.bmp"))));
        H().FreeImageBuffers();
    }
    QString Scene() const { return folder_.File(QStringLiteral("out/demo.qva")); }
    bool Convert(const Pairs& pairs)
    {
        EXPECT_TRUE(folder_.WriteFile(QStringLiteral("yol/demo.YOL"), Yol(pairs)));
        return fileAc_.ConvertYolToQvaFile(folder_.File(QStringLiteral("yol/demo.YOL")), Scene());
    }
    QStringList OutFiles() const
    {
        return QDir(folder_.File(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden);
    }
    // Reads the written scene back into a fresh model.
    void Reopen(int width = 40, int height = 30)
    {
        LayerForm->InitMesh();
        LayerForm->InitMask();
        H().FreeImageBuffers();
        int w = 0, h = 0;
        ASSERT_TRUE(fileAc_.FileOpen(Scene(), w, h));
        ASSERT_EQ(w, width);
        ASSERT_EQ(h, height);
    }
    static QByteArray ReadAll(const QString& path)
    {
        QByteArray b;
        ReadWholeFile(path, b);
        return b;
    }
    // The page name as stored, before the reader splits off the folder after "@".
    QString MeshName(int i) const
    {
        const QString full = FixedToStr(H().Mesh[i]->OriginalPageName);
        return full.isEmpty() ? FixedToStr(H().Mesh[i]->PageName) : full;
    }
    BYTE MaskAt(int page, int x, int y) const { return H().Mask[page].Table[y * H().Mask[page].Width + x]; }
};

TEST_F(YolConvert, ThreePartsReadBackAsWritten)
{
    ASSERT_TRUE(Convert(ThreeParts()));
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join(u'\n').toStdString();
    EXPECT_EQ(OutFiles(), (QStringList{QStringLiteral("demo.ptl"), QStringLiteral("demo.qva")}));

    const QByteArray file = ReadAll(Scene());
    const auto* b = reinterpret_cast<const std::uint8_t*>(file.constData());
    ASSERT_GT(file.size(), 254);
    EXPECT_EQ(b[0], 'Q');
    EXPECT_EQ(b[1], 'e');
    EXPECT_EQ(LoadLE32(b + 2), 40u * 30u * 3u + 254u);
    EXPECT_EQ(LoadLE32(b + 10), 254u);
    EXPECT_EQ(LoadLE32(b + 14), 40u);
    EXPECT_EQ(LoadLE32(b + 18), 40u);
    EXPECT_EQ(LoadLE32(b + 22), 30u);
    EXPECT_EQ(LoadLE16(b + 26), 1u);
    EXPECT_EQ(LoadLE16(b + 28), 24u);
    EXPECT_EQ(LoadLE32(b + 94), 3u * 40u * 30u);
    EXPECT_EQ(LoadLE16(b + 100), 3u);
    EXPECT_EQ(LoadLE16(b + 102), 3u);
    EXPECT_EQ(LoadLE16(b + 104), 0u);
    EXPECT_EQ(LoadLE16(b + 164), 4u);
    EXPECT_EQ(LoadLE16(b + 166), 47u);
    // A 350-pixel thumbnail, the short side in proportion.
    const int tw = 350, th = 350 * 30 / 40;
    EXPECT_EQ(LoadLE32(b + 34), 350u);
    EXPECT_EQ(LoadLE32(b + 38), 262u);
    const std::int64_t thumb = std::int64_t((tw * 3 + 3) / 4 * 4) * th + 2;
    const std::int64_t photoRows = std::int64_t((40 * 3 + 3) / 4 * 4) * 30;
    EXPECT_EQ(LoadLE32(b + 50), std::uint32_t(254 + thumb));
    const std::int64_t before = 254 + thumb + 50 + 40 * 30 + photoRows + 3 * (254 + 40 * 30);
    // The background coverage is fully opaque.
    EXPECT_EQ(file.mid(254 + thumb + 50, 40 * 30), QByteArray(40 * 30, char(255)));
    EXPECT_EQ(file.size() - before - 4 * 47 - 256, 3 * 416427);
    // The first record (the wall): its mask page, no layer, 32 kites.
    const std::uint8_t* wall = b + before;
    EXPECT_EQ(LoadLE32(wall + 1), 0u);
    const std::uint8_t* head = wall + qva::mesh::HeadAt(14);
    EXPECT_EQ(std::int32_t(LoadLE32(head + qva::mesh::head::kLayerLink)), -1);
    EXPECT_EQ(LoadLE32(head + qva::mesh::head::kKites), 32u);
    EXPECT_EQ(LoadLE32(head + qva::mesh::head::kExecuteMode), 1u);

    // The folder "F\C" took the texture; the pattern file dresses the door.
    EXPECT_EQ(ReadAll(folder_.File(kTextureRoot + QStringLiteral("F/C/door.jpg"))), QByteArray("door texture"));
    const QByteArray ptl = ReadAll(folder_.File(QStringLiteral("out/demo.ptl")));
    ASSERT_EQ(ptl.size(), 8 + 10 * kPtlRecord);
    const auto* p = reinterpret_cast<const std::uint8_t*>(ptl.constData());
    EXPECT_EQ(ptl.left(2), QByteArray("P5"));
    EXPECT_EQ(LoadLE32(p + 4), 1u);
    for (int pattern = 0; pattern < 10; ++pattern) {
        const char* r = ptl.constData() + 8 + pattern * kPtlRecord;
        EXPECT_STREQ(r, "Door");  // as the opened scene names the part
        EXPECT_STREQ(r + 256, "door.jpg");
        EXPECT_STREQ(r + 516, "C\\");
        const auto* ints = reinterpret_cast<const std::uint8_t*>(r + 776);
        EXPECT_EQ(LoadLE32(ints), 1u);       // material read
        EXPECT_EQ(LoadLE32(ints + 32), 1u);  // child folder
    }

    Reopen();
    ASSERT_EQ(H().MeshPageCnt, 3);
    EXPECT_EQ(MeshName(0), QStringLiteral("Wall"));
    EXPECT_EQ(MeshName(1), QStringLiteral("Roof"));
    EXPECT_EQ(MeshName(2), QStringLiteral("Door@F"));
    EXPECT_EQ(FixedToStr(H().Mesh[0]->GroupName), QStringLiteral("G"));
    EXPECT_EQ(H().Mesh[0]->Color[2], 30);
    EXPECT_EQ(H().Mesh[0]->Mcnt[0], 2);
    EXPECT_EQ(H().Mesh[0]->Mpx[1][0], 30);
    EXPECT_EQ(H().Mesh[0]->Mpy[0][1], 25);
    EXPECT_EQ(H().Mesh[2]->Mpx[1][1], 30);  // the grid carries over
    EXPECT_EQ(H().Mesh[1]->MeshRotateMode[0], 1);
    EXPECT_EQ(H().Mesh[2]->AutoSetSize[0][1], 2100);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(H().Mesh[i]->MaskDefinePage, i);
        EXPECT_EQ(H().Mesh[i]->MaskEdgeWaterMode, 2);
        EXPECT_EQ(H().Mesh[i]->ExecuteClar, 256);
    }
    ASSERT_EQ(H().MaskPageCnt, 3);
    EXPECT_EQ(FixedToStr(H().Mask[0].PageName), QStringLiteral("Wall"));
    EXPECT_EQ(MaskAt(0, 15, 15), 255);  // inside the outer outline
    EXPECT_EQ(MaskAt(0, 5, 5), 0);
    EXPECT_EQ(MaskAt(1, 7, 7), 0);  // inside the inner outline
    EXPECT_EQ(MaskAt(1, 30, 25), 255);
    EXPECT_EQ(MaskAt(2, 30, 25), 0);  // no outline at all
    // Panel rows, top to bottom: the door, the roof, folder G, the wall.
    ASSERT_EQ(H().MeshPanelCnt, 4);
    const int kinds[] = {0, 0, 2, 1};
    const int fronts[] = {2, 1, 0, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(H().MeshPanelTable[i].Kind, kinds[i]) << i;
        EXPECT_EQ(H().MeshPanelTable[i].Front, fronts[i]) << i;
    }
}

// Groups are listed as the conversion orders them, whatever order the
// meshes have in the file.
TEST_F(YolConvert, PanelRowsFollowTheGroups)
{
    struct Case {
        std::vector<QByteArray> groups;  // of parts A, B, C in file order
        std::vector<QString> rows;       // top to bottom: "G" for a folder, else the part
    };
    const Case cases[] = {
        {{"G", "", "G"}, {"G", "C", "A", "B"}},
        {{"G", "G"}, {"G", "A", "B"}},
        {{"G", "G", ""}, {"C", "G", "A", "B"}},
        {{"", "", ""}, {"C", "B", "A"}},
    };
    for (const Case& c : cases) {
        Pairs pairs = {{"  0", "SECTION"}, {"  2", "ENTITIES"}, {"901", "20"}, {"902", "10"}};
        for (std::size_t i = 0; i < c.groups.size(); ++i) {
            pairs.push_back({"  0", "POLYGON"});
            pairs.push_back({"702", QByteArray(1, char('A' + i))});
            if (!c.groups[i].isEmpty()) pairs.push_back({"701", c.groups[i]});
            pairs.push_back({"  0", "SEQEND"});
        }
        ASSERT_TRUE(Convert(pairs));
        Reopen(20, 10);
        std::vector<QString> rows;
        for (int i = 0; i < H().MeshPanelCnt; ++i) {
            const TModelHost::MESHPANELTABLE& row = H().MeshPanelTable[i];
            rows.push_back(row.Kind == 2 ? FixedToStr(row.FolderName) : MeshName(row.Front));
        }
        EXPECT_EQ(rows, c.rows) << c.rows.size();
    }
}

// A BMP whose header does not have the file's size, or a missing
// photograph, gives a white picture of that size; a texture value without a
// backslash is not copied, though the part still gets its pattern entry. A
// file without a polygon converts nothing.
TEST_F(YolConvert, PhotographFallbacksAndBareNames)
{
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("yol/plain.jpg"), "plain texture"));
    for (const char* photo : {"house.bmp", "missing.jpg"}) {
        Pairs pairs = ThreeParts();
        for (auto& [c, v] : pairs) {
            if (c == "901") v = "41";
            if (c == "903") v = photo;
            if (c == "706") v = "plain.jpg";
        }
        ASSERT_TRUE(Convert(pairs)) << photo;
        Reopen(41, 30);
        int r = 0, g = 0, b = 0;
        H().BImageColorGet(20, 15, r, g, b);
        EXPECT_EQ(r + g + b, 3 * 255) << photo;
    }
    EXPECT_FALSE(QFileInfo::exists(folder_.File(kTextureRoot + QStringLiteral("F/C/plain.jpg"))));
    const QByteArray ptl = ReadAll(folder_.File(QStringLiteral("out/demo.ptl")));
    ASSERT_GE(ptl.size(), 8);
    EXPECT_EQ(LoadLE32(reinterpret_cast<const std::uint8_t*>(ptl.constData()) + 4), 1u);

    QFile::remove(Scene());
    EXPECT_FALSE(Convert({{"  0", "SECTION"}, {"  2", "ENTITIES"}, {"901", "40"}, {"902", "30"}}));
    EXPECT_EQ(messages_.size(), 1);
    EXPECT_FALSE(FileExists(Scene()));
}

// A malformed integer ends the conversion with a message naming the file
// and the line; nothing is written, not even a texture copy.
TEST_F(YolConvert, MalformedIntegerIsReportedAndWritesNothing)
{
    Pairs pairs = ThreeParts();
    pairs.insert(pairs.end() - 3, {"710", "2x"});
    EXPECT_FALSE(Convert(pairs));
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_TRUE(messages_[0].contains(QStringLiteral("demo.YOL"))) << messages_[0].toStdString();
    EXPECT_TRUE(messages_[0].contains(QStringLiteral("Line 66"))) << messages_[0].toStdString();
    EXPECT_TRUE(OutFiles().isEmpty());
    EXPECT_FALSE(FileExists(folder_.File(kTextureRoot + QStringLiteral("F/C/door.jpg"))));
}

// The textures go into the catalogue of the running language, where the
// program looks for them when the scene opens.
TEST_F(YolConvert, TexturesGoIntoTheCatalogueOfTheLanguage)
{
    const struct {
        int language;
        const char16_t* root;
    } cases[] = {{0, u"テクスチャ/"}, {1, u"texture/"}, {2, u"原材/"}};
    for (const auto& c : cases) {
        const QString root = QString::fromUtf16(c.root);
        ASSERT_TRUE(folder_.MakeFolder(root + QStringLiteral("F/C")));
        H().language = c.language;
        ASSERT_TRUE(Convert(ThreeParts())) << c.language;
        EXPECT_EQ(ReadAll(folder_.File(root + QStringLiteral("F/C/door.jpg"))), QByteArray("door texture"))
            << c.language;
        QFile::remove(folder_.File(root + QStringLiteral("F/C/door.jpg")));
    }
}

// A write failure (a full disk) leaves no scene, list or pattern file, and
// a scene that was there before stays whole.
TEST_F(YolConvert, WriteFailureLeavesNoPartialOutput)
{
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("out/demo.qva"), "previous scene"));
    H().language = 2;
    bool converted = true;
    {
        FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.IsSet());
        converted = Convert(ThreeParts());
    }
    EXPECT_FALSE(converted);
    EXPECT_EQ(messages_.size(), 1);
    EXPECT_EQ(OutFiles(), QStringList{QStringLiteral("demo.qva")});
    EXPECT_EQ(ReadAll(Scene()), QByteArray("previous scene"));
}

// Language 2 writes the page-name list beside the scene; the others do not.
TEST_F(YolConvert, NameListOnlyForLanguageTwo)
{
    H().language = 2;
    ASSERT_TRUE(Convert(ThreeParts()));
    EXPECT_EQ(ReadAll(folder_.File(QStringLiteral("out/demo.uni"))),
              QByteArray("\xEF\xBB\xBF" "0\r\nWall\r\nG\r\nRoof\r\n\r\nDoor@F\r\n\r\n"));
}

// The background layer is named in Shift-JIS whatever the language; the
// Chinese code page names the parts.
TEST_F(YolConvert, BackgroundRecordIsShiftJisInEveryLanguage)
{
    for (const int language : {0, 1, 2}) {
        H().language = language;
        SetAnsiLanguage(language);
        ASSERT_TRUE(Convert(ThreeParts())) << language;
        const QByteArray file = ReadAll(Scene());
        const auto* b = reinterpret_cast<const std::uint8_t*>(file.constData());
        const std::size_t layer = LoadLE32(b + 50);
        ASSERT_GT(std::size_t(file.size()), layer + 50) << language;
        EXPECT_EQ(file.mid(qsizetype(layer), 5), QByteArray("\x01\xFF\x00\x00\x00", 5)) << language;
        EXPECT_EQ(file.mid(qsizetype(layer) + 5, 31), QByteArray("\x94\x77\x8C\x69", 4) + QByteArray(27, '\0'))
            << language;
    }
    SetAnsiLanguage(0);
}

// A texture folder that would leave the texture catalogue refuses that
// texture: nothing is copied outside, and the part has no pattern entry.
TEST_F(YolConvert, TextureFolderStaysInsideTheCatalogue)
{
    for (const char* folder : {"..\\..\\evil", "\\evil", "C:\\evil", "F\\..\\..\\..\\evil", "/tmp/evil"}) {
        Pairs pairs = ThreeParts();
        for (auto& [c, v] : pairs)
            if (c == "704") v = folder;
        ASSERT_TRUE(Convert(pairs)) << folder;
        const QByteArray ptl = ReadAll(folder_.File(QStringLiteral("out/demo.ptl")));
        ASSERT_GE(ptl.size(), 8) << folder;
        EXPECT_EQ(LoadLE32(reinterpret_cast<const std::uint8_t*>(ptl.constData()) + 4), 0u) << folder;
    }
    EXPECT_FALSE(QFileInfo::exists(folder_.File(QStringLiteral("evil"))));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/evil/door.jpg")));
    EXPECT_FALSE(QFileInfo::exists(QDir::cleanPath(folder_.Path() + QStringLiteral("../evil"))));
}

// The texture copied into the catalogue comes from the YOL file's folder or
// below it: an absolute path, a drive letter or a climb with ".." copies
// nothing (the part keeps its pattern entry), a path below the folder is copied.
TEST_F(YolConvert, TextureSourceStaysInsideTheYolFolder)
{
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("secret.jpg"), "the user's file"));
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("yol/tex/sub/deep.jpg"), "deep texture"));
    const QString caught = folder_.File(kTextureRoot + QStringLiteral("F/C/secret.jpg"));
    const QString absolute = PathToStored(folder_.File(QStringLiteral("secret.jpg")));
    const struct {
        QString value;
        const char* copied;  // the catalogue file expected, or nullptr
    } cases[] = {
        {QStringLiteral("..\\secret.jpg"), nullptr},
        {QStringLiteral("tex\\..\\..\\secret.jpg"), nullptr},
        {absolute, nullptr},
        {QStringLiteral("C:\\x\\secret.jpg"), nullptr},
        {QStringLiteral("\\\\host\\share\\secret.jpg"), nullptr},
        {QStringLiteral(".\\tex\\sub\\deep.jpg"), "F/C/deep.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        Pairs pairs = ThreeParts();
        for (auto& [code, v] : pairs)
            if (code == "706") v = AnsiEncode(c.value, CodePage::CP932);
        ASSERT_TRUE(Convert(pairs));
        EXPECT_FALSE(QFileInfo::exists(caught));
        if (c.copied) {
            EXPECT_EQ(ReadAll(folder_.File(kTextureRoot + QLatin1String(c.copied))), QByteArray("deep texture"));
        }
        const QByteArray ptl = ReadAll(folder_.File(QStringLiteral("out/demo.ptl")));
        ASSERT_GE(ptl.size(), 8);
        EXPECT_EQ(LoadLE32(reinterpret_cast<const std::uint8_t*>(ptl.constData()) + 4), 1u);
    }
}

// A read-only texture in the catalogue is replaced only when the user agrees.
TEST_F(YolConvert, ReadOnlyTextureIsReplacedOnlyWhenAllowed)
{
    const QString target = folder_.File(kTextureRoot + QStringLiteral("F/C/door.jpg"));
    for (bool allow : {false, true}) {
        ASSERT_TRUE(folder_.WriteFile(kTextureRoot + QStringLiteral("F/C/door.jpg"), "old"));
        ASSERT_TRUE(FileSetReadOnly(target, true));
        int asked = 0;
        {
            FormDriver driver([&](TForm* form) {
                auto* q = dynamic_cast<TFileWriteQueryForm*>(form);
                ASSERT_NE(q, nullptr);
                ++asked;
                QTest::mouseClick(allow ? q->OKBtn : q->CancelBtn, Qt::LeftButton);
            });
            ASSERT_TRUE(Convert(ThreeParts()));
        }
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(ReadAll(target), allow ? QByteArray("door texture") : QByteArray("old")) << allow;
        FileSetReadOnly(target, false);
    }
}

// A texture that arrives with the YOL file gets a material record from what
// the file says: the part type's name and the file's name as its number; the
// size is the one a scene of meshes takes for a texture without a record
// (the file's "722", 900 here, is the part's size). A record already there
// is kept.
TEST_F(YolConvert, ArrivedTexturesGetAMaterialRecordFromTheFile)
{
    const QString target = folder_.File(kTextureRoot + QStringLiteral("F/C/door.jpg"));
    const struct {
        const char* group;  // "701" of the door, or none
        bool recorded;      // a record is there before
        int size;
        QString name, mark;
    } cases[] = {{nullptr, false, 1000, QStringLiteral("Door"), QStringLiteral("door")},
                 {"玄関", false, 1000, QStringLiteral("玄関"), QStringLiteral("door")},
                 {nullptr, true, 455, QStringLiteral("kept"), QStringLiteral("K-1")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QFile::remove(target);
        QFile::remove(ChangeFileExt(target, QStringLiteral(".QS2")));
        if (c.recorded) {
            ASSERT_TRUE(folder_.WriteFile(kTextureRoot + QStringLiteral("F/C/door.jpg"), "old"));
            ASSERT_TRUE(fileAc_.SaveMatSize(nullptr, target, false, 455, 1, u"M", u"kept", u"K-1", u"", u""));
        }
        Pairs pairs = ThreeParts();
        if (c.group) {
            const auto door = std::find(pairs.begin(), pairs.end(), std::pair<QByteArray, QByteArray>("702", "Door"));
            ASSERT_NE(door, pairs.end());
            pairs.insert(door, {"701", AnsiEncode(QString::fromUtf8(c.group), CodePage::CP932)});
        }
        ASSERT_TRUE(Convert(pairs));
        ASSERT_EQ(ReadAll(target), QByteArray("door texture"));
        constexpr int n = 101;
        int size = 0, direct = -1;
        char16_t corp[n] = {}, name[n] = {}, mark[n] = {}, price[n] = {}, info[n] = {};
        ASSERT_TRUE(fileAc_.LoadMatSize(target, n, size, direct, corp, name, mark, price, info));
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(direct, c.recorded ? 1 : 0);
        EXPECT_EQ(FixedToStr(name), c.name);
        EXPECT_EQ(FixedToStr(mark), c.mark);
    }
    // A texture that could not be copied gets no record.
    QFile::remove(target);
    QFile::remove(ChangeFileExt(target, QStringLiteral(".QS2")));
    ASSERT_TRUE(QFile::remove(folder_.File(QStringLiteral("yol/tex/door.jpg"))));
    ASSERT_TRUE(Convert(ThreeParts()));
    EXPECT_FALSE(FileExists(ChangeFileExt(target, QStringLiteral(".QS2"))));
}

}  // namespace
