// Reading a QVA scene into the model host.
//
// The whole file is checked against the size its header announces before
// anything is read; after that every field is still read through the
// checked reader, so a file whose blocks do not describe themselves
// consistently ends the read instead of running past its end. Counts that a
// record stores beyond the members' arrays are read and dropped.

#include "files/FileAc.h"
#include "files/FileMessage.h"
#include "files/QvaFormat.h"
#include "files/TextureDirectory.h"
#include "model/ModelHost.h"
#include "common/ZenHan.h"
#include "common/ImageGeometry.h"
#include "model/Layer.h"
#include "model/Mesh.h"
#include "platform/BinaryFile.h"
#include "platform/Memory.h"
#include "platform/Paths.h"

#include <algorithm>
#include <iterator>
#include <cstring>
#include <vector>

namespace {
using MESH = TModelHost::MESH;
using qva::Header;
using qva::RowBytes;

namespace ml = qva::mesh;

// The value is signed, so a damaged count can come out negative; the readers below test for that
// before using one as a size.
std::int32_t I32(const std::uint8_t* p) { return std::int32_t(LoadLE32(p)); }
int U16(const std::uint8_t* p) { return LoadLE16(p); }

// A checked skip of a count formed in 64 bits.
bool Skip64(BinaryReader& r, std::int64_t count)
{
    // The comparison runs in 64 bits before the cast to size_t, so a count too large for size_t is
    // refused instead of being cut down to a small one.
    if (count < 0 || std::uint64_t(count) > r.Remaining()) return false;
    return r.Skip(std::size_t(count));
}

// Works like Skip64 but hands back the bytes; null means the count was negative or larger than
// what is left, and callers end the read on it.
const std::uint8_t* Take64(BinaryReader& r, std::int64_t count)
{
    if (count < 0 || std::uint64_t(count) > r.Remaining()) return nullptr;
    return r.Take(std::size_t(count));
}

// Holds the reader by reference, so each step goes on from where the one before stopped.
// ReadLayers, ReadMasks and ReadMeshes must run in that order; ReadPanel seeks to its own place.
// Each returns false to refuse the scene, and what it has written to the model by then stays
// there.
struct SceneReader {
    BinaryReader& r;
    Header h;
    TModelHost& mf;

    bool ReadLayers();
    bool ReadMasks();
    bool ReadMeshes();
    bool ReadPanel(std::int64_t panelStart);
    // Reads a mesh record after its lead and name into m (null: read and drop).
    bool ReadMeshBody(MESH* m, bool alternate, int page);
    // The steps of a mesh record, in file order; each reads into m when it
    // is not null.
    bool ReadMeshHead(MESH* m, bool alternate, int& side, int& kites);
    bool ReadMix(MESH* m);
    bool ReadSlot(MESH* m, int j, int side);
    // Has no failure result: p points at a parameter block that ReadSlot has already taken whole,
    // and m is a real mesh.
    void ReadSlotParams(MESH& m, int j, const std::uint8_t* p) const;
    bool ReadGridAndKites(MESH* m, int kites, int& storedHandles);
    bool SkipSecondHandleBlock(int kites);
    bool PeekUnevenSize(std::size_t nameBytes, int& side) const;
    // Every record has the version's size plus its embedded material images;
    // a record that read otherwise described itself wrongly.
    bool RecordInStep(std::size_t start) const
    {
        // The expected size depends on the version alone, and start lies before the lead, so lead
        // and name count too. Kite, handle, tile or unevenness counts that make the record longer
        // or shorter are refused here, even when each block by itself fitted in the file.
        return std::int64_t(r.Position() - start) == qva::MeshRecordSize(h.version) + embedded;
    }

