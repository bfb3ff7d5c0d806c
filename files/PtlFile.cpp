// The PTL pattern file beside a scene: for every pattern and every mesh page
// of every part type what the part type wears. Records are matched to the
// scene by mesh page name, so a file stays usable after part types or meshes
// were reordered.

#include "files/FileAc.h"
#include "common/FileCom.h"
#include "files/FileAcInternal.h"
#include "mainwindow/Main.h"
#include "platform/AnsiCodec.h"
#include "platform/BinaryFile.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Paths.h"

#include <algorithm>
#include <array>

namespace {
constexpr char kPtlMagic = 'P';
constexpr int kPtlVersionWritten = 8;
constexpr int kPatternsRead = 9;
constexpr int kPatternsWritten = 10;
constexpr int kShortNameBytes = 30;
constexpr int kLongNameBytes = 256;
constexpr int kTextBytes = 260;
constexpr int kIntBlockInts = 18;
const QString kWindowPageName = QStringLiteral(u"窓");

// One page record as the file holds it, whatever its version.
struct PtlRecord {
    QString pageName;
    QString materialName;
    QString childFolderName;
    std::array<std::int32_t, kIntBlockInts> ints{};
    std::int32_t panelFlag = 0;
    QString panelName;
    std::int32_t windowFlag = 0;
    std::int32_t windowColor[3] = {};
    QString windowDirectory;
    QString windowColorName;
    std::int32_t quenzFlag = 0;
    QString quenzName;
};

enum IntField {
    kMaterialReadFlag,
    kMaterialColorFlag,
    kColorR,
    kColorG,
    kColorB,
    kSelColGroup,
    kSelColPage,
    kSelColNumber,
    kChildFolderFlag,
    kIvraGroundTexFlag,
    kIvraGlazingColFlag,
    kGlazingR,
    kGlazingG,
    kGlazingB,
    kCorrectionRed,
    kCorrectionGreen,
    kCorrectionBlue,
    kCorrectionBright,
};

int NameBytes(int version) { return version <= 2 ? kShortNameBytes : kLongNameBytes; }
int IntBlockInts(int version) { return version <= 1 ? 9 : (version <= 5 ? 14 : 18); }

bool ReadText(BinaryReader& r, int bytes, QString& out)
{
    const std::uint8_t* p = r.Take(std::size_t(bytes));
    if (!p) return false;
    out = AnsiDecodeField(reinterpret_cast<const char*>(p), std::size_t(bytes));
    return true;
}

bool ReadRecord(BinaryReader& r, int version, PtlRecord& rec)
{
    if (!ReadText(r, NameBytes(version), rec.pageName)) return false;
    if (!ReadText(r, kTextBytes, rec.materialName)) return false;
    if (version >= 1 && !ReadText(r, kTextBytes, rec.childFolderName)) return false;
    for (int i = 0; i < IntBlockInts(version); ++i)
        if (!r.ReadI32(rec.ints[std::size_t(i)])) return false;
    if (version >= 8) {
        if (!r.ReadI32(rec.panelFlag) || !ReadText(r, kTextBytes, rec.panelName)) return false;
    }
    if (version >= 4) {
        if (!r.ReadI32(rec.windowFlag)) return false;
        if (rec.windowFlag != 0) {
            for (auto& c : rec.windowColor)
                if (!r.ReadI32(c)) return false;
            if (!ReadText(r, kTextBytes, rec.windowDirectory)) return false;
            if (!ReadText(r, kTextBytes, rec.windowColorName)) return false;
        }
    }
    if (version >= 5) {
        if (!r.ReadI32(rec.quenzFlag) || !ReadText(r, kTextBytes, rec.quenzName)) return false;
    }
    return true;
}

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
    if (!PtlShortcutTarget(link, target)) return;
    StrToFixed(mesh.PageDirectory, IncludeTrailingPathDelimiter(target));
}

bool ValidPalettePosition(int group, int page, int cell)
{
    return group >= 0 && group < kPaletteGroups && page >= 0 && page < kPalettePages && cell >= 0 &&
           cell < kPaletteCells;
}

