// Curve grids (cubic interpolation of the control grid's rows and columns),
// completion of kite handle points, kite placement along the handle path and
// the adjustment of every mesh point after a resolution change.

#include "common/CalcCom.h"
#include "model/Mesh.h"
#include "model/MeshNumeric.h"
#include "model/ModelHost.h"
#include "model/RenderState.h"

#include <cmath>

namespace {
using renderstate::CurveScratch;
using renderstate::kMaxLot;
using renderstate::kMaxSpline;

// SetSmooth divides by this count and MakeCurve indexes the blend tables below it, so it is held
// to 1..kMaxLot. A setting of 0 acts as 1, which leaves just the control points in a curve.
int LotCount() { return std::clamp(ModelHost->MeshLotCnt, 1, kMaxLot); }

// Weights of the cubic through four equally spaced points at t = -1, 0, 1 and 2. At a node that
// point weighs 1 and the others 0, so a curve passes through its control points; t = 0.5 gives
// -0.0625, 0.5625, 0.5625, -0.0625.
void Lagrange(float t, float* w)
{
    w[0] = t * (t - 1.0f) * (t - 2.0f) / -6.0f;
    w[1] = (t + 1.0f) * (t - 1.0f) * (t - 2.0f) / 2.0f;
    w[2] = (t + 1.0f) * t * (t - 2.0f) / -2.0f;
    w[3] = (t + 1.0f) * t * (t - 1.0f) / 6.0f;
}

void SetSmooth(CurveScratch& c)
{
    const int q = LotCount();
    for (int s = 0; s < q; ++s) {
        const float u = float(s) / float(q);
        Lagrange(u, c.blend[s]);
        // The same cubic outside its middle span: t from -1 to 0 runs between the first two points
        // of the window, t from 1 to 2 between the last two, where the curve has no further
        // neighbour.
        Lagrange(u - 1.0f, c.firstBlend[s]);
        Lagrange(u + 1.0f, c.lastBlend[s]);
    }
}

void Append(CurveScratch& c, int x, int y)
{
    // Points beyond the table are dropped without notice, so splineCnt stays a valid count for the
    // copies into the mesh.
    if (c.splineCnt >= kMaxSpline) return;
    c.spline[c.splineCnt][0] = x;
    c.spline[c.splineCnt][1] = y;
    ++c.splineCnt;
}

void MakeCurve(CurveScratch& c, float (*fBlend)[4])
{
    const int q = LotCount();
    for (int s = 0; s < q; ++s) {
        float x = fBlend[s][0] * c.xsm[0];
        x = x + fBlend[s][1] * c.xsm[1];
        x = x + fBlend[s][2] * c.xsm[2];
        x = x + fBlend[s][3] * c.xsm[3];
        float y = fBlend[s][0] * c.ysm[0];
        y = y + fBlend[s][1] * c.ysm[1];
        y = y + fBlend[s][2] * c.ysm[2];
        y = y + fBlend[s][3] * c.ysm[3];
        Append(c, TruncToInt(x), TruncToInt(y));
    }
}

void NextSection(CurveScratch& c)
{
    // Slot 3 keeps its old value, so PutInSm must fill it before the next MakeCurve.
    for (int k = 0; k < 3; ++k) {
        c.xsm[k] = c.xsm[k + 1];
        c.ysm[k] = c.ysm[k + 1];
    }
}

void PutInSm(CurveScratch& c, int iCnt)
{
    c.xsm[3] = c.mesh[iCnt][0];
    c.ysm[3] = c.mesh[iCnt][1];
}

// One curve through the iVcnt (5 or more) points of c.mesh into c.spline.
void StartCurve(CurveScratch& c, int iVcnt)
{
    c.splineCnt = 0;
    SetSmooth(c);
    for (int k = 0; k < 4; ++k) {
        c.xsm[k] = c.mesh[k][0];
        c.ysm[k] = c.mesh[k][1];
    }
    // Each MakeCurve adds q points, from the start of a span up to but not including its end; the
    // last Append closes the curve, giving (iVcnt - 1) * q + 1 points. With 5 points and q = 4,
    // the first window gives spans 0-1 and 1-2, the shifted one 2-3 and 3-4, then point 4: 17 in
    // all. With 4 points, the PutInSm after the loop would read one past them.
    MakeCurve(c, c.firstBlend);
    int i = 4;
    for (;;) {
        MakeCurve(c, c.blend);
        NextSection(c);
        if (i >= iVcnt - 1) break;
        PutInSm(c, i);
        ++i;
    }
    PutInSm(c, i);
    MakeCurve(c, c.blend);
    MakeCurve(c, c.lastBlend);
    Append(c, TruncToInt(c.mesh[i][0]), TruncToInt(c.mesh[i][1]));
}

// The polyline in c.mesh as the curve (5 points or more) or unchanged.
void CurveOrCopy(CurveScratch& c, int n)
{
    if (n > 4) {
        StartCurve(c, n);
        return;
    }
    c.splineCnt = 0;
    for (int k = 0; k < n; ++k) Append(c, TruncToInt(c.mesh[k][0]), TruncToInt(c.mesh[k][1]));
}

// Estimates the value midway between b and c from their neighbours; the weights sum to 1, so 0,
// 10, 20, 30 gives 15. Callers repeat an end point where a neighbour is lacking.
float Blend4(int a, int b, int c, int d)
{
    float r = float(a) * -0.1125f;
    r = r + float(b) * 0.6125f;
    r = r + float(c) * 0.6125f;
    r = r + float(d) * -0.1125f;
    return r;
}

void CompleteHandles(TMfSceneState::MESH& m)
{
    const int given = m.KhdCntLenear;
    for (int axis = 0; axis < 2; ++axis) {
        int* P = axis == 0 ? m.Khdx : m.Khdy;
        auto w = [&](int a, int b, int c, int d) { return TruncToInt(Blend4(P[a], P[b], P[c], P[d])); };
        // Widened because the difference of two int coordinates can overflow an int.
        if (given == 2) P[4] = int((long long)P[0] + ((long long)P[8] - P[0]) / 2);
        if (given <= 3) P[2] = w(0, 0, 4, 6);
        // The steps build on each other, so their order matters: this one reads slot 2, which the
        // step before may just have filled. Slots already given are left alone: with 5 given, 0,
        // 2, 4, 6 and 8 stand and 1, 3, 5 and 7 are computed.
        if (given <= 4) P[6] = w(2, 4, 8, 8);
        if (given <= 5) P[1] = w(0, 0, 2, 4);
        if (given <= 6) P[3] = w(0, 2, 4, 5);
        if (given <= 7) P[5] = w(3, 4, 6, 8);
        if (given <= 8) P[7] = w(4, 6, 8, 8);
    }
}

TMfSceneState::MESH* Page(TMfSceneState::MESH* const* table, int iPage)
{
    return (iPage >= 0 && iPage < kMaxMeshPages) ? table[iPage] : nullptr;
}
}  // namespace

