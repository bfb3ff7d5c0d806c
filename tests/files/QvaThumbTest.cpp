// The scene's thumbnail and size readers.

#include "tests/files/SceneFixture.h"

#include "platform/BinaryFile.h"
#include "platform/Graphics.h"

#include <QImage>

// Writes serialized scenes to a folder and reads them back through PFileAc, checking the picture,
// the size and the returned flag. A thumbnail comes from the scene file itself unless a .PXW file
// with the same base name lies beside it, which then takes precedence. The tests damage one part
// of a good file at a time, so a refusal can be traced to that part.
class QvaThumbTest : public SceneTest {};

TEST_F(QvaThumbTest, ThumbnailComesFromTheBlockOrTheCache)
{
    MakeImage(40, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) H().BImageColorSet(x, y, 200, 10, 30);
    const QString scene = Write(QStringLiteral("s.qva"), Serialize(16));
    QImage image;
    ASSERT_TRUE(PFileAc->ViewQVALoadFromImage(scene, image));
    // The longer side becomes 350 and the ratio is kept: 20 * 350 / 40 = 175.
    EXPECT_EQ(image.size(), QSize(350, 175));
    EXPECT_EQ(image.pixel(5, 5), qRgb(200, 10, 30));

    // 7 x 5 cannot be mistaken for the 350 x 175 block, so the size alone shows which source was
    // used.
    QImage cache(7, 5, QImage::Format_RGB888);
    cache.fill(qRgb(1, 2, 3));
    // The format is named because Qt would otherwise pick it from the suffix, and PXW is not one
    // it knows.
    ASSERT_TRUE(cache.save(folder_.File(QStringLiteral("s.PXW")), "BMP"));
    ASSERT_TRUE(PFileAc->ViewQVALoadFromImage(scene, image));
    EXPECT_EQ(image.size(), QSize(7, 5));
    // A cache without its scene: the picture stays, the result is false.
    ASSERT_TRUE(cache.save(folder_.File(QStringLiteral("gone.PXW")), "BMP"));
    // Cleared so that the 7 x 5 checked below cannot be left over from the previous load.
    image = QImage();
    EXPECT_FALSE(PFileAc->ViewQVALoadFromImage(folder_.File(QStringLiteral("gone.qva")), image));
    EXPECT_EQ(image.size(), QSize(7, 5));
    // A cache that is no bitmap hides the scene's own thumbnail.
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("s.PXW"), QByteArray("nonsense")));
    EXPECT_FALSE(PFileAc->ViewQVALoadFromImage(scene, image));
}

TEST_F(QvaThumbTest, ThumbnailOutsideTheSceneOrTheFileIsRefused)
{
    MakeImage(40, 20);
    const QByteArray good = Serialize(16);
    namespace hf = qva::header;
    const struct {
        const char* what;
        int at, value;
    } cases[] = {{"width 0", hf::kThumbWidth, 0},
                 {"negative height", hf::kThumbHeight, -3},
                 {"wider than scene and thumbnail", hf::kThumbWidth, 351},
                 {"offset past the end", hf::kThumbOffset, 1 << 30},
                 {"negative offset", hf::kThumbOffset, -100}};
    for (const auto& c : cases) {
        QByteArray bytes = good;
        // The cast keeps the bit pattern of negative values: -3 is stored as 0xFFFFFFFD.
        StoreLE32(bytes.data() + c.at, std::uint32_t(c.value));
        QImage image;
        EXPECT_FALSE(PFileAc->ViewQVALoadFromImage(Write(QStringLiteral("t.qva"), bytes), image)) << c.what;
    }
    QImage image;
    QByteArray other = good;
    // A wrong first byte stops the thumbnail reader, while the size reader still returns 40 x 20.
    other[0] = 'X';
    EXPECT_FALSE(PFileAc->ViewQVALoadFromImage(Write(QStringLiteral("x.qva"), other), image));
    int w = 0, h = 0;
    EXPECT_TRUE(PFileAc->QVALoadFileSize(folder_.File(QStringLiteral("x.qva")), w, h));
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 20);
    const QString small = Write(QStringLiteral("small.qva"), good.left(100));
    EXPECT_FALSE(PFileAc->QVALoadFileSize(small, w, h));
    EXPECT_FALSE(PFileAc->ViewQVALoadFromImage(small, image));
}

TEST_F(QvaThumbTest, AlbumBitmapReceivesTheThumbnail)
{
    MakeImage(30, 60);
    const QString scene = Write(QStringLiteral("b.qva"), Serialize(16));
    TBitmap bitmap;
    ASSERT_TRUE(PFileAc->ViewQVALoadFromFile(scene, &bitmap));
    // For an upright scene the height is the side that becomes 350: 30 * 350 / 60 = 175.
    EXPECT_EQ(bitmap.Width(), 175);
    EXPECT_EQ(bitmap.Height(), 350);
}
