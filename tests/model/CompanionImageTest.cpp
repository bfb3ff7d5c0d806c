/*
 * Checks how names are derived from a scene path, how the first line of a variant record is read,
 * and how the model swaps a scaled scene in and back out. The first two tests call plain
 * functions; the others go through the fixture's Mf. Files are created in a temporary program
 * folder, so each result depends on what was written there.
 */
#include "tests/model/ModelFixture.h"

#include "model/CompanionImage.h"
#include "tests/support/TestSupport.h"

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
    // A CRLF ends up as one newline, and a line without an end gains none. The null entry stands
    // for 99 x characters, the cut-off length of the 120 byte line.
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
    ASSERT_TRUE(Mf->MakeBInfo(4, 4));
    const std::u16string texture = folder.File(QStringLiteral("brick.bmp")).toStdU16String();
    // The record exists on disk, so the false result is not due to a missing brick.BMR.
    EXPECT_FALSE(Mf->ReadBmrFile(texture.c_str()));
    EXPECT_FALSE(Mf->BmeFileExistence);
}

TEST_F(CompanionImage, PutbackWithoutAScaledSceneDoesNothing)
{
    testsupport::TempProgramFolder folder;
    ASSERT_TRUE(folder.MakeFolder(QStringLiteral("Garden")));
    // This is the scaled path for Garden.qva: a folder named by the title, holding the same file
    // name.
    ASSERT_TRUE(folder.WriteFile(QStringLiteral("Garden/Garden.qva"), "Q"));
    Mf->NowQvaFullPathName = folder.File(QStringLiteral("Garden.qva"));
    ASSERT_TRUE(Mf->MakeBInfo(4, 4));
    Mf->ScaledQvaFilePutback(false);
    EXPECT_FALSE(Mf->ScaledQvaFileFlag);
    EXPECT_EQ(Mf->BImagePattern[0], nullptr);

    // A scaled scene that exists is swapped in (its reader is still to come),
    // the pattern pictures are remade and the flag set.
    EXPECT_TRUE(Mf->ScaledQvaFileExecute());
    EXPECT_TRUE(Mf->ScaledQvaFileFlag);
    EXPECT_NE(Mf->BImagePattern[8], nullptr);
    Mf->ScaledQvaFilePutback(Mf->ScaledQvaFileFlag);
    EXPECT_FALSE(Mf->ScaledQvaFileFlag);

    // No Other/Other.qva was written, so the swap fails and leaves the flag cleared.
    Mf->NowQvaFullPathName = folder.File(QStringLiteral("Other.qva"));
    EXPECT_FALSE(Mf->ScaledQvaFileExecute());
    EXPECT_FALSE(Mf->ScaledQvaFileFlag);
}

}  // namespace