void ApplyRecord(const PtlRecord& rec, int version, TMfSceneState::MESH& mesh, TMfSimulationState::SETDATA& e)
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
    e.MaterialReadFlag = v[kMaterialReadFlag] != 0;
    e.MaterialColorFlag = v[kMaterialColorFlag] != 0;
    e.MaterialColorRGB[0] = v[kColorR];
    e.MaterialColorRGB[1] = v[kColorG];
    e.MaterialColorRGB[2] = v[kColorB];
    // The palette position indexes SelCol wherever the colour is shown; one
    // outside the palette is not kept (the colour itself still applies).
    if (ValidPalettePosition(v[kSelColGroup], v[kSelColPage], v[kSelColNumber])) {
        e.SelColGroup = v[kSelColGroup];
        e.SelColPage = v[kSelColPage];
        e.SelColNumber = v[kSelColNumber];
    } else {
        e.SelColGroup = 0;
        e.SelColPage = 0;
        e.SelColNumber = 0;
    }
    e.ChildFolderFlag = false;

    if (version >= 1) {
        e.ChildFolderFlag = v[kChildFolderFlag] != 0;
        StrToFixed(e.ChildFolderName, rec.childFolderName);
        if (rec.childFolderName.isEmpty() || rec.childFolderName == QStringLiteral("\\")) e.ChildFolderFlag = false;
    }
    if (version >= 2) {
        e.IvraGroundTexFlag = v[kIvraGroundTexFlag] != 0;
        e.IvraGlazingColFlag = v[kIvraGlazingColFlag] != 0;
        e.IvraGlazingColor[0] = v[kGlazingR];
        e.IvraGlazingColor[1] = v[kGlazingG];
        e.IvraGlazingColor[2] = v[kGlazingB];
    }
    if (version >= 5) {
        e.QuenzChildFolderFlag = rec.quenzFlag != 0;
        StrToFixed(e.QuenzChildFolderName, rec.quenzName);
    }
    if (version >= 6) {
        e.CorrectionRed = v[kCorrectionRed];
        e.CorrectionGreen = v[kCorrectionGreen];
        e.CorrectionBlue = v[kCorrectionBlue];
        e.CorrectionBright = v[kCorrectionBright];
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
TMfSceneState::MESH* PartMember(int k, int n)
{
    const int page = Mf->SimTypeReal[k][n];
    if (page < 0 || page >= kMaxMeshPages || page >= Mf->MeshPageCnt) return nullptr;
    return Mf->Mesh[page];
}

int PartTypeCount() { return std::clamp(Mf->SimPageCnt, 0, kMaxPartTypes); }
int MemberCount(int k) { return std::clamp(Mf->SimTypeGroupCnt[k], 0, kMaxPartTypes); }

void PutText(BinaryWriter& w, const char16_t* text, std::size_t units, int bytes)
{
    QByteArray field(bytes, '\0');
    AnsiToField(field.data(), std::size_t(bytes), FixedToStr(text, units));
    w.PutBytes(field.constData(), std::size_t(bytes));
}
template <std::size_t N>
void PutText(BinaryWriter& w, const char16_t (&text)[N], int bytes)
{
    PutText(w, text, N, bytes);
}

void PutRecord(BinaryWriter& w, const TMfSceneState::MESH& mesh, const TMfSimulationState::SETDATA& e)
{
    PutText(w, mesh.PageName, kLongNameBytes);
    PutText(w, e.MaterialName, kTextBytes);
    PutText(w, e.ChildFolderName, kTextBytes);
    const std::int32_t ints[kIntBlockInts] = {
        e.MaterialReadFlag ? 1 : 0, e.MaterialColorFlag ? 1 : 0, e.MaterialColorRGB[0], e.MaterialColorRGB[1],
        e.MaterialColorRGB[2],      e.SelColGroup,               e.SelColPage,          e.SelColNumber,
        e.ChildFolderFlag ? 1 : 0,  e.IvraGroundTexFlag ? 1 : 0, e.IvraGlazingColFlag ? 1 : 0,
        e.IvraGlazingColor[0],      e.IvraGlazingColor[1],       e.IvraGlazingColor[2], e.CorrectionRed,
        e.CorrectionGreen,          e.CorrectionBlue,            e.CorrectionBright,
    };
    for (std::int32_t v : ints) w.PutI32(v);
    w.PutI32(e.VuxtPanelTextureFlag ? 1 : 0);
    PutText(w, e.VuxtPanelTextureName, kTextBytes);
    w.PutI32(e.HouseWindowColorSetFlag ? 1 : 0);
    if (e.HouseWindowColorSetFlag) {
        for (int c : e.HouseWindowColor) w.PutI32(c);
        PutText(w, e.HouseWindowPageDirectory, kTextBytes);
        PutText(w, e.HouseWindowColorName, kTextBytes);
    }
    w.PutI32(e.QuenzChildFolderFlag ? 1 : 0);
    PutText(w, e.QuenzChildFolderName, kTextBytes);
}
}  // namespace

