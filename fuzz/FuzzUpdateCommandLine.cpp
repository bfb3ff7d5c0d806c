// The update program's command line and the package URL made from it: any
// arguments give either nothing or a plain application name, and a URL that
// stays below the package folders of the configured server.

#include "update/PackageUrl.h"
#include "update/UpdateCommandLine.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QStringList arguments;
    for (const QByteArray& part : bytes.split('\0')) arguments << QString::fromUtf8(part);
    const TUpdateCommandLine line = ReadUpdateCommandLine(arguments);
    if (!line.AppName.isEmpty() && (!IsPlainFileName(line.AppName) || line.AppName.size() > kMaxAppNameLength))
        std::abort();
    int port = 0;
    if (ReadProxyPort(line.ProxyPortText, port) == TProxyPort::Ok && (port < 0 || port > 65535)) std::abort();

    const TUpdateServers servers{QStringLiteral("https://product.test"), QStringLiteral("http://maker.test")};
    for (const TPackageKind kind : {TPackageKind::System, TPackageKind::Data}) {
        const QString url = PackageUrl(servers, line.AppName, line.WebUserCode, kind);
        if (line.AppName.isEmpty() != url.isEmpty()) std::abort();
        if (url.isEmpty()) continue;
        const QString path = url.mid(url.indexOf(QLatin1Char('/'), 8));
        if (!path.startsWith(QLatin1String("/tolvexj-win/"))) std::abort();
        // The name is one segment: "." and ".." are refused by the reader, the
        // user code is letters and digits.
        for (const QString& segment : path.split(QLatin1Char('/')))
            if (segment == QLatin1String("..") || segment == QLatin1String(".")) std::abort();
    }
    return 0;
}
