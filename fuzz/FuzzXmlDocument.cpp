// The element tree reader over arbitrary bytes: it either refuses the input
// or gives a tree that saves and reads back to the same bytes.

#include "platform/Xml.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    XmlDocument doc;
    if (!doc.LoadFromBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))))
        return 0;
    const QByteArray saved = doc.SaveToBytes();
    XmlDocument again;
    if (!again.LoadFromBytes(saved) || again.SaveToBytes() != saved)
        std::abort();
    return 0;
}
