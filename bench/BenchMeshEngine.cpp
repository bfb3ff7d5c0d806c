// The mesh mapping engine on a generated 3000 x 2000 photograph: time per
// covered pixel and the engine's peak working memory for
//   (a) a part of about 40 % of the photo, flat colour, curve grid of 17 x 17,
//   (b) the same part with a 512 x 512 texture repeated 10 x 6 times (area mean),
//   (c) a part of about 1 % of the photo,
//   (d) a kite page of 32 kites,
//   (e) a pattern of 12 parts covering the photo, rendered one after another.
// The "Whole" variants run the whole-photo frame for comparison. The second
// argument is the number of the engine's threads: 1, or 0 for all the
// machine's (TOLVEX_ENGINE_THREADS can fix that number). The label names the
// kernels: the instruction set of the vector kernels, or "scalar" with
// TOLVEX_ENGINE_SIMD=0.

#include "mainwindow/Main.h"
#include "model/Layer.h"
#include "model/ModuleForms.h"
#include "model/Mask.h"
#include "model/EngineThreads.h"
#include "model/Mesh.h"
#include "model/MeshEngineInternal.h"
#include "model/MeshSimd.h"
#include "platform/Memory.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cmath>
#include <memory>
#include <vector>

namespace {
constexpr int kW = 3000;
constexpr int kH = 2000;

struct Scene {
    std::unique_ptr<TMf> mf;
    TModuleForms forms;

