/*
 * Moves little-endian records between files, memory and host values. BinaryFile maps or loads a
 * file and sets a BinaryReader over it; the typed reads go through Take, which checks the
 * remaining bytes and advances. BinaryWriter appends fields to a buffer, and the atomic writers
 * put such bytes on disk through a temporary file. A reader owns no memory, so pointers it hands
 * out die when its BinaryFile is closed or reopened.
 */
#include "platform/BinaryFile.h"

#include "platform/AnsiCodec.h"
#include "platform/Paths.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <bit>
#include <cstring>

namespace {
// Copies through memcpy because p may be unaligned for T; a big-endian host gets the bytes in
// reverse order.
template <typename T>
T FromLittle(const std::uint8_t* p)
{
    T v{};
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&v, p, sizeof(T));
    } else {
        std::uint8_t b[sizeof(T)];
        for (std::size_t i = 0; i < sizeof(T); ++i) b[i] = p[sizeof(T) - 1 - i];
        std::memcpy(&v, b, sizeof(T));
    }
    return v;
}

template <typename T>
void ToLittle(T v, std::uint8_t* p)
{
    std::memcpy(p, &v, sizeof(T));
    // The value was stored in host order, so a big-endian host swaps the bytes end for end in
    // place.
    if constexpr (std::endian::native != std::endian::little) {
        for (std::size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(p[i], p[sizeof(T) - 1 - i]);
    }
}

// Assigns v only after Take succeeds, so a failed read changes neither v nor the position.
template <typename T>
bool ReadField(BinaryReader& r, T& v)
{
    const std::uint8_t* p = r.Take(sizeof(T));
    if (!p) return false;
    v = FromLittle<T>(p);
    return true;
}
}  // namespace

QString LoadAnsiField(const std::uint8_t* p, std::size_t bytes)
{
    return AnsiDecodeField(reinterpret_cast<const char*>(p), bytes);
}

QString LoadUtf16Field(const std::uint8_t* p, std::size_t bytes)
{
    QString s;
    // The k + 1 test drops an odd last byte: a 5-byte field gives units at offsets 0 and 2 only.
    for (std::size_t k = 0; k + 1 < bytes; k += 2) {
        const char16_t c = char16_t(LoadLE16(p + k));
        if (c == 0) break;
        s.append(QChar(c));
    }
    return s;
}

QByteArray LoadByteField(const std::uint8_t* p, std::size_t bytes)
{
    std::size_t n = 0;
    while (n < bytes && p[n] != 0) ++n;
    return QByteArray(reinterpret_cast<const char*>(p), qsizetype(n));
}

void LoadUtf16Units(const std::uint8_t* p, std::size_t bytes, char16_t* dst, std::size_t capacity)
{
    std::fill_n(dst, capacity, char16_t(0));
    // With 5 bytes, i = 4 has no partner, so p[4] alone becomes dst[2]. Units beyond capacity are
    // dropped.
    for (std::size_t i = 0; i < bytes && i / 2 < capacity; i += 2)
        dst[i / 2] = i + 1 < bytes ? char16_t(LoadLE16(p + i)) : char16_t(p[i]);
}

void StoreByteField(char* dst, std::size_t width, QByteArrayView bytes, bool keepTerminator)
{
    if (width == 0) return;
    std::memset(dst, 0, width);
    // The cut counts bytes and knows nothing of characters, unlike the one in AnsiToField.
    const std::size_t room = keepTerminator ? width - 1 : width;
    const std::size_t n = std::min(std::size_t(bytes.size()), room);
    if (n) std::memcpy(dst, bytes.data(), n);
}

bool BinaryReader::Seek(std::size_t position)
{
    // A position equal to the size is allowed and means the end.
    if (position > size_) return false;
    pos_ = position;
    return true;
}

bool BinaryReader::Skip(std::size_t count)
{
    // Comparing with Remaining() avoids the overflow that pos_ + count could have with a huge
    // count. It also keeps pos_ <= size_, on which the subtraction in Remaining() depends.
    if (count > Remaining()) return false;
    pos_ += count;
    return true;
}

