#pragma once
// BinaryFile: little-endian fixed-layout records, read and written field by
// field; fixed-width text fields among them.
//
// Stands in for: the class library's file and memory streams as the file
// readers use them (Read of a fixed number of bytes, Position, Size).
//
// Every read checks the bytes that remain and reports failure by returning
// false, leaving the destination untouched; nothing throws and nothing reads
// past the end. Endianness is converted here and only here (the formats are
// little-endian; this build also runs on big-endian hosts).
//
// Does not emulate: the streams' exceptions, sharing modes, or writing in
// place inside an existing file.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

class QFile;
class QSaveFile;

// Little-endian fields at a pointer, for records that are decoded or filled
// in place (a header block, a fixed-size record buffer). The caller checks
// that the bytes are there; BinaryReader and BinaryWriter check for it.
constexpr std::uint16_t LoadLE16(const std::uint8_t* p)
{
    return std::uint16_t(unsigned(p[0]) | (unsigned(p[1]) << 8));
}
constexpr std::uint32_t LoadLE32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}
constexpr void StoreLE16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}
constexpr void StoreLE32(std::uint8_t* p, std::uint32_t v)
{
    for (int k = 0; k < 4; ++k) p[k] = std::uint8_t(v >> (8 * k));
}
// The same over char bytes (QByteArray data).
inline std::uint16_t LoadLE16(const char* p) { return LoadLE16(reinterpret_cast<const std::uint8_t*>(p)); }
inline std::uint32_t LoadLE32(const char* p) { return LoadLE32(reinterpret_cast<const std::uint8_t*>(p)); }
inline void StoreLE16(char* p, std::uint16_t v) { StoreLE16(reinterpret_cast<std::uint8_t*>(p), v); }
inline void StoreLE32(char* p, std::uint32_t v) { StoreLE32(reinterpret_cast<std::uint8_t*>(p), v); }

// Fixed-width text fields: a field takes its full width in the record and is
// zero-padded; its text ends at the first zero, or at the field's end when
// the text fills it. ANSI fields are in the running code page
// (platform/AnsiCodec.h); UTF-16 fields hold little-endian units, and an odd
// last byte belongs to no unit. Like the loads above, these take the caller's
// word that the bytes are there.
QString LoadAnsiField(const std::uint8_t* p, std::size_t bytes);
QString LoadUtf16Field(const std::uint8_t* p, std::size_t bytes);
// The bytes before the first zero, undecoded.
QByteArray LoadByteField(const std::uint8_t* p, std::size_t bytes);
// Every unit of the field into a wide array of capacity units, which is
// zero-filled first (the units after a terminator are kept; an odd last byte
// becomes the low byte of a last unit).
void LoadUtf16Units(const std::uint8_t* p, std::size_t bytes, char16_t* dst, std::size_t capacity);
// Bytes into a zero-filled field of width bytes, cut to leave a terminating
// zero when keepTerminator is set.
void StoreByteField(char* dst, std::size_t width, QByteArrayView bytes, bool keepTerminator = true);

class BinaryReader {
public:
    BinaryReader() = default;
    BinaryReader(const void* data, std::size_t size)
        : data_(static_cast<const std::uint8_t*>(data)), size_(size) {}
    explicit BinaryReader(const QByteArray& bytes)
        : BinaryReader(bytes.constData(), std::size_t(bytes.size())) {}

    std::size_t Size() const { return size_; }
    std::size_t Position() const { return pos_; }
    std::size_t Remaining() const { return size_ - pos_; }
    bool AtEnd() const { return pos_ >= size_; }
    bool Seek(std::size_t position);
    bool Skip(std::size_t count);
    const std::uint8_t* Data() const { return data_; }
    // Pointer to the next count bytes and advance, or null when they are not there.
    const std::uint8_t* Take(std::size_t count);

    bool ReadBytes(void* dst, std::size_t count);
    bool ReadU8(std::uint8_t& v);
    bool ReadI8(std::int8_t& v);
    bool ReadU16(std::uint16_t& v);
    bool ReadI16(std::int16_t& v);
    bool ReadU32(std::uint32_t& v);
    bool ReadI32(std::int32_t& v);
    bool ReadU64(std::uint64_t& v);
    bool ReadI64(std::int64_t& v);
    bool ReadF32(float& v);
    bool ReadF64(double& v);
    // Fixed-width text fields (see LoadAnsiField): the whole width is taken,
    // or nothing when the buffer ends inside the field.
    bool ReadAnsiField(std::size_t bytes, QString& v);
    bool ReadUtf16Field(std::size_t bytes, QString& v);
    bool ReadByteField(std::size_t bytes, QByteArray& v);

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t pos_ = 0;
};

// A whole file opened for reading (mapped when possible), with a reader over it.
class BinaryFile {
public:
    BinaryFile();
    ~BinaryFile();
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;

    // False when the file does not exist or cannot be opened or read.
    bool Open(const QString& path);
    void Close();
    bool IsOpen() const { return open_; }
    BinaryReader& Reader() { return reader_; }

private:
    std::unique_ptr<QFile> file_;
    QByteArray copy_;
    bool open_ = false;
    BinaryReader reader_;
};

// Little-endian field writer into a growing buffer.
class BinaryWriter {
public:
    void PutBytes(const void* src, std::size_t count);
    void PutZeros(std::size_t count);
    void PutU8(std::uint8_t v);
    void PutI8(std::int8_t v) { PutU8(std::uint8_t(v)); }
    void PutU16(std::uint16_t v);
    void PutI16(std::int16_t v) { PutU16(std::uint16_t(v)); }
    void PutU32(std::uint32_t v);
    void PutI32(std::int32_t v) { PutU32(std::uint32_t(v)); }
    void PutU64(std::uint64_t v);
    void PutI64(std::int64_t v) { PutU64(std::uint64_t(v)); }
    void PutF32(float v);
    void PutF64(double v);
    // Fixed-width text fields of the given width, zero-padded. ANSI text is
    // cut on a character boundary and UTF-16 text to whole units, so that a
    // terminating zero remains (ANSI text and raw bytes may fill the field
    // when keepTerminator is cleared).
    void PutAnsiField(const QString& text, std::size_t bytes, bool keepTerminator = true);
    void PutUtf16Field(const QString& text, std::size_t bytes);
    void PutByteField(QByteArrayView bytes, std::size_t width, bool keepTerminator = true);
    // The first bytes bytes of a wide array of capacity units (zero past
    // it), as LoadUtf16Units reads them.
    void PutUtf16Units(const char16_t* units, std::size_t capacity, std::size_t bytes);

    const QByteArray& Bytes() const { return buf_; }
    std::size_t Size() const { return std::size_t(buf_.size()); }
    void Clear() { buf_.clear(); }

private:
    QByteArray buf_;
};

// Writes bytes to path without ever destroying the previous file: a temporary
// file in the same folder is written, flushed and renamed over the old one.
// On failure the old file is kept and false is returned.
bool WriteFileAtomic(const QString& path, const QByteArray& bytes);
// The same for a secret: the file is readable and writable by its owner only
// (mode 0600), also when an older file had a wider mode, before any byte is
// written.
bool WriteOwnerOnlyFileAtomic(const QString& path, const QByteArray& bytes);
// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const QString& path, QByteArray& out);
