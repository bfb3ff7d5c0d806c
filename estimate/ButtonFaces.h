#pragma once
// The painted faces of the program's image buttons: the window's buttons
// (TMf::SetBtnColor, TMf::SetSelectBtnName) and the estimate setting
// dialog's rows are painted alike.

#include "platform/Ui.h"
#include "platform/WinTypes.h"

#include <QString>

// Painted button states.
enum { BTN_ACT = 0, BTN_UP = 1, BTN_DOWN = 2 };

// The pieces the painters share with the window's other button painters.
// The control's picture at the control's size, so a painter covers exactly
// its client area.
TCanvas* ButtonCanvas(TImage* image);
// A solid rectangle of one colour.
void FillButtonRect(TCanvas* canvas, TColor color, const TRect& rect);
// The captions' font: "ＭＳ Ｐゴシック" of a cell height, bold or not.
TFont ButtonCaptionFont(int height, bool bold, TColor color);

// The face of a button in a state; any other state paints it dark.
void PaintButtonFace(TImage* image, int state);
// The caption at 18 from the left, centred down ptSize, its font height
// given; with autoSize a caption wider than ptSize less 4 is shrunk to fit.
void PaintButtonCaption(TImage* image, TPoint ptSize, const QString& caption, TColor color, bool autoSize,
                        int height);