const std::uint8_t* BinaryReader::Take(std::size_t count)
{
    if (count > Remaining()) return nullptr;
    const std::uint8_t* p = data_ + pos_;
    pos_ += count;
    return p;
}

bool BinaryReader::ReadBytes(void* dst, std::size_t count)
{
    const std::uint8_t* p = Take(count);
    if (!p) return false;
    if (count) std::memcpy(dst, p, count);
    return true;
}

bool BinaryReader::ReadAnsiField(std::size_t bytes, QString& v)
{
    const std::uint8_t* p = Take(bytes);
    if (!p) return false;
    // The position has already moved past the whole field, even when the text ends early at a
    // zero.
    v = LoadAnsiField(p, bytes);
    return true;
}

bool BinaryReader::ReadUtf16Field(std::size_t bytes, QString& v)
{
    const std::uint8_t* p = Take(bytes);
    if (!p) return false;
    v = LoadUtf16Field(p, bytes);
    return true;
}

bool BinaryReader::ReadByteField(std::size_t bytes, QByteArray& v)
{
    const std::uint8_t* p = Take(bytes);
    if (!p) return false;
    v = LoadByteField(p, bytes);
    return true;
}

// The type of v selects the width that ReadField takes.
bool BinaryReader::ReadU8(std::uint8_t& v) { return ReadField(*this, v); }
bool BinaryReader::ReadI8(std::int8_t& v) { return ReadField(*this, v); }
bool BinaryReader::ReadU16(std::uint16_t& v) { return ReadField(*this, v); }
bool BinaryReader::ReadI16(std::int16_t& v) { return ReadField(*this, v); }
bool BinaryReader::ReadU32(std::uint32_t& v) { return ReadField(*this, v); }
bool BinaryReader::ReadI32(std::int32_t& v) { return ReadField(*this, v); }
bool BinaryReader::ReadU64(std::uint64_t& v) { return ReadField(*this, v); }
bool BinaryReader::ReadI64(std::int64_t& v) { return ReadField(*this, v); }
bool BinaryReader::ReadF32(float& v) { return ReadField(*this, v); }
bool BinaryReader::ReadF64(double& v) { return ReadField(*this, v); }

BinaryFile::BinaryFile() = default;
// Defined here because the unique_ptr needs the complete QFile type, which the header only
// declares.
BinaryFile::~BinaryFile() { Close(); }

bool BinaryFile::Open(const QString& path)
{
    // Closing first means a failed open leaves an empty reader, not the previous file's data.
    Close();
    file_ = std::make_unique<QFile>(ResolvePath(path));
    if (!file_->open(QIODevice::ReadOnly)) {
        file_.reset();
        return false;
    }
    const qint64 size = file_->size();
    // An empty file cannot be mapped, yet it opens successfully with nothing to read.
    if (size == 0) {
        reader_ = BinaryReader();
        open_ = true;
        return true;
    }
    // The mapping lasts as long as the QFile object, so file_ is kept while the reader is in use.
    if (uchar* p = file_->map(0, size)) {
        reader_ = BinaryReader(p, std::size_t(size));
    } else {
        copy_ = file_->readAll();
        // A short read counts as failure, so a partly loaded file is never presented as open.
        if (copy_.size() != size) {
            Close();
            return false;
        }
        reader_ = BinaryReader(copy_);
    }
    open_ = true;
    return true;
}

void BinaryFile::Close()
{
    // The reader is emptied before the copy or mapping it points into is released.
    reader_ = BinaryReader();
    copy_.clear();
    if (file_) file_->close();
    file_.reset();
    open_ = false;
}

void BinaryWriter::PutBytes(const void* src, std::size_t count)
{
    buf_.append(static_cast<const char*>(src), qsizetype(count));
}

void BinaryWriter::PutZeros(std::size_t count) { buf_.append(qsizetype(count), '\0'); }

