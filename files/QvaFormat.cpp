// Layout rules of the QVA scene file shared by its reader, writer and the
// light thumbnail and size readers.

#include "files/QvaFormat.h"

#include "platform/BinaryFile.h"

#include <cstring>
#include <vector>

namespace qva {

// Turns raw header bytes into a checked field set, works out from it how long the whole file must
// be, and keeps the mesh-panel list consistent with the meshes. ParseHeader comes first and
// vouches only for the magic byte and version; AnnouncedFileSize then range-checks the sides and
// block sizes before doing arithmetic on them. The panel functions work on the host's scene
// instead: one rebuilds the table from group names, the other only tests it.
int VersionFromChar(std::uint8_t c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c == 'M') return 0;
    if (c == 'I') return 1;
    // Versions from 10 on are lower-case letters: 'a' (97) gives 10 and 'g' (103) gives 16. No
    // range check happens here; 'h' gives 17, which ParseHeader rejects.
    return int(c) - 87;
}

// Versions 0 and 1 come out as digits, so the 'M' and 'I' spellings are accepted on reading but
// not produced here.
std::uint8_t VersionChar(int version)
{
    if (version >= 0 && version <= 9) return std::uint8_t('0' + version);
    return std::uint8_t(version + 87);
}

namespace {
std::int32_t I32(const std::uint8_t* p) { return std::int32_t(LoadLE32(p)); }
}  // namespace

// The caller must supply the full header, as no length is passed. On failure h is left untouched.
bool ParseHeader(const std::uint8_t* b, Header& h)
{
    namespace f = header;
    if (b[f::kMagic] != 'Q') return false;
    const int version = VersionFromChar(b[f::kVersion]);
    if (version < 0 || version > kMaxVersion) return false;
    h.version = version;
    h.thumbOffset = I32(b + f::kThumbOffset);
    h.width = I32(b + f::kWidth);
    h.height = I32(b + f::kHeight);
    h.planes = LoadLE16(b + f::kPlanes);
    h.thumbWidth = I32(b + f::kThumbWidth);
    h.thumbHeight = I32(b + f::kThumbHeight);
    h.backgroundOffset = I32(b + f::kBackgroundOffset);
    h.distanceFlag = b[f::kDistanceFlag] != 0;
    h.distanceBaseDot = I32(b + f::kDistanceBaseDot);
    h.distanceLen = I32(b + f::kDistanceLen);
    h.distancePoint[0] = I32(b + f::kDistancePoint);
    h.distancePoint[1] = I32(b + f::kDistancePoint + 4);
    const char* kb = reinterpret_cast<const char*>(b + f::kDistanceKeyBoard);
    // The text may fill all 10 bytes without a terminator, so the scan is bounded by the field
    // size.
    h.distanceKeyBoard = QByteArray(kb, qsizetype(strnlen(kb, f::kDistanceKeyBoardSize)));
    h.layerBytes = I32(b + f::kLayerBytes);
    h.maskBytes = I32(b + f::kMaskBytes);
    h.maskCount = LoadLE16(b + f::kMaskCount);
    h.meshCount = LoadLE16(b + f::kMeshCount);
    h.materialMode = LoadLE16(b + f::kMaterialMode);
    h.materialTotal = I32(b + f::kMaterialTotal);
    h.sceneNumber = I32(b + f::kSceneNumber);
    h.panelRows = LoadLE16(b + f::kPanelRows);
    h.panelRowSize = LoadLE16(b + f::kPanelRowSize);
    return true;
}

