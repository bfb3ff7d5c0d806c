// The material BMP reader over arbitrary bytes: never reads outside the
// input, never writes outside the block it asked for.

#include "common/ImageGeometry.h"
#include "model/Mesh.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> input(data, data + size);  // exact size: overreads are caught
    std::vector<BYTE> block;
    DecodeMaterialBmp(input.data(), input.size(), [&](int w, int h) -> BYTE* {
        const std::int64_t bytes = BitmapImageSize(w, h);
        if (bytes > (std::int64_t(64) << 20)) return nullptr;  // keep the fuzzer's memory bounded
        block.assign(std::size_t(bytes), 0);
        return block.data();
    });
    return 0;
}
