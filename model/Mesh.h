#pragma once
// TMeshForm: the mesh engine's module form. A form without controls, created
// once at start-up and never shown; it holds no data and works on the main
// form's mesh records (model/SceneState.h) and buffers (model/ImageState.h).
//
// This header holds the material bitmaps of a mesh record, the texture
// readers that fill them (BMP of its own, JPEG through platform/Jpeg) and the engine's working buffers; the mapping engine
// itself joins it. No operation here shows a message: failures are a false
// result.

#include "model/SceneState.h"
#include "platform/Strings.h"
#include "platform/WinTypes.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <functional>

class TMeshForm {
public:
    // --- material bitmaps (model/MaterialBitmaps.cpp), on Mesh[MeshActivePage] ---
    bool MakeBInfMat(int iFlag, int iWidth, int iHeight);
    void DeleteBInfMat(int iPage);
    bool VuxtPanelMakeBInfMat(int iWidth, int iHeight);
    void VuxtPanelDeleteBInfMat(int iPage);
    void BImgMatColorSet(int iOper, int X, int Y, int iR, int iG, int iB);

    // --- texture readers (model/MaterialReaders.cpp), into the active record ---
    // The file name is text in the ANSI code page, as the material opening passes it.
    bool BMPLoadFromFile(const QByteArray& asFileName, int iFlag);
    bool JPGLoadFromFile(UnicodeString usFileName, int iFlag);
    bool VuxtPanelJPGLoadFromFile(UnicodeString usFileName);

    // --- working buffers of the engine (model/MaterialBitmaps.cpp) ---
    bool CreatePixelTable(int iWidth, int iHeight);
    void ClearPixelTable(int iWidth, int iHeight);
    void ClosePixelTable();
    bool MakeBInfoW(int iWidth, int iHeight);

    // === mapping engine (model/MeshEngine.cpp, MeshPass.cpp, MeshComposite.cpp,
    // MeshRectModes.cpp, MeshTexel.cpp, MeshRaster.cpp, MeshHitTest.cpp,
    // MeshOutline.cpp, CurveGrid.cpp, MaterialOpen.cpp) ===

    // --- material opening and colour sampling (MaterialOpen.cpp) ---
    bool MaterialOpen(int iTag, UnicodeString usFileName);
    bool VuxtPanelMaterialOpen(UnicodeString usFileName);
    bool MaterialColor(int iTag, int iR, int iG, int iB);
    void SetLayerPixelColor(int iX, int iY, int iColorR, int iColorG, int iColorB, int iColorClar);
    void BImgMatColorGet(int iPage, int iOper, int X, int Y, int& iR, int& iG, int& iB);
    void MaterialMixColorGet(int iPage, int X, int Y, int iMatX, int iMatY, int& iR, int& iG, int& iB, int& iC);
    void BImageVuxtMixColorGet(int iPage, int X, int Y, int& iR, int& iG, int& iB);
    void SetPenPixelColor(int iX, int iY, int iR, int iG, int iB);

    // --- curve grid and kites (CurveGrid.cpp) ---
    void MeshCurveCalculate(int iPage);
    void KiteHandleChange(int iPage);
    void KiteHandleChangeX(int iPage);
    void KitePointCalculate(int iPage);
    void MeshResolution(double dWidth, double dHeight, int iLeft, int iTop);

    // --- the engine (MeshEngine.cpp; a pass in MeshPass.cpp, the modes in MeshRectModes.cpp) ---
    // Renders mesh page iPage into its layer page.
    void MeshExecute(int iPage);
    // The page MeshExecute was last called for, whether or not it had
    // anything to draw (0 before the first call): the page the information
    // band names a texture of, and the colour fill of the texture correction
    // form falls back to. A picture shown in place of a render of every page
    // notes the last page with NoteRenderedPage, as that render would.
    int RenderedPage() const;
    void NoteRenderedPage(int iPage);
    void MeNormMeshExecute(bool bShadowFlag, int iPage);
    void MeshRectExecute(int iPage);
    void CopyKite2Norm(int iPage, int k);
    void VuxtRightUnderMeshPosition(int iPage);
    void FlushMeNormMeshExecute(int iPage, BYTE* bMeshTable);
    void xMeNormMeshExecute(int iPage, BYTE* bMeshTable);

