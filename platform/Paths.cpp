/*
 * Converts path text between the two separators and finds files whose names differ from the
 * request only in case. Existence tests run through ResolveExisting into Resolve, which first
 * tries the path as written and only then walks it, scanning a folder when a component is missing
 * under its exact name. ConfinePath works on the text alone and never asks the disk. Nothing is
 * cached, so each lookup sees the file system as it is at that moment.
 */
#include "platform/Paths.h"

#include <QFile>
#include <QStringList>

#include <dirent.h>
#include <sys/stat.h>

namespace {

bool LExists(const QString& path)
{
    // lstat does not follow a final link, so a dangling link counts as present here and its name
    // is kept.
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Names in folder (the current folder when empty) equal to name without
// regard to case; the first in code-unit order wins so that the choice never
// depends on the order the file system returns them in.
bool FindCaseInsensitive(const QString& folder, const QString& name, QString& found)
{
    const QByteArray dirName = QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
    DIR* dir = ::opendir(dirName.constData());
    if (!dir) return false;
    bool any = false;
    while (const dirent* e = ::readdir(dir)) {
        const QString candidate = QFile::decodeName(e->d_name);
        if (candidate == u"." || candidate == u"..") continue;
        if (candidate.compare(name, Qt::CaseInsensitive) != 0) continue;
        // The first match overwrites whatever the caller left in found; later ones replace it only
        // when they sort lower.
        if (!any || candidate < found) found = candidate;
        any = true;
    }
    ::closedir(dir);
    return any;
}

// Resolves component by component. Returns true when every component exists.
bool Resolve(const QString& path, QString& out)
{
    if (path.isEmpty()) {
        out = path;
        return false;
    }
    if (LExists(path)) {
        out = path;
        return true;
    }
    const bool absolute = path.startsWith(kPathSeparator);
    const bool trailing = path.size() > 1 && path.endsWith(kPathSeparator);
    const QStringList parts = path.split(kPathSeparator, Qt::SkipEmptyParts);

    QString current = absolute ? QStringLiteral("/") : QString();
    bool exists = true;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QString name = parts.at(i);
        // Below a missing component nothing can exist, so the remaining names are appended without
        // a lookup. With "data/a.txt" on disk, "Data/A.TXT" becomes "data/" and then "data/a.txt".
        if (exists && name != u"." && name != u"..") {
            const QString exact = current + name;
            if (!LExists(exact)) {
                QString found;
                if (FindCaseInsensitive(current, name, found))
                    name = found;
                else
                    exists = false;
            }
        }
        current += name;
        if (i + 1 < parts.size()) current += kPathSeparator;
    }
    if (trailing && !current.endsWith(kPathSeparator)) current += kPathSeparator;
    out = current;
    return exists;
}

bool StatFollow(const QString& path, struct stat& st)
{
    return ::stat(QFile::encodeName(path).constData(), &st) == 0;
}

}  // namespace

QString PathFromStored(const QString& stored)
{
    QString p = stored;
    p.replace(u'\\', kPathSeparator);
    return p;
}

QString PathToStored(const QString& path)
{
    QString p = path;
    p.replace(kPathSeparator, u'\\');
    return p;
}

QString JoinPath(const QString& folder, const QString& name)
{
    // An empty folder gives name back untouched, so "/b" stays absolute, while "a/" and "/b" give
    // "a/b".
    if (folder.isEmpty()) return name;
    QString n = name;
    while (n.startsWith(kPathSeparator)) n.remove(0, 1);
    if (folder.endsWith(kPathSeparator)) return folder + n;
    return folder + kPathSeparator + n;
}

bool ResolveExisting(const QString& path, QString& resolved)
{
    // Resolve fills its output even when it fails, so a local keeps resolved unchanged in that
    // case.
    QString out;
    if (!Resolve(path, out)) return false;
    resolved = out;
    return true;
}

QString ResolvePath(const QString& path)
{
    QString out;
    Resolve(path, out);
    return out;
}

bool FileExists(const QString& path)
{
    QString p;
    if (!ResolveExisting(path, p)) return false;
    struct stat st;
    // A dangling link passes the resolver but fails here, as stat needs the link's target.
    return StatFollow(p, st) && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const QString& path)
{
    QString p;
    if (!ResolveExisting(path, p)) return false;
    struct stat st;
    return StatFollow(p, st) && S_ISDIR(st.st_mode);
}

bool ConfinePath(const QString& root, const QString& relative, QString& joined)
{
    // Conversion comes first so that "..\x" splits into ".." and "x" and is refused below.
    const QString rel = PathFromStored(relative);
    if (rel.isEmpty() || rel.startsWith(kPathSeparator)) return false;
    if (rel.contains(u':') || rel.contains(QChar(0))) return false;
    QStringList kept;
    for (const QString& part : rel.split(kPathSeparator, Qt::SkipEmptyParts)) {
        if (part == u"..") return false;
        if (part == u".") continue;
        kept.append(part);
    }
    // Input such as "./" leaves no component and is refused rather than naming root itself.
    if (kept.isEmpty()) return false;
    QString out = JoinPath(root, kept.join(kPathSeparator));
    if (rel.endsWith(kPathSeparator)) out += kPathSeparator;
    joined = out;
    return true;
}