    std::int64_t embedded = 0;  // embedded image bytes of the record being read
};

// Puts the background picture into BImage, then walks the other layers and merges those named BME
// into it. BImage must already have been made for the header's width and height, which
// QVALoadFromFile does through MakeBInfo.
bool SceneReader::ReadLayers()
{
    const int W = h.width;
    const int H = h.height;
    if (!r.Seek(std::size_t(h.backgroundOffset))) return false;
    if (!r.Skip(qva::kLayerRecordSize)) return false;
    // The background carries a table of one byte per pixel ahead of its picture; it is not used,
    // but must be passed to reach the photo.
    if (!Skip64(r, std::int64_t(W) * H)) return false;
    const std::int64_t photoBytes = RowBytes(W) * H;
    const std::uint8_t* photo = Take64(r, photoBytes);
    if (!photo) return false;
    std::memcpy(mf.BImage, photo, std::size_t(photoBytes));
    NoteCompositeStale();

    // Starts at 1 because plane 0 is the background read above; three planes mean two more records
    // here.
    for (int page = 1; page < h.planes; ++page) {
        const std::uint8_t* rec = r.Take(qva::kLayerRecordSize);
        if (!rec) return false;
        bool exists = true;
        // Records before version 3 have no rectangle of their own, so such a layer covers the
        // whole scene.
        int x = 0, y = 0, w = W, hh = H;
        if (h.version >= 3) {
            exists = U16(rec + qva::layer::kExists) != 0;
            x = U16(rec + qva::layer::kX);
            y = U16(rec + qva::layer::kY);
            w = U16(rec + qva::layer::kWidth);
            hh = U16(rec + qva::layer::kHeight);
        }
        // An absent layer has only its record, with no table or pixels behind it, so the next
        // record follows at once.
        if (!exists) continue;
        // Sides are 16-bit values from version 3 on; 65535 x 65535 is 4294836225, too large for a
        // 32-bit int, so the product is formed in 64 bits.
        const std::int64_t tableBytes = std::int64_t(w) * hh;
        const std::int64_t pixelBytes = RowBytes(w) * hh;
        const std::uint8_t* table = Take64(r, tableBytes);
        // Table and pixels are both consumed before the name is looked at, so a layer that is
        // passed over still leaves the reader at the next record.
        const std::uint8_t* pixels = table ? Take64(r, pixelBytes) : nullptr;
        if (!pixels) return false;
        const QString name = UpperCase(ZenToHanText(LoadAnsiField(rec + qva::layer::kName, qva::kShortNameSize)));
        if (name != QStringLiteral("BME")) continue;
        // If the second picture cannot be made, the layer is left out and the scene is still read.
        if (!mf.MakeBInfoM(W, H)) continue;
        mf.BmeFileExistence = true;
        // Keeps the picture as it was before this layer; it must be copied before BImage is
        // changed below.
        std::memcpy(mf.BImageM, mf.BImage, mf.BInfo->biSizeImage);
        // A layer of full size replaces the picture outright; its position, opacity and table play
        // no part.
        if (w == W && hh == H) {
            std::memcpy(mf.BImage, pixels, std::size_t(pixelBytes));
            continue;
        }
        // A smaller page is blended in at its place; what lies outside the
        // scene is left out.
        const int opacity = std::clamp(int(I32(rec + qva::layer::kOpacity)), 0, 256);
        const std::int64_t stride = RowBytes(w);
        for (int i = 0; i < hh; ++i) {
            const int py = y + i;
            if (py >= H) break;
            // Pixel rows are stored bottom-up while the table runs top-down, so row i of the layer
            // is stored row hh - 1 - i: with 10 rows, the top row is row 9.
            const std::uint8_t* srcRow = pixels + std::int64_t(hh - 1 - i) * stride;
            for (int j = 0; j < w; ++j) {
                const int px = x + j;
                if (px >= W) break;
                // The table has no row padding, unlike the pixels. Adding 1 turns 255 into 256, so
                // that a full entry at opacity 256 gives a = 256.
                const int c = table[std::int64_t(i) * w + j] + 1;
                const int a = (opacity * c) >> 8;
                BYTE* dst = mf.BImage + BitmapPixelOffset(W, H, px, py);
                // The weights add up to 257, so the largest sum is 255 * 257 = 65535, which still
                // shifts down to 255. With a = 256, a scene value of 100 and a layer value of 200
                // give (100 + 51200) >> 8 = 200; with a = 0 the scene value stays as it was.
                for (int k = 0; k < 3; ++k) dst[k] = BYTE((dst[k] * (257 - a) + srcRow[j * 3 + k] * a) >> 8);
            }
        }
    }
    return true;
}

// Makes one mask page per record, absent ones included, so that record i and Mask[i] keep the same
// number. The tables are copied into the pages, and the first page is then made the active one.
bool SceneReader::ReadMasks()
{
    const int W = h.width;
    const int H = h.height;
    LayerForm->InitMask();
    // A count of 0 still means one mask record in the file; QVALoadFromFile applies the same rule
    // when it checks the page limit.
    const int count = h.maskCount == 0 ? 1 : h.maskCount;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* rec = r.Take(qva::kMaskRecordSize);
        if (!rec) return false;
        bool exists = true;
        int x = 0, y = 0, w = W, hh = H, colour = 0;
        if (h.version >= 4) {
            namespace f = qva::mask;
            exists = I32(rec + f::kExists) != 0;
            // Negative positions are stored as 16-bit wraparounds in a 32-bit field: 65526 becomes
            // 65526 - 65536 = -10.
            auto pos = [](std::int32_t v) { return v > 32768 ? v - 65536 : v; };
            x = pos(I32(rec + f::kX));
            y = pos(I32(rec + f::kY));
            w = I32(rec + f::kWidth);
            hh = I32(rec + f::kHeight);
            colour = U16(rec + f::kColour);
        }
        // An absent mask gets an empty rectangle whatever its record says, and no table bytes are
        // expected for it.
        if (!exists) {
            x = y = 0;
            w = hh = 0;
        }
        // The stored table must be in the file before a page is sized for it.
        if (w < 0 || hh < 0 || w > qva::kMaxSide || hh > qva::kMaxSide) return false;
        const std::int64_t stored = exists ? std::int64_t(w) * hh : 0;
        if (std::uint64_t(stored) > r.Remaining()) return false;
        // The rectangle goes in before MakeMask is called, with its right and bottom edges
        // inclusive: x = 10 and w = 5 give 14. An absent mask gives 0, 0, -1, -1.
        mf.MaskImageArea[0] = x;
        mf.MaskImageArea[1] = y;
        mf.MaskImageArea[2] = x + w - 1;
        mf.MaskImageArea[3] = y + hh - 1;
        if (!LayerForm->MakeMask() || !LayerForm->MaskMemoryAlloc(i)) return false;
        TModelHost::MASK& mask = mf.Mask[i];
        mask.ColorNumber = colour;
        StrToFixed(mask.PageName, LoadAnsiField(rec + qva::mask::kName, qva::kShortNameSize));
        // The table is taken before the page is tested, so the reader moves past it even when
        // there is no page to fill.
        const std::uint8_t* table = r.Take(std::size_t(stored));
        if (!table) return false;
        if (!exists || !mask.PageMake || !mask.Table) continue;
        // The page may have been fitted to another rectangle than the stored
        // one; the stored bytes are consumed whole and the overlap is kept.
        for (int row = 0; row < hh; ++row) {
            // Goes from the stored rectangle through scene coordinates to the page's own rows:
            // with y = 20 and a page starting at 16, stored row 0 lands in page row 4. Rows and
            // columns outside the page are dropped.
            const int ty = y + row - mask.Pos.y;
            if (ty < 0 || ty >= mask.Height) continue;
            for (int col = 0; col < w; ++col) {
                const int tx = x + col - mask.Pos.x;
                if (tx < 0 || tx >= mask.Width) continue;
                mask.Table[std::size_t(ty) * mask.Width + tx] = table[std::size_t(row) * w + col];
            }
        }
    }
    // Page 0 is chosen and the working table cleared before MaskImageToActive runs, so nothing of
    // an earlier scene's mask is left in the table.
    mf.MaskActivePage = 0;
    if (mf.MaskTable) std::memset(mf.MaskTable, 0, std::size_t(W) * std::size_t(H));
    LayerForm->MaskImageToActive();
    return true;
}

