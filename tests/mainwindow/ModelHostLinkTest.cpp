// The main form as the image model's host: what the model asks is answered
// from the window's own members.

#include "mainwindow/Main.h"
#include "tests/support/MainFormScope.h"

#include <gtest/gtest.h>

TEST(ModelHostLink, TheMainFormIsTheModelsHostAndAnswersFromItsMembers)
{
    testsupport::MainFormScope form;
    ASSERT_EQ(ModelHost, static_cast<TModelHost*>(Mf));
    Mf->WindowsLanguage = 2;
    Mf->MeshApproMode = true;
    Mf->NowQvaFullPathName = QStringLiteral("/scenes/Garden.qva");
    EXPECT_EQ(ModelHost->Language(), 2);
    EXPECT_TRUE(ModelHost->AreaMeanMode());
    EXPECT_EQ(ModelHost->ScenePath(), QStringLiteral("/scenes/Garden.qva"));

    // Part types: a stored count beyond the table is cut to it, a type or
    // member outside the table has no pages.
    Mf->SimTypeGroupCnt[4] = 2;
    Mf->SimTypeReal[4][1] = 17;
    Mf->SimTypeGroupCnt[5] = 5000;
    Mf->SimTypeGroupCnt[6] = -3;
    EXPECT_EQ(ModelHost->PartTypePageCount(4), 2);
    EXPECT_EQ(ModelHost->PartTypePage(4, 1), 17);
    EXPECT_EQ(ModelHost->PartTypePageCount(5), kMaxMeshPagesPerType);
    EXPECT_EQ(ModelHost->PartTypePageCount(6), 0);
    EXPECT_EQ(ModelHost->PartTypePageCount(-1), 0);
    EXPECT_EQ(ModelHost->PartTypePageCount(kMaxPartTypes), 0);
    EXPECT_EQ(ModelHost->PartTypePage(4, kMaxMeshPagesPerType), -1);

    // The outline list is the form's own.
    const TModelOutline outline = ModelHost->Outline();
    outline.count = 7;
    outline.shown = true;
    EXPECT_EQ(Mf->DLineCnt, 7);
    EXPECT_TRUE(Mf->SignalFlag);
    EXPECT_EQ(outline.capacity, kOutlinePoints);

    ModelHost->SetViewOrigin(12, -4);
    EXPECT_EQ(Mf->SimImageLeftPos, 12);
    EXPECT_EQ(Mf->SimImageTopPos, -4);
    EXPECT_EQ(ModelHost->ViewImage(), Mf->SimImage);
}

TEST(ModelHostLink, MaterialHintFollowsTheCurrentPatternEntry)
{
    testsupport::MainFormScope form;
    using Kind = TMaterialHint::Kind;
    TMfSimulationState::SETDATA& entry = Mf->Setdata[0][0][0];

    // The strip's texts while the pointer is over it; no band when all are empty.
    Mf->ColorTextureHintFlag = true;
    entry.MaterialColorFlag = true;
    EXPECT_EQ(ModelHost->MaterialHint().kind, Kind::None);
    Mf->ColorTextureMarkHint = QStringLiteral("B-12");
    EXPECT_EQ(ModelHost->MaterialHint().kind, Kind::Texts);
    EXPECT_EQ(ModelHost->MaterialHint().mark, QStringLiteral("B-12"));
    Mf->ColorTextureHintFlag = false;

    // A colour shows the palette cell's texts; a cell outside the palette none.
    entry.SelColGroup = 1;
    entry.SelColPage = 2;
    entry.SelColNumber = 3;
    Mf->SelCol[1][2].Info[3] = QStringLiteral("matt");
    EXPECT_EQ(ModelHost->MaterialHint().kind, Kind::Texts);
    EXPECT_EQ(ModelHost->MaterialHint().info, QStringLiteral("matt"));
    entry.SelColNumber = -1;
    EXPECT_EQ(ModelHost->MaterialHint().kind, Kind::Texts);
    EXPECT_TRUE(ModelHost->MaterialHint().info.isEmpty());

    // A texture: its folder only when the pattern names one; the ground
    // panel wins over a page texture.
    entry.MaterialColorFlag = false;
    entry.MaterialReadFlag = true;
    StrToFixed(entry.MaterialName, QStringLiteral("brick.jpg"));
    StrToFixed(entry.ChildFolderName, QStringLiteral("red/"));
    TMaterialHint hint = ModelHost->MaterialHint();
    EXPECT_EQ(hint.kind, Kind::PageTexture);
    EXPECT_TRUE(hint.folder.isEmpty());
    EXPECT_EQ(hint.materialName, QStringLiteral("brick.jpg"));
    entry.ChildFolderFlag = true;
    EXPECT_EQ(ModelHost->MaterialHint().folder, QStringLiteral("red/"));
    entry.IvraGroundTexFlag = true;
    StrToFixed(entry.QuenzChildFolderName, QStringLiteral("base/"));
    entry.QuenzChildFolderFlag = true;
    hint = ModelHost->MaterialHint();
    EXPECT_EQ(hint.kind, Kind::GroundTexture);
    EXPECT_EQ(hint.folder, QStringLiteral("base/"));
    StrToFixed(Mf->TolvexJExePath, QStringLiteral("/opt/tv/"));
    Mf->GroundPanelFolderName = QStringLiteral("テクスチャ/下地材/");
    EXPECT_EQ(ModelHost->GroundPanelFolder(), QStringLiteral("/opt/tv/テクスチャ/下地材/"));

    // No pattern entry for a part type outside the table.
    Mf->SimTypeNow = kMaxPartTypes;
    EXPECT_EQ(ModelHost->MaterialHint().kind, Kind::None);
}

TEST(ModelHostLink, DesignLayoutFitsTheDesignPicture)
{
    testsupport::MainFormScope form;
    struct Case {
        int A, B;
        double ratio;
        int left, top;
    };
    const Case cases[] = {
        {1920, 1017, 1.0, 0, 0},
        {1920, 1200, 1017.0 / 1017, 0, 92},   // b' = 1017 < 1200: centred vertically
        {1280, 1024, 678.0 / 1017, 0, 173},   // b' = 1280 * 1017 / 1920 = 678
        {1920, 900, 1699.0 / 1920, 111, 0},   // a' = 900 * 1920 / 1017 = 1699
        {2560, 1080, 2038.0 / 1920, 261, 0},  // a' = 2038
    };
    for (const Case& c : cases) {
        Mf->SetDesignLayout(c.A, c.B);
        EXPECT_DOUBLE_EQ(Mf->DisplayRatio, c.ratio) << c.A << "x" << c.B;
        EXPECT_EQ(Mf->DisplayLeft, c.left) << c.A << "x" << c.B;
        EXPECT_EQ(Mf->DisplayTop, c.top) << c.A << "x" << c.B;
    }
    // The model scales design positions by the form's ratio.
    Mf->SetDesignLayout(1280, 1024);
    EXPECT_EQ(Mf->GetPositionDisplayRatio(24), 16);
    EXPECT_EQ(Mf->GetPositionDisplayRatio(1017), 678);
}
