#include "tests/model/ModelFixture.h"

#include "common/ImageGeometry.h"
#include "platform/AnsiCodec.h"
#include "platform/BinaryFile.h"
#include "platform/Jpeg.h"
#include "tests/support/TestSupport.h"

#include <cstring>
#include <random>
#include <vector>

namespace {

struct Rgb {
    BYTE r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A BMP file as the test describes it. Pixels are given top row first; the
// file stores them bottom-up unless topDownStorage asks for the stored order
// to be the given one (used to check the 32-bit row order).
struct BmpSpec {
    int bits = 24;
    int width = 1;
    int height = 1;
    std::vector<Rgb> palette;        // written after the info header
    std::uint32_t colorsUsed = 0;
    std::uint32_t infoSize = 40;     // the header size the file declares
    std::uint32_t gapAfterPalette = 0;
    std::vector<unsigned> indexes;   // palette depths: index of each pixel
    std::vector<Rgb> colours;        // 24 and 32 bits: colour of each pixel
};

QByteArray MakeBmp(const BmpSpec& s)
{
    BinaryWriter pix;
    const int rowBytes = s.bits == 1 ? ((s.width + 7) / 8 + 3) / 4 * 4
                         : s.bits == 4 ? ((s.width + 1) / 2 + 3) / 4 * 4
                         : s.bits == 8 ? (s.width + 3) / 4 * 4
                         : s.bits == 24 ? ((s.width * 3 + 3) / 4) * 4
                                        : s.width * 4;
    for (int r = 0; r < s.height; ++r) {
        const int y = s.height - 1 - r;  // stored bottom-up
        QByteArray row(rowBytes, '\0');
        for (int x = 0; x < s.width; ++x) {
            const std::size_t i = std::size_t(y) * s.width + x;
            switch (s.bits) {
            case 1: if (s.indexes[i]) row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8))); break;
            case 4: row[x / 2] = char(row[x / 2] | (x % 2 == 0 ? s.indexes[i] << 4 : s.indexes[i])); break;
            case 8: row[x] = char(s.indexes[i]); break;
            case 24:
            case 32: {
                const int n = s.bits / 8;
                row[x * n] = char(s.colours[i].b);
                row[x * n + 1] = char(s.colours[i].g);
                row[x * n + 2] = char(s.colours[i].r);
                if (n == 4) row[x * n + 3] = char(0xAA);
                break;
            }
            }
        }
        pix.PutBytes(row.constData(), std::size_t(row.size()));
    }
    const std::uint32_t offset = 14 + s.infoSize + std::uint32_t(s.palette.size()) * 4 + s.gapAfterPalette;
    BinaryWriter w;
    w.PutBytes("BM", 2);
    w.PutU32(offset + std::uint32_t(pix.Size()));
    w.PutU32(0);
    w.PutU32(offset);
    w.PutU32(s.infoSize);
    w.PutI32(s.width);
    w.PutI32(s.height);
    w.PutU16(1);
    w.PutU16(std::uint16_t(s.bits));
    w.PutU32(0);
    w.PutU32(std::uint32_t(pix.Size()));
    w.PutU32(0);
    w.PutU32(0);
    w.PutU32(s.colorsUsed);
    w.PutU32(0);
    w.PutZeros(s.infoSize - 40);
    for (const Rgb& c : s.palette) {
        w.PutU8(c.b);
        w.PutU8(c.g);
        w.PutU8(c.r);
        w.PutU8(0);
    }
    w.PutZeros(s.gapAfterPalette);
    w.PutBytes(pix.Bytes().constData(), pix.Size());
    return w.Bytes();
}

// Decodes into a plain buffer; the picture comes back top row first.
struct Decoded {
    bool ok = false;
    int width = 0, height = 0;
    std::vector<BYTE> block;
    Rgb At(int x, int y) const
    {
        const BYTE* p = block.data() + BitmapPixelOffset(width, height, x, y);
        return Rgb{p[2], p[1], p[0]};
    }
};

Decoded Decode(const QByteArray& file)
{
    Decoded d;
    d.ok = DecodeMaterialBmp(reinterpret_cast<const std::uint8_t*>(file.constData()), std::size_t(file.size()),
                             [&](int w, int h) {
                                 d.width = w;
                                 d.height = h;
                                 d.block.assign(std::size_t(BitmapImageSize(w, h)), 0);
                                 return d.block.data();
                             });
    return d;
}

