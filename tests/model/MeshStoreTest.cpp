/*
 * Checks mesh records in ModelHost's two tables, Mesh and MeshX: the defaults a new record holds,
 * its page name, the limit of 100, failed allocations and release. LayerForm makes and clears the
 * records, and the tests read the results straight from ModelHost. The fixture builds a new model
 * for each test and sets MeshUnevenSize to 180, which gives the relief tables their 180 x 180
 * cells.
 */
#include "tests/model/ModelFixture.h"

#include <cstring>

namespace {
using MeshStore = ModelTest;
using MESH = TMfSceneState::MESH;

// Compares raw bytes, so one call covers an array member whatever its element type. It stops at
// the first non-zero byte, and a length of 0 counts as zero.
bool AllZero(const void* p, std::size_t n)
{
    const auto* b = static_cast<const BYTE*>(p);
    for (std::size_t i = 0; i < n; ++i)
        if (b[i] != 0) return false;
    return true;
}

TEST_F(MeshStore, NewRecordHoldsEveryDefault)
{
    ASSERT_TRUE(LayerForm->MakeMesh());
    const MESH& m = *ModelHost->Mesh[0];
    EXPECT_EQ(ModelHost->MeshPageCnt, 1);
    EXPECT_EQ(ModelHost->MeshActivePage, 0);
    EXPECT_EQ(FixedToStr(m.PageName), QStringLiteral("メッシュ1"));

    struct IntCase {
        const char* field;
        int value, expected;
    };
    // The values are copied when the table is built, so one loop checks them and a failure still
    // names its field. Mcnt is checked as a sum, GroupName and PageDirectory by their first
    // element only.
    const IntCase ints[] = {
        {"PageShow", m.PageShow, 1},
        {"ExecuteClar", m.ExecuteClar, 256},
        {"MaskDefinePage", m.MaskDefinePage, -1},
        {"ExtendMeshPage", m.ExtendMeshPage, -1},
        {"Type", m.Type, 0},
        {"DisplayMode", m.DisplayMode, 0},
        {"BaseColor", m.BaseColor, 0},
        {"ExecuteMode", m.ExecuteMode, 0},
        {"MeshMapMethod", m.MeshMapMethod, 0},
        {"ChildFolderFlag", m.ChildFolderFlag, 0},
        {"TolvexJMatSelect", m.TolvexJMatSelect, 0},
        {"TolvexJIvraMatGroundSelect", m.TolvexJIvraMatGroundSelect, 0},
        {"IvraGlazingBaseColor", m.IvraGlazingBaseColor, 0},
        {"GroupName", m.GroupName[0], 0},
        {"KitePage", m.KitePage, 0},
        {"Mcnt", m.Mcnt[0] + m.Mcnt[1], 0},
        {"PageDirectory", m.PageDirectory[0], 0},
        {"GhostMode", m.GhostMode, 0},
        {"VuxtPanelTextureFlag", m.VuxtPanelTextureFlag, 0},
    };
    for (const IntCase& c : ints) EXPECT_EQ(c.value, c.expected) << c.field;

    for (int s = 0; s < kMaterialSlots; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(m.BInfMat[s], nullptr);
        EXPECT_EQ(m.BImgMat[s], nullptr);
        EXPECT_FALSE(m.MaterialReadFlag[s]);
        EXPECT_FALSE(m.MaterialColorFlag[s]);
        EXPECT_FALSE(m.IvraGroundTexFlag[s]);
        EXPECT_FALSE(m.IvraGlazingColFlag[s]);
        EXPECT_EQ(m.TextureName[s][0], 0);
        EXPECT_EQ(m.MatCntX[s], 1.0);
        EXPECT_EQ(m.MatCntY[s], 1.0);
        EXPECT_FALSE(m.MatMethodMode[s] || m.ShadowFlag[s] || m.GradFlag[s] || m.UnevenFlag[s]);
        EXPECT_EQ(m.GradType[s] + m.ClarFlag[s] + m.MeshRotateMode[s], 0);
        EXPECT_EQ(m.GradColor[s][0], 255);
        EXPECT_EQ(m.GradColor[s][1], 0);
        EXPECT_EQ(m.GradColor[s][2], 255);
        EXPECT_EQ(m.GradColor[s][3], 0);
        EXPECT_EQ(m.AutoSetSize[s][0], 1000);
        EXPECT_EQ(m.AutoSetSize[s][1], 1000);
        EXPECT_EQ(m.AutoSetX[s][0] + m.AutoSetX[s][1] + m.AutoSetY[s][0] + m.AutoSetY[s][1], 0);
        ASSERT_NE(m.UnevenTable[s], nullptr);
        // ASSERT ends the test at the first wrong cell, where EXPECT could report up to 180 * 180
        // = 32,400 failures for a slot.
        for (int i = 0; i < 180 * 180; ++i) ASSERT_EQ(m.UnevenTable[s][i], 128) << i;
        EXPECT_EQ(MeshUnevenValue(m, s, 180 * 180 - 1), 128);
    }
    // Untouched regions of the record stay zero.
    EXPECT_TRUE(AllZero(m.Cpx, sizeof m.Cpx));
    EXPECT_TRUE(AllZero(m.Kpx, sizeof m.Kpx));
    EXPECT_TRUE(AllZero(m.RandomTable, sizeof m.RandomTable));
    EXPECT_TRUE(AllZero(m.EnglishPageName, sizeof m.EnglishPageName));
}

TEST_F(MeshStore, PageNamesFollowTheLanguage)
{
    EXPECT_EQ(MeshPageName(0, 1), QStringLiteral("メッシュ1"));
    EXPECT_EQ(MeshPageName(1, 12), QStringLiteral("Mesh12"));
    EXPECT_EQ(MeshPageName(2, 3), QStringLiteral("网状3"));
    Host().language = 2;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(LayerForm->MakeMesh());
    // Records are numbered from 1 and take their name when they are made, so index 2 carries the
    // number 3.
    EXPECT_EQ(FixedToStr(ModelHost->Mesh[2]->PageName), QStringLiteral("网状3"));
    EXPECT_EQ(ModelHost->MeshActivePage, 2);
}

TEST_F(MeshStore, HundredRecordsAreTheLimit)
{
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(LayerForm->MakeMesh());
    // 42 is neither 0 nor 99, the last page made, so a reset or a jump to the end would show.
    ModelHost->MeshActivePage = 42;
    MESH* last = ModelHost->Mesh[99];
    const long allocations = MemAllocationCount();
    // At the limit the call still returns true although it makes nothing, so its result does not
    // tell a caller that a record was added.
    EXPECT_TRUE(LayerForm->MakeMesh());
    EXPECT_EQ(MemAllocationCount(), allocations);
    EXPECT_EQ(ModelHost->MeshPageCnt, 100);
    EXPECT_EQ(ModelHost->MeshActivePage, 42);
    EXPECT_EQ(ModelHost->Mesh[99], last);
    EXPECT_EQ(FixedToStr(ModelHost->Mesh[99]->PageName), QStringLiteral("メッシュ100"));

    // MeshX has its own count and limit: 100 more records fit while Mesh is full.
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(LayerForm->MakeMeshX());
    EXPECT_TRUE(LayerForm->MakeMeshX());
    EXPECT_EQ(ModelHost->MeshPageCntX, 100);
    EXPECT_EQ(ModelHost->MeshActivePage, 42);  // alternate meshes never change it
}

TEST_F(MeshStore, AlternateRecordKeepsItsMaterialChoiceAndHasNoName)
{
    ASSERT_TRUE(LayerForm->MakeMeshX());
    MESH& x = *ModelHost->MeshX[0];
    EXPECT_EQ(x.PageName[0], 0);
    EXPECT_EQ(x.ExecuteClar, 256);
    // Both fields are moved off their defaults to show what InitMeshTableX leaves alone:
    // TolvexJMatSelect stays 2, while ExecuteClar goes from 3 back to 256.
    x.TolvexJMatSelect = 2;
    x.ExecuteClar = 3;
    LayerForm->InitMeshTableX(0);
    EXPECT_EQ(x.TolvexJMatSelect, 2);
    EXPECT_EQ(x.ExecuteClar, 256);
    EXPECT_EQ(ModelHost->MeshActivePage, 0);
}

TEST_F(MeshStore, FailedRecordLeavesTheCountUnchanged)
{
    ASSERT_TRUE(LayerForm->MakeMesh());
    // The record is the first block MakeMesh asks for, so this fails the record itself and not one
    // of its tables.
    MemFailNthAllocation(1);
    EXPECT_FALSE(LayerForm->MakeMesh());
    EXPECT_EQ(ModelHost->MeshPageCnt, 1);
    EXPECT_EQ(ModelHost->Mesh[1], nullptr);
    EXPECT_EQ(ModelHost->MeshActivePage, 0);
}

TEST_F(MeshStore, RecordWithoutReliefTablesIsFlat)
{
    // Record, then slot 0's table, then slot 1's table fails.
    MemFailNthAllocation(3);
    // A missing relief table does not fail the record: MakeMesh returns true, and the slots from
    // the failed one on stay null.
    ASSERT_TRUE(LayerForm->MakeMesh());
    const MESH& m = *ModelHost->Mesh[0];
    EXPECT_NE(m.UnevenTable[0], nullptr);
    EXPECT_EQ(m.UnevenTable[1], nullptr);
    EXPECT_EQ(m.UnevenTable[2], nullptr);
    // A null table reads as 128, the value a new table is filled with, so slots with and without a
    // table give the same result here.
    for (int s = 0; s < kMaterialSlots; ++s) EXPECT_EQ(MeshUnevenValue(m, s, 17), 128);

    // A scene that stored no usable table size makes no tables at all.
    ModelHost->MeshUnevenSize = 0;
    ASSERT_TRUE(LayerForm->MakeMesh());
    for (int s = 0; s < kMaterialSlots; ++s) EXPECT_EQ(ModelHost->Mesh[1]->UnevenTable[s], nullptr);
    EXPECT_FALSE(LayerForm->MakeUneven(1));
    EXPECT_EQ(MeshUnevenValue(*ModelHost->Mesh[1], 0, 0), 128);
}

TEST_F(MeshStore, DeletingARecordReleasesWhatItOwns)
{
    ASSERT_TRUE(ModelHost->MakeBInfo(4, 4));
    ASSERT_TRUE(LayerForm->MakeMesh());
    ASSERT_TRUE(MeshForm->MakeBInfMat(1, 8, 8));
    ASSERT_TRUE(MeshForm->VuxtPanelMakeBInfMat(3, 3));
    // Sanitizer builds report a leak of any of these blocks.
    ModelHost->DeleteMeshTable(0);
    EXPECT_EQ(ModelHost->Mesh[0], nullptr);
    ModelHost->DeleteMeshTable(0);  // already gone: nothing happens

    // Deleting cleared the pointer but left MeshPageCnt as it was, so these two records land at 1
    // and 2 and InitMesh meets a null entry at 0.
    ASSERT_TRUE(LayerForm->MakeMesh());  // appended after the deleted entry
    ASSERT_TRUE(LayerForm->MakeMesh());
    LayerForm->InitMesh();  // entry 0 is null: skipped
    EXPECT_EQ(ModelHost->MeshPageCnt, 0);
    EXPECT_EQ(ModelHost->MeshActivePage, 0);
    for (MESH* m : ModelHost->Mesh) EXPECT_EQ(m, nullptr);
    LayerForm->InitMesh();  // on an empty table only the counters are reset
}

}  // namespace