void TMeshForm::MeshCurveCalculate(int iPage)
{
    TMfSceneState::MESH* mp = Page(ModelHost->Mesh, iPage);
    if (!mp) return;
    TMfSceneState::MESH& m = *mp;
    CurveScratch& sc = RenderState->curves;
    const int q = LotCount();
    const int m0 = ClampCount(m.Mcnt[0], kMaxGridPoints);
    const int m1 = ClampCount(m.Mcnt[1], kMaxGridPoints);

    for (int i = 0; i < m0; ++i) {
        for (int j = 0; j < m1; ++j) {
            sc.mesh[j][0] = float(m.Mpx[i][j]);
            sc.mesh[j][1] = float(m.Mpy[i][j]);
        }
        CurveOrCopy(sc, m1);
        m.Ccnt[1] = sc.splineCnt;
        // Control rows land q apart when the other direction is curved too, leaving room for the
        // rows between them: 5 rows with q = 4 go to 0, 4, 8, 12 and 16.
        const int r = m0 > 4 ? q * i : i;
        for (int k = 0; k < sc.splineCnt; ++k) {
            m.Cpx[r][k] = sc.spline[k][0];
            m.Cpy[r][k] = sc.spline[k][1];
        }
    }
    for (int i = 0; i < m1; ++i) {
        for (int j = 0; j < m0; ++j) {
            sc.mesh[j][0] = float(m.Mpx[j][i]);
            sc.mesh[j][1] = float(m.Mpy[j][i]);
        }
        CurveOrCopy(sc, m0);
        m.Ccnt[0] = sc.splineCnt;
        const int c = m1 > 4 ? q * i : i;
        for (int k = 0; k < sc.splineCnt; ++k) {
            m.Cpx[k][c] = sc.spline[k][0];
            m.Cpy[k][c] = sc.spline[k][1];
        }
    }
    // So far just the control rows and control columns are filled. This pass runs a curve down
    // every column through its points on the control rows, which fills the cells between; it needs
    // the first pass's rows and Ccnt[1]. Up to 4 rows are stored without gaps and need no such
    // pass.
    if (m0 > 4) {
        const int columns = ClampCount(m.Ccnt[1], kMaxCurvePoints);
        for (int c = 0; c < columns; ++c) {
            for (int j = 0; j < m0; ++j) {
                sc.mesh[j][0] = float(m.Cpx[q * j][c]);
                sc.mesh[j][1] = float(m.Cpy[q * j][c]);
            }
            StartCurve(sc, m0);
            for (int k = 0; k < sc.splineCnt; ++k) {
                m.Cpx[k][c] = sc.spline[k][0];
                m.Cpy[k][c] = sc.spline[k][1];
            }
        }
    }
}

