#pragma once
// The inverse of a cell's bilinear map: the cell position (u, v) in [0, 1]^2
// of an image point, from the cross products of the point and the cell's
// corner differences. TCalcCom::MeshConvert inverts one point, the mesh
// engine's passes keep one BilinearCell per cell and invert every pixel of it;
// both run this one definition, so their results are the same bit for bit by
// construction.

#include "common/CalcCom.h"

#include <cmath>

// The terms of one point of a cell with corners P0..P3, e = P0 - point,
// d1 = P1 - P0, d2 = P3 - P0, d3 = P0 - P1 + P2 - P3 and x(p, q) the cross
// product p.x * q.y - p.y * q.x.
struct BilinearTerms {
    double a;   // x(d1, d3): u's quadratic coefficient
    double b;   // x(e, d3) + x(d1, d2)
    double c;   // x(e, d2)
    double bp;  // x(e, d3) + x(d2, d1): v's coefficient where f is 0
    double cp;  // x(e, d1)
    double g;   // x(e, d3)
    double h;   // x(d1, d3)
    double f;   // x(d2, d3)
};

// u from the quadratic a u^2 + b u + c = 0 (the root in the cell, or of two
// near the cell the one whose v lies in it, or the nearer to it), then v of
// that u; both held to the cell. False when the cell gives no position.
inline bool SolveBilinearCell(const BilinearTerms& t, double& dPitX, double& dPitY)
{
    // v of a given u; false when the cell gives no v at all.
    auto vRule = [&](double u, double& v) {
        if (t.f != 0) {
            v = -(t.g + t.h * u) / t.f;
            return true;
        }
        if (t.bp == 0) return false;
        v = -t.cp / t.bp;
        return true;
    };
    auto inUnit = [](double r) { return r >= 0 && r <= 1; };
    auto nearness = [](double r) { return std::fmin(std::fabs(r), std::fabs(r - 1)); };

    double u;
    if (t.a != 0) {
        double disc = t.b * t.b - 4 * t.a * t.c;
        if (disc < 0) disc = std::fabs(disc);
        const double root = std::sqrt(disc);
        double u0 = (-t.b + root) / (2 * t.a);
        double u1 = (-t.b - root) / (2 * t.a);
        if (u0 >= TCalcCom::kTolRootLow && u0 <= TCalcCom::kTolRootHigh && u1 >= TCalcCom::kTolRootLow &&
            u1 <= TCalcCom::kTolRootHigh) {
            double v0;
            if (!vRule(u0, v0)) return false;
            if (inUnit(v0)) {
                u1 = 10;
            } else {
                double v1;
                if (!vRule(u1, v1)) return false;
                u0 = 10;
            }
        }
        if (inUnit(u0))
            u = u0;
        else if (inUnit(u1))
            u = u1;
        else
            u = nearness(u0) < nearness(u1) ? u0 : u1;
    } else {
        if (t.b == 0) return false;
        u = -t.c / t.b;
    }

    double v;
    if (!vRule(u, v)) return false;

    if (!inUnit(u)) u = std::fabs(u) < std::fabs(u - 1) ? 0.0 : 1.0;
    if (v < 0) v = 0;
    if (v > 1) v = 1;
    dPitX = u;
    dPitY = v;
    return true;
}

// One cell with the terms that do not depend on the point formed once.
class BilinearCell {
public:
    void Set(const int* iAreaX, const int* iAreaY)
    {
        ax0_ = double(iAreaX[0]);
        ay0_ = double(iAreaY[0]);
        d1x_ = double(iAreaX[1]) - double(iAreaX[0]);
        d1y_ = double(iAreaY[1]) - double(iAreaY[0]);
        d2x_ = double(iAreaX[3]) - double(iAreaX[0]);
        d2y_ = double(iAreaY[3]) - double(iAreaY[0]);
        d3x_ = double(iAreaX[0]) - double(iAreaX[1]) + double(iAreaX[2]) - double(iAreaX[3]);
        d3y_ = double(iAreaY[0]) - double(iAreaY[1]) + double(iAreaY[2]) - double(iAreaY[3]);
        a_ = Cross(d1x_, d1y_, d3x_, d3y_);
        c12_ = Cross(d1x_, d1y_, d2x_, d2y_);
        c21_ = Cross(d2x_, d2y_, d1x_, d1y_);
        f_ = Cross(d2x_, d2y_, d3x_, d3y_);
    }

    BilinearTerms TermsAt(int X, int Y) const
    {
        const double ex = ax0_ - double(X);
        const double ey = ay0_ - double(Y);
        const double e3 = Cross(ex, ey, d3x_, d3y_);
        return BilinearTerms{a_, e3 + c12_, Cross(ex, ey, d2x_, d2y_), e3 + c21_, Cross(ex, ey, d1x_, d1y_),
                             e3, a_, f_};
    }

    // The position of image point (X, Y) in the cell (SolveBilinearCell).
    bool Convert(int X, int Y, double& dPitX, double& dPitY) const
    {
        return SolveBilinearCell(TermsAt(X, Y), dPitX, dPitY);
    }

    // Whether Convert can return false at some point. It fails only where
    // a == 0 and b == 0, or f == 0 and bp == 0: never when a and f are both
    // non-zero, nor on a parallelogram (d3 = 0, so e3 = 0 and b, bp are the
    // constants c12, c21) whose sides are not parallel.
    bool CanFail() const
    {
        if (a_ != 0 && f_ != 0) return false;
        if (d3x_ == 0 && d3y_ == 0 && c12_ != 0 && c21_ != 0) return false;
        return true;
    }

    // The terms that do not depend on the point, for forms of Convert that
    // invert several points at once with the same operations.
    struct Constants {
        double ax0, ay0, d1x, d1y, d2x, d2y, d3x, d3y, a, c12, c21, f;
    };
    Constants Terms() const { return Constants{ax0_, ay0_, d1x_, d1y_, d2x_, d2y_, d3x_, d3y_, a_, c12_, c21_, f_}; }

private:
    static double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

    double ax0_ = 0, ay0_ = 0;
    double d1x_ = 0, d1y_ = 0, d2x_ = 0, d2y_ = 0, d3x_ = 0, d3y_ = 0;
    double a_ = 0, c12_ = 0, c21_ = 0, f_ = 0;
};
