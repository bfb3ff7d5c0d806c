// The demo program folder opens with the program's own readers.

#include "tests/files/SceneFixture.h"

#include "tools/DemoFolder.h"

TEST_F(SceneTest, DemoFolderSceneTexturesPaletteAndPatternsLoad)
{
    // A photograph of 480 by 320 and textures of 64 pixels a side; the same numbers come back
    // below from the scene and from brick.jpg.
    DemoFolderOptions small;
    small.photoWidth = 480;
    small.photoHeight = 320;
    small.textureSide = 64;
    const QString scene = MakeDemoFolder(folder_.Path(), small);
    ASSERT_FALSE(scene.isEmpty());
    EXPECT_TRUE(messages_.isEmpty());

    // A fresh form reads everything back.
    LayerForm->InitMesh();
    LayerForm->InitMask();
    // Page 0 of each colour group is emptied, so the names and flags checked after ColorFileRead
    // must come from the file.
    for (auto& group : Mf->SelCol) group[0] = TMf::SELCOL{};
    int w = 0, h = 0;
    ASSERT_TRUE(PFileAc->FileOpen(scene, w, h));
    EXPECT_EQ(w, 480);
    EXPECT_EQ(h, 320);
    EXPECT_EQ(Mf->MeshPageCnt, 14);
    EXPECT_EQ(Mf->MaskPageCnt, 1);
    // Each part renders into the layer page with its own index.
    ASSERT_EQ(Mf->LayerPageCnt, 14);
    EXPECT_EQ(Mf->LayerActivePage, -1);
    for (int k = 0; k < Mf->LayerPageCnt; ++k) {
        EXPECT_EQ(Mf->Layer[k].PageFront, k);
        EXPECT_TRUE(Mf->Layer[k].PageShow);
        EXPECT_EQ(Mf->Layer[k].PageClar, 256);
        EXPECT_FALSE(Mf->Layer[k].PageMake);
    }
    // The window glass is protected; the wall beside it is not.
    int protectedPixels = 0;
    // Each comparison adds 0 or 1, so this counts the mask pixels equal to 255. Of 153600 pixels,
    // more than 1536 and fewer than 30720 must be protected.
    for (int i = 0; i < w * h; ++i) protectedPixels += Mf->Mask[0].Table[i] == 255;
    EXPECT_GT(protectedPixels, w * h / 100);
    EXPECT_LT(protectedPixels, w * h / 5);

    // Starting from page 0 keeps the pointer set when no page has the name; the checks on
    // directory and size then run against that page.
    const TMf::MESH* front = Mf->Mesh[0];
    for (int i = 0; i < Mf->MeshPageCnt; ++i)
        if (FixedToStr(Mf->Mesh[i]->PageName) == QString::fromUtf16(u"正面")) front = Mf->Mesh[i];
    EXPECT_EQ(FixedToStr(front->PageDirectory), folder_.Path() + QString::fromUtf16(u"テクスチャ/外壁/"));
    EXPECT_EQ(front->AutoSetSize[0][0], 9100);

    ASSERT_TRUE(PFileAc->ColorFileRead(folder_.File(QStringLiteral("TolvexView.col"))));
    EXPECT_EQ(FixedToStr(Mf->ColorGroupName[0]), QString::fromUtf16(u"外壁色"));
    EXPECT_TRUE(Mf->SelCol[1][0].Enable[3]);
    EXPECT_EQ(Mf->SelCol[1][0].Name[3], QString::fromUtf16(u"テラコッタ"));

    BuildDemoPartTypes();
    // Cleared first, so that a MaterialReadFlag counted below was set by the pattern file.
    for (auto& pattern : Mf->Setdata[0])
        for (auto& entry : pattern) entry = TMf::SETDATA{};
    // The pattern file has the scene's path with the extension changed to ".ptl".
    ASSERT_TRUE(PFileAc->LoadPtlFromFile(ChangeFileExt(scene, QStringLiteral(".ptl"))));
    int textures = 0;
    for (int k = 0; k < Mf->SimPageCnt; ++k) textures += Mf->Setdata[0][1][k].MaterialReadFlag;
    EXPECT_EQ(textures, 2);

    const QString brick = folder_.Path() + QString::fromUtf16(u"テクスチャ/外壁/brick.jpg");
    int size = 0, direct = 0;
    // The 101 passed to LoadMatSize is the length of these buffers, so the two must change
    // together.
    char16_t corp[101], name[101], mark[101], price[101], info[101];
    ASSERT_TRUE(PFileAc->LoadMatSize(brick, 101, size, direct, corp, name, mark, price, info));
    EXPECT_EQ(size, 1820);
    EXPECT_EQ(QString::fromUtf16(mark), QStringLiteral("BR-220"));
    int tw = 0, th = 0;
    // FileOpen, which read the scene above, also opens a plain texture picture and gives its size.
    EXPECT_TRUE(PFileAc->FileOpen(brick, tw, th));
    EXPECT_EQ(tw, 64);
}
