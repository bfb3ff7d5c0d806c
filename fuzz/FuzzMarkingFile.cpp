// The marking bitmap file over arbitrary bytes: checking a file's codes and
// marking it never read outside the file or the pixel block.

#include "common/FileCom.h"
#include "fuzz/FuzzCore.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    // The first byte gives the number of codes (beyond the 100 the file may hold, too).
    int codes[101] = {};
    codes[0] = data[0] % 110;
    for (int k = 1; k < 101; ++k) codes[k] = (k * 37 + data[0]) & 255;
    const QString path = FuzzInputFile(data + 1, size - 1, "mark.bmp");
    (void)PFileCom->BMPLoadFromMarkingFile(path, codes);
    if (PFileCom->BMPSaveToMarkingFile(path, codes)) (void)PFileCom->BMPLoadFromMarkingFile(path, codes);
    return 0;
}
