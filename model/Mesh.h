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
