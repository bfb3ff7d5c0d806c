#pragma once
// The geometry of the print screen and its A4 page, as pure functions: the
// preview frame, the page's per-mille layout, the single-image fit, the
// quarter turn and the printer tiles. Every length of a page is a per-mille
// value of the page height (horizontal ones too), in integer arithmetic, so
// one layout serves the preview bitmap and the printer's page.

#include "platform/WinTypes.h"

#include <functional>
#include <vector>

// The preview bitmap: A4 at 300 dots per inch.
inline constexpr int kPrintPageShort = 2480;
inline constexpr int kPrintPageLong = 3508;
// Source pixels per printer tile side.
inline constexpr int kPrintTileSide = 1000;

// The kinds the print sheets draw besides the estimate sheets: the second
// customer firm's layout, the exterior plan and the arrangement sheet.
inline constexpr int kPrintKindSecondFirm = 2;
inline constexpr int kPrintKindExteriorPlan = 3;
inline constexpr int kPrintKindArrange = 9;

// Kinds 0, 1 and 4 to 7 have a portrait preview frame; the others landscape.
bool PortraitFrameKind(int kind);
// Kinds 2, 3, 8 and 9 have a landscape page bitmap: the arrangement sheet
// takes its scale from the page's width and is made for landscape A4.
bool LandscapePageKind(int kind);

struct PrintRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool operator==(const PrintRect&) const = default;
};

// The preview frame of a kind; r is the design-to-screen length rule
// (GetPositionDisplayRatio), left and top the design picture's margins.
PrintRect PrintViewFrame(int kind, const std::function<int(int)>& r, int left, int top);

// k per mille of the page height h.
inline int PerMille(int h, int k) { return h * k / 1000; }

// The titled page (kind 4). The title's left edge for a text tw wide, and
// its frame (left, top, right, bottom excluded as rectangles are).
int TitleLeft(int w, int tw);
TRect TitleFrame(int w, int h, int tw);
int TitleTop(int h);
// Where a picture of iw x ih goes on the titled page.
PrintRect TitledImageRect(int w, int h, int iw, int ih);
// Top-left corner of legend entry n (0 to 5): two columns, three rows.
TPoint LegendEntryOrigin(int h, int n);
// The thumbnail box of a texture of pw x ph at the entry whose corner is (x, y).
PrintRect LegendThumbRect(int h, int x, int y, int pw, int ph);

// The single-image page (kind 5): a picture of pw x ph on the preview page
// of w x h (whole page, centred) and on the printer's page (margins taken
// from the page width).
PrintRect SingleImagePreviewRect(int w, int h, int pw, int ph);
PrintRect SingleImagePrinterRect(int pw0, int ph0, int pw, int ph);

// One transfer of a picture to the printer: the source rectangle (row
// offset counted from the bottom of the bottom-up buffer) and where it goes.
struct PrintTile {
    int srcX = 0;
    int srcY = 0;  // from the bottom row
    int srcW = 0;
    int srcH = 0;
    PrintRect dest;
};
// The tiles of a pw x ph picture drawn at (x, y) with size dw x dh.
std::vector<PrintTile> PrintTiles(int pw, int ph, int x, int y, int dw, int dh);

// The picture turned a quarter turn anticlockwise: column k, row l (from the
// top) of the result is column iw - 1 - l, row k of the source. A new header
// (NewBitmapInfo) and a new block (MemAlloc) of ih x iw; false when either
// cannot be had.
bool TurnQuarterAnticlockwise(const BITMAPINFOHEADER* info, const BYTE* bits, LPBITMAPINFOHEADER& turnedInfo,
                              BYTE*& turnedBits);
