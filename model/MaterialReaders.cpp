// Texture readers of the material bitmaps: the BMP reader of the material
// slots (1, 4, 8, 24 and 32 bits per pixel, uncompressed) and the JPEG
// readers of the slots and of the panel texture.

#include "mainwindow/Main.h"
#include "model/ImageGeometry.h"
#include "model/Mesh.h"
#include "platform/AnsiCodec.h"
#include "platform/BinaryFile.h"
#include "platform/Jpeg.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr std::size_t kBmpHeaderBytes = 54;
constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::size_t kOffPixelData = 10;
constexpr std::size_t kOffInfoSize = 14;
constexpr std::size_t kOffWidth = 18;
constexpr std::size_t kOffHeight = 22;
constexpr std::size_t kOffBitCount = 28;
constexpr std::size_t kOffColorsUsed = 46;

std::uint32_t U32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint16_t U16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

struct Palette {
    const std::uint8_t* entries = nullptr;  // 4 bytes each: blue, green, red, unused
    std::uint32_t count = 0;
};

// The colour table follows the header the file declares. Its length is the
// colours-used field (0 meaning every colour of the depth), never more than
// the depth can index nor more than the file holds.
Palette ReadPalette(const std::uint8_t* data, std::size_t size, std::uint32_t colorsUsed, int bits)
{
    Palette pal;
    const std::uint32_t full = 1u << bits;
    std::uint32_t count = colorsUsed == 0 ? full : std::min(colorsUsed, full);
    const std::uint64_t start = kFileHeaderBytes + std::uint64_t(U32(data + kOffInfoSize));
    if (start >= size) return pal;
    count = std::uint32_t(std::min<std::uint64_t>(count, (size - start) / 4));
    pal.entries = data + start;
    pal.count = count;
    return pal;
}

// An index past the colour table gives black.
void PutIndexed(BYTE* dst, const Palette& pal, unsigned index)
{
    if (index < pal.count) {
        const std::uint8_t* e = pal.entries + std::size_t(index) * 4;
        dst[0] = e[0];
        dst[1] = e[1];
        dst[2] = e[2];
    } else {
        dst[0] = dst[1] = dst[2] = 0;
    }
}
}  // namespace

bool DecodeMaterialBmp(const std::uint8_t* data, std::size_t size, const MaterialBlockMaker& makeBlock)
{
    if (!data || size < kBmpHeaderBytes) return false;
    const std::uint64_t offset = U32(data + kOffPixelData);
    const std::int32_t width = std::int32_t(U32(data + kOffWidth));
    const std::int32_t height = std::int32_t(U32(data + kOffHeight));
    const int bits = U16(data + kOffBitCount);
    const std::uint32_t colorsUsed = U32(data + kOffColorsUsed);
    if (!BitmapSizeUsable(width, height)) return false;
    if (offset > size) return false;
    const std::uint64_t available = size - offset;
    const std::uint8_t* pixels = data + offset;

    std::uint64_t srcStride = 0;
    switch (bits) {
    case 1: srcStride = ((std::uint64_t(width) + 7) / 8 + 3) / 4 * 4; break;
    case 4: srcStride = ((std::uint64_t(width) + 1) / 2 + 3) / 4 * 4; break;
    case 8: srcStride = (std::uint64_t(width) + 3) / 4 * 4; break;
    case 24: srcStride = std::uint64_t(BitmapStride(width)); break;
    case 32: srcStride = std::uint64_t(width) * 4; break;
    default: return false;
    }
    // Pixel data shorter than the picture needs is not a picture.
    if (srcStride * std::uint64_t(height) > available) return false;

    Palette pal;
    if (bits == 4 || bits == 8) pal = ReadPalette(data, size, colorsUsed, bits);

    BYTE* block = makeBlock(width, height);
    if (!block) return false;
    const std::size_t dstStride = std::size_t(BitmapStride(width));
    const std::size_t blockSize = std::size_t(BitmapImageSize(width, height));

    // Stored rows are bottom-up at every depth: stored row r is picture row
    // height - 1 - r, which is also block row r.
    switch (bits) {
    case 1:
        std::memset(block, 255, blockSize);
        for (std::int32_t r = 0; r < height; ++r) {
            const std::uint8_t* src = pixels + std::size_t(r) * srcStride;
            BYTE* dst = block + std::size_t(r) * dstStride;
            for (std::int32_t x = 0; x < width; ++x)
                if ((src[x / 8] >> (7 - x % 8)) & 1) std::memset(dst + std::size_t(x) * 3, 0, 3);
        }
        break;
    case 4:
        for (std::int32_t r = 0; r < height; ++r) {
            const std::uint8_t* src = pixels + std::size_t(r) * srcStride;
            BYTE* dst = block + std::size_t(r) * dstStride;
            for (std::int32_t x = 0; x < width; ++x) {
                const std::uint8_t b = src[x / 2];
                PutIndexed(dst + std::size_t(x) * 3, pal, (x % 2 == 0) ? (b >> 4) : (b & 0x0F));
            }
        }
        break;
    case 8:
        for (std::int32_t r = 0; r < height; ++r) {
            const std::uint8_t* src = pixels + std::size_t(r) * srcStride;
            BYTE* dst = block + std::size_t(r) * dstStride;
            for (std::int32_t x = 0; x < width; ++x) PutIndexed(dst + std::size_t(x) * 3, pal, src[x]);
        }
        break;
    case 24:
        // The file's rows match the block's layout; the spare bytes are taken
        // from the file when it has them.
        std::memcpy(block, pixels, std::size_t(std::min<std::uint64_t>(available, blockSize)));
        break;
    case 32:
        for (std::int32_t r = 0; r < height; ++r) {
            const std::uint8_t* src = pixels + std::size_t(r) * srcStride;
            BYTE* dst = block + std::size_t(r) * dstStride;
            for (std::int32_t x = 0; x < width; ++x) std::memcpy(dst + std::size_t(x) * 3, src + std::size_t(x) * 4, 3);
        }
        break;
    }
    return true;
}

