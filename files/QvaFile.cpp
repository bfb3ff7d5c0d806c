// Reading a QVA scene into the main form.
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
#include "mainwindow/Main.h"
#include "mainwindow/ZenHan.h"
#include "model/ImageGeometry.h"
#include "model/Layer.h"
#include "model/Mesh.h"
#include "platform/AnsiCodec.h"
#include "platform/BinaryFile.h"
#include "platform/Memory.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
using MESH = TMf::MESH;
using qva::Header;
using qva::RowBytes;

constexpr int kHeadSize = 254;
constexpr int kMixSize = 64;
constexpr int kParamSize = 100;
constexpr int kSpareSize = 254;
constexpr int kGridBytes = kMaxGridPoints * kMaxGridPoints * 8;
constexpr int kKitePointsBytes = kMaxKitePoints * kMaxKitePoints * 8;
constexpr int kStoredOldHandles = 5;
constexpr int kDefaultKites = 16;

std::int32_t I32(const std::uint8_t* p)
{
    return std::int32_t(std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
                        (std::uint32_t(p[3]) << 24));
}
int U16(const std::uint8_t* p) { return int(p[0]) | (int(p[1]) << 8); }

QString AnsiField(const std::uint8_t* p, std::size_t size)
{
    return AnsiDecodeField(reinterpret_cast<const char*>(p), size);
}

// UTF-16LE bytes into a fixed wide field, zero-filled first; an odd byte
// count leaves the low byte of the last unit (the stored material name).
void Utf16Field(const std::uint8_t* p, std::size_t bytes, char16_t* dst, std::size_t capacity)
{
    std::memset(dst, 0, capacity * sizeof(char16_t));
    for (std::size_t i = 0; i < bytes && i / 2 < capacity; ++i) {
        if (i % 2 == 0)
            dst[i / 2] = char16_t(p[i]);
        else
            dst[i / 2] = char16_t(dst[i / 2] | (char16_t(p[i]) << 8));
    }
}

// A checked skip of a count formed in 64 bits.
bool Skip64(BinaryReader& r, std::int64_t count)
{
    if (count < 0 || std::uint64_t(count) > r.Remaining()) return false;
    return r.Skip(std::size_t(count));
}

const std::uint8_t* Take64(BinaryReader& r, std::int64_t count)
{
    if (count < 0 || std::uint64_t(count) > r.Remaining()) return nullptr;
    return r.Take(std::size_t(count));
}

struct SceneReader {
    BinaryReader& r;
    Header h;
    TMf& mf;

    bool ReadLayers();
    bool ReadMasks();
    bool ReadMeshes();
    bool ReadPanel(std::int64_t panelStart);
    // Reads a mesh record after its lead and name into m (null: read and drop).
    bool ReadMeshBody(MESH* m, bool alternate, int page);
    bool PeekUnevenSize(std::size_t nameBytes, int& side) const;
    // Every record has the version's size plus its embedded material images;
    // a record that read otherwise described itself wrongly.
    bool RecordInStep(std::size_t start) const
    {
        return std::int64_t(r.Position() - start) == qva::MeshRecordSize(h.version) + embedded;
    }

    std::int64_t embedded = 0;  // embedded image bytes of the record being read
};

