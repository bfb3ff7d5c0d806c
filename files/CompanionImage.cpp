// The high-resolution companion image: the scaled copy of the scene swapped
// in for saving and printing, and the variant companion images that a
// texture's ".BMR" record names.

#include "files/CompanionImage.h"

#include "files/FileAc.h"
#include "model/ModelHost.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"

namespace {
constexpr int kVariantLineChars = 99;
const QString kSeparators = QStringLiteral("\\/");
const QString kJoin = QString(kPathSeparator);

// A file or folder of that name, matched whatever its case.
bool Exists(const UnicodeString& path) { return !path.isEmpty() && (FileExists(path) || DirectoryExists(path)); }
}  // namespace

// LastDelimiter counts from 1 and gives 0 for no separator, so its result serves directly as the
// zero-based start of the name: for "work/room.qva" it gives 5, and mid(5) is "room.qva".
UnicodeString SceneFileName(const UnicodeString& scenePath)
{
    return scenePath.mid(LastDelimiter(kSeparators, scenePath));
}

UnicodeString SceneTitle(const UnicodeString& scenePath)
{
    const UnicodeString name = SceneFileName(scenePath);
    const qsizetype dot = name.lastIndexOf(u'.');
    UnicodeString title = dot >= 0 ? name.left(dot) : UnicodeString();
    if (title.contains(u'@')) title = name.left(name.lastIndexOf(u'@'));
    return title.isEmpty() ? name : title;
}

UnicodeString ScaledFolder(const UnicodeString& scenePath)
{
    const int sep = LastDelimiter(kSeparators, scenePath);
    const UnicodeString folder = sep > 0 ? scenePath.left(sep - 1) : scenePath;
    return folder + kJoin + SceneTitle(scenePath);
}

UnicodeString ScaledScenePath(const UnicodeString& scenePath)
{
    return ScaledFolder(scenePath) + kJoin + SceneFileName(scenePath);
}

UnicodeString PathWithoutExtension(const UnicodeString& path) { return ChangeFileExt(path, QString()); }

// True tells only that the record could be opened. The line may still be empty, which ReadBmrFile
// tests for itself.
bool ReadVariantRecordLine(const UnicodeString& recordPath, UnicodeString& line)
{
    line.clear();
    TextFile file;
    if (!file.OpenRead(recordPath)) return false;
    // An empty file reads as an empty line.
    if (!file.ReadLine(line, kVariantLineChars + 1)) line.clear();
    return true;
}

bool ScaledQvaFileExecute(TModelHost& host)
{
    const UnicodeString scene = host.ScenePath();
    host.ScaledQvaFileFlag = false;
    const UnicodeString folder = ScaledFolder(scene);
    const UnicodeString scaled = ScaledScenePath(scene);
    if (!Exists(folder) || !Exists(scaled)) return false;
    // The flag is taken before FileOpen fills the host's state from the scaled copy, so it speaks
    // for the scene being replaced.
    const bool bBmeFlag = host.BmeFileExistence && Exists(ChangeFileExt(scaled, QStringLiteral(".BME")));
    int width = 0;
    int height = 0;
    // FileOpen sets width and height, which BMELoadFromFile then demands of the companion image.
    // When that image is refused, the photograph just opened stays in place.
    if (PFileAc->FileOpen(scaled, width, height) && bBmeFlag) PFileAc->BMELoadFromFile(scaled, width, height);
    host.MakeBInfoPattern();
    host.ScaledQvaFileFlag = true;
    host.RedrawPattern();
    return true;
}

// ScenePath must still name the original scene here, since the file to reopen is taken from it.
// Pass the result of ScaledQvaFileExecute, so that nothing is reloaded when no swap took place.
void ScaledQvaFilePutback(TModelHost& host, bool bScaledFlag)
{
    if (!bScaledFlag) return;
    const UnicodeString scene = host.ScenePath();
    host.ScaledQvaFileFlag = false;
    int width = 0;
    int height = 0;
    if (PFileAc->FileOpen(scene, width, height) && host.BmeFileExistence)
        PFileAc->BMELoadFromFile(scene, width, height);
    host.MakeBInfoPattern();
    host.RedrawPattern();
}

