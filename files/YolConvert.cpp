// Conversion of a YOL text scene into a QVA scene: the photograph and one
// mesh and mask page per polygon are built in the model, the textures the
// file names are copied into the texture catalogue, and the scene file, its
// page-name list and a pattern file that dresses every textured part are
// written beside each other.
//
// The YOL file is read whole before the model is touched, so a malformed
// value ends the conversion with a message naming the file and the line and
// nothing else happens. The outputs are made in memory, written under
// temporary names and renamed into place only when all of them are
// complete: a failed write leaves no scene, list or pattern file behind.

#include "common/FileCom.h"
#include "common/FileWriteQuery.h"
#include "files/FileAc.h"
#include "files/FileMessage.h"
#include "files/PtlLayout.h"
#include "files/QvaFormat.h"
#include "files/TextureDirectory.h"
#include "files/YolReader.h"
#include "model/ModelHost.h"
#include "model/Layer.h"
#include "platform/BinaryFile.h"
#include "platform/Files.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

namespace {

constexpr int kSceneVersion = 14;
constexpr int kPatternVersion = 5;
constexpr int kPatterns = 10;
constexpr int kPatternPartBytes = ptl::layout::NameBytes(kPatternVersion);
constexpr int kPatternTextBytes = ptl::layout::kTextBytes;
// MaterialReadFlag first, ChildFolderFlag ninth.
constexpr int kPatternValueInts = ptl::layout::IntBlockInts(kPatternVersion);
constexpr int kPageNameUnits = 256;
constexpr int kShortNameUnits = 30;
constexpr int kPathUnits = 259;
constexpr BYTE kProtected = 255;
constexpr BYTE kOpen = 0;


struct PatternEntry {
    QString partName;     // the mesh's page name without its folder after "@"
    QString textureFile;  // file name only
    QString childFolder;  // stored form with a trailing "\", or empty
};

void Log(const QString& text)
{
    if (ModelHost) ModelHost->ModelLog(text);
}

// The photograph's path of the YOL file ("903") as a native, clean path:
// stored separators turned native and a relative name joined to the YOL
// file's folder.
QString CanonicalSource(const QString& stored, const QString& yolFolder)
{
    QString path = PathFromStored(stored);
    if (path.isEmpty()) return QString();
    if (!QDir::isAbsolutePath(path)) path = JoinPath(yolFolder, path);
    return QDir::cleanPath(path);
}

// The texture to copy for a "706" value: only a value with a backslash is
// copied, and only from inside the YOL file's folder (an absolute path, a
// drive letter or a ".." component is refused). False when nothing is
// copied; refused is set when the value was refused rather than bare.
bool TextureSource(const QString& stored, const QString& yolFolder, QString& source, bool& refused)
{
    refused = false;
    if (!stored.contains(u'\\')) return false;
    refused = !ConfinePath(yolFolder, stored, source);
    return !refused;
}

// The last component of a stored path ("\" or "/" separated).
QString StoredFileName(const QString& stored)
{
    const qsizetype cut = std::max(stored.lastIndexOf(u'\\'), stored.lastIndexOf(u'/'));
    return stored.mid(cut + 1);
}

// The copy target of a texture inside the texture root; false when the
// folder "704" or the file name would leave it (absolute path, drive letter,
// a ".." component) or the result is longer than a path may be.
bool TextureTarget(const QString& root, const QString& folder, const QString& fileName, QString& target)
{
    if (fileName.isEmpty() || fileName == u"." || fileName == u"..") return false;
    const QString relative = folder.isEmpty() ? fileName : folder + u'\\' + fileName;
    if (relative.size() > kPathUnits) return false;
    return ConfinePath(root, relative, target);
}

// Copies a texture into the catalogue through a temporary file and rename;
// true when the target holds the YOL file's texture (copied, or the source
// is the target itself).
bool CopyTexture(const QString& source, const QString& target)
{
    QString resolvedSource;
    if (!ResolveExisting(source, resolvedSource) || !FileExists(resolvedSource)) {
        Log(QStringLiteral("ConvertYolToQvaFile: texture not found: ") + source);
        return false;
    }
    const QString resolvedTarget = ResolvePath(target);
    if (QFileInfo(resolvedSource).canonicalFilePath() == QFileInfo(resolvedTarget).canonicalFilePath()) return true;
    if (CopyFileAsked(ModelHost ? ModelHost->DialogOwner() : nullptr, resolvedSource, resolvedTarget)) return true;
    Log(QStringLiteral("ConvertYolToQvaFile: texture not copied to ") + resolvedTarget);
    return false;
}

// A texture that arrived with the YOL file and has no material record gets
// the one the file allows: the part type's name (the group, else the part)
// and the texture's file name ("706") as its number, so that its cell and
// the information band are labelled. The file gives no real size of the
// texture ("722" is the part's own size, which the repeats are counted
// against): the record keeps the size a scene of meshes takes for a texture
// without one, so the converted scene's picture stays as it was. A record that is there (the
// catalogue's, or one the user edited) stays.
void RecordArrivedTexture(const TFileAc& fileAc, const TYolPart& part, const QString& target)
{
    constexpr int kTextLength = 101;
    int size = 0, direct = 0;
    char16_t corp[kTextLength] = {}, name[kTextLength] = {}, mark[kTextLength] = {}, price[kTextLength] = {},
             info[kTextLength] = {};
    if (fileAc.LoadMatSize(target, kTextLength, size, direct, corp, name, mark, price, info)) return;
    const QString title = LeftUnits(part.groupName.isEmpty() ? part.partName : part.groupName, kTextLength - 1);
    const QString number = LeftUnits(QFileInfo(target).completeBaseName(), kTextLength - 1);
    if (!fileAc.SaveMatSize(nullptr, target, false, TFileAc::kDefaultMatSize, 0, u"", reinterpret_cast<const char16_t*>(title.utf16()),
                            reinterpret_cast<const char16_t*>(number.utf16()), u"", u""))
        Log(QStringLiteral("ConvertYolToQvaFile: no material record written for ") + target);
}

// The photograph: a JPEG as it is, a BMP only when its header has the size
// the YOL file gives, otherwise a white picture of that size.
bool LoadPhotograph(TFileAc& fileAc, const TYolScene& scene, const QString& yolFolder)
{
    TModelHost& mf = *ModelHost;
    const QString photo = CanonicalSource(scene.photoName, yolFolder);
    bool loaded = false;
    int width = 0, height = 0;
    if (!photo.isEmpty() && FileExists(photo)) {
        const QString ext = ExtractFileExt(photo).toUpper();
        if (ext == u".JPG") {
            loaded = fileAc.JPGLoadFromFile(photo, width, height);
        } else if (ext == u".BMP") {
            QFile file(ResolvePath(photo));
            const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(54) : QByteArray();
            if (head.size() == 54) {
                const auto* b = reinterpret_cast<const std::uint8_t*>(head.constData());
                if (std::int32_t(LoadLE32(b + 18)) == scene.photoWidth &&
                    std::int32_t(LoadLE32(b + 22)) == scene.photoHeight)
                    loaded = fileAc.BMPLoadFromFile(photo, width, height);
            }
        }
    }
    if (loaded && mf.BInfo && mf.BImage) return true;
    if (!mf.MakeBInfo(scene.photoWidth, scene.photoHeight) || !mf.BImage) return false;
    std::memset(mf.BImage, 0xFF, mf.BInfo->biSizeImage);
    return true;
}

// Fills the active mask page from the part's outlines: 255 everywhere when
// inner outline 0 has points (else 0), the inside of every inner outline 0
// and of every outer outline 255.
void FillMask(TFileAc& fileAc, TModelHost::MASK& mask, const TYolPart& part, int W, int H)
{
    std::memset(mask.Table, part.inner[0].empty() ? kOpen : kProtected, std::size_t(mask.Width) * mask.Height);
    std::vector<int> xs, ys;
    auto fill = [&](const std::vector<TYolPoint>& outline, BYTE value) {
        if (outline.empty()) return;
        xs.clear();
        ys.clear();
        for (const TYolPoint& p : outline) {
            xs.push_back(p.x);
            ys.push_back(p.y);
        }
        xs.push_back(outline.front().x);
        ys.push_back(outline.front().y);
        fileAc.SetMaskTable(int(xs.size()), xs.data(), ys.data(), 0, 0, W - 1, H - 1, W, H, value);
    };
    for (int i = 0; i < YolOutlines; ++i) {
        fill(part.inner[std::size_t(i)], kOpen);
        fill(part.outer[std::size_t(i)], kProtected);
    }
}

// One mesh (and, when the store can make it, one mask page) for a polygon;
// false when no mesh can be made.
bool ConvertPart(TFileAc& fileAc, const TYolPart& part, const QString& yolFolder, const QString& textureRoot,
                 std::vector<PatternEntry>& patterns)
{
    TModelHost& mf = *ModelHost;
    if (mf.MeshPageCnt >= kMaxMeshPages || !LayerForm->MakeMesh()) return false;
    TModelHost::MESH& m = *mf.Mesh[mf.MeshPageCnt - 1];
    const int W = mf.BInfo->biWidth;
    const int H = mf.BInfo->biHeight;

    const int n = std::clamp(part.gridSize, 0, YolMaxGrid);
    m.Mcnt[0] = m.Mcnt[1] = n;
    for (int x = 0; x < n; ++x)
        for (int y = 0; y < n; ++y) {
            m.Mpx[x][y] = part.grid[std::size_t(y)][std::size_t(x)].x;
            m.Mpy[x][y] = part.grid[std::size_t(y)][std::size_t(x)].y;
        }
    m.Color[0] = part.red;
    m.Color[1] = part.green;
    m.Color[2] = part.blue;
    m.MeshRotateMode[0] = part.rotateMode;
    m.MatArrangeMode[0] = part.arrangeMode != 0;
    m.TolvexJMatSelect = part.selection;
    m.AutoSetSize[0][0] = part.autoWidth;
    m.AutoSetSize[0][1] = part.autoHeight;
    m.MaskEdgeWaterMode = 2;

    // The texture folder: its first component names the part's folder, the
    // rest is the child folder of the pattern entry.
    const qsizetype firstCut = part.textureFolder.indexOf(u'\\');
    const QString folderHead = firstCut < 0 ? part.textureFolder : part.textureFolder.left(firstCut);
    const QString childFolder = firstCut < 0 ? QString() : part.textureFolder.mid(firstCut + 1) + u'\\';
    if (!part.partName.isEmpty()) {
        QString page = part.partName;
        if (!part.textureFolder.isEmpty()) page += u'@' + folderHead;
        StrToFixed(m.PageName, LeftUnits(page, kPageNameUnits));
    }
    StrToFixed(m.GroupName, LeftUnits(part.groupName, kShortNameUnits));

    const QString fileName = StoredFileName(part.textureFile);
    if (!fileName.isEmpty()) {
        QString target;
        if (!TextureTarget(textureRoot, part.textureFolder, fileName, target)) {
            Log(QStringLiteral("ConvertYolToQvaFile: texture outside the texture folder refused: ") +
                part.textureFolder + u'\\' + fileName);
        } else {
            QString source;
            bool refused = false;
            if (TextureSource(part.textureFile, yolFolder, source, refused)) {
                if (CopyTexture(source, target)) RecordArrivedTexture(fileAc, part, target);
            } else if (refused)
                Log(QStringLiteral("ConvertYolToQvaFile: texture outside the YOL folder refused: ") + part.textureFile);
            // The entry names the part as the opened scene does: the scene
            // reader moves the folder after "@" out of the page name, and the
            // pattern reader matches what is left.
            QString opened = FixedToStr(m.PageName), folderPart;
            SplitTextureFolder(opened, folderPart);
            patterns.push_back(PatternEntry{opened, fileName, childFolder});
        }
    }

    if (LayerForm->MakeMask()) {
        const int page = mf.MaskPageCnt - 1;
        TModelHost::MASK& mask = mf.Mask[page];
        mf.MaskImageArea[0] = 0;
        mf.MaskImageArea[1] = 0;
        mf.MaskImageArea[2] = W - 1;
        mf.MaskImageArea[3] = H - 1;
        LayerForm->MaskMemoryAlloc(page);
        mf.MaskActivePage = page;
        if (!part.partName.isEmpty()) StrToFixed(mask.PageName, LeftUnits(part.partName, kShortNameUnits));
        if (mask.PageMake && mask.Table) {
            FillMask(fileAc, mask, part, W, H);
            if (mf.MaskTable) std::memset(mf.MaskTable, 0, std::size_t(W) * std::size_t(H));
            m.MaskDefinePage = page;
        }
    }
    return true;
}

// The pattern file: every entry in each of the ten patterns, each naming its
// texture by file name and child folder.
QByteArray PatternFileBytes(const std::vector<PatternEntry>& entries)
{
    BinaryWriter w;
    w.PutU8(std::uint8_t(ptl::layout::kMagicByte));
    w.PutU8(std::uint8_t('0' + kPatternVersion));
    w.PutZeros(ptl::layout::kRecordCount - 2);
    w.PutI32(std::int32_t(entries.size()));
    for (int pattern = 0; pattern < kPatterns; ++pattern) {
        for (const PatternEntry& e : entries) {
            w.PutAnsiField(e.partName, kPatternPartBytes);
            w.PutAnsiField(e.textureFile, kPatternTextBytes);
            w.PutAnsiField(e.childFolder, kPatternTextBytes);
            for (int i = 0; i < kPatternValueInts; ++i)
                w.PutI32(i == 0 ? 1 : (i == 8 && !e.childFolder.isEmpty() ? 1 : 0));
            w.PutI32(0);  // no window colour
            w.PutI32(0);  // no second child folder
            w.PutZeros(kPatternTextBytes);
        }
    }
    return w.Bytes();
}

struct Output {
    QString path;
    QByteArray bytes;
    QString temporary;
};

// Writes every output under a temporary name beside it, then renames them
// all into place. On any failure the temporary files and whatever was
// already renamed are removed; the failing path is returned in failed.
bool WriteOutputs(std::vector<Output>& outputs, QString& failed)
{
    auto removeAll = [&](std::size_t renamed) {
        for (std::size_t i = 0; i < outputs.size(); ++i) {
            if (!outputs[i].temporary.isEmpty()) QFile::remove(outputs[i].temporary);
            if (i < renamed) QFile::remove(ResolvePath(outputs[i].path));
        }
    };
    for (Output& o : outputs) {
        const QString resolved = ResolvePath(o.path);
        const QFileInfo info(resolved);
        o.temporary = JoinPath(info.absolutePath(), QStringLiteral(".") + info.fileName() + QStringLiteral(".part"));
        if (!MayOverwriteFile(ModelHost ? ModelHost->DialogOwner() : nullptr, resolved) || !WriteFileAtomic(o.temporary, o.bytes)) {
            failed = o.path;
            removeAll(0);
            return false;
        }
    }
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const QString resolved = ResolvePath(outputs[i].path);
        if (std::rename(QFile::encodeName(outputs[i].temporary).constData(), QFile::encodeName(resolved).constData()) !=
            0) {
            failed = outputs[i].path;
            removeAll(i);
            return false;
        }
    }
    return true;
}

