#pragma once
// Customer-firm print data that start-up resets; the print sheets join with
// their own code.

struct TMfPrintSheetState {
    int HouseDunmorFlag = 0;
    char16_t HouseDunmorUserName[128] = {};
    char16_t HouseDunmorCorpName[128] = {};
    int ImageDunmorComCnt = 0;
    int PrintZenoraSelType = 0;
    int PrintVuxtKind = 0;
    bool PrintVuxtDisplay = false;
};
