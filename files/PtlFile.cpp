// The PTL pattern file: reading into records and writing them.

#include "files/PtlFile.h"
#include "files/PtlLayout.h"

#include "platform/BinaryFile.h"
#include "platform/Paths.h"

namespace ptl {
namespace {
using namespace layout;

bool ReadRecord(BinaryReader& r, int version, Record& rec)
{
    if (!r.ReadAnsiField(NameBytes(version), rec.pageName)) return false;
    if (!r.ReadAnsiField(kTextBytes, rec.materialName)) return false;
    if (version >= 1 && !r.ReadAnsiField(kTextBytes, rec.childFolderName)) return false;
    for (int i = 0; i < IntBlockInts(version); ++i)
        if (!r.ReadI32(rec.ints[std::size_t(i)])) return false;
    if (version >= 8) {
        if (!r.ReadI32(rec.panelFlag) || !r.ReadAnsiField(kTextBytes, rec.panelName)) return false;
    }
    if (version >= 4) {
        if (!r.ReadI32(rec.windowFlag)) return false;
        if (rec.windowFlag != 0) {
            for (auto& c : rec.windowColor)
                if (!r.ReadI32(c)) return false;
            if (!r.ReadAnsiField(kTextBytes, rec.windowDirectory)) return false;
            if (!r.ReadAnsiField(kTextBytes, rec.windowColorName)) return false;
        }
    }
    if (version >= 5) {
        if (!r.ReadI32(rec.quenzFlag) || !r.ReadAnsiField(kTextBytes, rec.quenzName)) return false;
    }
    return true;
}

void PutRecord(BinaryWriter& w, const Record& rec)
{
    w.PutAnsiField(rec.pageName, kLongNameBytes);
    w.PutAnsiField(rec.materialName, kTextBytes);
    w.PutAnsiField(rec.childFolderName, kTextBytes);
    for (std::int32_t v : rec.ints) w.PutI32(v);
    w.PutI32(rec.panelFlag);
    w.PutAnsiField(rec.panelName, kTextBytes);
    w.PutI32(rec.windowFlag);
    if (rec.windowFlag != 0) {
        for (std::int32_t c : rec.windowColor) w.PutI32(c);
        w.PutAnsiField(rec.windowDirectory, kTextBytes);
        w.PutAnsiField(rec.windowColorName, kTextBytes);
    }
    w.PutI32(rec.quenzFlag);
    w.PutAnsiField(rec.quenzName, kTextBytes);
}
}  // namespace

bool ReadFile(const QString& usFileName, File& out)
{
    out = File{};
    if (!FileExists(usFileName)) return false;
    BinaryFile file;
    if (!file.Open(usFileName)) return true;  // absorbed, no record
    BinaryReader& r = file.Reader();

    std::uint8_t head[kRecordCount] = {};
    if (!r.ReadBytes(head, sizeof head)) return true;
    const int version = int(head[kVersion]) - '0';
    if (head[kMagic] != kMagicByte || version < 0 || version > kVersionWritten) return true;
    std::int32_t count = 0;
    if (!r.ReadI32(count)) return true;

    out.version = version;
    for (int pattern = 0; pattern < kPatternsRead; ++pattern) {
        out.patterns.emplace_back();
        for (std::int32_t i = 0; i < count; ++i) {
            Record rec;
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
    w.PutU8(std::uint8_t(kMagicByte));
    w.PutU8(std::uint8_t('0' + kVersionWritten));
    w.PutZeros(kRecordCount - 2);
    w.PutI32(std::int32_t(records));
    for (const auto& pattern : patterns)
        for (const Record& rec : pattern) PutRecord(w, rec);
    return w.Bytes();
}

}  // namespace ptl
