// The simulation screen through the real main form on the demo scene, timed
// as a user's press is: the window shown (maximised, on the X server when
// DISPLAY is set, else offscreen), the form's 50 ms timer running, the
// pointer moved onto the control, pressed and released there, and the time
// taken until the last change of the picture on screen (a crop of the
// picture's middle, as the latency script watches it) has been painted and
// sent to the display.
//   BM_ColourClick: a colour of the strip on the wall, two colours in turn
//                   so that every click renders;
//   BM_PatternSwitch: patterns 0 and 1 in turn;
//   BM_IdleTimer: one second of the timer with nothing happening, the share
//                 of a core the process used.
// Arguments: the engine's threads (1, or 0 for all the machine's) and the
// photograph (0: 2400 x 1600, 1: 6000 x 4000). peak_RSS_MB is the process's
// peak resident memory from the scene's opening on.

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
#include <QCryptographicHash>
#include <QCursor>
#include <QElapsedTimer>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <ctime>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

// The process's peak resident memory in MB, and its reset.
double PeakResidentMB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}
void ResetPeakResident()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

// Watches what the picture control paints: the time at which a paint last
// changed the watched crop. The crop is the screen's 160 x 80 at (820, 460)
// on a 1920 x 1080 screen, scaled to the screen in use. A paint is timed as
// it ends; the window system's copy of the painted window follows it at
// once in the same call (a repaint) or in the same event (an update).
class PaintWatch : public QObject {
public:
    explicit PaintWatch(TImage* image) : image_(image)
    {
        const QSize screen = image->screen() ? image->screen()->size() : QSize(1920, 1080);
        const QRect onScreen(820 * screen.width() / 1920, 460 * screen.height() / 1080, 160, 80);
        crop_ = QRect(image->mapFromGlobal(onScreen.topLeft()), onScreen.size()).intersected(image->rect());
        image->installEventFilter(this);
        last_ = Crop();
    }
    ~PaintWatch() override { image_->removeEventFilter(this); }
    Clock::time_point LastChange() const { return changed_; }
    bool Changed() const { return changes_ > 0; }
    void Restart() { changes_ = 0; }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object != image_ || event->type() != QEvent::Paint) return false;
        object->event(event);
        const QByteArray now = Crop();
        if (now != last_) {
            last_ = now;
            ++changes_;
            changed_ = Clock::now();
        }
        return true;
    }

private:
    QByteArray Crop() const
    {
        const QImage& picture = image_->Picture()->Bitmap()->Image();
        if (picture.isNull() || crop_.isEmpty()) return {};
        const QImage part = picture.copy(crop_);
        return QCryptographicHash::hash(
            QByteArrayView(reinterpret_cast<const char*>(part.constBits()), part.sizeInBytes()),
            QCryptographicHash::Md5);
    }

    TImage* image_;
    QRect crop_;
    QByteArray last_;
    int changes_ = 0;
    Clock::time_point changed_{};
};

struct Form {
    QTemporaryDir folder;
    std::unique_ptr<TMf> mf;
    TModuleForms forms;
    TFileAc fileAc;
    QString scene;
    std::unique_ptr<PaintWatch> watch;

    explicit Form(bool large)
    {
        PFileAc = &fileAc;
        const QString root = folder.path() + QStringLiteral("/");
        // The demo generator writes through a started form; the scene opens in a second one.
        Start(root, {});
        DemoFolderOptions options;
        if (large) {
            options.photoWidth = 6000;
            options.photoHeight = 4000;
        }
        scene = MakeDemoFolder(root, options);
        Stop();
        ResetPeakResident();
        Start(root, {scene});
        Mf->show();
        if (!QTest::qWaitForWindowExposed(Mf)) return;
        Mf->TimerTimer(Mf);  // the first tick opens the scene
        Mf->Timer->SetEnabled(true);
        Settle();
        if (Ready()) watch = std::make_unique<PaintWatch>(Mf->SimImage);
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
        watch.reset();
        Mf->Timer->SetEnabled(false);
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

    // Handles window events for ms milliseconds, the timer's ticks included.
    void Settle(int ms = 300)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            QTest::qWait(1);
        }
    }

    // A user's press on control at at: the pointer moved there, pressed and
    // released. Returns the seconds from the move to the last change of the
    // picture on the display (0 when nothing changed).
    double Press(QWidget* control, QPoint at)
    {
        watch->Restart();
        const Clock::time_point t0 = Clock::now();
        QCursor::setPos(control->mapToGlobal(at));
        QTest::mouseMove(control, at);
        QTest::mousePress(control, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(control, Qt::LeftButton, Qt::NoModifier, at);
        // The picture is final once it has stayed the same for a while.
        Settle(400);
        if (!watch->Changed()) return 0;
        return std::chrono::duration<double>(watch->LastChange() - t0).count();
    }

    QPoint ColourCell(int position, int cell) const
    {
        const int a = Mf->GetPositionDisplayRatio(26), r70 = Mf->GetPositionDisplayRatio(70);
        const int x = (position / 3) * (9 * a + r70) + r70 + 1 + cell * a + 1;
        const int y = (position % 3) * Mf->GetPositionDisplayRatio(30) + 2;
        return QPoint(x, y);
    }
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
                    const QPoint at(int(std::int64_t(x + l.Pos.x) * Mf->ScalePar / 10000) + Mf->SimImageLeftPos + 1,
                                    int(std::int64_t(y + l.Pos.y) * Mf->ScalePar / 10000) + Mf->SimImageTopPos + 1);
                    QTest::mouseClick(Mf->SimImage, Qt::LeftButton, Qt::NoModifier, at);
                    Settle();
                    return Mf->SimTypeNow == 0;
                }
        return false;
    }
};

