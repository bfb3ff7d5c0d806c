// Layout rules of the QVA scene file shared by its reader, writer and the
// light thumbnail and size readers.

#include "files/QvaFormat.h"

#include "platform/BinaryFile.h"

#include <cstring>
#include <vector>

namespace qva {

int VersionFromChar(std::uint8_t c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c == 'M') return 0;
    if (c == 'I') return 1;
    return int(c) - 87;
}

std::uint8_t VersionChar(int version)
{
    if (version >= 0 && version <= 9) return std::uint8_t('0' + version);
    return std::uint8_t(version + 87);
}

std::int64_t MeshRecordSize(int version)
{
    if (version <= 4) return 208172;
    if (version == 5) return 283116;
    if (version <= 10) return 403116;
    if (version == 11) return 403342;
    if (version == 12) return 413406;
    return 416427;
}

namespace {
std::int32_t I32(const std::uint8_t* p)
{
    return std::int32_t(std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
                        (std::uint32_t(p[3]) << 24));
}
int U16(const std::uint8_t* p) { return int(p[0]) | (int(p[1]) << 8); }
}  // namespace

bool ParseHeader(const std::uint8_t* b, Header& h)
{
    if (b[0] != 'Q') return false;
    const int version = VersionFromChar(b[1]);
    if (version < 0 || version > kMaxVersion) return false;
    h.version = version;
    h.thumbOffset = I32(b + 10);
    h.width = I32(b + 18);
    h.height = I32(b + 22);
    h.planes = U16(b + 26);
    h.thumbWidth = I32(b + 34);
    h.thumbHeight = I32(b + 38);
    h.backgroundOffset = I32(b + 50);
    h.distanceFlag = b[54] != 0;
    h.distanceBaseDot = I32(b + 56);
    h.distanceLen = I32(b + 60);
    h.distancePoint[0] = I32(b + 64);
    h.distancePoint[1] = I32(b + 68);
    const char* kb = reinterpret_cast<const char*>(b + 72);
    h.distanceKeyBoard = QByteArray(kb, qsizetype(strnlen(kb, 10)));
    h.layerBytes = I32(b + 90);
    h.maskBytes = I32(b + 94);
    h.maskCount = U16(b + 100);
    h.meshCount = U16(b + 102);
    h.materialMode = U16(b + 104);
    h.materialTotal = I32(b + 106);
    h.sceneNumber = I32(b + 160);
    h.panelRows = U16(b + 164);
    h.panelRowSize = U16(b + 166);
    return true;
}

std::int64_t AnnouncedFileSize(const Header& h)
{
    if (h.width <= 0 || h.height <= 0 || h.width > kMaxSide || h.height > kMaxSide) return -1;
    if (h.backgroundOffset < kHeaderSize || h.layerBytes < 0 || h.maskBytes < 0 || h.materialTotal < 0) return -1;
    const std::int64_t W = h.width;
    const std::int64_t H = h.height;
    const std::int64_t page = kLayerRecordSize + W * H + RowBytes(W) * H;
    const int v = h.version;
    std::int64_t size = h.backgroundOffset;
    if (v <= 2) {
        size += std::int64_t(h.planes) * page;
    } else {
        size += page + h.layerBytes;
    }
    if (v <= 1) return size;
    const std::int64_t masks = h.maskCount == 0 ? 1 : h.maskCount;
    if (v <= 3) {
        size += masks * (kMaskRecordSize + W * H);
    } else {
        size += masks * kMaskRecordSize + h.maskBytes;
    }
    size += std::int64_t(h.meshCount) * MeshRecordSize(v);
    if (v >= 14) size += std::int64_t(h.panelRows) * h.panelRowSize + kPanelTrailerSize;
    if (h.materialMode != 0) size += h.materialTotal;
    return size;
}

QString SideFileName(const QString& path, const QString& ext)
{
    // A dot in a folder name is not an extension.
    const int sep = LastDelimiter(QStringLiteral("\\/"), path);
    const qsizetype dot = path.lastIndexOf(u'.');
    return (dot >= sep ? path.left(dot) : path) + ext;
}

void ThumbnailSize(int width, int height, int& tw, int& th)
{
    tw = kThumbnailSide;
    th = kThumbnailSide;
    if (width <= 0 || height <= 0) {
        tw = th = 0;
        return;
    }
    if (width > height) th = int(std::int64_t(kThumbnailSide) * height / width);
    tw = int(std::int64_t(th) * width / height);
    // A very flat or tall picture would round its short side to nothing.
    if (th < 1) th = 1;
    if (tw < 1) tw = 1;
}

void RebuildPanelFromGroups(TMf& mf)
{
    std::vector<TMf::MESHPANELTABLE> rows;
    auto groupOf = [&](int m) { return mf.Mesh[m] ? FixedToStr(mf.Mesh[m]->GroupName) : QString(); };
    for (int m = std::min(mf.MeshPageCnt, kMaxMeshPages) - 1; m >= 0; --m) {
        const QString group = groupOf(m);
        TMf::MESHPANELTABLE row;
        row.Front = m;
        if (group.isEmpty()) {
            row.Kind = 0;
            rows.push_back(row);
            continue;
        }
        row.Kind = 1;
        int folder = -1;
        for (int f = 0; f < int(rows.size()); ++f)
            if (rows[f].Kind == 2 && FixedToStr(rows[f].FolderName) == group) {
                folder = f;
                break;
            }
        if (folder < 0) {
            TMf::MESHPANELTABLE head;
            head.Front = m;
            head.Kind = 2;
            head.FolderShow = true;
            head.FolderPlusMinus = true;
            StrToFixed(head.FolderName, group);
            rows.push_back(head);
            rows.push_back(row);
            continue;
        }
        int at = folder + 1;
        while (at < int(rows.size()) && rows[at].Kind == 1) ++at;
        rows.insert(rows.begin() + at, row);
    }
    // At most 100 meshes give at most 200 rows, the table's size.
    mf.MeshPanelCnt = int(std::min<std::size_t>(rows.size(), kMaxMeshPanelRows));
    for (int i = 0; i < mf.MeshPanelCnt; ++i) mf.MeshPanelTable[i] = rows[i];
    for (int i = mf.MeshPanelCnt; i < kMaxMeshPanelRows; ++i) mf.MeshPanelTable[i] = TMf::MESHPANELTABLE{};
}

bool PanelMapsMeshes(const TMf& mf)
{
    const int meshes = mf.MeshPageCnt;
    if (mf.MeshPanelCnt < 0 || mf.MeshPanelCnt > kMaxMeshPanelRows || meshes < 0 || meshes > kMaxMeshPages)
        return false;
    std::vector<int> seen(std::size_t(meshes), 0);
    int meshRows = 0;
    for (int i = 0; i < mf.MeshPanelCnt; ++i) {
        const TMf::MESHPANELTABLE& row = mf.MeshPanelTable[i];
        if (row.Kind == 2) {
            // A folder row names the mesh row after it, -1 after the last one.
            if (row.Front < -1 || row.Front >= meshes) return false;
            continue;
        }
        if (row.Kind != 0 && row.Kind != 1) return false;
        if (row.Front < 0 || row.Front >= meshes || !mf.Mesh[row.Front]) return false;
        if (seen[std::size_t(row.Front)]++) return false;
        ++meshRows;
    }
    return meshRows == meshes;
}

}  // namespace qva
