#pragma once
// The version check's pure logic: where the web copies lie, the update
// program's arguments and the hidden import spot of the background pictures.
// A version text is read, written and scanned through update/VersionFiles.h,
// the one reader both programs share. The TMf operations that use them are in
// web/VersionCheck.cpp.
//
// At the end of start-up (and after a local package import)
// TMf::DisplayMainImage fetches "system_structure.xml" and
// "data_structure.xml" of the user's folder on the product server with IdHTTP1
// and compares their "version" with the local copies. VersionText folds line
// ends to "\n" and only then cuts at 511 characters, ScanDataStructureText
// always advances, and a text is readable when version and lastversion are
// numbers, so a text reads the same offered, stored and read back by update; a
// local copy that cannot be read stops the check. The check carries the
// scanned values from the network to its decision; the char16_t buffers remain
// only at the legacy TMf signatures. The reader has a fuzz target that reads
// each input as both programs do.
//
// A newer program shows TUpdateSystemForm (web/UpdateSystem.h) and, on "update
// now", starts the program folder's update by its absolute path with an
// argument array (platform/Process); the offered version texts are left
// pending beside the version files for update to put in place once their
// packages are installed (dropped again when update did not start), and the
// main form closes. Newer data alone shows TUpdateDataForm (web/UpdateData.h),
// which downloads and checks the package itself and installs it through
// InstallDataPackage (the language's texture folder replaced as a whole, with
// TMf::WindowsLanguage). The local "update.zip" goes through the same
// installation with the textures merged; it may not write the version files
// and asks before replacing a scene's files. A data package may not name a
// program or a shared library and writes nothing executable; on any failure
// the program folder is left as it was.

#include "platform/Net.h"
#include "update/UpdateCommandLine.h"
#include "update/VersionFiles.h"

#include <QString>
#include <QStringList>

inline const QString kLocalDataPackage = QStringLiteral("update.zip");

// productServer + "/tolvexj-win/tolvexviewer/" + user code + "/" + file name,
// or empty when no product server is set.
QString DataStructureUrl(const QString& productServer, const QString& userCode, const QString& fileName);

// The proxy of the main program's own transfers of a version file or a
// package, from its settings: direct without proxy mode, else the host
// (trimmed) with the port read by ReadProxyPort; an empty port is the port a
// host alone is reached on (net::kProxyPortForHostAlone), named outright.
// NotANumber or OutOfRange (proxy direct) for a port that is no port.
TProxyPort MainProgramProxy(bool proxyMode, const QString& proxyHost, const QString& proxyPort, net::NetProxy& proxy);

// The update program's arguments: the title, the proxy host or "X", the
// proxy port or "X", "1" or "0" for the data, and the user code. With a
// proxy, the port is the one the main program's own transfers use
// (MainProgramProxy), so that an empty port reaches the same proxy in both
// programs; a port that is no port goes as it stands (the main program
// makes no check with it, so it never hands it over); an empty host is "X".
QStringList UpdateProgramArguments(const QString& title, bool proxyMode, const QString& proxyHost,
                                   const QString& proxyPort, bool newerData, const QString& userCode);

// text with every occurrence of the user code masked, for log lines (the
// addresses in transfer errors carry the code).
QString MaskedUserCode(const QString& text, const QString& userCode);

// The hidden spot of the background pictures: 130 <= x <= 250, 480 <= y <= 505.
bool InLocalPackageSpot(int x, int y);
