#pragma once
// Export of the palette as textures: every enabled cell becomes a 50 x 50
// JPEG in its colour with a material record, under
// "<texture root>/カラーパレット/<group>/P%03d/%d_%d.jpg" (the texture root of
// the running language, TextureRootName), replacing what an earlier export
// left in the group's folder.

#include "catalogue/PaletteState.h"

#include <QString>
#include <QStringList>

#include <functional>

class TForm;

// Whether a group name can be a folder directly inside the colour-palette
// folder: not empty, not made only of dots and blanks, and without a
// separator or any of : * ? " < > | (names the original system refused).
bool IsPaletteGroupFolderName(const QString& name);

struct PaletteExportReport {
    int Images = 0;         // JPEGs written
    int Failures = 0;       // group folders not made, pictures or records not written
    QStringList SkippedGroups;  // names of the groups that cannot be a folder
};

// Writes the three groups below the texture root of windowsLanguage in
// programFolder (ending in a separator).
// owner is asked before a read-only record is replaced; log gets each line
// of the log file.
PaletteExportReport ExportPaletteColours(const QString& programFolder, int windowsLanguage,
                                         const char16_t (&names)[kPaletteGroups][30],
                                         const TMfPaletteState::SELCOL (&pages)[kPaletteGroups][kPalettePages],
                                         TForm* owner, const std::function<void(const QString&)>& log);
