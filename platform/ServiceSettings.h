#pragma once
// ServiceSettings: where the web service is, as this installation sets it.
//
// The program reads from three servers of the service: the product server
// (version files and data packages), the catalogue server (the building-
// material catalogue and the received-image lists) and the scene FTP server
// (received scenes and images, with an account). None of them is built in:
// every value is empty until the installation or the user sets it, and a
// transfer to an empty address fails at once as "not offered", so a program
// whose settings name no service contacts nobody.
//
// The values live in the per-user settings key
// "\Software\Brevant\TolvexJ\Infomation" (platform/Registry), as strings:
//   "WebProductServer"    "http://host" or "https://host[:port]"
//   "WebCatalogueServer"  "http://host" or "https://host[:port]"
//   "WebSceneFtpServer"   "ftp://host" or "ftps://host[:port]" (ftps: explicit TLS)
//   "WebSceneFtpUser"     the FTP account's user name
//   "WebSceneFtpPass"     its password, in the protected form of platform/Protect
// An address is kept as scheme and host (with an optional port) and no
// trailing slash; a value without an offered scheme reads as empty.

#include <QString>

struct TServiceSettings {
    QString ProductServer;
    QString CatalogueServer;
    QString SceneFtpServer;
    QString SceneFtpUser;
    QString SceneFtpPassword;  // plain here only; stored protected
};

// The settings of the current user; missing values read as empty. A stored
// password that cannot be recovered reads as empty.
TServiceSettings ReadServiceSettings();
// Stores all five values (the password protected); false when the settings
// file cannot be written or the password cannot be protected.
bool WriteServiceSettings(const TServiceSettings& settings);

// "scheme://host[:port]" from an address as a user may type it: blanks and
// trailing slashes removed, scheme in lower case; empty when the scheme is
// not one of http, https, ftp and ftps, or no host follows.
QString NormalizedServerAddress(const QString& address);

// The web upload service, used by the upload dialogs and apart from the
// scene FTP server's account above. In the same key, as strings:
//   "WebUploadFtpServer"  "ftp://host[:port]" or "ftps://host[:port]"
//   "WebUploadFtpUser"    the upload account's user name
//   "WebUploadFtpPass"    its password, in the protected form of platform/Protect
//   "WebUploadSite"       "http(s)://host[:port]", the service's site address
// Every value is empty until set; with no FTP server the dialogs contact
// nobody. A password written in the clear (by hand) is read and stored
// protected at once.
struct TWebUploadSettings {
    QString FtpServer;
    QString FtpUser;
    QString FtpPassword;  // plain here only; stored protected
    QString SiteAddress;
};

TWebUploadSettings ReadWebUploadSettings();
bool WriteWebUploadSettings(const TWebUploadSettings& settings);
