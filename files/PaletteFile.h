#pragma once
// The colour palette file "TolvexView.col" (3 groups of 210 pages of 9
// cells) and the colour-sheet number table, read into and written from plain
// values. The catalogue applies a palette to the strip's state
// (catalogue/PaletteState.h).

#include "platform/Strings.h"
#include "platform/WinTypes.h"

#include <QString>

#include <memory>

inline constexpr int kPaletteGroups = 3;
inline constexpr int kPalettePages = 210;
inline constexpr int kPaletteCells = 9;
inline constexpr int kPaletteGroupNameUnits = 30;

// One colour page of the palette: nine cells.
struct TPalettePage {
    bool Enable[kPaletteCells] = {};
    TColor Color[kPaletteCells] = {};  // red in the low byte
    UnicodeString Name[kPaletteCells];
    UnicodeString Mark[kPaletteCells];
    UnicodeString Info[kPaletteCells];
};

// The whole palette as the file holds it.
struct TPalette {
    TPalettePage Pages[kPaletteGroups][kPalettePages];
    char16_t GroupName[kPaletteGroups][kPaletteGroupNameUnits] = {};
};

// The colour-sheet number table.
using TColorSheetTable = int[33][33][33];

// Reads the palette file into palette, which starts with every cell disabled
// and keeps what the file held up to a damaged or cut place. False only when
// the file does not exist.
bool ReadPaletteFile(const QString& path, TPalette& palette);
// Writes the palette beside the old file and renames over it; false (old
// file kept) when the new file cannot be written.
bool WritePaletteFile(const QString& path, const TPalette& palette);
// Fills table from a colour-sheet number table; true once its 4-byte header
// could be read.
bool ReadColorSheetFile(const QString& path, TColorSheetTable& table);
