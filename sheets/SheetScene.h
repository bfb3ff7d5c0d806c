#pragma once
// What a print sheet shows, as a value the print screen gathers
// (printsheets/SheetsPrint.cpp) before it calls a sheet: the scene's parts
// in the first print slot's pattern, the texts of the print screen's
// comment dialogs, the pictures of the two slots and the settings of the
// arrangement sheet. The sheets draw from it alone.
//
// The pictures are borrowed: the header and the blocks belong to the
// caller and must outlive the drawing.

#include "estimate/EstimateScene.h"
#include "platform/WinTypes.h"

#include <QString>

struct ArrangeSettings {
    int marginLeftPar = 10;  // per mille of the paper width
    int marginTopPar = 10;   // per mille of the paper height
    int marginRightPar = 10;
    int marginBottomPar = 10;
    int columns = 5;
    int rows = 4;
};

struct TSheetScene {
    // The parts priced and worn in the first slot's pattern entry.
    TEstimateScene scene;
    QString title;  // the subject of the sheets
    // The estimate's texts: 0 issuer, 1 date of issue, 2 validity,
    // 3 customer, 4 to 7 the remarks' lines.
    QString estimateTexts[9];
    // The two caption lines under the pictures of slots 0 and 1.
    QString captions[2][2];
    bool printLogo = false;  // the firm logo beside the program goes on the sheets
    // The pictures of slots 0 and 1 (null when a slot has none), both
    // described by info (null without a scene picture).
    const BITMAPINFOHEADER* info = nullptr;
    const BYTE* pictures[2] = {};
    // The arrangement sheet's grid and its swatches' tab colour.
    ArrangeSettings arrange;
    TColor arrangeTabColor = 0;
    // The exterior plan's firm and customer names.
    QString firmName;
    QString customerName;
};
