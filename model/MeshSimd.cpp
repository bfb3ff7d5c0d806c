// Vector forms of the mesh engine's per-pixel work and of the display box's
// area mean (model/MeshSimd.h). This
// file is compiled once per instruction set through Highway's
// foreach_target.h; the best one the processor runs is chosen at the first
// call. Lanes are pixels: every lane runs the scalar form's operations in
// its order and precision (separate multiplies and adds, correctly rounded
// division and square root), so the results match it bit for bit.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "model/MeshSimd.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include "model/MeshSimd.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

HWY_BEFORE_NAMESPACE();
namespace meshsimd {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using D = hn::ScalableTag<double>;
using V = hn::Vec<D>;
using M = hn::Mask<D>;
using DI = hn::Rebind<std::int32_t, D>;
using VI = hn::Vec<DI>;

// SolveBilinearCell for the pixels X of row s.y of a cell. Returns the
// lanes where it gives no position (their u and v are 0 here).
HWY_INLINE M Invert(D d, const TexturedRow& s, V X, V& u, V& v)
{
    const V zero = hn::Zero(d);
    const V one = hn::Set(d, 1.0);
    const V ex = hn::Sub(hn::Set(d, s.ax0), X);
    const V ey = hn::Set(d, s.ay0 - double(s.y));
    auto cross = [&](double bx, double by) { return hn::Sub(hn::Mul(ex, hn::Set(d, by)), hn::Mul(ey, hn::Set(d, bx))); };
    const V e3 = cross(s.d3x, s.d3y);
    const V b = hn::Add(e3, hn::Set(d, s.c12));
    const V c = cross(s.d2x, s.d2y);
    const V bp = hn::Add(e3, hn::Set(d, s.c21));
    const V cp = cross(s.d1x, s.d1y);
    // Where f is 0 the rule for v fails where bp is 0, whichever u it is given.
    M fail = s.f != 0 ? hn::FirstN(d, 0) : hn::Eq(bp, zero);
    const V bpSafe = hn::IfThenElse(hn::Eq(bp, zero), one, bp);
    auto vRule = [&](V uu) {
        if (s.f != 0) return hn::Div(hn::Neg(hn::Add(e3, hn::Mul(hn::Set(d, s.a), uu))), hn::Set(d, s.f));
        return hn::Div(hn::Neg(cp), bpSafe);
    };
    auto inUnit = [&](V r) { return hn::And(hn::Ge(r, zero), hn::Le(r, one)); };
    V uu;
    if (s.a != 0) {
        V disc = hn::Sub(hn::Mul(b, b), hn::Mul(hn::Set(d, 4 * s.a), c));
        disc = hn::IfThenElse(hn::Lt(disc, zero), hn::Abs(disc), disc);
        const V root = hn::Sqrt(disc);
        const V twoA = hn::Set(d, 2 * s.a);
        V u0 = hn::Div(hn::Add(hn::Neg(b), root), twoA);
        V u1 = hn::Div(hn::Sub(hn::Neg(b), root), twoA);
        const V lo = hn::Set(d, s.tolLow);
        const V hi = hn::Set(d, s.tolHigh);
        const M twin = hn::And(hn::And(hn::Ge(u0, lo), hn::Le(u0, hi)), hn::And(hn::Ge(u1, lo), hn::Le(u1, hi)));
        // Only where both roots are near the cell does v of the first decide.
        const M v0in = hn::AllFalse(d, twin) ? hn::FirstN(d, 0) : inUnit(vRule(u0));
        const V ten = hn::Set(d, 10.0);
        u1 = hn::IfThenElse(hn::And(twin, v0in), ten, u1);
        u0 = hn::IfThenElse(hn::AndNot(v0in, twin), ten, u0);
        const V n0 = hn::Min(hn::Abs(u0), hn::Abs(hn::Sub(u0, one)));
        const V n1 = hn::Min(hn::Abs(u1), hn::Abs(hn::Sub(u1, one)));
        uu = hn::IfThenElse(inUnit(u0), u0, hn::IfThenElse(inUnit(u1), u1, hn::IfThenElse(hn::Lt(n0, n1), u0, u1)));
    } else {
        fail = hn::Or(fail, hn::Eq(b, zero));
        uu = hn::Div(hn::Neg(c), hn::IfThenElse(hn::Eq(b, zero), one, b));
    }
    V vv = vRule(uu);
    uu = hn::IfThenElse(inUnit(uu), uu, hn::IfThenElse(hn::Lt(hn::Abs(uu), hn::Abs(hn::Sub(uu, one))), zero, one));
    vv = hn::IfThenElse(hn::Lt(vv, zero), zero, vv);
    vv = hn::IfThenElse(hn::Gt(vv, one), one, vv);
    u = hn::IfThenElseZero(hn::Not(fail), uu);
    v = hn::IfThenElseZero(hn::Not(fail), vv);
    return fail;
}

// WrapFootprint on whole numbers held in double (exact below 2^53; the
// quotient of two of them below 2^31 truncates to the integer quotient).
HWY_INLINE V Wrap(D d, V c, double size)
{
    const V zero = hn::Zero(d);
    const V s = hn::Set(d, size);
    c = hn::IfThenElse(hn::Lt(c, zero), hn::Max(hn::Add(s, c), zero), c);
    // One tile past is one subtraction; the remainder only further out.
    const V once = hn::Sub(c, s);
    if (hn::AllTrue(d, hn::Lt(once, s))) return hn::IfThenElse(hn::Ge(c, s), once, c);
    const V q = hn::Trunc(hn::Div(c, s));
    return hn::IfThenElse(hn::Ge(c, s), hn::Sub(c, hn::Mul(q, s)), c);
}

// Footprint::EdgeWeight of sampled position g between t0 (from v0) and t1 (to v1).
HWY_INLINE V EdgeWeight(D d, V g, V t0, V v0, V t1, V v1)
{
    const V zero = hn::Zero(d);
    const V one = hn::Set(d, 1.0);
    const V f0 = hn::Sub(v0, t0);
    const V w0 = hn::IfThenElse(hn::Lt(f0, zero), hn::Abs(f0), hn::Sub(one, f0));
    const V f1 = hn::Sub(v1, t1);
    const V w1 = hn::IfThenElse(hn::Lt(f1, zero), hn::Sub(one, hn::Abs(f1)), f1);
    return hn::IfThenElse(hn::Eq(g, t0), w0, hn::IfThenElse(hn::Eq(g, t1), w1, one));
}

// The sampled positions of one axis of the footprints: first texel t0, last
// t1, the step and how many are sampled.
struct Axis {
    V from, to, t0, t1, step, count;
};
HWY_INLINE Axis MakeAxis(D d, V centre, double ratio)
{
    const V half = hn::Set(d, ratio / 2);
    const V shift = hn::Set(d, 1000.0);
    Axis a;
    a.from = hn::Add(hn::Sub(centre, half), shift);
    a.to = hn::Add(hn::Add(centre, half), shift);
    a.t0 = hn::Trunc(a.from);
    a.t1 = hn::Trunc(a.to);
    const V one = hn::Set(d, 1.0);
    const V span = hn::Sub(a.t1, a.t0);  // t1 >= t0: the footprint has a positive size
    const V len = hn::Add(span, one);
    const V six = hn::Set(d, 6.0);
    if (hn::AllFalse(d, hn::Gt(len, six))) {
        // Footprints of up to six texels take every one.
        a.step = one;
        a.count = len;
        return a;
    }
    a.step = hn::IfThenElse(hn::Gt(len, six), hn::Trunc(hn::Div(len, six)), one);
    a.count = hn::Add(hn::Trunc(hn::Div(span, a.step)), one);
    return a;
}

HWY_INLINE VI ToInt(D d, V v) { return hn::DemoteTo(DI(), v); }

// The 32-bit words at byte offsets of the material, one per lane, read one
// by one: on the processors measured that is faster than a gather
// instruction, and it is the same words.
HWY_INLINE VI Words(const unsigned char* bits, VI offsets)
{
    const DI di;
    constexpr std::size_t kMost = HWY_MAX_BYTES / sizeof(double);
    HWY_ALIGN std::int32_t off[kMost];
    HWY_ALIGN std::int32_t word[kMost];
    hn::Store(offsets, di, off);
    for (std::size_t j = 0; j < hn::Lanes(di); ++j) std::memcpy(&word[j], bits + off[j], sizeof(std::int32_t));
    return hn::Load(di, word);
}

// The texel fetch of every lane at material position (tx, ty): the area
// mean of its footprint, or the single texel.
HWY_INLINE void Fetch(D d, const TexturedRow& s, V tx, V ty, VI& R, VI& G, VI& B, VI& C, M& ok)
{
    const DI di;
    const V stride = hn::Set(d, double(s.stride));
    const V three = hn::Set(d, 3.0);
    const V lastRow = hn::Set(d, double(s.H - 1));
    const VI byteMask = hn::Set(di, 0xFF);
    auto channels = [&](VI word, VI& r, VI& g, VI& b) {
        b = hn::And(word, byteMask);
        g = hn::And(hn::ShiftRight<8>(word), byteMask);
        r = hn::And(hn::ShiftRight<16>(word), byteMask);
    };
    if (!s.areaMean) {
        // TexelIndex: truncated and held inside the material.
        const V ix = hn::Min(hn::Max(hn::Trunc(tx), hn::Zero(d)), hn::Set(d, double(s.W - 1)));
        const V iy = hn::Min(hn::Max(hn::Trunc(ty), hn::Zero(d)), lastRow);
        const V off = hn::Add(hn::Mul(hn::Sub(lastRow, iy), stride), hn::Mul(ix, three));
        channels(Words(s.bits, ToInt(d, off)), R, G, B);
        C = hn::Set(di, 256);
        ok = hn::FirstN(d, hn::Lanes(d));
        return;
    }
    const Axis ax = MakeAxis(d, tx, s.ratioX);
    const Axis ay = MakeAxis(d, ty, s.ratioY);
    const int columns = int(hn::GetLane(hn::MaxOfLanes(d, ax.count)));
    const int rows = int(hn::GetLane(hn::MaxOfLanes(d, ay.count)));
    constexpr int kMostColumns = 16;  // a footprint samples at most 11
    V colWeight[kMostColumns];
    VI colOffset[kMostColumns];
    const V shift = hn::Set(d, 1000.0);
    for (int k = 0; k < columns && k < kMostColumns; ++k) {
        const V kk = hn::Set(d, double(k));
        const V gx = hn::Add(ax.t0, hn::Mul(kk, ax.step));
        const M in = hn::Lt(kk, ax.count);
        colWeight[k] = hn::IfThenElseZero(in, EdgeWeight(d, gx, ax.t0, ax.from, ax.t1, ax.to));
        const V cx = Wrap(d, hn::Sub(gx, shift), double(s.W));
        colOffset[k] = ToInt(d, hn::IfThenElseZero(in, hn::Mul(cx, three)));
    }
    // The clarity's sum (255 x area) is left out: its mean over the total
    // area is 255 within a few hundred ulps (at most 121 areas, each 0 or
    // a normal number), so the clarity 255 + 1.5 truncates to 256 wherever
    // the total is positive, as the scalar form's sum gives.
    V total = hn::Zero(d), sr = hn::Zero(d), sg = hn::Zero(d), sb = hn::Zero(d);
    for (int r = 0; r < rows; ++r) {
        const V rr = hn::Set(d, double(r));
        const V gy = hn::Add(ay.t0, hn::Mul(rr, ay.step));
        const M in = hn::Lt(rr, ay.count);
        const V hy = hn::IfThenElseZero(in, EdgeWeight(d, gy, ay.t0, ay.from, ay.t1, ay.to));
        const V cy = Wrap(d, hn::Sub(gy, shift), double(s.H));
        const VI rowOffset = ToInt(d, hn::IfThenElseZero(in, hn::Mul(hn::Sub(lastRow, cy), stride)));
        for (int k = 0; k < columns; ++k) {
            const V area = hn::Mul(colWeight[k], hy);
            VI ri, gi, bi;
            channels(Words(s.bits, hn::Add(rowOffset, colOffset[k])), ri, gi, bi);
            total = hn::Add(total, area);
            sr = hn::Add(sr, hn::Mul(hn::PromoteTo(d, ri), area));
            sg = hn::Add(sg, hn::Mul(hn::PromoteTo(d, gi), area));
            sb = hn::Add(sb, hn::Mul(hn::PromoteTo(d, bi), area));
        }
    }
    ok = hn::Gt(total, hn::Zero(d));
    const V safe = hn::IfThenElse(ok, total, hn::Set(d, 1.0));
    auto mean = [&](V sum, double add) { return ToInt(d, hn::IfThenElseZero(ok, hn::Add(hn::Div(sum, safe), hn::Set(d, add)))); };
    R = mean(sr, 0.5);
    G = mean(sg, 0.5);
    B = mean(sb, 0.5);
    C = ToInt(d, hn::IfThenElseZero(ok, hn::Set(d, 256.0)));
}

bool FetchTexels(const TexturedRow& s, TexelBatch& batch)
{
    const D d;
    const DI di;
    const int N = int(hn::Lanes(d));
    const int n = batch.n;
    if (n <= 0) return true;
    // Lanes past the last pixel repeat it; their results are not used.
    const int padded = std::min(((n + N - 1) / N) * N, kBatch);
    for (int i = n; i < padded; ++i) batch.x[i] = batch.x[n - 1];
    for (int i = 0; i < padded; i += N) {
        const V X = hn::PromoteTo(d, hn::LoadU(di, batch.x + i));
        V u, v;
        if (!hn::AllFalse(d, Invert(d, s, X, u, v))) return false;
        // The material position, wrapped into the tile where the material repeats.
        const V cx = hn::Add(hn::Set(d, s.X0), hn::Mul(hn::Set(d, s.dX), u));
        const V cy = hn::Add(hn::Set(d, s.Y0), hn::Mul(hn::Set(d, s.dY), v));
        const V dW = hn::Set(d, s.dW);
        const V dH = hn::Set(d, s.dH);
        const V qx = s.pow2W ? hn::Mul(cx, hn::Set(d, s.invW)) : hn::Div(cx, dW);
        const V qy = s.pow2H ? hn::Mul(cy, hn::Set(d, s.invH)) : hn::Div(cy, dH);
        const V tx = s.wrapX ? hn::Sub(cx, hn::Mul(hn::Trunc(qx), dW)) : cx;
        const V ty = s.wrapY ? hn::Sub(cy, hn::Mul(hn::Trunc(qy), dH)) : cy;
        VI R, G, B, C;
        M ok;
        Fetch(d, s, tx, ty, R, G, B, C, ok);
        hn::StoreU(u, d, batch.u + i);
        hn::StoreU(v, d, batch.v + i);
        hn::StoreU(R, di, batch.r + i);
        hn::StoreU(G, di, batch.g + i);
        hn::StoreU(B, di, batch.b + i);
        hn::StoreU(C, di, batch.clar + i);
        hn::StoreU(ToInt(d, hn::IfThenElseZero(ok, hn::Set(d, 1.0))), di, batch.ok + i);
    }
    return true;
}

using D32 = hn::ScalableTag<std::int32_t>;
using D8 = hn::Rebind<std::uint8_t, D32>;

int FillPlain(const PlainRun& s, int from, int to)
{
    const D32 d;
    const D8 d8;
    const int N = int(hn::Lanes(d));
    const auto zero8 = hn::Zero(d8);
    const auto one8 = hn::Set(d8, std::uint8_t(1));
    const auto r8 = hn::Set(d8, s.r);
    const auto g8 = hn::Set(d8, s.g);
    const auto b8 = hn::Set(d8, s.b);
    const auto clar = hn::Set(d, s.clar);
    const auto lo = hn::Set(d, 1);
    const auto hi = hn::Set(d, 256);
    // Without edge values every pixel has the same clarity.
    const auto flat = hn::Min(hn::Max(s.hasEdge ? hn::ShiftRight<8>(clar) : clar, lo), hi);
    int x = from;
    for (; x + N - 1 <= to; x += N) {
        // Pixels this pass painted already are left as they are unless it
        // paints over; a pixel to paint over earlier paint needs the blend.
        const auto old = hn::LoadU(d8, s.exe + x);
        const auto pix = hn::LoadU(d8, s.pix + x);
        const auto paint = s.mapOver ? hn::FirstN(d8, hn::Lanes(d8)) : hn::Eq(pix, zero8);
        if (!hn::AllFalse(d8, hn::AndNot(hn::Eq(old, zero8), paint))) break;
        auto a = flat;
        if (s.hasEdge && s.edge) {
            const auto ev = hn::PromoteTo(d, hn::LoadU(d8, s.edge + x));
            a = hn::Min(hn::Max(hn::ShiftRight<8>(hn::Mul(clar, hn::Add(ev, lo))), lo), hi);
        }
        unsigned char* const work = s.work + 3 * std::size_t(x);
        if (hn::AllTrue(d8, paint)) {
            hn::StoreU(hn::DemoteTo(d8, hn::Sub(a, lo)), d8, s.exe + x);
            hn::StoreU(one8, d8, s.pix + x);
            hn::StoreInterleaved3(b8, g8, r8, d8, work);
            continue;
        }
        // The row belongs to this thread: the pixels left are written back unchanged.
        hn::StoreU(hn::IfThenElse(paint, hn::DemoteTo(d8, hn::Sub(a, lo)), old), d8, s.exe + x);
        hn::StoreU(hn::IfThenElse(paint, one8, pix), d8, s.pix + x);
        hn::Vec<D8> wb, wg, wr;
        hn::LoadInterleaved3(d8, work, wb, wg, wr);
        hn::StoreInterleaved3(hn::IfThenElse(paint, b8, wb), hn::IfThenElse(paint, g8, wg), hn::IfThenElse(paint, r8, wr),
                              d8, work);
    }
    return x;
}

int LayTexels(const LayRun& s, const TexelBatch& batch, int from)
{
    const D32 d;
    const D8 d8;
    const int N = int(hn::Lanes(d));
    const auto zero = hn::Zero(d);
    const auto one = hn::Set(d, 1);
    const auto top = hn::Set(d, 255);
    const auto hi = hn::Set(d, 256);
    const auto clar = hn::Set(d, s.clar);
    const auto zero8 = hn::Zero(d8);
    auto correct = [&](hn::Vec<D32> v, int k) { return hn::Min(hn::Max(hn::Add(v, hn::Set(d, k)), zero), top); };
    int i = from;
    for (; i + N - 1 < batch.n; i += N) {
        const int x = batch.x[i];
        if (batch.x[i + N - 1] - x != N - 1) break;  // not neighbours
        const bool inEdge = s.edge && x >= s.edgeX0 && x + N - 1 < s.edgeX1;
        if (s.edge && !inEdge && x + N - 1 >= s.edgeX0 && x < s.edgeX1) break;  // across the edge table's side
        const std::size_t q = std::size_t(x - s.x0);
        const auto ok = hn::Ne(hn::LoadU(d, batch.ok + i), zero);
        const auto ok8 = hn::Ne(hn::DemoteTo(d8, hn::LoadU(d, batch.ok + i)), zero8);
        const auto old = hn::LoadU(d8, s.exe + q);
        if (!hn::AllFalse(d8, hn::AndNot(hn::Eq(old, zero8), ok8))) break;  // a blend over earlier paint
        auto a = clar;
        if (s.soft) a = hn::ShiftRight<8>(hn::Mul(a, hn::Sub(hi, hn::LoadU(d, batch.mk + i))));
        a = hn::ShiftRight<8>(hn::Mul(a, hn::LoadU(d, batch.clar + i)));
        if (s.hasEdge) {
            const auto ev = inEdge ? hn::PromoteTo(d, hn::LoadU(d8, s.edge + (x - s.edgeX0))) : zero;
            a = hn::ShiftRight<8>(hn::Mul(a, hn::Add(ev, one)));
        }
        a = hn::IfThenElse(ok, hn::Min(hn::Max(a, one), hi), zero);
        auto R = s.shadow ? zero : hn::LoadU(d, batch.r + i);
        auto G = s.shadow ? zero : hn::LoadU(d, batch.g + i);
        auto B = s.shadow ? zero : hn::LoadU(d, batch.b + i);
        B = correct(correct(B, s.correction[0]), s.correction[3]);
        G = correct(correct(G, s.correction[1]), s.correction[3]);
        R = correct(correct(R, s.correction[2]), s.correction[3]);
        unsigned char* const work = s.work + 3 * q;
        hn::Vec<D8> wb, wg, wr;
        hn::LoadInterleaved3(d8, work, wb, wg, wr);
        hn::StoreInterleaved3(hn::IfThenElse(ok8, hn::DemoteTo(d8, B), wb), hn::IfThenElse(ok8, hn::DemoteTo(d8, G), wg),
                              hn::IfThenElse(ok8, hn::DemoteTo(d8, R), wr), d8, work);
        hn::StoreU(hn::IfThenElse(ok8, hn::DemoteTo(d8, hn::Sub(a, one)), old), d8, s.exe + q);
        hn::StoreU(hn::IfThenElse(ok8, hn::Set(d8, std::uint8_t(1)), hn::LoadU(d8, s.pix + q)), d8, s.pix + q);
    }
    return i;
}

int CompositeFull(const CompositeRun& s, int n)
{
    const D32 d;
    const D8 d8;
    const hn::Rebind<float, D32> df;
    const int N = int(hn::Lanes(d));
    const auto full = hn::Set(d8, std::uint8_t(255));
    const auto zero = hn::Zero(d);
    const auto top = hn::Set(d, 255);
    const auto add0 = hn::Set(d, s.base - 128);
    int x = 0;
    if (s.clar != 256) return 0;  // (clar * (t + 1)) >> 8 is 256 only for t = 255
    for (; x + N - 1 < n; x += N) {
        if (!hn::AllTrue(d8, hn::Eq(hn::LoadU(d8, s.exe + x), full))) break;
        hn::Vec<D8> b8, g8, r8;
        hn::LoadInterleaved3(d8, s.work + 3 * std::size_t(x), b8, g8, r8);
        if (s.photo) {
            hn::Vec<D8> pb, pg, pr;
            hn::LoadInterleaved3(d8, s.photo + 3 * std::size_t(x), pb, pg, pr);
            auto f = hn::Mul(hn::Set(df, 0.299f), hn::ConvertTo(df, hn::PromoteTo(d, pr)));
            f = hn::Add(f, hn::Mul(hn::Set(df, 0.587f), hn::ConvertTo(df, hn::PromoteTo(d, pg))));
            f = hn::Add(f, hn::Mul(hn::Set(df, 0.114f), hn::ConvertTo(df, hn::PromoteTo(d, pb))));
            const auto add = hn::Add(hn::ConvertTo(d, f), add0);
            auto shade = [&](hn::Vec<D8> c) {
                return hn::DemoteTo(d8, hn::Min(hn::Max(hn::Add(hn::PromoteTo(d, c), add), zero), top));
            };
            r8 = shade(r8);
            g8 = shade(g8);
            b8 = shade(b8);
        }
        hn::StoreInterleaved3(b8, g8, r8, d8, s.dst + 3 * std::size_t(x));
        hn::StoreU(full, d8, s.table + x);
    }
    return x;
}

// AreaMeanPixel for the lanes' columns of one box row. A column's k-th
// pixel is start + k, weighing lead (k = 0, when lead > 0), 1 (the whole
// ones) or trail (the one after them); lanes with fewer pixels weigh the
// rest 0, and a product with 0 added to a sum leaves it as it was, so every
// lane makes the scalar form's sums in its order.
int AreaMeanRow(const AreaMeanRun& s, int from, int to)
{
    const D d;
    const DI di;
    const std::size_t n = hn::Lanes(d);
    const V zero = hn::Zero(d);
    const V one = hn::Set(d, 1.0);
    const VI byteMask = hn::Set(di, 0xFF);
    // The rows of the area: the same for every lane.
    constexpr int kMostRows = 40;
    int rowY[kMostRows];
    double rowW[kMostRows];
    int rowCnt = 0;
    {
        int r = s.yStart;
        const int need = (s.yLead > 0) + std::max(s.yWhole, 0) + (s.yTrail > 0);
        if (need > kMostRows) return from;
        if (s.yLead > 0) rowY[rowCnt] = r++, rowW[rowCnt++] = s.yLead;
        for (int i = 0; i < s.yWhole; ++i) rowY[rowCnt] = r++, rowW[rowCnt++] = 1.0;
        if (s.yTrail > 0) {
            if (r >= s.h) r = s.h - 1;
            rowY[rowCnt] = r, rowW[rowCnt++] = s.yTrail;
        }
    }
    const V yLead = hn::Set(d, s.yLead), yWhole = hn::Set(d, double(s.yWhole)), yTrail = hn::Set(d, s.yTrail);
    const V minusOne = hn::Set(d, -1.0);
    const V width = hn::Set(d, double(s.w));
    const V three = hn::Set(d, 3.0);
    constexpr int kMostColumns = 40;
    constexpr std::size_t kMost = HWY_MAX_BYTES / sizeof(double);
    HWY_ALIGN std::int32_t off[kMost];
    HWY_ALIGN std::int32_t word[kMost];
    HWY_ALIGN std::int32_t rgb[3][kMost];
    int x = from;
    for (; x + int(n) <= to; x += int(n)) {
        const V lead = hn::LoadU(d, s.xLead + x);
        const V trail = hn::LoadU(d, s.xTrail + x);
        const V start = hn::PromoteTo(d, hn::LoadU(di, s.xStart + x));
        const VI wholeI = hn::LoadU(di, s.xWhole + x);
        const V whole = hn::PromoteTo(d, wholeI);
        const M hasLead = hn::Gt(lead, zero);
        const M hasTrail = hn::Gt(trail, zero);
        const V first = hn::IfThenElseZero(hasLead, one);
        const V trailAt = hn::Add(first, whole);
        const V count = hn::Add(trailAt, hn::IfThenElseZero(hasTrail, one));
        const int columns = int(hn::GetLane(hn::MaxOfLanes(d, count)));
        if (columns > kMostColumns) break;
        // The area's size, as the scalar form adds it up.
        const V across = hn::Add(hn::Add(lead, whole), trail);
        V total = zero;
        if (s.yLead > 0) total = hn::Add(total, hn::Mul(yLead, across));
        if (s.yWhole > 0)
            total = hn::Add(total, hn::Add(hn::Add(hn::Mul(whole, yWhole), hn::Mul(lead, yWhole)), hn::Mul(trail, yWhole)));
        if (s.yTrail > 0) total = hn::Add(total, hn::Mul(yTrail, across));
        V colW[kMostColumns];
        V colX[kMostColumns];
        M colIn[kMostColumns];
        for (int k = 0; k < columns; ++k) {
            const V kk = hn::Set(d, double(k));
            const V centre = hn::IfThenElseZero(hn::And(hn::Ge(kk, first), hn::Lt(kk, trailAt)), one);
            V cw = hn::IfThenElse(hn::And(hn::Eq(kk, trailAt), hasTrail), trail, centre);
            if (k == 0) cw = hn::IfThenElse(hasLead, lead, cw);
            colW[k] = cw;
            colX[k] = hn::Add(start, kk);
            colIn[k] = hn::And(hn::Gt(colX[k], minusOne), hn::Lt(colX[k], width));
        }
        V sr = zero, sg = zero, sb = zero, weight = zero;
        M skipped = hn::FirstN(d, 0);
        for (int j = 0; j < rowCnt; ++j) {
            const bool rowIn = rowY[j] >= 0 && rowY[j] < s.h;
            const V rw = hn::Set(d, rowW[j]);
            const V rowOff = hn::Set(d, rowIn ? double(std::size_t(s.h - 1 - rowY[j]) * s.stride) : 0.0);
            for (int k = 0; k < columns; ++k) {
                const V wk = hn::Mul(rw, colW[k]);
                const M has = hn::Gt(wk, zero);
                const M in = rowIn ? colIn[k] : hn::FirstN(d, 0);
                skipped = hn::Or(skipped, hn::AndNot(in, has));
                const M take = hn::And(in, has);
                if (hn::AllFalse(d, take)) continue;
                const VI offsets = ToInt(d, hn::IfThenElseZero(take, hn::Add(rowOff, hn::Mul(colX[k], three))));
                hn::Store(offsets, di, off);
                for (std::size_t j2 = 0; j2 < n; ++j2) {
                    const std::size_t at = std::size_t(off[j2]);
                    word[j2] = 0;
                    std::memcpy(&word[j2], s.image + at, at + 4 <= s.bytes ? 4 : 3);
                }
                const VI wv = hn::Load(di, word);
                const V pb = hn::PromoteTo(d, hn::And(wv, byteMask));
                const V pg = hn::PromoteTo(d, hn::And(hn::ShiftRight<8>(wv), byteMask));
                const V pr = hn::PromoteTo(d, hn::And(hn::ShiftRight<16>(wv), byteMask));
                sr = hn::Add(sr, hn::IfThenElseZero(take, hn::Mul(pr, wk)));
                sg = hn::Add(sg, hn::IfThenElseZero(take, hn::Mul(pg, wk)));
                sb = hn::Add(sb, hn::IfThenElseZero(take, hn::Mul(pb, wk)));
                weight = hn::Add(weight, hn::IfThenElseZero(take, wk));
            }
        }
        const V divisor = hn::IfThenElse(skipped, weight, total);
        const M ok = hn::And(hn::Gt(divisor, zero), hn::Gt(weight, zero));
        const V safe = hn::IfThenElse(ok, divisor, one);
        auto mean = [&](V sum) { return ToInt(d, hn::IfThenElseZero(ok, hn::Trunc(hn::Div(sum, safe)))); };
        hn::Store(mean(sr), di, rgb[0]);
        hn::Store(mean(sg), di, rgb[1]);
        hn::Store(mean(sb), di, rgb[2]);
        unsigned char* dst = s.out + 3 * std::size_t(x);
        for (std::size_t j2 = 0; j2 < n; ++j2, dst += 3) {
            dst[0] = static_cast<unsigned char>(rgb[2][j2]);
            dst[1] = static_cast<unsigned char>(rgb[1][j2]);
            dst[2] = static_cast<unsigned char>(rgb[0][j2]);
        }
    }
    return x;
}

}  // namespace HWY_NAMESPACE
}  // namespace meshsimd
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include <atomic>
#include <cstdlib>

