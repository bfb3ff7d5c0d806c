// Bounded readers of the received-image lists and the name rule.

#include "web/ReceivedList.h"

#include <QList>

namespace {

// Splits list text into tokens and checks the names and codes that go into paths. The two list
// parsers share Tokens and Count, and stop at the first oversized name instead of skipping it.
// They do not judge the names, so callers must pass each one through ReceivedNameUsable before
// using it as a file name.
QList<QByteArray> Tokens(const QByteArray& text)
{
    QList<QByteArray> tokens;
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    // Enough tokens for the largest list and its header.
    while (i < n && tokens.size() < 2 * kReceiveListCap + 2) {
        while (i < n && blank(text[i])) ++i;
        const qsizetype start = i;
        while (i < n && !blank(text[i])) ++i;
        // Trailing white space leaves start at the end of the text, which must not become an empty
        // token.
        if (i > start) tokens.append(text.mid(start, i - start));
    }
    return tokens;
}

// A decimal count (an optional sign, then digits only), or false.
bool Count(const QByteArray& token, long long& value)
{
    bool ok = false;
    // A number too large for 64 bits also clears ok, so it counts as no number.
    value = token.toLongLong(&ok, 10);
    return ok;
}

}  // namespace

QStringList ParseReceiveList(const QByteArray& text, CodePage cp)
{
    const QList<QByteArray> tokens = Tokens(text);
    long long count = 0;
    if (tokens.isEmpty() || !Count(tokens[0], count) || count <= 0) return {};
    // Clamped after the sign check, so a huge count cannot raise the limit.
    count = std::min<long long>(count, kReceiveListCap);
    QStringList names;
    for (qsizetype i = 1; i < tokens.size() && names.size() < count; ++i) {
        if (tokens[i].size() > kReceiveNameBytes) break;
        names.append(AnsiDecode(tokens[i], cp));
    }
    return names;
}

// "3 2 a b c d" is version 3 with 2 pairs: a and c are local, b and d remote.
ReceiveList2 ParseReceiveList2(const QByteArray& text, CodePage cp)
{
    const QList<QByteArray> tokens = Tokens(text);
    ReceiveList2 list;
    long long version = 0;
    long long count = 0;
    if (tokens.size() < 2 || !Count(tokens[0], version) || version <= 0 || !Count(tokens[1], count) || count <= 0)
        return list;
    count = std::min<long long>(count, kReceiveListCap);
    for (qsizetype i = 2; i + 1 < tokens.size() && list.local.size() < count; i += 2) {
        // Both names are measured before either is added, which keeps the two lists equally long.
        if (tokens[i].size() > kReceiveNameBytes || tokens[i + 1].size() > kReceiveNameBytes) break;
        list.local.append(AnsiDecode(tokens[i], cp));
        list.remote.append(AnsiDecode(tokens[i + 1], cp));
    }
    return list;
}

bool ReceivedNameUsable(const QString& name, const QStringList& extensions, CodePage cp)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    for (const QChar c : name)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
    const QByteArray bytes = AnsiEncode(name, cp);
    // A character the code page lacks would come back changed, so the name must survive the round
    // trip.
    if (bytes.isEmpty() || bytes.size() > 255 || AnsiDecode(bytes, cp) != name) return false;
    for (const QString& ext : extensions)
        if (name.size() > ext.size() && name.endsWith(ext, Qt::CaseInsensitive)) return true;
    return false;
}

const QStringList& ReceivedImageExtensions()
{
    static const QStringList kinds{QStringLiteral(".jpg"), QStringLiteral(".bmp"), QStringLiteral(".qva")};
    return kinds;
}

QString ReceivedFtpName(const QString& remote, CodePage cp)
{
    const QByteArray bytes = AnsiEncode(remote, cp);
    if (bytes.isEmpty() || bytes.size() > 255 || AnsiDecode(bytes, cp) != remote) return {};
    // FtpNameBytes in the transfer layer turns these characters back into the same bytes.
    return QString::fromLatin1(bytes);
}

bool OperationCodeUsable(const QString& code)
{
    if (code.size() != 8) return false;
    for (const QChar c : code) {
        const char16_t u = c.unicode();
        // Plain ASCII ranges keep out full-width digits and accented letters.
        if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z'))) return false;
    }
    return true;
}
