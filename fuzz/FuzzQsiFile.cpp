// The house-structure reader over arbitrary bytes: the checked parse, the
// arrangement into the model's slots, and a written copy read back alike.
// Seeds: the files the tests write (qsi::Encode of any house).

#include "files/QsiFormat.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    qsi::File file;
    if (qsi::Parse(bytes, file) != qsi::Result::Ok) return 0;
    // Whatever was accepted fits the model's store.
    if (file.pages.size() > std::size_t(qsi::kMaxOrdinaryPages) || file.shadows.size() > std::size_t(kHouseShadowPages))
        std::abort();
    const QByteArray again = qsi::Encode(file);
    qsi::File second;
    if (qsi::Parse(again, second) != qsi::Result::Ok || second.pages.size() != file.pages.size()) std::abort();
    qsi::Arranged arranged;
    if (qsi::Arrange(file, arranged) && arranged.pages.size() + arranged.shadows.size() > std::size_t(kHousePages))
        std::abort();
    return 0;
}
