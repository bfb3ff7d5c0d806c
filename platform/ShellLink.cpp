/*
 * Reads the bytes of a Windows shortcut and turns the target it names into an existing path on
 * this system. Parsing walks the file strictly in order, since each optional part begins where the
 * previous one ends and the header flags alone say which are present. ResolveShellLink first
 * follows a symbolic link, then reads the shortcut under a size limit, parses it and tries its
 * local path before its relative path. Results are collected in locals and handed over only on
 * success, so a failed call leaves the caller's output unchanged.
 */
#include "platform/ShellLink.h"

#include "platform/BinaryFile.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace {

constexpr std::uint32_t kHeaderSize = 0x4C;
// {00021401-0000-0000-C000-000000000046} as stored (little-endian fields).
constexpr std::uint8_t kLinkClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                         0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// These bits say which optional parts follow the header. ParseShellLink must test them in file
// order, because a part that is present but not consumed would shift everything after it.
constexpr std::uint32_t kHasLinkTargetIdList = 0x0001;
constexpr std::uint32_t kHasLinkInfo = 0x0002;
constexpr std::uint32_t kHasName = 0x0004;
constexpr std::uint32_t kHasRelativePath = 0x0008;
constexpr std::uint32_t kHasWorkingDir = 0x0010;
constexpr std::uint32_t kHasArguments = 0x0020;
constexpr std::uint32_t kHasIconLocation = 0x0040;
constexpr std::uint32_t kIsUnicode = 0x0080;
constexpr std::uint32_t kForceNoLinkInfo = 0x0100;

constexpr std::uint32_t kVolumeIdAndLocalBasePath = 0x0001;

// The smaller header is seven 32-bit fields (28 bytes). The larger one (36 bytes) adds two
// offsets, to the Unicode forms of the base path and the suffix.
constexpr std::uint32_t kLinkInfoHeaderMin = 0x1C;
constexpr std::uint32_t kLinkInfoHeaderUnicode = 0x24;

// A zero-terminated code-page string at offset within block [0, size).
bool AnsiStringAt(const std::uint8_t* block, std::size_t size, std::size_t offset, CodePage cp, QString& out)
{
    // This check also keeps size - offset below from wrapping around to a huge length.
    if (offset >= size) return false;
    const void* zero = std::memchr(block + offset, 0, size - offset);
    if (!zero) return false;
    const std::size_t n = std::size_t(static_cast<const std::uint8_t*>(zero) - (block + offset));
    out = AnsiDecode(QByteArrayView(reinterpret_cast<const char*>(block + offset), qsizetype(n)), cp);
    return true;
}

// A zero-terminated UTF-16LE string at offset within block [0, size).
bool Utf16StringAt(const std::uint8_t* block, std::size_t size, std::size_t offset, QString& out)
{
    QString s;
    // Both bytes of a unit must lie inside the block. Running out before a zero unit is a failure,
    // and out is not set.
    for (std::size_t p = offset; p + 1 < size; p += 2) {
        const char16_t u = char16_t(LoadLE16(block + p));
        if (u == 0) {
            out = s;
            return true;
        }
        s.append(QChar(u));
    }
    return false;
}

