// Editing helpers of house polygons: what lies under the cursor (a vertex,
// an edge, the inside), dragging a vertex, an edge or a whole polygon from
// its position at the press, the interior polygon a window crosses, and the
// outlines drawn on the simulation image. No screen of the program edits
// house polygons; the helpers are kept for one.

#include "common/CalcCom.h"
#include "model/MeHous.h"
#include "model/ModelHost.h"
#include "platform/Ui.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The drag offset from the press in house units; with shift held the move
// keeps to the axis of the larger part (equal parts move vertically).
void DragOffset(int X, int Y, TShiftState Shift, int& dx, int& dy)
{
    // ModelHost must hold the press position written by MeshSave, because the offset counts from
    // there and not from the previous mouse position.
    TModelHost& h = *ModelHost;
    int px = X - h.MouseDownX;
    int py = Y - h.MouseDownY;
    // The axis is chosen in screen pixels, before the conversion: an offset of (12, -5) becomes
    // (12, 0), and (4, -9) becomes (0, -9).
    if (Shift.Contains(ssShift)) {
        if (std::abs(px) > std::abs(py)) py = 0;
        else px = 0;
    }
    // A difference goes through the point conversion here and is then added to saved points, so
    // this relies on the conversion being a plain scale without an origin shift.
    h.PixelPointToMMPoint(px, py, dx, dy);
}

// Writes straight into the model through the pointer HousePoint returns; a null pointer changes
// nothing.
void SetPoint(int iPage, int iHead, int p, int x, int y)
{
    if (int* q = ModelHost->HousePoint(iPage, iHead, p)) {
        q[0] = x;
        q[1] = y;
    }
}

// The count comes from the polygon as it is now, not from the save, so a drag is valid only while
// the polygon keeps the number of points it had at MeshSave.
int SavedPoints(int iPage, int iHead)
{
    return ModelHost->HousePolygonPoints(iPage, iHead);
}

}  // namespace

// Must run at the press, before Vertex, Hen or Move, which work from HouseSave and the press
// position stored here. There is one save buffer, so a new press on another polygon replaces the
// old one.
void TMeHous::MeshSave(int X, int Y, int iPage, int iHead)
{
    TModelHost& h = *ModelHost;
    const int n = SavedPoints(iPage, iHead);
    for (int p = 0; p < n; ++p) {
        const int* q = h.HousePoint(iPage, iHead, p);
        h.HouseSave[p][0] = q[0];
        h.HouseSave[p][1] = q[1];
    }
    h.MouseDownX = X;
    h.MouseDownY = Y;
}

// Places the point at its saved position plus the whole offset since the press. Repeated calls
// during a drag therefore do not add up, and rounding does not build up either.
void TMeHous::Vertex(int X, int Y, int iPage, int iHead, int iP, TShiftState Shift)
{
    const int n = SavedPoints(iPage, iHead);
    if (iP < 0 || iP >= n) return;
    int dx = 0, dy = 0;
    DragOffset(X, Y, Shift, dx, dy);
    const auto& s = ModelHost->HouseSave;
    SetPoint(iPage, iHead, iP, s[iP][0] + dx, s[iP][1] + dy);
    // The last point repeats the first to close the outline. With n = 5 for a quadrilateral,
    // moving point 0 must move point 4 too, or the outline would open.
    if (iP == 0) SetPoint(iPage, iHead, n - 1, s[0][0] + dx, s[0][1] + dy);
}

// Drags the edge from point iP to iP + 1, again from the saved positions, so both ends shift by
// the same amount and the edge keeps its length and direction.
void TMeHous::Hen(int X, int Y, int iPage, int iHead, int iP, TShiftState Shift)
{
    const int n = SavedPoints(iPage, iHead);
    // The edge needs a following point: with n = 5 the valid edges are 0 to 3.
    if (iP < 0 || iP + 1 >= n) return;
    int dx = 0, dy = 0;
    DragOffset(X, Y, Shift, dx, dy);
    const auto& s = ModelHost->HouseSave;
    SetPoint(iPage, iHead, iP, s[iP][0] + dx, s[iP][1] + dy);
    SetPoint(iPage, iHead, iP + 1, s[iP + 1][0] + dx, s[iP + 1][1] + dy);
    // Edge 0 starts at the first point and the last edge ends at its closing copy, so either one
    // has to carry the other copy along.
    if (iP == 0) SetPoint(iPage, iHead, n - 1, s[0][0] + dx, s[0][1] + dy);
    if (iP + 1 == n - 1) SetPoint(iPage, iHead, 0, s[0][0] + dx, s[0][1] + dy);
}

