// Opening a house picture by its extension, and the companion image ".BME"
// that takes the place of a scene's photograph.
//
// The companion image is decoded into a block of its own and replaces the
// photograph only when the whole decode succeeded, so a damaged file never
// leaves a half-drawn picture. Its palette starts right after the declared
// information header (of 40 bytes or more), is never longer than the bit
// count allows and must lie in the file; every row is read from the header's
// pixel offset and must lie in the file, with its padding. Only a 24-bit
// file may end early: its bytes are copied as far as it holds them and the
// photograph stays beneath the rest.

#include "common/BmpDecode.h"
#include "files/FileAc.h"
#include "files/QvaFormat.h"
#include "model/ModelHost.h"
#include "platform/BinaryFile.h"
#include "platform/Memory.h"
#include "platform/Paths.h"

#include <cstring>

namespace {
// Decodes the companion image into dst (the working image's layout), which
// holds the current picture; false when the file does not hold what its
// header declares.
bool DecodeCompanion(const QByteArray& file, const BmpHeader& h, BYTE* dst, std::size_t dstSize)
{
    // Other bit counts up to 32 carry nothing this reader decodes.
    if (!BmpDepthDecoded(h.bits)) return true;
    return DecodeBmpPixels(reinterpret_cast<const std::uint8_t*>(file.constData()), std::size_t(file.size()), h,
                           dst, dstSize, kCompanionBmp);
}

// Reads and checks the companion image of usFileName and decodes it into a
// new block holding the current picture beneath; null when it is not usable.
BYTE* LoadCompanion(const QString& usFileName, int iQvaWidth, int iQvaHeight)
{
    const QString name = qva::SideFileName(usFileName, QStringLiteral(".BME"));
    if (!FileExists(name)) return nullptr;
    QByteArray file;
    BmpHeader h;
    if (!ReadWholeFile(name, file) ||
        !ParseBmpHeader(reinterpret_cast<const std::uint8_t*>(file.constData()), std::size_t(file.size()), h))
        return nullptr;
    const int width = h.width;
    const int height = h.height;
    if (h.bits > 32 || h.offBits < 0 || width < 0 || height < 0 || width != iQvaWidth || height != iQvaHeight)
        return nullptr;
    // The working image must be the picture the companion image covers.
    if (!ModelHost->BInfo || !ModelHost->BImage || ModelHost->BInfo->biWidth != width || ModelHost->BInfo->biHeight != height) return nullptr;
    const std::size_t blockSize = ModelHost->BInfo->biSizeImage;
    BYTE* block = static_cast<BYTE*>(MemAlloc(blockSize));
    if (!block) return nullptr;
    std::memcpy(block, ModelHost->BImage, blockSize);
    if (!DecodeCompanion(file, h, block, blockSize)) {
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
    if (!ModelHost->MakeBInfoM(iQvaWidth, iQvaHeight)) {
        MemFree(decoded);
        return false;
    }
    std::memcpy(ModelHost->BImageM, ModelHost->BImage, ModelHost->BInfo->biSizeImage);
    MemFree(ModelHost->BImage);
    ModelHost->BImage = decoded;
    return true;
}

bool TFileAc::BME2LoadFromFile(UnicodeString usFileName, int iQvaWidth, int iQvaHeight)
{
    BYTE* decoded = LoadCompanion(usFileName, iQvaWidth, iQvaHeight);
    if (!decoded) return false;
    MemFree(ModelHost->BImage);
    ModelHost->BImage = decoded;
    return true;
}