bool VariantImagePath(const UnicodeString& scenePath, const UnicodeString& line, UnicodeString& path)
{
    const int sep = LastDelimiter(kSeparators, scenePath);
    // left(sep) keeps the separator and mid(sep) starts after it, so folder and name are split
    // without overlap. The scene "work/room.qva" with the line "_b" asks for "room_b.BME" in
    // "work/".
    const UnicodeString name = PathWithoutExtension(scenePath.mid(sep)) + line + QStringLiteral(".BME");
    return ConfinePath(scenePath.left(sep), name, path);
}

bool ReadBmrFile(TModelHost& host, const char16_t* wcFileName)
{
    // BInfo supplies the size the variant must have, and BImageM must already hold the photograph
    // because the load further down does not create it.
    if (!host.BImageM || !host.BInfo || !wcFileName) return false;
    UnicodeString line;
    if (!ReadVariantRecordLine(ChangeFileExt(QString::fromUtf16(wcFileName), QStringLiteral(".BMR")), line))
        return false;
    if (line.isEmpty()) return false;
    const UnicodeString scene = host.ScenePath();
    // The line comes from the texture's record: the image it names must lie
    // in the scene's folder (or the scaled scene's, while that is shown).
    UnicodeString base = scene;
    if (host.ScaledQvaFileFlag) {
        const UnicodeString scaled = ScaledScenePath(scene);
        if (Exists(ScaledFolder(scene)) && Exists(scaled)) base = scaled;
    }
    UnicodeString variant;
    if (!VariantImagePath(base, line, variant)) return false;
    // BME2LoadFromFile replaces BImage alone, so the photograph in BImageM survives one variant
    // after another. An image of another size is refused before BImage is freed, and the current
    // picture stays.
    if (!PFileAc->BME2LoadFromFile(variant, host.BInfo->biWidth, host.BInfo->biHeight)) return false;
    host.BmeFileExistence = true;
    return true;
}

// Expects the result of ReadBmrFile as bBmrFlag. If the scene's own image cannot be loaded, the
// variant stays in BImage and BmeFileExistence is left as it was.
void RestoreBmeFile(TModelHost& host, bool bBmrFlag)
{
    if (!bBmrFlag || !host.BInfo) return;
    const UnicodeString scene = host.ScenePath();
    if (PFileAc->BME2LoadFromFile(ChangeFileExt(scene, QStringLiteral(".BME")), host.BInfo->biWidth,
                                  host.BInfo->biHeight))
        host.BmeFileExistence = true;
}

bool BmeChangeResolution(TModelHost& host, const UnicodeString& usFileName, int iOrgWidth, int iOrgHeight,
                         int iTmpWidth, int iTmpHeight, int iNewWidth, int iNewHeight)
{
    // Tested before anything changes, since the steps below work directly on the host's image.
    if (!TModelHost::ResolutionSizesUsable(iTmpWidth, iTmpHeight, iNewWidth, iNewHeight)) return false;
    // The loader accepts a companion image only when BInfo already has its size, so the working
    // image is set up at the original size first.
    if (!host.MakeBInfo(iOrgWidth, iOrgHeight)) return false;
    if (!PFileAc->BMELoadFromFile(usFileName, iOrgWidth, iOrgHeight)) return false;
    if (!host.ChangeLoadedCompanionResolution(iTmpWidth, iTmpHeight, iNewWidth, iNewHeight)) return false;
    // With no layer pages the bitmap writer takes the working image rather
    // than the layer composite.
    const int layers = host.LayerPageCnt;
    // The count is put back right after the write, whether it succeeded or not. Don't add a return
    // in between, or the scene would lose its layer pages.
    host.LayerPageCnt = 0;
    const bool written = PFileAc->BMPSaveToFile(ChangeFileExt(usFileName, QStringLiteral(".bmp")));
    host.LayerPageCnt = layers;
    return written;
}