void TMeshForm::KiteHandleChange(int iPage)
{
    if (TMfSceneState::MESH* m = Page(ModelHost->Mesh, iPage)) CompleteHandles(*m);
}

// Same completion on the MeshX table; the page in Mesh is not touched.
void TMeshForm::KiteHandleChangeX(int iPage)
{
    if (TMfSceneState::MESH* m = Page(ModelHost->MeshX, iPage)) CompleteHandles(*m);
}

void TMeshForm::KitePointCalculate(int iPage)
{
    TMfSceneState::MESH* mp = Page(ModelHost->Mesh, iPage);
    if (!mp) return;
    TMfSceneState::MESH& m = *mp;
    const int K = ClampCount(m.KitePage, kMaxKites);
    if (K == 0) return;
    const double lastScale = (20.0 - m.KiteSize) / 20.0;
    const int lastHandle = std::clamp(m.KhdCnt - 1, 0, kMaxKiteHandles - 1);
    double scale[kMaxKites];
    scale[0] = 1.0;
    scale[K - 1] = lastScale;
    // The end kites sit on the first and last handle. With a single kite both writes hit slot 0
    // and the last handle wins.
    m.Kmcx[0] = m.Khdx[0];
    m.Kmcy[0] = m.Khdy[0];
    m.Kmcx[K - 1] = m.Khdx[lastHandle];
    m.Kmcy[K - 1] = m.Khdy[lastHandle];

    const int pathPoints = ClampCount(m.KhCnt, kMaxKitePathPoints);
    double pathLength = 0.0;
    for (int s = 0; s + 1 < pathPoints; ++s)
        pathLength += PCalcCom->GetLength(m.Khx[s], m.Khy[s], m.Khx[s + 1], m.Khy[s + 1]);

    // Each square root flattens the spacing: 0 keeps squared weights, 1 makes them linear, and by
    // 32 they are practically equal, so a higher ratio would just cost time. Four kites at ratio 1
    // weigh 3, 2, 1; on a path of 600 the later kites stand at 300, 500 and 600.
    const int ratio = std::min(m.KiteRatio, 32);
    double weight[kMaxKites] = {};
    double total = 0.0;
    for (int i = 0; i + 1 < K; ++i) {
        double w = double(K - 1 - i) * double(K - 1 - i);
        for (int r = 0; r < ratio; ++r) w = std::sqrt(w);
        weight[i] = w;
        total += w;
    }
    double distance = 0.0;
    double weightSum = 0.0;
    for (int j = 1; j < K && total > 0.0; ++j) {
        distance += pathLength * weight[j - 1] / total;
        weightSum += weight[j - 1];
        double before = 0.0;
        for (int s = 0; s + 1 < pathPoints; ++s) {
            double vx = 0.0, vy = 0.0, len = 0.0;
            PCalcCom->GetVector(m.Khx[s], m.Khy[s], m.Khx[s + 1], m.Khy[s + 1], vx, vy, len);
            // Strictly greater, so a zero-length segment is never chosen. The last kite's distance
            // is the whole path, apart from rounding; when no segment reaches past it, it keeps
            // the handle position set above.
            if (before + len > distance) {
                m.Kmcx[j] = TruncToInt(m.Khx[s] + vx * (distance - before));
                m.Kmcy[j] = TruncToInt(m.Khy[s] + vy * (distance - before));
                break;
            }
            before += len;
        }
        scale[j] = 1.0 + (lastScale - 1.0) * weightSum / total;
    }

    const int oper = std::clamp(m.KiteOper, 0, K - 1);
    // Scales become relative to the kite KiteOper selects, whose own factor is 1: scales 1, 0.75,
    // 0.5 with the middle one selected give 1.33, 1, 0.67. A KiteSize of 20 makes the last scale
    // 0, hence the guard on the division.
    for (int k = 0; k < K; ++k) m.Kscl[k] = scale[oper] != 0.0 ? scale[k] / scale[oper] : 1.0;
    // Centres and Kscl are already updated here; just the kites' own shapes stay as they are.
    if (m.KiteSameFlag) return;
    const int c0 = ClampCount(m.Kcnt[0], kMaxKitePoints);
    const int c1 = ClampCount(m.Kcnt[1], kMaxKitePoints);
    for (int k = 0; k < K; ++k) {
        if (k == oper) continue;
        for (int i = 0; i < c0; ++i) {
            for (int j = 0; j < c1; ++j) {
                m.Kpx[k][i][j] = TruncToInt(m.Kpx[oper][i][j] * m.Kscl[k]);
                m.Kpy[k][i][j] = TruncToInt(m.Kpy[oper][i][j] * m.Kscl[k]);
            }
        }
    }
}

