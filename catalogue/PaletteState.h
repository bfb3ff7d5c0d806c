#pragma once
// The colour palette and the strip's hint texts, as the main form holds them.
// Filled by the palette file reader (TFileAc::ColorFileRead) and edited by
// the palette editor; the
// display refresh reads them for its information band.

#include "files/PaletteFile.h"
#include "platform/Strings.h"
#include "platform/WinTypes.h"

struct TMfPaletteState {
    // One colour page of the palette: nine cells.
    using SELCOL = TPalettePage;

    SELCOL SelCol[kPaletteGroups][kPalettePages];
    char16_t ColorGroupName[kPaletteGroups][kPaletteGroupNameUnits] = {};
    UnicodeString GroundPanelFolderName;
    // Colour-sheet number table (TFileAc::LoadColorSheetFile).
    TColorSheetTable ColorSheetNumber = {};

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