bool SceneReader::ReadLayers()
{
    const int W = h.width;
    const int H = h.height;
    if (!r.Seek(std::size_t(h.backgroundOffset))) return false;
    if (!r.Skip(qva::kLayerRecordSize)) return false;
    if (!Skip64(r, std::int64_t(W) * H)) return false;
    const std::int64_t photoBytes = RowBytes(W) * H;
    const std::uint8_t* photo = Take64(r, photoBytes);
    if (!photo) return false;
    std::memcpy(mf.BImage, photo, std::size_t(photoBytes));

    for (int page = 1; page < h.planes; ++page) {
        const std::uint8_t* rec = r.Take(qva::kLayerRecordSize);
        if (!rec) return false;
        bool exists = true;
        int x = 0, y = 0, w = W, hh = H;
        if (h.version >= 3) {
            exists = U16(rec + 36) != 0;
            x = U16(rec + 38);
            y = U16(rec + 40);
            w = U16(rec + 42);
            hh = U16(rec + 44);
        }
        if (!exists) continue;
        const std::int64_t tableBytes = std::int64_t(w) * hh;
        const std::int64_t pixelBytes = RowBytes(w) * hh;
        const std::uint8_t* table = Take64(r, tableBytes);
        const std::uint8_t* pixels = table ? Take64(r, pixelBytes) : nullptr;
        if (!pixels) return false;
        const QString name = UpperCase(ZenToHanText(AnsiField(rec + 5, 31)));
        if (name != QStringLiteral("BME")) continue;
        if (!mf.MakeBInfoM(W, H)) continue;
        mf.BmeFileExistence = true;
        std::memcpy(mf.BImageM, mf.BImage, mf.BInfo->biSizeImage);
        if (w == W && hh == H) {
            std::memcpy(mf.BImage, pixels, std::size_t(pixelBytes));
            continue;
        }
        // A smaller page is blended in at its place; what lies outside the
        // scene is left out.
        const int opacity = std::clamp(int(I32(rec + 1)), 0, 256);
        const std::int64_t stride = RowBytes(w);
        for (int i = 0; i < hh; ++i) {
            const int py = y + i;
            if (py >= H) break;
            const std::uint8_t* srcRow = pixels + std::int64_t(hh - 1 - i) * stride;
            for (int j = 0; j < w; ++j) {
                const int px = x + j;
                if (px >= W) break;
                const int c = table[std::int64_t(i) * w + j] + 1;
                const int a = (opacity * c) >> 8;
                BYTE* dst = mf.BImage + BitmapPixelOffset(W, H, px, py);
                for (int k = 0; k < 3; ++k) dst[k] = BYTE((dst[k] * (257 - a) + srcRow[j * 3 + k] * a) >> 8);
            }
        }
    }
    return true;
}

bool SceneReader::ReadMasks()
{
    const int W = h.width;
    const int H = h.height;
    LayerForm->InitMask();
    const int count = h.maskCount == 0 ? 1 : h.maskCount;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* rec = r.Take(qva::kMaskRecordSize);
        if (!rec) return false;
        bool exists = true;
        int x = 0, y = 0, w = W, hh = H, colour = 0;
        if (h.version >= 4) {
            exists = I32(rec + 32) != 0;
            auto pos = [](std::int32_t v) { return v > 32768 ? v - 65536 : v; };
            x = pos(I32(rec + 36));
            y = pos(I32(rec + 40));
            w = I32(rec + 44);
            hh = I32(rec + 48);
            colour = U16(rec + 52);
        }
        if (!exists) {
            x = y = 0;
            w = hh = 0;
        }
        // The stored table must be in the file before a page is sized for it.
        if (w < 0 || hh < 0 || w > qva::kMaxSide || hh > qva::kMaxSide) return false;
        const std::int64_t stored = exists ? std::int64_t(w) * hh : 0;
        if (std::uint64_t(stored) > r.Remaining()) return false;
        mf.MaskImageArea[0] = x;
        mf.MaskImageArea[1] = y;
        mf.MaskImageArea[2] = x + w - 1;
        mf.MaskImageArea[3] = y + hh - 1;
        if (!LayerForm->MakeMask() || !LayerForm->MaskMemoryAlloc(i)) return false;
        TMf::MASK& mask = mf.Mask[i];
        mask.ColorNumber = colour;
        StrToFixed(mask.PageName, AnsiField(rec, 31));
        const std::uint8_t* table = r.Take(std::size_t(stored));
        if (!table) return false;
        if (!exists || !mask.PageMake || !mask.Table) continue;
        // The page may have been fitted to another rectangle than the stored
        // one; the stored bytes are consumed whole and the overlap is kept.
        for (int row = 0; row < hh; ++row) {
            const int ty = y + row - mask.Pos.y;
            if (ty < 0 || ty >= mask.Height) continue;
            for (int col = 0; col < w; ++col) {
                const int tx = x + col - mask.Pos.x;
                if (tx < 0 || tx >= mask.Width) continue;
                mask.Table[std::size_t(ty) * mask.Width + tx] = table[std::size_t(row) * w + col];
            }
        }
    }
    mf.MaskActivePage = 0;
    if (mf.MaskTable) std::memset(mf.MaskTable, 0, std::size_t(W) * std::size_t(H));
    LayerForm->MaskImageToActive();
    return true;
}

