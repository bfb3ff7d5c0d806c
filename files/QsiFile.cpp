// The house-structure file beside a scene: read into the house model (after
// the whole file was checked), written back in place for the polygons, and
// the scan-line polygon fill into a mask page.

#include "files/FileAc.h"
#include "files/FileMessage.h"
#include "files/QsiFormat.h"
#include "files/TextureDirectory.h"

#include "common/CalcCom.h"
#include "model/ModelHost.h"
#include "common/ImageGeometry.h"
#include "model/Layer.h"
#include "platform/AnsiCodec.h"
#include "platform/BinaryFile.h"
#include "platform/Memory.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A null ModelHost is allowed for, so the message can be built before the host exists. Language
// value 2 selects the Chinese text and all other values the Japanese one.
QString InvalidFileText(const QString& path)
{
    if (ModelHost && ModelHost->Language() == 2) return path + QStringLiteral("\n此文件不能读取。\n这个合并的网状文件无效。");
    return path + QStringLiteral("\nこのﾌｧｲﾙは読み取れません。\nこのﾒｯｼｭ統合ﾌｧｲﾙは無効です。");
}

QString NewerVersionText(const QString& path)
{
    if (ModelHost && ModelHost->Language() == 2) return path + QStringLiteral("\n因新版本此文件 不能读取。");
    return path + QStringLiteral("\nこのﾌｧｲﾙは新しいﾊﾞｰｼﾞｮﾝのため読み取れません。");
}

// The error state is tested after readAll because a read that breaks off still hands back the
// bytes it got. On failure the caller must not use bytes, which may hold part of the file.
bool ReadWhole(const QString& path, QByteArray& bytes)
{
    QString resolved;
    if (!ResolveExisting(path, resolved)) return false;
    QFile f(resolved);
    if (!f.open(QIODevice::ReadOnly)) return false;
    bytes = f.readAll();
    return f.error() == QFileDevice::NoError;
}

// A textual prefix test, so path must already be cleaned. The slash added to the root keeps
// neighbours apart: with root "/a/b" the path "/a/bc/x" is refused, since the prefix compared is
// "/a/b/". An empty root contains nothing, and the root folder itself does not count as inside.
bool Inside(const QString& path, const QString& root)
{
    if (root.isEmpty()) return false;
    QString r = QDir::cleanPath(root);
    if (!r.endsWith(u'/')) r += u'/';
    return path.startsWith(r);
}

}  // namespace

// The file a stored picture path names, when it lies inside the scene's
// folder or the program's texture root. A UNC path, or one whose ".."
// leaves those roots, names no picture; a drive path is read without its
// drive letter, and one that lies elsewhere falls back to its file name in
// the scene's folder.
bool ResolveHousePicture(const QString& stored, const QString& sceneFolder, const QString& textureRoot,
                         QString& resolved)
{
    if (stored.isEmpty() || stored.contains(QChar(0))) return false;
    if (stored.startsWith(QStringLiteral("\\\\")) || stored.startsWith(QStringLiteral("//"))) return false;
    QString p = PathFromStored(stored);
    // "C:/pics/a.bmp" goes on as "/pics/a.bmp" and takes the absolute branch below, while
    // "C:a.bmp" becomes the relative "a.bmp".
    if (p.size() >= 2 && p.at(1) == u':' && p.at(0).isLetter()) p = p.mid(2);
    // The path is compared part by part, so a file name such as "a..b.bmp" is not mistaken for a
    // step upwards.
    if (p.split(u'/').contains(QStringLiteral(".."))) {
        // ".." is allowed only while the path stays inside a root.
        const QString clean = QDir::cleanPath(p.startsWith(u'/') ? p : sceneFolder + u'/' + p);
        // With the scene in "/s/h", "../h/a.bmp" cleans to "/s/h/a.bmp" and passes, while
        // "../x.bmp" cleans to "/s/x.bmp" and is refused unless the texture root holds it.
        // Cleaning has to come first, because the prefix test does not see through "..".
        if (!Inside(clean, sceneFolder) && !Inside(clean, textureRoot)) return false;
        p = clean;
    }
    if (p.startsWith(u'/')) {
        const QString clean = QDir::cleanPath(p);
        if ((Inside(clean, sceneFolder) || Inside(clean, textureRoot)) && FileExists(clean)) {
            resolved = ResolvePath(clean);
            return true;
        }
        QString joined;
        // Fallback for scenes moved from another machine's folders: "/pics/a.bmp" is looked up as
        // "a.bmp" beside the scene. A path that cleans to "/" leaves an empty name and is refused.
        const QString name = clean.mid(clean.lastIndexOf(u'/') + 1);
        if (!name.isEmpty() && ConfinePath(sceneFolder, name, joined) && FileExists(joined)) {
            resolved = ResolvePath(joined);
            return true;
        }
        return false;
    }
    QString joined;
    // A relative path without ".." is looked for in the scene's folder alone; the texture root is
    // not searched for it.
    if (!ConfinePath(sceneFolder, p, joined) || !FileExists(joined)) return false;
    resolved = ResolvePath(joined);
    return true;
}

