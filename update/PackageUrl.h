#pragma once
// Where the update packages are fetched from.
//
// The application name chooses the server and the folder (compared exactly,
// case included):
//   "TolvexViewer"  product server   /tolvexj-win/tolvexviewer/<user code>/system.zip
//   "Vuxt"          product server   /tolvexj-win/Vuxt/system.zip
//   any other name  download server  /tolvexj-win/<name>/system.zip
// and "data.zip" lies beside "system.zip". The URL is made of the names as
// they stand; the transfer layer percent-encodes every path segment. A
// server address is its scheme and host ("http://host" or
// "https://host[:port]"); with none set the package is not offered and no
// URL is made.

#include <QString>

enum class TPackageKind { System, Data };

struct TUpdateServers {
    QString ProductServer;   // the product's web server (the version check asks it too)
    QString DownloadServer;  // the maker's download server
};

// The package's URL, or empty when the server it needs is not set or its
// address is not an http or https address.
QString PackageUrl(const TUpdateServers& servers, const QString& appName, const QString& webUserCode,
                   TPackageKind kind);
// "system.zip" or "data.zip".
QString PackageFileName(TPackageKind kind);
