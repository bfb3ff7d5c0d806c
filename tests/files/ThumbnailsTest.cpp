/*
 * The tests build small pictures in memory, store them with chosen modification times and check
 * the reduced views made from them: strip cells, editor previews and album views. The times matter
 * because a cache file beside the texture is used only when it is no older than the texture and
 * its header holds up. The expected sizes follow from the two fitting functions, which are tested
 * first by themselves. The last test counts memory blocks to show that a huge declared size does
 * not lead to a huge allocation.
 */
#include "tests/files/FilesFixture.h"

#include "common/BmpDecode.h"
#include "files/Thumbnails.h"
#include "common/ImageGeometry.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Graphics.h"
#include "platform/Jpeg.h"
#include "platform/Memory.h"
#include "platform/Ui.h"

namespace {
// A 24-bit BMP of w x h in the standard layout, every pixel (r, g, b).
QByteArray Bmp24(int w, int h, int r, int g, int b)
{
    // Rows are padded to a multiple of 4 bytes: 20 pixels take 60 bytes, 142 pixels take 428
    // instead of 426.
    const int stride = int(BitmapStride(w));
    QByteArray f(54 + stride * h, '\0');
    PutBmp24Header(reinterpret_cast<std::uint8_t*>(f.data()), w, h, std::uint32_t(stride * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // BMP stores blue first. The order of the rows does not matter here, as all pixels are
            // equal.
            f[54 + y * stride + x * 3] = char(b);
            f[54 + y * stride + x * 3 + 1] = char(g);
            f[54 + y * stride + x * 3 + 2] = char(r);
        }
    return f;
}

class ThumbnailsTest : public FilesTest {
protected:
    QString Path(const char* name) { return folder_.File(QString::fromLatin1(name)); }
    // Sets the time explicitly, so the comparison of cache and texture does not depend on the
    // clock or on the order of writes.
    void Write(const char* name, const QByteArray& bytes, std::int64_t time)
    {
        ASSERT_TRUE(folder_.WriteFile(QString::fromLatin1(name), bytes));
        ASSERT_TRUE(FileSetModTime(Path(name), time));
    }
};
}  // namespace

TEST_F(ThumbnailsTest, CellFitFollowsTheExamples)
{
    struct Case {
        int w, h, cw, ch;
        CellFit fit;
    };
    // The tighter side fills the cell and the other is centred. 400 x 200 becomes 142 wide and 142
    // * 200 / 400 = 71 high, with (90 - 71) / 2 = 9 rows above; 100 x 300 becomes 30 x 90 with 56
    // columns to the left.
    const Case cases[] = {
        {400, 200, 142, 90, {142, 71, 0, 9}},
        {100, 300, 142, 90, {30, 90, 56, 0}},
        {142, 90, 142, 90, {142, 90, 0, 0}},
    };
    for (const Case& c : cases) {
        const CellFit f = FitIntoCell(c.w, c.h, c.cw, c.ch);
        EXPECT_EQ(f.width, c.fit.width);
        EXPECT_EQ(f.height, c.fit.height);
        EXPECT_EQ(f.left, c.fit.left);
        EXPECT_EQ(f.top, c.fit.top);
    }
    int bw = 0, bh = 0;
    // The longer side takes the full length, enlarging if need be, and the shorter is rounded
    // down: 512 * 100 / 300 gives 170.
    FitIntoSquare(300, 100, 512, bw, bh);
    EXPECT_EQ(bw, 512);
    EXPECT_EQ(bh, 170);
    FitIntoSquare(100, 300, 512, bw, bh);
    EXPECT_EQ(bw, 170);
    EXPECT_EQ(bh, 512);
    FitIntoSquare(300, 100, 150, bw, bh);
    EXPECT_EQ(bh, 50);
}

TEST_F(ThumbnailsTest, CacheNames)
{
    // Only an extension of the file name is replaced; the dot in the folder "a.b" stays, and a
    // name without extension gets one added.
    EXPECT_EQ(MaterialViewCacheName(QStringLiteral("/t/a.b/wall.bmp"), ThumbCache::BMP), QStringLiteral("/t/a.b/wall.VMB"));
    EXPECT_EQ(MaterialViewCacheName(QStringLiteral("/t/a.b/wall"), ThumbCache::BMP), QStringLiteral("/t/a.b/wall.VMB"));
    EXPECT_EQ(MaterialViewCacheName(QStringLiteral("/t/x.jpg"), ThumbCache::JPG), QStringLiteral("/t/x.VMJ"));
}

TEST_F(ThumbnailsTest, CacheTrustRule)
{
    const QByteArray good = Bmp24(4, 2, 1, 2, 3);
    QByteArray wrongSize = good;
    // Byte 2 is the low byte of the file size field: 54 + 2 rows of 12 bytes = 78, turned into 79.
    wrongSize[2] = char(wrongSize[2] + 1);
    QByteArray noMagic = good;
    noMagic[0] = 'X';
    struct Case {
        const char* what;
        QByteArray cache;
        std::int64_t cacheTime;
        bool trusted;
    };
    // Equal times still count as fresh. The last case keeps a header that declares 78 bytes while
    // only 54 are there.
    const Case cases[] = {
        {"same time", good, 1000, true},
        {"newer", good, 2000, true},
        {"older", good, 999, false},
        {"size field off by one", wrongSize, 2000, false},
        {"no BM", noMagic, 2000, false},
        {"header only", good.left(54), 2000, false},
    };
    Write("tex.bmp", good, 1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("tex.VMB", c.cache, c.cacheTime);
        EXPECT_EQ(MaterialViewCacheTrusted(Path("tex.bmp"), Path("tex.VMB")), c.trusted);
    }
    EXPECT_FALSE(MaterialViewCacheTrusted(Path("tex.bmp"), Path("none.VMB")));
}

TEST_F(ThumbnailsTest, StripCellUsesWritesAndKeepsCaches)
{
    Write("tex.bmp", Bmp24(400, 200, 10, 20, 30), 1000);
    TBitmap cell;
    // No cache: a grey cell of the requested size, and a cache written.
    ASSERT_TRUE(PFileAc->MaterialViewBMPLoadFromFile(Path("tex.bmp"), 142, 90, &cell, true));
    EXPECT_EQ(cell.Width(), 142);
    EXPECT_EQ(cell.Height(), 90);
    EXPECT_EQ(cell.Canvas()->Pixels(5, 3), TColor(RGB(128, 128, 128)));  // above the fitted rows
    const COLORREF inside = COLORREF(cell.Canvas()->Pixels(70, 45));  // resampled texture
    EXPECT_NEAR(GetRValue(inside), 10, 3);
    EXPECT_NEAR(GetGValue(inside), 20, 3);
    EXPECT_NEAR(GetBValue(inside), 30, 3);
    EXPECT_EQ(cell.Canvas()->Pixels(70, 85), TColor(RGB(128, 128, 128)));
    ASSERT_TRUE(FileExists(Path("tex.VMB")));
    const QByteArray cache = ReadAll(Path("tex.VMB"));
    // The written cache has the whole cell, margins included: 54 + 428 * 90 = 38574 bytes.
    EXPECT_EQ(cache.size(), 54 + int(BitmapStride(142)) * 90);

    // A trusted cache of another size is shown at its own size.
    Write("tex.VMB", Bmp24(20, 10, 1, 2, 3), 5000);
    ASSERT_TRUE(PFileAc->MaterialViewBMPLoadFromFile(Path("tex.bmp"), 142, 90, &cell, true));
    EXPECT_EQ(cell.Width(), 20);
    EXPECT_EQ(cell.Canvas()->Pixels(0, 0), TColor(RGB(1, 2, 3)));

    // An older cache is rebuilt, and rewritten only when asked.
    Write("tex.VMB", Bmp24(20, 10, 1, 2, 3), 10);
    // With the last argument false the cell is rebuilt in memory only; the file keeps the 654
    // bytes of the old 20 x 10 cache.
    ASSERT_TRUE(PFileAc->MaterialViewBMPLoadFromFile(Path("tex.bmp"), 142, 90, &cell, false));
    EXPECT_EQ(cell.Width(), 142);
    EXPECT_EQ(ReadAll(Path("tex.VMB")).size(), 54 + 60 * 10);

    // A read-only cache is used when trusted and never replaced.
    Write("tex.VMB", Bmp24(20, 10, 1, 2, 3), 5000);
    ASSERT_TRUE(FileSetReadOnly(Path("tex.VMB"), true));
    ASSERT_TRUE(PFileAc->MaterialViewBMPLoadFromFile(Path("tex.bmp"), 142, 90, &cell, true));
    EXPECT_EQ(cell.Width(), 20);
    // Makes the read-only cache older than the texture's 1000, so the next call has to rebuild the
    // cell without touching the file.
    FileSetModTime(Path("tex.VMB"), 10);
    ASSERT_TRUE(PFileAc->MaterialViewBMPLoadFromFile(Path("tex.bmp"), 142, 90, &cell, true));
    EXPECT_EQ(cell.Width(), 142);
    EXPECT_EQ(ReadAll(Path("tex.VMB")).size(), 54 + 60 * 10);

    EXPECT_FALSE(PFileAc->MaterialViewBMPLoadFromFile(Path("none.bmp"), 142, 90, &cell, true));
    // Replaces just the two magic bytes, so the length stays right and only the signature can
    // cause the refusal.
    Write("bad.bmp", "XX" + Bmp24(4, 4, 0, 0, 0).mid(2), 1000);
    EXPECT_FALSE(PFileAc->MaterialViewBMPLoadFromFile(Path("bad.bmp"), 142, 90, &cell, true));
}

TEST_F(ThumbnailsTest, JpegStripCellAndEditorPreviewReportTheTexturesSize)
{
    // Every byte is 200, so the picture is grey and the channel order plays no part in the checks.
    std::vector<std::uint8_t> bits(std::size_t(BitmapStride(64)) * 32, 200);
    ASSERT_TRUE(JpegSaveFile(Path("tex.jpg"), bits.data(), 64, 32, int(BitmapStride(64))));
    // A fixed time makes the ".VIJ" file written below, with time 2000, the newer one.
    FileSetModTime(Path("tex.jpg"), 1000);

    TBitmap cell;
    ASSERT_TRUE(PFileAc->MaterialViewJPGLoadFromFile(Path("tex.jpg"), 142, 90, &cell, true));
    EXPECT_EQ(cell.Canvas()->Pixels(70, 2), TColor(RGB(128, 128, 128)));  // fitted 142 x 71 at top 9
    // JPEG is lossy and the cell is resampled, hence the tolerance.
    EXPECT_NEAR(GetRValue(COLORREF(cell.Canvas()->Pixels(70, 45))), 200, 4);
    EXPECT_TRUE(FileExists(Path("tex.VMJ")));

    TImage image;
    int w = 0, h = 0;
    ASSERT_TRUE(PFileAc->TexSetViewJPGLoadFromFile(Path("tex.jpg"), &image, w, h));
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 32);
    // From the ".VIJ" cache the size is still the texture's.
    Write("tex.VIJ", Bmp24(30, 15, 9, 9, 9), 2000);
    // Cleared so that the sizes checked below must come from this second call.
    w = h = 0;
    ASSERT_TRUE(PFileAc->TexSetViewJPGLoadFromFile(Path("tex.jpg"), &image, w, h));
    // Width 30 shows that the picture came from the cache, while w and h still report the
    // texture's 64 x 32.
    EXPECT_EQ(image.Picture()->Width(), 30);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 32);
}

