#pragma once
// TMaskForm: the module form of mask edge smoothing. A form without controls,
// created once at start-up and never shown; it works on tables its caller
// hands it (the mesh engine smooths a copy of a mask page before mapping).

#include "platform/WinTypes.h"

class TMaskForm {
public:
    // Smooths the table of iWidth x iHeight bytes in place: mode 1 averages
    // each value with its 4-neighbours, every other mode rebuilds the table
    // as 0 / 255 with linear ramps along the staircase steps of its edges.
    // False (table untouched) when a working table cannot be made.
    bool MaskAntiAlias(int iMode, int iWidth, int iHeight, BYTE* AntiAreaTable);
    // Length of the run of non-zero entries through (iGetX, iGetY) along the
    // column (Vert) or the row (Horz).
    int AntiGetVertLength(int iGetX, int iGetY, int iWidth, int iHeight, const BYTE* bAntiTable);
    int AntiGetHorzLength(int iGetX, int iGetY, int iWidth, int iHeight, const BYTE* bAntiTable);
};

extern TMaskForm* MaskForm;
