// Marking a 24-bit BMP file: codes and a per-row check value hidden in the
// lowest bit of pixel bytes (no colour moves by more than one step).

#include "common/FileCom.h"

#include "platform/BinaryFile.h"
#include "platform/Memory.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace {

constexpr int kHeaderBytes = 54;
constexpr int kOffsetField = 10;
constexpr int kWidthField = 18;
constexpr int kHeightField = 22;
constexpr int kBitCountField = 28;
constexpr int kMinSide = 10;
constexpr int kMaxCodes = 100;
constexpr int kCodeByte = 0;       // bytes 0..7: a code
constexpr int kCheckHighByte = 9;  // bytes 9..16: high byte of the check value
constexpr int kCheckLowByte = 18;  // bytes 18..25: low byte
constexpr int kCheckedFromPixel = 9;
// Pictures this large are not marked; it keeps the block size far from overflow.
constexpr long long kMaxBlockBytes = 1LL << 30;

struct MarkedFile {
    QByteArray bytes;  // the whole file
    int offset = 0;
    int width = 0;
    int height = 0;
    int stride = 0;
    BYTE* block = nullptr;  // stride * height + 2 bytes
    ~MarkedFile() { MemFree(block); }
};

std::int32_t I32At(const QByteArray& b, int at)
{
    return std::int32_t(LoadLE32(b.constData() + at));
}

// Reads and checks the file and copies its pixel rows into the block.
bool ReadMarkedFile(const QString& name, MarkedFile& m)
{
    if (name.isEmpty() || !QFileInfo(name).isFile()) return false;
    if (!ReadWholeFile(name, m.bytes)) return false;
    if (m.bytes.size() < kHeaderBytes) return false;
    const std::int32_t offset = I32At(m.bytes, kOffsetField);
    const std::int32_t width = I32At(m.bytes, kWidthField);
    const std::int32_t height = I32At(m.bytes, kHeightField);
    const int bitCount = LoadLE16(m.bytes.constData() + kBitCountField);
    // The pixels must start after the 54 header bytes that are written back
    // in front of them; an offset inside the header would mark the header.
    if (bitCount != 24 || offset < kHeaderBytes || width < kMinSide || height < kMinSide) return false;
    const long long stride = ((3LL * width + 3) / 4) * 4;
    // Bounded before multiplying: both sides come from the file and their
    // product may not fit even 64 bits.
    if (stride > kMaxBlockBytes / height) return false;
    const long long pixels = stride * height;
    if (pixels + 2 > kMaxBlockBytes) return false;
    // A file whose rows are not all there is a failed read.
    if (offset > m.bytes.size() || m.bytes.size() - offset < pixels) return false;
    m.offset = offset;
    m.width = width;
    m.height = height;
    m.stride = int(stride);
    m.block = static_cast<BYTE*>(MemAlloc(std::size_t(pixels + 2)));
    if (!m.block) return false;
    std::memcpy(m.block, m.bytes.constData() + offset, std::size_t(pixels));
    return true;
}

void PutBits(BYTE* bytes, int value)
{
    int bits[8];
    PFileCom->IntToBits(value, bits);
    for (int j = 0; j < 8; ++j) bytes[j] = BYTE((bytes[j] & 0xFE) | bits[j]);
}

int GetBits(const BYTE* bytes)
{
    int v = 0;
    for (int j = 0; j < 8; ++j) v = (v << 1) | (bytes[j] & 1);
    return v;
}

}  // namespace

void TFileCom::IntToBits(int iBitCode, int* iBitTbl) const
{
    for (int j = 0; j < 8; ++j) iBitTbl[j] = (iBitCode >> (7 - j)) & 1;
}

// CRC-16 (polynomial 0x1021, start 0xFFFF) over the colour bytes of pixels
// 9 onward: every single changed bit changes it, and the marked bytes of
// pixels 0..8 are outside it, so marking never changes what it covers.
WORD TFileCom::MarkingRowCheck(const BYTE* row, int width)
{
    std::uint16_t crc = 0xFFFF;
    for (int i = kCheckedFromPixel * 3; i < width * 3; ++i) {
        crc ^= std::uint16_t(row[i]) << 8;
        for (int b = 0; b < 8; ++b) crc = (crc & 0x8000) ? std::uint16_t((crc << 1) ^ 0x1021) : std::uint16_t(crc << 1);
    }
    return crc;
}

bool TFileCom::BMPSaveToMarkingFile(const QString& asFileName, const int* iBitCode) const
{
    if (!iBitCode) return false;
    MarkedFile m;
    if (!ReadMarkedFile(asFileName, m)) return false;

    // More codes than the list holds or the picture has rows cannot be marked.
    int n = iBitCode[0];
    if (n < 0) n = 0;
    if (n > kMaxCodes) n = kMaxCodes;
    if (n > m.height) n = m.height;
    for (int k = 0; k < n; ++k) PutBits(m.block + std::size_t(k) * m.stride + kCodeByte, iBitCode[k]);
    for (int r = 0; r < m.height; ++r) {
        BYTE* row = m.block + std::size_t(r) * m.stride;
        const WORD check = MarkingRowCheck(row, m.width);
        PutBits(row + kCheckHighByte, check >> 8);
        PutBits(row + kCheckLowByte, check & 0xFF);
    }

    // Everything before the pixels and after the rows stays as it was.
    // A read-only file (no owner write bit) is left as it is.
    if (QFileInfo(asFileName).permission(QFileDevice::WriteOwner)) {
        QByteArray out = m.bytes;
        std::memcpy(out.data() + m.offset, m.block, std::size_t(m.stride) * m.height);
        WriteFileAtomic(asFileName, out);
    }
    return true;
}

bool TFileCom::BMPLoadFromMarkingFile(const QString& asFileName, const int* iBitCode) const
{
    if (!iBitCode) return false;
    MarkedFile m;
    if (!ReadMarkedFile(asFileName, m)) return false;

    int n = iBitCode[0];
    if (n < 0) n = 0;
    if (n > kMaxCodes) n = kMaxCodes;
    if (n > m.height) return false;  // the picture cannot hold that many codes
    for (int k = 0; k < n; ++k)
        if (GetBits(m.block + std::size_t(k) * m.stride + kCodeByte) != iBitCode[k]) return false;
    for (int r = 0; r < m.height; ++r) {
        const BYTE* row = m.block + std::size_t(r) * m.stride;
        const int stored = (GetBits(row + kCheckHighByte) << 8) | GetBits(row + kCheckLowByte);
        if (stored != MarkingRowCheck(row, m.width)) return false;
    }
    return true;
}
