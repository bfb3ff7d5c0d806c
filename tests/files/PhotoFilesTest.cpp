/*
 * Checks that photographs are saved and loaded as BMP and JPEG, and which BMP files are refused.
 * Bmp assembles files byte by byte, including ones the writer never produces, and the fixture
 * stores them under one name, loads them into the model host and reads single pixels back. Loading
 * replaces the host's picture on success and leaves it alone on refusal, so the tests compare the
 * buffer pointer as well as the result. Saving takes the composite buffer when the host has layer
 * pages and the photograph when it has none.
 */
#include "tests/files/FilesFixture.h"

#include "common/ImageGeometry.h"
#include "platform/Files.h"
#include "platform/Jpeg.h"

namespace {
// A BMP file of any depth: the pixel rows are given as stored.
QByteArray Bmp(int width, int height, int bits, const QByteArray& palette, const QByteArray& rows,
               std::uint32_t clrUsed = 0, int infoSize = 40, int gap = 0)
{
    // infoSize must be at least 40, the length of the fields written here; what a larger header
    // has beyond them is filled with zeros. A negative height goes into the file as given.
    QByteArray b("BM");
    // The rows begin after the 14-byte file header, the info header, the palette and the gap. With
    // a header of 108, two colours and a gap of 12 that is 14 + 108 + 8 + 12 = 142.
    const int offBits = 14 + infoSize + int(palette.size()) + gap;
    Put32(b, offBits + int(rows.size()));
    Put32(b, 0);
    Put32(b, offBits);
    Put32(b, infoSize);
    Put32(b, width);
    Put32(b, height);
    Put16(b, 1);
    Put16(b, bits);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, std::int32_t(clrUsed));
    Put32(b, 0);
    b.append(QByteArray(infoSize - 40, '\0'));
    b.append(palette);
    // Filled with 0x55 rather than zeros, so a reader that takes the rows straight after the
    // palette gets wrong pixels.
    b.append(QByteArray(gap, '\x55'));
    b.append(rows);
    return b;
}

// A palette entry in file order: blue, green, red and a spare byte. Pixel returns red first, so
// Entry(10, 20, 30) is expected as 30, 20, 10.
QByteArray Entry(int b, int g, int r)
{
    QByteArray e;
    e.append(char(b));
    e.append(char(g));
    e.append(char(r));
    e.append('\0');
    return e;
}

class PhotoFilesTest : public FilesTest {
protected:
    QString Path(const char* name) { return folder_.File(QString::fromLatin1(name)); }
    bool Load(const QByteArray& file, int& w, int& h)
    {
        // Each call overwrites the same file, so "p.bmp" holds the bytes of the latest Load.
        folder_.WriteFile(QStringLiteral("p.bmp"), file);
        return PFileAc->BMPLoadFromFile(Path("p.bmp"), w, h);
    }
    // (r, g, b) of picture pixel (x, y), y from the top.
    std::array<int, 3> Pixel(int x, int y)
    {
        int r = 0, g = 0, b = 0;
        H().BImageColorGet(x, y, r, g, b);
        return {r, g, b};
    }
};
}  // namespace

