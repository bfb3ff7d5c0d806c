#include "update/PackageUrl.h"

#include "update/UpdateCommandLine.h"

#include <QUrl>

namespace {

// "http://host", "https://host:port" or either with a folder below which
// the packages lie, without a trailing "/"; empty when it is none of these.
QString ServerBase(const QString& address)
{
    QString base = address.trimmed();
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    const QUrl url(base, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || url.hasQuery() || url.hasFragment() ||
        !url.userInfo().isEmpty())
        return QString();
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) return QString();
    return base;
}

}  // namespace

QString PackageFileName(TPackageKind kind)
{
    return kind == TPackageKind::System ? QStringLiteral("system.zip") : QStringLiteral("data.zip");
}

QString PackageUrl(const TUpdateServers& servers, const QString& appName, const QString& webUserCode,
                   TPackageKind kind)
{
    QString server;
    QString path;
    if (appName == QLatin1String("TolvexViewer")) {
        server = servers.ProductServer;
        path = QStringLiteral("/tolvexj-win/tolvexviewer/") + UsableWebUserCode(webUserCode);
    } else if (appName == QLatin1String("Vuxt")) {
        server = servers.ProductServer;
        path = QStringLiteral("/tolvexj-win/") + appName;
    } else {
        server = servers.DownloadServer;
        path = QStringLiteral("/tolvexj-win/") + appName;
    }
    const QString base = ServerBase(server);
    if (base.isEmpty() || appName.isEmpty()) return QString();
    return base + path + QLatin1Char('/') + PackageFileName(kind);
}
