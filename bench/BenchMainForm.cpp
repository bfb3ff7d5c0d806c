// The simulation screen through the real main form (offscreen) on the demo
// scene at its full size (2400 x 1600, 512-texel textures), from the press
// to the painted picture:
//   (a) a colour click on the wall: the colour strip pressed, the part
//       rendered, the picture painted;
//   (b) a pattern switch between patterns 0 and 1.
// The second argument is the number of the engine's threads: 1, or 0 for
// all the machine's. The idle case runs the form's 50 ms timer for a
// second with nothing happening and reports the processor time used.

#include "estimate/EstimateForms.h"
#include "files/FileAc.h"
#include "mainwindow/Main.h"
#include "mainwindow/StartupArgs.h"
#include "model/EngineThreads.h"
#include "model/Layer.h"
#include "model/ModuleForms.h"
#include "model/Mask.h"
#include "model/Mesh.h"
#include "tools/DemoFolder.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>
#include <memory>

namespace {

struct Form {
    QTemporaryDir folder;
    std::unique_ptr<TMf> mf;
    TModuleForms forms;
    TFileAc fileAc;
    QString scene;

    Form()
    {
        PFileAc = &fileAc;
        const QString root = folder.path() + QStringLiteral("/");
        // The demo generator writes through a started form; the scene opens in a second one.
        Start(root, {});
        scene = MakeDemoFolder(root);
        Stop();
        Start(root, {scene});
        Mf->show();
        Mf->TimerTimer(Mf);  // the first tick opens the scene
        QApplication::processEvents();
    }
    void Start(const QString& root, const QStringList& arguments)
    {
        TStartupArgs args;
        args.ExecutablePath = root + QStringLiteral("TolvexViewer");
        args.Arguments = arguments;
        args.AssetFolder = QStringLiteral(TOLVEX_ASSET_BUILT_DIR "/");
        SetStartupArgs(args);
        mf = std::make_unique<TMf>();
        Mf = mf.get();
        Mf->FormCreate(Mf);
        CreateEstimateForms(Mf);  // as the program's start does after the form
        Mf->Timer->SetEnabled(false);
    }
    void Stop()
    {
        if (!mf) return;
        FreeEstimateForms();
        Mf->FormDestroy(Mf);
        Mf = nullptr;
        mf.reset();
    }
    ~Form()
    {
        Stop();
        PFileAc = nullptr;
    }
    bool Ready() const { return !scene.isEmpty() && Mf && Mf->SimPanel->Visible(); }

    // Press to painted picture: the handlers run in the press, then the
    // pending paint events are delivered.
    static void Painted() { QApplication::processEvents(); }

    void ClickColourCell(int position, int cell)
    {
        const int a = Mf->GetPositionDisplayRatio(26), r70 = Mf->GetPositionDisplayRatio(70);
        const int x = (position / 3) * (9 * a + r70) + r70 + 1 + cell * a + 1;
        const int y = (position % 3) * Mf->GetPositionDisplayRatio(30) + 2;
        QTest::mouseClick(Mf->ColTexImage, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    }
    void PressPattern(int i) { QTest::mousePress(Mf->SimPtnBtn[i], Qt::LeftButton, Qt::NoModifier, QPoint(2, 2)); }
    // Clicks the picture on a pixel of the wall's first page, choosing the wall.
    bool ChooseWall()
    {
        const int p = Mf->SimTypeReal[0][0];
        const TMf::LAYER& l = Mf->Layer[p];
        if (!l.PageMake || !l.BInfo) return false;
        const int w = l.BInfo->biWidth, h = l.BInfo->biHeight;
        for (int y = h / 2; y < h; ++y)
            for (int x = w / 2; x < w; ++x)
                if (l.Table[std::size_t(y) * w + x] == 255) {
                    const QPoint at((x + l.Pos.x) * Mf->ScalePar / 10000 + Mf->SimImageLeftPos + 1,
                                    (y + l.Pos.y) * Mf->ScalePar / 10000 + Mf->SimImageTopPos + 1);
                    QTest::mouseClick(Mf->SimImage, Qt::LeftButton, Qt::NoModifier, at);
                    return Mf->SimTypeNow == 0;
                }
        return false;
    }
};

void BM_ColourClick(benchmark::State& state)
{
    SetMeshEngineThreads(int(state.range(0)));
    Form f;
    if (!f.Ready() || !f.ChooseWall()) {
        state.SkipWithError("the demo scene did not open");
        return;
    }
    Mf->NowColTexMode = 0;
    Mf->DisplayColTexImage(false);
    Form::Painted();
    int cell = 0;
    for (auto _ : state) {
        f.ClickColourCell(0, cell == 0 ? 7 : 3);  // two colours in turn, so each click renders
        Form::Painted();
        cell = 1 - cell;
    }
    state.counters["threads"] = GetMeshEngineThreads();
    SetMeshEngineThreads(0);
}

void BM_PatternSwitch(benchmark::State& state)
{
    SetMeshEngineThreads(int(state.range(0)));
    Form f;
    if (!f.Ready()) {
        state.SkipWithError("the demo scene did not open");
        return;
    }
    int pattern = 0;
    for (auto _ : state) {
        pattern = 1 - pattern;
        f.PressPattern(pattern);
        Form::Painted();
    }
    state.counters["threads"] = GetMeshEngineThreads();
    SetMeshEngineThreads(0);
}

// The idle simulation screen: one second of the 50 ms timer, the pointer
// away from the picture; reports the share of a core the process used.
void BM_IdleTimer(benchmark::State& state)
{
    Form f;
    if (!f.Ready()) {
        state.SkipWithError("the demo scene did not open");
        return;
    }
    Mf->Timer->SetEnabled(true);
    double share = 0;
    for (auto _ : state) {
        const std::clock_t c0 = std::clock();
        QElapsedTimer wall;
        wall.start();
        while (wall.elapsed() < 1000) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            QTest::qWait(5);
        }
        share = double(std::clock() - c0) / CLOCKS_PER_SEC / (double(wall.elapsed()) / 1000.0);
    }
    Mf->Timer->SetEnabled(false);
    state.counters["core_share_pct"] = share * 100;
}

}  // namespace

BENCHMARK(BM_ColourClick)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_PatternSwitch)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_IdleTimer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv)
{
    // A program folder, home and configuration of its own: nothing of the
    // user's is read or written.
    static QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "ja_JP.UTF-8");  // the demo catalogue lies under the Japanese texture root
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
