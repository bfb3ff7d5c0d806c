// Throughput of the code-page conversion that every text field goes through,
// and the XML loader on documents with many attributes.

#include "platform/AnsiCodec.h"
#include "platform/Xml.h"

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

// One element with state.range(0) attributes: refused beyond the bound, in
// time that grows with the size of the input.
static void BM_XmlOneElementManyAttributes(benchmark::State& state)
{
    QByteArray bytes = "<r";
    for (int i = 0; i < state.range(0); ++i) bytes += " a" + QByteArray::number(i) + "=\"v\"";
    bytes += "/>";
    for (auto _ : state) {
        XmlDocument doc;
        benchmark::DoNotOptimize(doc.LoadFromBytes(bytes));
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_XmlOneElementManyAttributes)->Arg(kXmlMaxAttributes)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

// About 1 MB of elements that each hold the most attributes allowed: the
// worst a document that loads can ask of the reader.
static void BM_XmlElementsAtTheAttributeBound(benchmark::State& state)
{
    QByteArray element = "<e";
    for (int i = 0; i < kXmlMaxAttributes; ++i) element += " a" + QByteArray::number(i) + "=\"v\"";
    element += "/>";
    QByteArray bytes = "<r>";
    while (bytes.size() < (1 << 20)) bytes += element;
    bytes += "</r>";
    for (auto _ : state) {
        XmlDocument doc;
        benchmark::DoNotOptimize(doc.LoadFromBytes(bytes));
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_XmlElementsAtTheAttributeBound)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
