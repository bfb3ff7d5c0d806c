#pragma once
// House-mode members of the main form that the image model reads already:
// the distance calibration and the house-scene switch. The house model's
// polygon store and page tables join here with the house renderer.

#include "platform/WinTypes.h"

#include <QByteArray>

struct TMfHouseState {
    // HouseDistanceBaseDot image pixels are HouseDistanceLen house units (mm).
    int HouseDistanceBaseDot = 0;
    int HouseDistanceLen = 0;
    bool HouseProjectMode = false;
    // The rest of the calibration as scene and house-structure files keep it:
    // whether it was set, its two points and the length as typed (ANSI text).
    bool HouseDistanceSetFlag = false;
    int HouseDistancePoint[2] = {};
    QByteArray HouseDistanceKeyBoard;

    // --- set up by the start-up sequence ---
    // Work area of the house renderer, made once at start-up; null when it
    // could not be had (house-mode scenes are then refused).
    BYTE* HouseArea = nullptr;
    int HouseFolderCnt = 0;
    int HouseExclusionCnt = 0;
    bool HouseSashMode = false;
};
