// The engine asks its host for a texture's variant companion image before a
// render and gives the scene's own back after it: the files are the host's
// (files/CompanionImage.h), the engine only asks.

#include "tests/model/EngineFixture.h"

#include "platform/BinaryFile.h"
#include "platform/Strings.h"
#include "tests/support/TestSupport.h"

#include <cstring>

namespace {

using VariantCompanion = EngineTest;

TEST_F(VariantCompanion, RenderAsksForTheTexturesVariantAndPutsTheSceneBack)
{
    testsupport::TempProgramFolder folder;
    MakePhoto(4, 4, 100, 100, 100);
    ASSERT_TRUE(ModelHost->MakeBInfoM(4, 4));
    MakePages(1);
    SetRect(0, 0, 0, 3, 3);
    SetTexture(0, 2, 2, [](int, int, int& r, int& g, int& b) { r = 200, g = 10, b = 10; });
    const QString texture = folder.File(QStringLiteral("brick.bmp"));
    StrToFixed(Page(0).TextureName[0], texture);
    Host().scenePath = folder.File(QStringLiteral("Garden.qva"));
    ASSERT_TRUE(folder.WriteFile(QStringLiteral("Garden.BME"), testsupport::GreyBitmapFile(30)));
    ASSERT_TRUE(folder.WriteFile(QStringLiteral("Garden_night.BME"), testsupport::GreyBitmapFile(90)));

    // No record beside the texture: nothing is read, nothing put back.
    Render(0);
    ASSERT_EQ(Host().variantReads, std::vector<QString>{texture});
    EXPECT_EQ(Host().companionRestores, std::vector<bool>{false});

    // A record naming the variant: read for the render, and the scene's own
    // companion image is read back into the working image after it.
    ASSERT_TRUE(folder.WriteFile(QStringLiteral("brick.BMR"), "_night"));
    Render(0);
    EXPECT_EQ(Host().variantReads.size(), 2u);
    EXPECT_EQ(Host().companionRestores, (std::vector<bool>{false, true}));
    int r = 0, g = 0, b = 0;
    ModelHost->BImageColorGet(0, 0, r, g, b);
    EXPECT_EQ(r, 30);
}

}  // namespace
