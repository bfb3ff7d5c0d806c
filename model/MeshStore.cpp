// The mesh store: records of Mesh and MeshX, their defaults and their
// unevenness (relief) tables.

#include "model/Layer.h"
#include "model/Mesh.h"
#include "model/ModelHost.h"
#include "platform/Memory.h"

#include <cstring>

namespace {
using MESH = TMfSceneState::MESH;

// Gives the slot a new block, replacing any record already there. If the allocation fails, the old
// record is already gone and the slot is left null. Only the relief table pointers are set here;
// the defaults come from WriteDefaults.
bool MakeRecord(MESH*& entry)
{
    // A record still in the entry gives back what it owns before its block goes.
    if (entry) {
        ReleaseMeshBitmaps(*entry);
        for (BYTE*& table : entry->UnevenTable) MemRelease(table);
        MemRelease(entry);
    }
    entry = static_cast<MESH*>(MemAlloc(sizeof(MESH)));
    if (!entry) return false;
    // WriteDefaults releases whatever these pointers hold, so they must be null before it first
    // runs on a new record.
    for (BYTE*& table : entry->UnevenTable) table = nullptr;
    return true;
}

// Resets a record in place. It ends with no relief tables, so MakeUneven has to come after it, not
// before. PageName is left untouched.
void WriteDefaults(MESH& m, bool withMatSelect)
{
    // Re-initialising a live record gives back what it owns instead of
    // losing the blocks behind the cleared pointers.
    ReleaseMeshBitmaps(m);
    for (BYTE*& table : m.UnevenTable) MemRelease(table);
    m.PageShow = true;
    for (int s = 0; s < kMaterialSlots; ++s) {
        m.BInfMat[s] = nullptr;
        m.BImgMat[s] = nullptr;
        m.UnevenTable[s] = nullptr;
        m.MaterialReadFlag[s] = false;
        m.MaterialColorFlag[s] = false;
        m.IvraGroundTexFlag[s] = false;
        m.IvraGlazingColFlag[s] = false;
        m.TextureName[s][0] = 0;
        m.MatCntX[s] = 1.0;
        m.MatCntY[s] = 1.0;
        m.MatMethodMode[s] = false;
        m.ShadowFlag[s] = false;
        m.GradFlag[s] = false;
        m.UnevenFlag[s] = false;
        m.GradType[s] = 0;
        m.ClarFlag[s] = 0;
        m.MeshRotateMode[s] = 0;
        m.GradColor[s][0] = 255;
        m.GradColor[s][1] = 0;
        m.GradColor[s][2] = 255;
        m.GradColor[s][3] = 0;
        for (int k = 0; k < 2; ++k) {
            m.AutoSetX[s][k] = 0;
            m.AutoSetY[s][k] = 0;
            m.AutoSetSize[s][k] = 1000;
        }
    }
    // MeshX records come here with false and keep the value they have.
    if (withMatSelect) m.TolvexJMatSelect = 0;
    m.TolvexJIvraMatGroundSelect = 0;
    m.IvraGlazingBaseColor = 0;
    m.Type = 0;
    m.DisplayMode = 0;
    m.BaseColor = 0;
    m.ExecuteMode = 0;
    m.MeshMapMethod = false;
    m.ChildFolderFlag = false;
    m.GroupName[0] = 0;
    m.ExecuteClar = 256;
    // Pages count from 0, so 0 would name the first page; -1 is no valid index.
    m.MaskDefinePage = -1;
    m.ExtendMeshPage = -1;
}

// Side of every unevenness table; a table is side * side bytes.
bool UnevenBytes(std::size_t& bytes)
{
    const int side = ModelHost->MeshUnevenSize;
    // The upper bound keeps the square within 32 bits: 65535 * 65535 is 4294836225, while 65536 *
    // 65536 would be 2^32.
    if (side <= 0 || side > 65535) return false;
    // Widened before multiplying, since an int product would overflow from a side of 46341 on.
    bytes = std::size_t(side) * std::size_t(side);
    return true;
}

// Replaces the tables one by one and stops at the first failure, so false can leave some slots
// with new flat tables.
bool MakeUnevenTables(MESH* m)
{
    if (!m) return false;
    std::size_t bytes = 0;
    const bool sized = UnevenBytes(bytes);
    for (BYTE*& table : m->UnevenTable) {
        MemRelease(table);
        if (!sized) return false;
        table = static_cast<BYTE*>(MemAlloc(bytes));
        if (!table) return false;
        std::memset(table, kUnevenFlat, bytes);
    }
    return true;
}

void DeleteUnevenTables(MESH* m)
{
    if (!m) return;
    for (BYTE*& table : m->UnevenTable) MemRelease(table);
}

// A bad index and an empty slot both give null, so callers need only one test.
MESH* Entry(MESH* const* table, int i) { return (i >= 0 && i < kMaxMeshPages) ? table[i] : nullptr; }
}  // namespace

