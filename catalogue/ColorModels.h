#pragma once
// The colour models of the palette editor's mixing area and the arithmetic
// of its sliders, free of any window so that tests can call them.
//
// Components are integers 0..255 (the hue in degrees); HSV is the hexcone
// model computed in single precision exactly as the editor always did, so a
// colour survives a switch of model unchanged.

#include "platform/WinTypes.h"

#include <QString>

namespace colormodel {

void RgbToYmc(int iR, int iG, int iB, int& iY, int& iM, int& iC);
void YmcToRgb(int iY, int iM, int iC, int& iR, int& iG, int& iB);
// Black (V 0) leaves iS as it was and gives H 0, V 0; a grey gives H 0, S 0.
void RgbToHsv(int iR, int iG, int iB, int& iH, int& iS, int& iV);
void HsvToRgb(int iH, int iS, int iV, int& iR, int& iG, int& iB);

// The colour of three components: red in the low byte.
constexpr TColor RgbColor(int r, int g, int b) { return TColor(r + g * 256 + b * 65536); }
constexpr int RedOf(TColor c) { return int(c & 0xFF); }
constexpr int GreenOf(TColor c) { return int((c >> 8) & 0xFF); }
constexpr int BlueOf(TColor c) { return int((c >> 16) & 0xFF); }

enum class SliderMode { Rgb = 0, Ymc = 1, Hsv = 2 };

// The value a mouse at X on a slider row's mouse image gives (0..255).
int SliderValueAt(int X);
// Left edge of a row's thumb for a row value (for the hue row the hue).
int ThumbLeft(int value, bool hueRow);
// Hue of the hue row's value: v * 360 / 256 (0..358).
int HueOfSlider(int v);
// Colour of column x (0..255) of a gradient bar row 0..8 of slider row
// 0..2 in a mode.
TColor BarColor(SliderMode mode, int sliderRow, int x, int pixelRow);

// Typing into a slider edit: whether a key is accepted (digits and
// backspace) and whether an accepted digit is dropped because the text is
// already three characters long.
bool SliderKeyAccepted(char16_t key);
// Enter and Escape, which the dialog handles whatever the edit wants.
constexpr bool IsDialogKey(char16_t key) { return key == u'\r' || key == 27; }
bool SliderDigitTooLong(char16_t key, const QString& text);
// The number of a slider edit's text (at most its first 31 characters,
// leading digits, empty 0); a value of 256 or more is refused by the caller.
int SliderTextValue(const QString& text);

}  // namespace colormodel
