/*
 * Builds a package's download URL from the application name, which picks server and folder, and
 * the package kind, which picks the file name; an unusable server yields an empty string.
 */
#include "update/PackageUrl.h"

#include "update/UpdateCommandLine.h"

#include "platform/ServiceSettings.h"


namespace {

// The address as the settings keep it, when it is an http or https server.
QString ServerBase(const QString& address)
{
    const QString base = NormalizedServerAddress(address);
    // The prefix match is case-sensitive and sees the normalized text, not the raw setting.
    return base.startsWith(QLatin1String("http://")) || base.startsWith(QLatin1String("https://")) ? base
                                                                                                   : QString();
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
        // Only this branch reads webUserCode.
        path = QStringLiteral("/tolvexj-win/tolvexviewer/") + UsableWebUserCode(webUserCode);
    } else if (appName == QLatin1String("Vuxt")) {
        server = servers.ProductServer;
        path = QStringLiteral("/tolvexj-win/") + appName;
    } else {
        server = servers.DownloadServer;
        path = QStringLiteral("/tolvexj-win/") + appName;
    }
    const QString base = ServerBase(server);
    // An empty appName falls into the last branch above, where its path would end up as
    // "/tolvexj-win//system.zip".
    if (base.isEmpty() || appName.isEmpty()) return QString();
    return base + path + QLatin1Char('/') + PackageFileName(kind);
}