// Looks ahead to the side length in the mesh head without moving the reader. The position must be
// just after the lead, with name and head still to come; false means the field would lie past the
// end of the file.
bool SceneReader::PeekUnevenSize(std::size_t nameBytes, int& side) const
{
    const std::size_t at = r.Position() + nameBytes + ml::head::kUnevenSide;
    if (at + 4 > r.Size()) return false;
    side = I32(r.Data() + at);
    return true;
}

// Hands back side and kites even when the record is being dropped, because they size the blocks
// that follow.
bool SceneReader::ReadMeshHead(MESH* m, bool alternate, int& side, int& kites)
{
    namespace f = ml::head;
    const int v = h.version;
    const std::uint8_t* head = r.Take(ml::kHeadSize);
    if (!head) return false;
    side = I32(head + f::kUnevenSide);
    // ReadMeshes sets MeshUnevenSize from the first record. ReadSlot copies side * side bytes into
    // each unevenness table, so a record with another side must not get that far.
    if (side < 0 || side != mf.MeshUnevenSize) return false;
    kites = I32(head + f::kKites);
    if (kites <= 0) kites = ml::kDefaultKites;
    if (!m) return true;
    m->Type = I32(head + f::kType);
    m->DisplayMode = I32(head + f::kDisplayMode);
    m->MeshMapMethod = I32(head + f::kMapMethod) != 0;
    m->BaseColor = I32(head + f::kBaseColour);
    for (int k = 0; k < 3; ++k) m->Color[k] = I32(head + f::kColour + 4 * k);
    m->ExecuteMode = I32(head + f::kExecuteMode);
    m->ExecuteClar = I32(head + f::kExecuteClar);
    if (m->ExecuteClar <= 0) m->ExecuteClar = 256;
    // An alternate's layer link is not taken over; only a first record sets its LayerDefinePage.
    if (!alternate) m->LayerDefinePage = I32(head + f::kLayerLink);
    if (v >= 10) {
        StrToFixed(m->GroupName, LoadAnsiField(head + f::kGroupName, qva::kShortNameSize));
        if (!alternate) {
            char16_t folder[260];
            // The folder found from the group name replaces the one ReadMeshes took from the page
            // name, but only when the lookup succeeds. The copy covers all 260 units, so
            // PageDirectory must not be made shorter than the local array.
            if (GetTextureDirectory(m->GroupName, folder)) std::memcpy(m->PageDirectory, folder, sizeof folder);
        }
        m->MaskEdgeWaterMode = I32(head + f::kMaskEdgeWater);
    }
    return true;
}

