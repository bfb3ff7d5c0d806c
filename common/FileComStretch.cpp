// The 24-bit picture header and the resamplers of TFileCom.
//
// The passes are bit-exact with the program's arithmetic: positions in
// double precision in the order written, 8-bit fractions in the averaging
// passes, 16-bit fractions with an arithmetic shift in the bilinear passes,
// and the averaging passes' one single-precision division per channel.

#include "common/FileCom.h"

#include "platform/Memory.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// One position in a bilinear pass: the source sample at or before it, and the distance towards the
// next one in 1/65536 steps.
struct SamplePos {
    int index;
    int frac;
};

// Positions of a bilinear pass: d = (src - 1) * (i / (dst - 1)). A single
// destination sample has no spacing; it takes source sample 0.
std::vector<SamplePos> BilinearTable(int src, int dst)
{
    std::vector<SamplePos> t(std::size_t(dst), SamplePos{0, 0});
    if (dst < 2) return t;
    for (int i = 0; i < dst; ++i) {
        // The ends of both rows line up: 3 samples to 5 gives d = 0, 0.5, 1, 1.5, 2, stored as (0,
        // 0), (0, 32768), (1, 0), (1, 32768), (2, 0).
        const double d = double(src - 1) * (double(i) / double(dst - 1));
        int index = int(d);
        int frac = int((d - double(index)) * 65536.0);
        // Cannot happen for the sizes the tables are made for; kept so that
        // no position ever names a sample past the last one.
        if (index >= src - 1) {
            index = src - 1;
            // The last sample has no next one; with a fraction other than 0 the passes would read
            // past the picture.
            frac = 0;
        }
        t[std::size_t(i)] = SamplePos{index, frac};
    }
    return t;
}

// Boundaries of an averaging pass: d = (src / dst) * i for i = 0..dst.
struct AverageTable {
    std::vector<int> trunc;
    std::vector<int> frac;
    int delta = 0;
};

// Output i covers the source from boundary i to boundary i + 1, hence dst + 1 entries. Reducing 5
// samples to 2 gives ratio 2.5, trunc {0, 2, 5}, frac {0, 128, 0} and delta 640, the span length
// in 1/256 sample.
AverageTable MakeAverageTable(int src, int dst)
{
    AverageTable t;
    t.trunc.resize(std::size_t(dst) + 1);
    t.frac.resize(std::size_t(dst) + 1);
    const double ratio = double(src) / double(dst);
    for (int i = 0; i <= dst; ++i) {
        const double d = ratio * double(i);
        t.trunc[std::size_t(i)] = int(d);
        t.frac[std::size_t(i)] = int((d - double(t.trunc[std::size_t(i)])) * 256.0);
    }
    t.delta = int(ratio * 256.0);
    return t;
}

// The shift rounds down on a falling step too: from 10 to 5 at frac 32768, -163840 >> 16 is -3,
// giving 7. The result stays between a and b, so it fits a byte.
inline BYTE Lerp(int a, int b, int frac) { return BYTE(a + (((b - a) * frac) >> 16)); }

// Divides the weighted sum by the span length, both in 1/256 units. When shrinking, the weights of
// a run exceed delta by at most 1 and delta is at least 256, so even full white stays below 256
// and the byte cannot wrap.
inline BYTE AverageResult(long long sum, int delta)
{
    // Widened only so that a very large shrink cannot overflow; the value
    // converted to float is the same as the 32-bit product wherever that fits.
    const float v = float(sum * 256) / float(delta) + 0.0f;
    return BYTE(int(v));
}

