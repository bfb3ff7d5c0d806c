// Material real-size records of TFileCom: the ".QS2" text record (read and
// written) and the fixed 125-byte ".QSB"/".QSJ" records (read only).

#include "common/FileCom.h"

#include "common/FileWriteQuery.h"
#include "platform/AnsiCodec.h"
#include "platform/BinaryFile.h"
#include "platform/Paths.h"
#include "platform/Strings.h"

#include <QFile>
#include <QFileInfo>

#include <climits>

namespace {

constexpr int kMinMatSize = 1;
constexpr int kMaxMatSize = 10000;
constexpr int kTextLineMaxBytes = 255;
constexpr int kTextRecordLines = 9;
constexpr qint64 kTextRecordMaxRead = 64 * 1024;  // nine lines of at most 255 bytes, with room

// The fixed record: field offsets and widths.
struct FixedField {
    int offset;
    int width;
};
constexpr FixedField kFixedSize{0, 6};
constexpr FixedField kFixedDirect{6, 4};
constexpr FixedField kFixedName{10, 21};
constexpr FixedField kFixedMark{31, 21};
constexpr FixedField kFixedInfo{52, 21};
constexpr FixedField kFixedCorp{73, 21};
constexpr FixedField kFixedPric{104, 21};
constexpr int kFixedRecordSize = 125;

const QString kEmptyFieldMark = QStringLiteral("??@??");

bool ValidSize(int v) { return v >= kMinMatSize && v <= kMaxMatSize; }

// A decimal conversion as the run-time library's: leading blanks, optional
// sign, digits; anything else ends the number; no digits give 0. Saturates
// instead of overflowing.
int DecimalPrefix(QByteArrayView s)
{
    qsizetype i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    long long v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        v = v * 10 + (s[i] - '0');
        if (v > (long long)INT_MAX + 1) v = (long long)INT_MAX + 1;
        ++i;
    }
    if (negative) v = -v;
    if (v > INT_MAX) v = INT_MAX;
    if (v < INT_MIN) v = INT_MIN;
    return int(v);
}

void PutText(char16_t* dst, int capacity, const QString& text)
{
    if (!dst || capacity <= 0) return;
    qsizetype n = qMin<qsizetype>(text.size(), capacity - 1);
    if (n > 0 && n < text.size() && text.at(n - 1).isHighSurrogate()) --n;  // keep pairs whole
    for (qsizetype i = 0; i < n; ++i) dst[i] = text.at(i).unicode();
    dst[n] = 0;
}

void ClearText(char16_t* dst, int capacity)
{
    if (dst && capacity > 0) dst[0] = 0;
}

QString TextOf(const char16_t* src)
{
    if (!src) return QString();
    return QString::fromUtf16(src);
}

// A text field is one line of the record: a line break inside it would move
// every later field, so it is written as a blank.
QString OneLine(const char16_t* src)
{
    QString s = TextOf(src);
    s.replace(u'\r', u' ');
    s.replace(u'\n', u' ');
    return s;
}

// The existing file that path names, matched without regard to case where
// the exact name is not there ("x.qsb" beside "x.bmp"); empty when none.
QString ExistingFile(const QString& path)
{
    QString resolved;
    if (!ResolveExisting(path, resolved) || !QFileInfo(resolved).isFile()) return QString();
    return resolved;
}

// One text field of the fixed record: NUL-padded code-page text (the whole
// width when it holds no NUL), leading blanks skipped.
QString FixedText(const char* field, int width, CodePage cp)
{
    int n = 0;
    while (n < width && field[n] != 0) ++n;
    int start = 0;
    while (start < n && field[start] == ' ') ++start;
    QByteArrayView bytes(field + start, n - start);
    return AnsiDecode(bytes.first(AnsiCharBoundary(bytes, bytes.size(), cp)), cp);
}

}  // namespace

QString TFileCom::MatSizeTextName(const QString& texturePath)
{
    const qsizetype dot = texturePath.lastIndexOf(u'.');
    return (dot >= 0 ? texturePath.left(dot) : texturePath) + QStringLiteral(".QS2");
}

QString TFileCom::MatSizeFixedName(const QString& texturePath)
{
    const QString ext = UpperCase(ExtractFileExt(texturePath));
    if (ext == QLatin1String(".BMP")) return ChangeFileExt(texturePath, QStringLiteral(".QSB"));
    if (ext == QLatin1String(".JPG")) return ChangeFileExt(texturePath, QStringLiteral(".QSJ"));
    return QString();
}

void TFileCom::ParseTextMatRecord(const QByteArray& bytes, int iCharSiz, int& iMatSize, int& iDirect,
                                  int& iMatPrice, char16_t* cCorp, char16_t* cName, char16_t* cMark,
                                  char16_t* cPric, char16_t* cInfo)
{
    for (char16_t* t : {cCorp, cName, cMark, cPric, cInfo}) ClearText(t, iCharSiz);
    const CodePage cp = CurrentCodePage();
    qsizetype pos = 0;
    int size = 0;
    bool haveSize = false;
    for (int line = 0; line < kTextRecordLines && pos < bytes.size(); ++line) {
        qsizetype eol = bytes.indexOf('\n', pos);
        const qsizetype next = eol < 0 ? bytes.size() : eol + 1;
        if (eol < 0) eol = bytes.size();
        QByteArrayView text(bytes.constData() + pos, eol - pos);
        if (!text.isEmpty() && text.back() == '\r') text.chop(1);  // text mode drops CR before LF
        // Lines are at most 255 bytes; anything beyond is outside the format.
        text = text.first(AnsiCharBoundary(text, kTextLineMaxBytes, cp));
        pos = next;
        switch (line) {
        case 0: break;  // format version, not checked
        case 1:
            size = DecimalPrefix(text);
            haveSize = true;
            break;
        case 2: iDirect = DecimalPrefix(text); break;
        case 3: PutText(cName, iCharSiz, AnsiDecode(text, cp)); break;
        case 4: PutText(cMark, iCharSiz, AnsiDecode(text, cp)); break;
        case 5: PutText(cInfo, iCharSiz, AnsiDecode(text, cp)); break;
        case 6: PutText(cCorp, iCharSiz, AnsiDecode(text, cp)); break;
        case 7: iMatPrice = DecimalPrefix(text); break;
        case 8: PutText(cPric, iCharSiz, AnsiDecode(text, cp)); break;
        }
    }
    if (haveSize && ValidSize(size)) iMatSize = size;
}

