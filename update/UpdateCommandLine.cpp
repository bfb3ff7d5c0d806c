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
    const QString appName = arguments[0].left(kMaxAppNameLength);
    if (!IsPlainFileName(appName)) return line;
    line.AppName = appName;
    line.ProxyAddress = arguments[1];
    line.ProxyPortText = arguments[2];
    line.DataFlag = arguments[3] == QLatin1String("1");
    if (arguments.size() > 4) line.WebUserCode = arguments[4];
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

bool ReadProxyPort(const QString& text, int& port)
{
    port = 0;
    if (text.isEmpty() || text == kNoProxy) return true;
    if (text.size() > 5) return false;
    int value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value < 1 || value > 65535) return false;
    port = value;
    return true;
}