// Fills the slot only; the page count and the defaults are left to the caller, as in MakeMesh.
bool TModelHost::MakeMeshTable(int iPage)
{
    if (iPage < 0 || iPage >= kMaxMeshPages) return false;
    return MakeRecord(Mesh[iPage]);
}

bool TModelHost::MakeMeshTableX(int iPage)
{
    if (iPage < 0 || iPage >= kMaxMeshPages) return false;
    return MakeRecord(MeshX[iPage]);
}

void TModelHost::DeleteMeshTable(int iPage)
{
    MESH* m = Entry(Mesh, iPage);
    if (!m) return;
    // The panel texture bitmap goes with the record as well; nothing else
    // would ever release it.
    ReleaseMeshBitmaps(*m);
    // The table pointers live inside the record, so they are released before its block.
    DeleteUnevenTables(m);
    MemRelease(Mesh[iPage]);
}

void TModelHost::DeleteMeshTableX(int iPage)
{
    MESH* m = Entry(MeshX, iPage);
    if (!m) return;
    DeleteUnevenTables(m);
    ReleaseMeshBitmaps(*m);
    MemRelease(MeshX[iPage]);
}

void TLayerForm::InitMeshTable(int i)
{
    if (MESH* m = Entry(ModelHost->Mesh, i)) WriteDefaults(*m, true);
}

void TLayerForm::InitMeshTableX(int i)
{
    if (MESH* m = Entry(ModelHost->MeshX, i)) WriteDefaults(*m, false);
}

// A page without a record reaches the helpers as null: making then returns false and deleting does
// nothing.
bool TLayerForm::MakeUneven(int iPage) { return MakeUnevenTables(Entry(ModelHost->Mesh, iPage)); }
bool TLayerForm::MakeUnevenX(int iPage) { return MakeUnevenTables(Entry(ModelHost->MeshX, iPage)); }
void TLayerForm::DeleteUneven(int iPage) { DeleteUnevenTables(Entry(ModelHost->Mesh, iPage)); }
void TLayerForm::DeleteUnevenX(int iPage) { DeleteUnevenTables(Entry(ModelHost->MeshX, iPage)); }

// Appends a page and makes it active. With 3 pages, the record goes into slot 3, is named as page
// 4, and the count becomes 4. A full table returns true with nothing added.
bool TLayerForm::MakeMesh()
{
    const int n = ModelHost->MeshPageCnt;
    if (n >= kMaxMeshPages) return true;
    // The count is raised only after this succeeds, so a failed allocation adds no page.
    if (!ModelHost->MakeMeshTable(n)) return false;
    InitMeshTable(n);
    StrToFixed(ModelHost->Mesh[n]->PageName, MeshPageName(ModelHost->Language(), n + 1));
    ModelHost->MeshPageCnt = n + 1;
    // A record without its relief tables still renders, flat (MeshUnevenValue).
    MakeUneven(n);
    ModelHost->MeshActivePage = n;
    return true;
}

// Like MakeMesh, but it sets no page name and no active page.
bool TLayerForm::MakeMeshX()
{
    const int n = ModelHost->MeshPageCntX;
    if (n >= kMaxMeshPages) return true;
    if (!ModelHost->MakeMeshTableX(n)) return false;
    InitMeshTableX(n);
    ModelHost->MeshPageCntX = n + 1;
    MakeUnevenX(n);
    return true;
}

void TLayerForm::InitMesh()
{
    // DeleteMeshTable leaves the count alone, so the loop bound holds until the reset below; empty
    // slots are skipped.
    for (int i = 0; i < ModelHost->MeshPageCnt && i < kMaxMeshPages; ++i) ModelHost->DeleteMeshTable(i);
    ModelHost->MeshPageCnt = 0;
    ModelHost->MeshActivePage = 0;
}

void TLayerForm::InitMeshX()
{
    for (int i = 0; i < ModelHost->MeshPageCntX && i < kMaxMeshPages; ++i) ModelHost->DeleteMeshTableX(i);
    ModelHost->MeshPageCntX = 0;
}
