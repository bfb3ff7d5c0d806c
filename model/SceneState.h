#pragma once
// The scene's pages as the model host holds them: mesh records (one memory
// block each, reached through Mesh/MeshX), the inline layer and mask tables,
// the rows of the mesh panel list and the counters that go with them.
//
// These are plain records: the layer, mask and mesh stores (model/Layer.h)
// make, fill and release what they point to. A mesh record is zero-filled when
// made, so every field below must stay a plain value (no constructors, no
// owning members); the static_asserts keep it that way.

#include "platform/WinTypes.h"

#include <cstddef>
#include <type_traits>

inline constexpr int kMaxMeshPages = 100;
inline constexpr int kMaxLayerPages = 100;
inline constexpr int kMaxMaskPages = 100;
inline constexpr int kMaxMeshPanelRows = 200;
inline constexpr int kMaterialSlots = 3;
inline constexpr int kMaxGridPoints = 65;
inline constexpr int kMaxCurvePoints = 650;
inline constexpr int kMaxKites = 32;
inline constexpr int kMaxKitePoints = 17;
inline constexpr int kMaxKiteHandles = 9;
inline constexpr int kMaxKitePathPoints = 90;
inline constexpr int kRandomTiles = 100;
// An unevenness value of 128 is a flat surface.
inline constexpr BYTE kUnevenFlat = 128;

struct TMfSceneState {
    // One part of the scene (a mesh page). Three material slots: slot 0 is
    // the applied material, slots 1 and 2 the further materials of a mix.
    struct MESH {
        // Owned blocks
        LPBITMAPINFOHEADER BInfMat[kMaterialSlots];
        BYTE* BImgMat[kMaterialSlots];
        BYTE* UnevenTable[kMaterialSlots];

        // Kind and compositing
        int Type;
        int DisplayMode;
        bool MeshMapMethod;
        int BaseColor;
        int ExecuteClar;
        int ExecuteMode;
        int Color[3];

        // Material slots
        bool MaterialReadFlag[kMaterialSlots];
        char16_t TextureName[kMaterialSlots][260];
        bool MaterialColorFlag[kMaterialSlots];
        int MaterialColorRGB[kMaterialSlots][3];
        char16_t MaterialName[kMaterialSlots][257];
        bool IvraGroundTexFlag[kMaterialSlots];
        bool IvraGlazingColFlag[kMaterialSlots];
        int IvraGlazingColor[kMaterialSlots][3];

        // Panel texture (one per record)
        LPBITMAPINFOHEADER VuxtPanelBInfMat;
        BYTE* VuxtPanelBImgMat;
        bool VuxtPanelTextureFlag;
        char16_t VuxtPanelTextureName[260];
        double VuxtMatCntX;
        double VuxtMatCntY;

        // House-mode window colour
        bool HouseWindowColorSetFlag;
        char16_t HouseWindowPageDirectory[260];
        char16_t HouseWindowColorName[260];
        int HouseWindowColor[3];

        // Mapping parameters per slot
        double MatCntX[kMaterialSlots];
        double MatCntY[kMaterialSlots];
        bool MatMethodMode[kMaterialSlots];
        bool ShadowFlag[kMaterialSlots];
        bool GradFlag[kMaterialSlots];
        int GradType[kMaterialSlots];
        int GradColor[kMaterialSlots][4];
        int ClarFlag[kMaterialSlots];
        int ClarColor[kMaterialSlots][3];
        int ClarRange[kMaterialSlots];
        bool DropShadowFlag[kMaterialSlots];
        int DropShadowSize[kMaterialSlots][3];
        int MeshRotateMode[kMaterialSlots];
        bool UnevenFlag[kMaterialSlots];
        bool RandomFlag[kMaterialSlots];
        BYTE RandomTable[kMaterialSlots][kRandomTiles][kRandomTiles];
        int AutoSetX[kMaterialSlots][2];
        int AutoSetY[kMaterialSlots][2];
        int AutoSetSize[kMaterialSlots][2];
        double EstimateCoef[kMaterialSlots];
        bool MatArrangeMode[kMaterialSlots];

        // Mixed arrangement
        bool MixFlag;
        int MixGraphCnt;
        bool MixArrangeRead[kMaterialSlots];
        int MixArrangePer[kMaterialSlots];
        BYTE MixArrangeRandom[kRandomTiles][kRandomTiles];

        // Catalogue choices and ghost
        int TolvexJMatSelect;
        int TolvexJIvraMatGroundSelect;
        int IvraGlazingBaseColor;
        bool GhostMode;

