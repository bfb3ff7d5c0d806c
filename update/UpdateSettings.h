#pragma once
// The settings the update program reads. They sit in the main program's
// settings key (kProgramSettingsKey, in $XDG_CONFIG_HOME/Brevant/TolvexJ.ini);
// the update program only reads them and writes nothing there.
//
//   "WebProductServer"        the product's web server (platform/ServiceSettings:
//                             the same address the version check asks)
//   "WebDownloadServer"       the maker's download server, for application
//                             names other than "TolvexViewer" and "Vuxt"
//   "UpdatePackagePublicKey"  base64 of the 32-byte Ed25519 public key the
//                             packages are signed with (tools/SignPackage prints it)
//
// Addresses are scheme and host ("https://host[:port]"), read as
// ServiceSettings reads them. Every default is empty: with no server set no
// package is offered and no host is contacted; with no key every package is
// refused.

#include "update/PackageUrl.h"

#include <QString>

inline const QString kDownloadServerValue = QStringLiteral("WebDownloadServer");
inline const QString kPackagePublicKeyValue = QStringLiteral("UpdatePackagePublicKey");

struct TUpdateSettings {
    TUpdateServers Servers;
    QString PackagePublicKey;
};

TUpdateSettings ReadUpdateSettings();
