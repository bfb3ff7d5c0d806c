// The colour palette file "TolvexView.col" (3 groups of 210 pages of 9
// cells) and the colour-sheet number table.

#include "files/PaletteFile.h"
#include "files/FileAc.h"
#include "platform/AnsiCodec.h"
#include "platform/BinaryFile.h"
#include "platform/Files.h"
#include "platform/Paths.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr char kPaletteMagic = 'T';
constexpr int kPaletteVersionWritten = 1;
constexpr int kGroupNameBytes = 30;
constexpr int kCellTextBytes = 30;
constexpr int kCellTextLimit = 20;  // bytes of ANSI text kept in a 30-byte field
constexpr int kCellRecordBytes = 98;
constexpr int kCellsVersion0 = 8;

void ReadCell(BinaryReader& r, TPalettePage& page, int cell, bool& ok)
{
    const std::uint8_t* rec = r.Take(kCellRecordBytes);
    if (!rec) {
        ok = false;
        return;
    }
    BinaryReader c(rec, kCellRecordBytes);
    std::uint32_t enabled = 0;
    std::int32_t colour = 0;
    c.ReadU32(enabled);
    c.ReadI32(colour);
    page.Enable[cell] = enabled != 0;
    page.Color[cell] = colour;
    const char* text = reinterpret_cast<const char*>(rec + 8);
    page.Name[cell] = AnsiDecodeField(text, kCellTextBytes);
    page.Mark[cell] = AnsiDecodeField(text + kCellTextBytes, kCellTextBytes);
    page.Info[cell] = AnsiDecodeField(text + 2 * kCellTextBytes, kCellTextBytes);
}

void PutText(BinaryWriter& w, const QString& text, int fieldBytes, int limitBytes)
{
    const QByteArray bytes = AnsiEncodeLimited(text, limitBytes);
    w.PutBytes(bytes.constData(), std::size_t(bytes.size()));
    w.PutZeros(std::size_t(fieldBytes - bytes.size()));
}
}  // namespace

bool ReadPaletteFile(const QString& usFileName, TPalette& palette)
{
    for (auto& group : palette.Pages)
        for (auto& page : group) std::fill(std::begin(page.Enable), std::end(page.Enable), false);

    if (!FileExists(usFileName)) return false;
    BinaryFile file;
    if (!file.Open(usFileName)) return true;  // absorbed: the palette stays disabled
    BinaryReader& r = file.Reader();

    std::uint8_t head[4] = {};
    if (!r.ReadBytes(head, 4)) return true;
    const int version = int(head[1]) - '0';
    if (head[0] != kPaletteMagic || version < 0 || version > kPaletteVersionWritten) return true;
    std::int32_t groups = 0;
    std::int32_t pages = 0;
    if (!r.ReadI32(groups) || !r.ReadI32(pages)) return true;

    for (int g = 0; g < kPaletteGroups; ++g) {
        const std::uint8_t* name = r.Take(kGroupNameBytes);
        if (!name) return true;
        StrToFixed(palette.GroupName[g],
                   AnsiDecodeField(reinterpret_cast<const char*>(name), kGroupNameBytes));
    }

    const int cells = version == 0 ? kCellsVersion0 : kPaletteCells;
    const int storedPages = std::max(pages, 0);
    bool ok = true;
    for (int g = 0; g < kPaletteGroups && ok; ++g) {
        for (int p = 0; p < storedPages && ok; ++p) {
            if (p >= kPalettePages) {
                // Pages beyond the table are stepped over so that the next
                // group still starts where the file has it.
                const std::size_t rest = std::size_t(storedPages - p) * std::size_t(cells) * kCellRecordBytes;
                ok = r.Skip(rest);
                break;
            }
            for (int c = 0; c < cells && ok; ++c) ReadCell(r, palette.Pages[g][p], c, ok);
        }
    }
    return true;
}

