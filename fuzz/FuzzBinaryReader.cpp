// Field reads over arbitrary bytes must never read outside the buffer.

#include "platform/AnsiCodec.h"
#include "platform/BinaryFile.h"

#include <cstddef>
#include <cstdint>

// Cuts the input into records of a 32-bit number, a length byte and up to 63 text bytes; the
// number's low bit picks the code page for AnsiDecodeField.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    BinaryReader r(data, size);
    std::uint32_t n = 0;
    while (r.ReadU32(n)) {
        std::uint8_t b;
        if (!r.ReadU8(b)) break;
        const std::size_t take = b % 64;
        if (const std::uint8_t* p = r.Take(take))
            (void)AnsiDecodeField(reinterpret_cast<const char*>(p), take, (n & 1) ? CodePage::CP936 : CodePage::CP932);
    }
    return 0;
}
