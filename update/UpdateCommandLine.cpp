/*
 * Turns the argument list into a TUpdateCommandLine and checks its values in two stages.
 * ReadUpdateCommandLine keeps the proxy host and port as raw text; the port is parsed only when
 * MakeUpdateProxy builds a proxy, so a bad port surfaces there and not while the command line is
 * read.
 */
#include "update/UpdateCommandLine.h"

namespace {
const QString kNoProxy = QStringLiteral("X");
}

bool IsPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u == u'/' || u == u'\\' || u < 0x20 || u == 0x7f) return false;
    }
    return true;
}

TUpdateCommandLine ReadUpdateCommandLine(const QStringList& arguments)
{
    TUpdateCommandLine line;
    if (arguments.size() < 4) return line;
    // The cut comes before the check, so a name of 300 characters is shortened to 259 and not
    // refused for its length.
    const QString appName = arguments[0].left(kMaxAppNameLength);
    if (!IsPlainFileName(appName)) return line;
    line.AppName = appName;
    line.ProxyAddress = arguments[1];
    line.ProxyPortText = arguments[2];
    line.DataFlag = arguments[3] == QLatin1String("1");
    if (arguments.size() > 4) line.WebUserCode = arguments[4];
    // Host "X" with port "8080" still counts as a proxy, named "X".
    line.ProxyFlag = !(line.ProxyAddress == kNoProxy && line.ProxyPortText == kNoProxy);
    return line;
}

QString UsableWebUserCode(const QString& code)
{
    if (code.size() != 8) return QString();
    for (const QChar c : code) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || u == u'/' || u == u'\\') return QString();
    }
    return code;
}

TProxyPort ReadProxyPort(const QString& text, int& port)
{
    port = 0;
    if (text.isEmpty()) return TProxyPort::Ok;
    // A sign and digits, as a whole number is read; anything else is not one.
    const qsizetype digits = (text.at(0) == u'+' || text.at(0) == u'-') ? 1 : 0;
    if (digits == text.size()) return TProxyPort::NotANumber;
    for (qsizetype i = digits; i < text.size(); ++i)
        if (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9')) return TProxyPort::NotANumber;
    // The length test keeps toInt within five digits, so it cannot overflow. Leading zeros count:
    // "000080" is out of range, "00080" is 80.
    if (text.at(0) == u'-' || text.size() - digits > 5) return TProxyPort::OutOfRange;
    const int value = text.mid(digits).toInt();
    if (value < 1 || value > 65535) return TProxyPort::OutOfRange;
    port = value;
    return TProxyPort::Ok;
}

TProxyPort MakeUpdateProxy(bool proxyFlag, const QString& host, const QString& portText, net::NetProxy& proxy)
{
    // Reset first, so a bad port leaves the caller with a direct connection and no old host.
    proxy = net::NetProxy();
    proxy.kind = net::ProxyKind::Direct;
    if (!proxyFlag) return TProxyPort::Ok;
    int port = 0;
    const TProxyPort read = ReadProxyPort(portText, port);
    if (read != TProxyPort::Ok) return read;
    proxy.kind = net::ProxyKind::Named;
    proxy.host = host;
    if (port > 0) proxy.port = QString::number(port);
    return TProxyPort::Ok;
}
