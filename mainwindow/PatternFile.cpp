// The pattern file of the open scene applied to the simulation patterns, and
// the patterns collected into its records.

#include "mainwindow/PatternFile.h"

#include "common/FileCom.h"
#include "files/PtlFile.h"
#include "mainwindow/Main.h"
#include "platform/BinaryFile.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Paths.h"

#include <algorithm>

namespace {
const QString kWindowPageName = QStringLiteral(u"窓");

// A mesh page folder may have been replaced by a shortcut to it (the folder's
// path followed by ".lnk"); the page then works in the shortcut's target.
void ResolveShortcutFolder(TMfSceneState::MESH& mesh)
{
    QString folder = FixedToStr(mesh.PageDirectory);
    if (folder.endsWith(u'\\') || folder.endsWith(u'/')) folder.chop(1);
    if (folder.isEmpty()) return;
    if (FileExists(folder) || DirectoryExists(folder)) return;
    const QString link = folder + QStringLiteral(".lnk");
    // A ".lnk" file, or a symbolic link standing for one.
    if (!FileExists(link) && !DirectoryExists(link)) return;
    QString target;
    if (!PatternShortcutTarget(link, target)) return;
    StrToFixed(mesh.PageDirectory, IncludeTrailingPathDelimiter(target));
}

bool ValidPalettePosition(int group, int page, int cell)
{
    return group >= 0 && group < kPaletteGroups && page >= 0 && page < kPalettePages && cell >= 0 &&
           cell < kPaletteCells;
}

void ApplyRecord(const ptl::Record& rec, int version, TMfSceneState::MESH& mesh, TMfSimulationState::SETDATA& e)
{
    ResolveShortcutFolder(mesh);
    const QString pageDirectory = FixedToStr(mesh.PageDirectory);

    if (FixedToStr(mesh.PageName) == kWindowPageName) {
        StrToFixed(e.HouseWindowPageDirectory, pageDirectory);
        e.HouseWindowColorSetFlag = version >= 4 && rec.windowFlag != 0;
        if (e.HouseWindowColorSetFlag) {
            for (int i = 0; i < 3; ++i) e.HouseWindowColor[i] = rec.windowColor[i];
            StrToFixed(e.HouseWindowColorName, rec.windowColorName);
        } else {
            StrToFixed(e.HouseWindowColorName, QString());
        }
    }

    const auto& v = rec.ints;
    StrToFixed(e.MaterialName, rec.materialName);
    e.MaterialReadFlag = v[ptl::kMaterialReadFlag] != 0;
    e.MaterialColorFlag = v[ptl::kMaterialColorFlag] != 0;
    e.MaterialColorRGB[0] = v[ptl::kColorR];
    e.MaterialColorRGB[1] = v[ptl::kColorG];
    e.MaterialColorRGB[2] = v[ptl::kColorB];
    // The palette position indexes SelCol wherever the colour is shown; one
    // outside the palette is not kept (the colour itself still applies).
    if (ValidPalettePosition(v[ptl::kSelColGroup], v[ptl::kSelColPage], v[ptl::kSelColNumber])) {
        e.SelColGroup = v[ptl::kSelColGroup];
        e.SelColPage = v[ptl::kSelColPage];
        e.SelColNumber = v[ptl::kSelColNumber];
    } else {
        e.SelColGroup = 0;
        e.SelColPage = 0;
        e.SelColNumber = 0;
    }
    e.ChildFolderFlag = false;

    if (version >= 1) {
        e.ChildFolderFlag = v[ptl::kChildFolderFlag] != 0;
        StrToFixed(e.ChildFolderName, rec.childFolderName);
        if (rec.childFolderName.isEmpty() || rec.childFolderName == QStringLiteral("\\")) e.ChildFolderFlag = false;
    }
    if (version >= 2) {
        e.IvraGroundTexFlag = v[ptl::kIvraGroundTexFlag] != 0;
        e.IvraGlazingColFlag = v[ptl::kIvraGlazingColFlag] != 0;
        e.IvraGlazingColor[0] = v[ptl::kGlazingR];
        e.IvraGlazingColor[1] = v[ptl::kGlazingG];
        e.IvraGlazingColor[2] = v[ptl::kGlazingB];
    }
    if (version >= 5) {
        e.QuenzChildFolderFlag = rec.quenzFlag != 0;
        StrToFixed(e.QuenzChildFolderName, rec.quenzName);
    }
    if (version >= 6) {
        e.CorrectionRed = v[ptl::kCorrectionRed];
        e.CorrectionGreen = v[ptl::kCorrectionGreen];
        e.CorrectionBlue = v[ptl::kCorrectionBlue];
        e.CorrectionBright = v[ptl::kCorrectionBright];
        if (version >= 8 && rec.panelFlag != 0) {
            e.VuxtPanelTextureFlag = true;
            StrToFixed(e.VuxtPanelTextureName, rec.panelName);
        }
    }

    if (e.MaterialReadFlag) {
        // Names come from the file: a texture outside the page's folder
        // (absolute, drive letter, "..") is refused. A texture that is only
        // not there now (a catalogue on an unplugged drive) stays chosen, so
        // that registering the patterns writes it back; the screen shows the
        // part bare and says so.
        QString relative = e.ChildFolderFlag ? FixedToStr(e.ChildFolderName) : QString();
        if (!relative.isEmpty() && !relative.endsWith(u'\\') && !relative.endsWith(u'/')) relative += u'/';
        relative += FixedToStr(e.MaterialName);
        QString texture;
        if (pageDirectory.isEmpty() || !ConfinePath(pageDirectory, relative, texture)) e.MaterialReadFlag = false;
    }
}

// The mesh record of member n of part type k, or null when the part-type
// table names no existing page there.
TMfSceneState::MESH* PartMember(const TMf& mf, int k, int n)
{
    const int page = mf.SimTypeReal[k][n];
    if (page < 0 || page >= kMaxMeshPages || page >= mf.MeshPageCnt) return nullptr;
    return mf.Mesh[page];
}

int PartTypeCount(const TMf& mf) { return std::clamp(mf.SimPageCnt, 0, kMaxPartTypes); }
int MemberCount(const TMf& mf, int k) { return std::clamp(mf.SimTypeGroupCnt[k], 0, kMaxPartTypes); }


ptl::Record CollectRecord(const TMfSceneState::MESH& mesh, const TMfSimulationState::SETDATA& e)
{
    ptl::Record rec;
    rec.pageName = FixedToStr(mesh.PageName);
    rec.materialName = FixedToStr(e.MaterialName);
    rec.childFolderName = FixedToStr(e.ChildFolderName);
    rec.ints = {
        e.MaterialReadFlag ? 1 : 0, e.MaterialColorFlag ? 1 : 0, e.MaterialColorRGB[0], e.MaterialColorRGB[1],
        e.MaterialColorRGB[2],      e.SelColGroup,               e.SelColPage,          e.SelColNumber,
        e.ChildFolderFlag ? 1 : 0,  e.IvraGroundTexFlag ? 1 : 0, e.IvraGlazingColFlag ? 1 : 0,
        e.IvraGlazingColor[0],      e.IvraGlazingColor[1],       e.IvraGlazingColor[2], e.CorrectionRed,
        e.CorrectionGreen,          e.CorrectionBlue,            e.CorrectionBright,
    };
    rec.panelFlag = e.VuxtPanelTextureFlag ? 1 : 0;
    rec.panelName = FixedToStr(e.VuxtPanelTextureName);
    rec.windowFlag = e.HouseWindowColorSetFlag ? 1 : 0;
    if (e.HouseWindowColorSetFlag) {
        for (int i = 0; i < 3; ++i) rec.windowColor[i] = e.HouseWindowColor[i];
        rec.windowDirectory = FixedToStr(e.HouseWindowPageDirectory);
        rec.windowColorName = FixedToStr(e.HouseWindowColorName);
    }
    rec.quenzFlag = e.QuenzChildFolderFlag ? 1 : 0;
    rec.quenzName = FixedToStr(e.QuenzChildFolderName);
    return rec;
}

void ShowAccessDenied(const TMf& mf, const QString& text)
{
    // The main form becomes the owner once it is a window; until then the
    // box is centred on the screen.
    MessageBox(nullptr, text, mf.DialogName, MB_ICONWARNING | MB_TOPMOST);
}
}  // namespace

