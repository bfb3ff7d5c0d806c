// The part list's thumbnail of a texture is drawn from the texture itself:
// the same picture at the scene's opening, after the strip has shown the
// texture (and written its cell cache beside it) and after a pattern switch.

#include "tests/mainwindow/KeptPatternFixture.h"
#include "files/Thumbnails.h"
#include "mainwindow/PatternKeep.h"
#include "mainwindow/SimScreen.h"

#include <QFile>
#include <QTest>

namespace {

class PartThumbnailTest : public KeptPatternSceneTest {
protected:
    // A thumbnail not kept yet is drawn after the picture, with what the
    // window does when idle: that is done first.
    QImage Thumbnail(int t) const
    {
        FinishPatternRender(*Mf);
        return Mf->SimTypeTexImage[t]->Picture()->Bitmap()->Image().copy();
    }
    // Pattern 0 shown again after pattern 1, with nothing kept in memory.
    QImage ThumbnailAfterASwitch(int t)
    {
        ForgetKeptPatterns(*Mf);
        PressPattern(1);
        PressPattern(0);
        return Thumbnail(t);
    }
};

TEST_F(PartThumbnailTest, AThumbnailIsTheSameWhetherTheStripHasCachedItsCellOrNot)
{
    const int t = TypeOf(QStringLiteral("基礎"));
    ASSERT_GE(t, 0);
    // As the scene opened: the part list is drawn before the strip.
    const QImage atOpening = Thumbnail(t);
    ASSERT_FALSE(atOpening.isNull());

    // The strip shows the texture in its cell, which is not square, and
    // keeps that cell beside it.
    QString texture;
    ASSERT_TRUE(PatternTexturePath(*Mf, 0, t, Mf->SimTypeReal[t][0], texture));
    const bool bmp = texture.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive);
    const QString cache = MaterialViewCacheName(texture, bmp ? ThumbCache::BMP : ThumbCache::JPG);
    TBitmap cell;
    ASSERT_TRUE(Mf->DisplayTexturePage(texture, 94, 60, &cell, true));
    ASSERT_TRUE(QFile::exists(cache));
    const QImage afterASwitch = ThumbnailAfterASwitch(t);
    EXPECT_EQ(afterASwitch, atOpening);

    // The demo's textures are square and fill the square: no grey band at
    // the sides.
    const QRgb grey = qRgb(128, 128, 128);
    const int mid = afterASwitch.height() / 2;
    for (const QImage& shown : {atOpening, afterASwitch}) {
        EXPECT_NE(shown.pixel(1, mid), grey);
        EXPECT_NE(shown.pixel(shown.width() - 2, mid), grey);
    }
}

}  // namespace
