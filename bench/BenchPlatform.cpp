// Throughput of the code-page conversion that every text field goes through.

#include "platform/AnsiCodec.h"

#include <benchmark/benchmark.h>

static void BM_AnsiEncodeField(benchmark::State& state)
{
    const QString text = QString::fromUtf8("外壁サイディング・ライトグレー 表①～ソ");
    char field[64];
    for (auto _ : state) {
        AnsiToField(field, sizeof field, text, true, CodePage::CP932);
        benchmark::DoNotOptimize(field);
    }
}
BENCHMARK(BM_AnsiEncodeField);

BENCHMARK_MAIN();