QString ConversionErrorText(int language, const QString& yolPath, const QString& detail)
{
    if (language == 1) return QStringLiteral("The YOL file could not be converted.\n%1\n%2").arg(yolPath, detail);
    return QString::fromUtf16(u"YOLファイルを変換できませんでした。\n%1\n%2").arg(yolPath, detail);
}

bool Convert(TFileAc& fileAc, const QString& yolPath, const QString& qvaPath)
{
    TModelHost& mf = *ModelHost;
    TYolScene scene;
    QString error;
    if (!ReadYolFile(yolPath, scene, error)) {
        ShowFileError(ConversionErrorText(mf.Language(), yolPath, error));
        return false;
    }
    if (scene.parts.empty()) {
        ShowFileError(ConversionErrorText(mf.Language(), yolPath,
                                          mf.Language() == 1 ? QStringLiteral("The file holds no polygon.")
                                                                  : QString::fromUtf16(u"ポリゴンがありません。")));
        return false;
    }
    const QString yolFolder = QFileInfo(yolPath).absolutePath();
    if (!LoadPhotograph(fileAc, scene, yolFolder)) {
        ShowFileError(ConversionErrorText(mf.Language(), yolPath,
                                          QStringLiteral("901/902: %1 x %2").arg(scene.photoWidth).arg(scene.photoHeight)));
        return false;
    }
    LayerForm->InitMesh();
    LayerForm->InitMask();

    // The YOL file names its textures relative to the texture catalogue; they
    // go into the catalogue of the running language, the one the program
    // reads them from ("テクスチャ", "texture" or "原材").
    const QString textureRoot = mf.ProgramFolder() + TextureRootName(mf.Language());
    std::vector<PatternEntry> patterns;
    for (const TYolPart& part : scene.parts)
        if (!ConvertPart(fileAc, part, yolFolder, textureRoot, patterns)) break;
    mf.LayerPageCnt = 0;
    mf.MeshActivePage = mf.MeshPageCnt - 1;

    qva::RebuildPanelFromGroups(mf, qva::PanelJoin::AfterFolderWhenLast);
    mf.MeshPanelActive = 0;
    for (int p = 0; p < mf.MeshPageCnt; ++p) {
        TModelHost::MESH& m = *mf.Mesh[p];
        m.BaseColor = 0;
        m.ExecuteMode = 1;
        m.ExecuteClar = 256;
        m.KhdCnt = 9;
        m.LayerDefinePage = -1;  // no layers: they are made when the scene opens
    }

    qva::WriteOptions options;
    options.version = kSceneVersion;
    options.backgroundName = QString::fromUtf16(u"背景");
    options.backgroundCodePage = CodePage::CP932;  // Shift-JIS in every language
    options.keepTextureNames = true;
    options.backgroundCoverage = kProtected;
    options.exactThumbnailWidth = true;
    std::vector<Output> outputs(1);
    outputs[0].path = qvaPath;
    QStringList names;
    if (!qva::SerializeScene(mf, options, outputs[0].bytes, &names)) {
        ShowFileError(SceneWriteErrorText(mf.Language(), qvaPath));
        return false;
    }
    if (mf.Language() == 2)
        outputs.push_back(Output{qva::SideFileName(qvaPath, QStringLiteral(".uni")), qva::PageNameListBytes(names), {}});
    outputs.push_back(Output{qva::SideFileName(qvaPath, QStringLiteral(".ptl")), PatternFileBytes(patterns), {}});
    QString failed;
    if (!WriteOutputs(outputs, failed)) {
        ShowFileError(SceneWriteErrorText(mf.Language(), failed));
        return false;
    }
    return true;
}

}  // namespace

bool TFileAc::ConvertYolToQvaFile(UnicodeString yolPath, UnicodeString qvaPath)
{
    if (!ModelHost || !LayerForm) return false;
    Log(QStringLiteral("ConvertYolToQvaFile yolName=%1\nqvaName=%2").arg(yolPath, qvaPath));
    // Nothing leaves the conversion as an exception: running out of memory
    // while the scene is built ends it like any other failure.
    try {
        return Convert(*this, yolPath, qvaPath);
    } catch (const std::exception&) {
        ShowFileError(ConversionErrorText(ModelHost->Language(), yolPath, QStringLiteral("out of memory")));
        return false;
    }
}
