// The estimate files over arbitrary bytes: the area file ".are", the item
// file ".esi" and the item CSV file. The first byte picks the reader; the
// readers never read outside the bytes nor write outside the estimate data.
// Seeds: the files the estimate tests write into $TOLVEX_FUZZ_SEED_DIR
// (prefixed with the byte of their reader).

#include "estimate/EstimateCsv.h"
#include "files/EstimateData.h"
#include "platform/AnsiCodec.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    SetAnsiLanguage((data[0] & 4) ? 2 : 0);
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    auto estimate = std::make_unique<TEstimateData>();
    switch (data[0] & 3) {
    case 0:
        ResetAreaInfo(*estimate);
        ParseAreaInfo(bytes, *estimate);
        break;
    case 1:
        ResetEstimateItems(*estimate);
        ParseEstimateItems(bytes, *estimate);
        break;
    default:
        ParseEstimateCsv(bytes, estimate->Items);
        break;
    }
    return 0;
}
