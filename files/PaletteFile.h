#pragma once
// The records of the colour palette file "TolvexView.col" (3 groups of 210
// pages of 9 cells), read into and written from a plain palette value.
// TFileAc::ColorFileRead and ColorFileWrite (files/FileAc.h) carry them to
// and from the window's palette; TFileAc::LoadColorSheetFile reads the
// colour-sheet number table.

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

// The palette as the window holds it: the pages of the three groups and
// the group names, each in an array of its own.
using TPalettePages = TPalettePage[kPaletteGroups][kPalettePages];
using TPaletteGroupNames = char16_t[kPaletteGroups][kPaletteGroupNameUnits];

// The colour-sheet number table.
using TColorSheetTable = int[33][33][33];

// Reads the palette file into palette, which starts with every cell disabled
// and keeps what the file held up to a damaged or cut place. False only when
// the file does not exist.
bool ReadPaletteFile(const QString& path, TPalette& palette);
// Writes the palette beside the old file and renames over it; false (old
// file kept) when the new file cannot be written.
bool WritePaletteFile(const QString& path, const TPalette& palette);
