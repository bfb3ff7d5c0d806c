// The house renderer on a generated 3000 x 2000 photograph, on the engine's
// threads (TOLVEX_ENGINE_THREADS=1 for one): time per covered pixel and the
// renderer's peak working memory for
//   (a) a 30-page house (23 plain pages with textures, bands and gradations,
//       6 window pictures on a window page, one interior page), the whole
//       pattern rendered page after page (the interior and window tables
//       kept from the first render on);
//   (b) one plain textured page whose polygons cover 1 % of the photograph,
//   (c) the same covering 40 % (goal: (b) costs at most 5 % of (c) in time
//       and memory).
// Each case reports `crc`, a checksum of every layer page's pixels and
// coverage after its renders, so that two builds can be compared byte for
// byte (the same figure means the same pages).

#include "mainwindow/Main.h"
#include "model/HouseRenderInternal.h"
#include "common/ImageGeometry.h"
#include "model/Layer.h"
#include "model/ModuleForms.h"
#include "model/Mask.h"
#include "model/MeHous.h"
#include "model/Mesh.h"
#include "platform/Memory.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {
constexpr int kW = 3000;
constexpr int kH = 2000;

struct House {
    std::unique_ptr<TMf> mf;
    TModuleForms forms;
    long covered = 0;

    House()
    {
        mf = std::make_unique<TMf>();
        Mf = mf.get();
        Mf->ScalePar = 10000;
        Mf->MeshApproMode = true;
        Mf->MaskActivePage = -1;
        Mf->HouseArea = static_cast<int*>(MemAlloc(kHouseAreaBytes));
        Mf->HouseProjectMode = true;
        Mf->HouseDistanceBaseDot = 1;
        Mf->HouseDistanceLen = 10;  // house units: tenths of a pixel's 1 mm
        Mf->MakeBInfo(kW, kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                Mf->BImageColorSet(x, y, (x / 7 + y / 5) & 255, (x * 3 + y) & 255, (x ^ y) & 255);
    }
    ~House()
    {
        houserender::ForgetKeptTables();  // the next case starts without them
        LayerForm->InitLayer();
        LayerForm->InitMesh();
        for (int i = 0; i < kHousePictures; ++i) {
            MemRelease(Mf->BImgMulti[i]);
            FreeBitmapInfo(Mf->BInfMulti[i]);
        }
        MemRelease(Mf->HouseArea);
        Mf->FreeImageBuffers();
        Mf = nullptr;
    }
    int AddPage(const QString& name, int type)
    {
        LayerForm->MakeMesh();
        LayerForm->MakeLayer();
        const int g = Mf->HousePageCnt++;
        Mf->HousePageName[g] = name;
        Mf->HType[g] = type;
        Mf->HousePageFront[g] = g;
        Mf->HBaseColor[g] = 64;
        Mf->HouseMatScale[g] = 1800;
        for (int& c : Mf->HGradColor[g]) c = 128;
        return g;
    }
    void Rect(int g, int x0, int y0, int x1, int y1)
    {
        const int u = Mf->HouseDistanceLen;
        const int xy[] = {x0, y0, x1, y0, x1, y1, x0, y1, x0, y0};
        const int head = Mf->HousePolyCount[g]++;
        Mf->HouseCount[g][head] = 5;
        for (int k = 0; k < 10; ++k) Mf->HousePoint(g, head, 0)[k] = xy[k] * u;
        covered += long(x1 - x0 + 1) * (y1 - y0 + 1);
    }
    void Texture(int g)
    {
        Mf->MeshActivePage = g;
        MeshForm->MakeBInfMat(0, 256, 256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) MeshForm->BImgMatColorSet(0, x, y, (x * 5) & 255, (y * 3) & 255, (x + y) & 255);
        Mf->Mesh[g]->MaterialReadFlag[0] = true;
        Mf->Mesh[g]->MaterialColorFlag[0] = false;
    }
    void Picture(int i, int r, int g, int b)
    {
        Mf->MakeBInfMulti(i, 200, 200);
        for (std::size_t k = 0; k + 2 < Mf->BInfMulti[i]->biSizeImage; k += 3) {
            Mf->BImgMulti[i][k] = BYTE(b);
            Mf->BImgMulti[i][k + 1] = BYTE(g);
            Mf->BImgMulti[i][k + 2] = BYTE(r);
        }
    }
    void Render(int g)
    {
        MeshForm->MeshExecute(g);
    }
};

// FNV-1a over every allocated layer page's pixels and coverage, split into
// two halves that a double counter holds exactly.
double PagesChecksum()
{
    std::uint64_t hash = 1469598103934665603ull;
    auto add = [&](const BYTE* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
    };
    for (int i = 0; i < Mf->LayerPageCnt && i < kMaxLayerPages; ++i) {
        const auto& layer = Mf->Layer[i];
        if (!layer.PageMake || !layer.BInfo || !layer.BImage || !layer.Table) continue;
        add(layer.BImage, layer.BInfo->biSizeImage);
        add(layer.Table, std::size_t(layer.BInfo->biWidth) * std::size_t(layer.BInfo->biHeight));
    }
    return double((hash >> 32) ^ (hash & 0xffffffffu));
}

void Report(benchmark::State& state, long covered)
{
    state.counters["crc"] = PagesChecksum();
    state.counters["covered_px"] = double(covered);
    state.counters["time_per_px"] =
        benchmark::Counter(double(covered), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["peak_MB"] = double(houserender::HouseRendererPeakMemory()) / 1e6;
}

void BM_A_ThirtyPageHouse(benchmark::State& state)
{
    House h;
    // 23 plain pages in strips over the photograph.
    for (int k = 0; k < 23; ++k) {
        const int g = h.AddPage(QStringLiteral("壁%1").arg(k), 0);
        const int y0 = k * (kH / 23);
        h.Rect(g, 0, y0, kW - 1, y0 + kH / 23 - 1);
        h.Texture(g);
        Mf->HMatAutoFlag[g] = k % 3;
        Mf->HMatCntX[g] = Mf->HMatCntY[g] = 4;
        Mf->HGradFlag[g] = k % 2 == 0;
        Mf->HSideFlag[g] = k % 4 == 0;
        Mf->HSideMethod[g] = k % 8 == 0;
        for (int& w : Mf->HSidePos[g]) w = 1;
    }
    // The interior behind six windows, each with its picture.
    const int interior = h.AddPage(QStringLiteral("インテリア"), 1);
    const int window = h.AddPage(QStringLiteral("窓"), 1);
    h.Picture(0, 200, 180, 140);
    h.Picture(1, 0, 85, 254);
    for (int k = 0; k < 6; ++k) {
        const int x0 = 200 + k * 450, y0 = 600;
        h.Rect(interior, x0 + 20, y0 + 20, x0 + 280, y0 + 380);
        h.Rect(window, x0, y0, x0 + 300, y0 + 400);
        const int a = Mf->HouseMultiDispCnt;
        Mf->HouseMultiDispPage[a] = interior, Mf->HouseMultiDispHead[a] = k, Mf->HouseMultiDispMat[a] = 0;
        Mf->HouseMultiDispPage[a + 1] = window, Mf->HouseMultiDispHead[a + 1] = k, Mf->HouseMultiDispMat[a + 1] = 1;
        Mf->HouseMultiDispCnt += 2;
    }
    for (int g : {interior, window}) {
        Mf->MeshActivePage = g;
        MeshForm->MaterialColor(0, 128, 128, 128);
    }
    // Five more plain pages (trims) to make 30.
    for (int k = 0; k < 5; ++k) {
        const int g = h.AddPage(QStringLiteral("枠%1").arg(k), 0);
        h.Rect(g, 100 + k * 500, 1500, 400 + k * 500, 1700);
        Mf->MeshActivePage = g;
        MeshForm->MaterialColor(0, 90, 70, 50);
    }
    houserender::ResetHouseRendererPeakMemory();
    for (auto _ : state)
        for (int g = 0; g < Mf->HousePageCnt; ++g) h.Render(g);
    Report(state, h.covered);
}
BENCHMARK(BM_A_ThirtyPageHouse)->Unit(benchmark::kMillisecond);

// One textured page of the given share of the photograph (per cent).
void BM_B_PlainPage(benchmark::State& state)
{
    House h;
    const int g = h.AddPage(QStringLiteral("壁"), 0);
    const int side = int(std::sqrt(double(kW) * kH * double(state.range(0)) / 100.0));
    h.Rect(g, 100, 100, 100 + side - 1, 100 + side - 1);
    h.Texture(g);
    houserender::ResetHouseRendererPeakMemory();
    for (auto _ : state) h.Render(g);
    Report(state, h.covered);
}
BENCHMARK(BM_B_PlainPage)->Arg(1)->Arg(40)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Bitmaps need a GUI application; no window is shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
