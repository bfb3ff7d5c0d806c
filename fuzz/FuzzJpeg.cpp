// The JPEG reader over arbitrary bytes: header, decode into a caller's
// buffer and into an owned one must fail cleanly or succeed, never read or
// write outside their buffers.

#include "platform/Jpeg.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    int w = 0, h = 0;
    if (!JpegReadHeader(data, size, w, h)) return 0;
    // Keep each run small; the size limit itself is checked by the reader.
    if (std::size_t(w) * std::size_t(h) > 4u * 1024 * 1024) return 0;
    const int stride = BgrRowStride(w);
    std::vector<std::uint8_t> dst(std::size_t(stride) * std::size_t(h));
    (void)JpegDecodeInto(data, size, dst.data(), w, h, stride);
    JpegImage img;
    if (JpegDecode(data, size, img) && !img.Bits.empty()) {
        QByteArray again;
        (void)JpegEncode(img.Bits.data(), img.Width, img.Height, img.Stride, again);
    }
    return 0;
}