bool SceneReader::PeekUnevenSize(std::size_t nameBytes, int& side) const
{
    const std::size_t at = r.Position() + nameBytes + 28;
    if (at + 4 > r.Size()) return false;
    side = I32(r.Data() + at);
    return true;
}

bool SceneReader::ReadMeshBody(MESH* m, bool alternate, int page)
{
    const int v = h.version;
    embedded = 0;
    const std::uint8_t* head = r.Take(kHeadSize);
    if (!head) return false;
    const int side = I32(head + 28);
    if (side < 0 || side != mf.MeshUnevenSize) return false;
    int kites = I32(head + 44);
    if (kites <= 0) kites = kDefaultKites;
    if (m) {
        m->Type = I32(head + 0);
        m->DisplayMode = I32(head + 4);
        m->MeshMapMethod = I32(head + 8) != 0;
        m->BaseColor = I32(head + 12);
        for (int k = 0; k < 3; ++k) m->Color[k] = I32(head + 16 + 4 * k);
        m->ExecuteMode = I32(head + 32);
        m->ExecuteClar = I32(head + 36);
        if (m->ExecuteClar <= 0) m->ExecuteClar = 256;
        if (!alternate) m->LayerDefinePage = I32(head + 40);
        if (v >= 10) {
            StrToFixed(m->GroupName, AnsiField(head + 48, 31));
            if (!alternate) {
                char16_t folder[260];
                if (mf.GetTextureDirectory(m->GroupName, folder)) std::memcpy(m->PageDirectory, folder, sizeof folder);
            }
            m->MaskEdgeWaterMode = I32(head + 80);
        }
    }
    if (v >= 12) {
        const std::uint8_t* mix = r.Take(kMixSize);
        const std::uint8_t* random = mix ? r.Take(kRandomTiles * kRandomTiles) : nullptr;
        if (!random) return false;
        if (m) {
            m->MixFlag = I32(mix) != 0;
            // The count indexes the three slots.
            m->MixGraphCnt = std::clamp(int(I32(mix + 4)), 0, kMaterialSlots);
            for (int j = 0; j < kMaterialSlots; ++j) {
                m->MixArrangeRead[j] = I32(mix + 8 + 8 * j) != 0;
                m->MixArrangePer[j] = I32(mix + 12 + 8 * j);
                m->MatArrangeMode[j] = mix[34 + j] != 0;
            }
            std::memcpy(m->MixArrangeRandom, random, kRandomTiles * kRandomTiles);
        }
    }
    for (int j = 0; j < kMaterialSlots; ++j) {
        std::int32_t readFlag = 0;
        if (!r.ReadI32(readFlag)) return false;
        const std::uint8_t* texture = r.Take(260);
        if (!texture) return false;
        if (m) Utf16Field(texture, 260, m->TextureName[j], 260);
        if (v >= 13) {
            const std::uint8_t* material = r.Take(257);
            if (!material || !r.Skip(750)) return false;
            if (m) Utf16Field(material, 257, m->MaterialName[j], 257);
        }
        const std::uint8_t* p = r.Take(kParamSize);
        if (!p) return false;
        const int rx = U16(p + 46);
        const int ry = U16(p + 48);
        if (m) {
            m->MatCntX[j] = I32(p + 0) / 10000.0;
            m->MatCntY[j] = I32(p + 4) / 10000.0;
            m->MatMethodMode[j] = p[8] != 0;
            m->GradFlag[j] = p[9] != 0;
            m->GradType[j] = p[10];
            for (int k = 0; k < 4; ++k) m->GradColor[j][k] = p[11 + k];
            m->ClarFlag[j] = p[15];
            for (int k = 0; k < 3; ++k) m->ClarColor[j][k] = p[16 + k];
            m->ClarRange[j] = p[19];
            m->MeshRotateMode[j] = p[20];
            m->UnevenFlag[j] = p[21] != 0;
            m->MaterialColorFlag[j] = I32(p + 22) != 0;
            for (int k = 0; k < 3; ++k) m->MaterialColorRGB[j][k] = p[26 + k];
            m->AutoSetX[j][0] = U16(p + 29);
            m->AutoSetY[j][0] = U16(p + 31);
            m->AutoSetX[j][1] = U16(p + 33);
            m->AutoSetY[j][1] = U16(p + 35);
            m->AutoSetSize[j][0] = I32(p + 37);
            m->AutoSetSize[j][1] = I32(p + 41);
            if (v >= 6) {
                m->RandomFlag[j] = p[45] != 0;
                m->ShadowFlag[j] = v >= 7 ? p[50] != 0 : false;
                m->EstimateCoef[j] = 1.0;
            }
            if (v >= 8) {
                m->EstimateCoef[j] = I32(p + 52) / 10000.0;
                m->TolvexJMatSelect = U16(p + 56);
                m->TolvexJIvraMatGroundSelect = U16(p + 58);
                const int base = U16(p + 60);
                m->IvraGlazingBaseColor = base > 0 ? base - 256 : 0;
                m->DropShadowFlag[j] = U16(p + 62) != 0;
                m->DropShadowSize[j][0] = I32(p + 64);
                m->DropShadowSize[j][1] = U16(p + 68);
                m->DropShadowSize[j][2] = U16(p + 70);
                if (m->DropShadowSize[j][2] <= 0) {
                    m->DropShadowSize[j][0] = 0;
                    m->DropShadowSize[j][1] = 5;
                    m->DropShadowSize[j][2] = 76;
                }
            }
        }
        if (v >= 6) {
            const std::uint8_t* tiles = Take64(r, std::int64_t(rx) * ry * 4);
            if (!tiles) return false;
            if (m)
                for (int y = 0; y < std::min(ry, kRandomTiles); ++y)
                    for (int x = 0; x < std::min(rx, kRandomTiles); ++x)
                        m->RandomTable[j][x][y] = tiles[(std::int64_t(y) * rx + x) * 4];
        }
        const std::int64_t unevenBytes = std::int64_t(side) * side;
        const std::uint8_t* uneven = Take64(r, unevenBytes);
        if (!uneven) return false;
        if (m && m->UnevenTable[j] && unevenBytes > 0) std::memcpy(m->UnevenTable[j], uneven, std::size_t(unevenBytes));
        if (h.materialMode != 0 && readFlag != 0) {
            const std::uint8_t* image = r.Take(20);
            if (!image) return false;
            const std::int32_t mw = I32(image);
            const std::int32_t mh = I32(image + 4);
            if (mw < 0 || mh < 0) return false;
            const std::int64_t imageBytes = RowBytes(mw) * mh + 2 + (v >= 9 ? 200 : 0);
            if (!Skip64(r, imageBytes)) return false;
            embedded += 20 + imageBytes;
        }
        // Materials come from the patterns, not from the scene.
        if (m) {
            m->MaterialReadFlag[j] = false;
            m->MaterialColorFlag[j] = false;
        }
    }

    std::int32_t mcnt[2] = {};
    if (!r.ReadI32(mcnt[0]) || !r.ReadI32(mcnt[1])) return false;
    const std::uint8_t* grid = r.Take(kGridBytes);
    if (!grid || !r.Skip(kSpareSize)) return false;
    const std::uint8_t* kiteHead = r.Take(32);
    if (!kiteHead) return false;
    const int storedHandles = I32(kiteHead);
    if (storedHandles < 0) return false;
    const std::uint8_t* handles = Take64(r, std::int64_t(storedHandles) * 8);
    if (!handles) return false;
    if (m) {
        // The grid counts index the 65 x 65 control grid.
        m->Mcnt[0] = std::clamp(int(mcnt[0]), 0, kMaxGridPoints);
        m->Mcnt[1] = std::clamp(int(mcnt[1]), 0, kMaxGridPoints);
        for (int y = 0; y < kMaxGridPoints; ++y)
            for (int x = 0; x < kMaxGridPoints; ++x) {
                const std::uint8_t* pt = grid + (y * kMaxGridPoints + x) * 8;
                m->Mpx[x][y] = I32(pt);
                m->Mpy[x][y] = I32(pt + 4);
            }
        m->KhdCntLenear = I32(kiteHead + 4);
        m->KiteRatio = I32(kiteHead + 8);
        m->KiteSize = I32(kiteHead + 12);
        m->KiteSameFlag = I32(kiteHead + 16);
        m->KitePage = I32(kiteHead + 20);
        m->Kcnt[0] = I32(kiteHead + 24);
        m->Kcnt[1] = I32(kiteHead + 28);
        if (storedHandles == kStoredOldHandles) {
            m->KhdCnt = kMaxKiteHandles;
            for (int i = 0; i < kStoredOldHandles; ++i) {
                m->Khdx[2 * i] = I32(handles + 8 * i);
                m->Khdy[2 * i] = I32(handles + 8 * i + 4);
            }
        } else {
            m->KhdCnt = std::min(storedHandles, kMaxKiteHandles);
            for (int i = 0; i < m->KhdCnt; ++i) {
                m->Khdx[i] = I32(handles + 8 * i);
                m->Khdy[i] = I32(handles + 8 * i + 4);
            }
        }
    }
    for (int k = 0; k < kites; ++k) {
        const std::uint8_t* kite = r.Take(kKitePointsBytes + 12);
        if (!kite) return false;
        if (!m || k >= kMaxKites) continue;
        for (int y = 0; y < kMaxKitePoints; ++y)
            for (int x = 0; x < kMaxKitePoints; ++x) {
                const std::uint8_t* pt = kite + (y * kMaxKitePoints + x) * 8;
                m->Kpx[k][x][y] = I32(pt);
                m->Kpy[k][x][y] = I32(pt + 4);
            }
        m->Kmcx[k] = I32(kite + kKitePointsBytes);
        m->Kmcy[k] = I32(kite + kKitePointsBytes + 4);
        m->Kscl[k] = I32(kite + kKitePointsBytes + 8) / 100000.0;
    }
    if (!r.Skip(kSpareSize)) return false;
    // The second handle block: nothing reads it, but its counts size it.
    const std::uint8_t* second = r.Take(28);
    if (!second) return false;
    const std::int32_t secondHandles = I32(second);
    if (secondHandles < 0 || !Skip64(r, std::int64_t(secondHandles) * 8)) return false;
    if (!Skip64(r, std::int64_t(kites) * (kKitePointsBytes + 12 + 32))) return false;
    if (!r.Skip(kSpareSize)) return false;
    if (m && storedHandles == kStoredOldHandles) {
        for (int pass = 0; pass < 2; ++pass) {
            if (alternate)
                MeshForm->KiteHandleChangeX(page);
            else
                MeshForm->KiteHandleChange(page);
        }
    }
    return true;
}

