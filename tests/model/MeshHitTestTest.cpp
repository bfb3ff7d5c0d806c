// Which page a click hits, and the mask values that decide it.

#include "EngineFixture.h"

TEST_F(EngineTest, ClickPicksTheHighestPageAndFallsThroughAProtectedHole)
{
    MakePhoto(64, 64, 0, 0, 0);
    MakePages(3);
    SetRect(0, 0, 0, 40, 40);
    SetRect(1, 20, 20, 60, 60);
    Page(2).Type = 1;  // a kite page without kites is never hit
    int found = -1;
    ASSERT_TRUE(MeshForm->MeshGetPreviewPoint(30, 30, found));
    EXPECT_EQ(found, 1);
    ASSERT_TRUE(MeshForm->MeshGetPreviewPoint(40, 10, found));  // on the right edge of page 0
    EXPECT_EQ(found, 0);
    found = -1;
    EXPECT_FALSE(MeshForm->MeshGetPreviewPoint(62, 5, found));
    EXPECT_EQ(found, -1);

    MakeMask([](int x, int y) { return (x >= 25 && x < 35 && y >= 25 && y < 35) ? 255 : 0; });
    Page(1).MaskDefinePage = 0;
    ModelHost->MaskActivePage = 7;  // page 0 names no mask of its own: none
    ASSERT_TRUE(MeshForm->MeshGetPreviewPoint(30, 30, found));
    EXPECT_EQ(found, 0);
    Page(0).MaskDefinePage = 0;
    EXPECT_FALSE(MeshForm->MeshGetPreviewPoint(30, 30, found));
}

TEST_F(EngineTest, ClickInsideTheCurveGridButOutsideTheStraightCell)
{
    MakePhoto(100, 100, 0, 0, 0);
    MakePages(1);
    TMfSceneState::MESH& m = Page(0);
    m.Mcnt[0] = m.Mcnt[1] = 5;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            m.Mpx[i][j] = 10 + 20 * i;
            m.Mpy[i][j] = 10 + 20 * j + (i == 2 && j == 0 ? -8 : 0);
        }
    MeshForm->MeshCurveCalculate(0);
    int found = -1;
    EXPECT_FALSE(MeshForm->MeshGetPreviewPoint(40, 5, found));
    m.DisplayMode = 1;
    // The curve bulges above the control points next to the raised one.
    int hits = 0;
    for (int x = 25; x <= 65; ++x) hits += MeshForm->MeshGetPreviewPoint(x, 4, found);
    EXPECT_GT(hits, 0);
}

TEST_F(EngineTest, MaskValuesInsideAndAtTheEdgeOfTheRectangle)
{
    MakePhoto(16, 16, 0, 0, 0);
    ASSERT_TRUE(LayerForm->MakeMask());
    TMfSceneState::MASK& mask = ModelHost->Mask[0];
    mask.Table = static_cast<BYTE*>(MemAlloc(4 * 3));
    mask.PageMake = true;
    mask.Pos = TPoint{5, 6};
    mask.Width = 4;
    mask.Height = 3;
    for (int i = 0; i < 12; ++i) mask.Table[i] = BYTE(i + 1);
    EXPECT_EQ(MeshForm->MaskEnableCheck(0, 5, 6), 1);
    EXPECT_EQ(MeshForm->MaskEnableCheck(0, 8, 8), 12);
    EXPECT_EQ(MeshForm->MaskEnableCheck(0, 9, 6), 0);
    EXPECT_EQ(MeshForm->MaskEnableCheck(0, 5, 9), 0);
    EXPECT_EQ(MeshForm->MaskEnableCheck(1, 5, 6), 0);  // no such page
    const BYTE soft[2] = {7, 9};
    EXPECT_EQ(MeshForm->MaskEnableCheck(0, 3, 2, 2, 2, 2, 1, true, soft), 9);
    EXPECT_EQ(MeshForm->MaskEnableCheck(0, 4, 2, 2, 2, 2, 1, true, soft), 0);
}
