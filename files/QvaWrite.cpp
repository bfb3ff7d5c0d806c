// Writing the scene the main form holds as a QVA file.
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
#include "mainwindow/Main.h"
#include "model/ImageGeometry.h"
#include "platform/AnsiCodec.h"
#include "platform/BinaryFile.h"
#include "platform/Files.h"
#include "platform/Paths.h"

#include <QFile>
#include <QStringList>

#include <cmath>
#include <cstring>
#include <vector>

namespace qva {
namespace {
using MESH = TMf::MESH;

constexpr int kSpareSize = 254;

void PutAnsi(BinaryWriter& w, const QString& text, std::size_t size)
{
    std::vector<char> field(size);
    AnsiToField(field.data(), size, text, false);
    w.PutBytes(field.data(), size);
}

// The first `bytes` bytes of a wide field in UTF-16LE.
void PutUtf16(BinaryWriter& w, const char16_t* text, std::size_t capacity, std::size_t bytes)
{
    for (std::size_t i = 0; i < bytes; ++i) {
        const std::size_t unit = i / 2;
        const char16_t c = unit < capacity ? text[unit] : 0;
        w.PutU8(std::uint8_t(i % 2 == 0 ? c & 0xFF : c >> 8));
    }
}

// Writes an int32 at a fixed offset of a record buffer.
void Set32(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v)
{
    for (int k = 0; k < 4; ++k) b[at + k] = std::uint8_t(std::uint32_t(v) >> (8 * k));
}
void Set16(std::vector<std::uint8_t>& b, std::size_t at, int v)
{
    b[at] = std::uint8_t(v);
    b[at + 1] = std::uint8_t(unsigned(v) >> 8);
}

std::int32_t Scaled(double value, double by) { return std::int32_t(std::trunc(value * by)); }

void PutMeshRecord(BinaryWriter& w, const TMf& mf, const MESH& m, int v, bool keepNames)
{
    const bool newKites = v >= 5;
    const int handles = newKites ? kMaxKiteHandles : 5;
    const int kites = newKites ? kMaxKites : 16;
    const int side = mf.MeshUnevenSize;

    w.PutU8(m.PageShow ? 1 : 0);
    w.PutI32(m.MaskDefinePage);
    // A page made in the program may not have its full name yet.
    QString name = FixedToStr(m.OriginalPageName);
    if (name.isEmpty()) name = FixedToStr(m.PageName);
    PutAnsi(w, name, v >= 11 ? 257 : 31);

    std::vector<std::uint8_t> head(254, 0);
    Set32(head, 0, m.Type);
    Set32(head, 4, m.DisplayMode);
    Set32(head, 8, m.MeshMapMethod ? 1 : 0);
    Set32(head, 12, m.BaseColor);
    for (int k = 0; k < 3; ++k) Set32(head, 16 + 4 * k, m.Color[k]);
    Set32(head, 28, side);
    Set32(head, 32, m.ExecuteMode);
    Set32(head, 36, m.ExecuteClar);
    int layerLink = m.LayerDefinePage;
    if (layerLink > 0 && layerLink <= kMaxLayerPages) layerLink = mf.Layer[layerLink - 1].PageFront + 1;
    Set32(head, 40, layerLink);
    Set32(head, 44, kites);
    if (v >= 10) {
        std::vector<char> group(31);
        AnsiToField(group.data(), 31, FixedToStr(m.GroupName), false);
        std::memcpy(head.data() + 48, group.data(), 31);
        Set32(head, 80, m.MaskEdgeWaterMode);
    }
    w.PutBytes(head.data(), head.size());

    if (v >= 12) {
        std::vector<std::uint8_t> mix(64, 0);
        Set32(mix, 0, m.MixFlag ? 1 : 0);
        Set32(mix, 4, m.MixGraphCnt);
        for (int j = 0; j < kMaterialSlots; ++j) {
            Set32(mix, 8 + 8 * j, m.MixArrangeRead[j] ? 1 : 0);
            Set32(mix, 12 + 8 * j, m.MixArrangePer[j]);
            mix[34 + j] = m.MatArrangeMode[j] ? 1 : 0;
        }
        w.PutBytes(mix.data(), mix.size());
        w.PutBytes(m.MixArrangeRandom, sizeof m.MixArrangeRandom);
    }

    for (int j = 0; j < kMaterialSlots; ++j) {
        w.PutI32(m.MaterialReadFlag[j] ? 1 : 0);
        if (keepNames)
            PutUtf16(w, m.TextureName[j], 260, 260);
        else
            w.PutZeros(260);
        if (v >= 13) {
            PutUtf16(w, m.MaterialName[j], 257, 257);
            w.PutZeros(750);
        }
        std::vector<std::uint8_t> p(100, 0);
        Set32(p, 0, Scaled(m.MatCntX[j], 10000.0));
        Set32(p, 4, Scaled(m.MatCntY[j], 10000.0));
        p[8] = m.MatMethodMode[j] ? 1 : 0;
        p[9] = m.GradFlag[j] ? 1 : 0;
        p[10] = std::uint8_t(m.GradType[j]);
        for (int k = 0; k < 4; ++k) p[11 + k] = std::uint8_t(m.GradColor[j][k]);
        p[15] = std::uint8_t(m.ClarFlag[j]);
        for (int k = 0; k < 3; ++k) p[16 + k] = std::uint8_t(m.ClarColor[j][k]);
        p[19] = std::uint8_t(m.ClarRange[j]);
        p[20] = std::uint8_t(m.MeshRotateMode[j]);
        p[21] = m.UnevenFlag[j] ? 1 : 0;
        p[22] = m.MaterialColorFlag[j] ? 1 : 0;
        for (int k = 0; k < 3; ++k) p[26 + k] = std::uint8_t(m.MaterialColorRGB[j][k]);
        Set16(p, 29, m.AutoSetX[j][0]);
        Set16(p, 31, m.AutoSetY[j][0]);
        Set16(p, 33, m.AutoSetX[j][1]);
        Set16(p, 35, m.AutoSetY[j][1]);
        Set32(p, 37, m.AutoSetSize[j][0]);
        Set32(p, 41, m.AutoSetSize[j][1]);
        p[45] = m.RandomFlag[j] ? 1 : 0;
        Set16(p, 46, kRandomTiles);
        Set16(p, 48, kRandomTiles);
        p[50] = m.ShadowFlag[j] ? 1 : 0;
        Set32(p, 52, Scaled(m.EstimateCoef[j], 10000.0));
        Set16(p, 56, m.TolvexJMatSelect);
        Set16(p, 58, m.TolvexJIvraMatGroundSelect);
        Set16(p, 60, m.IvraGlazingBaseColor + 256);
        Set16(p, 62, m.DropShadowFlag[j] ? 1 : 0);
        Set32(p, 64, m.DropShadowSize[j][0]);
        Set16(p, 68, m.DropShadowSize[j][1]);
        Set16(p, 70, m.DropShadowSize[j][2]);
        w.PutBytes(p.data(), p.size());
        if (v >= 6) {
            for (int y = 0; y < kRandomTiles; ++y)
                for (int x = 0; x < kRandomTiles; ++x) {
                    w.PutU8(m.RandomTable[j][x][y]);
                    w.PutZeros(3);
                }
        }
        const std::size_t unevenBytes = std::size_t(side) * std::size_t(side);
        if (m.UnevenTable[j]) {
            w.PutBytes(m.UnevenTable[j], unevenBytes);
        } else {
            const std::vector<std::uint8_t> flat(unevenBytes, kUnevenFlat);
            w.PutBytes(flat.data(), flat.size());
        }
    }

    w.PutI32(m.Mcnt[0]);
    w.PutI32(m.Mcnt[1]);
    for (int y = 0; y < kMaxGridPoints; ++y)
        for (int x = 0; x < kMaxGridPoints; ++x) {
            w.PutI32(m.Mpx[x][y]);
            w.PutI32(m.Mpy[x][y]);
        }
    w.PutZeros(kSpareSize);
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
        const int at = newKites ? i : 2 * i;
        w.PutI32(m.Khdx[at]);
        w.PutI32(m.Khdy[at]);
    }
    for (int k = 0; k < kites; ++k) {
        for (int y = 0; y < kMaxKitePoints; ++y)
            for (int x = 0; x < kMaxKitePoints; ++x) {
                w.PutI32(m.Kpx[k][x][y]);
                w.PutI32(m.Kpy[k][x][y]);
            }
        w.PutI32(m.Kmcx[k]);
        w.PutI32(m.Kmcy[k]);
        w.PutI32(Scaled(m.Kscl[k], 100000.0));
    }
    w.PutZeros(kSpareSize);
    w.PutI32(handles);
    for (int value : {2, 0, 10, 2, 2, 2}) w.PutI32(value);
    w.PutZeros(std::size_t(handles) * 8);
    for (int k = 0; k < kites; ++k) {
        w.PutZeros(kMaxKitePoints * kMaxKitePoints * 8);
        w.PutI32(0);
        w.PutI32(0);
        w.PutI32(100000);
        w.PutZeros(2 * 2 * 8);
    }
    w.PutZeros(kSpareSize);
}

bool MaskWritten(const TMf::MASK& mask)
{
    return mask.PageMake && mask.Table && mask.Width > 0 && mask.Height > 0;
}
}  // namespace

