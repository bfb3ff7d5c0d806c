// The mesh engine's compositing: the run's work image, with its coverage,
// laid into the fresh active layer and from there into the page's layer.

#include "model/EngineThreads.h"
#include "model/Layer.h"
#include "model/Mesh.h"
#include "model/MeshEngineInternal.h"
#include "model/MeshNumeric.h"
#include "model/MeshSimd.h"
#include "model/ModelHost.h"
#include "model/RenderState.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace meshengine;

namespace {
// The active layer's colour of channel c laid with coverage a (1..256) over
// a fresh pixel (white, coverage 0): SetLayerPixelColor's blend depends on
// the channel and the coverage alone there.
struct FreshBlendTable {
    BYTE value[257][256];
    FreshBlendTable()
    {
        for (int c = 0; c < 256; ++c) value[0][c] = 255;
        for (int a = 1; a <= 256; ++a)
            for (int c = 0; c < 256; ++c) value[a][c] = BYTE(FreshCoverChannel(c, a));
    }
};
const FreshBlendTable& FreshBlend()
{
    static const FreshBlendTable table;
    return table;
}

// The final composite of the rows [ry0, ry1] x [rx0, rx1] into the fresh
// active layer, as the step-by-step form does it with SetLayerPixelColor on
// pixels first set to white and coverage 0.
void CompositeRows(const TMfSceneState::MESH& m, const Frame& f, const BYTE* src, int clar, bool shade, int rx0, int ry0,
                   int rx1, int ry1)
{
    const Run& run = Engine().run;
    const int w = run.w;
    const int h = run.h;
    const std::size_t stride = std::size_t(BitmapStride(w));
    const std::size_t workStride = std::size_t(BitmapStride(f.w));
    const FreshBlendTable& blend = FreshBlend();
    static const BYTE kNoSource[3] = {0, 0, 0};
    const int baseColor = m.BaseColor;
    // Full coverage lays the colour unchanged over a fresh pixel; the vector
    // kernels take those pixels where the shade's sum stays far inside int.
    static const bool fullIsSame = [] {
        const FreshBlendTable& t = FreshBlend();
        for (int c = 0; c < 256; ++c)
            if (t.value[256][c] != c) return false;
        return true;
    }();
    const bool vector = meshsimd::Enabled() && fullIsSame && clar == 256 && baseColor > -(1 << 24) && baseColor < (1 << 24);
    for (int y = ry0; y <= ry1; ++y) {
        BYTE* const dstRow = ModelHost->BLayerActive + std::size_t(h - 1 - y) * stride;
        BYTE* const tableRow = ModelHost->LayerActiveTable + std::size_t(y) * w;
        const BYTE* const srcRow = src ? src + std::size_t(h - 1 - y) * stride : nullptr;
        const BYTE* const photoRow = shade ? ModelHost->BImage + std::size_t(h - 1 - y) * stride : nullptr;
        auto put = [&](int x, const BYTE* c, int t) {
            int R = c[2], G = c[1], B = c[0];
            const int a = (clar * (t + 1)) >> 8;
            if (shade) {
                const BYTE* p = photoRow + std::size_t(x) * 3;
                const long long add = ShadeOffset(PhotoBrightness(p[2], p[1], p[0]), baseColor);
                R = ShadeChannel(R, add);
                G = ShadeChannel(G, add);
                B = ShadeChannel(B, add);
            }
            BYTE* dst = dstRow + std::size_t(x) * 3;
            if (a <= 0) {
                dst[0] = dst[1] = dst[2] = 255;
                tableRow[x] = 0;
                return;
            }
            const BYTE* row = blend.value[a];
            int r = row[R], g = row[G], b = row[B];
            if (std::abs(r - R) < 2 && std::abs(g - G) < 2 && std::abs(b - B) < 2) r = R, g = G, b = B;
            dst[0] = BYTE(b);
            dst[1] = BYTE(g);
            dst[2] = BYTE(r);
            tableRow[x] = BYTE(a - 1);
        };
        auto outside = [&](int from, int to) {
            for (int x = from; x <= to; ++x) put(x, srcRow ? srcRow + std::size_t(x) * 3 : kNoSource, 0);
        };
        if (y < f.y0 || y >= f.y0 + f.h) {
            outside(rx0, rx1);
            continue;
        }
        const int in0 = std::max(rx0, f.x0);
        const int in1 = std::min(rx1, f.x0 + f.w - 1);
        outside(rx0, std::min(rx1, in0 - 1));
        const BYTE* const workRow = ModelHost->BImageW + std::size_t(f.h - 1 - (y - f.y0)) * workStride;
        const BYTE* const exeRow = ModelHost->MeshExeTable + std::size_t(y - f.y0) * f.w;
        int x = in0;
        while (x <= in1) {
            if (vector) {
                // Pixels of full coverage in groups by the vector kernels.
                const std::size_t i = std::size_t(x - f.x0);
                const meshsimd::CompositeRun run{workRow + 3 * i, exeRow + i,
                                                 shade ? photoRow + 3 * std::size_t(x) : nullptr,
                                                 dstRow + 3 * std::size_t(x), tableRow + x, clar, baseColor};
                x += meshsimd::CompositeFull(run, in1 - x + 1);
                if (x > in1) break;
            }
            for (const int stop = std::min(in1, x + 15); x <= stop; ++x)
                put(x, workRow + std::size_t(x - f.x0) * 3, exeRow[x - f.x0]);
        }
        outside(std::max(rx0, in1 + 1), rx1);
    }
}

}  // namespace