bool SceneReader::ReadMeshes()
{
    LayerForm->InitMesh();
    LayerForm->InitMeshX();
    const std::size_t nameBytes = h.version >= 11 ? 257 : 31;
    std::vector<QString> names;
    for (int rec = 0; rec < h.meshCount; ++rec) {
        const std::size_t start = r.Position();
        const std::uint8_t* lead = r.Take(5);
        if (!lead) return false;
        // The unevenness side decides the tables made with the record: the
        // first record sets it, every other record must agree.
        int side = 0;
        if (!PeekUnevenSize(nameBytes, side)) return false;
        if (rec == 0) {
            if (side < 0 || std::int64_t(side) * side * kMaterialSlots > std::int64_t(r.Remaining())) return false;
            mf.MeshUnevenSize = side;
        }
        const std::uint8_t* nameField = r.Take(nameBytes);
        if (!nameField) return false;
        const bool shown = lead[0] != 0;
        const int maskLink = I32(lead + 1);
        const QString full = AnsiField(nameField, nameBytes);
        char16_t cut[257];
        char16_t folder[260];
        StrToFixed(cut, full);
        const bool atMark = mf.GetTextureDirectory(cut, folder);
        const QString title = FixedToStr(cut);

        const auto found = std::find(names.begin(), names.end(), title);
        if (found == names.end()) {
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
        if (owner && atMark != owner->AtMarkFlag && mf.MeshPageCntX < kMaxMeshPages && LayerForm->MakeMeshX()) {
            q = mf.MeshPageCntX - 1;
            alt = mf.MeshX[q];
            owner->ExtendMeshPage = q;
            alt->MaskDefinePage = maskLink;
            if (atMark) std::memcpy(owner->PageDirectory, folder, sizeof folder);
            alt->AtMarkFlag = atMark;
        }
        if (!ReadMeshBody(alt, true, q) || !RecordInStep(start)) return false;
    }
    return true;
}

bool SceneReader::ReadPanel(std::int64_t panelStart)
{
    bool usable = h.version >= 14 && h.panelRowSize >= qva::kPanelRowSize && h.panelRows <= qva::kMaxPanelRows;
    if (usable && r.Seek(std::size_t(panelStart))) {
        mf.MeshPanelCnt = h.panelRows;
        for (int i = 0; i < h.panelRows && usable; ++i) {
            const std::uint8_t* row = r.Take(std::size_t(h.panelRowSize));
            if (!row) {
                usable = false;
                break;
            }
            TMf::MESHPANELTABLE& t = mf.MeshPanelTable[i];
            t.Front = I32(row);
            t.Kind = I32(row + 4);
            t.FolderShow = I32(row + 8) != 0;
            t.FolderPlusMinus = I32(row + 12) != 0;
            StrToFixed(t.FolderName, AnsiField(row + 16, 31));
        }
    } else {
        usable = false;
    }
    // Rows that do not name each mesh once (a damaged table, or meshes that
    // stopped early) would send the panel to records that are not there.
    if (!usable || !qva::PanelMapsMeshes(mf)) qva::RebuildPanelFromGroups(mf);
    return true;
}

bool Fail()
{
    ShowFileError(SceneReadErrorText(Mf ? Mf->WindowsLanguage : 0));
    return false;
}
}  // namespace

