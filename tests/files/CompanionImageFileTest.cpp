// The companion image ".BME" and opening a house picture by its extension.

#include "tests/files/SceneFixture.h"

#include "platform/BinaryFile.h"

#include <vector>

namespace {
// A bitmap file: 14-byte file header, an information header of infoSize
// bytes, the palette right after it, and the rows at offset (0: right after
// the palette).
QByteArray Bitmap(int w, int h, int bits, const std::vector<std::uint32_t>& palette, int used,
                  const std::function<int(int x, int y)>& value, int infoSize = 40, int gap = 0)
{
    // Rows are padded to a multiple of 4 bytes: ten pixels at 24 bits need 30 bytes and take 32,
    // at 1 bit they take 4.
    const int stride = bits == 32 ? w * 4 : ((w * bits + 31) / 32) * 4;
    // With a 40-byte header, no palette and no gap the rows start at 54; a gap moves them on, so a
    // reader has to follow the stored offset.
    const int offset = 14 + infoSize + int(palette.size()) * 4 + gap;
    QByteArray b(offset + stride * h, '\0');
    auto put32 = [&](int at, std::uint32_t v) { StoreLE32(b.data() + at, v); };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, std::uint32_t(b.size()));
    put32(10, std::uint32_t(offset));
    put32(14, std::uint32_t(infoSize));
    put32(18, std::uint32_t(w));
    put32(22, std::uint32_t(h));
    b[26] = 1;
    b[28] = char(bits);
    put32(46, std::uint32_t(used));
    for (std::size_t i = 0; i < palette.size(); ++i) put32(14 + infoSize + int(i) * 4, palette[i]);
    for (int y = 0; y < h; ++y) {
        // Rows are stored bottom up: y = 0 is the top row and lies last in the file.
        char* row = b.data() + offset + (h - 1 - y) * stride;
        for (int x = 0; x < w; ++x) {
            const int v = value(x, y);
            // The leftmost pixel goes into the highest bit and, at 4 bits, into the upper half of
            // the byte.
            if (bits == 1) row[x / 8] = char(row[x / 8] | (v << (7 - x % 8)));
            if (bits == 4) row[x / 2] = char(row[x / 2] | (x % 2 ? v : v << 4));
            if (bits == 8) row[x] = char(v);
            // Stores blue, green, red from the low byte up; the fourth byte at 32 bits stays 0. A
            // depth of 16 matches no branch, so its rows stay zero.
            if (bits == 24 || bits == 32) {
                const int n = bits / 8;
                row[x * n] = char(v);
                row[x * n + 1] = char(v >> 8);
                row[x * n + 2] = char(v >> 16);
            }
        }
    }
    return b;
}

std::uint32_t Pixel(int x, int y)
{
    int r = 0, g = 0, b = 0;
    H().BImageColorGet(x, y, r, g, b);
    return std::uint32_t(r << 16 | g << 8 | b);
}
}  // namespace

// Puts a 10 x 6 photograph into the host and a companion file beside a scene path. The file
// house.qva itself is never written, since the companion loaders need only its name.
class CompanionImageTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        MakeImage(10, 6, 1);
        // A byte copy of the picture before any load, padding included, to check both that it is
        // left alone and that it turns up in BImageM.
        before_.assign(H().BImage, H().BImage + H().BInfo->biSizeImage);
        scene_ = folder_.File(QStringLiteral("house.qva"));
    }
    void WriteCompanion(const QByteArray& bytes) { ASSERT_TRUE(folder_.WriteFile(QStringLiteral("house.BME"), bytes)); }
    bool Unchanged() const { return std::memcmp(before_.data(), H().BImage, before_.size()) == 0; }

    std::vector<BYTE> before_;
    QString scene_;
};

TEST_F(CompanionImageTest, TrueColourImageReplacesThePhotographAndKeepsItInBImageM)
{
    // Green grows with x and blue with y, so swapped axes, channels or row order show. Pixel (3,
    // 2) is 0x102030 + 0x302 = 0x102332.
    WriteCompanion(Bitmap(10, 6, 24, {}, 0, [](int x, int y) { return 0x102030 + x * 256 + y; }));
    ASSERT_TRUE(PFileAc->BMELoadFromFile(scene_, 10, 6));
    EXPECT_EQ(Pixel(3, 2), 0x102030u + 3 * 256 + 2);
    EXPECT_EQ(0, std::memcmp(before_.data(), H().BImageM, before_.size()));
    // 32 bits per pixel keeps blue, green, red of each pixel.
    WriteCompanion(Bitmap(10, 6, 32, {}, 0, [](int x, int y) { return 0x0A0B0C + x + y * 16; }));
    ASSERT_TRUE(PFileAc->BME2LoadFromFile(scene_, 10, 6));
    EXPECT_EQ(Pixel(9, 5), 0x0A0B0Cu + 9 + 5 * 16);
}

