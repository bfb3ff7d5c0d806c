// The house-structure file ".QSI": reader, arrangement into the model's
// slots, and writer. See QsiFormat.h for the layout.

#include "files/QsiFormat.h"

#include "platform/BinaryFile.h"

#include <algorithm>
#include <limits>

namespace qsi {

namespace {

using page::kPageTailBytes;
using page::kSettingsBytes;
using page::kShadowTailBytes;
static_assert(page::kGradColours == kHouseGradLevels && ShadowValues(2) == kHouseShadowValues);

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
    bool Flag(bool& v)
    {
        int x = 0;
        if (!I32(x)) return false;
        v = x != 0;
        return true;
    }
    bool Skip(long long n) { return n >= 0 && std::uint64_t(n) <= r_.Remaining() && r_.Skip(std::size_t(n)); }
    const std::uint8_t* Take(int n) { return r_.Take(std::size_t(n)); }
    bool AnsiField(int n, QString& v) { return r_.ReadAnsiField(std::size_t(n), v); }
    bool Utf16Field(int n, QString& v) { return r_.ReadUtf16Field(std::size_t(n), v); }
    bool ByteField(int n, QByteArray& v) { return r_.ReadByteField(std::size_t(n), v); }
    std::size_t Remaining() const { return r_.Remaining(); }

private:
    BinaryReader r_;
};

// Which kind of record: ordinary pages carry ANSI names, exterior records
// UTF-16 names and no panel values.
enum class Kind { Ordinary, Exterior };

bool ReadPage(Reader& r, const File& f, Kind kind, Page& p, int& polyCount)
{
    if (!r.I32(polyCount)) return false;
    if (polyCount < 0 || polyCount > kHousePolygons) return false;
    if (!r.I32(p.color)) return false;
    const bool named = kind == Kind::Ordinary ? r.AnsiField(kNameBytes, p.name) : r.Utf16Field(kNameBytes, p.name);
    if (!named) return false;
    if (!r.I32(p.type)) return false;
    if (!f.noFileNames && !r.Skip(kFileNameBlockBytes)) return false;
    const std::uint8_t* s = r.Take(kSettingsBytes);
    if (!s) return false;
    auto at = [s](int o) { return int(std::int32_t(LoadLE32(s + o))); };
    p.matAuto = at(page::kMatAuto);
    p.grad = at(page::kGrad) != 0;
    p.side = at(page::kSide) != 0;
    p.matCol = at(page::kMatCol) != 0;
    p.shadow = at(page::kShadow) != 0;
    p.matOffset[0] = at(page::kMatOffset);
    p.matOffset[1] = at(page::kMatOffset + 4);
    p.cntX10 = at(page::kCntX10);
    p.cntY10 = at(page::kCntY10);
    p.gradNumber = at(page::kGradNumber);
    p.gradType = at(page::kGradType);
    p.gradDirection = at(page::kGradDirection);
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
    QByteArray group;
    if (!r.ByteField(kNameBytes, group)) return false;
    if (kind == Kind::Ordinary) p.group = group;
    if (!r.I32(p.baseColor) || !r.I32(p.executeMode)) return false;
    if (kind == Kind::Ordinary) {
        const std::uint8_t* ground = r.Take(2);
        if (!ground) return false;
        p.groundSelect = LoadLE16(ground);
        if (!r.I32(p.glazingBase)) return false;
        return r.Skip(kPageTailBytes);
    }
    return r.Skip(2 + 4 + kPageTailBytes);
}

bool ReadPolygons(Reader& r, int polyCount, Page& p)
{
    p.polygons.assign(std::size_t(polyCount), {});
    for (auto& poly : p.polygons) {
        int n = 0;
        if (!r.I32(n) || n < 0 || n > kHousePoints) return false;
        if (std::uint64_t(n) * 8 > r.Remaining()) return false;
        poly.resize(std::size_t(n) * 2);
        for (int& v : poly)
            if (!r.I32(v)) return false;
    }
    return true;
}

bool SkipPicture(Reader& r, Page* p)
{
    const std::uint8_t* head = r.Take(kPictureHeadBytes);
    if (!head) return false;
    const int w = int(std::int32_t(LoadLE32(head + picture::kWidth)));
    const int h = int(std::int32_t(LoadLE32(head + picture::kHeight)));
    const long long bytes = PictureBlockBytes(w, h);
    if (bytes < 0 || !r.Skip(bytes)) return false;
    if (p) {
        p->pagePicture = true;
        p->pagePictureWidth = w;
        p->pagePictureHeight = h;
    }
    return true;
}

void PutPage(BinaryWriter& w, const File& f, Kind kind, const Page& p)
{
    w.PutI32(std::int32_t(p.polygons.size()));
    w.PutI32(p.color);
    if (kind == Kind::Ordinary)
        w.PutAnsiField(p.name, kNameBytes);
    else
        w.PutUtf16Field(p.name, kNameBytes);
    w.PutI32(p.type);
    if (!f.noFileNames) w.PutZeros(kFileNameBlockBytes);
    char settings[kSettingsBytes] = {};
    auto put = [&settings](int o, int v) { StoreLE32(settings + o, std::uint32_t(v)); };
    put(page::kMatAuto, p.matAuto);
    put(page::kGrad, p.grad);
    put(page::kSide, p.side);
    put(page::kMatCol, p.matCol);
    put(page::kShadow, p.shadow);
    put(page::kMatOffset, p.matOffset[0]);
    put(page::kMatOffset + 4, p.matOffset[1]);
    put(page::kCntX10, p.cntX10);
    put(page::kCntY10, p.cntY10);
    put(page::kGradNumber, p.gradNumber);
    put(page::kGradType, p.gradType);
    put(page::kGradDirection, p.gradDirection);
    w.PutBytes(settings, kSettingsBytes);
    for (int v : p.gradColor) w.PutI32(v);
    for (int v : p.sidePos) w.PutI32(v);
    w.PutI32(p.sideColor);
    w.PutI32(p.sideLine ? 1 : 0);
    for (int v : p.matColor) w.PutI32(v);
    for (int k = 0; k < ShadowValues(f.version); ++k) w.PutI32(p.shadowSize[k]);
    w.PutI32(p.shadowSun);
    w.PutI32(p.sideMethod ? 1 : 0);
    w.PutByteField(kind == Kind::Ordinary ? p.group : QByteArray(), kNameBytes);
    w.PutI32(p.baseColor);
    w.PutI32(p.executeMode);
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

void PutPictureHead(BinaryWriter& w, int width, int height)
{
    char head[kPictureHeadBytes] = {};
    StoreLE32(head + picture::kWidth, std::uint32_t(width));
    StoreLE32(head + picture::kHeight, std::uint32_t(height));
    w.PutBytes(head, kPictureHeadBytes);
}

bool HasPoints(const Page& p)
{
    return std::any_of(p.polygons.begin(), p.polygons.end(), [](const auto& poly) { return !poly.empty(); });
}

}  // namespace

long long PictureBlockBytes(int width, int height)
{
    if (width < 0 || height < 0) return -1;
    // A row of at most 3 * (2^31 - 1) + 3 bytes fits; the product with the
    // height may not, and is checked before it is formed.
    const long long row = (3LL * width + 3) / 4 * 4;
    if (height > 0 && row > (std::numeric_limits<long long>::max() - 2) / height) return -1;
    return row * height + 2;
}

Result Parse(const QByteArray& bytes, File& f)
{
    f = File{};
    Reader r(bytes);
    const std::uint8_t* head = r.Take(kHeaderBytes);
    if (!head) return Result::Invalid;
    namespace hd = header;
    f.letter = char(head[hd::kLetter]);
    f.version = int(head[hd::kVersion]) - '0';
    if (f.version > 2) return Result::NewerVersion;
    if (f.version < 0) return Result::Invalid;
    f.baseDot = int(std::int32_t(LoadLE32(head + hd::kBaseDot)));
    f.len = int(std::int32_t(LoadLE32(head + hd::kLen)));
    f.point[0] = int(std::int32_t(LoadLE32(head + hd::kPoint)));
    f.point[1] = int(std::int32_t(LoadLE32(head + hd::kPoint + 4)));
    f.keyboard = LoadByteField(head + hd::kKeyboard, hd::kKeyboardBytes);
    f.noFileNames = LoadLE16(head + hd::kNoFileNames) != 0;
    f.sash = LoadLE32(head + hd::kSash) != 0;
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
    std::vector<int> polyCounts(static_cast<std::size_t>(pageCnt));
    for (int i = 0; i < pageCnt; ++i)
        if (!ReadPage(r, f, Kind::Ordinary, f.pages[std::size_t(i)], polyCounts[std::size_t(i)])) return Result::Invalid;
    for (int i = 0; i < pageCnt; ++i) {
        Page& p = f.pages[std::size_t(i)];
        if (!ReadPolygons(r, polyCounts[std::size_t(i)], p)) return Result::Invalid;
        if (f.noFileNames) {
            const std::uint8_t* flag = r.Take(4);
            if (!flag) return Result::Invalid;
            if (LoadLE32(flag) != 0 && !SkipPicture(r, &p)) return Result::Invalid;
        }
    }
    // Exterior section.
    if (!r.Skip(kHeaderBytes + 4)) return Result::Invalid;
    int exteriorPolys[2] = {};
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
        if (!r.I32(n) || n < 0 || n > kHousePolygons || !r.Skip(4)) return Result::Invalid;
        if (!r.Utf16Field(kNameBytes, p.name)) return Result::Invalid;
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
    if (!r.I32(pictureCnt) || pictureCnt < 0) return Result::Invalid;
    // The store holds the first pictures; the others are stepped over.
    f.pictures.resize(std::size_t(std::min(pictureCnt, kHousePictures)));
    for (Picture& pic : f.pictures) {
        if (!f.noFileNames) {
            if (!r.Utf16Field(kPicturePathBytes, pic.path)) return Result::Invalid;
            continue;
        }
        const std::uint8_t* ph = r.Take(kPictureHeadBytes);
        if (!ph) return Result::Invalid;
        pic.width = int(std::int32_t(LoadLE32(ph + picture::kWidth)));
        pic.height = int(std::int32_t(LoadLE32(ph + picture::kHeight)));
        const long long block = PictureBlockBytes(pic.width, pic.height);
        if (block < 0 || std::uint64_t(block) > r.Remaining()) return Result::Invalid;
        const std::uint8_t* px = r.Take(int(block));
        if (!px) return Result::Invalid;
        pic.pixels = QByteArray(reinterpret_cast<const char*>(px), qsizetype(block));
    }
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
        a.page = int(std::int32_t(LoadLE32(rec + assignment::kPage)));
        a.head = int(std::int32_t(LoadLE32(rec + assignment::kHead)));
        a.picture = int(std::int32_t(LoadLE32(rec + assignment::kPicture)));
    }
    if (!r.Skip(kHeaderBytes)) return Result::Invalid;
    return Result::Ok;
}

