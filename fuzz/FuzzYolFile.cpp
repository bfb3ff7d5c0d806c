// The YOL text-scene reader over arbitrary bytes.

#include "files/YolReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TYolScene scene;
    QString error;
    (void)ReadYolText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), scene, error);
    return 0;
}