// Called only from version 12 on, as older records lack these two blocks. Both are taken before
// anything is stored, so a short record leaves the mesh's mix fields alone.
bool SceneReader::ReadMix(MESH* m)
{
    namespace f = ml::mix;
    const std::uint8_t* mix = r.Take(ml::kMixSize);
    const std::uint8_t* random = mix ? r.Take(ml::kMixRandomSize) : nullptr;
    if (!random) return false;
    if (!m) return true;
    m->MixFlag = I32(mix + f::kFlag) != 0;
    // The count indexes the three slots.
    m->MixGraphCnt = std::clamp(int(I32(mix + f::kGraphCount)), 0, kMaterialSlots);
    for (int j = 0; j < kMaterialSlots; ++j) {
        m->MixArrangeRead[j] = I32(mix + f::ArrangeRead(j)) != 0;
        m->MixArrangePer[j] = I32(mix + f::ArrangePer(j));
        m->MatArrangeMode[j] = mix[f::ArrangeMode(j)] != 0;
    }
    std::memcpy(m->MixArrangeRandom, random, ml::kMixRandomSize);
    return true;
}

void SceneReader::ReadSlotParams(MESH& m, int j, const std::uint8_t* p) const
{
    namespace f = ml::param;
    const int v = h.version;
    // Fixed-point with four decimals: a stored 12500 becomes 1.25.
    m.MatCntX[j] = I32(p + f::kCountX) / 10000.0;
    m.MatCntY[j] = I32(p + f::kCountY) / 10000.0;
    m.MatMethodMode[j] = p[f::kMethodMode] != 0;
    m.GradFlag[j] = p[f::kGradFlag] != 0;
    m.GradType[j] = p[f::kGradType];
    for (int k = 0; k < 4; ++k) m.GradColor[j][k] = p[f::kGradColour + k];
    m.ClarFlag[j] = p[f::kClarFlag];
    for (int k = 0; k < 3; ++k) m.ClarColor[j][k] = p[f::kClarColour + k];
    m.ClarRange[j] = p[f::kClarRange];
    m.MeshRotateMode[j] = p[f::kRotateMode];
    m.UnevenFlag[j] = p[f::kUnevenFlag] != 0;
    // ReadSlot clears this flag again once the slot is read, so the stored value does not last;
    // the colour read below it does.
    m.MaterialColorFlag[j] = I32(p + f::kMaterialColourFlag) != 0;
    for (int k = 0; k < 3; ++k) m.MaterialColorRGB[j][k] = p[f::kMaterialColour + k];
    m.AutoSetX[j][0] = U16(p + f::kAutoSetX0);
    m.AutoSetY[j][0] = U16(p + f::kAutoSetY0);
    m.AutoSetX[j][1] = U16(p + f::kAutoSetX1);
    m.AutoSetY[j][1] = U16(p + f::kAutoSetY1);
    m.AutoSetSize[j][0] = I32(p + f::kAutoSetSize0);
    m.AutoSetSize[j][1] = I32(p + f::kAutoSetSize1);
    if (v >= 6) {
        m.RandomFlag[j] = p[f::kRandomFlag] != 0;
        m.ShadowFlag[j] = v >= 7 ? p[f::kShadowFlag] != 0 : false;
        // Versions 6 and 7 do not store the coefficient and get 1.0; from version 8 on the stored
        // value replaces it just below.
        m.EstimateCoef[j] = 1.0;
    }
    if (v >= 8) {
        m.EstimateCoef[j] = I32(p + f::kEstimateCoef) / 10000.0;
        // This and the next two settings are held once per mesh, not per slot, so the values of
        // the last slot read are the ones that remain.
        m.TolvexJMatSelect = U16(p + f::kMatSelect);
        m.TolvexJIvraMatGroundSelect = U16(p + f::kMatGroundSelect);
        const int base = U16(p + f::kGlazingBase);
        // The colour is stored shifted up by 256, with 0 for none: a stored 200 becomes -56.
        m.IvraGlazingBaseColor = base > 0 ? base - 256 : 0;
        m.DropShadowFlag[j] = U16(p + f::kDropShadowFlag) != 0;
        m.DropShadowSize[j][0] = I32(p + f::kDropShadowSize0);
        m.DropShadowSize[j][1] = U16(p + f::kDropShadowSize1);
        m.DropShadowSize[j][2] = U16(p + f::kDropShadowSize2);
        // A third value of 0 marks the shadow size as not set, and all three values are then
        // replaced together by 0, 5 and 76.
        if (m.DropShadowSize[j][2] <= 0) {
            m.DropShadowSize[j][0] = 0;
            m.DropShadowSize[j][1] = 5;
            m.DropShadowSize[j][2] = 76;
        }
    }
}