void TMeHous::Move(int X, int Y, int iPage, int iHead, TShiftState Shift)
{
    TModelHost& h = *ModelHost;
    const int n = SavedPoints(iPage, iHead);
    int dx = 0, dy = 0;
    DragOffset(X, Y, Shift, dx, dy);
    for (int p = 0; p < n; ++p) SetPoint(iPage, iHead, p, h.HouseSave[p][0] + dx, h.HouseSave[p][1] + dy);
    // Keeps the total offset since the press, in house units, not the step since the previous
    // call.
    h.HouseMoveX = dx;
    h.HouseMoveY = dy;
}

// Returns 1 for a vertex, 2 for an edge, 3 for the inside and 0 for nothing. iHead is set on a hit
// alone, and iPoint just for 1 and 2. Insides are tried after the outlines of all polygons, so an
// outline lying within a larger polygon can still be picked.
int TMeHous::MeshModeCheck(int X, int Y, int iPage, int& iHead, int& iPoint)
{
    TModelHost& h = *ModelHost;
    for (int head = 0; head < h.HousePolygons(iPage); ++head) {
        const int n = h.HousePolygonPoints(iPage, head);
        for (int p = 0; p < n; ++p) {
            const int* q = h.HousePoint(iPage, head, p);
            int x = 0, y = 0;
            h.MMPointToPixelPoint(q[0], q[1], x, y);
            // The reach is 4 pixels each way, a square of 9 by 9. A closed outline's shared corner
            // is reported as point 0, which is tested before its copy at the end.
            if (std::abs(x - X) < 5 && std::abs(y - Y) < 5) {
                iHead = head;
                iPoint = p;
                return 1;
            }
        }
        // Edges come after the vertices of the same polygon; otherwise a press near a corner would
        // pick the edge.
        for (int p = 0; p < n; ++p) {
            const int* a = h.HousePoint(iPage, head, p);
            const int* b = h.HousePoint(iPage, head, p + 1 < n ? p + 1 : 0);
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            h.MMPointToPixelPoint(a[0], a[1], x0, y0);
            h.MMPointToPixelPoint(b[0], b[1], x1, y1);
            // Coordinates are taken relative to the cursor, so the distance is measured from the
            // origin to the edge, given by its start and its direction. A negative result counts
            // as no hit.
            const double d = PCalcCom->LineDistance(x0 - X, y0 - Y, x1 - x0, y1 - y0);
            if (d >= 0 && d < 6) {
                iHead = head;
                iPoint = p;
                return 2;
            }
        }
    }
    for (int head = 0; head < h.HousePolygons(iPage); ++head) {
        if (MeshInnerCheck(iPage, head, X, Y, true)) {
            iHead = head;
            return 3;
        }
    }
    return 0;
}

// Adds up the signed angles under which the edges are seen from the point. Inside they make a full
// turn: four edges of a square seen from its centre give 4 * 1.5708 = 6.2832. Outside they cancel
// to about 0. With bCheck the position is in pixels and the corners are converted; without it both
// are in house units.
bool TMeHous::MeshInnerCheck(int iPage, int iHead, int iPosX, int iPosY, bool bCheck)
{
    TModelHost& h = *ModelHost;
    const int n = h.HousePolygonPoints(iPage, iHead);
    double sum = 0;
    for (int i = 0; i + 1 < n; ++i) {
        const int* a = h.HousePoint(iPage, iHead, i);
        const int* b = h.HousePoint(iPage, iHead, i + 1);
        int x0 = a[0], y0 = a[1], x1 = b[0], y1 = b[1];
        if (bCheck) {
            h.MMPointToPixelPoint(a[0], a[1], x0, y0);
            h.MMPointToPixelPoint(b[0], b[1], x1, y1);
        }
        const double ax = x0 - iPosX, ay = y0 - iPosY, bx = x1 - iPosX, by = y1 - iPosY;
        const double la = std::sqrt(ax * ax + ay * ay) * std::sqrt(bx * bx + by * by);
        // The product is zero just when the point sits on an end of the edge. Then s is zero as
        // well and the range test returns true, so this filler angle is not summed.
        double angle = 1.570796327;
        // Rounding can push the quotient slightly past 1, where acos would give no number.
        if (la != 0) angle = std::acos(std::clamp((ax * bx + ay * by) / la, -1.0, 1.0));
        const double s = double(x1 - x0) * (iPosY - y1) - double(y1 - y0) * (iPosX - x1);
        if (s < 0) {
            sum -= angle;
        } else if (s > 0) {
            // With s at zero the point is in line with the edge; within the edge's extent it lies
            // on the border, which counts as inside.
            sum += angle;
        } else if (iPosX >= std::min(x0, x1) && iPosX <= std::max(x0, x1) && iPosY >= std::min(y0, y1) &&
                   iPosY <= std::max(y0, y1)) {
            return true;
        }
    }
    // The limit is 95 percent of a full turn, leaving room for rounding, and the absolute value
    // accepts both directions of the outline.
    return std::fabs(sum) >= double(5.969026565551758f);
}

