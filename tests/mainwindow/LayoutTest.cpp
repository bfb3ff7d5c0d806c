/*
 * Tests the layout arithmetic by itself, without a form: fitting the 1920 x 1017 design picture
 * into a client area, scaling design lengths by the resulting ratio, and taking the client area
 * from the screen size.
 */
#include "mainwindow/MainLayout.h"
#include "mainwindow/StartupLogic.h"
#include "common/ImageGeometry.h"

#include <gtest/gtest.h>

namespace {

struct FitCase {
    int clientWidth, clientHeight;
    int width, height, left, top;
    double ratio;
};

TEST(MainLayout, FitsTheDesignPictureIntoWideAndTallClients)
{
    // The side that limits the fit is kept and the other is truncated. For 800 x 1200 the height
    // is 800 * 1017 / 1920 = 423.75, so 423, and the 777 spare rows put the top at 389. The ratio
    // comes from the truncated side, hence 423 / 1017 and not 800 / 1920.
    const FitCase cases[] = {
        {1920, 1014, 1914, 1014, 3, 0, 0.996875},          // 1920 x 1080 screen
        {1280, 958, 1280, 678, 0, 140, 678.0 / 1017},      // 1280 x 1024 screen
        {1920, 1017, 1920, 1017, 0, 0, 1.0},               // the design size itself
        {3840, 2094, 3840, 2034, 0, 30, 2034.0 / 1017},    // large screen: ratio above 1
        {1920, 800, 1510, 800, 205, 0, 1510.0 / 1920},     // wide
        {800, 1200, 800, 423, 0, 389, 423.0 / 1017},       // tall
    };
    for (const FitCase& c : cases) {
        const MainImageFit fit = FitMainImage(c.clientWidth, c.clientHeight);
        EXPECT_EQ(fit.width, c.width) << c.clientWidth << "x" << c.clientHeight;
        EXPECT_EQ(fit.height, c.height) << c.clientWidth << "x" << c.clientHeight;
        EXPECT_EQ(fit.left, c.left) << c.clientWidth << "x" << c.clientHeight;
        EXPECT_EQ(fit.top, c.top) << c.clientWidth << "x" << c.clientHeight;
        EXPECT_DOUBLE_EQ(fit.ratio, c.ratio) << c.clientWidth << "x" << c.clientHeight;
        // The image model's fit agrees with the placement's.
        const DesignFit model = FitDesignPicture(c.clientWidth, c.clientHeight);
        EXPECT_DOUBLE_EQ(model.ratio, fit.ratio);
        EXPECT_EQ(model.left, fit.left);
        EXPECT_EQ(model.top, fit.top);
    }
}

TEST(MainLayout, ScalesDesignLengthsTruncatingTowardZero)
{
    const double ratio = 0.996875;
    EXPECT_EQ(ScaleDesignPosition(1785, ratio) + 3, 1779 + 3);  // SimReturnBtn's left on 1920 x 1080
    // -2.99 becomes -2, where rounding down would give -3, so negative lengths mirror positive
    // ones.
    EXPECT_EQ(ScaleDesignPosition(-3, ratio), -2);
    EXPECT_EQ(ScaleDesignPosition(-1785, ratio), -1779);
    EXPECT_EQ(ScaleDesignPosition(-1, 0.5), 0);
    EXPECT_EQ(ScaleDesignPosition(-100, 0.5), -50);
    EXPECT_EQ(ScaleDesignPosition(39, 2.0), 78);
}

TEST(MainLayout, ClientIsTheScreenLessTheTaskBarStrip)
{
    // The strip takes 66 rows, 1080 - 66 = 1014, and the width stays whole.
    const ClientSize c = MainClientSize(1920, 1080);
    EXPECT_EQ(c.width, 1920);
    EXPECT_EQ(c.height, 1014);
}

}  // namespace
