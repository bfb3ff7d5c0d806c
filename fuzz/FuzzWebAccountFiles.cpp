// The web account files as downloaded from the server, and the server's
// folder listings: the readers must end on every input, and a user name
// they accept as safe must hold no separator or line break.

#include "fuzz/FuzzDataFiles.h"
#include "webupload/WebAccountFiles.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString net = FuzzInputFile(data, size, "TolvexViewNet.ktn");
    TolvexViewNetFile account;
    if (ReadTolvexViewNetFile(net, account) && IsSafeServerUserName(account.serverUserName)) {
        for (const QChar c : account.serverUserName) {
            if (c == u'/' || c == u'\\' || c.unicode() < 0x20) std::abort();
        }
    }
    const QString web = FuzzInputFile(data, size, "TolvexViewWeb.ktn");
    QStringList items;
    (void)ReadTolvexViewWebFile(web, items);

    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& line : FtpListingLines(bytes)) {
        FtpListingEntry entry;
        if (ParseFtpListingLine(line, entry) && IsFollowableFtpName(entry.name) &&
            (entry.name == QLatin1String("..") || entry.name.contains(u'/')))
            std::abort();
    }
    return 0;
}
