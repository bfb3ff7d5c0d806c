#pragma once
// The screen samplers of the display refresh: the colour of one screen pixel
// read from a 24-bit bottom-up picture of iSizX x iSizY at a fractional
// position. A null picture or an empty size leaves the colour as it was.

#include "platform/WinTypes.h"

// Bilinear sample at (dGetX, dGetY), for enlargement.
void GetConvertPixel(double dGetX, double dGetY, int iSizX, int iSizY, BYTE* bImage, int& iSetR, int& iSetG,
                     int& iSetB);
// Weighted mean of the pixels under a dRatX x dRatY rectangle at (dGetX,
// dGetY), for reduction.
void GetConvertPixel2(double dGetX, double dGetY, double dRatX, double dRatY, int iSizX, int iSizY, BYTE* bImage,
                      int& iSetR, int& iSetG, int& iSetB);
