// Writing the scene the model host holds as a QVA file.
//
// The serializer writes only what the reader will count: one mesh record per
// mesh row of the panel (the header's mesh count is the number of records
// written), the handle points and kites of the version's fixed record size,
// and at least one mask page, since the reader counts a mask count of 0 as
// one page. The file goes to disk in one atomic step, so a failed write
// leaves the previous scene whole.

#include "common/FileCom.h"
#include "files/FileAc.h"
#include "files/FileMessage.h"
#include "files/QvaFormat.h"
#include "model/ModelHost.h"
#include "common/ImageGeometry.h"
#include "platform/AnsiCodec.h"
#include "platform/BinaryFile.h"
#include "platform/Files.h"
#include "platform/Paths.h"

#include <QFile>
#include <QStringList>

#include <cmath>
#include <iterator>
#include <vector>

namespace qva {
namespace {
using MESH = TModelHost::MESH;

// Writes an int32 or u16 at a fixed offset of a record buffer.
void Set32(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v) { StoreLE32(b.data() + at, std::uint32_t(v)); }
// The value is cut to its low 16 bits, so -1 is stored as 0xFFFF. Neither setter checks the offset
// against the buffer, so the record must be allocated at its full size beforehand.
void Set16(std::vector<std::uint8_t>& b, std::size_t at, int v) { StoreLE16(b.data() + at, std::uint16_t(v)); }
// An ANSI name into a fixed field of a record buffer.
void SetAnsi(std::vector<std::uint8_t>& b, std::size_t at, const QString& text, std::size_t size,
             CodePage cp = CurrentCodePage())
{
    AnsiToField(reinterpret_cast<char*>(b.data() + at), size, text, false, cp);
}

// Fixed-point conversion that cuts toward zero: 1.23456 by 10000 gives 12345, and -0.00015 by
// 10000 gives -1. The product must fit an int32, which for a factor of 10000 means values up to
// about 214748.
std::int32_t Scaled(double value, double by) { return std::int32_t(std::trunc(value * by)); }

// A page made in the program may not have its full name yet.
QString StoredMeshName(const MESH& m)
{
    // The mesh record and the page name list both take their name from here, so the two agree.
    QString name = FixedToStr(m.OriginalPageName);
    if (name.isEmpty()) name = FixedToStr(m.PageName);
    return name;
}

void PutMeshHead(BinaryWriter& w, const TModelHost& mf, const MESH& m, int v)
{
    namespace f = mesh::head;
    // The fields are placed by offset in a zeroed buffer that goes out in one piece, so the order
    // of the setters is free and a field that is not set reads as 0.
    std::vector<std::uint8_t> head(mesh::kHeadSize, 0);
    Set32(head, f::kType, m.Type);
    Set32(head, f::kDisplayMode, m.DisplayMode);
    Set32(head, f::kMapMethod, m.MeshMapMethod ? 1 : 0);
    Set32(head, f::kBaseColour, m.BaseColor);
    for (int k = 0; k < 3; ++k) Set32(head, f::kColour + 4 * k, m.Color[k]);
    // This is the side of the unevenness tables that PutSlot writes later in the record; both take
    // it from the host, so the announced size matches the bytes.
    Set32(head, f::kUnevenSide, mf.MeshUnevenSize);
    Set32(head, f::kExecuteMode, m.ExecuteMode);
    Set32(head, f::kExecuteClar, m.ExecuteClar);
    // The link is stored as the layer's place in the page order.
    int layerLink = m.LayerDefinePage;
    // A link of 3 takes Layer[2], and if that layer's PageFront is 0 the stored link is 1. Zero
    // and values beyond the layer pages are stored unchanged, which also keeps the index inside
    // the array.
    if (layerLink > 0 && layerLink <= kMaxLayerPages) layerLink = mf.Layer[layerLink - 1].PageFront + 1;
    Set32(head, f::kLayerLink, layerLink);
    // The number of kites depends on the file version, not on the mesh. PutGridAndKites and
    // PutSecondHandleBlock loop over the same number.
    Set32(head, f::kKites, mesh::StoredKites(v));
    if (v >= 10) {
        SetAnsi(head, f::kGroupName, FixedToStr(m.GroupName), kShortNameSize);
        Set32(head, f::kMaskEdgeWater, m.MaskEdgeWaterMode);
    }
    w.PutBytes(head.data(), head.size());
}

void PutMix(BinaryWriter& w, const MESH& m)
{
    namespace f = mesh::mix;
    std::vector<std::uint8_t> mix(mesh::kMixSize, 0);
    Set32(mix, f::kFlag, m.MixFlag ? 1 : 0);
    Set32(mix, f::kGraphCount, m.MixGraphCnt);
    for (int j = 0; j < kMaterialSlots; ++j) {
        Set32(mix, f::ArrangeRead(j), m.MixArrangeRead[j] ? 1 : 0);
        Set32(mix, f::ArrangePer(j), m.MixArrangePer[j]);
        mix[f::ArrangeMode(j)] = m.MatArrangeMode[j] ? 1 : 0;
    }
    w.PutBytes(mix.data(), mix.size());
    // Copied as it lies in memory, so changing the type or dimensions of this array changes the
    // file format.
    w.PutBytes(m.MixArrangeRandom, sizeof m.MixArrangeRandom);
}

void PutSlotParams(BinaryWriter& w, const MESH& m, int j)
{
    namespace f = mesh::param;
    std::vector<std::uint8_t> p(mesh::kParamSize, 0);
    // Counts are stored in ten-thousandths: 2.5 becomes 25000.
    Set32(p, f::kCountX, Scaled(m.MatCntX[j], 10000.0));
    Set32(p, f::kCountY, Scaled(m.MatCntY[j], 10000.0));
    p[f::kMethodMode] = m.MatMethodMode[j] ? 1 : 0;
    p[f::kGradFlag] = m.GradFlag[j] ? 1 : 0;
    p[f::kGradType] = std::uint8_t(m.GradType[j]);
    for (int k = 0; k < 4; ++k) p[f::kGradColour + k] = std::uint8_t(m.GradColor[j][k]);
    p[f::kClarFlag] = std::uint8_t(m.ClarFlag[j]);
    for (int k = 0; k < 3; ++k) p[f::kClarColour + k] = std::uint8_t(m.ClarColor[j][k]);
    p[f::kClarRange] = std::uint8_t(m.ClarRange[j]);
    p[f::kRotateMode] = std::uint8_t(m.MeshRotateMode[j]);
    p[f::kUnevenFlag] = m.UnevenFlag[j] ? 1 : 0;
    p[f::kMaterialColourFlag] = m.MaterialColorFlag[j] ? 1 : 0;
    for (int k = 0; k < 3; ++k) p[f::kMaterialColour + k] = std::uint8_t(m.MaterialColorRGB[j][k]);
    Set16(p, f::kAutoSetX0, m.AutoSetX[j][0]);
    Set16(p, f::kAutoSetY0, m.AutoSetY[j][0]);
    Set16(p, f::kAutoSetX1, m.AutoSetX[j][1]);
    Set16(p, f::kAutoSetY1, m.AutoSetY[j][1]);
    Set32(p, f::kAutoSetSize0, m.AutoSetSize[j][0]);
    Set32(p, f::kAutoSetSize1, m.AutoSetSize[j][1]);
    p[f::kRandomFlag] = m.RandomFlag[j] ? 1 : 0;
    Set16(p, f::kRandomWidth, kRandomTiles);
    Set16(p, f::kRandomHeight, kRandomTiles);
    p[f::kShadowFlag] = m.ShadowFlag[j] ? 1 : 0;
    Set32(p, f::kEstimateCoef, Scaled(m.EstimateCoef[j], 10000.0));
    // The two selections and the glazing colour belong to the whole mesh, so the same values are
    // repeated in the parameters of each material slot.
    Set16(p, f::kMatSelect, m.TolvexJMatSelect);
    Set16(p, f::kMatGroundSelect, m.TolvexJIvraMatGroundSelect);
    // Stored with 256 added, so -1 becomes 255 and 0 becomes 256; values from -256 up stay
    // non-negative in the 16-bit field.
    Set16(p, f::kGlazingBase, m.IvraGlazingBaseColor + 256);
    Set16(p, f::kDropShadowFlag, m.DropShadowFlag[j] ? 1 : 0);
    Set32(p, f::kDropShadowSize0, m.DropShadowSize[j][0]);
    Set16(p, f::kDropShadowSize1, m.DropShadowSize[j][1]);
    Set16(p, f::kDropShadowSize2, m.DropShadowSize[j][2]);
    w.PutBytes(p.data(), p.size());
}

void PutSlot(BinaryWriter& w, const TModelHost& mf, const MESH& m, int j, int v, bool keepNames)
{
    // The parts of a slot follow one another without a length in front. A part that has no content
    // is therefore replaced by filler of the same size, or the rest of the record would shift.
    w.PutI32(m.MaterialReadFlag[j] ? 1 : 0);
    if (keepNames)
        w.PutUtf16Units(m.TextureName[j], std::size(m.TextureName[j]), mesh::kTextureNameSize);
    else
        w.PutZeros(mesh::kTextureNameSize);
    if (v >= 13) {
        w.PutUtf16Units(m.MaterialName[j], std::size(m.MaterialName[j]), mesh::kMaterialNameSize);
        w.PutZeros(mesh::kMaterialSpareSize);
    }
    PutSlotParams(w, m, j);
    if (v >= 6) {
        // The file runs row by row, while the table is indexed column first; swapping the loops
        // would transpose the pattern. An entry has its value in the first byte and zeros in the
        // rest.
        for (int y = 0; y < kRandomTiles; ++y)
            for (int x = 0; x < kRandomTiles; ++x) {
                w.PutU8(m.RandomTable[j][x][y]);
                w.PutZeros(mesh::kRandomEntrySize - 1);
            }
    }
    // With the side of 180 that SerializeScene demands for meshes, this is 180 * 180 = 32400
    // bytes. A table held by the mesh must be at least that long, since its length is not known
    // here.
    const std::size_t unevenBytes = std::size_t(mf.MeshUnevenSize) * std::size_t(mf.MeshUnevenSize);
    if (m.UnevenTable[j]) {
        w.PutBytes(m.UnevenTable[j], unevenBytes);
    } else {
        const std::vector<std::uint8_t> flat(unevenBytes, kUnevenFlat);
        w.PutBytes(flat.data(), flat.size());
    }
}

// The grid, the kite head with its handle points, and the kites.
void PutGridAndKites(BinaryWriter& w, const MESH& m, int v)
{
    const bool newKites = v >= 5;
    const int handles = mesh::StoredHandles(v);
    w.PutI32(m.Mcnt[0]);
    w.PutI32(m.Mcnt[1]);
    // The whole grid is written even when Mcnt uses a part of it, which keeps the record size
    // independent of the mesh.
    for (int y = 0; y < kMaxGridPoints; ++y)
        for (int x = 0; x < kMaxGridPoints; ++x) {
            w.PutI32(m.Mpx[x][y]);
            w.PutI32(m.Mpy[x][y]);
        }
    w.PutZeros(mesh::kSpareSize);
    w.PutI32(handles);
    w.PutI32(m.KhdCntLenear);
    w.PutI32(m.KiteRatio);
    w.PutI32(m.KiteSize);
    w.PutI32(m.KiteSameFlag);
    w.PutI32(m.KitePage);
    w.PutI32(m.Kcnt[0]);
    w.PutI32(m.Kcnt[1]);
    // Files before version 5 keep the even handle points of the nine.
    for (int i = 0; i < handles; ++i) {
        // For an old file, stored point 3 is point 6 of the mesh; from version 5 on, the index is
        // used as it stands.
        const int at = newKites ? i : 2 * i;
        w.PutI32(m.Khdx[at]);
        w.PutI32(m.Khdy[at]);
    }
    for (int k = 0; k < mesh::StoredKites(v); ++k) {
        for (int y = 0; y < kMaxKitePoints; ++y)
            for (int x = 0; x < kMaxKitePoints; ++x) {
                w.PutI32(m.Kpx[k][x][y]);
                w.PutI32(m.Kpy[k][x][y]);
            }
        w.PutI32(m.Kmcx[k]);
        w.PutI32(m.Kmcy[k]);
        // The scale is kept in hundred-thousandths, so 1.0 is stored as 100000.
        w.PutI32(Scaled(m.Kscl[k], 100000.0));
    }
    w.PutZeros(mesh::kSpareSize);
}

// The second handle block, which only its counts give meaning to.
void PutSecondHandleBlock(BinaryWriter& w, int v)
{
    // The same counts per version as in PutGridAndKites, so both blocks grow together when a
    // version stores more handles or kites.
    const int handles = mesh::StoredHandles(v);
    w.PutI32(handles);
    for (int value : {2, 0, 10, 2, 2, 2}) w.PutI32(value);
    w.PutZeros(std::size_t(handles) * mesh::kHandleSize);
    for (int k = 0; k < mesh::StoredKites(v); ++k) {
        w.PutZeros(mesh::kKitePointsSize);
        w.PutI32(0);
        w.PutI32(0);
        // This is what PutGridAndKites stores for a scale of 1.0; the points and the two values
        // before it are zero.
        w.PutI32(100000);
        // An entry of this block is longer than a kite of the first block by this difference.
        w.PutZeros(mesh::kSecondKiteSize - mesh::kKiteSize);
    }
    w.PutZeros(mesh::kSpareSize);
}

void PutMeshRecord(BinaryWriter& w, const TModelHost& mf, const MESH& m, int v, bool keepNames)
{
    // The order of these calls is the record layout. The version decides the name length, whether
    // the mix part is there, and the sizes inside the later parts, so a new field needs its own
    // version test.
    w.PutU8(m.PageShow ? 1 : 0);
    w.PutI32(m.MaskDefinePage);
    w.PutAnsiField(StoredMeshName(m), std::size_t(mesh::NameSize(v)), false);
    PutMeshHead(w, mf, m, v);
    if (v >= 12) PutMix(w, m);
    for (int j = 0; j < kMaterialSlots; ++j) PutSlot(w, mf, m, j, v, keepNames);
    PutGridAndKites(w, m, v);
    PutSecondHandleBlock(w, v);
}

bool MaskWritten(const TModelHost::MASK& mask)
{
    // SerializeScene adds up the header's mask bytes with this same test, so from version 4 on the
    // total equals the tables that PutMaskPage writes.
    return mask.PageMake && mask.Table && mask.Width > 0 && mask.Height > 0;
}

void PutMaskPage(BinaryWriter& w, const TModelHost::MASK& mask, int v, int W, int H)
{
    const bool exists = MaskWritten(mask);
    std::vector<std::uint8_t> rec(kMaskRecordSize, 0);
    // The name is stored for a page without a table too; the other fields then stay zero.
    SetAnsi(rec, qva::mask::kName, FixedToStr(mask.PageName), kShortNameSize);
    if (v >= 4 && exists) {
        // The int32 fields are written in their low 16 bits.
        Set16(rec, qva::mask::kExists, 1);
        // A position may be negative: -5 is stored as 0xFFFB.
        Set16(rec, qva::mask::kX, mask.Pos.x & 0xFFFF);
        Set16(rec, qva::mask::kY, mask.Pos.y & 0xFFFF);
        Set16(rec, qva::mask::kWidth, mask.Width);
        Set16(rec, qva::mask::kHeight, mask.Height);
        Set16(rec, qva::mask::kColour, mask.ColorNumber);
    }
    w.PutBytes(rec.data(), rec.size());
    if (v >= 4) {
        // An absent page consists of its record alone, whose zero kExists field tells that no
        // table follows.
        if (exists) w.PutBytes(mask.Table, std::size_t(mask.Width) * std::size_t(mask.Height));
        return;
    }
    // Versions 2 and 3 hold every page over the whole scene.
    std::vector<std::uint8_t> full(std::size_t(W) * std::size_t(H), 0);
    if (exists)
        for (int y = 0; y < mask.Height; ++y)
            for (int x = 0; x < mask.Width; ++x) {
                const int px = x + mask.Pos.x;
                const int py = y + mask.Pos.y;
                // A mask may reach over the scene's edge, and those pixels are dropped: column 2
                // of a mask placed at x = -5 would land at -3. Without this test the write below
                // would leave the buffer or wrap into another row.
                if (px < 0 || py < 0 || px >= W || py >= H) continue;
                full[std::size_t(py) * W + px] = mask.Table[std::size_t(y) * mask.Width + x];
            }
    w.PutBytes(full.data(), full.size());
}

// The panel rows, each naming its record by its place counted from the last
// one written, and the trailer with the active row.
void PutPanelTable(BinaryWriter& w, const TModelHost& mf, int records)
{
    // The records were written from the last panel row to the first, so the first mesh row names
    // the highest record. With three records and the kinds mesh, 2, mesh, mesh, the stored values
    // are 2, 1, 1, 0.
    int counter = records - 1;
    for (int i = 0; i < mf.MeshPanelCnt; ++i) {
        const TModelHost::MESHPANELTABLE& row = mf.MeshPanelTable[i];
        std::vector<std::uint8_t> b(kPanelRowSize, 0);
        Set32(b, panel::kFront, counter);
        // A row of kind 2 has no record of its own: it stores the current number and leaves it for
        // the next mesh row.
        if (row.Kind != 2) --counter;
        Set32(b, panel::kKind, row.Kind);
        Set32(b, panel::kFolderShow, row.FolderShow ? 1 : 0);
        Set32(b, panel::kFolderPlusMinus, row.FolderPlusMinus ? 1 : 0);
        SetAnsi(b, panel::kFolderName, FixedToStr(row.FolderName), kShortNameSize);
        w.PutBytes(b.data(), b.size());
    }
    w.PutI32(mf.MeshPanelActive);
    // The active row just written takes the first 4 bytes of the trailer.
    w.PutZeros(kPanelTrailerSize - 4);
}
}  // namespace

// Builds the file in memory and hands it over at the end, so out and pageNames are untouched when
// the result is false. The host is not constant here because the panel table may be rebuilt.
// Versions 0 and 1 return before pageNames is filled.
bool SerializeScene(TModelHost& mf, const WriteOptions& options, QByteArray& out, QStringList* pageNames)
{
    const int v = options.version;
    if (v < 0 || v > kMaxVersion || !mf.BInfo || !mf.BImage) return false;
    const int W = mf.BInfo->biWidth;
    const int H = mf.BInfo->biHeight;
    if (W <= 0 || H <= 0 || W > kMaxSide || H > kMaxSide) return false;
    // The record sizes the reader counts are those of unevenness tables of 180.
    if (v >= 2 && mf.MeshPageCnt > 0 && mf.MeshUnevenSize != kStandardUnevenSize) return false;
    if (mf.MeshPageCnt > kMaxMeshPages || mf.MaskPageCnt > kMaxMaskPages) return false;

    // The records follow the panel rows; rows that do not name each mesh
    // once would write a header that announces what is not there.
    if (!PanelMapsMeshes(mf)) RebuildPanelFromGroups(mf);
    // Taken from the last panel row to the first, the order PutPanelTable counts on. The pointers
    // belong to the host, so its meshes must stay in place until the records are written. Below
    // version 2 the list stays empty and the header's mesh count is 0.
    std::vector<const MESH*> records;
    if (v >= 2)
        for (int i = mf.MeshPanelCnt - 1; i >= 0; --i)
            if (mf.MeshPanelTable[i].Kind != 2 && mf.Mesh[mf.MeshPanelTable[i].Front])
                records.push_back(mf.Mesh[mf.MeshPanelTable[i].Front]);
    bool anyRead = false;
    for (const MESH* m : records)
        for (bool f : m->MaterialReadFlag) anyRead = anyRead || f;
    // With a texture in a slot, the names are kept and no material images
    // are announced (there are none in the records).
    const bool keepNames = options.keepTextureNames || anyRead;

    // The BImageM buffer is used when its flag is set and it exists, otherwise BImage. The same
    // choice feeds both the thumbnail and the full picture, so the two show the same image.
    const BYTE* photo = (mf.BmeFileExistence && mf.BImageM) ? mf.BImageM : mf.BImage;
    int tw = 0, th = 0;
    ThumbnailSize(W, H, tw, th);
    if (options.exactThumbnailWidth && W > H) tw = kThumbnailSide;
    // The two bytes after the rows are part of the block: ViewQVALoadFromImage counts them too
    // when it checks that the thumbnail lies in the file.
    const std::int64_t thumbBytes = RowBytes(tw) * th + 2;
    const std::int64_t photoBytes = RowBytes(W) * H;

    const int maskPages = std::max(mf.MaskPageCnt, 1);
    std::int64_t maskBytes = 0;
    for (int i = 0; i < mf.MaskPageCnt; ++i)
        if (MaskWritten(mf.Mask[i])) maskBytes += std::int64_t(mf.Mask[i].Width) * mf.Mask[i].Height;

    BinaryWriter w;
    {
        namespace f = qva::header;
        std::vector<std::uint8_t> header(kHeaderSize, 0);
        header[f::kMagic] = 'Q';
        header[f::kVersion] = VersionChar(v);
        Set32(header, f::kPictureBytes, std::int32_t(std::int64_t(W) * H * 3 + kHeaderSize));
        // The thumbnail follows the header directly, and the background record follows the
        // thumbnail. These offsets hold only as long as the writes below keep that order.
        Set32(header, f::kThumbOffset, kHeaderSize);
        Set32(header, f::kInfoSize, 40);
        Set32(header, f::kWidth, W);
        Set32(header, f::kHeight, H);
        Set16(header, f::kPlanes, 1);
        Set16(header, f::kBitCount, 24);
        Set32(header, f::kThumbHeaderSize, kHeaderSize);
        Set32(header, f::kThumbWidth, tw);
        Set32(header, f::kThumbHeight, th);
        Set32(header, f::kBackgroundOffset, std::int32_t(kHeaderSize + thumbBytes));
        Set32(header, f::kLayerBytes, 0);
        Set32(header, f::kMaskBytes, std::int32_t(maskBytes));
        Set16(header, f::kMaskCount, v >= 2 ? maskPages : 0);
        Set16(header, f::kMeshCount, int(records.size()));
        // Mode 0 goes with names in the slots and mode 1 with zeroed name fields; PutSlot gets the
        // same keepNames, so header and records agree.
        Set16(header, f::kMaterialMode, keepNames ? 0 : 1);
        Set32(header, f::kMaterialTotal, 0);
        Set32(header, f::kSceneNumber, mf.TolvexJQvaNumber);
        Set16(header, f::kPanelRows, v >= 14 ? mf.MeshPanelCnt : 0);
        Set16(header, f::kPanelRowSize, kPanelRowSize);
        w.PutBytes(header.data(), header.size());
    }

    std::vector<BYTE> thumb(std::size_t(thumbBytes), 0);
    PFileCom->Stretch(W, H, photo, tw, th, thumb.data());
    w.PutBytes(thumb.data(), thumb.size());

    // The background is the one layer record written, matching the layer bytes of 0 in the header.
    // One coverage byte for each scene pixel follows it, and then the picture.
    std::vector<std::uint8_t> background(kLayerRecordSize, 0);
    background[layer::kShown] = 1;
    Set32(background, layer::kOpacity, 255);
    SetAnsi(background, layer::kName, options.backgroundName, kShortNameSize,
            options.backgroundCodePage.value_or(CurrentCodePage()));
    w.PutBytes(background.data(), background.size());
    if (options.backgroundCoverage == 0) {
        w.PutZeros(std::size_t(W) * std::size_t(H));
    } else {
        const std::vector<std::uint8_t> coverage(std::size_t(W) * std::size_t(H), options.backgroundCoverage);
        w.PutBytes(coverage.data(), coverage.size());
    }
    w.PutBytes(photo, std::size_t(photoBytes));
    // Versions 0 and 1 end with the picture; masks, meshes and the panel table start with later
    // versions.
    if (v <= 1) {
        out = w.Bytes();
        return true;
    }

    // When the host has no mask page, the one page that the header announces is written from this
    // default mask.
    const TModelHost::MASK empty;
    for (int i = 0; i < maskPages; ++i) PutMaskPage(w, i < mf.MaskPageCnt ? mf.Mask[i] : empty, v, W, H);

    QStringList names;
    for (const MESH* m : records) {
        PutMeshRecord(w, mf, *m, v, keepNames);
        // Two entries for a mesh, page name then group name, in the order of the records.
        names << StoredMeshName(*m) << FixedToStr(m->GroupName);
    }

    if (v >= 14) PutPanelTable(w, mf, int(records.size()));
    if (pageNames) *pageNames = names;
    out = w.Bytes();
    return true;
}

QByteArray PageNameListBytes(const QStringList& pageNames)
{
    // The list opens with the UTF-8 byte order mark and a line "0". An empty name still gets its
    // own line, so the pairs of page and group name stay in step.
    QByteArray list("\xEF\xBB\xBF");
    list += "0\r\n";
    for (const QString& name : pageNames) list += name.toUtf8() + "\r\n";
    return list;
}

}  // namespace qva