    // --- texel fetch, gradation and relief (MeshTexel.cpp) ---
    bool GetConvertPixel(int iPage, int iSizX, int iSizY, double dGetX, double dGetY, int iGraCol, double dCnvX,
                         double dCnvY, double dPitX, double dPitY, double dMatCntW, double dMatCntH, int* iUneAreaX,
                         int* iUneAreaY, double dRatX, double dRatY, bool bArrMode, int& iSetR, int& iSetG,
                         int& iSetB, int& iClar);
    void SetGraduationPixel(int iPage, int iGraCol, double dCnvX, double dCnvY, double dMatCntW, double dMatCntH,
                            int& iR, int& iG, int& iB);
    void SetUnevenPixel(int iPage, double dPitX, double dPitY, int* iUneAreaX, int* iUneAreaY, int& iR, int& iG,
                        int& iB);

    // --- scan lines and edge coverage (MeshRaster.cpp) ---
    void PolygonScanLine(int iY, int& iCnt, int* iPtX, int* iSet, int iAntiCnt, const int* iAntiX,
                         const int* iAntiY);
    void MeshScanLine(int iY, int iAreaCnt, const int* iAreaX, const int* iAreaY, int& iCnt, int* iPtX, int* iSet);
    void MaskDataSet(int iAntiCnt, const int* iAntiX, const int* iAntiY, BYTE* AntiAreaTable);
    void MeshAntiArea(int iPage, BYTE* AntiAreaTable);
    void KiteAntiArea(int iPage, int k, BYTE* AntiAreaTable);

    // --- hit test, mask values, material rotation (MeshHitTest.cpp) ---
    bool MeshGetPreviewPoint(int iMouseX, int iMouseY, int& iFindPage);
    int MaskEnableCheck(int iPage, int iX, int iY, int iPosX = 0, int iPosY = 0, int iWidth = 0, int iHeight = 0,
                        bool bMaskAntiMode = false, const BYTE* bMaskAnti = nullptr);
    void GetMaterialRotatePosition(int iPage, int iPrX, int iPrY, double& dMatX, double& dMatY);

    // --- part outline (MeshOutline.cpp) ---
    bool GetRoundLine(int iType);
    void MeNormMeshRoundLine(int iPage);
    void MeKiteMeshRoundLine(int iPage);
    void MeHousMeshRoundLine(int iPage, int iHead);
    void SignalBackup();

    // Module state of the panel mapping mode (no operation enables it).
    bool VuxtExeMode = false;
    double VuxtLastPosX = 0.0;
    double VuxtLastPosY = 0.0;
    LPBITMAPINFOHEADER BInfoVuxt = nullptr;
    BYTE* BImageVuxt = nullptr;
};

extern TMeshForm* MeshForm;

// Releases the three material bitmaps and the panel texture bitmap that a
// mesh record owns, clearing their pointers.
void ReleaseMeshBitmaps(TMfSceneState::MESH& mesh);

// The material BMP reader over the bytes of a file. makeBlock is asked once,
// after the whole file has been checked, for a zero-filled 24-bit block of
// width x height (image buffer layout) and returns it, or null when it cannot
// be made. Reads 1, 4, 8, 24 and 32 bits per pixel, uncompressed; never reads
// outside data[0, size). False for anything it cannot read.
using MaterialBlockMaker = std::function<BYTE*(int width, int height)>;
bool DecodeMaterialBmp(const std::uint8_t* data, std::size_t size, const MaterialBlockMaker& makeBlock);
