#pragma once
// The customer firm's exterior plan sheet, a landscape preview page: a green
// side panel with the firm's panel logo, the title for the customer and a
// legend of up to four parts that wear the firm's materials; the scene in
// the rest of the page; the firm name at the top right; a rule at the foot
// with the firm logo and the disclaimer under it. There is no printer pass.
//
// Every measure n‰ is H x n / 1000 of the page height H (multiplied first,
// truncated), horizontal ones too. Texts keep the face of the canvas.
//
// The firm logo ("PrintLogoQorv.bmp") stands in the band from H - 46‰ to
// H - 2‰ at the left edge 20‰: it keeps its proportion at a height of 36‰
// (36‰ x picture width / picture height wide) and is centred down the band.

#include "platform/Graphics.h"
#include "platform/WinTypes.h"
#include "sheets/SheetScene.h"

#include <QString>

#include <array>
#include <vector>

class TCanvas;

// The legend shows at most this many parts.
inline constexpr int kExteriorPlanLegendRows = 4;

struct ExteriorPlanFonts {
    int large = 0;   // H / 35: the title
    int big = 0;     // H / 42: the firm name
    int midium = 0;  // H / 50: the legend
    int little = 0;  // H / 88: the disclaimer
};
ExteriorPlanFonts ExteriorPlanFontHeights(int H);

// The panel's fade colour of line y: the top fade runs from white into the
// green over 10‰ .. 60‰, the bottom one from the green into white over
// H - 110‰ .. H - 60‰.
TColor ExteriorPlanTopFade(int H, int y);
TColor ExteriorPlanBottomFade(int H, int y);

// The firm's makers: the maker text begins with "Qorv" or "Ｑｏｒｖ".
bool ExteriorPlanMaker(const QString& maker);

// Top of legend row n (0 to 3).
int ExteriorPlanLegendTop(int H, int n);

// The scene of w x h in the area right of the panel; empty for size 0.
TRect ExteriorPlanSceneRect(int W, int H, int w, int h);
// The panel logo of pw x ph and the firm logo; empty for size 0.
TRect ExteriorPlanPanelLogoRect(int H, int pw, int ph);
TRect ExteriorPlanFirmLogoRect(int H, int pw, int ph);

// A legend row's texts: the part's name, the material's name, "／" and its
// information, "／" and its product number.
using ExteriorPlanLegendRow = std::array<QString, 4>;
// The sheet on a cleared page of W x H; returns the legend's rows as drawn.
std::vector<ExteriorPlanLegendRow> DrawExteriorPlan(TCanvas* canvas, const TSheetScene& sheet, int W, int H);