void meshengine::CompositeRun(TMeshForm& form, const TMfSceneState::MESH& m, int p, const BYTE* src, int exe)
{
    const Run& run = Engine().run;
    const Frame& f = run.f;
    const int w = run.w;
    const int h = run.h;
    const bool whole = Engine().frameMode == MeshEngineFrame::Whole;
    const TMfSceneState::LAYER& layer = ModelHost->Layer[p];
    // The layer page is fitted first: it does not read the active
    // buffers, and its rectangle tells which pixels the page keeps.
    LayerForm->LayerMemoryAlloc(p, false);
    int rx0 = f.x0, ry0 = f.y0, rx1 = f.x0 + f.w - 1, ry1 = f.y0 + f.h - 1;
    if (layer.PageMake && layer.BInfo) {
        rx0 = std::min(rx0, std::max(layer.Pos.x, 0));
        ry0 = std::min(ry0, std::max(layer.Pos.y, 0));
        rx1 = std::max(rx1, std::min(layer.Pos.x + layer.BInfo->biWidth - 1, w - 1));
        ry1 = std::max(ry1, std::min(layer.Pos.y + layer.BInfo->biHeight - 1, h - 1));
    }
    const int clar = std::clamp(m.ExecuteClar, 0, 256);
    const bool shade = !m.ShadowFlag[0] && exe != 0;
    const std::size_t stride = std::size_t(BitmapStride(w));
    if (!whole) {
        // Rows are independent: chunks of them on the engine's threads, each
        // chunk then copied into the layer page as ActiveToImage copies it
        // (the page lies inside the rows and columns composited), so that
        // the copy needs no job of its own.
        const int page = ModelHost->LayerActivePage;
        TMfSceneState::LAYER* const to =
            page == p && layer.PageMake && layer.BInfo && layer.BImage && layer.Table ? &ModelHost->Layer[p] : nullptr;
        const int lw = to ? to->BInfo->biWidth : 0;
        const int lh = to ? to->BInfo->biHeight : 0;
        const int j0 = to ? std::max(0, -to->Pos.x) : 0;
        const int j1 = to ? std::min(lw, w - to->Pos.x) : 0;
        const int i0 = to ? std::max(0, -to->Pos.y) : 0;
        const int i1 = to ? std::min(lh, h - to->Pos.y) : 0;
        const int chunk = 16;
        const int chunks = (ry1 - ry0 + chunk) / chunk;
        ParallelTasks(chunks, [&](int t, int) {
            const int y0 = ry0 + t * chunk;
            const int y1 = std::min(ry1, y0 + chunk - 1);
            CompositeRows(m, f, src, clar, shade, rx0, y0, rx1, y1);
            if (!to || j0 >= j1) return;
            const std::size_t n = std::size_t(j1 - j0);
            for (int i = std::max(i0, y0 - to->Pos.y); i < i1 && i <= y1 - to->Pos.y; ++i) {
                const int y = i + to->Pos.y;
                const int x0 = j0 + to->Pos.x;
                std::memcpy(to->BImage + BitmapPixelOffset(lw, lh, j0, i),
                            ModelHost->BLayerActive + BitmapPixelOffset(w, h, x0, y), 3 * n);
                std::memcpy(to->Table + std::size_t(i) * lw + j0, ModelHost->LayerActiveTable + std::size_t(y) * w + x0, n);
            }
        });
        // What ActiveToImage does beyond its copy: the rows of the page
        // outside those composited (none: the page lies inside them), and
        // the note of the change.
        if (to) {
            for (int i = i0; i < i1 && j0 < j1; ++i) {
                const int y = i + to->Pos.y;
                if (y >= ry0 && y <= ry1) continue;
                const std::size_t n = std::size_t(j1 - j0);
                const int x0 = j0 + to->Pos.x;
                std::memcpy(to->BImage + BitmapPixelOffset(lw, lh, j0, i),
                            ModelHost->BLayerActive + BitmapPixelOffset(w, h, x0, y), 3 * n);
                std::memcpy(to->Table + std::size_t(i) * lw + j0, ModelHost->LayerActiveTable + std::size_t(y) * w + x0, n);
            }
            NoteLayerPageChanged(p);
        }
    }
    int firstCover[256];
    for (int c = 0; c < 256; ++c) firstCover[c] = FirstCoverChannel(c);
    for (int y = ry0; y <= ry1 && whole; ++y) {
        for (int x = rx0; x <= rx1; ++x) {
            const bool inFrame = f.Contains(x, y);
            static const BYTE kNoSource[3] = {0, 0, 0};
            const BYTE* c = inFrame ? run.Pixel(x, y)
                                    : (src ? src + BitmapPixelOffset(w, h, x, y) : kNoSource);
            const int t = inFrame ? ModelHost->MeshExeTable[run.Q(x, y)] : 0;
            int R = c[2], G = c[1], B = c[0];
            const int a = (clar * (t + 1)) >> 8;
            if (shade) {
                int pr, pg, pb;
                ModelHost->BImageColorGet(x, y, pr, pg, pb);
                const long long add = ShadeOffset(PhotoBrightness(pr, pg, pb), m.BaseColor);
                R = ShadeChannel(R, add);
                G = ShadeChannel(G, add);
                B = ShadeChannel(B, add);
            }
            BYTE* dst = ModelHost->BLayerActive + std::size_t(h - 1 - y) * stride + std::size_t(x) * 3;
            ModelHost->LayerActiveTable[std::size_t(y) * w + x] = 0;
            if (a == 1) {
                // Coverage 1 on the fresh (white, empty) pixel: the blend
                // depends on the colour alone, taken from a table.
                int r = firstCover[R], g = firstCover[G], b = firstCover[B];
                if (std::abs(r - R) < 2 && std::abs(g - G) < 2 && std::abs(b - B) < 2) r = R, g = G, b = B;
                dst[0] = BYTE(b);
                dst[1] = BYTE(g);
                dst[2] = BYTE(r);
                continue;
            }
            dst[0] = dst[1] = dst[2] = 255;
            form.SetLayerPixelColor(x, y, R, G, B, a);
        }
    }
    if (whole) LayerForm->ActiveToImage();
}