bool SerializeScene(TMf& mf, const WriteOptions& options, QByteArray& out, QStringList* pageNames)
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

    const BYTE* photo = (mf.BmeFileExistence && mf.BImageM) ? mf.BImageM : mf.BImage;
    int tw = 0, th = 0;
    ThumbnailSize(W, H, tw, th);
    const std::int64_t thumbBytes = RowBytes(tw) * th + 2;
    const std::int64_t photoBytes = RowBytes(W) * H;

    const int maskPages = std::max(mf.MaskPageCnt, 1);
    std::int64_t maskBytes = 0;
    for (int i = 0; i < mf.MaskPageCnt; ++i)
        if (MaskWritten(mf.Mask[i])) maskBytes += std::int64_t(mf.Mask[i].Width) * mf.Mask[i].Height;

    BinaryWriter w;
    std::vector<std::uint8_t> header(kHeaderSize, 0);
    header[0] = 'Q';
    header[1] = VersionChar(v);
    Set32(header, 2, std::int32_t(std::int64_t(W) * H * 3 + 254));
    Set32(header, 10, kHeaderSize);
    Set32(header, 14, 40);
    Set32(header, 18, W);
    Set32(header, 22, H);
    Set16(header, 26, 1);
    Set16(header, 28, 24);
    Set32(header, 30, kHeaderSize);
    Set32(header, 34, tw);
    Set32(header, 38, th);
    Set32(header, 50, std::int32_t(kHeaderSize + thumbBytes));
    Set32(header, 90, 0);
    Set32(header, 94, std::int32_t(maskBytes));
    Set16(header, 100, v >= 2 ? maskPages : 0);
    Set16(header, 102, int(records.size()));
    Set16(header, 104, keepNames ? 0 : 1);
    Set32(header, 106, 0);
    Set32(header, 160, mf.TolvexJQvaNumber);
    Set16(header, 164, v >= 14 ? mf.MeshPanelCnt : 0);
    Set16(header, 166, kPanelRowSize);
    w.PutBytes(header.data(), header.size());

    std::vector<BYTE> thumb(std::size_t(thumbBytes), 0);
    PFileCom->Stretch(W, H, photo, tw, th, thumb.data());
    w.PutBytes(thumb.data(), thumb.size());

    std::vector<std::uint8_t> background(kLayerRecordSize, 0);
    background[0] = 1;
    Set32(background, 1, 255);
    {
        std::vector<char> name(31);
        AnsiToField(name.data(), 31, options.backgroundName, false);
        std::memcpy(background.data() + 5, name.data(), 31);
    }
    w.PutBytes(background.data(), background.size());
    w.PutZeros(std::size_t(W) * std::size_t(H));
    w.PutBytes(photo, std::size_t(photoBytes));
    if (v <= 1) {
        out = w.Bytes();
        return true;
    }

    for (int i = 0; i < maskPages; ++i) {
        const bool real = i < mf.MaskPageCnt;
        const TMf::MASK empty;
        const TMf::MASK& mask = real ? mf.Mask[i] : empty;
        const bool exists = MaskWritten(mask);
        std::vector<std::uint8_t> rec(kMaskRecordSize, 0);
        std::vector<char> name(31);
        AnsiToField(name.data(), 31, FixedToStr(mask.PageName), false);
        std::memcpy(rec.data(), name.data(), 31);
        if (v >= 4 && exists) {
            Set16(rec, 32, 1);
            Set16(rec, 36, mask.Pos.x & 0xFFFF);
            Set16(rec, 40, mask.Pos.y & 0xFFFF);
            Set16(rec, 44, mask.Width);
            Set16(rec, 48, mask.Height);
            Set16(rec, 52, mask.ColorNumber);
        }
        w.PutBytes(rec.data(), rec.size());
        if (v >= 4) {
            if (exists) w.PutBytes(mask.Table, std::size_t(mask.Width) * std::size_t(mask.Height));
            continue;
        }
        // Versions 2 and 3 hold every page over the whole scene.
        std::vector<std::uint8_t> full(std::size_t(W) * std::size_t(H), 0);
        if (exists)
            for (int y = 0; y < mask.Height; ++y)
                for (int x = 0; x < mask.Width; ++x) {
                    const int px = x + mask.Pos.x;
                    const int py = y + mask.Pos.y;
                    if (px < 0 || py < 0 || px >= W || py >= H) continue;
                    full[std::size_t(py) * W + px] = mask.Table[std::size_t(y) * mask.Width + x];
                }
        w.PutBytes(full.data(), full.size());
    }

    QStringList names;
    for (const MESH* m : records) {
        PutMeshRecord(w, mf, *m, v, keepNames);
        QString name = FixedToStr(m->OriginalPageName);
        if (name.isEmpty()) name = FixedToStr(m->PageName);
        names << name << FixedToStr(m->GroupName);
    }

    if (v >= 14) {
        int counter = int(records.size()) - 1;
        for (int i = 0; i < mf.MeshPanelCnt; ++i) {
            const TMf::MESHPANELTABLE& row = mf.MeshPanelTable[i];
            std::vector<std::uint8_t> b(kPanelRowSize, 0);
            Set32(b, 0, counter);
            if (row.Kind != 2) --counter;
            Set32(b, 4, row.Kind);
            Set32(b, 8, row.FolderShow ? 1 : 0);
            Set32(b, 12, row.FolderPlusMinus ? 1 : 0);
            std::vector<char> name(31);
            AnsiToField(name.data(), 31, FixedToStr(row.FolderName), false);
            std::memcpy(b.data() + 16, name.data(), 31);
            w.PutBytes(b.data(), b.size());
        }
        w.PutI32(mf.MeshPanelActive);
        w.PutZeros(kPanelTrailerSize - 4);
    }
    if (pageNames) *pageNames = names;
    out = w.Bytes();
    return true;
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
    TMf& mf = *Mf;
    if (FileExists(usFileName) && FileIsReadOnly(usFileName) && !FileSetReadOnly(usFileName, false)) return false;
    mf.LayerPageCnt = 0;
    qva::WriteOptions options;
    options.backgroundName = BackgroundName(mf.WindowsLanguage);
    QByteArray bytes;
    QStringList names;
    if (!qva::SerializeScene(mf, options, bytes, &names) || !WriteFileAtomic(usFileName, bytes)) {
        ShowFileError(SceneWriteErrorText(mf.WindowsLanguage, usFileName));
        return false;
    }
    if (mf.WindowsLanguage == 2) {
        QByteArray list("\xEF\xBB\xBF");
        list += "0\r\n";
        for (const QString& name : names) list += name.toUtf8() + "\r\n";
        WriteFileAtomic(qva::SideFileName(usFileName, QStringLiteral(".uni")), list);
    }
    return true;
}
