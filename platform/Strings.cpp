/*
 * Splits paths, parses numbers, maps ASCII case, trims, and copies text to and from fixed-width
 * fields. The path-splitting helpers rest on LastDelimiter: its 1-based result is also the length
 * of the part up to and including the delimiter, so it goes straight into left() and mid(), and 0
 * means no delimiter. The only state is one constant delimiter string.
 */
#include "platform/Strings.h"

#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <limits>

int LastDelimiter(const QString& delimiters, const QString& s)
{
    for (qsizetype i = s.size() - 1; i >= 0; --i)
        if (delimiters.contains(s.at(i))) return int(i + 1);
    return 0;
}

static const QString& Delims()
{
    static const QString d = QString::fromUtf16(kPathDelimiters);
    return d;
}

QString ExtractFileExt(const QString& path)
{
    // The dot counts only when it is the last delimiter of all: "a.b/c" ends in a slash search hit
    // and has no extension, while ".rc" is all extension (i is 1).
    const int i = LastDelimiter(QStringLiteral(".") + Delims(), path);
    if (i > 0 && path.at(i - 1) == u'.') return path.mid(i - 1);
    return QString();
}

QString ChangeFileExt(const QString& path, const QString& ext)
{
    const int i = LastDelimiter(QStringLiteral(".") + Delims(), path);
    // i == 0 is tested first because at(-1) would be out of range. For "a/b.txt" i is 4, so
    // left(3) keeps "a/b" before ext is added.
    if (i == 0 || path.at(i - 1) != u'.') return path + ext;
    return path.left(i - 1) + ext;
}

QString ExtractFileName(const QString& path)
{
    return path.mid(LastDelimiter(Delims(), path));
}

QString ExtractFilePath(const QString& path)
{
    return path.left(LastDelimiter(Delims(), path));
}

QString ExtractFileDir(const QString& path)
{
    // The separator is dropped only after an ordinary character: "a/b" gives "a", but "/x" keeps
    // "/" and "C:\x" keeps "C:\", since the colon before the backslash is a delimiter too.
    int i = LastDelimiter(Delims(), path);
    if (i > 1 && (path.at(i - 1) == u'\\' || path.at(i - 1) == u'/') &&
        !Delims().contains(path.at(i - 2)))
        --i;
    return path.left(i);
}

QString IncludeTrailingPathDelimiter(const QString& path)
{
    // An empty path stays empty; adding "/" would turn it into the root.
    if (path.isEmpty() || path.endsWith(u'/') || path.endsWith(u'\\')) return path;
    return path + u'/';
}

QString ExcludeTrailingPathDelimiter(const QString& path)
{
    QString p = path;
    while (p.size() > 1 && (p.endsWith(u'/') || p.endsWith(u'\\'))) p.chop(1);
    return p;
}

QString IntToStr(long long value) { return QString::number(value); }

bool StrToInt(const QString& text, int& value)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    qsizetype i = 0;
    bool negative = false;
    if (t.at(0) == u'-' || t.at(0) == u'+') {
        negative = t.at(0) == u'-';
        ++i;
    }
    int base = 10;
    if (i < t.size() && t.at(i) == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < t.size() && t.at(i) == u'0' && (t.at(i + 1) == u'x' || t.at(i + 1) == u'X')) {
        base = 16;
        i += 2;
    }
    if (i >= t.size()) return false;
    // Each digit is checked against INT_MAX + 1, so acc cannot overflow, yet the magnitude
    // 2147483648 still passes for "-2147483648". The test after the sign is applied refuses it
    // when positive.
    long long acc = 0;
    for (; i < t.size(); ++i) {
        const char16_t c = t.at(i).unicode();
        int d;
        if (c >= u'0' && c <= u'9') d = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f') d = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F') d = c - u'A' + 10;
        else return false;
        acc = acc * base + d;
        if (acc > (long long)std::numeric_limits<int>::max() + 1) return false;
    }
    if (negative) acc = -acc;
    if (acc > std::numeric_limits<int>::max() || acc < std::numeric_limits<int>::min()) return false;
    value = int(acc);
    return true;
}

int StrToIntDef(const QString& text, int fallback)
{
    int v = fallback;
    return StrToInt(text, v) ? v : fallback;
}

bool StrToFloat(const QString& text, double& value)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (ok) value = v;
    return ok;
}

QString UpperCase(const QString& s)
{
    QString r = s;
    for (QChar& c : r)
        if (c.unicode() >= u'a' && c.unicode() <= u'z') c = QChar(c.unicode() - 32);
    return r;
}

QString LowerCase(const QString& s)
{
    QString r = s;
    for (QChar& c : r)
        if (c.unicode() >= u'A' && c.unicode() <= u'Z') c = QChar(c.unicode() + 32);
    return r;
}

QString TrimLeft(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i).unicode() <= 0x20) ++i;
    return s.mid(i);
}

QString TrimRight(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).unicode() <= 0x20) --n;
    return s.left(n);
}

QString Trim(const QString& s) { return TrimLeft(TrimRight(s)); }

int CompareText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive); }
bool SameText(const QString& a, const QString& b) { return CompareText(a, b) == 0; }

void StrToFixed(char16_t* dst, std::size_t capacity, const QString& src)
{
    if (capacity == 0) return;
    // The whole field is zeroed, so no old text remains after a shorter string, and one unit is
    // kept for the terminator: "abcdef" in a field of 4 becomes "abc" and a zero.
    std::memset(dst, 0, capacity * sizeof(char16_t));
    std::size_t n = std::min<std::size_t>(std::size_t(src.size()), capacity - 1);
    // Never leave the first half of a surrogate pair at the end.
    if (n > 0 && n < std::size_t(src.size()) && src.at(qsizetype(n - 1)).isHighSurrogate()) --n;
    std::memcpy(dst, src.utf16(), n * sizeof(char16_t));
}

QString LeftUnits(const QString& s, int n)
{
    if (n <= 0) return QString();
    if (n >= s.size()) return s;
    // n is below the length here, so at(n) exists.
    if (s.at(n - 1).isHighSurrogate() && s.at(n).isLowSurrogate()) --n;
    return s.left(n);
}

QString FixedToStr(const char16_t* src, std::size_t capacity)
{
    // A field filled to its last unit has no terminator, so capacity bounds the scan.
    std::size_t n = 0;
    while (n < capacity && src[n] != 0) ++n;
    return QString::fromUtf16(src, qsizetype(n));
}
