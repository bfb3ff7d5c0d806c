#pragma once
// The texture arrangement sheet: A4 landscape in paper units of 0.1 mm
// (2970 x 2100), a ruled grid within the page margins, one swatch per part
// type that wears a texture in the cells of the grid's outer ring, and the
// scene in the block the ring encloses. One layout serves the preview
// bitmap (scale from its width, origin at its corner) and the printer's
// page (the sheet fitted into the printable area and centred); SheetTwin
// names where the two differ: the preview reads texture pictures through
// the thumbnail readers and centres the product number in the tab, the
// printer sizes and draws them with the picture-file helpers
// (sheets/PrintFiles.h) and puts the number's top 10 swatch units down.
//
// All integer divisions truncate; a paper position u is the pixel
// (int)(u x dRatio + origin).
//
// The print screen hands kind 9 to this sheet, kind 3 to the exterior plan
// (sheets/ExteriorPlanSheet.h) and kind 2 to the second firm's layout, whose
// pages draw nothing; kinds 2, 3 and 9 get the landscape page bitmap.
// ArrangeLayoutFor turns the settings and a scale and origin into every
// measure (cells, swatch, font, the ring of cells in filling order, the
// scene's block) as plain data that the tests read. Picture files go through
// sheets/SheetPicture.h, so a missing, damaged or empty picture leaves its
// place blank and no decoding error reaches the print job; texture paths from
// the pattern are confined to the page's texture folder (PageTexturePath). The
// logo selection dialog (printsheets/PrintZenoraSel.h) is made once at
// start-up and anew by the second firm's layout-comment button.

#include "platform/WinTypes.h"
#include "sheets/EstimateSheet.h"
#include "sheets/SheetScene.h"

#include <vector>

class TCanvas;

inline constexpr int kArrangePaperWidth = 2970;
inline constexpr int kArrangePaperHeight = 2100;
// The design size of a swatch, in swatch units.
inline constexpr int kArrangeTexWidth = 112;
inline constexpr int kArrangeTexHeight = 105;
inline constexpr int kArrangeMaxCells = 100;


// A picture of w x h fitted into a box of bw x bh with its proportion kept
// and centred along the spare side; empty for any size of 0.
struct ArrangeFit {
    int ox = 0;
    int oy = 0;
    int w = 0;
    int h = 0;
};
ArrangeFit ArrangeFitInBox(int w, int h, int bw, int bh);

struct ArrangeLayout {
    double dRatio = 0;  // pixels per paper unit
    int originX = 0;
    int originY = 0;
    // Margins and cells in paper units.
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int columns = 0;
    int rows = 0;
    int iBlockWidth = 0;
    int iBlockHeight = 0;
    // The swatch in pixels, its offset in the cell and pixels per swatch unit.
    int cw = 0;
    int ch = 0;
    int dx = 0;
    int dy = 0;
    double dTexRatio = 0;
    int iFontRegular = 0;
    // Cell corners in filling order: the top row, the two side cells of each
    // middle row, the bottom row.
    std::vector<TPoint> ptWakuPos;
    int iSetCnt = 0;
    // The scene's block in pixels, before the picture is fitted into it.
    int viewX = 0;
    int viewY = 0;
    int vw = 0;
    int vh = 0;

    int PixelX(double u) const { return int(u * dRatio + originX); }
    int PixelY(double u) const { return int(u * dRatio + originY); }
    // Swatch measures: a swatch-unit offset from a pixel position.
    int Tex(double base, double units) const { return int(base + units * dTexRatio); }
};

ArrangeLayout ArrangeLayoutFor(double dRatio, int originX, int originY, const ArrangeSettings& settings);
// The preview: dRatio = bitmap width / 2970, origin (0, 0).
ArrangeLayout ArrangePreviewLayout(int bitmapWidth, const ArrangeSettings& settings);
// The printer: the page fitted into iPrintWidth x iPrintHeight and centred.
ArrangeLayout ArrangePrinterLayout(int iPrintWidth, int iPrintHeight, const ArrangeSettings& settings);

// The whole sheet on canvas; nothing is rendered here.
void DrawArrangeSheet(TCanvas* canvas, const TSheetScene& sheet, const ArrangeLayout& layout, SheetTwin twin);
