#pragma once
// BinaryFile: little-endian fixed-layout records, read and written field by
// field.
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
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

class QFile;
class QSaveFile;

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

    const QByteArray& Bytes() const { return buf_; }
    std::size_t Size() const { return std::size_t(buf_.size()); }
    void Clear() { buf_.clear(); }

private:
    QByteArray buf_;
};

enum class FileCreation {
    Default,    // the user's umask decides, as for any new file
    OwnerOnly,  // mode 0600
};

// Writes bytes to path without ever destroying the previous file: a temporary
// file in the same folder is written, flushed and renamed over the old one.
// On failure the old file is kept and false is returned. OwnerOnly gives the
// new file mode 0600 before any byte is written.
bool WriteFileAtomic(const QString& path, const QByteArray& bytes, FileCreation creation = FileCreation::Default);
// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const QString& path, QByteArray& out);
