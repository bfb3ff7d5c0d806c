#pragma once
// Members of the print screen and of the estimate total that start-up sets;
// the print screen and the estimate dialogs join with their own code.

#include "platform/WinTypes.h"

class TBitmap;
class TImage;
class TPanel;

struct TMfPrintState {
    int PrintType = 0;
    int SimListMode = 0;
    bool PrintDisplayFlag = false;
    bool PrintImageChangeFlag = false;
    int PrintOperImageKeep = 0;
    bool PrintLogoDisplayFlag = false;
    int PrintColorSheetMode = 0;
    TPanel* PrintLayoutSelectPanel[4] = {};
    TImage* PrintLayoutSelectBtn[4][9] = {};
    int PrintArrangeMarginLeftPar = 0;
    int PrintArrangeMarginTopPar = 0;
    int PrintArrangeMarginRightPar = 0;
    int PrintArrangeMarginBottomPar = 0;
    int PrintArrangeRuledLineHor = 0;
    int PrintArrangeRuledLineVer = 0;
    TColor PrintArrangeTextureTabColor = 0;
    bool ColorSheetReadFlag = false;
    TBitmap* ListPrintBitmap[6] = {};
    int ListPrintBitmapCnt = 0;

    int EstimateTotal = 0;  // yen, never negative
};
