// The material real-size records (".QS2" text, ".QSB"/".QSJ" fixed) over
// arbitrary bytes: never read outside them, never overrun the caller's texts.

#include "common/FileCom.h"

#include "platform/AnsiCodec.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    // The first byte picks the code page and the callers' text capacity.
    SetAnsiLanguage((data[0] & 1) ? 2 : 0);
    const int capacity = 1 + (data[0] >> 1) % 101;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    char16_t corp[101], name[101], mark[101], pric[101], info[101];
    int matSize = 1000, direct = 0, price = 0;
    TFileCom::ParseFixedMatRecord(bytes, capacity, matSize, direct, corp, name, mark, pric, info);
    TFileCom::ParseTextMatRecord(bytes, capacity, matSize, direct, price, corp, name, mark, pric, info);
    return 0;
}
