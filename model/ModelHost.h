#pragma once
// TModelHost: what the image model needs of the program around it.
//
// The model's state (image buffers, scene pages, house calibration) is held
// here, together with the model's own operations on it; the few values it
// reads from the rest of the main window come through the virtual functions
// at the end. The main form TMf is the program's host (it derives from this
// class and answers those functions in mainwindow/ModelHostLink.cpp), so the
// rest of the program keeps writing Mf->BImage or Mf->MakeBInfo. Model code
// reaches its host through ModelHost, and tests of the model give it a small
// host of their own instead of the whole window.
//
// The host registers itself when constructed and unregisters when destroyed;
// there is one at a time.

#include "model/HouseState.h"
#include "model/ImageState.h"
#include "model/SceneState.h"
#include "platform/Strings.h"
#include "platform/WinTypes.h"

class TBitmap;
class TForm;
class TImage;

// The outline list of the marked part (display pixels of the simulation
// image), as the host keeps it: a MemAlloc block of capacity points, count
// of them valid, shown while the flag is set.
struct TModelOutline {
    TPoint*& points;
    int& count;
    bool& shown;
    int capacity;
};

// What the information band of the simulation image shows for the current
// part and pattern.
struct TMaterialHint {
    enum class Kind {
        None,           // no band
        Texts,          // the four texts below
        GroundTexture,  // a ground-panel texture: folder + name under the ground-panel root
        PageTexture,    // a texture of the active mesh page: folder + name under its page directory
    };
    Kind kind = Kind::None;
    UnicodeString group, name, mark, info;
    // Texture kinds: the folder part (empty unless the pattern names one) and
    // the material's file name, both as the pattern file stores them.
    UnicodeString folder;
    UnicodeString materialName;
};

class TModelHost : public TMfImageState, public TMfSceneState, public TMfHouseState {
public:
    TModelHost();
    virtual ~TModelHost();
    TModelHost(const TModelHost&) = delete;
    TModelHost& operator=(const TModelHost&) = delete;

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
    void ScanPixel(TBitmap* Bitmap, int iX, int iY, int& iR, int& iG, int& iB);
    void BImageToBImageL();
    void InitImageUndoArea();
    void SetImageUndoArea(int iX, int iY);

    // --- display refresh (model/DisplayRefresh.cpp) ---
    // Fits the working image into the simulation image control.
    void SetScaleAll();
    // Size of the simulation image control (0 x 0 without one).
    void ViewSize(int& iWidth, int& iHeight) const;
    // Samples the visible part into the display box; with the same view as
    // the last time, only where the picture changed since.
    void DisplayRefreshArea();
    // The display box is made or freed: the next refresh samples it whole.
    void ForgetDisplayBox();
    void DisplayRefreshDraw();
    void DisplayImage();
    void SetColorTextureInformation(TImage* Image, TPoint ptSize, UnicodeString usName, TColor tColor);
    // The texts of the material record the information band showed last, by
    // the record's path: a redraw reads a record only when the material
    // changed.
    struct TBandRecord {
        UnicodeString path;
        bool read = false;  // the record existed
        UnicodeString group, name, mark, info;
    };
    TBandRecord BandRecord;

    // The high-resolution companion image's files (the scaled scene, the
    // variant images of ".BMR" records) are read by files/CompanionImage.h.

    // --- layer and mesh records (model/LayerStore.cpp, model/MeshStore.cpp) ---
    void LayerMemoryFree(int iPage);
    bool MakeMeshTable(int iPage);
    bool MakeMeshTableX(int iPage);
    void DeleteMeshTable(int iPage);
    void DeleteMeshTableX(int iPage);

    // --- resolution change (model/ResolutionChange.cpp) ---
    // Scales the open scene's photograph to tmp size, centred on a grey canvas
    // of the new size, with its mask pages and meshes. False, with the scene
    // as it was, when a size is unusable or memory runs out: everything (the
    // canvas, the companion block, the active mask table, every rescaled mask
    // table) is allocated before the scene is touched, and the resampler
    // (TFileCom::Stretch) reports a missing intermediate block. Mask pages
    // are scaled with the horizontal ratio in x and the vertical one in y;
    // every write into a canvas or table is clipped. Log lines go through
    // ModelLog.
    bool ChangeResolution(int iTmpWidth, int iTmpHeight, int iNewWidth, int iNewHeight);
    // Whether the two sizes of a change are bitmap sizes the model can hold.
    static bool ResolutionSizesUsable(int iTmpWidth, int iTmpHeight, int iNewWidth, int iNewHeight);
    // The companion image loaded into the working image (files/
    // CompanionImage.h, BmeChangeResolution) scaled the same way onto a grey
    // canvas of the new size; the kept image is remade at that size. False,
    // with the images as they were, when a size is unusable or memory runs out.
    bool ChangeLoadedCompanionResolution(int iTmpWidth, int iTmpHeight, int iNewWidth, int iNewHeight);

    // ===== answered by the host =====
    // The program's language: 0 Japan, 1 other countries, 2 China.
    virtual int Language() const = 0;
    // Whether the engine fetches a texel as the mean of its footprint.
    virtual bool AreaMeanMode() const = 0;
    // Full path of the open scene file.
    virtual UnicodeString ScenePath() const = 0;
    // Part type iType: how many mesh pages it has, and the index in Mesh of
    // its c-th page. 0 pages for a type that does not exist.
    virtual int PartTypePageCount(int iType) const = 0;
    virtual int PartTypePage(int iType, int c) const = 0;
    virtual TModelOutline Outline() = 0;
    // The simulation image control the scene is shown in; null when none.
    virtual TImage* ViewImage() const = 0;
    // The scale of the design picture on screen (GetPositionDisplayRatio).
    virtual double DesignRatio() const = 0;
    // Whether a layered scene is shown smoothed.
    virtual bool SmoothDisplay() const = 0;
    // Where the drawn picture's top-left corner lies in the control.
    virtual void SetViewOrigin(int iLeft, int iTop) = 0;
    // The information band for the current part and pattern.
    virtual TMaterialHint MaterialHint() const = 0;
    // The folder ground-panel textures are kept in (program folder included).
    virtual UnicodeString GroundPanelFolder() const = 0;
    // Shows the current pattern again after the working image was replaced.
    virtual void RedrawPattern() = 0;
    // The program folder, with its trailing separator.
    virtual UnicodeString ProgramFolder() const = 0;
    // The texture folder a folder part names below the texture root of the
    // program's language (the root itself for a part that would leave it).
    virtual UnicodeString TextureFolder(const UnicodeString& folderPart) const = 0;
    // Shows an error message of the model over the main window.
    virtual void ShowModelError(const UnicodeString& text) = 0;
    // Writes one line to the program's log.
    virtual void ModelLog(const UnicodeString& text) = 0;
    // The caption of the program's message boxes.
    virtual UnicodeString DialogCaption() const = 0;
    // For one render of a texture: the variant companion image its ".BMR"
    // record names read in place of the scene's (true), or nothing (false);
    // and the scene's own companion image read back after it. The hosts
    // answer with files/CompanionImage.h (ReadBmrFile, RestoreBmeFile).
    virtual bool ReadVariantCompanion(const char16_t* textureName) = 0;
    virtual void RestoreSceneCompanion(bool variantRead) = 0;
    // The window the file questions of the core (overwrite, copy) belong to;
    // null while there is none.
    virtual TForm* DialogOwner() = 0;
};

// The host of the running model; null while there is none.
extern TModelHost* ModelHost;