std::vector<Rgb> RandomPalette(std::mt19937& rng, int n)
{
    std::vector<Rgb> p(static_cast<std::size_t>(n));
    for (Rgb& c : p) c = Rgb{BYTE(rng()), BYTE(rng()), BYTE(rng())};
    return p;
}

TEST(MaterialBmp, ReadsEveryDepthAtWidthsOneToNine)
{
    std::mt19937 rng(11);
    for (int bits : {1, 4, 8, 24, 32}) {
        for (int width = 1; width <= 9; ++width) {
            SCOPED_TRACE(testing::Message() << bits << " bits, width " << width);
            BmpSpec s;
            s.bits = bits;
            s.width = width;
            s.height = 3;
            const int n = s.width * s.height;
            if (bits <= 8) {
                const int colours = 1 << bits;
                s.palette = RandomPalette(rng, colours);
                for (int i = 0; i < n; ++i) s.indexes.push_back(unsigned(rng()) % unsigned(colours));
            } else {
                s.colours = RandomPalette(rng, n);
            }
            const Decoded d = Decode(MakeBmp(s));
            ASSERT_TRUE(d.ok);
            ASSERT_EQ(d.width, width);
            ASSERT_EQ(d.height, 3);
            for (int y = 0; y < s.height; ++y)
                for (int x = 0; x < s.width; ++x) {
                    const std::size_t i = std::size_t(y) * width + x;
                    Rgb want;
                    if (bits == 1) want = s.indexes[i] ? Rgb{0, 0, 0} : Rgb{255, 255, 255};
                    else if (bits <= 8) want = s.palette[s.indexes[i]];
                    else want = s.colours[i];
                    ASSERT_EQ(d.At(x, y), want) << x << "," << y;
                }
        }
    }
}

TEST(MaterialBmp, OneBitSetBitsAreBlackWhateverThePaletteSays)
{
    BmpSpec s;
    s.bits = 1;
    s.width = 2;
    s.palette = {{255, 255, 255}, {255, 255, 255}};  // index 1 says white
    s.indexes = {1, 0};
    const Decoded d = Decode(MakeBmp(s));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.At(0, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(d.At(1, 0), (Rgb{255, 255, 255}));
}

TEST(MaterialBmp, OneBitSlotsAreWhiteBeneathTheirPixels)
{
    // The block comes zero-filled; a 1-bit texture turns its row padding and
    // spare bytes white as well, other depths leave them as they were.
    for (int bits : {1, 8}) {
        BmpSpec s;
        s.bits = bits;
        s.width = 1;
        s.height = 2;
        s.palette = {{0, 0, 0}, {0, 0, 0}};
        s.colorsUsed = 2;
        s.indexes = {1, 1};
        const Decoded d = Decode(MakeBmp(s));
        ASSERT_TRUE(d.ok) << bits;
        const BYTE beneath = bits == 1 ? 255 : 0;
        for (std::size_t at : {std::size_t(3), std::size_t(7), std::size_t(8), std::size_t(9)})
            EXPECT_EQ(d.block[at], beneath) << bits << " bits, byte " << at;
    }
}

TEST(MaterialBmp, PaletteFollowsTheDeclaredHeaderAndPixelsTheOffset)
{
    // A 108-byte header, and a gap between colour table and pixels: the table
    // starts at 14 + 108 and the rows (also 1-bit rows) at the pixel offset.
    for (int bits : {1, 4, 8}) {
        SCOPED_TRACE(bits);
        BmpSpec s;
        s.bits = bits;
        s.width = 3;
        s.height = 2;
        s.infoSize = 108;
        s.gapAfterPalette = 20;
        s.palette = {{1, 2, 3}, {4, 5, 6}};
        s.colorsUsed = 2;
        s.indexes = {1, 0, 1, 0, 0, 1};
        const Decoded d = Decode(MakeBmp(s));
        ASSERT_TRUE(d.ok);
        const Rgb one = bits == 1 ? Rgb{0, 0, 0} : Rgb{4, 5, 6};
        const Rgb zero = bits == 1 ? Rgb{255, 255, 255} : Rgb{1, 2, 3};
        EXPECT_EQ(d.At(0, 0), one);
        EXPECT_EQ(d.At(1, 0), zero);
        EXPECT_EQ(d.At(2, 1), one);
        EXPECT_EQ(d.At(1, 1), zero);
    }
}

TEST(MaterialBmp, IndexesPastThePaletteReadAsBlack)
{
    // Two colours used, indexes up to 15: the table holds only two entries,
    // and what follows it is pixel data, not colours.
    BmpSpec s;
    s.bits = 4;
    s.width = 4;
    s.palette = {{10, 20, 30}, {40, 50, 60}};
    s.colorsUsed = 2;
    s.indexes = {0, 1, 2, 15};
    Decoded d = Decode(MakeBmp(s));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.At(0, 0), (Rgb{10, 20, 30}));
    EXPECT_EQ(d.At(1, 0), (Rgb{40, 50, 60}));
    EXPECT_EQ(d.At(2, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(d.At(3, 0), (Rgb{0, 0, 0}));

    // A colours-used field far above 2^depth is bounded by the depth.
    s.bits = 8;
    std::mt19937 rng(3);
    s.palette = RandomPalette(rng, 256);
    s.colorsUsed = 0xFFFFFFFFu;
    s.indexes = {255, 0, 7, 200};
    d = Decode(MakeBmp(s));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.At(0, 0), s.palette[255]);
    EXPECT_EQ(d.At(3, 0), s.palette[200]);
}

TEST(MaterialBmp, ThirtyTwoBitPicturesAreBottomUpLikeTheOthers)
{
    BmpSpec s;
    s.width = 2;
    s.height = 2;
    s.colours = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}};  // top row first
    for (int bits : {24, 32}) {
        s.bits = bits;
        const Decoded d = Decode(MakeBmp(s));
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.At(0, 0), (Rgb{1, 1, 1})) << bits;
        EXPECT_EQ(d.At(1, 1), (Rgb{4, 4, 4})) << bits;
    }
}

