/*
 * Checks the names derived from a scene's path, the one-line record of a texture, and what both do
 * to the model host's picture. The name functions work on path text alone; other tests put small
 * files into a temporary folder and look at pixels and flags. ReadBmrFile joins the parts: the
 * line from the .BMR file beside the texture picks the .BME image that is loaded for the scene. It
 * needs scenePath and both picture buffers, from MakeBInfo and MakeBInfoM, beforehand.
 */
#include "tests/model/ModelFixture.h"

#include "model/ModelHost.h"
#include "files/CompanionImage.h"
#include "files/FileAc.h"
#include "platform/Paths.h"
#include "platform/BinaryFile.h"
#include "tests/support/ModelHostScope.h"
#include "tests/support/TestSupport.h"

#include <cstdint>
#include <cstring>

namespace {

TEST(CompanionNames, DeriveTitleAndScaledSceneFromTheScenePath)
{
    struct Case {
        const char* scene;
        const char* title;
        const char* folder;
        const char* scaled;
    };
    const Case cases[] = {
        {"/data/Group/House@3.qva", "House", "/data/Group/House", "/data/Group/House/House@3.qva"},
        {"/data/Group/Garden.qva", "Garden", "/data/Group/Garden", "/data/Group/Garden/Garden.qva"},
        {"/data/Group/Garden", "Garden", "/data/Group/Garden", "/data/Group/Garden/Garden"},
        {"C:\\Data\\Group\\House@3.qva", "House", "C:\\Data\\Group/House", "C:\\Data\\Group/House/House@3.qva"},
        {"a@b@c.qva", "a@b", "a@b@c.qva/a@b", "a@b@c.qva/a@b/a@b@c.qva"},
    };
    for (const Case& c : cases) {
        const QString scene = QString::fromUtf8(c.scene);
        EXPECT_EQ(SceneTitle(scene), QString::fromUtf8(c.title)) << c.scene;
        EXPECT_EQ(ScaledFolder(scene), QString::fromUtf8(c.folder)) << c.scene;
        EXPECT_EQ(ScaledScenePath(scene), QString::fromUtf8(c.scaled)) << c.scene;
    }
}

TEST(CompanionNames, VariantRecordLineKeepsItsLineEnd)
{
    testsupport::TempProgramFolder folder;
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* line;
    };
    // One line of at most 99 characters is read, and its line end becomes a single newline. An
    // empty file still succeeds, with an empty line. A null line stands for the 99 characters
    // expected from 120.
    const Case cases[] = {
        {"a.BMR", "_night", "_night"},
        {"b.BMR", "_night\r\nsecond\r\n", "_night\n"},
        {"c.BMR", "", ""},
        {"d.BMR", QByteArray(120, 'x'), nullptr},  // 99 characters
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(folder.WriteFile(QString::fromUtf8(c.name), c.bytes));
        QString line;
        ASSERT_TRUE(ReadVariantRecordLine(folder.File(QString::fromUtf8(c.name)), line)) << c.name;
        EXPECT_EQ(line, c.line ? QString::fromUtf8(c.line) : QString(99, u'x')) << c.name;
    }
    QString line = QStringLiteral("kept?");
    EXPECT_FALSE(ReadVariantRecordLine(folder.File(QStringLiteral("missing.BMR")), line));
}

using CompanionImage = ModelTest;

TEST_F(CompanionImage, WithoutAKeptPhotographTheRecordIsIgnored)
{
    testsupport::TempProgramFolder folder;
    ASSERT_TRUE(folder.WriteFile(QStringLiteral("brick.BMR"), "_night"));
    // Without MakeBInfoM there is no kept photograph to go back to, and the record, though
    // present, loads nothing.
    ASSERT_TRUE(ModelHost->MakeBInfo(4, 4));
    const std::u16string texture = folder.File(QStringLiteral("brick.bmp")).toStdU16String();
    EXPECT_FALSE(ReadBmrFile(*ModelHost, texture.c_str()));
    EXPECT_FALSE(ModelHost->BmeFileExistence);
}

