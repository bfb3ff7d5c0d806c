// The house-structure file ".QSI": reader, arrangement into the model's
// slots, and writer. See QsiFormat.h for the layout.

#include "files/QsiFormat.h"

#include "platform/AnsiCodec.h"
#include "platform/BinaryFile.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace qsi {

namespace {

// The settings block is 14 values of 4 bytes, as listed in PutPage. The two tails are skipped when
// reading and written as zeros; reader and writer share the sizes so that a file keeps its length.
constexpr int kSettingsBytes = 56;
constexpr int kPageTailBytes = 205;
constexpr int kShadowTailBytes = 242;

// Version 2 records hold five shadow values and the earlier ones three; the values not stored keep
// their defaults in Page. Reading and writing both ask here, since a different count would shift
// everything after it.
int ShadowValues(int version) { return version == 2 ? 5 : 3; }

// Ends at the first zero unit, or at the end of the field if there is none. Units are put together
// from little-endian bytes, so neither the host's byte order nor the field's alignment matters.
QString Utf16Field(const std::uint8_t* p, int bytes)
{
    QString s;
    for (int k = 0; k + 1 < bytes; k += 2) {
        const char16_t c = char16_t(LoadLE16(p + k));
        if (c == 0) break;
        s.append(QChar(c));
    }
    return s;
}

void PutUtf16Field(BinaryWriter& w, const QString& s, int bytes)
{
    QByteArray field(bytes, '\0');
    // One unit is held back so that the field ends in a zero: 8 bytes take at most 3 units, and
    // longer text is cut.
    const int units = std::min<int>(int(s.size()), (bytes - 2) / 2);
    for (int k = 0; k < units; ++k) StoreLE16(field.data() + 2 * k, s.at(k).unicode());
    w.PutBytes(field.constData(), std::size_t(bytes));
}

void PutAnsiField(BinaryWriter& w, const QByteArray& s, int bytes)
{
    QByteArray field(bytes, '\0');
    // At most bytes - 1 are copied into the zeroed field, so a terminating zero remains.
    std::memcpy(field.data(), s.constData(), std::size_t(std::min<int>(int(s.size()), bytes - 1)));
    w.PutBytes(field.constData(), std::size_t(bytes));
}

// Wraps the byte reader so that reads can be chained in one condition: they return false, or null
// for Take, when the data runs out. I32 and Flag then leave their target unchanged.
class Reader {
public:
    explicit Reader(const QByteArray& bytes) : r_(bytes) {}
    bool I32(int& v)
    {
        std::int32_t x = 0;
        if (!r_.ReadI32(x)) return false;
        v = x;
        return true;
    }
    // Stored as four bytes, where any value but 0 means true.
    bool Flag(bool& v)
    {
        int x = 0;
        if (!I32(x)) return false;
        v = x != 0;
        return true;
    }
    // The negative test must precede the conversion to unsigned, where a negative length would
    // become a huge one.
    bool Skip(long long n) { return n >= 0 && std::uint64_t(n) <= r_.Remaining() && r_.Skip(std::size_t(n)); }
    const std::uint8_t* Take(int n) { return r_.Take(std::size_t(n)); }
    std::size_t Remaining() const { return r_.Remaining(); }

private:
    BinaryReader r_;
};

// Which kind of record: ordinary pages carry ANSI names, exterior records
// UTF-16 names and no panel values.
enum class Kind { Ordinary, Exterior };

// Reads a page record without its points. The polygon count goes back to the caller because the
// point lists follow only after all records of the section. PutPage writes the same fields in the
// same order, so the two must change together.
bool ReadPage(Reader& r, const File& f, Kind kind, Page& p, int& polyCount)
{
    if (!r.I32(polyCount)) return false;
    // The count later sizes a vector and indexes the model's polygon arrays, so it is bounded
    // before anything uses it.
    if (polyCount < 0 || polyCount > kHousePolygons) return false;
    if (!r.I32(p.color)) return false;
    const std::uint8_t* name = r.Take(kNameBytes);
    if (!name) return false;
    p.name = kind == Kind::Ordinary ? AnsiDecodeField(reinterpret_cast<const char*>(name), kNameBytes)
                                    : Utf16Field(name, kNameBytes);
    if (!r.I32(p.type)) return false;
    // This block is present just in files that name their pictures; its content is not used.
    if (!f.noFileNames && !r.Skip(kFileNameBlockBytes)) return false;
    const std::uint8_t* s = r.Take(kSettingsBytes);
    if (!s) return false;
    // Offsets count from the start of the settings block. Bytes 20 to 27 are not read, and PutPage
    // writes zeros there.
    auto at = [s](int o) { return int(std::int32_t(LoadLE32(s + o))); };
    p.matAuto = at(0);
    p.grad = at(4) != 0;
    p.side = at(8) != 0;
    p.matCol = at(12) != 0;
    p.shadow = at(16) != 0;
    p.matOffset[0] = at(28);
    p.matOffset[1] = at(32);
    p.cntX10 = at(36);
    p.cntY10 = at(40);
    p.gradNumber = at(44);
    p.gradType = at(48);
    p.gradDirection = at(52);
    for (int& v : p.gradColor)
        if (!r.I32(v)) return false;
    for (int& v : p.sidePos)
        if (!r.I32(v)) return false;
    if (!r.I32(p.sideColor) || !r.Flag(p.sideLine)) return false;
    for (int& v : p.matColor)
        if (!r.I32(v)) return false;
    for (int k = 0; k < ShadowValues(f.version); ++k)
        if (!r.I32(p.shadowSize[k])) return false;
    if (!r.I32(p.shadowSun) || !r.Flag(p.sideMethod)) return false;
    const std::uint8_t* group = r.Take(kNameBytes);
    if (!group) return false;
    if (kind == Kind::Ordinary) {
        // The group is kept as raw bytes, not decoded, so it can be written back without a
        // conversion. It is cut at the first zero.
        p.group = QByteArray(reinterpret_cast<const char*>(group), kNameBytes);
        const qsizetype zero = p.group.indexOf('\0');
        if (zero >= 0) p.group.truncate(zero);
    }
    if (!r.I32(p.baseColor) || !r.I32(p.executeMode)) return false;
    if (kind == Kind::Ordinary) {
        const std::uint8_t* ground = r.Take(2);
        if (!ground) return false;
        p.groundSelect = LoadLE16(ground);
        if (!r.I32(p.glazingBase)) return false;
        return r.Skip(kPageTailBytes);
    }
    // Exterior records have the two ground bytes and the four glazing bytes as well; their values
    // are passed over, which keeps both kinds of record the same length.
    return r.Skip(2 + 4 + kPageTailBytes);
}

// Each polygon is a point count followed by that many x, y pairs, so a count of 3 is followed by 6
// values.
bool ReadPolygons(Reader& r, int polyCount, Page& p)
{
    p.polygons.assign(std::size_t(polyCount), {});
    for (auto& poly : p.polygons) {
        int n = 0;
        if (!r.I32(n) || n < 0 || n > kHousePoints) return false;
        // A point takes 8 bytes. Testing this before the resize means that a count larger than the
        // rest of the file reserves no memory.
        if (std::uint64_t(n) * 8 > r.Remaining()) return false;
        poly.resize(std::size_t(n) * 2);
        for (int& v : poly)
            if (!r.I32(v)) return false;
    }
    return true;
}

// Steps over a picture's head and pixel block without keeping the pixels. When p is given, the
// size is noted there so that Encode can write a block of the same length; null is for pictures
// beyond the store.
bool SkipPicture(Reader& r, Page* p)
{
    const std::uint8_t* head = r.Take(kPictureHeadBytes);
    if (!head) return false;
    const int w = int(std::int32_t(LoadLE32(head)));
    const int h = int(std::int32_t(LoadLE32(head + 4)));
    const long long bytes = PictureBlockBytes(w, h);
    if (bytes < 0 || !r.Skip(bytes)) return false;
    if (p) {
        p->pagePicture = true;
        p->pagePictureWidth = w;
        p->pagePictureHeight = h;
    }
    return true;
}

// The counterpart of ReadPage. A field added or resized in one but not the other would shift all
// that follows.
void PutPage(BinaryWriter& w, const File& f, Kind kind, const Page& p)
{
    w.PutI32(std::int32_t(p.polygons.size()));
    w.PutI32(p.color);
    if (kind == Kind::Ordinary) {
        QByteArray name(kNameBytes, '\0');
        AnsiToField(name.data(), kNameBytes, p.name);
        w.PutBytes(name.constData(), kNameBytes);
    } else {
        PutUtf16Field(w, p.name, kNameBytes);
    }
    w.PutI32(p.type);
    if (!f.noFileNames) w.PutZeros(kFileNameBlockBytes);
    // In file order, 14 values for the 56 bytes of kSettingsBytes, with flags turning into 0 or 1.
    // The two plain zeros fill offsets 20 and 24, so matOffset lands at 28, where ReadPage expects
    // it.
    const int settings[14] = {p.matAuto,      p.grad,         p.side,       p.matCol, p.shadow,   0,
                              0,            p.matOffset[0], p.matOffset[1], p.cntX10, p.cntY10, p.gradNumber,
                              p.gradType,   p.gradDirection};
    for (int v : settings) w.PutI32(v);
    for (int v : p.gradColor) w.PutI32(v);
    for (int v : p.sidePos) w.PutI32(v);
    w.PutI32(p.sideColor);
    w.PutI32(p.sideLine ? 1 : 0);
    for (int v : p.matColor) w.PutI32(v);
    for (int k = 0; k < ShadowValues(f.version); ++k) w.PutI32(p.shadowSize[k]);
    w.PutI32(p.shadowSun);
    w.PutI32(p.sideMethod ? 1 : 0);
    PutAnsiField(w, kind == Kind::Ordinary ? p.group : QByteArray(), kNameBytes);
    w.PutI32(p.baseColor);
    w.PutI32(p.executeMode);
    // Exterior pages get zeros in these two fields because ReadPage did not take their values.
    w.PutU16(std::uint16_t(kind == Kind::Ordinary ? p.groundSelect : 0));
    w.PutI32(kind == Kind::Ordinary ? p.glazingBase : 0);
    w.PutZeros(kPageTailBytes);
}

void PutPolygons(BinaryWriter& w, const Page& p)
{
    for (const auto& poly : p.polygons) {
        w.PutI32(std::int32_t(poly.size() / 2));
        for (int v : poly) w.PutI32(v);
    }
}

// The head is 4 + 4 + 12 = 20 bytes and has to match kPictureHeadBytes, by which the reader steps.
void PutPictureHead(BinaryWriter& w, int width, int height)
{
    w.PutI32(width);
    w.PutI32(height);
    w.PutZeros(12);
}

// Tells whether an exterior page is present at all: a page without polygons, or with empty ones
// alone, counts as absent.
bool HasPoints(const Page& p)
{
    return std::any_of(p.polygons.begin(), p.polygons.end(), [](const auto& poly) { return !poly.empty(); });
}

}  // namespace