TEST(MaterialBmp, RefusesWhatItCannotRead)
{
    BmpSpec s;
    s.width = 3;
    s.height = 2;
    s.colours.assign(6, Rgb{9, 9, 9});
    const QByteArray good = MakeBmp(s);
    ASSERT_TRUE(Decode(good).ok);

    auto patched = [&](int at, std::uint32_t value, int bytes) {
        QByteArray f = good;
        for (int i = 0; i < bytes; ++i) f[at + i] = char(value >> (8 * i));
        return f;
    };
    EXPECT_FALSE(Decode(patched(28, 16, 2)).ok);              // 16 bits per pixel
    EXPECT_FALSE(Decode(patched(28, 2, 2)).ok);
    EXPECT_FALSE(Decode(patched(18, 0, 4)).ok);               // width 0
    EXPECT_FALSE(Decode(patched(22, 0xFFFFFFFEu, 4)).ok);     // negative height
    EXPECT_FALSE(Decode(patched(18, 0x7FFFFFFF, 4)).ok);      // far more pixels than the file holds
    EXPECT_FALSE(Decode(patched(10, 0xFFFFFF00u, 4)).ok);     // pixel offset past the end
    EXPECT_FALSE(Decode(good.left(53)).ok);                   // shorter than the header
    EXPECT_FALSE(Decode(good.left(good.size() - 1)).ok);      // one pixel byte missing
    EXPECT_TRUE(Decode(patched(30, 1, 4)).ok);                // compression is not looked at
}

TEST(MaterialBmp, CutFilesAreRefusedWithoutReadingOutside)
{
    std::mt19937 rng(5);
    for (int bits : {1, 4, 8, 24, 32}) {
        BmpSpec s;
        s.bits = bits;
        s.width = 7;
        s.height = 5;
        if (bits <= 8) {
            s.palette = RandomPalette(rng, 1 << bits);
            for (int i = 0; i < 35; ++i) s.indexes.push_back(unsigned(rng()) % (1u << bits));
        } else {
            s.colours = RandomPalette(rng, 35);
        }
        const QByteArray file = MakeBmp(s);
        ASSERT_TRUE(Decode(file).ok);
        for (int k = 0; k < 40; ++k) {
            const int cut = int(rng() % unsigned(file.size()));
            // Each cut is copied into a block of its own size, so ASan sees any
            // read past it.
            std::vector<std::uint8_t> bytes(file.begin(), file.begin() + cut);
            const bool ok = DecodeMaterialBmp(bytes.data(), bytes.size(), [](int w, int h) {
                static std::vector<BYTE> sink;
                sink.assign(std::size_t(BitmapImageSize(w, h)), 0);
                return sink.data();
            });
            EXPECT_FALSE(ok) << bits << " bits cut at " << cut;
        }
    }
}

using MaterialBmpFile = ModelTest;

