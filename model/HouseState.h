#pragma once
// House-mode state of the model host: the distance calibration, the house
// model of a house scene (pages of polygons in house units, their painting
// settings and drawing order), the window and interior pictures with their
// assignment to polygons, and the entries of the house information file.
//
// House units reach image pixels through MMPointToPixelPoint:
// pixel = value * HouseDistanceBaseDot / HouseDistanceLen.

#include "platform/Strings.h"
#include "platform/WinTypes.h"

#include <QByteArray>

#include <cstddef>

inline constexpr int kHousePages = 40;         // page slots
inline constexpr int kHouseShadowFirst = 34;   // shadow pages from this slot on
inline constexpr int kHouseShadowPages = kHousePages - kHouseShadowFirst;
inline constexpr int kHousePolygons = 65;      // polygons a page
inline constexpr int kHousePoints = 3000;      // points a polygon
inline constexpr int kHousePictures = 100;     // window and interior pictures
inline constexpr int kHouseAssignments = 100;  // picture assignments
inline constexpr int kHouseFolders = 40;       // folder entries of the information file
inline constexpr int kHouseExclusions = 32;    // part-type texts of the information file
inline constexpr int kHouseGradLevels = 8;
inline constexpr int kHouseShadowValues = 5;
// Elements (ints) of the polygon store: x and y of every point of every slot.
inline constexpr std::size_t kHouseAreaInts = std::size_t(kHousePages) * kHousePolygons * kHousePoints * 2;
inline constexpr std::size_t kHouseAreaBytes = kHouseAreaInts * sizeof(int);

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
    // The user and firm names a house-structure file carries.
    char16_t HouseDunmorUserName[128] = {};
    char16_t HouseDunmorCorpName[128] = {};

    // --- the house model ---
    int HouseMoveX = 0, HouseMoveY = 0;  // last whole-polygon move of the editing helpers
    int HousePageCnt = 0;
    int HousePolyCount[kHousePages] = {};
    int HouseCount[kHousePages][kHousePolygons] = {};
    int HouseShadowPageCnt = 0;
    int HType[kHousePages] = {};  // 0 plain page, other: picture page
    int HColor[kHousePages] = {};
    int HMatAutoFlag[kHousePages] = {};  // 0 real size, 1 stretched, other pixel for pixel
    double HMatCntX[kHousePages] = {};
    double HMatCntY[kHousePages] = {};
    bool HGradFlag[kHousePages] = {};
    int HGradType[kHousePages] = {};
    int HGradNumber[kHousePages] = {};
    int HGradDirection[kHousePages] = {};
    int HGradColor[kHousePages][kHouseGradLevels] = {};
    bool HShadowFlag[kHousePages] = {};
    int HShadowSize[kHousePages][kHouseShadowValues] = {};
    int HShadowSun[kHousePages] = {};
    bool HSideFlag[kHousePages] = {};
    int HSidePos[kHousePages][4] = {};  // top, right, bottom, left in hundreds of house units
    int HSideColor[kHousePages] = {};   // 0x00BBGGRR
    bool HSideMethod[kHousePages] = {}; // false: by the box, true: along the outline
    // Blend the colour HMatColor over the material; kept across a material
    // change by the simulation screen.
    bool HMatColFlag[kHousePages] = {};
    int HMatColor[kHousePages][4] = {};  // red, green, blue, weight of 256
    bool HSideLine[kHousePages] = {};
    int HMatOffset[kHousePages][2] = {};  // tile origin in hundreds of house units
    int HBaseColor[kHousePages] = {};     // 128 neutral
    int HExecuteMode[kHousePages] = {};
    int HousePageFront[kHousePages] = {};     // page at each order position, back to front
    bool HousePageEgnore[kHousePages] = {};   // per order position: the page may be picked
    UnicodeString HousePageName[kHousePages];
    QByteArray HouseGroupName[kHousePages];  // ANSI, kept from the file
    int HouseQuenzMatGroundSelect[kHousePages] = {};
    int HouseQuenzGlazingBaseColor[kHousePages] = {};
    // Real width of the page's material tile in mm, set when a material is applied.
    int HouseMatScale[kHousePages] = {};
    // The polygon store: kHouseAreaInts ints made once at start-up; null when
    // it could not be had (house scenes are then refused). See HousePoint.
    int* HouseArea = nullptr;
    int HouseSave[kHousePoints][2] = {};  // one polygon's points for the editing helpers
    int MouseDownX = 0, MouseDownY = 0;
    bool HouseSashMode = false;

    // --- window and interior pictures ---
    // Full path of each picture; empty: the picture is held in BInfMulti/BImgMulti.
    UnicodeString HouseWindowMatFullName[kHousePictures];
    int HouseMultiDispCnt = 0;
    int HouseMultiDispPage[kHouseAssignments] = {};
    int HouseMultiDispHead[kHouseAssignments] = {};
    int HouseMultiDispMat[kHouseAssignments] = {};

    // --- house information file "TolvexJH.txt" ---
    int HouseFolderCnt = 0;
    UnicodeString HouseFolderPage[kHouseFolders];
    UnicodeString HouseFolderName[kHouseFolders];
    int HouseExclusionCnt = 0;
    UnicodeString HouseExclusionName[kHouseExclusions];

    // x of point p of polygon h of slot g (y follows); null without a store
    // or outside its limits.
    int* HousePoint(int g, int h, int p) const
    {
        if (!HouseArea || g < 0 || g >= kHousePages || h < 0 || h >= kHousePolygons || p < 0 || p >= kHousePoints)
            return nullptr;
        return HouseArea + std::size_t(g) * (kHousePolygons * kHousePoints * 2) + std::size_t(h) * (kHousePoints * 2) +
               std::size_t(p) * 2;
    }
    // Points of polygon h of slot g, cut to the store's limit; 0 outside it.
    int HousePolygonPoints(int g, int h) const
    {
        if (g < 0 || g >= kHousePages || h < 0 || h >= kHousePolygons) return 0;
        const int n = HouseCount[g][h];
        return n < 0 ? 0 : (n > kHousePoints ? kHousePoints : n);
    }
    // Polygons of slot g, cut to the store's limit.
    int HousePolygons(int g) const
    {
        if (g < 0 || g >= kHousePages) return 0;
        const int n = HousePolyCount[g];
        return n < 0 ? 0 : (n > kHousePolygons ? kHousePolygons : n);
    }
};