bool TMeshForm::BMPLoadFromFile(const QByteArray& asFileName, int iFlag)
{
    const int page = Mf->MeshActivePage;
    if (iFlag < 0 || iFlag >= kMaterialSlots || page < 0 || page >= kMaxMeshPages || !Mf->Mesh[page]) return false;
    BinaryFile file;
    if (!file.Open(AnsiDecode(asFileName))) return false;
    const BinaryReader& r = file.Reader();
    return DecodeMaterialBmp(r.Data(), r.Size(), [&](int w, int h) -> BYTE* {
        return MakeBInfMat(iFlag, w, h) ? Mf->Mesh[page]->BImgMat[iFlag] : nullptr;
    });
}

namespace {
// Decodes first, so that a file that cannot be read leaves the slot as it was;
// then makes the bitmap and takes the decoder's bottom-up rows unchanged.
bool LoadJpegInto(const UnicodeString& path, const std::function<bool(int, int)>& make,
                  const std::function<BYTE*()>& block)
{
    JpegImage image;
    if (!JpegDecodeFile(path, image)) return false;
    if (image.Width <= 0 || image.Height <= 0) return false;
    if (image.Stride != BitmapStride(image.Width)) return false;
    if (!make(image.Width, image.Height)) return false;
    std::memcpy(block(), image.Bits.data(), std::size_t(image.Stride) * std::size_t(image.Height));
    return true;
}
}  // namespace

bool TMeshForm::JPGLoadFromFile(UnicodeString usFileName, int iFlag)
{
    const int page = Mf->MeshActivePage;
    if (iFlag < 0 || iFlag >= kMaterialSlots || page < 0 || page >= kMaxMeshPages || !Mf->Mesh[page]) return false;
    return LoadJpegInto(
        usFileName, [&](int w, int h) { return MakeBInfMat(iFlag, w, h); },
        [&] { return Mf->Mesh[page]->BImgMat[iFlag]; });
}

bool TMeshForm::VuxtPanelJPGLoadFromFile(UnicodeString usFileName)
{
    const int page = Mf->MeshActivePage;
    if (page < 0 || page >= kMaxMeshPages || !Mf->Mesh[page]) return false;
    return LoadJpegInto(
        usFileName, [&](int w, int h) { return VuxtPanelMakeBInfMat(w, h); },
        [&] { return Mf->Mesh[page]->VuxtPanelBImgMat; });
}