bool Arrange(File& f, Arranged& out)
{
    out = Arranged{};
    out.baseDot = f.baseDot;
    out.len = f.len / f.baseDot * f.baseDot;
    out.pages = f.pages;
    bool rear = false;
    int rearSlot = -1;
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
        if (rear)
            std::rotate(out.pages.begin(), out.pages.begin() + rearSlot, out.pages.begin() + rearSlot + 1);
        out.pages.resize(std::size_t(first + (front ? 1 : 0) + (rear ? 1 : 0)));
    }
    for (Assignment& a : f.assignments) {
        if (a.page == 33) a.page = 0;
        if (rear && a.page != 32) a.page += 1;
        if (a.page < 0 || a.page >= kHousePages || a.head < 0 || a.head >= kHousePolygons || a.picture < 0 ||
            a.picture >= kHousePictures)
            return false;
    }
    out.shadows = f.shadows;
    return true;
}

bool HasRearPage(const File& f)
{
    if (int(f.pages.size()) > kExteriorLimit) return false;
    return std::any_of(std::begin(f.exterior), std::end(f.exterior),
                       [](const Page& p) { return HasPoints(p) && p.name == QStringLiteral("背面"); });
}

QByteArray Encode(const File& f)
{
    BinaryWriter w;
    QByteArray head(kHeaderBytes, '\0');
    namespace hd = header;
    head[hd::kLetter] = f.letter;
    head[hd::kVersion] = char('0' + f.version);
    StoreLE32(head.data() + hd::kBaseDot, std::uint32_t(f.baseDot));
    StoreLE32(head.data() + hd::kLen, std::uint32_t(f.len));
    StoreLE32(head.data() + hd::kPoint, std::uint32_t(f.point[0]));
    StoreLE32(head.data() + hd::kPoint + 4, std::uint32_t(f.point[1]));
    StoreByteField(head.data() + hd::kKeyboard, hd::kKeyboardBytes, f.keyboard);
    StoreLE16(head.data() + hd::kNoFileNames, f.noFileNames ? 1 : 0);
    StoreLE32(head.data() + hd::kSash, f.sash ? 1 : 0);
    w.PutBytes(head.constData(), kHeaderBytes);
    if (f.version >= 1) {
        for (const QByteArray* block : {&f.user, &f.corp}) w.PutByteField(*block, kNameBlockBytes, false);
    }
    w.PutI32(std::int32_t(f.pages.size()));
    for (const Page& p : f.pages) PutPage(w, f, Kind::Ordinary, p);
    for (const Page& p : f.pages) {
        PutPolygons(w, p);
        if (!f.noFileNames) continue;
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
        w.PutUtf16Field(p.name, kNameBytes);
        w.PutI32(p.type);
        for (int k = 0; k < ShadowValues(f.version); ++k) w.PutI32(p.shadowSize[k]);
        w.PutZeros(kShadowTailBytes);
    }
    for (const Page& p : f.shadows) PutPolygons(w, p);
    w.PutZeros(kHeaderBytes);
    w.PutI32(std::int32_t(f.pictures.size()));
    for (const Picture& pic : f.pictures) {
        if (!f.noFileNames) {
            w.PutUtf16Field(pic.path, kPicturePathBytes);
            continue;
        }
        PutPictureHead(w, pic.width, pic.height);
        QByteArray block = pic.pixels;
        block.resize(qsizetype(PictureBlockBytes(pic.width, pic.height)), '\0');
        w.PutBytes(block.constData(), std::size_t(block.size()));
    }
    w.PutI32(std::int32_t(f.assignments.size()));
    for (const Assignment& a : f.assignments) {
        char rec[kAssignmentBytes] = {};
        StoreLE32(rec + assignment::kPage, std::uint32_t(a.page));
        StoreLE32(rec + assignment::kHead, std::uint32_t(a.head));
        StoreLE32(rec + assignment::kPicture, std::uint32_t(a.picture));
        w.PutBytes(rec, kAssignmentBytes);
    }
    w.PutZeros(kHeaderBytes);
    return w.Bytes();
}

}  // namespace qsi
