// The album of the selection screen on a scene folder of 200 scenes: the
// first display checks every scene's thumbnail, a page change afterwards
// reads only the six it shows.

#include "files/FileAc.h"
#include "mainwindow/Main.h"
#include "model/Layer.h"
#include "model/ModuleForms.h"
#include "model/Mask.h"
#include "model/Mesh.h"
#include "platform/Files.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kScenes = 200;

struct AlbumFolder {
    QTemporaryDir dir;
    std::unique_ptr<TMf> mf;
    TModuleForms forms;

    AlbumFolder()
    {
        mf = std::make_unique<TMf>();
        Mf = mf.get();
        const QString root = dir.path() + QStringLiteral("/");
        StrToFixed(Mf->TolvexJExePath, root);
        Mf->DisplayRatio = 1.0;
        Mf->TopItemsTotal = 1;
        Mf->TopItemsFirstDir[0] = QStringLiteral("ワーキング/");
        const QString folder = root + QStringLiteral("ワーキング/album/");
        ForceDirectories(folder);
        Mf->MakeBInfo(160, 120);
        for (int i = 0; i < kScenes; ++i) {
            for (int y = 0; y < 120; ++y)
                for (int x = 0; x < 160; ++x) Mf->BImageColorSet(x, y, (x + i) & 255, (y * 2) & 255, i & 255);
            PFileAc->QVASaveToFile(folder + QStringLiteral("scene%1@%2.qva").arg(i, 3, 10, QLatin1Char('0')).arg(kScenes - i));
        }
        Mf->SetTopFolder();
    }
    ~AlbumFolder()
    {
        forms.FreePages();
        Mf->FreeImageBuffers();
        Mf = nullptr;
    }
};

AlbumFolder& Folder()
{
    static AlbumFolder folder;
    return folder;
}

// Showing the screen afresh: every scene is checked.
void BM_AlbumFirstShow(benchmark::State& state)
{
    AlbumFolder& f = Folder();
    for (auto _ : state) {
        f.mf->DisplaySelectImage();
        benchmark::DoNotOptimize(f.mf->ListBox->Count());
    }
}
BENCHMARK(BM_AlbumFirstShow)->Unit(benchmark::kMillisecond);

// Turning pages while the screen stays up.
void BM_AlbumPageTurn(benchmark::State& state)
{
    AlbumFolder& f = Folder();
    f.mf->DisplaySelectImage();
    int page = 0;
    for (auto _ : state) {
        page = (page + 1) % (kScenes / kAlbumSlots);
        f.mf->TopItemsSelectTop[0][0] = page * kAlbumSlots;
        f.mf->DisplayAlbum();
        benchmark::DoNotOptimize(f.mf->ListBox->Count());
    }
}
BENCHMARK(BM_AlbumPageTurn)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);  // the main form is a window
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
