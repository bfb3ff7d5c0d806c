/*
 * Solves plane-geometry questions about lines, segments and mesh cells, and edits the text of
 * amounts and decimal numbers. The segment tests build on one another: end points become unit
 * directions, the directions give the crossing of the infinite lines, and a point-to-segment
 * distance then decides whether that crossing lies on both pieces. No state is kept between calls,
 * so one shared object serves every caller and no order of calls is needed.
 */
#include "common/CalcCom.h"
#include "common/BilinearInverse.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
TCalcCom g_calcCom;
}  // namespace

// The address is a constant, so the pointer is already set when initialisers of other sources run.
TCalcCom* PCalcCom = &g_calcCom;

void TCalcCom::GetVector(double dX0, double dY0, double dX1, double dY1, double& dXv, double& dYv,
                         double& dLen) const
{
    dXv = 0;
    dYv = 0;
    const double dx = dX1 - dX0;
    const double dy = dY1 - dY0;
    dLen = std::sqrt(dx * dx + dy * dy);
    // A zero length would divide by zero; the vector stays (0, 0), which GetCrossPoint then
    // rejects as parallel.
    if (dLen > 0) {
        dXv = dx / dLen;
        dYv = dy / dLen;
    }
}

double TCalcCom::GetLength(double dX0, double dY0, double dX1, double dY1) const
{
    const double dx = dX1 - dX0;
    const double dy = dY1 - dY0;
    return std::sqrt(dx * dx + dy * dy);
}

bool TCalcCom::GetCrossPoint(double dX0, double dY0, double dXv0, double dYv0, double dX1, double dY1, double dXv1,
                             double dYv1, double& dCrsX, double& dCrsY) const
{
    // With unit directions this is the sine of the angle between the lines, so the tolerance means
    // the same angle for segments of any length; longer direction vectors would scale it.
    const double det = dXv1 * dYv0 - dXv0 * dYv1;
    dCrsX = 0;
    dCrsY = 0;
    if (std::fabs(det) < kTolParallel) return false;
    // Distance along the first line in units of its direction. From (0, 0) along (1, 0) against
    // (5, -3) along (0, 1): det is -1, w is (0 - 5) * -1 = 5, and the crossing is (5, 0).
    const double w = (dXv1 * (dY1 - dY0) - dYv1 * (dX1 - dX0)) * (1.0 / det);
    dCrsX = dX0 + dXv0 * w;
    dCrsY = dY0 + dYv0 * w;
    return true;
}

bool TCalcCom::GetCrossInteger(int iX0, int iY0, int iX1, int iY1, int iX2, int iY2, int iX3, int iY3,
                               double& dCrsX, double& dCrsY) const
{
    double xv0, yv0, len0, xv1, yv1, len1;
    GetVector(iX0, iY0, iX1, iY1, xv0, yv0, len0);
    GetVector(iX2, iY2, iX3, iY3, xv1, yv1, len1);
    return GetCrossPoint(iX0, iY0, xv0, yv0, iX2, iY2, xv1, yv1, dCrsX, dCrsY);
}

double TCalcCom::LineDistance(double dX0, double dY0, double dX1, double dY1) const
{
    const double total = dX1 * dX1 + dY1 * dY1;
    if (total == 0) return 1000000;
    // Position of the origin's foot along the segment, clamped so that beyond an end the distance
    // is to that end point. Start (-3, 4) with run (10, 0) gives t = 30 / 100 = 0.3, the nearest
    // point (0, 4) and distance 4.
    double t = -(dX0 * dX1 + dY0 * dY1) / total;
    if (t <= 0) t = 0;
    if (t >= 1) t = 1;
    const double px = dX0 + t * dX1;
    const double py = dY0 + t * dY1;
    return std::sqrt(px * px + py * py);
}

bool TCalcCom::GetCrossPointOnLine(double dX0, double dY0, double dX1, double dY1, double dX2, double dY2,
                                   double dX3, double dY3, double& dCrsX, double& dCrsY) const
{
    const double minX0 = std::fmin(dX0, dX1), maxX0 = std::fmax(dX0, dX1);
    const double minY0 = std::fmin(dY0, dY1), maxY0 = std::fmax(dY0, dY1);
    const double minX1 = std::fmin(dX2, dX3), maxX1 = std::fmax(dX2, dX3);
    const double minY1 = std::fmin(dY2, dY3), maxY1 = std::fmax(dY2, dY3);
    // Disjoint bounding boxes cannot cross; dCrsX and dCrsY are left unwritten on this exit. Boxes
    // that merely touch go on, since segments may meet at an end point.
    if (minX0 > maxX1 || minX1 > maxX0 || minY0 > maxY1 || minY1 > maxY0) return false;

    double xv0, yv0, len0, xv1, yv1, len1;
    GetVector(dX0, dY0, dX1, dY1, xv0, yv0, len0);
    GetVector(dX2, dY2, dX3, dY3, xv1, yv1, len1);
    const bool crossed = GetCrossPoint(dX0, dY0, xv0, yv0, dX2, dY2, xv1, yv1, dCrsX, dCrsY);

    const double dist0 = LineDistance(dX0 - dCrsX, dY0 - dCrsY, dX1 - dX0, dY1 - dY0);
    if (!(dist0 >= 0 && dist0 <= kTolOnLine)) return false;
    const double dist1 = LineDistance(dX2 - dCrsX, dY2 - dCrsY, dX3 - dX2, dY3 - dY2);
    if (!(dist1 >= 0 && dist1 <= kTolOnLine)) return false;
    // Parallel segments leave the crossing at (0, 0), which may pass both distance checks by
    // chance, so the result of GetCrossPoint still decides. Overlapping collinear segments
    // therefore give false.
    return crossed;
}