namespace {
QString BackgroundName(int language)
{
    if (language == 1) return QStringLiteral("Undefined");
    if (language == 2) return QString::fromUtf16(u"背景");
    return QString::fromUtf16(u"背景");
}

}  // namespace

bool TFileAc::QVASaveToFile(UnicodeString usFileName)
{
    TModelHost& mf = *ModelHost;
    // The read-only mark is cleared before anything is built; if that cannot be done, the save
    // ends here without a message.
    if (FileExists(usFileName) && FileIsReadOnly(usFileName) && !FileSetReadOnly(usFileName, false)) return false;
    // The host's layer count is set to 0 ahead of the serializing, and it stays 0 even if the save
    // then fails.
    mf.LayerPageCnt = 0;
    qva::WriteOptions options;
    options.backgroundName = BackgroundName(mf.Language());
    QByteArray bytes;
    QStringList names;
    // The file is not touched unless the scene was serialized in full; both kinds of failure show
    // the same message.
    if (!qva::SerializeScene(mf, options, bytes, &names) || !WriteFileAtomic(usFileName, bytes)) {
        ShowFileError(SceneWriteErrorText(mf.Language(), usFileName));
        return false;
    }
    // For language 2 the names also go as UTF-8 into a ".uni" file beside the scene. Its result is
    // ignored, since the scene itself is already saved.
    if (mf.Language() == 2)
        WriteFileAtomic(qva::SideFileName(usFileName, QStringLiteral(".uni")), qva::PageNameListBytes(names));
    return true;
}
