#pragma once
// Members of the colour and texture strip and of the texture list it pages
// through, as the main form holds them. The palette itself, the strip's mode
// and the start-up values live in catalogue/PaletteState.h; the hits of a
// colour search are written by the search and only read by the strip.

#include "catalogue/PaletteState.h"
#include "platform/Strings.h"

#include <vector>

struct TMfStripState {
    // Palette pages up to the last page of OperGroup with an enabled cell.
    int DispColorPageMax = 0;

    // Colour search hits: page and cell of hit j, and the distinct hit pages.
    int ColorSearchCnt = 0;
    int ColorSearchPage[kPalettePages] = {};
    int ColorSearchNumb[kPalettePages] = {};
    int ColorPageCnt = 0;
    int ColorDispPageSearch[kPalettePages] = {};

    // Folder of the current texture list, with a trailing separator. A text
    // rather than a fixed buffer, so deep texture folders are never cut.
    UnicodeString TextureFullPath;
    // List position of the texture in slot 0; always inside the list.
    int TexturePageTop = 0;
    // Display order of the texture list: slot s shows list entry
    // SearchTexPage[TexturePageTop + s]. Grows with the folder, so a folder
    // of any size is listed whole.
    std::vector<int> SearchTexPage;
    int SearchTexPageCnt = 0;
};

// Lower edges of the three colour rows of the strip, set whenever a colour
// strip is drawn and read by TMf::DisplayColorPage.
extern int DisplayColLine[3];
