// Clearing a part type's material in the current pattern, and exchanging a
// mesh page's geometry with its alternate page.

#include "mainwindow/Main.h"
#include "mainwindow/SimScreen.h"

#include "common/WaitCursor.h"
#include "model/Layer.h"
#include "model/Mesh.h"
#include "platform/Dialogs.h"
#include "platform/Memory.h"

#include <cstring>
#include <utility>

// Does two jobs on mesh pages: exchanging the settings of a Mesh page with a MeshX page, and
// clearing the material of a part type. Clearing starts in SetSimMatClear, which asks the user,
// lets ClearPartTypePages reset the pages of the type, then resets the matching Setdata entry, so
// that the pages and the pattern record agree before the screen is drawn again.
void swap_b(bool& a, bool& b)
{
    const bool t = a;
    a = b ? true : false;
    b = t ? true : false;
}

void swap_i(int& a, int& b)
{
    std::swap(a, b);
}

void swap_d(double& a, double& b)
{
    std::swap(a, b);
}

// Exchanges contents, not pointers, so a pointer held to either page stays valid but then sees the
// other page's values. GroupNumber, GroupName and PageName are not exchanged, so each page keeps
// its part type. A bad index or a null page ends the call before anything changes.
void TMf::SwapMeshToMeshX(int iPage, int iPageX)
{
    if (iPage < 0 || iPage >= kMaxMeshPages || iPageX < 0 || iPageX >= kMaxMeshPages) return;
    if (!Mesh[iPage] || !MeshX[iPageX]) return;
    MESH& a = *Mesh[iPage];
    MESH& b = *MeshX[iPageX];
    swap_i(a.MaskDefinePage, b.MaskDefinePage);
    swap_b(a.AtMarkFlag, b.AtMarkFlag);
    swap_i(a.Type, b.Type);
    swap_i(a.DisplayMode, b.DisplayMode);
    swap_b(a.MeshMapMethod, b.MeshMapMethod);
    swap_i(a.BaseColor, b.BaseColor);
    for (int c = 0; c < 3; ++c) swap_i(a.Color[c], b.Color[c]);
    swap_i(a.ExecuteMode, b.ExecuteMode);
    swap_i(a.ExecuteClar, b.ExecuteClar);
    swap_i(a.MaskEdgeWaterMode, b.MaskEdgeWaterMode);
    // Both factors are widened before the multiplication, so the product is not formed in int. A
    // size of 256 gives 65536 bytes per table; zero or less gives 0, which skips the table
    // exchange in every slot.
    const std::size_t reliefBytes = MeshUnevenSize > 0 ? std::size_t(MeshUnevenSize) * std::size_t(MeshUnevenSize) : 0;
    for (int s = 0; s < kMaterialSlots; ++s) {
        swap_d(a.MatCntX[s], b.MatCntX[s]);
        swap_d(a.MatCntY[s], b.MatCntY[s]);
        swap_b(a.MatMethodMode[s], b.MatMethodMode[s]);
        swap_b(a.ShadowFlag[s], b.ShadowFlag[s]);
        swap_b(a.GradFlag[s], b.GradFlag[s]);
        swap_i(a.GradType[s], b.GradType[s]);
        for (int c = 0; c < 4; ++c) swap_i(a.GradColor[s][c], b.GradColor[s][c]);
        swap_i(a.ClarFlag[s], b.ClarFlag[s]);
        for (int c = 0; c < 3; ++c) swap_i(a.ClarColor[s][c], b.ClarColor[s][c]);
        swap_i(a.ClarRange[s], b.ClarRange[s]);
        swap_b(a.DropShadowFlag[s], b.DropShadowFlag[s]);
        for (int c = 0; c < 3; ++c) swap_i(a.DropShadowSize[s][c], b.DropShadowSize[s][c]);
        swap_i(a.MeshRotateMode[s], b.MeshRotateMode[s]);
        swap_b(a.UnevenFlag[s], b.UnevenFlag[s]);
        swap_i(a.AutoSetX[s][0], b.AutoSetX[s][0]);
        swap_i(a.AutoSetY[s][0], b.AutoSetY[s][0]);
        swap_i(a.AutoSetX[s][1], b.AutoSetX[s][1]);
        swap_i(a.AutoSetY[s][1], b.AutoSetY[s][1]);
        swap_i(a.AutoSetSize[s][0], b.AutoSetSize[s][0]);
        swap_i(a.AutoSetSize[s][1], b.AutoSetSize[s][1]);
        // The tables keep their own blocks; only their bytes change places.
        if (reliefBytes && a.UnevenTable[s] && b.UnevenTable[s]) {
            BYTE* temp = static_cast<BYTE*>(MemAlloc(reliefBytes));
            if (temp) {
                std::memcpy(temp, a.UnevenTable[s], reliefBytes);
                std::memcpy(a.UnevenTable[s], b.UnevenTable[s], reliefBytes);
                std::memcpy(b.UnevenTable[s], temp, reliefBytes);
                MemRelease(temp);
            }
        }
    }
    swap_i(a.Mcnt[0], b.Mcnt[0]);
    swap_i(a.Mcnt[1], b.Mcnt[1]);
    // The whole grid changes places whatever Mcnt holds, so no point of the old page is left
    // behind.
    for (int i = 0; i < kMaxGridPoints; ++i)
        for (int j = 0; j < kMaxGridPoints; ++j) {
            swap_i(a.Mpx[i][j], b.Mpx[i][j]);
            swap_i(a.Mpy[i][j], b.Mpy[i][j]);
        }
}

