#pragma once
// TMf: the main form, hub of the program's state.
//
// Each subsystem declares the members it owns in a plain struct in its own
// folder; TMf composes them, so code keeps writing Mf->BImage and a reader
// finds the owner of BImage in model/ImageState.h. The TMf methods of a
// subsystem are defined in that subsystem's folder (named beside each group
// below). There is one TMf per run, created on the heap and reached through Mf.

#include "catalogue/FolderTreeState.h"
#include "catalogue/PaletteState.h"
#include "mainwindow/MainState.h"
#include "mainwindow/SimulationState.h"
#include "model/HouseState.h"
#include "model/ImageState.h"
#include "model/SceneState.h"
#include "platform/Strings.h"
#include "platform/WinTypes.h"

// The platform form (TForm) becomes the first base once the platform's
// windows land; the main window's controls join with it.
class TMf : public TMfMainState,
            public TMfImageState,
            public TMfSceneState,
            public TMfHouseState,
            public TMfSimulationState,
            public TMfPaletteState,
            public TMfFolderTreeState {
public:
    TMf();
    ~TMf();
    TMf(const TMf&) = delete;
    TMf& operator=(const TMf&) = delete;

    // --- image buffers and coordinates (model/ImageBuffers.cpp) ---
    void SetBitmapInfo(LPBITMAPINFOHEADER& bInfo, int iWidth, int iHeight);
    bool MakeBInfo(int iWidth, int iHeight);
    bool MakeBInfo2(int iWidth, int iHeight);
    bool MakeBInfoM(int iWidth, int iHeight);
    bool MakeBInfoW(int iWidth, int iHeight);
    bool MakeBInfMulti(int iCnt, int iWidth, int iHeight);
    // Display box at the screen's size; false (no block) when it cannot be made.
    bool MakeBInfBox();
    // All nine pattern blocks or none: true when every slot holds a block of
    // the working image's size.
    bool MakeBInfoPattern();
    void DisplayPointToRealPoint(int X, int Y, int& iX, int& iY);
    void RealPointToDisplayPoint(int X, int Y, int& iX, int& iY);
    void PixelPointToMMPoint(int X, int Y, int& iX, int& iY);
    void MMPointToPixelPoint(int X, int Y, int& iX, int& iY);
    int GetPositionDisplayRatio(int iPos);
    // Fits the 1920 x 1017 design picture into a control of width x height
    // (DisplayRatio, DisplayLeft, DisplayTop).
    void SetDesignLayout(int iControlWidth, int iControlHeight);
    // Releases every buffer of the image model that exists (shut-down).
    void FreeImageBuffers();

    // --- pixel access and undo rectangle (model/PixelAccess.cpp) ---
    void BImageColorGet(int X, int Y, int& iR, int& iG, int& iB);
    void BImageColorSet(int X, int Y, int iR, int iG, int iB);
    void BImageLColorGet(int X, int Y, int& iR, int& iG, int& iB);
    void BImageLColorSet(int X, int Y, int iR, int iG, int iB);
    void BLayerActiveColorGet(int X, int Y, int& iR, int& iG, int& iB);
    void BLayerActiveColorSet(int X, int Y, int iR, int iG, int iB);
    void BLayerImageColorGet(int iPage, int X, int Y, int& iR, int& iG, int& iB);
    void BLayerImageColorSet(int iPage, int X, int Y, int iR, int iG, int iB);
    void BImageToBImageW();
    void BImageToBImageL();
    void InitImageUndoArea();
    void SetImageUndoArea(int iX, int iY);

    // --- high-resolution companion image (model/CompanionImage.cpp) ---
    bool ScaledQvaFileExecute();
    void ScaledQvaFilePutback(bool bScaledFlag);
    bool ReadBmrFile(const char16_t* wcFileName);
    void RestoreBmeFile(bool bBmrFlag);

    // --- layer and mesh records (model/LayerStore.cpp, model/MeshStore.cpp) ---
    void LayerMemoryFree(int iPage);
    bool MakeMeshTable(int iPage);
    bool MakeMeshTableX(int iPage);
    void DeleteMeshTable(int iPage);
    void DeleteMeshTableX(int iPage);

    // --- patterns (simulation screen) ---
    void DisplayColorPattern(int iPattern, bool bFlag);
};

extern TMf* Mf;