TEST_F(ThumbnailsTest, EditorPreviewOfABmpSamplesIntoAtMost150)
{
    Write("tex.bmp", Bmp24(300, 100, 40, 50, 60), 1000);
    TImage image;
    int w = 0, h = 0;
    ASSERT_TRUE(PFileAc->TexSetViewBMPLoadFromFile(Path("tex.bmp"), &image, w, h));
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 100);
    // 300 x 100 is reduced to 150 x 50, but the reported size stays that of the file.
    EXPECT_EQ(image.Picture()->Width(), 150);
    EXPECT_EQ(image.Picture()->Height(), 50);
    EXPECT_EQ(image.Picture()->Bitmap()->Canvas()->Pixels(149, 49), TColor(RGB(40, 50, 60)));

    // 1-bit textures are black on white whatever their palette.
    QByteArray one("BM");
    // The file is 54 header bytes, 8 bytes of palette and one padded row of 4 bytes, so the pixels
    // start at offset 62. The picture is 2 x 1.
    Put32(one, 62 + 4);
    Put32(one, 0);
    Put32(one, 62);
    Put32(one, 40);
    Put32(one, 2);
    Put32(one, 1);
    Put16(one, 1);
    Put16(one, 1);
    one.append(QByteArray(24, '\0'));
    // Neither palette colour is black or white, so a reader that used the palette would fail the
    // checks below.
    one.append("\x10\x20\x30\0\x40\x50\x60\0", 8);
    // The top bit is the left pixel: 0x80 gives index 1 on the left and 0 on the right, which
    // appear as black and white.
    one.append("\x80\0\0\0", 4);
    Write("one.bmp", one, 1000);
    ASSERT_TRUE(PFileAc->TexSetViewBMPLoadFromFile(Path("one.bmp"), &image, w, h));
    EXPECT_EQ(image.Picture()->Bitmap()->Canvas()->Pixels(0, 0), TColor(RGB(0, 0, 0)));
    EXPECT_EQ(image.Picture()->Bitmap()->Canvas()->Pixels(149, 0), TColor(RGB(255, 255, 255)));

    TBitmap view;
    ASSERT_TRUE(PFileAc->ViewBMPLoadFromFile(Path("tex.bmp"), 512, &view));
    // The album view enlarges as well: 300 x 100 grows to 512 x 170.
    EXPECT_EQ(view.Width(), 512);
    EXPECT_EQ(view.Height(), 170);
}