TEST_F(CompanionImage, PutbackWithoutAScaledSceneDoesNothing)
{
    testsupport::TempProgramFolder folder;
    ASSERT_TRUE(folder.MakeFolder(QStringLiteral("Garden")));
    ASSERT_TRUE(folder.WriteFile(QStringLiteral("Garden/Garden.qva"), "Q"));
    Host().scenePath = folder.File(QStringLiteral("Garden.qva"));
    ASSERT_TRUE(ModelHost->MakeBInfo(4, 4));
    // With false nothing is put back, and no pattern pictures are made, as the null pointer shows.
    // After ScaledQvaFileExecute they exist and the flag is true; passing that flag makes the call
    // clear it.
    ScaledQvaFilePutback(*ModelHost, false);
    EXPECT_FALSE(ModelHost->ScaledQvaFileFlag);
    EXPECT_EQ(ModelHost->BImagePattern[0], nullptr);

    // A scaled scene that exists is swapped in (its reader is still to come),
    // the pattern pictures are remade and the flag set.
    EXPECT_TRUE(ScaledQvaFileExecute(*ModelHost));
    EXPECT_TRUE(ModelHost->ScaledQvaFileFlag);
    EXPECT_NE(ModelHost->BImagePattern[8], nullptr);
    ScaledQvaFilePutback(*ModelHost, ModelHost->ScaledQvaFileFlag);
    EXPECT_FALSE(ModelHost->ScaledQvaFileFlag);

    Host().scenePath = folder.File(QStringLiteral("Other.qva"));
    EXPECT_FALSE(ScaledQvaFileExecute(*ModelHost));
    EXPECT_FALSE(ModelHost->ScaledQvaFileFlag);
}

TEST(CompanionNames, VariantImageStaysInTheScenesFolder)
{
    struct Case {
        const char* scene;
        const char* line;
        const char* path;  // null: refused
    };
    // The path is the scene without its extension, then the line, then .BME. A line may lead into
    // a subfolder, as /dusk does, or hold two dots inside a name. A step of two dots is refused
    // even where it would end in the scene's folder, as /../Garden_night does, and so is the
    // colon.
    const Case cases[] = {
        {"/data/Group/Garden.qva", "_night", "/data/Group/Garden_night.BME"},
        {"/data/Group/Garden.qva", "_night\n", "/data/Group/Garden_night\n.BME"},  // the line end is kept
        {"/data/Group/Garden/Garden.qva", "-2", "/data/Group/Garden/Garden-2.BME"},  // the scaled scene
        {"/data/Group/Garden.qva", "..night", "/data/Group/Garden..night.BME"},
        {"/data/Group/Garden.qva", "/dusk", "/data/Group/Garden/dusk.BME"},
        {"/data/Group/Garden.qva", "/../../secret", nullptr},
        {"/data/Group/Garden.qva", "\\..\\secret", nullptr},
        {"/data/Group/Garden.qva", "/../Garden_night", nullptr},
        {"/data/Group/Garden.qva", ":stream", nullptr},
    };
    for (const Case& c : cases) {
        // A refused line must leave the caller's path as it was.
        QString path = QStringLiteral("untouched");
        const bool made = VariantImagePath(QString::fromUtf8(c.scene), QString::fromUtf8(c.line), path);
        EXPECT_EQ(made, c.path != nullptr) << c.line;
        EXPECT_EQ(path, c.path ? QString::fromUtf8(c.path) : QStringLiteral("untouched")) << c.line;
    }
}