// A slot is read flag, texture name, material name (from version 13), parameters, random tiles
// (from version 6), unevenness table and perhaps an image. Each block is consumed even when m is
// null, since the next one starts right behind it.
bool SceneReader::ReadSlot(MESH* m, int j, int side)
{
    const int v = h.version;
    std::int32_t readFlag = 0;
    if (!r.ReadI32(readFlag)) return false;
    const std::uint8_t* texture = r.Take(ml::kTextureNameSize);
    if (!texture) return false;
    if (m) LoadUtf16Units(texture, ml::kTextureNameSize, m->TextureName[j], std::size(m->TextureName[j]));
    if (v >= 13) {
        const std::uint8_t* material = r.Take(ml::kMaterialNameSize);
        if (!material || !r.Skip(ml::kMaterialSpareSize)) return false;
        if (m) LoadUtf16Units(material, ml::kMaterialNameSize, m->MaterialName[j], std::size(m->MaterialName[j]));
    }
    const std::uint8_t* p = r.Take(ml::kParamSize);
    if (!p) return false;
    if (m) ReadSlotParams(*m, j, p);
    if (v >= 6) {
        const int rx = U16(p + ml::param::kRandomWidth);
        const int ry = U16(p + ml::param::kRandomHeight);
        // The size comes from the stored counts, not from the array, so the whole table is passed
        // over even when it is wider or higher than kRandomTiles.
        const std::uint8_t* tiles = Take64(r, std::int64_t(rx) * ry * ml::kRandomEntrySize);
        if (!tiles) return false;
        // Tiles are stored row by row but kept as [x][y]. The row step is the stored rx, not the
        // array's width; only the first byte of each entry is kept.
        if (m)
            for (int y = 0; y < std::min(ry, kRandomTiles); ++y)
                for (int x = 0; x < std::min(rx, kRandomTiles); ++x)
                    m->RandomTable[j][x][y] = tiles[(std::int64_t(y) * rx + x) * ml::kRandomEntrySize];
    }
    const std::int64_t unevenBytes = std::int64_t(side) * side;
    const std::uint8_t* uneven = Take64(r, unevenBytes);
    if (!uneven) return false;
    // A slot may have no table, and a side of 0 stores no bytes; in both cases there is nothing to
    // copy.
    if (m && m->UnevenTable[j] && unevenBytes > 0) std::memcpy(m->UnevenTable[j], uneven, std::size_t(unevenBytes));
    // An embedded material image is passed over.
    if (h.materialMode != 0 && readFlag != 0) {
        const std::uint8_t* image = r.Take(ml::kImageHeadSize);
        if (!image) return false;
        const std::int32_t mw = I32(image + ml::kImageWidth);
        const std::int32_t mh = I32(image + ml::kImageHeight);
        if (mw < 0 || mh < 0) return false;
        const std::int64_t imageBytes = RowBytes(mw) * mh + ml::ImageTailSize(v);
        if (!Skip64(r, imageBytes)) return false;
        // RecordInStep adds these bytes to the version's fixed record size; without them a record
        // with images would be refused.
        embedded += ml::kImageHeadSize + imageBytes;
    }
    // Materials come from the patterns, not from the scene.
    if (m) {
        m->MaterialReadFlag[j] = false;
        m->MaterialColorFlag[j] = false;
    }
    return true;
}

