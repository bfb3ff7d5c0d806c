#pragma once
// The estimate sheets drawn on a canvas: the table of sheets/
// EstimateTable.h placed by per-mille measures of the page height, and the
// pages of print layouts 6, 7 and 8 around it. One drawing serves the
// preview bitmap and the printer's page (layouts 6 and 7); SheetTwin says
// where they differ.
//
// Every measure n‰ is H × n ÷ 1000 of the page height H (multiplied first),
// horizontal ones too. Texts are centred or right-aligned on their width as
// measured with the canvas font then in force.
//
// The sheets are built in three steps: EstimateTable (sheets/EstimateTable.h)
// turns the estimate data, the part types and the material records of the
// pattern of slot 0 into rows of texts and a total, summed in 64 bits; this
// drawing places the table and the page on any canvas, the printer getting the
// scene in tiles from the full buffer, not resampled; layout 8 is printed
// turned a quarter turn anticlockwise onto the portrait page
// (sheets/EstimateTurned.cpp): a point (x, y) of the landscape layout goes to
// (y, L − x), and as every text of that sheet has a white cell on paper, each
// is drawn upright into a white cell and sent turned as a picture (the canvas
// has no turned fonts). printsheets/SheetsPrint.cpp holds the TMf operations
// the print screen dispatches to: the preview reloads the area and item files
// and renders stale slot patterns first; the printer pass re-reads nothing. A
// page wider than high is refused by the print job with a message.

#include "sheets/EstimateTable.h"
#include "sheets/SheetScene.h"
#include "platform/Graphics.h"
#include "platform/WinTypes.h"

#include <QString>

class TCanvas;

enum class SheetTwin { Preview, Printer };

// Where the table stands on a page of W × H.
struct EstimateTableGeometry {
    int W = 0;
    int H = 0;
    int layout = kEstimateLayoutImage;
    SheetTwin twin = SheetTwin::Preview;
    int estWidth = 0;  // layout 8: the right end of the table's rules

    int Pm(int n) const { return H * n / 1000; }
    int TableTop() const;  // T of layout 6, 0 on the others
    int TitleTop() const;
    int HeaderRule(int k) const;  // k = 0..3
    int HeaderText(int k) const;  // k = 0..2
    int RowTop(int r) const;
    int ColumnEnd() const;  // lower end of the column lines
    int RuleRight() const;  // R
    int RemarksRight() const;
    int RemarksGap() const;
    int RemarksFirst() const;
    int TitleWidth() const;  // the sheet title is centred in (0, this)
    int QuantityRight(bool item) const;
};

// Layout 8's page geometry on W × H.
struct EstimateLandscapeGeometry {
    int iPrnWidth = 0;
    int iPrnHeight = 0;
    int iSpaceX = 0;
    int iSpaceY = 0;
    int iCenterX = 0;
    int iCenterY = 0;
    int iImageX = 0;
    int iImageY = 0;
    int iEstWidth = 0;
};
EstimateLandscapeGeometry EstimateLandscape(int W, int H);

// The font heights of a page of height H: big, regular, small.
struct EstimateFonts {
    int big = 0;
    int regular = 0;
    int small = 0;
};
EstimateFonts EstimateFontHeights(int H);

// The fit of a scene of bw × bh in a box; a scene of size 0 gives 0 × 0.
TSize EstimateFit(int bw, int bh, double boxW, double boxH);
// Layout 6: the box is W × 0.8 by H × 0.4 (single-precision factors).
TSize EstimateImageFit(int W, int H, int bw, int bh);

// The logo of pw × ph on a page, from 38‰ above the bottom: bottom centre
// or, on layout 8, bottom right. The preview runs it down to 2‰ above the
// bottom; on paper it is 36‰ high, one rounding of its own. Empty (w = 0)
// for a picture of size 0.
TRect EstimateLogoRect(int W, int H, int layout, int pw, int ph, SheetTwin twin = SheetTwin::Preview);

// The table steps: header block, part and item rows, closing rule,
// discount and foundation rows, total and remarks.
void DrawEstimateTable(TCanvas* canvas, const TSheetScene& sheet, const EstimateTableModel& table,
                       const EstimateTableGeometry& g);


// The whole page of layout 6, 7 or 8 on canvas (W × H), with the table model
// already built; the image slots must be prepared by the caller.
void DrawEstimatePage(TCanvas* canvas, const TSheetScene& sheet, const EstimateTableModel& table, int layout, int W,
                      int H, SheetTwin twin);

// The picture file of the firm logo, beside the program.
QString EstimateLogoPath(const TSheetScene& sheet);

// Layout 8 on a portrait printer page of S × L, turned a quarter turn
// anticlockwise (sheets/EstimateTurned.cpp), with the turned logo at
// the top right.
void DrawTurnedEstimate(TCanvas* canvas, const TSheetScene& sheet, const EstimateTableModel& table, int S, int L);
void DrawTurnedEstimateLogo(TCanvas* canvas, const TSheetScene& sheet, int S, int L);
