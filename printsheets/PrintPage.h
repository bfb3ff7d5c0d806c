#pragma once
// The A4 page of the print screen, drawn once for both twins: the preview
// bitmap and the printer's page differ only where PageTwin says.
//
// The print screen gathers what the sheets (sheets/) show and calls them
// (estimate/ keeps the estimate data and its forms); the pure geometry of
// the screen and its pages (preview frame, per-mille page layout, printer
// tiles, quarter turn) is sheets/PrintGeometry, callable without a window.
// DrawPrintPage draws on a bitmap canvas of 2480 x 3508 for the preview and
// on the printer's painter canvas; the twins differ in the tiles and the
// bold legend texts of the printer. The legend table
// (printsheets/PrintLegend.cpp) and the page's thumbnails join
// pattern-supplied folder parts and names to their texture folder through
// LegendTexturePath and PageTexturePath (estimate/EstimateScene.h); a path
// that leaves it counts as a missing texture. Printing swaps in the full-size scene, renders image slot
// 0's pattern at that size when it is not the current one, and after the
// put-back marks every other pattern picture as not rendered, so later
// previews render them again. The preview control shows the page scaled
// smoothly (PreviewPageImage) so that one-pixel lines and hyphens stay
// visible; the printer and PDF get the page at its own resolution. Through
// the "print-layouts" developer entry point all ten paper buttons show, the
// tenth and the layout-comment button side by side in place of their design
// positions, which overlap. Tests render the PDFs they print with pdftoppm
// (testsupport::RenderPdfPage).

#include "platform/WinTypes.h"

#include <QImage>
#include <QString>

class TCanvas;
class TMf;

enum class PageTwin { Preview, Printer };

// Draws the page of the kind on a canvas of w x h pixels. Nothing is
// rendered and the legend table is not rebuilt here.
void DrawPrintPage(TMf& mf, int kind, TCanvas* canvas, int w, int h, PageTwin twin);

// The picture of image slot 0 (a rendered pattern, or the initial picture:
// the companion image when the scene has one, else the working picture),
// described by the working image's header; null bits when there is none.
struct SlotPicture {
    const BITMAPINFOHEADER* info = nullptr;
    const BYTE* bits = nullptr;
};
SlotPicture PrintSlotPicture(const TMf& mf);

// The drawn page scaled to the preview's size, smoothly: a one-pixel line or
// a hyphen of the page stays visible at the preview's scale. The printer and
// the PDF get the page itself.
QImage PreviewPageImage(const QImage& page, int width, int height);

// The title of the titled page for a subject line.
QString PrintPageTitle(const QString& imageTitle);