bool ReadLinkInfo(BinaryReader& r, CodePage cp, ShellLinkData& out)
{
    const std::size_t start = r.Position();
    std::uint32_t size = 0, headerSize = 0, flags = 0, volumeIdOffset = 0, localBaseOffset = 0, networkOffset = 0,
                  suffixOffset = 0;
    if (!r.ReadU32(size) || size < kLinkInfoHeaderMin) return false;
    // Comparing with the bytes left, instead of adding size to start, avoids an overflow when size
    // is very large.
    if (size > r.Size() - start) return false;
    const std::uint8_t* block = r.Data() + start;
    // A reader limited to this block keeps header fields from being taken out of the data that
    // follows it.
    BinaryReader h(block, size);
    if (!h.Skip(4) || !h.ReadU32(headerSize) || !h.ReadU32(flags) || !h.ReadU32(volumeIdOffset) ||
        !h.ReadU32(localBaseOffset) || !h.ReadU32(networkOffset) || !h.ReadU32(suffixOffset))
        return false;
    if (headerSize < kLinkInfoHeaderMin || headerSize > size) return false;
    std::uint32_t localBaseOffsetW = 0, suffixOffsetW = 0;
    const bool unicode = headerSize >= kLinkInfoHeaderUnicode;
    if (unicode && (!h.ReadU32(localBaseOffsetW) || !h.ReadU32(suffixOffsetW))) return false;

    // Without this flag the block gives no local path. That is not an error: hasLinkInfoPath stays
    // false and the relative path may still be used.
    if (flags & kVolumeIdAndLocalBasePath) {
        QString base, suffix;
        // An offset of 0 means that no Unicode form is stored, so the code-page string is used.
        // Base and suffix are decided separately.
        if (unicode && localBaseOffsetW != 0) {
            if (!Utf16StringAt(block, size, localBaseOffsetW, base)) return false;
        } else if (!AnsiStringAt(block, size, localBaseOffset, cp, base)) {
            return false;
        }
        if (unicode && suffixOffsetW != 0) {
            if (!Utf16StringAt(block, size, suffixOffsetW, suffix)) return false;
        } else if (suffixOffset != 0 && !AnsiStringAt(block, size, suffixOffset, cp, suffix)) {
            return false;
        }
        // A separator is added only between two non-empty parts that lack one: "C:\Data" and "Tex"
        // give "C:\Data\Tex", while an empty suffix leaves the base unchanged.
        if (!base.isEmpty() && !suffix.isEmpty() && !base.endsWith(u'\\') && !suffix.startsWith(u'\\'))
            base += u'\\';
        out.linkInfoPath = base + suffix;
        out.hasLinkInfoPath = !out.linkInfoPath.isEmpty();
    }
    // The strings were read through offsets, so the outer reader has not moved past them; the next
    // part starts where the declared size ends.
    return r.Seek(start + size);
}

bool ReadCountedString(BinaryReader& r, bool unicode, CodePage cp, QString& out)
{
    std::uint16_t count = 0;
    if (!r.ReadU16(count)) return false;
    // The count is in characters, not bytes: 5 characters take 10 bytes in Unicode and 5 in the
    // code page.
    const std::size_t bytes = std::size_t(count) * (unicode ? 2 : 1);
    const std::uint8_t* p = r.Take(bytes);
    // A count of zero is valid and gives an empty string, so a null pointer is an error only when
    // bytes were asked for.
    if (!p && bytes) return false;
    if (unicode) {
        QString s;
        s.reserve(count);
        for (std::size_t i = 0; i < count; ++i) s.append(QChar(char16_t(LoadLE16(p + 2 * i))));
        out = s;
    } else {
        out = AnsiDecode(QByteArrayView(reinterpret_cast<const char*>(p), qsizetype(bytes)), cp);
    }
    return true;
}

// A stored Windows path as a path of this system: "\" becomes "/".
QString ConvertStoredPath(const QString& stored)
{
    QString s = stored;
    s.replace(u'\\', u'/');
    return s;
}

// Expects a path after ConvertStoredPath: "\\server\x" has become "//server/x" by then.
bool IsNetworkPath(const QString& converted) { return converted.startsWith(QLatin1String("//")); }

}  // namespace