namespace {

// Spreads one parsed page over the model's parallel arrays, all indexed by slot. The slot and the
// polygon and point counts are not checked here: Parse and Arrange have to bound them first.
void StorePage(TModelHost& mf, int slot, const qsi::Page& p)
{
    mf.HousePolyCount[slot] = int(p.polygons.size());
    mf.HColor[slot] = p.color;
    mf.HousePageName[slot] = p.name;
    mf.HType[slot] = p.type;
    mf.HMatAutoFlag[slot] = p.matAuto;
    mf.HGradFlag[slot] = p.grad;
    mf.HSideFlag[slot] = p.side;
    mf.HMatColFlag[slot] = p.matCol;
    mf.HShadowFlag[slot] = p.shadow;
    mf.HMatOffset[slot][0] = p.matOffset[0];
    mf.HMatOffset[slot][1] = p.matOffset[1];
    // The file holds these counts in tenths, so a stored 25 becomes 2.5. Dividing by 10.0 rather
    // than 10 keeps the fraction.
    mf.HMatCntX[slot] = p.cntX10 / 10.0;
    mf.HMatCntY[slot] = p.cntY10 / 10.0;
    mf.HGradNumber[slot] = p.gradNumber;
    mf.HGradType[slot] = p.gradType;
    mf.HGradDirection[slot] = p.gradDirection;
    std::copy(std::begin(p.gradColor), std::end(p.gradColor), mf.HGradColor[slot]);
    std::copy(std::begin(p.sidePos), std::end(p.sidePos), mf.HSidePos[slot]);
    mf.HSideColor[slot] = p.sideColor;
    mf.HSideLine[slot] = p.sideLine;
    std::copy(std::begin(p.matColor), std::end(p.matColor), mf.HMatColor[slot]);
    std::copy(std::begin(p.shadowSize), std::end(p.shadowSize), mf.HShadowSize[slot]);
    mf.HShadowSun[slot] = p.shadowSun;
    mf.HSideMethod[slot] = p.sideMethod;
    mf.HouseGroupName[slot] = p.group;
    mf.HBaseColor[slot] = p.baseColor;
    mf.HExecuteMode[slot] = p.executeMode;
    mf.HouseQuenzMatGroundSelect[slot] = p.groundSelect;
    mf.HouseQuenzGlazingBaseColor[slot] = p.glazingBase;
    for (std::size_t h = 0; h < p.polygons.size(); ++h) {
        const auto& poly = p.polygons[h];
        // Polygons are flat lists of x, y, x, y, so 8 values make 4 points.
        mf.HouseCount[slot][h] = int(poly.size() / 2);
        // The copy relies on the points of one polygon lying in the model as consecutive int pairs
        // from point 0 on. Empty polygons are passed over because their data pointer may be null.
        if (!poly.empty()) std::memcpy(mf.HousePoint(slot, int(h), 0), poly.data(), poly.size() * sizeof(int));
    }
}

// Shadow records carry just a name, a type, sizes and polygons, so the slot's other arrays keep
// what they held. The polygon copy follows the same layout as StorePage.
void StoreShadowPage(TModelHost& mf, int slot, const qsi::Page& p)
{
    mf.HousePolyCount[slot] = int(p.polygons.size());
    mf.HousePageName[slot] = p.name;
    mf.HType[slot] = p.type;
    std::copy(std::begin(p.shadowSize), std::end(p.shadowSize), mf.HShadowSize[slot]);
    for (std::size_t h = 0; h < p.polygons.size(); ++h) {
        const auto& poly = p.polygons[h];
        mf.HouseCount[slot][h] = int(poly.size() / 2);
        if (!poly.empty()) std::memcpy(mf.HousePoint(slot, int(h), 0), poly.data(), poly.size() * sizeof(int));
    }
}

// Fills the picture slots from either form of the file: paths to resolve, or pixels embedded in
// the file. The slot equals the picture's position in the file, which is the number the
// assignments refer to, so a picture that fails must not move the later ones up.
void StorePictures(TModelHost& mf, const qsi::File& f, const QString& path)
{
    const QString sceneFolder = QDir::cleanPath(ExtractFilePath(ResolvePath(path)));
    const QString textureRoot = mf.ProgramFolder() + TextureRootName(mf.Language());
    for (std::size_t i = 0; i < f.pictures.size(); ++i) {
        const qsi::Picture& pic = f.pictures[i];
        const int slot = int(i);
        if (!f.noFileNames) {
            QString resolved;
            if (ResolveHousePicture(pic.path, sceneFolder, textureRoot, resolved)) {
                mf.HouseWindowMatFullName[slot] = resolved;
            } else {
                // Not read: neither this path nor an old embedded picture stands in.
                mf.HouseWindowMatFullName[slot].clear();
                MemRelease(mf.BImgMulti[slot]);
                FreeBitmapInfo(mf.BInfMulti[slot]);
                // An empty path means no picture was named, so it is cleared without a log entry.
                if (!pic.path.isEmpty()) mf.ModelLog(QStringLiteral("House picture not used: ") + pic.path);
            }
            continue;
        }
        mf.HouseWindowMatFullName[slot].clear();
        // If the bitmap cannot be made, this slot stays without a name and the loading goes on
        // with the next picture.
        if (!mf.MakeBInfMulti(slot, pic.width, pic.height)) continue;
        // A stored block is two bytes longer than its pixel rows, see PictureBlockBytes. For 3 by
        // 2 pixels it has 26 bytes, and with a biSizeImage of 24 just those 24 are copied, so the
        // target is not overrun.
        std::memcpy(mf.BImgMulti[slot], pic.pixels.constData(),
                    std::min<std::size_t>(std::size_t(pic.pixels.size()), mf.BInfMulti[slot]->biSizeImage));
    }
}

}  // namespace