// One run of an averaging pass over samples reached by sampleAt(i) (a
// pointer to 3 bytes), writing destination samples through destAt(i).
template <typename SampleAt, typename DestAt>
void AverageRun(const AverageTable& t, int src, int dst, SampleAt sampleAt, DestAt destAt)
{
    // p and f carry the end of one span into the next, so a sample cut by a boundary is shared
    // between two outputs. With 10, 20, 30, 40, 50 reduced to 2, the sums are 10 + 20 + 15 = 45
    // and 15 + 40 + 50 = 105; divided by 2.5 they give 18 and 42.
    int p = 0;
    int f = 0;
    for (int x = 0; x < dst; ++x) {
        long long sum[3] = {0, 0, 0};
        if (p < src) {
            const BYTE* s = sampleAt(p);
            for (int c = 0; c < 3; ++c) sum[c] += (int(s[c]) * (256 - f)) >> 8;
        }
        const int next = t.trunc[std::size_t(x) + 1];
        for (int q = t.trunc[std::size_t(x)] + 1; q < next && q < src; ++q) {
            const BYTE* s = sampleAt(q);
            for (int c = 0; c < 3; ++c) sum[c] += s[c];
        }
        p = next;
        f = t.frac[std::size_t(x) + 1];
        // The final boundary normally falls on src, one past the last sample, so p has to be
        // tested before the read.
        if (f != 0 && p < src) {
            const BYTE* s = sampleAt(p);
            for (int c = 0; c < 3; ++c) sum[c] += (int(s[c]) * f) >> 8;
        }
        BYTE* d = destAt(x);
        for (int c = 0; c < 3; ++c) d[c] = AverageResult(sum[c], t.delta);
    }
}

}  // namespace

// Rows are padded to a multiple of 4 bytes: width 5 has 15 pixel bytes and a stride of 16.
int TFileCom::Stride(int width) { return ((width * 3 + 3) / 4) * 4; }

// The caller owns the header and must pass it to ReleaseBitmapInfo; the old value of bInfo is
// overwritten, not freed. When allocation fails bInfo is null, which callers have to test.
void TFileCom::SetBitmapInfo(LPBITMAPINFOHEADER& bInfo, int iWidth, int iHeight) const
{
    auto* h = static_cast<BITMAPINFOHEADER*>(std::calloc(1, sizeof(BITMAPINFOHEADER)));
    if (!h) {
        bInfo = nullptr;
        return;
    }
    const long long stride = ((static_cast<long long>(iWidth) * 3 + 3) / 4) * 4;
    h->biSize = 40;
    h->biWidth = iWidth;
    h->biHeight = iHeight;
    h->biPlanes = 1;
    h->biBitCount = 24;
    h->biCompression = BI_RGB;
    // The stride is 64-bit so that width * 3 cannot overflow. Two bytes are added to the pixel
    // data: 5 by 2 gives 16 * 2 + 2 = 34.
    h->biSizeImage = DWORD(stride * iHeight + 2);
    bInfo = h;
}

void TFileCom::ReleaseBitmapInfo(LPBITMAPINFOHEADER& bInfo)
{
    std::free(bInfo);
    bInfo = nullptr;
}

// Scales in two passes through a temporary picture of destination width and source height. Each
// axis picks its own method, averaging when it shrinks and bilinear otherwise, so 100 by 50 to 40
// by 80 averages across and interpolates down. Returns false, with bDestImage untouched, for a
// size of zero or less, a null image or a failed allocation.
bool TFileCom::Stretch(int iSourceWidth, int iSourceHeight, const BYTE* bSourceImage, int iDestWidth,
                       int iDestHeight, BYTE* bDestImage) const
{
    if (iSourceWidth <= 0 || iSourceHeight <= 0 || iDestWidth <= 0 || iDestHeight <= 0) return false;
    if (!bSourceImage || !bDestImage) return false;

    LPBITMAPINFOHEADER info = nullptr;
    SetBitmapInfo(info, iDestWidth, iSourceHeight);
    if (!info) return false;
    BYTE* mid = static_cast<BYTE*>(MemAlloc(info->biSizeImage));
    const bool done = mid != nullptr;
    if (mid) {
        if (iDestWidth < iSourceWidth)
            StretchHAO(iSourceWidth, iSourceHeight, bSourceImage, iDestWidth, iSourceHeight, mid);
        else
            StretchHBLI(iSourceWidth, iSourceHeight, bSourceImage, iDestWidth, iSourceHeight, mid);
        if (iDestHeight < iSourceHeight)
            StretchVAO(iDestWidth, iSourceHeight, mid, iDestWidth, iDestHeight, bDestImage);
        else
            StretchVBLI(iDestWidth, iSourceHeight, mid, iDestWidth, iDestHeight, bDestImage);
        MemFree(mid);
    }
    ReleaseBitmapInfo(info);
    return done;
}