void BinaryWriter::PutAnsiField(const QString& text, std::size_t bytes, bool keepTerminator)
{
    // An offset is kept instead of a pointer because resize may move the buffer. AnsiToField then
    // zero-fills the whole new width.
    const qsizetype at = buf_.size();
    buf_.resize(at + qsizetype(bytes));
    AnsiToField(buf_.data() + at, bytes, text, keepTerminator);
}

void BinaryWriter::PutUtf16Field(const QString& text, std::size_t bytes)
{
    const qsizetype at = buf_.size();
    buf_.resize(at + qsizetype(bytes), '\0');
    // Room for one zero unit is held back: 10 bytes take at most 4 units. The test for bytes < 2
    // stops the unsigned subtraction from wrapping.
    const std::size_t units = std::min(std::size_t(text.size()), bytes < 2 ? 0 : (bytes - 2) / 2);
    for (std::size_t k = 0; k < units; ++k) StoreLE16(buf_.data() + at + 2 * k, text.at(qsizetype(k)).unicode());
}

void BinaryWriter::PutUtf16Units(const char16_t* units, std::size_t capacity, std::size_t bytes)
{
    const qsizetype at = buf_.size();
    buf_.resize(at + qsizetype(bytes));
    for (std::size_t i = 0; i < bytes; ++i) {
        // Even offsets take a unit's low byte and odd ones its high byte, so 0x3042 is written as
        // 42 30. An odd width ends on a low byte.
        const char16_t c = i / 2 < capacity ? units[i / 2] : char16_t(0);
        buf_[at + qsizetype(i)] = char(i % 2 == 0 ? c & 0xFF : c >> 8);
    }
}

void BinaryWriter::PutByteField(QByteArrayView bytes, std::size_t width, bool keepTerminator)
{
    const qsizetype at = buf_.size();
    buf_.resize(at + qsizetype(width));
    StoreByteField(buf_.data() + at, width, bytes, keepTerminator);
}

void BinaryWriter::PutU8(std::uint8_t v) { buf_.append(char(v)); }

// Each generated method converts into a local array first, so the buffer receives the same bytes
// on every host.
#define TOLVEX_PUT(NAME, TYPE)                  \
    void BinaryWriter::NAME(TYPE v)             \
    {                                           \
        std::uint8_t b[sizeof(TYPE)];           \
        ToLittle(v, b);                         \
        PutBytes(b, sizeof(TYPE));              \
    }
TOLVEX_PUT(PutU16, std::uint16_t)
TOLVEX_PUT(PutU32, std::uint32_t)
TOLVEX_PUT(PutU64, std::uint64_t)
TOLVEX_PUT(PutF32, float)
TOLVEX_PUT(PutF64, double)
#undef TOLVEX_PUT

namespace {
// The old file stays in place until commit() renames the temporary one over it; each earlier
// failure returns without touching it.
bool WriteAtomic(const QString& path, const QByteArray& bytes, bool ownerOnly)
{
    QSaveFile f(ResolvePath(path));
    if (!f.open(QIODevice::WriteOnly)) return false;
    // The temporary file took the old file's mode on opening; a secret's is
    // narrowed before it is written.
    if (ownerOnly && !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        f.cancelWriting();
        return false;
    }
    // The buffered tail is flushed here: QSaveFile::commit() renames the
    // temporary file even when its own final flush comes up short (a full
    // disk, a file-size limit), which would put a cut file over the old one.
    if (f.write(bytes) != bytes.size() || !f.flush() || f.error() != QFileDevice::NoError) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}
}  // namespace

bool WriteFileAtomic(const QString& path, const QByteArray& bytes) { return WriteAtomic(path, bytes, false); }

bool WriteOwnerOnlyFileAtomic(const QString& path, const QByteArray& bytes) { return WriteAtomic(path, bytes, true); }

bool ReadWholeFile(const QString& path, QByteArray& out)
{
    QFile f(ResolvePath(path));
    if (!f.open(QIODevice::ReadOnly)) return false;
    QByteArray b = f.readAll();
    // Rejects a short read before out is assigned, so the caller's buffer keeps its contents on
    // failure.
    if (b.size() != f.size()) return false;
    out = std::move(b);
    return true;
}
