// The JPEG photo reader over arbitrary bytes.

#include "fuzz/FuzzCore.h"
#include "platform/Jpeg.h"

// Checks the header first, dropping unreadable input or pictures above 4194304 pixels, then passes
// the bytes through a scratch file to JPGLoadFromFile.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    testsupport::TestModelHost* mf = FuzzModelHost();
    int w = 0, h = 0;
    if (!JpegReadHeader(data, size, w, h) || std::int64_t(w) * h > 4 * 1024 * 1024) return 0;
    (void)PFileAc->JPGLoadFromFile(FuzzInputFile(data, size, "photo.jpg"), w, h);
    mf->FreeImageBuffers();
    return 0;
}
