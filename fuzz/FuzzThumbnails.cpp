// The thumbnail readers over arbitrary bytes: the list, editor and material
// views of a BMP or JPEG texture. No cache is written.

#include "fuzz/FuzzDataFiles.h"
#include "platform/Graphics.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzMainForm();
    int w = 0, h = 0;
    {
        const QString bmp = FuzzInputFile(data, size, "thumb.bmp");
        TBitmap view, cell;
        (void)PFileAc->ViewBMPLoadFromFile(bmp, 96, &view);
        (void)PFileAc->TexSetViewBMPLoadFromFile(bmp, nullptr, w, h);
        (void)PFileAc->MaterialViewBMPLoadFromFile(bmp, 60, 40, &cell, false);
    }
    {
        const QString jpg = FuzzInputFile(data, size, "thumb.jpg");
        TBitmap view, cell;
        (void)PFileAc->ViewJPGLoadFromFile(jpg, &view);
        (void)PFileAc->TexSetViewJPGLoadFromFile(jpg, nullptr, w, h);
        (void)PFileAc->MaterialViewJPGLoadFromFile(jpg, 60, 40, &cell, false);
    }
    return 0;
}
