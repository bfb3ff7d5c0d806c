#pragma once
// TLayerForm: the store of the scene's layer, mask and mesh pages.
//
// A module form without controls, created once at start-up and never shown;
// it holds no data and works on the members of the model host (layers,
// masks and mesh records of model/SceneState.h, buffers of
// model/ImageState.h). Every allocation failure is reported by a false
// result; nothing here shows a message.

#include "platform/Strings.h"

class TLayerForm {
public:
    // --- layer store (model/LayerStore.cpp) ---
    // Resets layer pages iStart..99 to their defaults and names; frees nothing.
    void InitTable(int iStart);
    void InitLayer();
    bool LayerProMemoryAlloc();
    bool MakeLayer();
    // Fits layer page iPage's rectangle to the changed area LayerImageArea.
    bool LayerMemoryAlloc(int iPage, bool bPanelDown);
    void LayerMemoryFree(int iPage);
    void ActiveToImage();
    void ImageToActive();
    // Rebuilds the layer composite BImageL from the working image and the shown layers.
    void DisplayImage();

    // --- mask store (model/LayerStore.cpp) ---
    bool MaskMemoryAlloc(int iPage);
    void MaskMemoryFree(int iPage);
    void InitMask();
    bool MaskProMemoryAlloc();
    bool MakeMask();
    void MaskImageToActive();

    // --- mesh store (model/MeshStore.cpp) ---
    void InitMeshTable(int i);
    void InitMeshTableX(int i);
    bool MakeUneven(int iPage);
    bool MakeUnevenX(int iPage);
    void DeleteUneven(int iPage);
    void DeleteUnevenX(int iPage);
    bool MakeMesh();
    bool MakeMeshX();
    void InitMesh();
    void InitMeshX();
};

extern TLayerForm* LayerForm;

// Page names of new pages in the user-interface language.
UnicodeString LayerPageName(int windowsLanguage, int pageNumber);
UnicodeString MaskPageName(int windowsLanguage, int pageNumber);
UnicodeString MeshPageName(int windowsLanguage, int pageNumber);
