#pragma once
// TCalcCom: plane geometry shared by the renderers and the house-structure
// reader, and two small number-text helpers of the estimate screens.
//
// The class holds no data; every operation depends only on its arguments and
// answers through its result and reference parameters. Everything is plain
// double arithmetic (MeshConvert runs for every painted pixel, GetCrossX for
// every edge and scan line of a fill), with the tolerances compared exactly as
// the single-precision constants they always were (see kTol* below).

#include <QString>

class TCalcCom {
public:
    // Unit vector from (dX0, dY0) to (dX1, dY1) and the length; a zero-length
    // segment gives the vector (0, 0) and length 0.
    void GetVector(double dX0, double dY0, double dX1, double dY1, double& dXv, double& dYv, double& dLen) const;
    double GetLength(double dX0, double dY0, double dX1, double dY1) const;

    // Intersection of two lines given by a point and a direction. False (and
    // the crossing 0, 0) when the lines are nearly parallel.
    bool GetCrossPoint(double dX0, double dY0, double dXv0, double dYv0, double dX1, double dY1, double dXv1,
                       double dYv1, double& dCrsX, double& dCrsY) const;
    // Intersection of the infinite lines through two integer segments.
    bool GetCrossInteger(int iX0, int iY0, int iX1, int iY1, int iX2, int iY2, int iX3, int iY3, double& dCrsX,
                         double& dCrsY) const;
    // Distance from the origin to the segment that starts at (dX0, dY0) and
    // runs along (dX1, dY1); callers pass (start - point) and (end - start).
    // 1000000 for a zero-length segment.
    double LineDistance(double dX0, double dY0, double dX1, double dY1) const;
    // True when the two segments cross (within 0.001 of both); the crossing in dCrs*.
    bool GetCrossPointOnLine(double dX0, double dY0, double dX1, double dY1, double dX2, double dY2, double dX3,
                             double dY3, double& dCrsX, double& dCrsY) const;
    // Where the segment's pixels, walked in Bresenham order, meet scan line
    // iY: the leftmost and rightmost pixel and their midpoint. False (iX = 0)
    // when no pixel lies on the row.
    bool GetCrossX(int iX0, int iY0, int iX1, int iY1, int iY, int& iX, int& iMinX, int& iMaxX) const;
    // Inverse of the bilinear map of one mesh cell with corners A0..A3 (grid
    // positions (i,j), (i+1,j), (i+1,j+1), (i,j+1)): the cell coordinates of
    // the point (X, Y), snapped and clamped into [0, 1]. False for a
    // degenerate cell.
    bool MeshConvert(const int* iAreaX, const int* iAreaY, int X, int Y, double& dPitX, double& dPitY) const;

    // Decimal text of the amount with thousands commas ("-123,456") into a
    // buffer of at least 15 bytes.
    void CharToComma(int iTotalPrice, char* cTotalPrice) const;
    // Keeps a single decimal point in an edit box's text: when the text holds
    // two points it loses its last point and what follows, and the result is true.
    bool CheckEditBoxComma(QString& asEditText) const;

    // Single-precision tolerances as they compare after widening to double.
    static constexpr double kTolParallel = double(0.0001f);  // 9.999999747378752e-05
    static constexpr double kTolOnLine = double(0.001f);     // 0.0010000000474974513
    static constexpr double kTolRootLow = double(-0.1f);     // -0.10000000149011612
    static constexpr double kTolRootHigh = double(1.1f);     // 1.100000023841858
};

extern TCalcCom* PCalcCom;