// Length of a pixel block: 3 bytes per pixel, rows padded to a multiple of 4, and 2 more bytes at
// the end. For 5 by 2 pixels a row of 15 bytes becomes 16, giving 2 * 16 + 2 = 34. Negative sizes
// and overflow give -1, which callers must test before using the length.
long long PictureBlockBytes(int width, int height)
{
    if (width < 0 || height < 0) return -1;
    // A row of at most 3 * (2^31 - 1) + 3 bytes fits; the product with the
    // height may not, and is checked before it is formed.
    const long long row = (3LL * width + 3) / 4 * 4;
    // Dividing the limit avoids the overflow that multiplying could cause; the 2 taken off leaves
    // room for the closing bytes. A height of 0 is kept away from the division.
    if (height > 0 && row > (std::numeric_limits<long long>::max() - 2) / height) return -1;
    return row * height + 2;
}

// Reads the sections strictly in file order, as no offsets are stored: each length depends on the
// counts and flags before it. On any result but Ok, f is partly filled and must not be used. Page
// numbers in the assignments are not checked here but in Arrange.
Result Parse(const QByteArray& bytes, File& f)
{
    f = File{};
    Reader r(bytes);
    const std::uint8_t* head = r.Take(kHeaderBytes);
    if (!head) return Result::Invalid;
    f.letter = char(head[0]);
    // The version is a digit character, so '2' gives 2. It is judged before the other fields
    // because a later version may lay them out differently.
    f.version = int(head[1]) - '0';
    if (f.version > 2) return Result::NewerVersion;
    if (f.version < 0) return Result::Invalid;
    f.baseDot = int(std::int32_t(LoadLE32(head + 2)));
    f.len = int(std::int32_t(LoadLE32(head + 6)));
    f.point[0] = int(std::int32_t(LoadLE32(head + 10)));
    f.point[1] = int(std::int32_t(LoadLE32(head + 14)));
    f.keyboard = QByteArray(reinterpret_cast<const char*>(head + 18), 10);
    const qsizetype zero = f.keyboard.indexOf('\0');
    if (zero >= 0) f.keyboard.truncate(zero);
    f.noFileNames = LoadLE16(head + 28) != 0;
    f.sash = LoadLE32(head + 46) != 0;
    // Calibration: every pixel position divides by these.
    if (f.baseDot <= 0 || f.len / f.baseDot * f.baseDot <= 0) return Result::Invalid;
    if (f.version >= 1) {
        const std::uint8_t* user = r.Take(kNameBlockBytes);
        const std::uint8_t* corp = r.Take(kNameBlockBytes);
        if (!user || !corp) return Result::Invalid;
        f.user = QByteArray(reinterpret_cast<const char*>(user), kNameBlockBytes);
        f.corp = QByteArray(reinterpret_cast<const char*>(corp), kNameBlockBytes);
    }
    int pageCnt = 0;
    if (!r.I32(pageCnt) || pageCnt < 0 || pageCnt > kMaxOrdinaryPages) return Result::Invalid;
    f.pages.resize(std::size_t(pageCnt));
    // All page records come before the first point list, so the counts wait here until the second
    // loop.
    std::vector<int> polyCounts(static_cast<std::size_t>(pageCnt));
    for (int i = 0; i < pageCnt; ++i)
        if (!ReadPage(r, f, Kind::Ordinary, f.pages[std::size_t(i)], polyCounts[std::size_t(i)])) return Result::Invalid;
    for (int i = 0; i < pageCnt; ++i) {
        Page& p = f.pages[std::size_t(i)];
        if (!ReadPolygons(r, polyCounts[std::size_t(i)], p)) return Result::Invalid;
        // In files with embedded pictures, a four-byte flag follows the polygons of each page, and
        // a picture follows it if the flag is not 0.
        if (f.noFileNames) {
            const std::uint8_t* flag = r.Take(4);
            if (!flag) return Result::Invalid;
            if (LoadLE32(flag) != 0 && !SkipPicture(r, &p)) return Result::Invalid;
        }
    }
    // Exterior section.
    if (!r.Skip(kHeaderBytes + 4)) return Result::Invalid;
    int exteriorPolys[2] = {};
    // Both exterior records are stored even when they are empty, first the two records and then
    // their two point lists.
    for (int e = 0; e < 2; ++e)
        if (!ReadPage(r, f, Kind::Exterior, f.exterior[e], exteriorPolys[e])) return Result::Invalid;
    for (int e = 0; e < 2; ++e)
        if (!ReadPolygons(r, exteriorPolys[e], f.exterior[e])) return Result::Invalid;
    // Shadow section.
    if (!r.Skip(kHeaderBytes)) return Result::Invalid;
    int shadowCnt = 0;
    if (!r.I32(shadowCnt) || shadowCnt < 0 || shadowCnt > kHouseShadowPages) return Result::Invalid;
    f.shadows.resize(std::size_t(shadowCnt));
    std::vector<int> shadowPolys(static_cast<std::size_t>(shadowCnt));
    for (int i = 0; i < shadowCnt; ++i) {
        Page& p = f.shadows[std::size_t(i)];
        int& n = shadowPolys[std::size_t(i)];
        // The four bytes between the count and the name are skipped; Encode writes them as 0.
        if (!r.I32(n) || n < 0 || n > kHousePolygons || !r.Skip(4)) return Result::Invalid;
        const std::uint8_t* name = r.Take(kNameBytes);
        if (!name) return Result::Invalid;
        p.name = Utf16Field(name, kNameBytes);
        if (!r.I32(p.type)) return Result::Invalid;
        for (int k = 0; k < ShadowValues(f.version); ++k)
            if (!r.I32(p.shadowSize[k])) return Result::Invalid;
        if (!r.Skip(kShadowTailBytes)) return Result::Invalid;
    }
    for (int i = 0; i < shadowCnt; ++i)
        if (!ReadPolygons(r, shadowPolys[std::size_t(i)], f.shadows[std::size_t(i)])) return Result::Invalid;
    // Pictures.
    if (!r.Skip(kHeaderBytes)) return Result::Invalid;
    int pictureCnt = 0;
    // There is no upper limit on this count, so it must not size anything directly. The vector
    // below takes no more than kHousePictures.
    if (!r.I32(pictureCnt) || pictureCnt < 0) return Result::Invalid;
    // The store holds the first pictures; the others are stepped over.
    f.pictures.resize(std::size_t(std::min(pictureCnt, kHousePictures)));
    for (Picture& pic : f.pictures) {
        if (!f.noFileNames) {
            const std::uint8_t* path = r.Take(kPicturePathBytes);
            if (!path) return Result::Invalid;
            pic.path = Utf16Field(path, kPicturePathBytes);
            continue;
        }
        const std::uint8_t* ph = r.Take(kPictureHeadBytes);
        if (!ph) return Result::Invalid;
        pic.width = int(std::int32_t(LoadLE32(ph)));
        pic.height = int(std::int32_t(LoadLE32(ph + 4)));
        const long long block = PictureBlockBytes(pic.width, pic.height);
        // The length is compared with the bytes left before it is narrowed to int and before the
        // pixels are copied.
        if (block < 0 || std::uint64_t(block) > r.Remaining()) return Result::Invalid;
        const std::uint8_t* px = r.Take(int(block));
        if (!px) return Result::Invalid;
        pic.pixels = QByteArray(reinterpret_cast<const char*>(px), qsizetype(block));
    }
    // Extra pictures still have to be stepped over to reach the assignments. A false large count
    // ends at the first picture the file no longer holds.
    for (int i = kHousePictures; i < pictureCnt; ++i) {
        if (f.noFileNames ? !SkipPicture(r, nullptr) : !r.Skip(kPicturePathBytes)) return Result::Invalid;
    }
    // Assignments.
    int assignmentCnt = 0;
    if (!r.I32(assignmentCnt) || assignmentCnt < 0 || assignmentCnt > kHouseAssignments) return Result::Invalid;
    f.assignments.resize(std::size_t(assignmentCnt));
    for (Assignment& a : f.assignments) {
        const std::uint8_t* rec = r.Take(kAssignmentBytes);
        if (!rec) return Result::Invalid;
        a.page = int(std::int32_t(LoadLE32(rec)));
        a.head = int(std::int32_t(LoadLE32(rec + 4)));
        a.picture = int(std::int32_t(LoadLE32(rec + 8)));
    }
    // The closing block must be complete, which catches a file cut off at its end.
    if (!r.Skip(kHeaderBytes)) return Result::Invalid;
    return Result::Ok;
}