// The row count does not change, so iDestHeight is ignored and row y goes to row y whichever way
// up the block is. Destination padding bytes are not written.
void TFileCom::StretchHBLI(int iSourceWidth, int iSourceHeight, const BYTE* bSourceImage, int iDestWidth,
                           int /*iDestHeight*/, BYTE* bDestImage) const
{
    if (iSourceWidth <= 0 || iSourceHeight <= 0 || iDestWidth <= 0) return;
    const std::vector<SamplePos> t = BilinearTable(iSourceWidth, iDestWidth);
    const int ss = Stride(iSourceWidth), ds = Stride(iDestWidth);
    for (int y = 0; y < iSourceHeight; ++y) {
        const BYTE* srow = bSourceImage + std::size_t(y) * ss;
        BYTE* drow = bDestImage + std::size_t(y) * ds;
        for (int x = 0; x < iDestWidth; ++x) {
            const SamplePos& s = t[std::size_t(x)];
            const BYTE* a = srow + s.index * 3;
            BYTE* d = drow + x * 3;
            if (s.frac == 0) {
                d[0] = a[0], d[1] = a[1], d[2] = a[2];
            } else {
                const BYTE* b = a + 3;
                for (int c = 2; c >= 0; --c) d[c] = Lerp(a[c], b[c], s.frac);
            }
        }
    }
}

// Source and destination share one stride taken from iSourceWidth, so the rows must already have
// their final width.
void TFileCom::StretchVBLI(int iSourceWidth, int iSourceHeight, const BYTE* bSourceImage, int /*iDestWidth*/,
                           int iDestHeight, BYTE* bDestImage) const
{
    if (iSourceWidth <= 0 || iSourceHeight <= 0 || iDestHeight <= 0) return;
    const std::vector<SamplePos> t = BilinearTable(iSourceHeight, iDestHeight);
    const int stride = Stride(iSourceWidth);
    // Rows are counted from the top of the picture; the block is bottom-up.
    for (int y = 0; y < iDestHeight; ++y) {
        const SamplePos& s = t[std::size_t(y)];
        // Of 4 rows, index 1 from the top is memory row 2 and the picture row below it is memory
        // row 1, hence arow - stride further on. The bottom row has frac 0, so nothing before the
        // block is read.
        const BYTE* arow = bSourceImage + std::size_t(iSourceHeight - 1 - s.index) * stride;
        BYTE* drow = bDestImage + std::size_t(iDestHeight - 1 - y) * stride;
        if (s.frac == 0) {
            std::memcpy(drow, arow, std::size_t(iSourceWidth) * 3);
            continue;
        }
        const BYTE* brow = arow - stride;  // the row below
        for (int i = 0; i < iSourceWidth * 3; ++i) drow[i] = Lerp(arow[i], brow[i], s.frac);
    }
}

void TFileCom::StretchHAO(int iSourceWidth, int iSourceHeight, const BYTE* bSourceImage, int iDestWidth,
                          int /*iDestHeight*/, BYTE* bDestImage) const
{
    if (iSourceWidth <= 0 || iSourceHeight <= 0 || iDestWidth <= 0) return;
    const AverageTable t = MakeAverageTable(iSourceWidth, iDestWidth);
    // A source under 1/256 of the destination size gives delta 0, which AverageResult would divide
    // by; the destination is then left unwritten.
    if (t.delta <= 0) return;
    const int ss = Stride(iSourceWidth), ds = Stride(iDestWidth);
    for (int y = 0; y < iSourceHeight; ++y) {
        const BYTE* srow = bSourceImage + std::size_t(y) * ss;
        BYTE* drow = bDestImage + std::size_t(y) * ds;
        AverageRun(
            t, iSourceWidth, iDestWidth, [srow](int i) { return srow + i * 3; },
            [drow](int i) { return drow + i * 3; });
    }
}

