// The colour palette reader over arbitrary bytes.

#include "fuzz/FuzzDataFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzMainForm();
    (void)PFileAc->ColorFileRead(FuzzInputFile(data, size, "TolvexView.col"));
    return 0;
}