bool WritePaletteFile(const QString& usFileName, const TPalette& palette)
{
    BinaryWriter w;
    w.PutU8(std::uint8_t(kPaletteMagic));
    w.PutU8(std::uint8_t('0' + kPaletteVersionWritten));
    w.PutZeros(2);
    w.PutI32(kPaletteGroups);
    w.PutI32(kPalettePages);
    for (int g = 0; g < kPaletteGroups; ++g) {
        // The reader takes the name up to its first zero: keep one.
        PutText(w, FixedToStr(palette.GroupName[g]), kGroupNameBytes, kGroupNameBytes - 1);
    }
    for (int g = 0; g < kPaletteGroups; ++g) {
        for (int p = 0; p < kPalettePages; ++p) {
            const auto& page = palette.Pages[g][p];
            for (int c = 0; c < kPaletteCells; ++c) {
                w.PutU8(page.Enable[c] ? 1 : 0);
                w.PutZeros(3);
                w.PutI32(page.Color[c]);
                PutText(w, page.Name[c], kCellTextBytes, kCellTextLimit);
                PutText(w, page.Mark[c], kCellTextBytes, kCellTextLimit);
                PutText(w, page.Info[c], kCellTextBytes, kCellTextLimit);
            }
        }
    }
    // The old palette stays in place until the new one is complete.
    if (!WriteFileAtomic(usFileName, w.Bytes())) return false;
    // A palette that was read-only is replaced by a writable one.
    if (FileIsReadOnly(usFileName)) FileSetReadOnly(usFileName, false);
    return true;
}

bool TFileAc::MeshRead(int handle, void* Buff, int iByte)
{
    if (handle < 0 || iByte <= 0) return false;
    ssize_t got;
    do {
        got = ::read(handle, Buff, std::size_t(iByte));
    } while (got < 0 && errno == EINTR);
    return got > 0;
}

namespace {
std::unique_ptr<TPalette> PaletteOf(const TPalettePages& pages, const TPaletteGroupNames& names)
{
    auto palette = std::make_unique<TPalette>();
    for (int g = 0; g < kPaletteGroups; ++g) {
        std::copy(std::begin(pages[g]), std::end(pages[g]), std::begin(palette->Pages[g]));
        std::copy(std::begin(names[g]), std::end(names[g]), std::begin(palette->GroupName[g]));
    }
    return palette;
}
}  // namespace

bool TFileAc::ColorFileRead(const QString& usFileName, TPalettePages& SelCol, TPaletteGroupNames& ColorGroupName)
{
    // The reader overwrites only what the file holds, so it starts from
    // the palette as it stands.
    const auto palette = PaletteOf(SelCol, ColorGroupName);
    const bool exists = ReadPaletteFile(usFileName, *palette);
    for (int g = 0; g < kPaletteGroups; ++g) {
        std::copy(std::begin(palette->Pages[g]), std::end(palette->Pages[g]), std::begin(SelCol[g]));
        std::copy(std::begin(palette->GroupName[g]), std::end(palette->GroupName[g]), std::begin(ColorGroupName[g]));
    }
    return exists;
}

bool TFileAc::ColorFileWrite(const QString& usFileName, const TPalettePages& SelCol,
                             const TPaletteGroupNames& ColorGroupName)
{
    return WritePaletteFile(usFileName, *PaletteOf(SelCol, ColorGroupName));
}

bool TFileAc::LoadColorSheetFile(const QString& asFileName, TColorSheetTable& table)
{
    BinaryFile file;
    if (!file.Open(asFileName)) return false;
    BinaryReader& r = file.Reader();
    // A four-byte head, then one little-endian number per colour cell; a
    // file cut inside the head is still a sheet, one with no byte is not.
    if (r.AtEnd()) return false;
    r.Skip(std::min<std::size_t>(4, r.Remaining()));
    for (int i = 0; i < 33; ++i) {
        for (int j = 0; j < 33; ++j) {
            for (int k = 0; k < 33; ++k) {
                if (r.AtEnd()) return true;
                // A cut last number keeps the bytes that are there.
                std::uint8_t v[4] = {};
                r.ReadBytes(v, std::min<std::size_t>(4, r.Remaining()));
                table[i][k][j] = int(LoadLE32(v));
            }
        }
    }
    return true;
}
