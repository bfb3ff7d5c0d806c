// The BMP decoder (with the options of every reader) and the photo reader
// over arbitrary bytes.

#include "common/BmpDecode.h"
#include "fuzz/FuzzCore.h"
#include "common/ImageGeometry.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    testsupport::TestModelHost* mf = FuzzModelHost();
    BmpHeader h;
    if (ParseBmpHeader(data, size, h) && h.width > 0 && h.height > 0 &&
        std::int64_t(h.width) * h.height <= 4 * 1024 * 1024) {
        // Every caller's options: each has its own bounds to keep.
        for (const BmpDecodeOptions& options : {kPhotoBmp, kThumbnailBmp, kMaterialBmp, kCompanionBmp}) {
            std::vector<BYTE> block(std::size_t(BitmapImageSize(h.width, h.height)));
            (void)DecodeBmpPixels(data, size, h, block.data(), block.size(), options);
        }
        int w = 0, hh = 0;
        (void)PFileAc->BMPLoadFromFile(FuzzInputFile(data, size, "photo.bmp"), w, hh);
        mf->FreeImageBuffers();
    }
    return 0;
}
