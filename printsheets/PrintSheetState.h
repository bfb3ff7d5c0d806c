#pragma once
// Customer-firm print data that start-up resets; the print sheets join with
// their own code.

#include <QByteArray>

// Rows of the exterior plan's legend that the sheet keeps in the main form.
inline constexpr int kDunmorPrintRows = 5;
inline constexpr int kDunmorPrintLegendRows = 4;

struct TMfPrintSheetState {
    int HouseDunmorFlag = 0;
    // The firm names of the house scene are house state (model/HouseState.h).
    // The exterior plan's legend rows in the running language's code page:
    // [n][0] part name, [n][1] material name, [n][2] "／" + information,
    // [n][3] "／" + product number. The last drawing wrote the first
    // HouseDunmorPrintCnt rows; the rows past them keep older contents.
    QByteArray HouseDunmorPrintInfo[kDunmorPrintRows][4];
    int HouseDunmorPrintCnt = 0;
    int ImageDunmorComCnt = 0;
    int PrintZenoraSelType = 0;
    int PrintVuxtKind = 0;
    bool PrintVuxtDisplay = false;
};
