// The received-image lists over arbitrary bytes: both readers end, keep to
// their cap, and every name they keep that passes the name rule is a plain
// name that stays in its folder.

#include "web/ReceivedList.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList names = ParseReceiveList(bytes, CodePage::CP932);
    const ReceiveList2 pairs = ParseReceiveList2(bytes, CodePage::CP932);
    if (names.size() > kReceiveListCap || pairs.local.size() > kReceiveListCap) std::abort();
    if (pairs.local.size() != pairs.remote.size()) std::abort();
    for (const QString& n : names + pairs.local + pairs.remote) {
        if (!ReceivedNameUsable(n, ReceivedImageExtensions(), CodePage::CP932)) continue;
        if (n.contains(u'/') || n.contains(u'\\') || n.contains(u':') || n == QLatin1String("..")) std::abort();
    }
    return 0;
}
