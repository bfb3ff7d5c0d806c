// Line, integer and token reads over arbitrary bytes in either code page
// must stay inside the text and always make progress.

#include "platform/TextFile.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) return 0;
    const std::uint8_t control = data[0];
    const int width = data[1];
    TextFile f;
    if (!f.OpenBytes(QByteArray(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2)),
                     (control & 1) ? CodePage::CP936 : CodePage::CP932))
        return 0;
    QString s;
    int v = 0;
    for (unsigned step = 0; !f.AtEnd(); ++step) {
        switch ((control >> 1) % 3 + step % 2) {
        case 0: f.ReadLine(s, width); break;
        case 1: f.ReadToken(s, width % 40); break;
        default:
            if (!f.ReadInt(v)) f.ReadToken(s, 1);
            break;
        }
        if (width < 2 && !f.ReadToken(s, 0)) break;
    }
    return 0;
}
