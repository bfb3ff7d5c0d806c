#pragma once
// The command line the main program starts the update program with, and the
// rules for the values read from it.
//
// The main program passes, in this order: the application name, the proxy
// host or "X", the proxy port or "X", "1" or "0" for the data package and
// the web user code. The user code therefore stands on the command line and
// is visible in the process list; the main program passes it that way and
// the update program keeps it (it is an account code, not a password).

#include "platform/Net.h"

#include <QString>
#include <QStringList>

// Longest application name kept (the name buffer held 260 wide characters).
inline constexpr int kMaxAppNameLength = 259;

struct TUpdateCommandLine {
    QString AppName;  // empty: the command line was too short or unusable
    bool ProxyFlag = false;
    QString ProxyAddress;
    QString ProxyPortText;
    bool DataFlag = false;
    QString WebUserCode;
};

// What the program prints when it is started without a usable command line.
inline constexpr const char* kUpdateUsageText =
    "update: installs a newer TolvexViewer; the main program starts it when the web service offers one.\n"
    "usage: update <application> <proxy host or X> <proxy port or X> <1 with the data package, else 0> "
    "[<web user code>]\n"
    "e.g.:  update TolvexViewer X X 1 ab12cd34\n";

// arguments without the program's own name. Fewer than four read nothing;
// neither does an application name that is not a plain file name (it names
// the program restarted in the program folder).
TUpdateCommandLine ReadUpdateCommandLine(const QStringList& arguments);

// A name without a folder: no "/" or "\", not "." or "..", no control
// character, not empty.
bool IsPlainFileName(const QString& name);

// The user code as it may go into a URL or a server path: 8 characters, none
// of them a separator or a control character, else empty. Every other
// character is percent-encoded by the transfer layer within its one segment.
QString UsableWebUserCode(const QString& code);

// The proxy port as the transfers take it: empty is none (port 0, the proxy
// host alone); otherwise a decimal number from 1 to 65535. NotANumber for a
// text that is not a whole number ("X" included: beside a proxy host it is
// not a port), OutOfRange for a number that is not a port.
enum class TProxyPort { Ok, NotANumber, OutOfRange };
TProxyPort ReadProxyPort(const QString& text, int& port);

// The update program's proxy: none without proxyFlag, else host with the
// port read by ReadProxyPort (none given: the host alone, without
// credentials). Anything but Ok when the port text is not a port (also "X"
// beside a proxy host: only the pair "X" "X" means no proxy).
TProxyPort MakeUpdateProxy(bool proxyFlag, const QString& host, const QString& portText, net::NetProxy& proxy);
