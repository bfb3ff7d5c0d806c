#pragma once
// The print screen's side of the sheets (sheets/): the value of what a
// sheet shows, gathered from the window, and the arrangement sheet's
// settings. The TMf operations that preview and print the sheets
// (DisplayPrintEstimate, PrintOutEstimate, DisplayPrintArrange,
// PrintOutArrange, DisplayPrintDunmorBuild, PrintOutFiles, PrintOutFilesR)
// are defined beside these, in printsheets/SheetsPrint.cpp.

#include "sheets/SheetScene.h"

class TMf;

// What the sheets show of the window now: the parts in the pattern of print
// slot 0, the comment texts, the pictures of slots 0 and 1 (a pattern's
// picture for entries 0 to 7, else the companion image when the scene has
// one, else the photograph).
TSheetScene PrintSheetScene(const TMf& mf);
ArrangeSettings ArrangeSettingsOf(const TMf& mf);
