#include "update/VersionFiles.h"

#include "platform/AnsiCodec.h"
#include "platform/BinaryFile.h"
#include "platform/Files.h"

#include <QFile>

#include <algorithm>

namespace {

const QString kLinePrefix = QStringLiteral("<datastructure ");
constexpr int kMaxValueChars = kVersionValueChars - 1;
constexpr int kMaxTextChars = kVersionTextChars - 1;
// Bytes enough for the 511 characters of a text in any of its encodings,
// whatever its line ends: four bytes a character, or a CR LF pair.
constexpr qint64 kVersionTextBytes = 8 * kVersionTextChars;
const QString kPendingPrefix = QStringLiteral(".update-offered-");

struct KnownName {
    const char* name;
    QString TDataStructureValues::*value;
};
const KnownName kNames[] = {
    {"version=", &TDataStructureValues::Version},
    {"lastversion=", &TDataStructureValues::LastVersion},
    {"update=", &TDataStructureValues::Update},
};

const KnownName* NameAtStart(const QString& rest)
{
    for (const KnownName& known : kNames)
        if (rest.startsWith(QLatin1String(known.name))) return &known;
    return nullptr;
}

// One "<datastructure " line without its prefix. Every pass moves on: a
// quoted value cuts the line behind it, a known name without its quoted
// value reads as empty and the scan resumes at the next blank, and anything
// else advances the position by one.
bool ScanAttributes(QString rest, TDataStructureValues& values)
{
    bool found = false;
    const KnownName* name = NameAtStart(rest);
    qsizetype pos = name ? qsizetype(qstrlen(name->name)) : 0;
    const auto restart = [&](qsizetype from) {
        rest = from < rest.size() ? rest.mid(from) : QString();
        name = NameAtStart(rest);
        pos = name ? qsizetype(qstrlen(name->name)) : 0;
    };
    while (pos < rest.size()) {
        if (rest.at(pos) == u'"') {
            const qsizetype close = rest.indexOf(u'"', pos + 1);
            const QString value = rest.mid(pos + 1, close < 0 ? -1 : close - pos - 1);
            // A value after any other name is dropped.
            if (name) values.*(name->value) = value.left(kMaxValueChars);
            found = true;
            restart(close < 0 ? rest.size() : close + 2);
            continue;
        }
        if (name) {
            values.*(name->value) = QString();
            const qsizetype blank = rest.indexOf(u' ', pos);
            restart(blank < 0 ? rest.size() : blank + 1);
            continue;
        }
        ++pos;
    }
    if (name) values.*(name->value) = QString();
    return found;
}

}  // namespace

bool ScanDataStructureText(const QString& text, TDataStructureValues& values)
{
    bool found = false;
    const QString bounded = text.left(kMaxTextChars);
    for (const QString& line : bounded.split(u'\n')) {
        if (!line.startsWith(kLinePrefix)) continue;
        if (ScanAttributes(line.mid(kLinePrefix.size()), values)) found = true;
    }
    return found;
}

QString VersionText(const QString& text)
{
    // A NUL ends the text, as it ends the fixed buffers the main program
    // keeps it in. Never more than the limit's worth of line ends to fold: a
    // CR LF pair per character at most.
    const qsizetype end = text.indexOf(QChar(u'\0'));
    QString folded = text.left(std::min<qsizetype>(end < 0 ? text.size() : end, 2 * kMaxTextChars));
    folded.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    folded.replace(u'\r', u'\n');
    folded.truncate(kMaxTextChars);
    return folded;
}

QString OfferedVersionText(const QByteArray& body)
{
    return VersionText(QString::fromUtf8(body.left(kVersionTextBytes)));
}

bool ReadVersionNumbers(const TDataStructureValues& values, int& version)
{
    int number = 0, last = 0;
    if (!ReadVersionNumber(values.Version, number) || !ReadVersionNumber(values.LastVersion, last)) return false;
    version = number;
    return true;
}

bool ReadVersionFileText(const QString& path, QString& text)
{
    text.clear();
    QFile file(path);
    if (FileGetAttr(path) < 0 || !file.open(QIODevice::ReadOnly)) return false;
    text = VersionText(AnsiDecode(file.read(kVersionTextBytes)));
    return true;
}

TVersionFile ReadVersionFile(const QString& path, TDataStructureValues& values, int& version)
{
    values = TDataStructureValues();
    if (FileGetAttr(path) < 0) return TVersionFile::Missing;
    QString text;
    if (!ReadVersionFileText(path, text) || !ScanDataStructureText(text, values)) return TVersionFile::Unreadable;
    return ReadVersionNumbers(values, version) ? TVersionFile::Read : TVersionFile::Unreadable;
}

bool WriteVersionFile(const QString& path, const QString& text)
{
    QByteArray bytes = AnsiEncode(text, CurrentCodePage());
    bytes.replace("\n", "\r\n");
    return WriteFileAtomic(path, bytes);
}

bool ReadVersionNumber(const QString& text, int& number)
{
    if (text.isEmpty() || text.size() > kMaxValueChars) return false;
    qsizetype i = (text.at(0) == u'-' || text.at(0) == u'+') ? 1 : 0;
    if (i == text.size()) return false;
    for (qsizetype k = i; k < text.size(); ++k)
        if (text.at(k) < u'0' || text.at(k) > u'9') return false;
    bool ok = false;
    number = text.toInt(&ok, 10);
    return ok;
}

QString VersionFileName(TPackageKind kind)
{
    return kind == TPackageKind::System ? kSystemStructureFile : kDataStructureFile;
}

TVersionFile ReadInstalledVersion(const QString& programFolder, TPackageKind kind, int& version)
{
    TDataStructureValues values;
    return ReadVersionFile(programFolder + VersionFileName(kind), values, version);
}

QString PendingVersionFilePath(const QString& programFolder, TPackageKind kind)
{
    return programFolder + kPendingPrefix + VersionFileName(kind);
}

TVersionFile ReadPendingVersion(const QString& programFolder, TPackageKind kind, int& version)
{
    TDataStructureValues values;
    return ReadVersionFile(PendingVersionFilePath(programFolder, kind), values, version);
}

bool ApplyPendingVersionFile(const QString& programFolder, TPackageKind kind)
{
    const QString pending = PendingVersionFilePath(programFolder, kind);
    if (FileGetAttr(pending) < 0) return false;
    return ::rename(QFile::encodeName(pending).constData(),
                    QFile::encodeName(programFolder + VersionFileName(kind)).constData()) == 0;
}

void DropPendingVersionFile(const QString& programFolder, TPackageKind kind)
{
    const QString pending = PendingVersionFilePath(programFolder, kind);
    if (FileGetAttr(pending) >= 0) DeleteFile(pending);
}
