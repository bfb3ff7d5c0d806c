/*
 * Pure conversions behind the palette editor's sliders: between RGB, YMC and HSV, between mouse
 * position, value and thumb position, and from typed text to a number. Nothing here keeps state;
 * results come back as return values or through reference parameters. Components run from 0 to
 * 255, the hue in degrees. Both HSV directions round to integers, so a round trip need not return
 * the same numbers.
 */
#include "catalogue/ColorModels.h"

#include <algorithm>

namespace colormodel {

void RgbToYmc(int iR, int iG, int iB, int& iY, int& iM, int& iC)
{
    iY = 255 - iB;
    iM = 255 - iG;
    iC = 255 - iR;
}

void YmcToRgb(int iY, int iM, int iC, int& iR, int& iG, int& iB)
{
    iR = 255 - iC;
    iG = 255 - iM;
    iB = 255 - iY;
}

// Hue comes from the largest component and the distances of the others to it: 255, 128, 0 gives
// about 0.502 sectors of 60 degrees, cut to 30. Greys get hue 0; for black iS is not written, so
// the caller must have set it.
void RgbToHsv(int iR, int iG, int iB, int& iH, int& iS, int& iV)
{
    iH = 0;
    iV = std::max({iR, iG, iB});
    const int mn = std::min({iR, iG, iB});
    if (iV <= 0) {
        iV = 0;
        return;
    }
    iS = (iV - mn) * 255 / iV;
    // For components up to 255 this is 0 only when all three are equal, so span below is never 0.
    if (iS == 0) return;
    const float span = float(iV - mn);
    const float rc = float(iV - iR) / span;
    const float gc = float(iV - iG) / span;
    const float bc = float(iV - iB) / span;
    float h;
    if (iR == iV)
        h = iG == mn ? 5.0f + bc : 1.0f - gc;
    else if (iG == iV)
        h = iB == mn ? 1.0f + rc : 3.0f - bc;
    else
        h = iR == mn ? 3.0f + gc : 5.0f - rc;
    iH = int(h * 60.0f);
    // Pure red takes the 5 + bc branch and arrives at 6 sectors, which is hue 0 again.
    if (iH == 360) iH = 0;
}

void HsvToRgb(int iH, int iS, int iV, int& iR, int& iG, int& iB)
{
    const float h = float(iH) / 60.0f;
    const float s = float(iS) / 255.0f;
    const float v = float(iV) / 255.0f;
    const int i = int(h);
    const float f = h - float(i);
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    float r, g, b;
    switch (i) {
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    case 5: r = v, g = p, b = q; break;
    default: r = v, g = t, b = p; break;  // sector 0, and 6 (hues 360 to 419)
    }
    iR = int(r * 255.0f + 0.5f);
    iG = int(g * 255.0f + 0.5f);
    iB = int(b * 255.0f + 0.5f);
}

// The mouse strip begins left of the bar, so X 138 gives 128, and anything below 10 gives 0.
int SliderValueAt(int X) { return std::clamp(X - 10, 0, 255); }

int ThumbLeft(int value, bool hueRow) { return (hueRow ? value * 256 / 360 : value) + 17; }

// The last position, 255, gives 358 degrees.
int HueOfSlider(int v) { return v * 360 / 256; }

TColor BarColor(SliderMode mode, int sliderRow, int x, int pixelRow)
{
    const int k = x / 2;
    switch (mode) {
    case SliderMode::Rgb:
        return sliderRow == 0 ? RgbColor(x, 0, 0) : sliderRow == 1 ? RgbColor(0, x, 0) : RgbColor(0, 0, x);
    case SliderMode::Ymc:
        return sliderRow == 0   ? RgbColor(255, 255, 255 - x)
               : sliderRow == 1 ? RgbColor(255, 255 - x, 255)
                                : RgbColor(255 - x, 255, 255);
    case SliderMode::Hsv:
        break;
    }
    if (sliderRow == 0) {
        int r = 0, g = 0, b = 0;
        HsvToRgb(int(float(x) * 360.0f / 256.0f), 255, 255, r, g, b);
        return RgbColor(r, g, b);
    }
    // The nine pixel rows form three stripes of three, one each for red, green and blue.
    const int stripe = std::clamp(pixelRow / 3, 0, 2);
    if (sliderRow == 1) {
        // Runs from near grey (128 and 127) at the left to the pure colour (255 and 0) at the
        // right.
        const int hi = 128 + k, lo = 127 - k;
        return stripe == 0 ? RgbColor(hi, lo, lo) : stripe == 1 ? RgbColor(lo, hi, lo) : RgbColor(lo, lo, hi);
    }
    return stripe == 0 ? RgbColor(x, 0, 0) : stripe == 1 ? RgbColor(0, x, 0) : RgbColor(0, 0, x);
}

bool SliderKeyAccepted(char16_t key) { return (key >= u'0' && key <= u'9') || key == 8; }

bool SliderDigitTooLong(char16_t key, const QString& text) { return key != 8 && text.size() >= 3; }

// Reads leading digits only: "12a" gives 12 and an empty text 0. Stopping above 1000000 keeps the
// result within int.
int SliderTextValue(const QString& text)
{
    const QString head = text.left(31);
    long long value = 0;
    for (QChar c : head) {
        if (c < u'0' || c > u'9') break;
        value = value * 10 + (c.unicode() - u'0');
        if (value > 1000000) break;
    }
    return int(value);
}

}  // namespace colormodel