bool TFileAc::QVALoadFromFile(UnicodeString usFileName, int& iWidth, int& iHeight)
{
    BinaryFile file;
    if (!file.Open(usFileName)) return Fail();
    BinaryReader& r = file.Reader();
    const std::uint8_t* headerBytes = r.Take(qva::kHeaderSize);
    if (!headerBytes) return Fail();
    Header h;
    if (!qva::ParseHeader(headerBytes, h)) return Fail();
    iWidth = h.width;
    iHeight = h.height;
    const std::int64_t announced = qva::AnnouncedFileSize(h);
    if (announced < 0 || announced != std::int64_t(r.Size())) return Fail();
    const int masks = h.maskCount == 0 ? 1 : h.maskCount;
    if (masks > kMaxMaskPages || h.meshCount > kMaxMeshPages) return Fail();

    TMf& mf = *Mf;
    mf.HouseDistanceSetFlag = h.distanceFlag;
    if (h.distanceFlag) {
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
    if (!mf.MakeBInfo(h.width, h.height)) return Fail();

    SceneReader reader{r, h, mf};
    if (!reader.ReadLayers()) return Fail();
    if (h.version <= 1) {
        LayerForm->InitMask();
        if (!LayerForm->MakeMask()) return Fail();
        return true;
    }
    if (!reader.ReadMasks()) return Fail();
    // The layers and masks must have ended where the header puts the meshes.
    const std::int64_t meshStart = announced - std::int64_t(h.meshCount) * qva::MeshRecordSize(h.version) -
                                   (h.materialMode != 0 ? h.materialTotal : 0) -
                                   (h.version >= 14 ? std::int64_t(h.panelRows) * h.panelRowSize +
                                                          qva::kPanelTrailerSize
                                                    : 0);
    if (std::int64_t(r.Position()) != meshStart) return Fail();
    // The panel table closes the file; it is found from the end, so that it
    // is read also when the meshes stopped early.
    const std::int64_t panelStart =
        announced - (std::int64_t(h.panelRows) * h.panelRowSize + qva::kPanelTrailerSize);
    if (!reader.ReadMeshes()) return Fail();
    reader.ReadPanel(panelStart);
    mf.MeshActivePage = mf.MeshPageCnt - 1;
    MakeMeshLayerPlane();
    return true;
}