bool ParseShellLink(QByteArrayView bytes, ShellLinkData& out, CodePage cp)
{
    BinaryReader r(bytes.data(), std::size_t(bytes.size()));
    ShellLinkData d;

    std::uint32_t headerSize = 0, flags = 0;
    if (!r.ReadU32(headerSize) || headerSize != kHeaderSize) return false;
    const std::uint8_t* clsid = r.Take(16);
    if (!clsid || std::memcmp(clsid, kLinkClsid, 16) != 0) return false;
    if (!r.ReadU32(flags)) return false;
    // Only the first 24 of the header's 76 bytes are used; the rest is jumped over.
    if (!r.Seek(kHeaderSize)) return false;

    if (flags & kHasLinkTargetIdList) {
        std::uint16_t idListSize = 0;
        // The list size does not include its own two bytes, so the skip starts right after them.
        if (!r.ReadU16(idListSize) || !r.Skip(idListSize)) return false;
    }
    if ((flags & kHasLinkInfo) && !(flags & kForceNoLinkInfo)) {
        if (!ReadLinkInfo(r, cp, d)) return false;
    } else if (flags & kHasLinkInfo) {
        // Present but to be ignored: still has to be whole.
        std::uint32_t size = 0;
        const std::size_t start = r.Position();
        // This size does include its own four bytes, so the seek counts from start and anything
        // below 4 is refused.
        if (!r.ReadU32(size) || size < 4 || !r.Seek(start + size)) return false;
    }

    const bool unicode = (flags & kIsUnicode) != 0;
    QString ignored;
    if ((flags & kHasName) && !ReadCountedString(r, unicode, cp, d.name)) return false;
    if (flags & kHasRelativePath) {
        if (!ReadCountedString(r, unicode, cp, d.relativePath)) return false;
        d.hasRelativePath = !d.relativePath.isEmpty();
    }
    if ((flags & kHasWorkingDir) && !ReadCountedString(r, unicode, cp, d.workingDir)) return false;
    // Arguments and icon location are not returned, but they must be consumed for the reader to
    // reach the extra data.
    if ((flags & kHasArguments) && !ReadCountedString(r, unicode, cp, ignored)) return false;
    if ((flags & kHasIconLocation) && !ReadCountedString(r, unicode, cp, ignored)) return false;

    // Extra data: blocks of at least 4 bytes, ended by a terminal block whose
    // size is below 4. A file without its terminal block was cut short.
    for (;;) {
        std::uint32_t blockSize = 0;
        const std::size_t start = r.Position();
        if (!r.ReadU32(blockSize)) return false;
        if (blockSize < 4) break;
        // A block's size includes its size field, so the reader goes back before skipping: for 16,
        // it reads 4 bytes, returns and skips all 16. Each pass advances by at least 4 bytes, so
        // the loop ends.
        if (!r.Seek(start) || !r.Skip(blockSize)) return false;
    }

    out = d;
    return true;
}

bool ResolveShellLink(const QString& linkPath, QString& target)
{
    if (linkPath.isEmpty()) return false;
    QFileInfo link(linkPath);
    QString linkFile = linkPath;
    if (link.isSymLink()) {
        QFileInfo pointed(link.symLinkTarget());
        if (!pointed.exists()) return false;
        // Anything but a regular file named ".lnk", a folder for instance, is already the final
        // target and is not parsed.
        if (!pointed.isFile() || !pointed.fileName().endsWith(QLatin1String(".lnk"), Qt::CaseInsensitive)) {
            target = pointed.absoluteFilePath();
            return true;
        }
        linkFile = pointed.absoluteFilePath();  // a link to a shortcut file: read the shortcut
        // The relative path below must start from the folder of the shortcut itself, not from that
        // of the symbolic link.
        link = pointed;
    }
    if (!link.isFile()) return false;
    if (link.size() > kShellLinkMaxFileSize) return false;

    QFile f(linkFile);
    if (!f.open(QIODevice::ReadOnly)) return false;
    // Asking for one byte above the limit reveals a file that grew after its size was checked.
    const QByteArray bytes = f.read(kShellLinkMaxFileSize + 1);
    if (bytes.size() > kShellLinkMaxFileSize) return false;

    ShellLinkData d;
    if (!ParseShellLink(bytes, d)) return false;

    // Tries one converted path and sets target only when it resolves to something that exists, so
    // a rejected candidate leaves target free for the next.
    auto accept = [&](const QString& candidate) {
        if (candidate.isEmpty() || IsNetworkPath(candidate)) return false;
        QString resolved;
        if (!ResolveExisting(candidate, resolved)) return false;
        target = QFileInfo(resolved).absoluteFilePath();
        return true;
    };
    if (d.hasLinkInfoPath && accept(ConvertStoredPath(d.linkInfoPath))) return true;
    if (d.hasRelativePath) {
        const QString rel = ConvertStoredPath(d.relativePath);
        // An absolute path is left out because QDir::filePath would return it unchanged, ignoring
        // the link's folder. With the link in /data/links, "..\Tex" is tried as
        // "/data/links/../Tex".
        if (!QDir::isAbsolutePath(rel) && accept(QDir(link.absolutePath()).filePath(rel))) return true;
    }
    return false;
}
