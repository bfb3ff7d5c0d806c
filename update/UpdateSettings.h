#pragma once
// The settings the update program reads. They sit in the main program's
// settings key (kProgramSettingsKey, in $XDG_CONFIG_HOME/Brevant/TolvexJ.ini);
// the update program only reads them and writes nothing there.
//
//   "ProductServer"         the product's web server, scheme and host
//                           ("https://www.example.jp"); the version check asks it too
//   "DownloadServer"        the maker's download server, scheme and host, for
//                           application names other than "TolvexViewer" and "Vuxt"
//   "UpdatePackagePublicKey" base64 of the 32-byte Ed25519 public key the
//                           packages are signed with (tools/SignPackage prints it)
//
// Every default is empty: with no server set no package is offered and no
// host is contacted; with no key every package is refused.

#include "update/PackageUrl.h"

#include <QString>

inline const QString kProductServerValue = QStringLiteral("ProductServer");
inline const QString kDownloadServerValue = QStringLiteral("DownloadServer");
inline const QString kPackagePublicKeyValue = QStringLiteral("UpdatePackagePublicKey");

struct TUpdateSettings {
    TUpdateServers Servers;
    QString PackagePublicKey;
};

TUpdateSettings ReadUpdateSettings();
