#pragma once
// The colour palette and the strip's hint texts, as the main form holds them.
// Filled by the palette file reader and edited by the palette editor; the
// display refresh reads them for its information band.

#include "platform/Strings.h"
#include "platform/WinTypes.h"

inline constexpr int kPaletteGroups = 3;
inline constexpr int kPalettePages = 210;
inline constexpr int kPaletteCells = 9;

struct TMfPaletteState {
    // One colour page of the palette: nine cells.
    struct SELCOL {
        bool Enable[kPaletteCells] = {};
        TColor Color[kPaletteCells] = {};  // red in the low byte
        UnicodeString Name[kPaletteCells];
        UnicodeString Mark[kPaletteCells];
        UnicodeString Info[kPaletteCells];
    };

    SELCOL SelCol[kPaletteGroups][kPalettePages];
    char16_t ColorGroupName[kPaletteGroups][30] = {};
    UnicodeString GroundPanelFolderName;
    // Colour-sheet number table; filled only by TFileAc::LoadColorSheetFile.
    int ColorSheetNumber[33][33][33] = {};

    // Set by the strip while the pointer rests on one of its cells.
    bool ColorTextureHintFlag = false;
    UnicodeString ColorGroupHint;
    UnicodeString ColorTextureNameHint;
    UnicodeString ColorTextureMarkHint;
    UnicodeString ColorTextureInfoHint;

    // --- strip state that start-up sets ---
    int OperGroup = 0;
    int NowColTexMode = 0;
    int TexDispMax = 0;  // texture slots of the strip
    int ColorDispPage[kPalettePages] = {};
    bool TexSortMode = false;
    bool NowSearchMode = false;
};
