#pragma once
// The A4 page of the print screen, drawn once for both twins: the preview
// bitmap and the printer's page differ only where PageTwin says.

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