// Hands back the stored handle count so that ReadMeshBody can tell whether the old five-point form
// must be spread out.
bool SceneReader::ReadGridAndKites(MESH* m, int kites, int& storedHandles)
{
    namespace f = ml::kitehead;
    std::int32_t mcnt[2] = {};
    if (!r.ReadI32(mcnt[0]) || !r.ReadI32(mcnt[1])) return false;
    const std::uint8_t* grid = r.Take(ml::kGridSize);
    if (!grid || !r.Skip(ml::kSpareSize)) return false;
    const std::uint8_t* kiteHead = r.Take(ml::kKiteHeadSize);
    if (!kiteHead) return false;
    storedHandles = I32(kiteHead + f::kHandles);
    if (storedHandles < 0) return false;
    const std::uint8_t* handles = Take64(r, std::int64_t(storedHandles) * ml::kHandleSize);
    if (!handles) return false;
    if (m) {
        // The grid counts index the 65 x 65 control grid.
        m->Mcnt[0] = std::clamp(int(mcnt[0]), 0, kMaxGridPoints);
        m->Mcnt[1] = std::clamp(int(mcnt[1]), 0, kMaxGridPoints);
        for (int y = 0; y < kMaxGridPoints; ++y)
            for (int x = 0; x < kMaxGridPoints; ++x) {
                // Points are stored row by row, 8 bytes each, but the model indexes [x][y]: x = 2,
                // y = 1 is at (65 + 2) * 8 = 536.
                const std::uint8_t* pt = grid + (y * kMaxGridPoints + x) * 8;
                m->Mpx[x][y] = I32(pt);
                m->Mpy[x][y] = I32(pt + 4);
            }
        m->KhdCntLenear = I32(kiteHead + f::kLenear);
        m->KiteRatio = I32(kiteHead + f::kRatio);
        m->KiteSize = I32(kiteHead + f::kSize);
        m->KiteSameFlag = I32(kiteHead + f::kSame);
        m->KitePage = I32(kiteHead + f::kPage);
        m->Kcnt[0] = I32(kiteHead + f::kCountX);
        m->Kcnt[1] = I32(kiteHead + f::kCountY);
        // Five stored points are the even ones of the nine.
        const bool old = storedHandles == ml::kStoredOldHandles;
        // Seven stored handles give a count of 7, and those beyond kMaxKiteHandles are dropped.
        // The old form counts as the full set at once, although only its even places 0, 2, 4, 6
        // and 8 are filled here; ReadMeshBody sees to the rest.
        m->KhdCnt = old ? kMaxKiteHandles : std::min(storedHandles, kMaxKiteHandles);
        const int stored = old ? ml::kStoredOldHandles : m->KhdCnt;
        for (int i = 0; i < stored; ++i) {
            const int at = old ? 2 * i : i;
            m->Khdx[at] = I32(handles + ml::kHandleSize * i);
            m->Khdy[at] = I32(handles + ml::kHandleSize * i + 4);
        }
    }
    // Kites beyond kMaxKites are read and dropped. Each turn must take a whole kite from the file,
    // so an oversized count ends at the end of the file.
    for (int k = 0; k < kites; ++k) {
        const std::uint8_t* kite = r.Take(ml::kKiteSize);
        if (!kite) return false;
        if (!m || k >= kMaxKites) continue;
        for (int y = 0; y < kMaxKitePoints; ++y)
            for (int x = 0; x < kMaxKitePoints; ++x) {
                const std::uint8_t* pt = kite + (y * kMaxKitePoints + x) * 8;
                m->Kpx[k][x][y] = I32(pt);
                m->Kpy[k][x][y] = I32(pt + 4);
            }
        m->Kmcx[k] = I32(kite + ml::kKiteCentreX);
        m->Kmcy[k] = I32(kite + ml::kKiteCentreY);
        // Fixed-point with five decimals: 150000 becomes 1.5.
        m->Kscl[k] = I32(kite + ml::kKiteScale) / 100000.0;
    }
    return r.Skip(ml::kSpareSize);
}

// Nothing reads the second handle block, but its counts size it.
bool SceneReader::SkipSecondHandleBlock(int kites)
{
    const std::uint8_t* second = r.Take(ml::kSecondHeadSize);
    if (!second) return false;
    const std::int32_t secondHandles = I32(second);
    if (secondHandles < 0 || !Skip64(r, std::int64_t(secondHandles) * ml::kHandleSize)) return false;
    // This block has no kite count of its own; it holds one entry for each kite of the first
    // block.
    if (!Skip64(r, std::int64_t(kites) * ml::kSecondKiteSize)) return false;
    return r.Skip(ml::kSpareSize);
}

// Runs the steps in file order. With m null the record is still checked and consumed, but nothing
// is stored. The page number belongs to MeshX when alternate is true and to Mesh otherwise.
bool SceneReader::ReadMeshBody(MESH* m, bool alternate, int page)
{
    // Image bytes are counted per record; a total left from the record before would make
    // RecordInStep fail.
    embedded = 0;
    int side = 0, kites = 0, storedHandles = 0;
    if (!ReadMeshHead(m, alternate, side, kites)) return false;
    if (h.version >= 12 && !ReadMix(m)) return false;
    for (int j = 0; j < kMaterialSlots; ++j)
        if (!ReadSlot(m, j, side)) return false;
    if (!ReadGridAndKites(m, kites, storedHandles) || !SkipSecondHandleBlock(kites)) return false;
    // Old handle points are spread over the nine (twice, as the editor does).
    if (m && storedHandles == ml::kStoredOldHandles) {
        for (int pass = 0; pass < 2; ++pass) {
            if (alternate)
                MeshForm->KiteHandleChangeX(page);
            else
                MeshForm->KiteHandleChange(page);
        }
    }
    return true;
}

