// The PTL pattern file: reading into records and writing them.

#include "files/PtlFile.h"

#include "platform/AnsiCodec.h"
#include "platform/BinaryFile.h"
#include "platform/Paths.h"

namespace ptl {
namespace {
// Turns a pattern file into records and records back into bytes. ReadFile checks the head, then
// calls ReadRecord with the file's version, which decides the width and presence of each field;
// Encode goes the other way through PutRecord, in the newest layout only. Records carry no length
// or marker, so both sides must agree on every field and its order, or all later records are
// misread.
constexpr char kPtlMagic = 'P';
constexpr int kShortNameBytes = 30;
constexpr int kLongNameBytes = 256;
constexpr int kTextBytes = 260;

// Version 2 still has 30-byte page names; version 3 is the first with 256.
int NameBytes(int version) { return version <= 2 ? kShortNameBytes : kLongNameBytes; }
// Version 1 gives 9, versions 2 to 5 give 14, and from 6 on all 18 fields of Record::ints are
// stored.
int IntBlockInts(int version) { return version <= 1 ? 9 : (version <= 5 ? 14 : 18); }

bool ReadText(BinaryReader& r, int bytes, QString& out)
{
    const std::uint8_t* p = r.Take(std::size_t(bytes));
    if (!p) return false;
    out = AnsiDecodeField(reinterpret_cast<const char*>(p), std::size_t(bytes));
    return true;
}

bool ReadRecord(BinaryReader& r, int version, Record& rec)
{
    if (!ReadText(r, NameBytes(version), rec.pageName)) return false;
    if (!ReadText(r, kTextBytes, rec.materialName)) return false;
    if (version >= 1 && !ReadText(r, kTextBytes, rec.childFolderName)) return false;
    // Integers beyond the version's count keep the zero that Record starts with.
    for (int i = 0; i < IntBlockInts(version); ++i)
        if (!r.ReadI32(rec.ints[std::size_t(i)])) return false;
    if (version >= 8) {
        if (!r.ReadI32(rec.panelFlag) || !ReadText(r, kTextBytes, rec.panelName)) return false;
    }
    if (version >= 4) {
        if (!r.ReadI32(rec.windowFlag)) return false;
        // The three colours and two texts take room only when the flag is set, unlike the panel
        // and quenz names, which are stored even with a zero flag.
        if (rec.windowFlag != 0) {
            for (auto& c : rec.windowColor)
                if (!r.ReadI32(c)) return false;
            if (!ReadText(r, kTextBytes, rec.windowDirectory)) return false;
            if (!ReadText(r, kTextBytes, rec.windowColorName)) return false;
        }
    }
    if (version >= 5) {
        if (!r.ReadI32(rec.quenzFlag) || !ReadText(r, kTextBytes, rec.quenzName)) return false;
    }
    return true;
}

void PutText(BinaryWriter& w, const QString& text, int bytes)
{
    // Zero-filled first, so the bytes after a short text are written as zeros.
    QByteArray field(bytes, '\0');
    AnsiToField(field.data(), std::size_t(bytes), text);
    w.PutBytes(field.constData(), std::size_t(bytes));
}

// Must match ReadRecord for kVersionWritten field by field. A record takes 1380 bytes, or 1912
// with the window fields (12 for colours, 520 for texts).
void PutRecord(BinaryWriter& w, const Record& rec)
{
    PutText(w, rec.pageName, kLongNameBytes);
    PutText(w, rec.materialName, kTextBytes);
    PutText(w, rec.childFolderName, kTextBytes);
    for (std::int32_t v : rec.ints) w.PutI32(v);
    w.PutI32(rec.panelFlag);
    PutText(w, rec.panelName, kTextBytes);
    w.PutI32(rec.windowFlag);
    if (rec.windowFlag != 0) {
        for (std::int32_t c : rec.windowColor) w.PutI32(c);
        PutText(w, rec.windowDirectory, kTextBytes);
        PutText(w, rec.windowColorName, kTextBytes);
    }
    w.PutI32(rec.quenzFlag);
    PutText(w, rec.quenzName, kTextBytes);
}
}  // namespace

bool ReadFile(const QString& usFileName, File& out)
{
    // Clears records left from an earlier read, so every early return below hands back an empty
    // file.
    out = File{};
    if (!FileExists(usFileName)) return false;
    BinaryFile file;
    if (!file.Open(usFileName)) return true;  // absorbed, no record
    BinaryReader& r = file.Reader();

    std::uint8_t head[4] = {};
    if (!r.ReadBytes(head, 4)) return true;
    // The version is an ASCII digit: '8' gives 8, while a byte below '0' goes negative and is
    // refused.
    const int version = int(head[1]) - '0';
    if (head[0] != kPtlMagic || version < 0 || version > kVersionWritten) return true;
    std::int32_t count = 0;
    if (!r.ReadI32(count)) return true;

    out.version = version;
    for (int pattern = 0; pattern < kPatternsRead; ++pattern) {
        out.patterns.emplace_back();
        // A zero or negative count runs no pass and leaves each pattern empty.
        for (std::int32_t i = 0; i < count; ++i) {
            Record rec;
            // The half-read record is a local and is dropped; records already stored stay.
            if (!ReadRecord(r, version, rec)) return true;  // a short file keeps what it held
            out.patterns.back().push_back(std::move(rec));
        }
    }
    return true;
}

QByteArray Encode(const std::vector<std::vector<Record>>& patterns)
{
    // The count says exactly how many records a block holds, so the reader
    // stays in step with the blocks whatever the part types of the scene.
    const std::size_t records = patterns.empty() ? 0 : patterns.front().size();
    BinaryWriter w;
    w.PutU8(std::uint8_t(kPtlMagic));
    w.PutU8(std::uint8_t('0' + kVersionWritten));
    w.PutZeros(2);
    // Ten patterns of 5 records store 5 here, followed by 50 records.
    w.PutI32(std::int32_t(records));
    for (const auto& pattern : patterns)
        for (const Record& rec : pattern) PutRecord(w, rec);
    return w.Bytes();
}

}  // namespace ptl
