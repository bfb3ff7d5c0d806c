// The colour palette reader over arbitrary bytes.

#include "files/PaletteFile.h"
#include "fuzz/FuzzCore.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const auto palette = std::make_unique<TPalette>();
    (void)ReadPaletteFile(FuzzInputFile(data, size, "TolvexView.col"), *palette);
    return 0;
}
