#pragma once
// TMeHous: the renderer of house-mode scenes, built from the house model's
// polygon pages (model/HouseState.h). A class without data, reached through
// PMeHous; it works on the model's host (ModelHost).
//
// House page i and mesh page i are one part: the renderer takes the page's
// material from slot 0 of Mesh[i] and paints into layer page i.
//
// Sources: HouseModel.cpp (information file, page folders, gradation),
// HouseRender.cpp (plain pages, scan line, material sampling),
// HousePictures.cpp (window and interior pictures), HouseHitTest.cpp (hit
// test, outline, model picture), HouseEdit.cpp (polygon editing helpers).
//
// The mesh engine hands a page to this renderer when HouseProjectMode is set.
// Each polygon's tables cover its bounding box cut to the photograph, so a
// page's cost follows its polygons; the photo-sized interior and window tables
// are made only for picture pages. They are kept between renders with the
// inputs they were made from (the photograph's size and every polygon's pixel
// points of the pages of that name) and made again when those differ; an
// interior page, which clears window cells under white picture pixels, works
// on a copy. Pictures that picture pages read from files are kept decoded
// while the file's name, path, size and time of change stay the same
// (houserender::ForgetKeptTables drops both). Both live in the render state
// (model/RenderState.h).
//
// A wall's outline reaches its openings by seams, edges walked out and back
// along the same line. The scan lines (houserender::ScanRow) leave out such
// edge pairs (houserender::SeamEdges): they bound nothing, and where a seam
// passed over another opening its two crossings would paint a one-pixel line
// across it. houserender::RowSpans turns a row's crossings into its spans,
// each cell once; the fill, the plain pages' tiling, the part outline and the
// house click all take a polygon's cells from it (the click one column short
// of the box's right edge), so a click on a seam over an opening does not
// pick the wall. Crossings are the engine's closed form (meshengine::CrossX),
// not an edge walk per row.
//
// A plain page's tiling walks each row's spans: runs of fresh active-layer
// pixels are sampled by housesimd::SampleAreaMean (model/HouseRenderSimd.h,
// Highway, lanes doing the scalar sums in order) and laid, shaded, by the
// engine's meshsimd::CompositeFull; a pixel already painted by another
// polygon of the page, a page colour out of range or TOLVEX_ENGINE_SIMD=0
// takes the scalar form, which stays the reference. Picture pages map and lay
// their pixels in bands of rows on the engine's threads; the undo area takes
// the corners of the bands' painted boxes.
//
// The renderer's messages go through TModelHost::ShowModelError; the program
// folder and the confined texture folders come through ProgramFolder and
// TextureFolder.

#include "platform/Graphics.h"
#include "platform/Events.h"
#include "platform/WinTypes.h"

class TMeHous {
public:
    // --- house information file and page folders (HouseModel.cpp) ---
    // Reads "TolvexJH.txt" of the program folder; false (members unchanged)
    // when it does not exist or cannot be opened.
    bool GetHouseInformation();
    // Writes the folder entries and part-type texts back, replacing the file
    // as a whole; false when it cannot be written (the old file is kept).
    bool SetHouseInformation();
    // Every mesh page's texture folder from the folder entries (the last
    // entry whose prefix starts the page or group name wins).
    void SetMeshPageDirectory();
    // Adds the gradation level at (iX, iY) of the box, minus 128, to the colour.
    void GetGraduationPixel(int iPage, int iMinX, int iMinY, int iMaxX, int iMaxY, int iX, int iY, int& iR, int& iG,
                            int& iB);

    // --- the renderer (HouseRender.cpp) ---
    // Renders house page iPage into the active layer and copies it into layer page iPage.
    void MeshExecute(int iPage);
    void MeshExecutePrivateModule(int iPage, BYTE* bInteriorTable, BYTE* bWindowTable);
    // Sets to 255 the cells of a whole-image table inside polygon iHead of page iPage.
    void SetHouseTable(int iPage, int iHead, BYTE* bPixelTable);
    // Sorted crossings of row iY with the polygon (pixels) and their winding steps.
    void PolygonScanLine(int iPage, int iHead, int iY, int& iCnt, int* iPtX, int* iSet);
    void BImgMatColorGet(int iPage, int X, int Y, int& iR, int& iG, int& iB);
    void GetConvertPixelClar(int iPage, int iSizX, int iSizY, double dGetX, double dGetY, int iX, int iY, int& iSetR,
                             int& iSetG, int& iSetB);
    void SetLayerPixelColor(int iX, int iY, int iR, int iG, int iB);

    // --- window and interior pictures (HousePictures.cpp) ---
    void MeshHouseMultiExecute(int iPage, int iHead, BYTE* bInteriorTable, BYTE* bWindowTable);
    void MeshHouseMultiWindowBackGround(int iPage, int iHead, BYTE* bWindowTable);

    // --- hit test and model picture (HouseHitTest.cpp) ---
    // The page under image pixel (iMouseX, iMouseY), front to back, among the
    // order positions HousePageEgnore lets be picked.
    bool MeshGetPreviewPoint(int iMouseX, int iMouseY, int& iFindPage);
    // Draws the synthetic shading picture of the house into the working image.
    void MeshBmeExecute();

    // --- polygon editing helpers (HouseEdit.cpp); no screen of the program uses them ---
    void MeshSave(int X, int Y, int iPage, int iHead);
    // 0 nothing, 1 vertex, 2 edge, 3 inside.
    int MeshModeCheck(int X, int Y, int iPage, int& iHead, int& iPoint);
    bool MeshInnerCheck(int iPage, int iHead, int iPosX, int iPosY, bool bCheck);
    void Vertex(int X, int Y, int iPage, int iHead, int iP, TShiftState Shift);
    void Hen(int X, int Y, int iPage, int iHead, int iP, TShiftState Shift);
    void Move(int X, int Y, int iPage, int iHead, TShiftState Shift);
    void EditorMoveWindow(int iPage, int iHead, int& iInteriorPage, int& iInteriorHead);
    void HousePaintLine(int iX0, int iY0, int iX1, int iY1, TPenMode AMode);
    void HouseDrawLine(int iPage, int iHead, TPenMode AMode);
    void MeshHouseDisplay(int iPage, TPenMode AMode);
};

extern TMeHous* PMeHous;

// Polygons of house page iPage (the part outline walks them).
int HousePagePolygonCount(int iPage);