// Turns a file that Parse accepted into the model's slot order. It renumbers f.assignments in
// place, so it must run once per parsed file: with a rear page, a second call would move the page
// numbers again. On false, neither f nor out should be used.
bool Arrange(File& f, Arranged& out)
{
    out = Arranged{};
    out.baseDot = f.baseDot;
    out.len = f.len / f.baseDot * f.baseDot;
    out.pages = f.pages;
    bool rear = false;
    int rearSlot = -1;
    // With more ordinary pages than kExteriorLimit, the exterior pages are left out and rear stays
    // false, so no numbers shift.
    if (int(f.pages.size()) <= kExteriorLimit) {
        bool front = false;
        const int first = int(f.pages.size());
        for (int e = 0; e < 2; ++e) {
            const Page& p = f.exterior[e];
            if (!HasPoints(p)) continue;
            if (p.name == QStringLiteral("前面")) front = true;
            if (p.name == QStringLiteral("背面")) {
                rear = true;
                rearSlot = first + e;
            }
        }
        // The two records take the slots after the pages; the rear page then
        // moves to slot 0 and the count grows by the pages present.
        out.pages.push_back(f.exterior[0]);
        out.pages.push_back(f.exterior[1]);
        // With pages A, B and exterior front F, rear R, the list A B F R and rearSlot 3 become R A
        // B F. Moving the rear page before the list is cut matters: with an empty front record, R
        // A B F is cut to three and keeps R A B.
        if (rear)
            std::rotate(out.pages.begin(), out.pages.begin() + rearSlot, out.pages.begin() + rearSlot + 1);
        out.pages.resize(std::size_t(first + (front ? 1 : 0) + (rear ? 1 : 0)));
    }
    for (Assignment& a : f.assignments) {
        // The order of these steps counts. With a rear page in slot 0, a stored 33 becomes 0 and
        // then 1, and 5 becomes 6, while 32 stays as it is. Without a rear page, 33 simply becomes
        // 0.
        if (a.page == 33) a.page = 0;
        if (rear && a.page != 32) a.page += 1;
        // Checked after the renumbering, because the final values are the ones that index the
        // model's arrays.
        if (a.page < 0 || a.page >= kHousePages || a.head < 0 || a.head >= kHousePolygons || a.picture < 0 ||
            a.picture >= kHousePictures)
            return false;
    }
    out.shadows = f.shadows;
    return true;
}