TEST_F(MaterialBmpFile, LoadsIntoTheActiveRecordsSlot)
{
    testsupport::TempProgramFolder folder;
    BmpSpec s;
    s.width = 3;
    s.height = 2;
    s.colours = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}, {13, 14, 15}, {16, 17, 18}};
    ASSERT_TRUE(folder.WriteFile(QStringLiteral("ブリック.bmp"), MakeBmp(s)));
    ASSERT_TRUE(LayerForm->MakeMesh());
    const QByteArray name = AnsiEncode(folder.File(QStringLiteral("ブリック.bmp")));
    ASSERT_TRUE(MeshForm->BMPLoadFromFile(name, 2));
    const TMfSceneState::MESH& m = *ModelHost->Mesh[0];
    ASSERT_NE(m.BImgMat[2], nullptr);
    EXPECT_EQ(m.BInfMat[2]->biWidth, 3);
    EXPECT_EQ(m.BInfMat[2]->biSizeImage, 12u * 2 + 2);  // stride 12
    EXPECT_EQ(m.BImgMat[2][0], 12);  // bottom-left pixel, blue first

    // A failing read leaves the slot's picture as it was.
    ASSERT_TRUE(folder.WriteFile(QStringLiteral("cut.bmp"), MakeBmp(s).left(60)));
    EXPECT_FALSE(MeshForm->BMPLoadFromFile(AnsiEncode(folder.File(QStringLiteral("cut.bmp"))), 2));
    EXPECT_EQ(m.BImgMat[2][0], 12);
    EXPECT_FALSE(MeshForm->BMPLoadFromFile(AnsiEncode(folder.File(QStringLiteral("missing.bmp"))), 0));
    EXPECT_FALSE(MeshForm->BMPLoadFromFile(name, 3));

    // The pen of the material tools writes through Y counted from the top.
    MeshForm->BImgMatColorSet(2, 0, 0, 100, 101, 102);
    EXPECT_EQ(m.BImgMat[2][12], 102);
    EXPECT_EQ(m.BImgMat[2][14], 100);
}

}  // namespace

namespace {
using MaterialJpeg = ModelTest;

TEST_F(MaterialJpeg, DecodedRowsFillTheSlotBottomUp)
{
    testsupport::TempProgramFolder folder;
    // 1 x 1: a block of 4 + 2 bytes.
    const std::uint8_t one[4] = {10, 200, 30, 0};
    QByteArray jpeg;
    ASSERT_TRUE(JpegEncode(one, 1, 1, 4, jpeg, 100));
    ASSERT_TRUE(folder.WriteFile(QStringLiteral("one.jpg"), jpeg));
    ASSERT_TRUE(LayerForm->MakeMesh());
    ASSERT_TRUE(MeshForm->JPGLoadFromFile(folder.File(QStringLiteral("one.jpg")), 0));
    const TMfSceneState::MESH& m = *ModelHost->Mesh[0];
    EXPECT_EQ(m.BInfMat[0]->biWidth, 1);
    EXPECT_EQ(m.BInfMat[0]->biSizeImage, 6u);
    EXPECT_NEAR(m.BImgMat[0][1], 200, 8);

    // Top half white, bottom half black: the block's first row is the bottom.
    const int w = 16, h = 16, stride = 48;
    std::vector<std::uint8_t> bits(std::size_t(stride * h), 0);
    for (int r = h / 2; r < h; ++r) std::memset(bits.data() + r * stride, 255, std::size_t(stride));
    ASSERT_TRUE(JpegEncode(bits.data(), w, h, stride, jpeg, 95));
    ASSERT_TRUE(folder.WriteFile(QStringLiteral("halves.jpg"), jpeg));
    ASSERT_TRUE(MeshForm->VuxtPanelJPGLoadFromFile(folder.File(QStringLiteral("halves.jpg"))));
    EXPECT_LT(m.VuxtPanelBImgMat[0], 20);
    EXPECT_GT(m.VuxtPanelBImgMat[(h - 1) * stride], 235);

    // A file that does not decode leaves the slot as it was.
    ASSERT_TRUE(folder.WriteFile(QStringLiteral("bad.jpg"), jpeg.left(40)));
    EXPECT_FALSE(MeshForm->JPGLoadFromFile(folder.File(QStringLiteral("bad.jpg")), 0));
    EXPECT_EQ(m.BInfMat[0]->biWidth, 1);
    EXPECT_FALSE(MeshForm->JPGLoadFromFile(folder.File(QStringLiteral("missing.jpg")), 0));
}
}  // namespace