std::int64_t AnnouncedFileSize(const Header& h)
{
    if (h.width <= 0 || h.height <= 0 || h.width > kMaxSide || h.height > kMaxSide) return -1;
    if (h.backgroundOffset < kHeaderSize || h.layerBytes < 0 || h.maskBytes < 0 || h.materialTotal < 0) return -1;
    const std::int64_t W = h.width;
    const std::int64_t H = h.height;
    // One page is its record, a byte per pixel and the padded 24-bit rows. For 5 x 2 that is 50 +
    // 10 + 16 * 2 = 92.
    const std::int64_t page = kLayerRecordSize + W * H + RowBytes(W) * H;
    const int v = h.version;
    std::int64_t size = h.backgroundOffset;
    if (v <= 2) {
        // Up to version 2 the plane count includes the background, so it isn't added separately.
        size += std::int64_t(h.planes) * page;
    } else {
        size += page + h.layerBytes;
    }
    if (v <= 1) return size;
    // A count of 0 still takes up one mask record.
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
    return ChangeFileExt(path, ext);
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
    // Both divisions round down: 640 x 480 gives th = 262, then tw = 262 * 640 / 480 = 349.
    tw = int(std::int64_t(th) * width / height);
    // A very flat or tall picture would round its short side to nothing.
    if (th < 1) th = 1;
    if (tw < 1) tw = 1;
}

void RebuildPanelFromGroups(TModelHost& mf, PanelJoin join)
{
    std::vector<TModelHost::MESHPANELTABLE> rows;
    auto groupOf = [&](int m) { return mf.Mesh[m] ? FixedToStr(mf.Mesh[m]->GroupName) : QString(); };
    // A missing mesh has an empty group name and still gets an ungrouped row.
    for (int m = std::min(mf.MeshPageCnt, kMaxMeshPages) - 1; m >= 0; --m) {
        const QString group = groupOf(m);
        TModelHost::MESHPANELTABLE row;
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
            TModelHost::MESHPANELTABLE head;
            head.Front = m;
            head.Kind = 2;
            head.FolderShow = true;
            head.FolderPlusMinus = true;
            StrToFixed(head.FolderName, group);
            rows.push_back(head);
            rows.push_back(row);
            continue;
        }
        // A folder's members are the unbroken run of kind 1 rows after it; an ungrouped row or
        // another folder ends the run.
        int at = folder + 1;
        while (at < int(rows.size()) && rows[at].Kind == 1) ++at;
        // With meshes 0, 1 and 2 in one group, this lists them as 0, 1, 2 under the folder, while
        // AtGroupEnd gives 2, 1, 0.
        if (join == PanelJoin::AfterFolderWhenLast && at == int(rows.size())) at = folder + 1;
        rows.insert(rows.begin() + at, row);
    }
    // At most 100 meshes give at most 200 rows, the table's size.
    mf.MeshPanelCnt = int(std::min<std::size_t>(rows.size(), kMaxMeshPanelRows));
    for (int i = 0; i < mf.MeshPanelCnt; ++i) mf.MeshPanelTable[i] = rows[i];
    // Clears rows left from a longer earlier list.
    for (int i = mf.MeshPanelCnt; i < kMaxMeshPanelRows; ++i) mf.MeshPanelTable[i] = TModelHost::MESHPANELTABLE{};
}

bool PanelMapsMeshes(const TModelHost& mf)
{
    const int meshes = mf.MeshPageCnt;
    // Must precede the allocation and the loop, which rely on both counts being in range.
    if (mf.MeshPanelCnt < 0 || mf.MeshPanelCnt > kMaxMeshPanelRows || meshes < 0 || meshes > kMaxMeshPages)
        return false;
    std::vector<int> seen(std::size_t(meshes), 0);
    int meshRows = 0;
    for (int i = 0; i < mf.MeshPanelCnt; ++i) {
        const TModelHost::MESHPANELTABLE& row = mf.MeshPanelTable[i];
        if (row.Kind == 2) {
            // A folder row names the mesh row after it, -1 after the last one.
            if (row.Front < -1 || row.Front >= meshes) return false;
            continue;
        }
        if (row.Kind != 0 && row.Kind != 1) return false;
        if (row.Front < 0 || row.Front >= meshes || !mf.Mesh[row.Front]) return false;
        // The first row for a mesh sees 0 and passes; a second sees 1 and fails.
        if (seen[std::size_t(row.Front)]++) return false;
        ++meshRows;
    }
    // Rows are distinct and in range by now, so equal counts mean no mesh was left out.
    return meshRows == meshes;
}

}  // namespace qva