// The first record with a title makes a page in Mesh. A later one with the same title and the
// other at-mark state becomes an alternate in MeshX, linked through the owner's ExtendMeshPage;
// other repeats are consumed and dropped.
bool SceneReader::ReadMeshes()
{
    LayerForm->InitMesh();
    LayerForm->InitMeshX();
    const std::size_t nameBytes = std::size_t(ml::NameSize(h.version));
    // Entry i is the title of Mesh[i]. The two must grow together, because the place found in this
    // list is used as the page number.
    std::vector<QString> names;
    for (int rec = 0; rec < h.meshCount; ++rec) {
        const std::size_t start = r.Position();
        const std::uint8_t* lead = r.Take(ml::kLeadSize);
        if (!lead) return false;
        // The unevenness side decides the tables made with the record: the
        // first record sets it, every other record must agree.
        int side = 0;
        if (!PeekUnevenSize(nameBytes, side)) return false;
        if (rec == 0) {
            // The tables of the slots must fit in what is left of the file before MakeMesh is
            // called with this side.
            if (side < 0 || std::int64_t(side) * side * kMaterialSlots > std::int64_t(r.Remaining())) return false;
            mf.MeshUnevenSize = side;
        }
        const std::uint8_t* nameField = r.Take(nameBytes);
        if (!nameField) return false;
        const bool shown = lead[ml::kShown] != 0;
        const int maskLink = I32(lead + ml::kMaskLink);
        const QString full = LoadAnsiField(nameField, nameBytes);
        char16_t cut[257];
        char16_t folder[260];
        StrToFixed(cut, full);
        const bool atMark = GetTextureDirectory(cut, folder);
        // The title is read from cut only after GetTextureDirectory has had it. The same text
        // becomes PageName, while OriginalPageName keeps the name as stored.
        const QString title = FixedToStr(cut);

        const auto found = std::find(names.begin(), names.end(), title);
        if (found == names.end()) {
            // Running out of pages ends the meshes but does not refuse the scene: the ones already
            // read stay, and ReadPanel finds its table without needing this position.
            if (names.size() >= std::size_t(kMaxMeshPages) || !LayerForm->MakeMesh()) break;
            names.push_back(title);
            const int n = mf.MeshPageCnt - 1;
            MESH* m = mf.Mesh[n];
            m->PageShow = shown;
            m->MaskDefinePage = maskLink;
            StrToFixed(m->OriginalPageName, full);
            std::memcpy(m->PageName, cut, sizeof cut);
            std::memcpy(m->PageDirectory, folder, sizeof folder);
            m->AtMarkFlag = atMark;
            if (!ReadMeshBody(m, false, n) || !RecordInStep(start)) return false;
            continue;
        }
        const int p = int(found - names.begin());
        MESH* owner = mf.Mesh[p];
        MESH* alt = nullptr;
        int q = -1;
        // If the at-mark state is the same, the alternates are full or none can be made, alt stays
        // null and ReadMeshBody only passes over the record.
        if (owner && atMark != owner->AtMarkFlag && mf.MeshPageCntX < kMaxMeshPages && LayerForm->MakeMeshX()) {
            q = mf.MeshPageCntX - 1;
            alt = mf.MeshX[q];
            owner->ExtendMeshPage = q;
            alt->MaskDefinePage = maskLink;
            // The folder belongs to the marked record, but it is kept on the owner, so an
            // alternate with the mark passes it there.
            if (atMark) std::memcpy(owner->PageDirectory, folder, sizeof folder);
            alt->AtMarkFlag = atMark;
        }
        // Without an alternate q is still -1; ReadMeshBody uses the page number only when its mesh
        // is not null.
        if (!ReadMeshBody(alt, true, q) || !RecordInStep(start)) return false;
    }
    return true;
}

// Always returns true: a panel table that is absent or cannot be used is rebuilt from the mesh
// groups and does not refuse the scene. It must follow ReadMeshes, since the rows are checked
// against the meshes made there.
bool SceneReader::ReadPanel(std::int64_t panelStart)
{
    bool usable = h.version >= 14 && h.panelRowSize >= qva::kPanelRowSize && h.panelRows <= qva::kMaxPanelRows;
    if (usable && r.Seek(std::size_t(panelStart))) {
        mf.MeshPanelCnt = h.panelRows;
        for (int i = 0; i < h.panelRows && usable; ++i) {
            // A row may be longer than the fields known here; it is taken at its stored size so
            // the next row starts in the right place. The test above rules out shorter rows.
            const std::uint8_t* row = r.Take(std::size_t(h.panelRowSize));
            if (!row) {
                usable = false;
                break;
            }
            TModelHost::MESHPANELTABLE& t = mf.MeshPanelTable[i];
            namespace f = qva::panel;
            t.Front = I32(row + f::kFront);
            t.Kind = I32(row + f::kKind);
            t.FolderShow = I32(row + f::kFolderShow) != 0;
            t.FolderPlusMinus = I32(row + f::kFolderPlusMinus) != 0;
            StrToFixed(t.FolderName, LoadAnsiField(row + f::kFolderName, qva::kShortNameSize));
        }
    } else {
        usable = false;
    }
    // Rows that do not name each mesh once (a damaged table, or meshes that
    // stopped early) would send the panel to records that are not there.
    if (!usable || !qva::PanelMapsMeshes(mf)) qva::RebuildPanelFromGroups(mf);
    return true;
}

