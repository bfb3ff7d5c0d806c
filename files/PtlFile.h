#pragma once
// The PTL pattern file beside a scene: for every pattern and every mesh page
// of every part type what the part type wears, as records.
// TFileAc::LoadPtlFromFile (files/PtlPatterns.cpp) matches the records to the
// scene by mesh page name (so a file stays usable after part types or meshes
// were reordered) and applies them to the patterns; TFileAc::SavePtlFromFile
// collects them.
//
// A file is a 4-byte head ("P", the version digit, two spare bytes), the
// record count of one pattern, then 9 patterns (10 as written) of that many
// records each. A record's fields depend on the version (NameBytes and the
// rest below); version 8 is written.

#include "platform/WinTypes.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// The patterns of a scene (10) and the most part types one scene has.
inline constexpr int kPatternEntries = 10;
inline constexpr int kMaxPartTypes = 100;

// What one part type wears in one pattern: one entry of the simulation
// patterns, as the pattern file carries it (the window's SETDATA).
struct TPatternEntry {
    bool MaterialReadFlag;
    char16_t MaterialName[260];
    bool MaterialColorFlag;
    int MaterialColorRGB[3];
    int CorrectionRed;
    int CorrectionGreen;
    int CorrectionBlue;
    int CorrectionBright;
    bool IvraGroundTexFlag;
    bool IvraGlazingColFlag;
    int IvraGlazingColor[3];
    LPBITMAPINFOHEADER VuxtPanelBInfMat;  // not used in patterns; stays null
    BYTE* VuxtPanelBImgMat;
    bool VuxtPanelTextureFlag;
    char16_t VuxtPanelTextureName[260];
    bool ChildFolderFlag;
    char16_t ChildFolderName[260];
    bool QuenzChildFolderFlag;
    char16_t QuenzChildFolderName[260];
    bool HouseWindowColorSetFlag;
    char16_t HouseWindowPageDirectory[260];
    char16_t HouseWindowColorName[260];
    int HouseWindowColor[3];
    int SelColGroup;
    int SelColPage;
    int SelColNumber;
};

// One set of the simulation patterns: [pattern][part type].
using TPatternTable = TPatternEntry[kPatternEntries][kMaxPartTypes];

// The access-denied message of the pattern writer in the running language.
QString PtlAccessDeniedText(int windowsLanguage, const QString& path);
// Target of a ".lnk" shortcut that stands where a mesh page folder was.
bool PatternShortcutTarget(const QString& linkFile, QString& target);

namespace ptl {

inline constexpr int kVersionWritten = 8;
inline constexpr int kPatternsRead = 9;
inline constexpr int kPatternsWritten = 10;
inline constexpr int kIntFields = 18;

// The integer block of a record, in file order (versions 0 and 1 hold the
// first 9, versions 2 to 5 the first 14).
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

// One page record as the file holds it, whatever its version (fields the
// version lacks stay zero or empty).
struct Record {
    QString pageName;
    QString materialName;
    QString childFolderName;
    std::array<std::int32_t, kIntFields> ints{};
    std::int32_t panelFlag = 0;
    QString panelName;
    std::int32_t windowFlag = 0;
    std::int32_t windowColor[3] = {};
    QString windowDirectory;
    QString windowColorName;
    std::int32_t quenzFlag = 0;
    QString quenzName;
};

// The records of a file: patterns[p] holds those of pattern p in file order.
struct File {
    int version = 0;
    std::vector<std::vector<Record>> patterns;
};

// Reads the file into records. False only when the file does not exist; a
// file that cannot be read or is no pattern file gives no record, a short one
// the complete records before the cut.
bool ReadFile(const QString& path, File& file);
// The whole file in version 8; every pattern holds as many records as the
// first (that count is written once).
QByteArray Encode(const std::vector<std::vector<Record>>& patterns);

}  // namespace ptl
