// The pattern file of the open scene applied to one set of the simulation
// patterns, and the patterns collected into its records. The part types'
// mesh pages come from the model host.

#include "common/FileCom.h"
#include "files/FileAc.h"
#include "files/PtlFile.h"
#include "model/ModelHost.h"
#include "platform/BinaryFile.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Paths.h"

#include <algorithm>

namespace {
const QString kWindowPageName = QStringLiteral(u"窓");

// A mesh page folder may have been replaced by a shortcut to it (the folder's
// path followed by ".lnk"); the page then works in the shortcut's target.
void ResolveShortcutFolder(TModelHost::MESH& mesh)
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

void ApplyRecord(const ptl::Record& rec, int version, TModelHost::MESH& mesh, TPatternEntry& e)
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
TModelHost::MESH* PartMember(const TModelHost& host, int k, int n)
{
    const int page = host.PartTypePage(k, n);
    if (page < 0 || page >= kMaxMeshPages || page >= host.MeshPageCnt) return nullptr;
    return host.Mesh[page];
}

int PartTypeCount(int partTypes) { return std::clamp(partTypes, 0, kMaxPartTypes); }

ptl::Record CollectRecord(const TModelHost::MESH& mesh, const TPatternEntry& e)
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

void ShowAccessDenied(const TModelHost& host, const QString& text)
{
    // Centred on the screen, over every window.
    MessageBox(nullptr, text, host.DialogCaption(), MB_ICONWARNING | MB_TOPMOST);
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

bool TFileAc::LoadPtlFromFile(const QString& usFileName, TPatternTable& Patterns, int iPartTypes)
{
    ptl::File file;
    if (!ptl::ReadFile(usFileName, file)) return false;
    if (!ModelHost) return true;
    const TModelHost& host = *ModelHost;
    for (std::size_t pattern = 0; pattern < file.patterns.size(); ++pattern) {
        for (const ptl::Record& rec : file.patterns[pattern]) {
            for (int k = 0; k < PartTypeCount(iPartTypes); ++k) {
                for (int n = 0; n < host.PartTypePageCount(k); ++n) {
                    TModelHost::MESH* mesh = PartMember(host, k, n);
                    if (!mesh || FixedToStr(mesh->PageName) != rec.pageName) continue;
                    ApplyRecord(rec, file.version, *mesh, Patterns[pattern][k]);
                }
            }
        }
    }
    return true;
}

bool TFileAc::SavePtlFromFile(const QString& asFileName, const TPatternTable& Patterns, int iPartTypes)
{
    if (!ModelHost) return false;
    const TModelHost& host = *ModelHost;
    if (FileExists(asFileName) && FileIsReadOnly(asFileName)) {
        ShowAccessDenied(host, PtlAccessDeniedText(host.Language(), asFileName));
        return false;
    }
    // Every mesh page of a part type gets a record.
    std::vector<std::vector<ptl::Record>> patterns(ptl::kPatternsWritten);
    for (int pattern = 0; pattern < ptl::kPatternsWritten; ++pattern) {
        for (int k = 0; k < PartTypeCount(iPartTypes); ++k) {
            for (int n = 0; n < host.PartTypePageCount(k); ++n) {
                const TModelHost::MESH* mesh = PartMember(host, k, n);
                if (mesh) patterns[std::size_t(pattern)].push_back(CollectRecord(*mesh, Patterns[pattern][k]));
            }
        }
    }
    // The previous patterns stay in place until the new file is complete.
    return WriteFileAtomic(asFileName, ptl::Encode(patterns));
}