// Must give the same answer as the rear test in Arrange. Saving does not run Arrange, and a
// different answer would pair the file's pages with the wrong slots.
bool HasRearPage(const File& f)
{
    if (int(f.pages.size()) > kExteriorLimit) return false;
    return std::any_of(std::begin(f.exterior), std::end(f.exterior),
                       [](const Page& p) { return HasPoints(p) && p.name == QStringLiteral("背面"); });
}

// Writes the sections in the order Parse reads them, with zeros for the blocks Parse skips. For an
// unchanged layout the result has the length of the file read, which SaveMeshIntegrate checks.
// Picture sizes must come from Parse, which refuses those without a valid block length.
QByteArray Encode(const File& f)
{
    BinaryWriter w;
    QByteArray head(kHeaderBytes, '\0');
    head[0] = f.letter;
    head[1] = char('0' + f.version);
    StoreLE32(head.data() + 2, std::uint32_t(f.baseDot));
    StoreLE32(head.data() + 6, std::uint32_t(f.len));
    StoreLE32(head.data() + 10, std::uint32_t(f.point[0]));
    StoreLE32(head.data() + 14, std::uint32_t(f.point[1]));
    // At most 9 of the 10 bytes are filled, so the field keeps its closing zero.
    std::memcpy(head.data() + 18, f.keyboard.constData(), std::size_t(std::min<qsizetype>(f.keyboard.size(), 9)));
    StoreLE16(head.data() + 28, f.noFileNames ? 1 : 0);
    StoreLE32(head.data() + 46, f.sash ? 1 : 0);
    w.PutBytes(head.constData(), kHeaderBytes);
    if (f.version >= 1) {
        for (const QByteArray* block : {&f.user, &f.corp}) {
            QByteArray field(kNameBlockBytes, '\0');
            std::memcpy(field.data(), block->constData(),
                        std::size_t(std::min<qsizetype>(block->size(), kNameBlockBytes)));
            w.PutBytes(field.constData(), kNameBlockBytes);
        }
    }
    w.PutI32(std::int32_t(f.pages.size()));
    for (const Page& p : f.pages) PutPage(w, f, Kind::Ordinary, p);
    for (const Page& p : f.pages) {
        PutPolygons(w, p);
        if (!f.noFileNames) continue;
        // The flag and the block follow the page's own polygons directly, as Parse expects, and
        // not in a section of their own.
        w.PutI32(p.pagePicture ? 1 : 0);
        if (!p.pagePicture) continue;
        PutPictureHead(w, p.pagePictureWidth, p.pagePictureHeight);
        w.PutZeros(std::size_t(PictureBlockBytes(p.pagePictureWidth, p.pagePictureHeight)));
    }
    w.PutZeros(kHeaderBytes + 4);
    for (const Page& p : f.exterior) PutPage(w, f, Kind::Exterior, p);
    for (const Page& p : f.exterior) PutPolygons(w, p);
    w.PutZeros(kHeaderBytes);
    w.PutI32(std::int32_t(f.shadows.size()));
    for (const Page& p : f.shadows) {
        w.PutI32(std::int32_t(p.polygons.size()));
        w.PutI32(0);
        PutUtf16Field(w, p.name, kNameBytes);
        w.PutI32(p.type);
        for (int k = 0; k < ShadowValues(f.version); ++k) w.PutI32(p.shadowSize[k]);
        w.PutZeros(kShadowTailBytes);
    }
    for (const Page& p : f.shadows) PutPolygons(w, p);
    w.PutZeros(kHeaderBytes);
    // The count covers the pictures kept by Parse, which may be fewer than the file had.
    w.PutI32(std::int32_t(f.pictures.size()));
    for (const Picture& pic : f.pictures) {
        if (!f.noFileNames) {
            PutUtf16Field(w, pic.path, kPicturePathBytes);
            continue;
        }
        PutPictureHead(w, pic.width, pic.height);
        QByteArray block = pic.pixels;
        // Fits the pixels to the length that the size in the head implies, since a reader works
        // out the block's length from that head alone.
        block.resize(qsizetype(PictureBlockBytes(pic.width, pic.height)), '\0');
        w.PutBytes(block.constData(), std::size_t(block.size()));
    }
    w.PutI32(std::int32_t(f.assignments.size()));
    for (const Assignment& a : f.assignments) {
        w.PutI32(a.page);
        w.PutI32(a.head);
        w.PutI32(a.picture);
        // Three values take 12 bytes; zeros fill the rest of the record so that the next one
        // starts where Parse looks for it.
        w.PutZeros(kAssignmentBytes - 12);
    }
    w.PutZeros(kHeaderBytes);
    return w.Bytes();
}

}  // namespace qsi
