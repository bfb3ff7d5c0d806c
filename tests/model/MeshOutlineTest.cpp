// The outline of a part type as display points.

#include "EngineFixture.h"

#include <cstdlib>

namespace {
// The chaining rule step by step: each point is followed by the first later
// point within one pixel of it.
void ReferenceChain(std::vector<TPoint>& pt)
{
    for (std::size_t i = 0; i + 1 < pt.size(); ++i)
        for (std::size_t j = i + 1; j < pt.size(); ++j)
            if (std::abs(pt[j].x - pt[i].x) <= 1 && std::abs(pt[j].y - pt[i].y) <= 1) {
                std::swap(pt[i + 1], pt[j]);
                break;
            }
}
}  // namespace

TEST_F(EngineTest, OutlineRunsAlongTheBorderAndSkipsShadowPagesAndMaskedHoles)
{
    MakePhoto(40, 30, 0, 0, 0);
    MakePages(2);
    View().SetBounds(0, 0, 40, 30);
    SetRect(0, 5, 5, 20, 15);
    SetRect(1, 25, 5, 35, 25);
    Page(1).ShadowFlag[0] = true;
    Host().partTypes = {{}, {}, {}, {0, 1}};
    ASSERT_TRUE(MeshForm->GetRoundLine(3));
    EXPECT_TRUE(Host().outlineShown);
    ASSERT_EQ(Host().outlineCount, 2 * 16 + 2 * 9);
    for (int i = 0; i < Host().outlineCount; ++i) {
        const TPoint p = Host().outlinePoints[i];
        EXPECT_TRUE(p.x == 5 || p.x == 20 || p.y == 5 || p.y == 15) << p.x << "," << p.y;
    }
    EXPECT_EQ(ModelHost->MeshPixelTable, nullptr);

    // A protected hole gets its own border: the 12 pixels beside its sides.
    MakeMask([](int x, int y) { return (x >= 10 && x < 13 && y >= 9 && y < 12) ? 255 : 0; });
    ASSERT_TRUE(MeshForm->GetRoundLine(3));
    EXPECT_EQ(Host().outlineCount, 2 * 16 + 2 * 9 + 12);

    Host().partTypes[3] = {1};  // only the shadow page
    ASSERT_TRUE(MeshForm->GetRoundLine(3));
    EXPECT_EQ(Host().outlineCount, 0);
    EXPECT_TRUE(Host().outlineShown);
}

TEST_F(EngineTest, OutlineListIsCutAtItsCapacityAndChainedLikeTheRule)
{
    MakePhoto(600, 400, 0, 0, 0);
    View().SetBounds(0, 0, 600, 400);
    ASSERT_TRUE(MeshForm->CreatePixelTable(600, 400));
    // A checkerboard: every set pixel is a border pixel, 120,000 of them.
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 600; ++x) ModelHost->MeshPixelTable[y * 600 + x] = BYTE((x + y) % 2 == 0);
    MeshForm->SignalBackup();
    EXPECT_EQ(Host().outlineCount, Host().outlineCapacity);
    EXPECT_TRUE(Host().outlineShown);
    MeshForm->ClosePixelTable();

    // On a random part the chain is the rule's chain.
    MakePhoto(70, 50, 0, 0, 0);
    View().SetBounds(0, 0, 70, 50);
    ASSERT_TRUE(MeshForm->CreatePixelTable(70, 50));
    std::srand(3);
    for (int i = 0; i < 70 * 50; ++i) ModelHost->MeshPixelTable[i] = BYTE(std::rand() % 3 == 0);
    MeshForm->SignalBackup();
    std::vector<TPoint> mine(Host().outlinePoints, Host().outlinePoints + Host().outlineCount);
    std::vector<TPoint> ref;
    for (int r = 0; r < 50; ++r)
        for (int c = 0; c < 70; ++c) {
            auto set = [&](int x, int y) { return x >= 0 && y >= 0 && x < 70 && y < 50 && ModelHost->MeshPixelTable[y * 70 + x]; };
            if (set(c, r) && !(set(c - 1, r) && set(c, r - 1) && set(c + 1, r) && set(c, r + 1)))
                ref.push_back(TPoint{c, r});
        }
    ReferenceChain(ref);
    EXPECT_TRUE(mine == ref);
    MeshForm->ClosePixelTable();
}

TEST_F(EngineTest, OutlineIsOffWhenItsListCannotBeMade)
{
    MakePhoto(20, 20, 0, 0, 0);
    View().SetBounds(0, 0, 20, 20);
    Host().outlineShown = true;
    ASSERT_TRUE(MeshForm->CreatePixelTable(20, 20));
    for (int fail : {1, 2}) {
        MemFailNthAllocation(fail);
        MeshForm->SignalBackup();
        MemFailNthAllocation(0);
        EXPECT_FALSE(Host().outlineShown) << fail;
        EXPECT_EQ(Host().outlineCount, 0);
        Host().outlineShown = true;
    }
    MeshForm->ClosePixelTable();
}