// Parsing and arranging work on local objects, and the model is first touched when both have
// succeeded, so a refused file leaves the open house as it was. After that the result also depends
// on the layers being made at the end.
bool TFileAc::LoadMeshIntegrate(UnicodeString sFileName)
{
    TModelHost& mf = *ModelHost;
    QByteArray bytes;
    if (!mf.HouseArea || !ReadWhole(sFileName, bytes)) {
        ShowFileError(InvalidFileText(sFileName));
        return false;
    }
    qsi::File f;
    const qsi::Result result = qsi::Parse(bytes, f);
    // Tested before the general failure because it has its own message; f is then filled no
    // further than the version.
    if (result == qsi::Result::NewerVersion) {
        ShowFileError(NewerVersionText(sFileName));
        return false;
    }
    qsi::Arranged a;
    // The order of the two tests matters: Arrange divides by f.baseDot, which is known to be
    // positive only after Parse has returned Ok.
    if (result != qsi::Result::Ok || !qsi::Arrange(f, a)) {
        ShowFileError(InvalidFileText(sFileName));
        return false;
    }
    // The file is whole and inside every limit: now it becomes the model.
    mf.HouseDistanceSetFlag = true;
    mf.HouseDistanceBaseDot = a.baseDot;
    // This is the length Arrange rounded down to a multiple of baseDot, not the stored f.len.
    mf.HouseDistanceLen = a.len;
    mf.HouseDistancePoint[0] = f.point[0];
    mf.HouseDistancePoint[1] = f.point[1];
    mf.HouseDistanceKeyBoard = f.keyboard;
    mf.HouseSashMode = f.sash;
    // Version 0 files hold no names, so the model keeps the ones it has.
    if (f.version >= 1) {
        // The print sheets keep the names as wide text.
        StrToFixed(mf.HouseDunmorUserName, AnsiDecodeField(f.user.constData(), std::size_t(f.user.size())));
        StrToFixed(mf.HouseDunmorCorpName, AnsiDecodeField(f.corp.constData(), std::size_t(f.corp.size())));
    }
    mf.HousePageCnt = int(a.pages.size());
    for (int slot = 0; slot < mf.HousePageCnt; ++slot) {
        StorePage(mf, slot, a.pages[std::size_t(slot)]);
        // Loading resets the drawing order to the slot order. SaveMeshIntegrate goes through this
        // table to find the slot that belongs to a page of the file.
        mf.HousePageFront[slot] = slot;
    }
    mf.HouseShadowPageCnt = int(a.shadows.size());
    for (int i = 0; i < mf.HouseShadowPageCnt; ++i) StoreShadowPage(mf, kHouseShadowFirst + i, a.shadows[std::size_t(i)]);
    StorePictures(mf, f, sFileName);
    // Arrange has already range-checked these entries and moved their page numbers past a rear
    // page, changing f itself, so they can be copied as they are.
    mf.HouseMultiDispCnt = int(f.assignments.size());
    for (int i = 0; i < mf.HouseMultiDispCnt; ++i) {
        mf.HouseMultiDispPage[i] = f.assignments[std::size_t(i)].page;
        mf.HouseMultiDispHead[i] = f.assignments[std::size_t(i)].head;
        mf.HouseMultiDispMat[i] = f.assignments[std::size_t(i)].picture;
    }
    // One mesh page per house page.
    LayerForm->InitMesh();
    LayerForm->InitMeshX();
    // MakeMesh has to raise MeshPageCnt; the index before the call is then that of the new page.
    // The loop ends at the page limit or at the first mesh that was not made, so there may be
    // fewer mesh pages than house pages.
    for (int p = 0; p < mf.HousePageCnt && mf.MeshPageCnt < kMaxMeshPages; ++p) {
        const int before = mf.MeshPageCnt;
        if (!LayerForm->MakeMesh() || mf.MeshPageCnt == before || !mf.Mesh[before]) break;
        StrToFixed(mf.Mesh[before]->PageName, mf.HousePageName[p]);
    }
    // The last mesh made becomes the active one; a count of 0 gives -1.
    mf.MeshActivePage = mf.MeshPageCnt - 1;
    // Without its layers the scene cannot be shown.
    return MakeMeshLayerPlane();
}

