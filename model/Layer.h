#pragma once
// TLayerForm: the store of the scene's layer, mask and mesh pages.
//
// A module form without controls, created once at start-up and never shown;
// it holds no data and works on the members of the model host (layers,
// masks and mesh records of model/SceneState.h, buffers of
// model/ImageState.h). Every allocation failure is reported by a false
// result; nothing here shows a message.
//
// The layer composite (BImageL, model/LayerStore.cpp) is built again only
// where something changed, and the code that changes its inputs says so:
// NoteLayerPageChanged for a page's contents or place (the engine's and the
// house renderer's write of the active layer into the page, the clearing of a
// page's coverage, a page fitted, moved or freed), NoteCompositeWritten for
// pixels written straight into the composite (the part highlight, single-pixel
// writes) and NoteCompositeStale for anything else (the photograph, the BME
// picture or the composite made, loaded or written, a resolution change).
// DisplayChangedImage (used after a render) compares what the composite was
// last built from (the picture buffers, the page count, every page's order,
// shown flag, opacity, place and buffers) with the present state and builds
// the whole picture when anything differs or a stale note came, otherwise only
// the rectangle of the notes since; DisplayImage always builds the whole
// picture. Pixels are independent, so both give the same bytes. The
// composite's changes are counted (CompositeSerial, CompositeChangedSince: the
// union of the areas changed after a count, the whole picture when a change
// was not told by area or the short log no longer reaches back); the display
// box and the pattern picture store (StorePatternPicture: a slot stored from
// the same composite before takes only the changed columns of the changed
// rows; ForgetPatternPictures when a slot is made or written another way) keep
// the count they last saw. The record is part of the render state
// (model/RenderState.h).

#include "platform/Strings.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>

// A rectangle of image pixels (columns x0..x1, rows y0..y1 from the top,
// inclusive); empty when x0 > x1 or y0 > y1.
struct PictureArea {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool Empty() const { return x0 > x1 || y0 > y1; }
    void Add(const PictureArea& o);
    PictureArea Clipped(int width, int height) const;
};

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
    // The same result, built again only where something changed since the
    // last composite (the pages' changes told below); the whole picture when
    // the pages, their order or the pictures changed in another way.
    void DisplayChangedImage();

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

// What changed since the last composite, told by the code that changes it:
// pixels of layer page iPage's rectangle (its contents or its place),
void NoteLayerPageChanged(int iPage);
// pixels written straight into the composite BImageL,
void NoteCompositeWritten(const PictureArea& area);
// or anything not told by area (the photograph, the composite's or the
// pages' buffers): the next composite covers the whole picture.
void NoteCompositeStale();

// Changes of the composite's pixels, counted, for the steps that keep a copy
// of it: the count now, and the area changed after count `since` (false when
// nothing changed; the whole picture when the change is not known by area).
std::uint64_t CompositeSerial();
bool CompositeChangedSince(std::uint64_t since, PictureArea& area);

// Copies the composite `source` (bottom-up rows, the image's size) into
// pattern picture `slot`'s block: only the rows changed since that block
// was last stored from the same buffers, the whole block otherwise.
void StorePatternPicture(int slot, BYTE* block, const BYTE* source, std::size_t bytes);
// A pattern picture was written or made another way: the next store is whole.
void ForgetPatternPictures();

// Page names of new pages in the user-interface language.
UnicodeString LayerPageName(int windowsLanguage, int pageNumber);
UnicodeString MaskPageName(int windowsLanguage, int pageNumber);
UnicodeString MeshPageName(int windowsLanguage, int pageNumber);
