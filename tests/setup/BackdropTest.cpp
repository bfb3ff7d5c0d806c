/*
 * Checks the vertical blue gradient twice against one row formula: first painted straight into
 * off-screen images of two heights, then in a grab of the main form, which must fill the screen.
 * Both read the rightmost column, where the title does not reach.
 */
#include "tests/setup/SetupFixture.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using namespace setuptest;

// Blue falls from 255 in row 0 to 0 in the last row: at height 600, row 599 gives 599 * 256 / 600
// = 255.57, cut to 255, so 255 - 255 = 0. Truncating keeps the result from going below zero.
int ExpectedBlue(int y, int height) { return 255 - int(float(y) * (256.0f / float(height))); }

TEST(Backdrop, GradientRowsStayInTheBlueRange)
{
    for (const int height : {600, 2160}) {
        QImage image(1000, height, QImage::Format_RGB32);
        // Red shows up any row left unpainted, since each row must have no red.
        image.fill(Qt::red);
        {
            QPainter p(&image);
            PaintBackdrop(p, image.width(), height);
        }
        const int x = image.width() - 1;  // right of the title
        EXPECT_EQ(QColor(image.pixel(x, 0)), QColor(0, 0, 255)) << height;
        EXPECT_EQ(qBlue(image.pixel(x, height - 1)), ExpectedBlue(height - 1, height)) << height;
        for (int y = 0; y < height; ++y) {
            const QRgb px = image.pixel(x, y);
            ASSERT_EQ(qBlue(px), ExpectedBlue(y, height)) << height << " row " << y;
            ASSERT_GE(qBlue(px), 0);
            ASSERT_EQ(qRed(px), 0);
            ASSERT_EQ(qGreen(px), 0);
        }
        // The white title starts near (15, 15), over the gradient.
        int white = 0;
        for (int y = 15; y < 47; ++y)
            for (int xx = 15; xx < 220; ++xx)
                if (image.pixel(xx, y) == qRgb(255, 255, 255)) ++white;
        EXPECT_GT(white, 20) << height;
        EXPECT_EQ(qBlue(image.pixel(14, 14)), ExpectedBlue(14, height)) << "nothing above and left of the title";
    }
}

class BackdropForm : public SetupFixture {};

TEST_F(BackdropForm, CoversTheScreenAndPaintsTheGradient)
{
    EXPECT_EQ(MainForm->Left(), 0);
    EXPECT_EQ(MainForm->Top(), 0);
    EXPECT_EQ(MainForm->Width(), ScreenWidth());
    EXPECT_EQ(MainForm->Height(), ScreenHeight());
    const QImage shot = MainForm->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const int h = MainForm->Height();
    EXPECT_EQ(QColor(shot.pixel(shot.width() - 1, 0)), QColor(0, 0, 255));
    EXPECT_EQ(qBlue(shot.pixel(shot.width() - 1, shot.height() - 1)), ExpectedBlue(shot.height() - 1, h));
}

}  // namespace
