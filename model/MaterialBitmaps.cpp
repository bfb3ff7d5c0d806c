// Material bitmaps of a mesh record and the mesh engine's working buffers.

#include "common/ImageGeometry.h"
#include "model/Mesh.h"
#include "model/ModelHost.h"
#include "platform/Memory.h"

#include <cstring>

// Creates, frees and writes the material bitmaps of mesh records, and manages the pixel table held
// by ModelHost. The make methods and BImgMatColorSet work on the active page's record, while the
// delete methods take a page number; both kinds go through helpers that treat a header and its
// pixel block as one unit. The pixel table is one shared pointer without a stored size:
// CreatePixelTable overwrites it, so ClosePixelTable comes before another create.
TMeshForm* MeshForm = nullptr;

namespace {
TMfSceneState::MESH* ActiveRecord()
{
    const int page = ModelHost->MeshActivePage;
    return (page >= 0 && page < kMaxMeshPages) ? ModelHost->Mesh[page] : nullptr;
}

// Header and block belong together: the header goes when the block goes.
bool RemakeMaterial(LPBITMAPINFOHEADER& info, BYTE*& block, int width, int height)
{
    // A zero width or height returns with the slot's old header and block still in place; sizes
    // refused by the next test empty the slot.
    if (width == 0 || height == 0) return false;
    if (!BitmapSizeUsable(width, height)) {
        // Zero or negative sizes or no memory: the slot is left without a block.
        FreeBitmapInfo(info);
        MemRelease(block);
        return false;
    }
    FreeBitmapInfo(info);
    ModelHost->SetBitmapInfo(info, width, height);
    // The old block goes before the new one is allocated, so a failed allocation leaves the slot
    // empty instead of restoring the former picture.
    MemRelease(block);
    if (info) block = static_cast<BYTE*>(MemAlloc(info->biSizeImage));
    if (!block) FreeBitmapInfo(info);
    return block != nullptr;
}

void ReleaseMaterial(LPBITMAPINFOHEADER& info, BYTE*& block)
{
    MemRelease(block);
    FreeBitmapInfo(info);
}
}  // namespace

void ReleaseMeshBitmaps(TMfSceneState::MESH& mesh)
{
    for (int s = 0; s < kMaterialSlots; ++s) ReleaseMaterial(mesh.BInfMat[s], mesh.BImgMat[s]);
    ReleaseMaterial(mesh.VuxtPanelBInfMat, mesh.VuxtPanelBImgMat);
}

bool TMeshForm::MakeBInfMat(int iFlag, int iWidth, int iHeight)
{
    TMfSceneState::MESH* m = ActiveRecord();
    if (!m || iFlag < 0 || iFlag >= kMaterialSlots) return false;
    return RemakeMaterial(m->BInfMat[iFlag], m->BImgMat[iFlag], iWidth, iHeight);
}

// Leaves the page's panel bitmap alone; VuxtPanelDeleteBInfMat frees that one, and
// ReleaseMeshBitmaps frees both kinds.
void TMeshForm::DeleteBInfMat(int iPage)
{
    if (iPage < 0 || iPage >= kMaxMeshPages || !ModelHost->Mesh[iPage]) return;
    TMfSceneState::MESH& m = *ModelHost->Mesh[iPage];
    for (int s = 0; s < kMaterialSlots; ++s) ReleaseMaterial(m.BInfMat[s], m.BImgMat[s]);
}

bool TMeshForm::VuxtPanelMakeBInfMat(int iWidth, int iHeight)
{
    TMfSceneState::MESH* m = ActiveRecord();
    if (!m) return false;
    return RemakeMaterial(m->VuxtPanelBInfMat, m->VuxtPanelBImgMat, iWidth, iHeight);
}

void TMeshForm::VuxtPanelDeleteBInfMat(int iPage)
{
    if (iPage < 0 || iPage >= kMaxMeshPages || !ModelHost->Mesh[iPage]) return;
    ReleaseMaterial(ModelHost->Mesh[iPage]->VuxtPanelBInfMat, ModelHost->Mesh[iPage]->VuxtPanelBImgMat);
}

// Does nothing without an active record, a valid slot or a block. X and Y are not checked here and
// must lie inside the slot's bitmap. Bytes are stored in the order blue, green, red, and the casts
// keep only the low eight bits, so 256 would become 0.
void TMeshForm::BImgMatColorSet(int iOper, int X, int Y, int iR, int iG, int iB)
{
    TMfSceneState::MESH* m = ActiveRecord();
    if (!m || iOper < 0 || iOper >= kMaterialSlots || !m->BImgMat[iOper]) return;
    const LPBITMAPINFOHEADER info = m->BInfMat[iOper];
    BYTE* p = m->BImgMat[iOper] + BitmapPixelOffset(info->biWidth, info->biHeight, X, Y);
    p[0] = BYTE(iB);
    p[1] = BYTE(iG);
    p[2] = BYTE(iR);
}

bool TMeshForm::CreatePixelTable(int iWidth, int iHeight)
{
    if (iWidth <= 0 || iHeight <= 0) return false;
    ModelHost->MeshPixelTable = static_cast<BYTE*>(MemAlloc(std::size_t(iWidth) * std::size_t(iHeight)));
    return ModelHost->MeshPixelTable != nullptr;
}

void TMeshForm::ClearPixelTable(int iWidth, int iHeight)
{
    // The size must not exceed the one given to CreatePixelTable, since nothing here can compare
    // them.
    if (ModelHost->MeshPixelTable && iWidth > 0 && iHeight > 0)
        std::memset(ModelHost->MeshPixelTable, 0, std::size_t(iWidth) * std::size_t(iHeight));
}

void TMeshForm::ClosePixelTable() { MemRelease(ModelHost->MeshPixelTable); }

bool TMeshForm::MakeBInfoW(int iWidth, int iHeight) { return ModelHost->MakeBInfoW(iWidth, iHeight); }
