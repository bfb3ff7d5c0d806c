#pragma once
// House-mode members of the main form that the image model reads already:
// the distance calibration and the house-scene switch. The house model's
// polygon store and page tables join here with the house renderer.

struct TMfHouseState {
    // HouseDistanceBaseDot image pixels are HouseDistanceLen house units (mm).
    int HouseDistanceBaseDot = 0;
    int HouseDistanceLen = 0;
    bool HouseProjectMode = false;
};