TEST_F(ThumbnailsTest, UndecodedDepthGivesABlackViewWithoutTheDeclaredBlock)
{
    // 54 bytes that declare a 20000 x 15000 picture of 16 bits a pixel, a
    // depth the thumbnail readers do not decode.
    QByteArray head(54, '\0');
    auto* p = reinterpret_cast<std::uint8_t*>(head.data());
    PutBmp24Header(p, 20000, 15000, std::uint32_t(BitmapStride(20000)) * 15000u);
    // The header helper writes a 24-bit depth; this overwrites the field at offset 28. The
    // declared size stays at 60000 * 15000 = 900 million bytes.
    StoreLE16(p + 28, 16);
    Write("deep.bmp", head, 1000);
    const QString path = Path("deep.bmp");

    // The strip cell: grey, the picture's place in it black.
    TBitmap cell;
    // The counter is read just before the call, so the difference is the number of blocks this
    // call made.
    long before = MemAllocationCount();
    ASSERT_TRUE(PFileAc->MaterialViewBMPLoadFromFile(path, 142, 90, &cell, false));
    // Only the cell's own block is made.
    EXPECT_EQ(MemAllocationCount() - before, 1);
    // The height is the tighter side: 90 rows and 120 columns, with 11 grey columns on the left.
    // The checked points are therefore the middle of the picture and a corner of the margin.
    const CellFit fit = FitIntoCell(20000, 15000, 142, 90);
    EXPECT_EQ(cell.Width(), 142);
    EXPECT_EQ(cell.Canvas()->Pixels(fit.left + fit.width / 2, fit.top + fit.height / 2), TColor(RGB(0, 0, 0)));
    EXPECT_EQ(cell.Canvas()->Pixels(0, 0), TColor(RGB(128, 128, 128)));

    // The album view: black at the view's size.
    TBitmap view;
    before = MemAllocationCount();
    ASSERT_TRUE(PFileAc->ViewBMPLoadFromFile(path, 64, &view));
    EXPECT_EQ(MemAllocationCount() - before, 1);
    EXPECT_EQ(view.Width(), 64);
    // 64 * 15000 / 20000 = 48.
    EXPECT_EQ(view.Height(), 48);
    EXPECT_EQ(view.Canvas()->Pixels(0, 0), TColor(RGB(0, 0, 0)));
    EXPECT_EQ(view.Canvas()->Pixels(63, 47), TColor(RGB(0, 0, 0)));

    // A declared size no block could have leaves the view as it was made.
    StoreLE32(p + 18, 0x7FFFFFFF);
    Write("wide.bmp", head, 1000);
    TBitmap wide;
    before = MemAllocationCount();
    // The call still reports success although no picture memory is made, so a caller cannot tell
    // this case from the return value.
    EXPECT_TRUE(PFileAc->ViewBMPLoadFromFile(Path("wide.bmp"), 64, &wide));
    EXPECT_EQ(MemAllocationCount() - before, 0);
}