// Tests the window outline saved in HouseSave, so MeshSave must have run for this same polygon.
// The search does not stop at a hit: the last crossing found sets the results, and without one
// they stay as the caller left them.
void TMeHous::EditorMoveWindow(int iPage, int iHead, int& iInteriorPage, int& iInteriorHead)
{
    TModelHost& h = *ModelHost;
    if (iPage < 0 || iPage >= kHousePages || h.HousePageName[iPage] != QStringLiteral("窓")) return;
    const int n = h.HousePolygonPoints(iPage, iHead);
    for (int i = 0; i < std::clamp(h.HousePageCnt, 0, kHousePages); ++i) {
        if (h.HousePageName[i] != QStringLiteral("インテリア") || h.HousePageFront[i] >= iPage) continue;
        for (int e = 0; e + 1 < n; ++e) {
            const auto& s = h.HouseSave;
            for (int k = 0; k < h.HousePolygons(i); ++k) {
                const int m = h.HousePolygonPoints(i, k);
                for (int f = 0; f + 1 < m; ++f) {
                    const int* a = h.HousePoint(i, k, f);
                    const int* b = h.HousePoint(i, k, f + 1);
                    double cx = 0, cy = 0;
                    if (PCalcCom->GetCrossPointOnLine(s[e][0], s[e][1], s[e + 1][0], s[e + 1][1], a[0], a[1], b[0],
                                                      b[1], cx, cy)) {
                        iInteriorPage = i;
                        iInteriorHead = k;
                    }
                }
            }
        }
    }
}

// Takes image pixels and converts them to display points. The pen colour is the caller's business;
// HouseDrawLine sets it beforehand.
void TMeHous::HousePaintLine(int iX0, int iY0, int iX1, int iY1, TPenMode AMode)
{
    TImage* view = ModelHost->ViewImage();
    if (!view) return;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ModelHost->RealPointToDisplayPoint(iX0, iY0, x0, y0);
    ModelHost->RealPointToDisplayPoint(iX1, iY1, x1, y1);
    TCanvas* canvas = view->Canvas();
    canvas->Pen.Mode = AMode;
    canvas->MoveTo(x0, y0);
    canvas->LineTo(x1, y1);
}

void TMeHous::HouseDrawLine(int iPage, int iHead, TPenMode AMode)
{
    TModelHost& h = *ModelHost;
    TImage* view = h.ViewImage();
    if (!view || iPage < 0 || iPage >= kHousePages) return;
    view->Canvas()->Pen.Color = TColor(h.HColor[iPage]);
    const int n = h.HousePolygonPoints(iPage, iHead);
    // Draws n - 1 segments, so the outline closes through its repeated last point.
    for (int p = 0; p + 1 < n; ++p) {
        const int* a = h.HousePoint(iPage, iHead, p);
        const int* b = h.HousePoint(iPage, iHead, p + 1);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        h.MMPointToPixelPoint(a[0], a[1], x0, y0);
        h.MMPointToPixelPoint(b[0], b[1], x1, y1);
        HousePaintLine(x0, y0, x1, y1, AMode);
    }
}

void TMeHous::MeshHouseDisplay(int iPage, TPenMode AMode)
{
    if (!ModelHost->HouseArea) return;
    for (int head = 0; head < ModelHost->HousePolygons(iPage); ++head) HouseDrawLine(iPage, head, AMode);
}