bool TCalcCom::GetCrossX(int iX0, int iY0, int iX1, int iY1, int iY, int& iX, int& iMinX, int& iMaxX) const
{
    // Start values outside the expected range: with no pixel on the row the minimum stays above
    // the maximum, and their midpoint -1 / 2 truncates to 0.
    iMinX = 65535;
    iMaxX = -65536;
    bool found = false;
    auto visit = [&](int x, int y) {
        if (y != iY) return;
        if (x < iMinX) iMinX = x;
        if (x > iMaxX) iMaxX = x;
        found = true;
    };

    // Widened so that coordinates far apart cannot overflow the error term.
    const long long dx = (long long)iX1 - iX0;
    const long long dy = (long long)iY1 - iY0;
    const long long adx = dx < 0 ? -dx : dx;
    const long long ady = dy < 0 ? -dy : dy;
    const int sx = dx > 0 ? 1 : -1;
    const int sy = dy > 0 ? 1 : -1;

    if (adx == 0 && ady == 0) {
        // A single point is its own pixel (the walk below would step off it).
        visit(iX0, iY0);
    } else if (adx > ady) {
        // The error is tested before each visit, and its negative start keeps step 0 on the first
        // end point. From (0, 0) to (4, 2) the pixels are (0, 0), (1, 1), (2, 1), (3, 2), (4, 2),
        // so row 1 gives 1, 2 and midpoint 1.
        long long e = -adx;
        const long long d0 = 2 * ady, d1 = 2 * ady - 2 * adx;
        int y = iY0;
        int x = iX0;
        for (long long step = 0; step <= adx; ++step, x += sx) {
            if (e < 0) {
                e += d0;
            } else {
                e += d1;
                y += sy;
            }
            visit(x, y);
        }
    } else {
        // Steep and exactly diagonal segments step in y, one pixel per row. For a vertical one d0
        // is 0, the error stays negative and x never moves, whatever sx says.
        long long e = -ady;
        const long long d0 = 2 * adx, d1 = 2 * adx - 2 * ady;
        int x = iX0;
        int y = iY0;
        for (long long step = 0; step <= ady; ++step, y += sy) {
            if (e < 0) {
                e += d0;
            } else {
                e += d1;
                x += sx;
            }
            visit(x, y);
        }
    }
    iX = int(((long long)iMinX + iMaxX) / 2);
    return found;
}

bool TCalcCom::MeshConvert(const int* iAreaX, const int* iAreaY, int X, int Y, double& dPitX, double& dPitY) const
{
    BilinearCell cell;
    cell.Set(iAreaX, iAreaY);
    return cell.Convert(X, Y, dPitX, dPitY);
}

void TCalcCom::CharToComma(int iTotalPrice, char* cTotalPrice) const
{
    char work[15];
    std::memset(work, 0, sizeof work);
    std::memset(cTotalPrice, 0, 15);

    char digits[16];
    const QByteArray text = QByteArray::number(iTotalPrice);
    // An int has at most 11 characters ("-2147483648"), which with its three
    // commas fill 14 of the 15 bytes. The bound is stated so that the
    // compiler, which cannot know the length of the text, sees it too.
    constexpr int kMaxDigits = 11;
    const int len = std::min(int(text.size()), kMaxDigits);
    std::memset(digits, 0, sizeof digits);
    std::memcpy(digits, text.constData(), std::size_t(len));

    int n = 0;
    // Builds the text backwards so that groups of three count from the units, then reverses it.
    // For -123456 work becomes "654,321-"; the sign at i = 6 gets no comma, which avoids
    // "-,123,456".
    for (int i = 0; i < len; ++i) {
        const char ch = digits[len - 1 - i];
        if (i > 0 && i % 3 == 0 && ch != '-') work[n++] = ',';
        work[n++] = ch;
    }
    for (int i = 0; i < n; ++i) cTotalPrice[i] = work[n - 1 - i];
    cTotalPrice[n] = 0;
}

bool TCalcCom::CheckEditBoxComma(QString& asEditText) const
{
    const qsizetype last = asEditText.lastIndexOf(QLatin1Char('.'));
    if (last < 0) return false;
    const QString before = asEditText.left(last);
    // A point before the last one means there are at least two: "1.2.3" becomes "1.2", while "1.5"
    // is left alone.
    if (!before.contains(QLatin1Char('.'))) return false;
    asEditText = before;
    return true;
}