// perf record --control=fifo:F -D -1 ... with TOLVEX_BENCH_PERF_FIFO=F
// profiles the presses only.
void Profile(const char* command)
{
    const QByteArray fifo = qgetenv("TOLVEX_BENCH_PERF_FIFO");
    if (fifo.isEmpty()) return;
    QFile control(QString::fromLocal8Bit(fifo));
    if (control.open(QIODevice::WriteOnly)) control.write(command);
}

void Finish(benchmark::State& state)
{
    Profile("disable\n");
    state.counters["threads"] = GetMeshEngineThreads();
    state.counters["peak_RSS_MB"] = PeakResidentMB();
    SetMeshEngineThreads(0);
}

void BM_ColourClick(benchmark::State& state)
{
    SetMeshEngineThreads(int(state.range(0)));
    Form f(state.range(1) != 0);
    if (!f.Ready() || !f.ChooseWall()) {
        state.SkipWithError("the demo scene did not open");
        return;
    }
    Mf->NowColTexMode = 0;
    Mf->DisplayColTexImage(false);
    f.Settle();
    int cell = 0;
    Profile("enable\n");
    for (auto _ : state) {
        // Two colours in turn, so that each click renders.
        state.SetIterationTime(f.Press(Mf->ColTexImage, f.ColourCell(0, cell == 0 ? 7 : 3)));
        cell = 1 - cell;
    }
    Finish(state);
}

void BM_PatternSwitch(benchmark::State& state)
{
    SetMeshEngineThreads(int(state.range(0)));
    Form f(state.range(1) != 0);
    if (!f.Ready()) {
        state.SkipWithError("the demo scene did not open");
        return;
    }
    int pattern = 0;
    Profile("enable\n");
    for (auto _ : state) {
        pattern = 1 - pattern;
        state.SetIterationTime(f.Press(Mf->SimPtnBtn[pattern], QPoint(2, 2)));
    }
    Finish(state);
}

// The idle simulation screen: one second of the 50 ms timer, the pointer
// away from the picture; reports the share of a core the process used.
void BM_IdleTimer(benchmark::State& state)
{
    Form f(state.range(0) != 0);
    if (!f.Ready()) {
        state.SkipWithError("the demo scene did not open");
        return;
    }
    QCursor::setPos(Mf->mapToGlobal(QPoint(2, 2)));
    f.Settle();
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
    state.counters["core_share_pct"] = share * 100;
    state.counters["peak_RSS_MB"] = PeakResidentMB();
}

int Presses()
{
    const int n = qEnvironmentVariableIntValue("TOLVEX_BENCH_PRESSES");
    return n > 0 ? n : 8;
}

}  // namespace

BENCHMARK(BM_ColourClick)
    ->ArgNames({"threads", "large"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(Presses());
BENCHMARK(BM_PatternSwitch)
    ->ArgNames({"threads", "large"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(Presses());
BENCHMARK(BM_IdleTimer)->ArgName("large")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv)
{
    // A program folder, home and configuration of its own: nothing of the
    // user's is read or written.
    static QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    // The real window on the X server when there is one (run under Xvfb);
    // offscreen otherwise.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "ja_JP.UTF-8");  // the demo catalogue lies under the Japanese texture root
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
