#pragma once
// Members of the print screen and of the estimate total that start-up sets;
// the print screen and the estimate dialogs join with their own code.

#include "platform/WinTypes.h"

class TBitmap;
class TImage;
class TPanel;

inline constexpr int kListPrintLines = 19;

struct TMfPrintState {
    // One line of the print legend: a part and the texts of what it wears.
    struct LISTPRINT {
        char16_t PageName[31] = {};
        char16_t MatCorp[21] = {};  // maker; for a colour its palette group
        char16_t MatName[21] = {};
        char16_t MatMark[21] = {};
        char16_t MatPric[21] = {};  // unit-price text of a texture
        char16_t MatInfo[21] = {};
        int MatColor = -1;  // red + 256 x green + 65536 x blue; -1 for a texture
    };
    LISTPRINT ListPrint[kListPrintLines];
    int ListPrintCnt = 0;
    // Line j of the legend is printed; all set each time the print screen opens.
    bool ListPrintPageCheck[kListPrintLines] = {};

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

    bool PrintScreenEventsAttached = false;

    int EstimateTotal = 0;  // yen, never negative
};
