// Opening a house picture by its extension, and the companion image ".BME"
// that takes the place of a scene's photograph.
//
// The companion image is decoded into a block of its own and replaces the
// photograph only when the whole decode succeeded, so a damaged file never
// leaves a half-drawn picture. Its palette starts right after the declared
// information header, is never longer than the bit count allows, and every
// row is read from the header's pixel offset and must lie in the file.

#include "files/FileAc.h"
#include "files/QvaFormat.h"
#include "mainwindow/Main.h"
#include "model/ImageGeometry.h"
#include "platform/BinaryFile.h"
#include "platform/Memory.h"
#include "platform/Paths.h"

#include <cstring>
#include <vector>

namespace {
constexpr int kFileHeader = 14;
constexpr int kHeadersSize = 54;

std::int32_t I32(const std::uint8_t* p)
{
    return std::int32_t(std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
                        (std::uint32_t(p[3]) << 24));
}
int U16(const std::uint8_t* p) { return int(p[0]) | (int(p[1]) << 8); }

struct Rgb {
    BYTE r = 0, g = 0, b = 0;
};

// Decodes the companion image into dst (the working image's layout), which
// holds the current picture; false when the file does not hold what its
// header declares.
bool DecodeCompanion(const QByteArray& file, int width, int height, BYTE* dst)
{
    const auto* data = reinterpret_cast<const std::uint8_t*>(file.constData());
    const std::int64_t size = file.size();
    const std::int64_t offset = I32(data + 10);
    const std::int64_t infoSize = I32(data + 14);
    const int bits = U16(data + 28);
    const std::int64_t used = I32(data + 46);
    const std::int64_t dstStride = BitmapStride(width);

    if (bits == 1 || bits == 4 || bits == 8) {
        const int most = 1 << bits;
        std::vector<Rgb> palette(static_cast<std::size_t>(most), Rgb{});
        int entries = used > 0 ? int(std::min<std::int64_t>(used, most)) : most;
        if (bits == 1) {
            // Without a stored palette a 1-bit picture is white on black bits.
            palette[0] = Rgb{255, 255, 255};
            palette[1] = Rgb{0, 0, 0};
            if (used == 0) entries = 0;
        }
        const std::int64_t paletteAt = kFileHeader + infoSize;
        if (infoSize < 40 || paletteAt + std::int64_t(entries) * 4 > size) return false;
        for (int i = 0; i < entries; ++i) {
            const std::uint8_t* q = data + paletteAt + 4 * i;
            palette[std::size_t(i)] = Rgb{q[2], q[1], q[0]};
        }
        const std::int64_t rowBits = std::int64_t(width) * bits;
        const std::int64_t stride = ((rowBits + 31) / 32) * 4;
        if (offset < 0 || offset + stride * height > size) return false;
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* row = data + offset + std::int64_t(height - 1 - y) * stride;
            BYTE* out = dst + std::int64_t(height - 1 - y) * dstStride;
            for (int x = 0; x < width; ++x) {
                int index = 0;
                if (bits == 1)
                    index = (row[x / 8] >> (7 - x % 8)) & 1;
                else if (bits == 4)
                    index = (x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
                else
                    index = row[x];
                // Indices beyond the colours stored are black.
                const Rgb c = (bits == 1 || index < entries) ? palette[std::size_t(index)] : Rgb{};
                out[x * 3 + 0] = c.b;
                out[x * 3 + 1] = c.g;
                out[x * 3 + 2] = c.r;
            }
        }
        return true;
    }
    if (bits == 24) {
        if (offset < 0 || offset > size) return false;
        const std::int64_t bytes = std::min<std::int64_t>(size - offset, BitmapImageSize(width, height));
        std::memcpy(dst, data + offset, std::size_t(bytes));
        return true;
    }
    if (bits == 32) {
        const std::int64_t stride = std::int64_t(width) * 4;
        if (offset < 0 || offset + stride * height > size) return false;
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* row = data + offset + std::int64_t(y) * stride;
            BYTE* out = dst + std::int64_t(y) * dstStride;
            for (int x = 0; x < width; ++x) std::memcpy(out + x * 3, row + x * 4, 3);
        }
        return true;
    }
    // Other bit counts up to 32 carry nothing this reader decodes.
    return true;
}

// Reads and checks the companion image of usFileName and decodes it into a
// new block holding the current picture beneath; null when it is not usable.
BYTE* LoadCompanion(const QString& usFileName, int iQvaWidth, int iQvaHeight)
{
    const QString name = qva::SideFileName(usFileName, QStringLiteral(".BME"));
    if (!FileExists(name)) return nullptr;
    QByteArray file;
    if (!ReadWholeFile(name, file) || file.size() < kHeadersSize) return nullptr;
    const auto* data = reinterpret_cast<const std::uint8_t*>(file.constData());
    const int offset = I32(data + 10);
    const int width = I32(data + 18);
    const int height = I32(data + 22);
    const int bits = U16(data + 28);
    if (bits > 32 || offset < 0 || width < 0 || height < 0 || width != iQvaWidth || height != iQvaHeight)
        return nullptr;
    // The working image must be the picture the companion image covers.
    if (!Mf->BInfo || !Mf->BImage || Mf->BInfo->biWidth != width || Mf->BInfo->biHeight != height) return nullptr;
    const std::size_t blockSize = Mf->BInfo->biSizeImage;
    BYTE* block = static_cast<BYTE*>(MemAlloc(blockSize));
    if (!block) return nullptr;
    std::memcpy(block, Mf->BImage, blockSize);
    if (!DecodeCompanion(file, width, height, block)) {
        MemFree(block);
        return nullptr;
    }
    return block;
}
}  // namespace

bool TFileAc::FileOpen(UnicodeString usPath, int& iWidth, int& iHeight)
{
    if (!FileExists(usPath)) return false;
    iWidth = 0;
    iHeight = 0;
    const QString ext = UpperCase(ExtractFileExt(usPath));
    if (ext == QStringLiteral(".BMP")) return BMPLoadFromFile(usPath, iWidth, iHeight);
    if (ext == QStringLiteral(".JPG")) return JPGLoadFromFile(usPath, iWidth, iHeight);
    if (ext == QStringLiteral(".QVA")) return QVALoadFromFile(usPath, iWidth, iHeight);
    return false;
}

bool TFileAc::BMELoadFromFile(UnicodeString usFileName, int iQvaWidth, int iQvaHeight)
{
    BYTE* decoded = LoadCompanion(usFileName, iQvaWidth, iQvaHeight);
    if (!decoded) return false;
    if (!Mf->MakeBInfoM(iQvaWidth, iQvaHeight)) {
        MemFree(decoded);
        return false;
    }
    std::memcpy(Mf->BImageM, Mf->BImage, Mf->BInfo->biSizeImage);
    MemFree(Mf->BImage);
    Mf->BImage = decoded;
    return true;
}

bool TFileAc::BME2LoadFromFile(UnicodeString usFileName, int iQvaWidth, int iQvaHeight)
{
    BYTE* decoded = LoadCompanion(usFileName, iQvaWidth, iQvaHeight);
    if (!decoded) return false;
    MemFree(Mf->BImage);
    Mf->BImage = decoded;
    return true;
}