// Reads the existing file again, puts the model's points into its ordinary pages and writes it
// back. The file must therefore exist and parse, and exterior and shadow polygons are taken from
// the file, not the model. Writing comes last, so every refusal before it leaves the file
// unchanged.
bool TFileAc::SaveMeshIntegrate(UnicodeString asFileName)
{
    TModelHost& mf = *ModelHost;
    QByteArray bytes;
    qsi::File f;
    if (!mf.HouseArea || !ReadWhole(asFileName, bytes) || qsi::Parse(bytes, f) != qsi::Result::Ok) {
        ShowFileError(InvalidFileText(asFileName));
        return false;
    }
    // The polygon section of the file, page by page, from the model's slots
    // in drawing order; the counts must be those stored, so nothing that
    // follows is overwritten.
    // With a rear page in slot 0 the file's pages stand one order position later.
    const std::size_t shift = qsi::HasRearPage(f) ? 1 : 0;
    for (std::size_t p = 0; p < f.pages.size(); ++p) {
        // With a rear page, page 0 of the file is looked up at order position 1. A position past
        // the table gives -1 and is refused below.
        const int slot = p + shift < std::size_t(kHousePages) ? mf.HousePageFront[p + shift] : -1;
        qsi::Page& page = f.pages[p];
        if (slot < 0 || slot >= kHousePages || mf.HousePolygons(slot) != int(page.polygons.size())) {
            ShowFileError(InvalidFileText(asFileName));
            return false;
        }
        for (std::size_t h = 0; h < page.polygons.size(); ++h) {
            auto& poly = page.polygons[h];
            if (mf.HousePolygonPoints(slot, int(h)) != int(poly.size() / 2)) {
                ShowFileError(InvalidFileText(asFileName));
                return false;
            }
            // The reverse of the copy in StorePage; the equal point counts just tested keep it
            // within both buffers.
            if (!poly.empty()) std::memcpy(poly.data(), mf.HousePoint(slot, int(h), 0), poly.size() * sizeof(int));
        }
    }
    // Same counts, same layout: only the point values differ from the stored file.
    const QByteArray out = qsi::Encode(f);
    // Parse drops pictures beyond kHousePictures and does not look at bytes after the last block,
    // and Encode writes neither. Such a file would come out shorter, so it is refused here instead
    // of being cut.
    if (out.size() != bytes.size()) {
        ShowFileError(InvalidFileText(asFileName));
        return false;
    }
    return WriteFileAtomic(ResolvePath(asFileName), out);
}

