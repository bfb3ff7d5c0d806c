#pragma once
// The model host's image buffers and display coordinates.
//
// Every picture of the open scene is a 24-bit device-independent bitmap: a
// 40-byte header (made by TMf::SetBitmapInfo, released with FreeBitmapInfo)
// and a separately allocated, zero-filled pixel block (MemAlloc/MemFree) of
// bottom-up BGR rows padded to 4 bytes plus 2 spare bytes. Blocks named
// without a header of their own (BImageM, BImageL, BImagePattern) are read
// through BInfo. 8-bit tables are top-down, one byte a pixel, no padding.

#include "platform/WinTypes.h"

inline constexpr int kPatternSlots = 9;  // eight patterns and the initial picture
inline constexpr int kMultiImages = 100;

struct TMfImageState {
    LPBITMAPINFOHEADER BInfo = nullptr;   // working image
    LPBITMAPINFOHEADER BInfo2 = nullptr;  // second buffer (never made by the program)
    BYTE* BImage = nullptr;
    BYTE* BImage2 = nullptr;
    BYTE* BImageM = nullptr;  // photograph replaced by the companion image
    BYTE* BImageL = nullptr;  // layer composite
    LPBITMAPINFOHEADER BInfoW = nullptr;  // work copy of the mesh engine
    BYTE* BImageW = nullptr;
    BYTE* BImagePattern[kPatternSlots] = {};
    BYTE* BLayerActive = nullptr;
    BYTE* LayerActiveTable = nullptr;
    BYTE* MaskTable = nullptr;
    BYTE* MeshPixelTable = nullptr;
    BYTE* MeshExeTable = nullptr;
    LPBITMAPINFOHEADER BInfMulti[kMultiImages] = {};
    BYTE* BImgMulti[kMultiImages] = {};
    LPBITMAPINFOHEADER BInfBox = nullptr;  // display box at the screen's size
    BYTE* BImgBox = nullptr;

    int ImagePos[2] = {};  // scroll offset in display pixels
    int ScalePar = 0;      // display scale in 1/10000
    int LayerImageArea[4] = {};  // changed area: left, top, right, bottom (inclusive)
    int MaskImageArea[4] = {};
    bool ScaledQvaFileFlag = false;
    bool BmeFileExistence = false;
};