TEST_F(PhotoFilesTest, WriterAndReaderAgreeForSmallSizes)
{
    // Rows are filled up to a multiple of 4 bytes. Widths 1, 2, 3 and 4 need 1, 2, 3 and 0 spare
    // bytes, so the range meets each case several times.
    for (int w = 1; w <= 17; ++w)
        for (int h = 1; h <= 5; ++h) {
            SCOPED_TRACE(w * 100 + h);
            ASSERT_TRUE(H().MakeBInfo(w, h));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) H().BImageColorSet(x, y, x * 13, y * 40, x + y);
            H().BImage[H().BInfo->biSizeImage - 1] = 0xEE;  // the spare bytes go out too
            const std::vector<BYTE> before(H().BImage, H().BImage + H().BInfo->biSizeImage);
            ASSERT_TRUE(PFileAc->BMPSaveToFile(Path("s.bmp")));
            const QByteArray f = ReadAll(Path("s.bmp"));
            const int stride = int(BitmapStride(w));
            // Two bytes follow the rows, and the size field counts them. For 5 by 2 pixels the
            // stride is 16 and the file has 54 + 32 + 2 = 88 bytes.
            ASSERT_EQ(f.size(), 54 + stride * h + 2);
            BinaryReader r(f);
            std::uint16_t magic = 0, planes = 0, bits = 0;
            // The two fields expected to be 0 start at 1, so a read that did nothing would not
            // pass for a zero in the file.
            std::int32_t size = 0, reserved = 1, off = 0, info = 0, fw = 0, fh = 0, comp = 1;
            r.ReadU16(magic);
            r.ReadI32(size);
            r.ReadI32(reserved);
            r.ReadI32(off);
            r.ReadI32(info);
            r.ReadI32(fw);
            r.ReadI32(fh);
            r.ReadU16(planes);
            r.ReadU16(bits);
            r.ReadI32(comp);
            // The letters "BM" read as a little-endian number.
            EXPECT_EQ(magic, 0x4D42);
            EXPECT_EQ(size, stride * h + 56);
            EXPECT_EQ(reserved, 0);
            EXPECT_EQ(off, 54);
            EXPECT_EQ(info, 40);
            EXPECT_EQ(fw, w);
            EXPECT_EQ(fh, h);
            EXPECT_EQ(planes, 1);
            EXPECT_EQ(bits, 24);
            EXPECT_EQ(comp, 0);
            // The rest of the info header, from the image size to the colour counts, is written as
            // zeros.
            EXPECT_EQ(f.mid(34, 20), QByteArray(20, '\0'));

            // The picture is freed first, so the pixels compared below must come from the file.
            H().FreeImageBuffers();
            int lw = 0, lh = 0;
            ASSERT_TRUE(PFileAc->BMPLoadFromFile(Path("s.bmp"), lw, lh));
            EXPECT_EQ(lw, w);
            EXPECT_EQ(lh, h);
            // The sizes must agree before the buffer is copied over that length, or the copy could
            // run past its end.
            ASSERT_EQ(H().BInfo->biSizeImage, before.size());
            EXPECT_EQ(std::vector<BYTE>(H().BImage, H().BImage + before.size()), before);
            EXPECT_TRUE(PFileAc->BMPLoadFileSize(Path("s.bmp"), lw, lh));
        }
}