void TFileCom::ParseFixedMatRecord(const QByteArray& bytes, int iCharSiz, int& iMatSize, int& iDirect,
                                   char16_t* cCorp, char16_t* cName, char16_t* cMark, char16_t* cPric,
                                   char16_t* cInfo)
{
    for (char16_t* t : {cCorp, cName, cMark, cPric, cInfo}) ClearText(t, iCharSiz);
    const CodePage cp = CurrentCodePage();
    const qsizetype length = bytes.size();
    // Reading goes field by field while the file reaches into the next
    // field; a field the file ends inside is taken with the bytes there are
    // (a 60-byte record still gives the start of its information text).
    auto present = [length](const FixedField& f) { return f.offset < length; };
    auto field = [&](const FixedField& f) {
        return QByteArrayView(bytes.constData() + f.offset, qMin<qsizetype>(f.width, length - f.offset));
    };
    auto number = [&](const FixedField& f) {
        const QByteArrayView v = field(f);
        const qsizetype zero = v.indexOf('\0');
        return DecimalPrefix(zero < 0 ? v : v.first(zero));
    };

    [&] {
        if (!present(kFixedSize)) return;
        const int size = number(kFixedSize);
        if (ValidSize(size)) iMatSize = size;
        if (!present(kFixedDirect)) return;
        iDirect = number(kFixedDirect);
        const std::pair<FixedField, char16_t*> texts[] = {
            {kFixedName, cName}, {kFixedMark, cMark}, {kFixedInfo, cInfo}, {kFixedCorp, cCorp}, {kFixedPric, cPric}};
        for (const auto& [f, dst] : texts) {
            if (!present(f)) return;
            const QByteArrayView v = field(f);
            PutText(dst, iCharSiz, FixedText(v.data(), int(v.size()), cp));
        }
    }();

    for (char16_t* t : {cCorp, cName, cMark, cPric, cInfo})
        if (t && iCharSiz > 0 && TextOf(t) == kEmptyFieldMark) t[0] = 0;
}

bool TFileCom::LoadMatSize(const QString& usFileName, int iCharSiz, int& iMatSize, int& iDirect, int& iMatPrice,
                           char16_t* cCorp, char16_t* cName, char16_t* cMark, char16_t* cPric,
                           char16_t* cInfo) const
{
    iDirect = 0;
    iMatPrice = 0;
    for (char16_t* t : {cCorp, cName, cMark, cPric, cInfo}) ClearText(t, iCharSiz);

    const QString textName = ExistingFile(MatSizeTextName(usFileName));
    if (!textName.isEmpty()) {
        QFile f(textName);
        if (!f.open(QIODevice::ReadOnly)) return false;
        const QByteArray bytes = f.read(kTextRecordMaxRead);
        ParseTextMatRecord(bytes, iCharSiz, iMatSize, iDirect, iMatPrice, cCorp, cName, cMark, cPric, cInfo);
        return true;
    }

    const QString fixedName = MatSizeFixedName(usFileName);
    if (fixedName.isEmpty()) return false;
    const QString existing = ExistingFile(fixedName);
    if (existing.isEmpty()) return false;
    QFile f(existing);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = f.read(kFixedRecordSize);
    ParseFixedMatRecord(bytes, iCharSiz, iMatSize, iDirect, cCorp, cName, cMark, cPric, cInfo);
    return true;
}

bool TFileCom::SaveMatSize(TForm* Owner, const QString& usFileName, bool bQuery, int iMatSize, int iDirect,
                           int iMatPrice, const char16_t* cCorp, const char16_t* cName, const char16_t* cMark,
                           const char16_t* cPric, const char16_t* cInfo) const
{
    const QString name = ResolvePath(MatSizeTextName(usFileName));

    // Read-only is the owner's write bit (what Windows's attribute became),
    // not whether this process could write: it may run with privileges.
    const QFileInfo fi(name);
    if (fi.exists() && !fi.permission(QFileDevice::WriteOwner)) {
        if (bQuery && AskFileWriteQuery(Owner, name) == 2) return true;
        QFile f(name);
        if (!f.setPermissions(f.permissions() | QFileDevice::WriteOwner)) return true;
    }

    const CodePage cp = CurrentCodePage();
    QByteArray out;
    auto line = [&](const QByteArray& bytes) {
        out += bytes;
        out += "\r\n";
    };
    line("0");
    line(QByteArray::number(iMatSize));
    line(QByteArray::number(iDirect));
    line(AnsiEncode(OneLine(cName), cp));
    line(AnsiEncode(OneLine(cMark), cp));
    line(AnsiEncode(OneLine(cInfo), cp));
    line(AnsiEncode(OneLine(cCorp), cp));
    line(QByteArray::number(iMatPrice));
    line(AnsiEncode(OneLine(cPric), cp));
    return WriteFileAtomic(name, out);
}