// Lists where the outline crosses row iY, sorted by x, with a signed step for the direction of
// each edge. The outline must repeat its first point at the end, as iSize points give iSize - 1
// edges. Both output arrays need room for that many entries.
void TFileAc::PolygonScanLine(int iSize, int* iPolyX, int* iPolyY, int iY, int& iCnt, int* iPtX, int* iSet)
{
    iCnt = 0;
    for (int k = 0; k + 1 < iSize; ++k) {
        const int x0 = iPolyX[k], y0 = iPolyY[k], x1 = iPolyX[k + 1], y1 = iPolyY[k + 1];
        // Level edges add nothing; the edges at their two ends supply the crossings. For the
        // square (0,0) (4,0) (4,4) (0,4) (0,0), row 0 gets +1 at x 4 and -1 at x 0, which still
        // bounds the span 0 to 4.
        if (y0 == y1 || iY < std::min(y0, y1) || iY > std::max(y0, y1)) continue;
        int x = 0, lo = 0, hi = 0;
        PCalcCom->GetCrossX(x0, y0, x1, y1, iY, x, lo, hi);
        int step = y0 < y1 ? 2 : -2;
        // A row through a corner meets both edges there, so each counts half. An outline passing
        // on downwards gives 1 + 1 = 2, the same as one plain crossing, and a peak gives 1 - 1 =
        // 0.
        if (iY == y0 || iY == y1) step /= 2;
        iPtX[iCnt] = x;
        iSet[iCnt] = step;
        ++iCnt;
    }
    // SetMaskTable adds up the steps from left to right, so the crossings must ascend in x and
    // each step must move together with its x.
    for (int i = 0; i + 1 < iCnt; ++i)
        for (int j = i + 1; j < iCnt; ++j)
            if (iPtX[j] < iPtX[i]) {
                std::swap(iPtX[i], iPtX[j]);
                std::swap(iSet[i], iSet[j]);
            }
}

// Writes iDraw into the active mask page for the cells inside the outline, row by row from the
// crossings of PolygonScanLine. iMaxX and iMaxY are the last column and row included, whereas
// iAreaX and iAreaY are sizes and lie one past the end.
void TFileAc::SetMaskTable(int iSize, int* iPolyX, int* iPolyY, int, int iMinY, int iMaxX, int iMaxY, int iAreaX,
                           int iAreaY, int iDraw)
{
    TModelHost& mf = *ModelHost;
    if (iSize <= 0 || !mf.BInfo || mf.MaskActivePage < 0 || mf.MaskActivePage >= kMaxMaskPages) return;
    const TModelHost::MASK& mask = mf.Mask[mf.MaskActivePage];
    BYTE* table = mask.Table;
    if (!table) return;
    const int w = mf.BInfo->biWidth;
    // A page covering the photograph is addressed as y * width + x; a smaller
    // page takes only the cells of its own rectangle.
    auto cell = [&](int x, int y) -> BYTE* {
        // For a page at (100, 50) that is 40 wide, image point (110, 52) gives lx 10 and ly 2,
        // which is cell 2 * 40 + 10 = 90.
        const int lx = x - mask.Pos.x, ly = y - mask.Pos.y;
        if (lx < 0 || ly < 0 || lx >= mask.Width || ly >= mask.Height) return nullptr;
        return table + std::size_t(ly) * mask.Width + lx;
    };
    // Cells beyond the image never take a value, whatever area is asked for.
    const int areaX = std::min(iAreaX, w);
    const int areaY = std::min(iAreaY, int(mf.BInfo->biHeight));
    // An outline of iSize points has at most iSize - 1 crossings in a row, so these buffers
    // suffice and are reused for all rows.
    std::vector<int> ptX(static_cast<std::size_t>(iSize)), set(static_cast<std::size_t>(iSize));
    for (int y = std::max(iMinY, 0); y <= std::min(iMaxY, areaY - 1); ++y) {
        int cnt = 0;
        PolygonScanLine(iSize, iPolyX, iPolyY, y, cnt, ptX.data(), set.data());
        int sum = 0, start = 0;
        for (int i = 0; i < cnt; ++i) {
            sum += set[std::size_t(i)];
            // The row is inside while the running sum is not zero. Overlapping parts with steps 2,
            // 2, -2, -2 give sums 2, 4, 2, 0 and so one span, without a hole where they overlap.
            if (sum != 0) continue;
            // start is the crossing at which the sum last left zero. Both end columns are painted,
            // and a span wholly outside the limits gets a above b and paints nothing.
            const int a = std::max(ptX[std::size_t(start)], 0);
            const int b = std::min({ptX[std::size_t(i)], iMaxX, areaX - 1});
            for (int x = a; x <= b; ++x)
                if (BYTE* c = cell(x, y)) *c = BYTE(iDraw);
            start = i + 1;
        }
    }
}