QString PtlAccessDeniedText(int windowsLanguage, const QString& path)
{
    if (windowsLanguage == 2) return QStringLiteral(u"%1 的访问被 拒绝。").arg(path);
    return QStringLiteral(u"%1 へのアクセスは拒否されました。").arg(path);
}

bool PatternShortcutTarget(const QString& linkFile, QString& target)
{
    char16_t link[260] = {};
    char16_t refer[260] = {};
    StrToFixed(link, linkFile);
    if (!PFileCom || !PFileCom->GetLinkFileReferFile(link, refer)) return false;
    target = FixedToStr(refer);
    return !target.isEmpty();
}

bool LoadPatternFile(TMf& mf, const QString& path)
{
    ptl::File file;
    if (!ptl::ReadFile(path, file)) return false;
    const int set = std::clamp(mf.SetDataNow, 0, kPatternSets - 1);
    for (std::size_t pattern = 0; pattern < file.patterns.size(); ++pattern) {
        for (const ptl::Record& rec : file.patterns[pattern]) {
            for (int k = 0; k < PartTypeCount(mf); ++k) {
                for (int n = 0; n < MemberCount(mf, k); ++n) {
                    TMfSceneState::MESH* mesh = PartMember(mf, k, n);
                    if (!mesh || FixedToStr(mesh->PageName) != rec.pageName) continue;
                    ApplyRecord(rec, file.version, *mesh, mf.Setdata[set][pattern][k]);
                }
            }
        }
    }
    return true;
}

bool SavePatternFile(TMf& mf, const QString& path)
{
    if (FileExists(path) && FileIsReadOnly(path)) {
        ShowAccessDenied(mf, PtlAccessDeniedText(mf.WindowsLanguage, path));
        return false;
    }
    // Every mesh page of a part type gets a record.
    const int set = std::clamp(mf.SetDataNow, 0, kPatternSets - 1);
    std::vector<std::vector<ptl::Record>> patterns(ptl::kPatternsWritten);
    for (int pattern = 0; pattern < ptl::kPatternsWritten; ++pattern) {
        for (int k = 0; k < PartTypeCount(mf); ++k) {
            for (int n = 0; n < MemberCount(mf, k); ++n) {
                const TMfSceneState::MESH* mesh = PartMember(mf, k, n);
                if (mesh) patterns[std::size_t(pattern)].push_back(CollectRecord(*mesh, mf.Setdata[set][pattern][k]));
            }
        }
    }
    // The previous patterns stay in place until the new file is complete.
    return WriteFileAtomic(path, ptl::Encode(patterns));
}