        // Tone correction
        int CorrectionRed;
        int CorrectionGreen;
        int CorrectionBlue;
        int CorrectionBright;

        // Control grid
        int Mcnt[2];
        int Mpx[kMaxGridPoints][kMaxGridPoints];
        int Mpy[kMaxGridPoints][kMaxGridPoints];

        // Curve grid
        int Ccnt[2];
        int Cpx[kMaxCurvePoints][kMaxCurvePoints];
        int Cpy[kMaxCurvePoints][kMaxCurvePoints];

        // Kite mesh
        int KhdCnt;
        int KhdCntLenear;
        int Khdx[kMaxKiteHandles];
        int Khdy[kMaxKiteHandles];
        int KhCnt;
        int Khx[kMaxKitePathPoints];
        int Khy[kMaxKitePathPoints];
        int KiteOper;
        int KitePage;
        int Kmcx[kMaxKites];
        int Kmcy[kMaxKites];
        int Kcnt[2];
        int Kpx[kMaxKites][kMaxKitePoints][kMaxKitePoints];
        int Kpy[kMaxKites][kMaxKitePoints][kMaxKitePoints];
        double Kscl[kMaxKites];
        int KiteRatio;
        int KiteSize;
        int KiteSameFlag;

        // Page identity, grouping and folders
        bool PageShow;
        char16_t OriginalPageName[257];
        char16_t PageName[257];
        char16_t GroupName[31];
        char16_t EnglishPageName[257];
        int GroupNumber;
        char16_t PageDirectory[260];
        bool ChildFolderFlag;
        char16_t ChildFolderName[260];
        bool QuenzChildFolderFlag;
        char16_t QuenzChildFolderName[260];
        int MaskDefinePage;
        int LayerDefinePage;
        int MaskEdgeWaterMode;
        int ExtendMeshPage;
        bool AtMarkFlag;
    };

    // One layer page: the rendered colour of one part over its rectangle.
    struct LAYER {
        LPBITMAPINFOHEADER BInfo = nullptr;
        BYTE* BImage = nullptr;
        BYTE* Table = nullptr;  // coverage, one byte a pixel, top-down
        bool PageMake = false;
        int PageFront = 0;
        bool PageShow = false;
        int PageClar = 0;
        char16_t PageName[31] = {};
        TPoint Pos;  // (0, 0) when constructed
    };

    // One mask page: 255 protects a pixel of its rectangle from every material.
    struct MASK {
        BYTE* Table = nullptr;
        bool PageMake = false;
        char16_t PageName[31] = {};
        TPoint Pos;
        int Width = 0;
        int Height = 0;
        int ColorNumber = 0;
    };

    // One row of the mesh panel list (parts and part folders of the scene).
    struct MESHPANELTABLE {
        int Front = 0;
        int Kind = 0;  // 0 page at top level, 1 page in a folder, 2 folder row
        bool FolderShow = false;
        bool FolderPlusMinus = false;
        char16_t FolderName[31] = {};
    };

    MESH* Mesh[kMaxMeshPages] = {};
    MESH* MeshX[kMaxMeshPages] = {};
    int MeshUnevenSize = 0;
    int MeshPageCnt = 0;
    int MeshPageCntX = 0;
    int MeshActivePage = 0;
    int MaterialOper = 0;
    int MeshLotCnt = 0;
    LAYER Layer[kMaxLayerPages];
    int LayerPageCnt = 0;
    int LayerActivePage = 0;
    MASK Mask[kMaxMaskPages];
    int MaskPageCnt = 0;
    int MaskActivePage = 0;

    // Scene-file bookkeeping.
    MESHPANELTABLE MeshPanelTable[kMaxMeshPanelRows];
    int MeshPanelCnt = 0;
    int MeshPanelActive = 0;
    bool QVAFileMeshInitMode = false;
    int TolvexJQvaNumber = 0;
};

// A mesh record lives in a zero-filled block: it must be a plain record.
static_assert(std::is_trivially_copyable_v<TMfSceneState::MESH>);
static_assert(std::is_trivially_default_constructible_v<TMfSceneState::MESH>);
static_assert(sizeof(bool) == 1);

// Relief value of one position of a slot's unevenness table. A record whose
// table could not be made is flat there: the relief step reads through this
// and never through a missing table.
inline BYTE MeshUnevenValue(const TMfSceneState::MESH& mesh, int slot, std::size_t index)
{
    if (slot < 0 || slot >= kMaterialSlots) return kUnevenFlat;
    const BYTE* table = mesh.UnevenTable[slot];
    return table ? table[index] : kUnevenFlat;
}
