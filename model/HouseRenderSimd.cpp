// The house renderer's texel sample in vector form (model/HouseRenderSimd.h).
// This file is compiled once per instruction set through Highway's
// foreach_target.h; the best one the processor runs is chosen at the first
// call. Lanes are pixels: separate multiplies and adds in the scalar form's
// order, so the results match it bit for bit.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "model/HouseRenderSimd.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include "model/HouseRenderSimd.h"

#include <cstdint>
#include <cstring>

HWY_BEFORE_NAMESPACE();
namespace housesimd {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using D = hn::ScalableTag<double>;
using V = hn::Vec<D>;
using DI = hn::Rebind<std::int32_t, D>;
using VI = hn::Vec<DI>;

// The 32-bit words at the lanes' byte offsets of a texel row, read one by
// one (blue in the low byte, then green and red).
HWY_INLINE VI Words(const unsigned char* row, VI offsets)
{
    const DI di;
    constexpr std::size_t kMost = HWY_MAX_BYTES / sizeof(double);
    HWY_ALIGN std::int32_t off[kMost];
    HWY_ALIGN std::int32_t word[kMost];
    hn::Store(offsets, di, off);
    for (std::size_t j = 0; j < hn::Lanes(di); ++j) std::memcpy(&word[j], row + off[j], sizeof(std::int32_t));
    return hn::Load(di, word);
}

int SampleAreaMean(const AreaMeanRun& s, int n)
{
    const D d;
    const DI di;
    const int N = int(hn::Lanes(d));
    const V yFrom = hn::Set(d, s.yFromMin);
    const V yTo = hn::Set(d, s.yToMax);
    const V half = hn::Set(d, 0.5);
    const VI byte = hn::Set(di, 0xFF);
    int i = 0;
    for (; i + N <= n; i += N) {
        const V toMax = hn::LoadU(d, s.toMax + i);
        const V fromMin = hn::LoadU(d, s.fromMin + i);
        const VI atMin = hn::LoadU(di, s.atMin + i);
        const VI atMax = hn::LoadU(di, s.atMax + i);
        const V a0 = hn::Mul(toMax, yFrom);
        const V a1 = hn::Mul(fromMin, yFrom);
        const V a2 = hn::Mul(fromMin, yTo);
        const V a3 = hn::Mul(toMax, yTo);
        const VI w0 = Words(s.rowMin, atMax);
        const VI w1 = Words(s.rowMin, atMin);
        const VI w2 = Words(s.rowMax, atMin);
        const VI w3 = Words(s.rowMax, atMax);
        auto channel = [&](int shift, std::int32_t* out) {
            auto c = [&](VI w) { return hn::PromoteTo(d, hn::And(hn::ShiftRightSame(w, shift), byte)); };
            V sum = hn::Zero(d);
            sum = hn::Add(sum, hn::Mul(a0, c(w0)));
            sum = hn::Add(sum, hn::Mul(a1, c(w1)));
            sum = hn::Add(sum, hn::Mul(a2, c(w2)));
            sum = hn::Add(sum, hn::Mul(a3, c(w3)));
            hn::StoreU(hn::DemoteTo(di, hn::Add(sum, half)), di, out + i);
        };
        channel(0, s.b);
        channel(8, s.g);
        channel(16, s.r);
    }
    return i;
}

}  // namespace HWY_NAMESPACE
}  // namespace housesimd
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace housesimd {

HWY_EXPORT(SampleAreaMean);

int SampleAreaMean(const AreaMeanRun& run, int n) { return HWY_DYNAMIC_DISPATCH(SampleAreaMean)(run, n); }

}  // namespace housesimd
#endif
