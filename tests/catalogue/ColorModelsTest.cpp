// The palette editor's colour arithmetic: conversions, slider positions and
// the typed-value rules.

#include "catalogue/ColorModels.h"

#include <gtest/gtest.h>

using namespace colormodel;

namespace {

// One row serves both directions: the RGB half is input and the HSV half expected in one test, the
// reverse in the other.
struct HsvCase {
    int r, g, b, h, s, v;
};

TEST(ColorModels, RgbToHsvExamples)
{
    // Results are cut, not rounded: red 255 with blue 128 lies at about 329.9 degrees and gives
    // 329; 10, 200, 100 has saturation 190 * 255 / 200 = 242.25, giving 242.
    const HsvCase cases[] = {
        {0, 255, 255, 180, 255, 255}, {0, 255, 128, 150, 255, 255}, {255, 0, 128, 329, 255, 255},
        {10, 200, 100, 148, 242, 200}, {128, 128, 128, 0, 0, 128},  {255, 0, 0, 0, 255, 255},
        {255, 255, 0, 60, 255, 255},   // red and green tie: red is tested first
    };
    for (const HsvCase& c : cases) {
        int h = -1, s = -1, v = -1;
        RgbToHsv(c.r, c.g, c.b, h, s, v);
        EXPECT_EQ(h, c.h) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(s, c.s) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(v, c.v) << c.r << "," << c.g << "," << c.b;
    }
    // Black keeps the saturation it had.
    int h = 77, s = 123, v = 9;
    // The saturation is left unwritten for black, so callers must pass in a variable that already
    // holds a value.
    RgbToHsv(0, 0, 0, h, s, v);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(s, 123);
    EXPECT_EQ(v, 0);
}

TEST(ColorModels, HsvToRgbExamplesAndSectorSix)
{
    // One degree below red leaves a little blue: 255 / 60 = 4.25, cut to 4.
    const HsvCase cases[] = {
        {0, 255, 128, 150, 255, 255}, {255, 0, 4, 359, 255, 255}, {200, 200, 100, 60, 128, 200},
        {255, 0, 0, 360, 255, 255},   // sector 6 is sector 0
        {0, 0, 0, 200, 255, 0},
    };
    for (const HsvCase& c : cases) {
        int r = -1, g = -1, b = -1;
        HsvToRgb(c.h, c.s, c.v, r, g, b);
        EXPECT_EQ(r, c.r) << c.h << "," << c.s << "," << c.v;
        EXPECT_EQ(g, c.g) << c.h << "," << c.s << "," << c.v;
        EXPECT_EQ(b, c.b) << c.h << "," << c.s << "," << c.v;
    }
}

TEST(ColorModels, YmcIsTheComplementBothWays)
{
    int y, m, c, r, g, b;
    // Yellow pairs with blue, magenta with green and cyan with red, so y is 255 - 30.
    RgbToYmc(10, 20, 30, y, m, c);
    EXPECT_EQ(y, 225);
    EXPECT_EQ(m, 235);
    EXPECT_EQ(c, 245);
    YmcToRgb(y, m, c, r, g, b);
    EXPECT_EQ(r, 10);
    EXPECT_EQ(g, 20);
    EXPECT_EQ(b, 30);
}

TEST(ColorModels, SliderPositionsAndHueRange)
{
    // The value is the position less 10, held within 0 to 255.
    EXPECT_EQ(SliderValueAt(5), 0);
    EXPECT_EQ(SliderValueAt(10), 0);
    EXPECT_EQ(SliderValueAt(138), 128);
    EXPECT_EQ(SliderValueAt(275), 255);
    EXPECT_EQ(SliderValueAt(999), 255);
    EXPECT_EQ(ThumbLeft(0, false), 17);
    EXPECT_EQ(ThumbLeft(255, false), 272);
    EXPECT_EQ(ThumbLeft(180, true), 180 * 256 / 360 + 17);
    // The right end of the hue row is 358, never 359 or 360.
    EXPECT_EQ(HueOfSlider(255), 358);
    EXPECT_EQ(HueOfSlider(0), 0);
}

TEST(ColorModels, GradientBars)
{
    EXPECT_EQ(BarColor(SliderMode::Rgb, 1, 200, 4), RgbColor(0, 200, 0));
    // Yellow 55 takes 55 from blue only.
    EXPECT_EQ(BarColor(SliderMode::Ymc, 0, 55, 0), RgbColor(255, 255, 200));
    EXPECT_EQ(BarColor(SliderMode::Hsv, 0, 0, 0), RgbColor(255, 0, 0));
    // Saturation bar: three stripes of three rows.
    EXPECT_EQ(BarColor(SliderMode::Hsv, 1, 10, 2), RgbColor(133, 122, 122));
    EXPECT_EQ(BarColor(SliderMode::Hsv, 1, 10, 3), RgbColor(122, 133, 122));
    EXPECT_EQ(BarColor(SliderMode::Hsv, 2, 10, 8), RgbColor(0, 0, 10));
}

TEST(ColorModels, TypedValueRules)
{
    EXPECT_TRUE(SliderKeyAccepted(u'0'));
    EXPECT_TRUE(SliderKeyAccepted(u'9'));
    // 8 is Backspace, which must pass even when the field is full.
    EXPECT_TRUE(SliderKeyAccepted(8));
    EXPECT_FALSE(SliderKeyAccepted(u'a'));
    EXPECT_FALSE(SliderKeyAccepted(u'-'));
    EXPECT_TRUE(SliderDigitTooLong(u'1', QStringLiteral("255")));
    EXPECT_FALSE(SliderDigitTooLong(8, QStringLiteral("255")));
    EXPECT_FALSE(SliderDigitTooLong(u'1', QStringLiteral("25")));
    EXPECT_EQ(SliderTextValue(QString()), 0);
    // Values above 255 are returned as they are, so the caller has to check the range.
    EXPECT_EQ(SliderTextValue(QStringLiteral("259")), 259);
    EXPECT_EQ(SliderTextValue(QStringLiteral("12x")), 12);
}

}  // namespace