QString PtlAccessDeniedText(int windowsLanguage, const QString& path)
{
    if (windowsLanguage == 2) return QStringLiteral(u"%1 的访问被 拒绝。").arg(path);
    return QStringLiteral(u"%1 へのアクセスは拒否されました。").arg(path);
}

bool PtlShortcutTarget(const QString& linkFile, QString& target)
{
    char16_t link[260] = {};
    char16_t refer[260] = {};
    StrToFixed(link, linkFile);
    if (!PFileCom || !PFileCom->GetLinkFileReferFile(link, refer)) return false;
    target = FixedToStr(refer);
    return !target.isEmpty();
}

void ShowPtlAccessDenied(const QString& text)
{
    // The main form becomes the owner once it is a window; until then the
    // box is centred on the screen.
    MessageBox(nullptr, text, Mf->DialogName, MB_ICONWARNING | MB_TOPMOST);
}

bool TFileAc::LoadPtlFromFile(UnicodeString usFileName)
{
    if (!FileExists(usFileName)) return false;
    BinaryFile file;
    if (!file.Open(usFileName)) return true;  // absorbed, nothing applied
    BinaryReader& r = file.Reader();

    std::uint8_t head[4] = {};
    if (!r.ReadBytes(head, 4)) return true;
    const int version = int(head[1]) - '0';
    if (head[0] != kPtlMagic || version < 0 || version > kPtlVersionWritten) return true;
    std::int32_t count = 0;
    if (!r.ReadI32(count)) return true;

    const int set = std::clamp(Mf->SetDataNow, 0, kPatternSets - 1);
    for (int pattern = 0; pattern < kPatternsRead; ++pattern) {
        for (std::int32_t i = 0; i < count; ++i) {
            PtlRecord rec;
            if (!ReadRecord(r, version, rec)) return true;  // a short file keeps what it held
            for (int k = 0; k < PartTypeCount(); ++k) {
                for (int n = 0; n < MemberCount(k); ++n) {
                    TMfSceneState::MESH* mesh = PartMember(k, n);
                    if (!mesh || FixedToStr(mesh->PageName) != rec.pageName) continue;
                    ApplyRecord(rec, version, *mesh, Mf->Setdata[set][pattern][k]);
                }
            }
        }
    }
    return true;
}

bool TFileAc::SavePtlFromFile(UnicodeString asFileName)
{
    if (FileExists(asFileName) && FileIsReadOnly(asFileName)) {
        ShowPtlAccessDenied(PtlAccessDeniedText(Mf->WindowsLanguage, asFileName));
        return false;
    }

    // Every mesh page of a part type gets a record; the count says exactly
    // how many a block holds, so the reader stays in step with the blocks
    // whatever the part types of the scene.
    int records = 0;
    for (int k = 0; k < PartTypeCount(); ++k)
        for (int n = 0; n < MemberCount(k); ++n)
            if (PartMember(k, n)) ++records;

    BinaryWriter w;
    w.PutU8(std::uint8_t(kPtlMagic));
    w.PutU8(std::uint8_t('0' + kPtlVersionWritten));
    w.PutZeros(2);
    w.PutI32(records);
    const int set = std::clamp(Mf->SetDataNow, 0, kPatternSets - 1);
    for (int pattern = 0; pattern < kPatternsWritten; ++pattern) {
        for (int k = 0; k < PartTypeCount(); ++k) {
            for (int n = 0; n < MemberCount(k); ++n) {
                const TMfSceneState::MESH* mesh = PartMember(k, n);
                if (mesh) PutRecord(w, *mesh, Mf->Setdata[set][pattern][k]);
            }
        }
    }
    // The previous patterns stay in place until the new file is complete.
    return WriteFileAtomic(asFileName, w.Bytes());
}