void TFileCom::StretchVAO(int iSourceWidth, int iSourceHeight, const BYTE* bSourceImage, int /*iDestWidth*/,
                          int iDestHeight, BYTE* bDestImage) const
{
    if (iSourceWidth <= 0 || iSourceHeight <= 0 || iDestHeight <= 0) return;
    const AverageTable t = MakeAverageTable(iSourceHeight, iDestHeight);
    if (t.delta <= 0) return;
    const int stride = Stride(iSourceWidth);
    // Rows are counted from the top of the picture, as in the bilinear pass.
    for (int x = 0; x < iSourceWidth; ++x) {
        // One run per column: the lambdas step by a whole stride where the horizontal pass steps
        // by 3 bytes.
        AverageRun(
            t, iSourceHeight, iDestHeight,
            [=](int r) { return bSourceImage + std::size_t(iSourceHeight - 1 - r) * stride + x * 3; },
            [=](int r) { return bDestImage + std::size_t(iDestHeight - 1 - r) * stride + x * 3; });
    }
}

// Resamples in one step with a 4 by 4 cubic kernel. The scale comes from the widths alone and
// serves both axes, so iDestHeight only sets how many rows are written. Bad sizes or null images
// return without writing.
void TFileCom::StretchSameRatio(int iSourceWidth, int iSourceHeight, const BYTE* bSourceImage, int iDestWidth,
                                int iDestHeight, BYTE* bDestImage) const
{
    if (iSourceWidth <= 0 || iSourceHeight <= 0 || iDestWidth <= 0 || iDestHeight <= 0) return;
    if (!bSourceImage || !bDestImage) return;
    const double dRatio = double(iDestWidth) / double(iSourceWidth);
    // Cubic weight by distance: 1 at 0, 0.625 at 0.5, 0 at 1, -0.125 at 1.5 and 0 from 2 on.
    auto weight = [](double t) {
        if (t < 1) return 1 - 2 * t * t + t * t * t;
        if (t < 2) return 4 - 8 * t + 5 * t * t - t * t * t;
        return 0.0;
    };
    // Finds the four samples around g and their weights: g = 1.5 gives samples 0 to 3 with -0.125,
    // 0.625, 0.625, -0.125, which add up to 1. Indexes outside the picture are clamped, so an edge
    // sample can count more than once.
    auto taps = [&](double g, int last, int idx[4], double w[4]) {
        const double fr = std::fmod(g, 1.0);
        const double dist[4] = {1 + fr, fr, 1 - fr, 2 - fr};
        const int base = int(g);
        for (int k = 0; k < 4; ++k) {
            w[k] = weight(dist[k]);
            int i = base - 1 + k;
            if (i < 0) i = 0;
            if (i > last) i = last;
            idx[k] = i;
        }
    };
    const int ss = Stride(iSourceWidth), ds = Stride(iDestWidth);
    // Column taps do not depend on the row, so they are worked out once, four entries per x.
    std::vector<int> colIdx(std::size_t(iDestWidth) * 4);
    std::vector<double> colW(std::size_t(iDestWidth) * 4);
    for (int x = 0; x < iDestWidth; ++x)
        taps(double(x) / dRatio, iSourceWidth - 1, &colIdx[std::size_t(x) * 4], &colW[std::size_t(x) * 4]);

    for (int y = 0; y < iDestHeight; ++y) {
        int rowIdx[4];
        double rowW[4];
        taps(double(y) / dRatio, iSourceHeight - 1, rowIdx, rowW);
        BYTE* drow = bDestImage + std::size_t(iDestHeight - 1 - y) * ds;
        for (int x = 0; x < iDestWidth; ++x) {
            const int* ci = &colIdx[std::size_t(x) * 4];
            const double* cw = &colW[std::size_t(x) * 4];
            for (int c = 0; c < 3; ++c) {
                double total = 0;
                for (int j = 0; j < 4; ++j) {
                    const BYTE* srow = bSourceImage + std::size_t(iSourceHeight - 1 - rowIdx[j]) * ss;
                    for (int i = 0; i < 4; ++i) total += double(srow[ci[i] * 3 + c]) * cw[i] * rowW[j];
                }
                // Negative weights can carry the total below 0 or above 255 beside a sharp edge,
                // so it is clamped before narrowing.
                int v = int(total);
                if (v < 0) v = 0;
                if (v > 255) v = 255;
                drow[x * 3 + c] = BYTE(v);
            }
        }
    }
}