    Scene()
    {
        mf = std::make_unique<TMf>();
        Mf = mf.get();
        Mf->ScalePar = 10000;
        Mf->MeshLotCnt = 5;
        Mf->MeshUnevenSize = 180;
        Mf->MeshApproMode = true;  // the default of the simulation screen
        Mf->MaskActivePage = -1;
        Mf->MakeBInfo(kW, kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                Mf->BImageColorSet(x, y, (x / 7 + y / 5) & 255, (x * 3 + y) & 255, (x ^ y) & 255);
    }
    ~Scene()
    {
        LayerForm->InitLayer();
        LayerForm->InitMesh();
        Mf->FreeImageBuffers();
        Mf = nullptr;
    }
    int AddPage()
    {
        LayerForm->MakeMesh();
        LayerForm->MakeLayer();
        return Mf->MeshPageCnt - 1;
    }
    // A 17 x 17 control grid over the rectangle with a little perspective, drawn through its curve grid.
    void CurvePage(int p, double left, double top, double width, double height)
    {
        TMf::MESH& m = *Mf->Mesh[p];
        m.Type = 0;
        m.Mcnt[0] = m.Mcnt[1] = 17;
        for (int i = 0; i < 17; ++i)
            for (int j = 0; j < 17; ++j) {
                const double u = i / 16.0, v = j / 16.0;
                const double shrink = 1.0 - 0.15 * v;
                m.Mpx[i][j] = int(left + width * (0.5 + (u - 0.5) * shrink));
                m.Mpy[i][j] = int(top + height * v + 10 * std::sin(u * 3.1));
            }
        m.DisplayMode = 1;
        MeshForm->MeshCurveCalculate(p);
    }
    void Colour(int p)
    {
        Mf->MeshActivePage = p;
        MeshForm->MaterialColor(0, 180, 140, 90);
    }
    void Texture(int p, double repeatX, double repeatY)
    {
        Mf->MeshActivePage = p;
        MeshForm->MakeBInfMat(0, 512, 512);
        for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 512; ++x) MeshForm->BImgMatColorSet(0, x, y, (x * 5) & 255, (y * 3) & 255, (x + y) & 255);
        TMf::MESH& m = *Mf->Mesh[p];
        m.MaterialReadFlag[0] = true;
        m.MaterialColorFlag[0] = false;
        m.MatCntX[0] = repeatX;
        m.MatCntY[0] = repeatY;
    }
    long Covered(int p) const
    {
        const TMf::LAYER& l = Mf->Layer[p];
        if (!l.PageMake || !l.BInfo) return 0;
        long n = 0;
        const long size = long(l.BInfo->biWidth) * l.BInfo->biHeight;
        for (long i = 0; i < size; ++i) n += l.Table[i] != 0;
        return n;
    }
};

void Report(benchmark::State& state, long covered)
{
    state.counters["covered_px"] = double(covered);
    state.counters["time_per_px"] =
        benchmark::Counter(double(covered), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["peak_MB"] = double(MeshEnginePeakMemory()) / 1e6;
    const std::vector<std::int64_t> targets = meshsimd::Targets();
    state.SetLabel(meshsimd::Enabled() && !targets.empty() ? meshsimd::TargetName(targets.front()) : "scalar");
}

void RunPages(benchmark::State& state, Scene& s, const std::vector<int>& pages, MeshEngineFrame frame)
{
    SetMeshEngineFrame(frame);
    SetMeshEngineThreads(int(state.range(1)));
    state.counters["threads"] = GetMeshEngineThreads();
    ResetMeshEnginePeakMemory();
    for (auto _ : state) {
        for (int p : pages) {
            MeshForm->MeshExecute(p);
        }
    }
    long covered = 0;
    for (int p : pages) covered += s.Covered(p);
    Report(state, covered);
    SetMeshEngineFrame(MeshEngineFrame::Bounded);
    SetMeshEngineThreads(0);
}

void BM_A_Part40FlatColour(benchmark::State& state)
{
    Scene s;
    const int p = s.AddPage();
    s.CurvePage(p, 500, 300, 2000, 1300);
    s.Colour(p);
    RunPages(state, s, {p}, MeshEngineFrame(state.range(0)));
}

void BM_B_Part40Texture(benchmark::State& state)
{
    Scene s;
    const int p = s.AddPage();
    s.CurvePage(p, 500, 300, 2000, 1300);
    s.Texture(p, 10, 6);
    RunPages(state, s, {p}, MeshEngineFrame(state.range(0)));
}

void BM_C_Part1FlatColour(benchmark::State& state)
{
    Scene s;
    const int p = s.AddPage();
    s.CurvePage(p, 2500, 1600, 300, 210);
    s.Colour(p);
    RunPages(state, s, {p}, MeshEngineFrame(state.range(0)));
}

void BM_D_Kites32(benchmark::State& state)
{
    Scene s;
    const int p = s.AddPage();
    TMf::MESH& m = *Mf->Mesh[p];
    m.Type = 1;
    m.KitePage = 32;
    m.Kcnt[0] = m.Kcnt[1] = 5;
    for (int k = 0; k < 32; ++k) {
        m.Kmcx[k] = 200 + 80 * k;
        m.Kmcy[k] = 300 + 40 * k;
        const double scale = 1.0 - 0.01 * k;
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j) {
                m.Kpx[k][i][j] = int((i - 2) * 30 * scale + (j - 2) * 4);
                m.Kpy[k][i][j] = int((j - 2) * 25 * scale);
            }
    }
    s.Texture(p, 1, 1);
    RunPages(state, s, {p}, MeshEngineFrame(state.range(0)));
}

void BM_E_Pattern12Parts(benchmark::State& state)
{
    Scene s;
    std::vector<int> pages;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            const int p = s.AddPage();
            s.CurvePage(p, c * 750.0, r * 667.0, 750, 667);
            if ((r + c) % 2)
                s.Colour(p);
            else
                s.Texture(p, 3, 2);
            pages.push_back(p);
        }
    RunPages(state, s, pages, MeshEngineFrame(state.range(0)));
}

constexpr int kBounded = int(MeshEngineFrame::Bounded);
constexpr int kWhole = int(MeshEngineFrame::Whole);
}  // namespace

BENCHMARK(BM_A_Part40FlatColour)->Args({kBounded, 1})->Args({kBounded, 0})->Args({kWhole, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_B_Part40Texture)->Args({kBounded, 1})->Args({kBounded, 0})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_C_Part1FlatColour)->Args({kBounded, 1})->Args({kBounded, 0})->Args({kWhole, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_D_Kites32)->Args({kBounded, 1})->Args({kBounded, 0})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_E_Pattern12Parts)->Args({kBounded, 1})->Args({kBounded, 0})->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // Bitmaps and the screen query need a GUI application; no window is shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);  // the main form is a window
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