// A refused scene: the log names the check, the user gets the one message.
bool Fail(const UnicodeString& path, const char* check)
{
    if (ModelHost)
        ModelHost->ModelLog(QStringLiteral("QVALoadFromFile refused %1: %2").arg(path, QLatin1String(check)));
    // Without a model host there is no language setting, so language 0 is used for the message.
    ShowFileError(SceneReadErrorText(ModelHost ? ModelHost->Language() : 0));
    return false;
}
}  // namespace

// Checks header, file size and page counts before the first write to the model. A refusal after
// that point does not undo what was already written, so a new check that needs no model data
// belongs above it.
bool TFileAc::QVALoadFromFile(UnicodeString usFileName, int& iWidth, int& iHeight)
{
    BinaryFile file;
    if (!file.Open(usFileName)) return Fail(usFileName, "cannot be opened");
    BinaryReader& r = file.Reader();
    const std::uint8_t* headerBytes = r.Take(qva::kHeaderSize);
    if (!headerBytes) return Fail(usFileName, "shorter than a header");
    Header h;
    if (!qva::ParseHeader(headerBytes, h)) return Fail(usFileName, "header");
    // The caller gets the size as soon as the header is parsed, even if the scene is refused
    // further down.
    iWidth = h.width;
    iHeight = h.height;
    const std::int64_t announced = qva::AnnouncedFileSize(h);
    if (announced < 0) return Fail(usFileName, "picture size or page counts");
    // The size must match exactly; extra bytes at the end are refused just as missing ones are.
    if (announced != std::int64_t(r.Size())) return Fail(usFileName, "file size");
    const int masks = h.maskCount == 0 ? 1 : h.maskCount;
    if (masks > kMaxMaskPages || h.meshCount > kMaxMeshPages) return Fail(usFileName, "page counts");

    TModelHost& mf = *ModelHost;
    mf.HouseDistanceSetFlag = h.distanceFlag;
    if (h.distanceFlag) {
        // The length is cut, not rounded: with a base of 100, a stored 1050 becomes 1000. Without
        // the flag, the model's distance values are left as they were.
        mf.HouseDistanceBaseDot = h.distanceBaseDot;
        // The length is kept to whole multiples of the base; a base of 0 or
        // less has no multiples and leaves the length as stored.
        mf.HouseDistanceLen = h.distanceBaseDot > 0 ? h.distanceLen / h.distanceBaseDot * h.distanceBaseDot
                                                     : h.distanceLen;
        mf.HouseDistancePoint[0] = h.distancePoint[0];
        mf.HouseDistancePoint[1] = h.distancePoint[1];
        mf.HouseDistanceKeyBoard = h.distanceKeyBoard;
    }
    mf.TolvexJQvaNumber = h.sceneNumber;
    // Must come before ReadLayers, which copies the photo straight into the picture made here.
    if (!mf.MakeBInfo(h.width, h.height)) return Fail(usFileName, "picture memory");

    SceneReader reader{r, h, mf};
    if (!reader.ReadLayers()) return Fail(usFileName, "layers");
    // Versions 0 and 1 end after the layers: the scene gets one fresh mask page, and the mesh and
    // panel steps are not run.
    if (h.version <= 1) {
        LayerForm->InitMask();
        if (!LayerForm->MakeMask()) return Fail(usFileName, "mask memory");
        return true;
    }
    if (!reader.ReadMasks()) return Fail(usFileName, "masks");
    // The layers and masks must have ended where the header puts the meshes.
    const std::int64_t meshStart = announced - std::int64_t(h.meshCount) * qva::MeshRecordSize(h.version) -
                                   (h.materialMode != 0 ? h.materialTotal : 0) -
                                   (h.version >= 14 ? std::int64_t(h.panelRows) * h.panelRowSize +
                                                          qva::kPanelTrailerSize
                                                    : 0);
    // The expected start is worked out from the end of the file, taking off the meshes, embedded
    // images and panel table. Layers or masks that used more or fewer bytes than announced are
    // caught here, before a mesh is read from the wrong place.
    if (std::int64_t(r.Position()) != meshStart) return Fail(usFileName, "mesh start");
    // The panel table closes the file; it is found from the end, so that it
    // is read also when the meshes stopped early.
    const std::int64_t panelStart =
        announced - (std::int64_t(h.panelRows) * h.panelRowSize + qva::kPanelTrailerSize);
    if (!reader.ReadMeshes()) return Fail(usFileName, "meshes");
    reader.ReadPanel(panelStart);
    // The last page becomes the active one; with no meshes this gives -1.
    mf.MeshActivePage = mf.MeshPageCnt - 1;
    MakeMeshLayerPlane();
    return true;
}
