// The shortcut reader over arbitrary bytes: never reads outside them.

#include "platform/ShellLink.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ShellLinkData d;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)ParseShellLink(bytes, d, CodePage::CP932);
    (void)ParseShellLink(bytes, d, CodePage::CP936);
    return 0;
}