namespace meshsimd {

HWY_EXPORT(FetchTexels);
HWY_EXPORT(FillPlain);
HWY_EXPORT(CompositeFull);
HWY_EXPORT(LayTexels);
HWY_EXPORT(AreaMeanRow);

namespace {
bool StartEnabled()
{
    const char* env = std::getenv("TOLVEX_ENGINE_SIMD");
    return !(env && std::strcmp(env, "0") == 0);
}
bool g_enabled = StartEnabled();
std::atomic<std::int64_t> g_fetched{0};
}  // namespace

bool Enabled() { return g_enabled; }
void SetEnabled(bool on) { g_enabled = on; }

std::vector<std::int64_t> Targets() { return hwy::SupportedAndGeneratedTargets(); }

void UseTarget(std::int64_t target)
{
    hwy::SetSupportedTargetsForTest(target);
    hwy::GetChosenTarget().Update(hwy::SupportedTargets());
}

const char* TargetName(std::int64_t target) { return hwy::TargetName(target); }

bool FetchTexels(const TexturedRow& row, TexelBatch& batch)
{
    if (!HWY_DYNAMIC_DISPATCH(FetchTexels)(row, batch)) return false;
    g_fetched.fetch_add(batch.n, std::memory_order_relaxed);
    return true;
}

int FillPlain(const PlainRun& run, int from, int to) { return HWY_DYNAMIC_DISPATCH(FillPlain)(run, from, to); }
int CompositeFull(const CompositeRun& run, int n) { return HWY_DYNAMIC_DISPATCH(CompositeFull)(run, n); }
int LayTexels(const LayRun& run, const TexelBatch& batch, int from)
{
    return HWY_DYNAMIC_DISPATCH(LayTexels)(run, batch, from);
}

int AreaMeanRow(const AreaMeanRun& run, int from, int to) { return HWY_DYNAMIC_DISPATCH(AreaMeanRow)(run, from, to); }

std::int64_t FetchedPixels() { return g_fetched.load(); }
void ResetFetchedPixels() { g_fetched.store(0); }

}  // namespace meshsimd
#endif