// Uses t as an index without checking it, so the caller must pass a part type below SimPageCnt, as
// SetSimMatClear does.
void ClearPartTypePages(TMf& mf, int t)
{
    for (int g = 0; g < mf.SimTypeGroupCnt[t]; ++g) {
        const int p = mf.SimTypeReal[t][g];
        if (p < 0 || p >= mf.MeshPageCnt || !mf.Mesh[p]) continue;
        TMf::LAYER& layer = mf.Layer[p];
        if (layer.PageMake && layer.Table && layer.BInfo) {
            // The table holds one byte per pixel: a 640 by 480 layer clears 307200 bytes.
            std::memset(layer.Table, 0, std::size_t(layer.BInfo->biWidth) * std::size_t(layer.BInfo->biHeight));
            NoteLayerPageChanged(p);
        }
        TMf::MESH& m = *mf.Mesh[p];
        // MaterialColor is given no page number, so the active page is set before the call. After
        // the loop it stays on the last page handled.
        mf.MeshActivePage = p;
        // Must come before the flag is reset on the next line, since the old value decides whether
        // the call is made.
        if (m.MaterialReadFlag[0]) MeshForm->MaterialColor(0, 0, 0, 0);
        m.MaterialReadFlag[0] = false;
        m.MaterialColorFlag[0] = false;
        m.CorrectionRed = m.CorrectionGreen = m.CorrectionBlue = m.CorrectionBright = 0;
        m.HouseWindowColorSetFlag = false;
    }
}

void TMf::SetSimMatClear(int iTag)
{
    if (iTag < 0 || iTag >= SimPageCnt) return;
    if (MessageBox(this, QStringLiteral("素材をクリアしますか？"), QStringLiteral("素材クリア"),
                   MB_YESNO | MB_TOPMOST) != IDYES)
        return;
    TWaitCursor wait;
    ClearPartTypePages(*this, iTag);
    // One entry per set, pattern and part type, so the other patterns keep their materials.
    SETDATA& e = Setdata[SetDataNow][OperImagePattern][iTag];
    e.MaterialColorFlag = e.MaterialReadFlag = false;
    e.CorrectionRed = e.CorrectionGreen = e.CorrectionBlue = e.CorrectionBright = 0;
    e.IvraGroundTexFlag = e.IvraGlazingColFlag = e.VuxtPanelTextureFlag = e.HouseWindowColorSetFlag = false;
    // The pattern bar, the part type's picture and the strip's marks.
    SetColorPattern();
    FillMaterialPicture(SimTypeTexImage[iTag], 0x505050);
    DisplayColTexImage(false);
    // In a house-mode scene every page is rendered again.
    if (HouseProjectMode)
        for (int i = 0; i < MeshPageCnt; ++i) {
            TWaitCursor pageWait;
            MeshForm->MeshExecute(i);
        }
    ImageModified = true;
    FinishRender(*this, {.show = true, .estimate = true});
}