void TMeshForm::MeshResolution(double dWidth, double dHeight, int iLeft, int iTop)
{
    // Scales first, then shifts: x = 101 with dWidth 0.5 and iLeft 20 gives 70. Results are
    // truncated in place, so repeated calls add up rounding loss. Curve grids and the handle path
    // are not converted here.
    auto mx = [&](int x) { return iLeft + TruncToInt(x * dWidth); };
    auto my = [&](int y) { return iTop + TruncToInt(y * dHeight); };
    const int pages = ClampCount(ModelHost->MeshPageCnt, kMaxMeshPages);
    for (int p = 0; p < pages; ++p) {
        TMfSceneState::MESH* mp = ModelHost->Mesh[p];
        if (!mp) continue;
        TMfSceneState::MESH& m = *mp;
        if (m.Type == 0) {
            const int m0 = ClampCount(m.Mcnt[0], kMaxGridPoints);
            const int m1 = ClampCount(m.Mcnt[1], kMaxGridPoints);
            for (int i = 0; i < m0; ++i) {
                for (int j = 0; j < m1; ++j) {
                    m.Mpx[i][j] = mx(m.Mpx[i][j]);
                    m.Mpy[i][j] = my(m.Mpy[i][j]);
                }
            }
        } else if (m.Type == 1) {
            const int handles = ClampCount(m.KhdCnt, kMaxKiteHandles);
            for (int i = 0; i < handles; ++i) {
                m.Khdx[i] = mx(m.Khdx[i]);
                m.Khdy[i] = my(m.Khdy[i]);
            }
            const int kites = ClampCount(m.KitePage, kMaxKites);
            const int c0 = ClampCount(m.Kcnt[0], kMaxKitePoints);
            const int c1 = ClampCount(m.Kcnt[1], kMaxKitePoints);
            for (int k = 0; k < kites; ++k) {
                m.Kmcx[k] = mx(m.Kmcx[k]);
                m.Kmcy[k] = my(m.Kmcy[k]);
                for (int i = 0; i < c0; ++i) {
                    for (int j = 0; j < c1; ++j) {
                        // Kite points are offsets from their centre, so they are scaled without
                        // iLeft and iTop; the centre has already taken the shift.
                        m.Kpx[k][i][j] = TruncToInt(m.Kpx[k][i][j] * dWidth);
                        m.Kpy[k][i][j] = TruncToInt(m.Kpy[k][i][j] * dHeight);
                    }
                }
            }
        }
    }
}