// The record of a texture names a variant of the scene's companion image; a
// line leading out of the scene's folder is refused, the image beside the
// scene is taken.
TEST(CompanionImageVariant, RecordLineCannotReachOutsideTheScenesFolder)
{
    testsupport::ModelHostScope form;
    testsupport::TempProgramFolder folder;
    // With the folder scenes/Garden in place, the line /../../outside resolves to the real
    // outside.BME. Without it the load could fail for want of a file, and the check would prove
    // nothing.
    ASSERT_TRUE(folder.MakeFolder(QStringLiteral("scenes/Garden")));
    // Grey 200 outside and grey 90 beside the scene tell by the pixel which image was loaded; 0
    // means none.
    ASSERT_TRUE(folder.WriteFile(QStringLiteral("outside.BME"), testsupport::GreyBitmapFile(200)));
    ASSERT_TRUE(folder.WriteFile(QStringLiteral("scenes/Garden_night.BME"), testsupport::GreyBitmapFile(90)));
    H().scenePath = folder.File(QStringLiteral("scenes/Garden.qva"));
    ASSERT_TRUE(H().MakeBInfo(4, 4));
    ASSERT_TRUE(H().MakeBInfoM(4, 4));
    const std::u16string texture = folder.File(QStringLiteral("brick.bmp")).toStdU16String();
    int r = 0, g = 0, b = 0;

    for (const char* line : {"/../../outside", "\\..\\..\\outside"}) {
        ASSERT_TRUE(folder.WriteFile(QStringLiteral("brick.BMR"), line));
        EXPECT_FALSE(ReadBmrFile(H(), texture.c_str())) << line;
        EXPECT_FALSE(H().BmeFileExistence) << line;
        H().BImageColorGet(0, 0, r, g, b);
        EXPECT_EQ(r, 0) << line;
    }
    ASSERT_TRUE(folder.WriteFile(QStringLiteral("brick.BMR"), "_night"));
    EXPECT_TRUE(ReadBmrFile(H(), texture.c_str()));
    EXPECT_TRUE(H().BmeFileExistence);
    H().BImageColorGet(0, 0, r, g, b);
    EXPECT_EQ(r, 90);
}

// The companion image beside a scene is scaled onto a grey canvas and
// written as ".bmp"; a missing or mis-sized companion image writes nothing.
TEST(BmeResolutionChange, WritesTheScaledCompanionImage)
{
    testsupport::ModelHostScope form;
    testsupport::TempProgramFolder folder;
    const QString scene = folder.File(QStringLiteral("Garden.qva"));
    ASSERT_TRUE(H().MakeBInfo(40, 20));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) H().BImageColorSet(x, y, 200, 100, 50);
    ASSERT_TRUE(PFileAc->BMPSaveToFile(folder.File(QStringLiteral("Garden.BME"))));
    H().LayerPageCnt = 3;

    // The sizes are the companion's expected one, the scaled one and the canvas. 41 is not the
    // stored width of 40, so nothing may be written.
    EXPECT_FALSE(BmeChangeResolution(H(), scene, 41, 20, 20, 10, 30, 20));  // wrong size
    EXPECT_FALSE(BmeChangeResolution(H(), folder.File(QStringLiteral("None.qva")), 40, 20, 20, 10, 30, 20));
    EXPECT_FALSE(FileExists(folder.File(QStringLiteral("Garden.bmp"))));

    ASSERT_TRUE(BmeChangeResolution(H(), scene, 40, 20, 20, 10, 30, 20));
    EXPECT_EQ(H().LayerPageCnt, 3);
    H().LayerPageCnt = 0;
    int w = 0, h = 0;
    ASSERT_TRUE(PFileAc->FileOpen(folder.File(QStringLiteral("Garden.bmp")), w, h));
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 20);
    int r = 0, g = 0, b = 0;
    // The 20 x 10 picture sits centred on the 30 x 20 canvas: (30 - 20) / 2 = 5 and (20 - 10) / 2
    // = 5, so it covers columns 5 to 24 and rows 5 to 14. Columns 4 and 25 lie just outside and
    // keep the canvas grey of 128.
    H().BImageColorGet(4, 10, r, g, b);
    EXPECT_EQ(r, 128);
    H().BImageColorGet(5, 5, r, g, b);
    EXPECT_EQ(r, 200);
    EXPECT_EQ(b, 50);
    H().BImageColorGet(24, 14, r, g, b);
    EXPECT_EQ(g, 100);
    H().BImageColorGet(25, 14, r, g, b);
    EXPECT_EQ(g, 128);
}

}  // namespace