TEST_F(PhotoFilesTest, IndexedDepthsTakeTheirPaletteAfterTheDeclaredHeader)
{
    int w = 0, h = 0;
    // 1 bit, no colours stored: 0 white, 1 black. Rows bottom-up; bit 7 leftmost.
    QByteArray rows;
    rows.append(char(0x40)).append(3, '\0');  // bottom row: pixel 1 set
    rows.append(char(0x80)).append(3, '\0');  // top row: pixel 0 set
    ASSERT_TRUE(Load(Bmp(3, 2, 1, {}, rows), w, h));
    EXPECT_EQ(Pixel(0, 0), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(Pixel(1, 0), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(Pixel(1, 1), (std::array<int, 3>{0, 0, 0}));

    // 1 bit with two stored colours, a larger (V4) header and rows after a gap.
    ASSERT_TRUE(Load(Bmp(3, 2, 1, Entry(10, 20, 30) + Entry(40, 50, 60), rows, 2, 108, 12), w, h));
    EXPECT_EQ(Pixel(0, 0), (std::array<int, 3>{60, 50, 40}));
    EXPECT_EQ(Pixel(2, 0), (std::array<int, 3>{30, 20, 10}));

    // 4 bits with a count of 0: 16 entries; high nibble first.
    QByteArray pal16;
    for (int i = 0; i < 16; ++i) pal16 += Entry(i, i * 2, i * 3);
    QByteArray r4;
    // F1 is index 15 for the left pixel and 1 for the right, giving the colours 15 * (3, 2, 1) and
    // 1 * (3, 2, 1).
    r4.append(char(0xF1)).append(3, '\0');
    ASSERT_TRUE(Load(Bmp(2, 1, 4, pal16, r4), w, h));
    EXPECT_EQ(Pixel(0, 0), (std::array<int, 3>{45, 30, 15}));
    EXPECT_EQ(Pixel(1, 0), (std::array<int, 3>{3, 2, 1}));

    // 8 bits with 2 stored colours: an index past them is black, never a read past the table.
    QByteArray r8;
    r8.append(char(1)).append(char(200)).append(2, '\0');
    ASSERT_TRUE(Load(Bmp(2, 1, 8, Entry(1, 2, 3) + Entry(4, 5, 6), r8, 2), w, h));
    EXPECT_EQ(Pixel(0, 0), (std::array<int, 3>{6, 5, 4}));
    EXPECT_EQ(Pixel(1, 0), (std::array<int, 3>{0, 0, 0}));

    // 8 bits with a count of 0 needs all 256 entries.
    QByteArray pal256;
    for (int i = 0; i < 256; ++i) pal256 += Entry(i, 0, 255 - i);
    r8[0] = char(255);
    ASSERT_TRUE(Load(Bmp(2, 1, 8, pal256, r8), w, h));
    EXPECT_EQ(Pixel(0, 0), (std::array<int, 3>{0, 0, 255}));
    // 64 bytes are 16 entries. A count of 0 at 8 bits stands for 256, so the file is too short and
    // is refused.
    EXPECT_FALSE(Load(Bmp(2, 1, 8, pal256.left(64), r8), w, h));
}

TEST_F(PhotoFilesTest, TrueColourDepthsAreBottomUp)
{
    int w = 0, h = 0;
    // 24 bits, 2 extra bytes fill the spare bytes.
    QByteArray r24;
    r24.append("\x01\x02\x03\x04\x05\x06\0\0", 8);  // bottom row
    r24.append("\x11\x12\x13\x14\x15\x16\0\0", 8);  // top row
    r24.append("\xAA\xBB", 2);
    ASSERT_TRUE(Load(Bmp(2, 2, 24, {}, r24), w, h));
    EXPECT_EQ(Pixel(0, 1), (std::array<int, 3>{3, 2, 1}));
    EXPECT_EQ(Pixel(1, 0), (std::array<int, 3>{0x16, 0x15, 0x14}));
    // Two rows of 8 bytes and the 2 extra bytes make 18, so index 17 is the last byte of the
    // buffer.
    EXPECT_EQ(H().BImage[17], 0xBB);

    // 32 bits with a positive height: the first stored row is the bottom row.
    QByteArray r32;
    // Four bytes a pixel need no spare bytes. The fourth one, FF here, does not appear in the
    // colours checked.
    r32.append("\x01\x02\x03\xFF\x04\x05\x06\xFF", 8);
    r32.append("\x11\x12\x13\xFF\x14\x15\x16\xFF", 8);
    ASSERT_TRUE(Load(Bmp(2, 2, 32, {}, r32), w, h));
    EXPECT_EQ(Pixel(0, 1), (std::array<int, 3>{3, 2, 1}));
    EXPECT_EQ(Pixel(1, 0), (std::array<int, 3>{0x16, 0x15, 0x14}));
    // 16 bytes of rows are needed for two rows of two pixels; 15 do not even hold the first two
    // rows in full.
    EXPECT_FALSE(Load(Bmp(2, 2, 32, {}, r32.left(15)), w, h));
}

TEST_F(PhotoFilesTest, RefusedFilesLeaveThePreviousPicture)
{
    ASSERT_TRUE(H().MakeBInfo(4, 4));
    H().BImageColorSet(0, 0, 9, 9, 9);
    // The address is kept because a refusal must leave the very same buffer in place, not an equal
    // copy.
    const BYTE* previous = H().BImage;
    QByteArray r24(8 * 2, '\x7F');
    // w and h are what the reader reports although it refuses the file: the header's values as
    // they stand, even -2 or 0.
    struct Case {
        const char* what;
        QByteArray file;
        int w, h;
    };
    QByteArray shortHeader = Bmp(2, 2, 24, {}, r24).left(53);
    // "rows cut" has 13 of 16 bytes, and the cut palette has 1 of 16 entries. "huge" would need
    // 180000 * 60000 = 10.8 billion bytes, more than a 32-bit size can hold.
    const Case cases[] = {
        {"16 bits", Bmp(20, 10, 16, {}, QByteArray(400, '\0')), 20, 10},
        {"2 bits", Bmp(4, 1, 2, Entry(0, 0, 0) + Entry(1, 1, 1) + Entry(2, 2, 2) + Entry(3, 3, 3), QByteArray(4, '\0')),
         4, 1},
        {"top-down", Bmp(2, -2, 24, {}, r24), 2, -2},
        {"width 0", Bmp(0, 2, 24, {}, r24), 0, 2},
        {"rows cut", Bmp(2, 2, 24, {}, r24.left(13)), 2, 2},
        {"4-bit palette cut", Bmp(2, 1, 4, Entry(1, 1, 1), {}), 2, 1},
        {"depth 40", Bmp(2, 2, 40, {}, r24), 2, 2},
        {"huge", Bmp(60000, 60000, 24, {}, r24), 60000, 60000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Values that no case has, so an answer left unset would show.
        int w = 123, h = 456;
        EXPECT_FALSE(Load(c.file, w, h));
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(H().BImage, previous);
        EXPECT_EQ(H().BInfo->biWidth, 4);
    }
    int w = 123, h = 456;
    EXPECT_FALSE(Load(shortHeader, w, h));
    // 53 bytes are one short of both headers, so no size is reported and w keeps its 123.
    EXPECT_EQ(w, 123);
    EXPECT_FALSE(PFileAc->BMPLoadFromFile(Path("none.bmp"), w, h));
    EXPECT_FALSE(PFileAc->BMPLoadFileSize(Path("none.bmp"), w, h));
    // "p.bmp" is still the 53-byte file of the last Load, so reading the size alone fails as well.
    EXPECT_FALSE(PFileAc->BMPLoadFileSize(Path("p.bmp"), w, h));
    EXPECT_EQ(w, 123);

    // An allocation failure is reported.
    MemFailNthAllocation(1);
    EXPECT_FALSE(Load(Bmp(2, 2, 24, {}, r24), w, h));
}

TEST_F(PhotoFilesTest, SavingAScenesWithLayersWritesTheComposite)
{
    ASSERT_TRUE(H().MakeBInfo(16, 8));
    const std::size_t size = H().BInfo->biSizeImage;
    H().BImageL = static_cast<BYTE*>(MemAlloc(size));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            H().BImageColorSet(x, y, 10, 10, 10);
            H().BImageLColorSet(x, y, 200, 100, 50);
        }
    // The photograph is grey and the composite coloured, so the saved bytes show which buffer was
    // used; a layer count above 0 selects the composite.
    H().LayerPageCnt = 1;
    ASSERT_TRUE(PFileAc->BMPSaveToFile(Path("c.bmp")));
    ASSERT_TRUE(PFileAc->JPGSaveToFile(Path("c.jpg")));
    EXPECT_EQ(ReadAll(Path("c.bmp")).mid(54), QByteArray(reinterpret_cast<const char*>(H().BImageL), qsizetype(size)));

    // Back to no layers, so that the save to "d.jpg" below takes the photograph just loaded.
    H().LayerPageCnt = 0;
    int w = 0, h = 0;
    ASSERT_TRUE(PFileAc->JPGLoadFromFile(Path("c.jpg"), w, h));
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 8);
    const auto p = Pixel(5, 5);
    // JPEG does not keep colours exactly, hence the margin of 6.
    EXPECT_NEAR(p[0], 200, 6);
    EXPECT_NEAR(p[1], 100, 6);
    EXPECT_NEAR(p[2], 50, 6);

    // Without layers the photograph itself is saved.
    ASSERT_TRUE(PFileAc->JPGSaveToFile(Path("d.jpg")));
    JpegImage plain;
    ASSERT_TRUE(JpegDecodeFile(Path("d.jpg"), plain));
    EXPECT_NEAR(plain.Bits[0], 200 - 150, 6);  // blue of the loaded composite
}

TEST_F(PhotoFilesTest, JpegFailuresAndReadOnlyTargets)
{
    ASSERT_TRUE(H().MakeBInfo(4, 4));
    const BYTE* previous = H().BImage;
    // It starts with JPEG marker bytes, so the failure comes from what follows them and not from a
    // wrong beginning.
    folder_.WriteFile(QStringLiteral("bad.jpg"), "\xFF\xD8\xFF garbage");
    int w = 0, h = 0;
    EXPECT_FALSE(PFileAc->JPGLoadFromFile(Path("bad.jpg"), w, h));
    EXPECT_EQ(H().BImage, previous);

    folder_.WriteFile(QStringLiteral("ro.bmp"), "old");
    folder_.WriteFile(QStringLiteral("ro.jpg"), "old");
    FileSetReadOnly(Path("ro.bmp"), true);
    FileSetReadOnly(Path("ro.jpg"), true);
    EXPECT_TRUE(PFileAc->BMPSaveToFile(Path("ro.bmp")));
    EXPECT_TRUE(PFileAc->JPGSaveToFile(Path("ro.jpg")));
    // Four pixels take 12 bytes with no spare bytes, so the file has 54 + 48 + 2 = 104 bytes in
    // place of the three of "old".
    EXPECT_EQ(ReadAll(Path("ro.bmp")).size(), 54 + 12 * 4 + 2);
    EXPECT_FALSE(FileIsReadOnly(Path("ro.jpg")));
    EXPECT_TRUE(JpegReadHeaderFile(Path("ro.jpg"), w, h));
}