TEST_F(CompanionImageTest, PaletteImagesDecodeThroughTheirPalette)
{
    // 1 bit without a stored palette: 0 white, 1 black; rows from the pixel offset.
    WriteCompanion(Bitmap(10, 6, 1, {}, 0, [](int x, int y) { return (x + y) % 2; }, 40, 12));
    // The rows lie 12 bytes past the headers, at 66; reading from 54 would fetch zero bytes first
    // and shift the picture.
    ASSERT_TRUE(PFileAc->BME2LoadFromFile(scene_, 10, 6));
    EXPECT_EQ(Pixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(Pixel(1, 0), 0u);
    // 4 bits with a palette after a longer information header.
    WriteCompanion(Bitmap(10, 6, 4, {0x000000, 0x00FF0000, 0x0000FF00}, 3, [](int x, int) { return x % 4; }, 108));
    ASSERT_TRUE(PFileAc->BME2LoadFromFile(scene_, 10, 6));
    // The palette follows the 108-byte header at 122, not at 54. Entries are stored blue first, so
    // 0x00FF0000 is red.
    EXPECT_EQ(Pixel(1, 3), 0xFF0000u);
    EXPECT_EQ(Pixel(2, 3), 0x00FF00u);
    EXPECT_EQ(Pixel(3, 3), 0u);  // an index past the stored colours is black
    WriteCompanion(Bitmap(10, 6, 8, {0x123456, 0x654321}, 2, [](int x, int) { return x % 2; }));
    ASSERT_TRUE(PFileAc->BMELoadFromFile(scene_, 10, 6));
    EXPECT_EQ(Pixel(1, 1), 0x654321u);
}

TEST_F(CompanionImageTest, UnusableFilesLeaveThePhotographAlone)
{
    // The second case has its rows at 1078 and needs 1150 bytes, but is cut to 1100. The third
    // stores 0 as its colour count, which at 8 bits means 256 entries or 1024 bytes, and ends at
    // 60. The fourth is shorter than the 54 bytes of the two headers.
    const struct {
        const char* what;
        QByteArray file;
    } cases[] = {
        {"one pixel narrower", Bitmap(9, 6, 24, {}, 0, [](int, int) { return 1; })},
        {"rows past the end", Bitmap(10, 6, 8, std::vector<std::uint32_t>(256), 0, [](int, int) { return 1; }).left(1100)},
        {"palette past the end", Bitmap(10, 6, 8, {}, 0, [](int, int) { return 1; }).left(60)},
        {"shorter than the headers", QByteArray(40, 'B')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteCompanion(c.file);
        EXPECT_FALSE(PFileAc->BMELoadFromFile(scene_, 10, 6));
        EXPECT_FALSE(PFileAc->BME2LoadFromFile(scene_, 10, 6));
        EXPECT_TRUE(Unchanged());
    }
    // Sixteen bits: accepted, nothing decoded, the photograph kept beneath.
    WriteCompanion(Bitmap(10, 6, 16, {}, 0, [](int, int) { return 0; }));
    EXPECT_TRUE(PFileAc->BMELoadFromFile(scene_, 10, 6));
    EXPECT_TRUE(Unchanged());
    EXPECT_EQ(0, std::memcmp(before_.data(), H().BImageM, before_.size()));
}

TEST_F(CompanionImageTest, CompanionNameReplacesTheExtensionOrIsAppended)
{
    WriteCompanion(Bitmap(10, 6, 24, {}, 0, [](int, int) { return 0x777777; }));
    EXPECT_TRUE(PFileAc->BME2LoadFromFile(folder_.File(QStringLiteral("house.QVA")), 10, 6));
    EXPECT_FALSE(PFileAc->BME2LoadFromFile(folder_.File(QStringLiteral("other.qva")), 10, 6));
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("plain.BME"), Bitmap(10, 6, 24, {}, 0, [](int, int) { return 1; })));
    EXPECT_TRUE(PFileAc->BME2LoadFromFile(folder_.File(QStringLiteral("plain")), 10, 6));
}

TEST_F(CompanionImageTest, FileOpenDispatchesByTheUpperCasedExtension)
{
    MakeImage(8, 8);
    const QByteArray scene = Serialize(16);
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("a.Qva"), scene));
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("photo.jpeg"), QByteArray(10, 'x')));
    // The starting -1 tells two failures apart: an existing file that cannot be opened sets the
    // width to 0, while a missing one leaves it as it was.
    int w = -1, h = -1;
    EXPECT_TRUE(PFileAc->FileOpen(folder_.File(QStringLiteral("a.Qva")), w, h));
    EXPECT_EQ(w, 8);
    w = h = -1;
    EXPECT_FALSE(PFileAc->FileOpen(folder_.File(QStringLiteral("photo.jpeg")), w, h));
    EXPECT_EQ(w, 0);
    w = h = -1;
    EXPECT_FALSE(PFileAc->FileOpen(folder_.File(QStringLiteral("missing.qva")), w, h));
    EXPECT_EQ(w, -1);  // untouched for a missing file
}
