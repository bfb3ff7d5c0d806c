/*
 * Turns folder names with an '@' number into a listing order and titles, works out which tree rows
 * show, and decides whether a shortcut may be followed. Both ordering functions share one exchange
 * routine fed by FolderSortKey. The shortcut checks resolve both sides to canonical paths through
 * CanonicalFolder before InsideFolder compares them as text, so its empty result for a missing
 * folder has to count as a refusal.
 */
#include "catalogue/FolderTreeLogic.h"

#include "platform/Paths.h"
#include "platform/ShellLink.h"

#include <QDir>
#include <QFileInfo>

#include <limits>

namespace {

QString WithoutTrailingSeparators(QString path)
{
    while (path.size() > 1 && (path.endsWith(u'/') || path.endsWith(u'\\'))) path.chop(1);
    return path;
}

bool IsNetworkPath(const QString& path)
{
    return path.startsWith(QStringLiteral("//")) || path.startsWith(QStringLiteral("\\\\"));
}

bool InsideFolder(const QString& canonicalPath, const QString& canonicalRoot)
{
    // An empty root is a folder that could not be resolved. Without this test the prefix would
    // become "/" and match every path that starts with a slash.
    if (canonicalRoot.isEmpty()) return false;
    if (canonicalPath == canonicalRoot) return true;
    // The closing slash keeps siblings apart: root "/a/tex" accepts "/a/tex/x" but not
    // "/a/texture".
    const QString prefix = canonicalRoot.endsWith(u'/') ? canonicalRoot : canonicalRoot + u'/';
    return canonicalPath.startsWith(prefix);
}

}  // namespace

int FolderSortKey(const QString& name, int position)
{
    const qsizetype at = name.lastIndexOf(u'@');
    // Adding the position keeps unnumbered names in listing order: positions 0 and 3 give 9999 and
    // 10002. A name numbered 10000 therefore sorts between them.
    const int unnumbered = 9999 + position;
    if (at <= 0) return unnumbered;
    const QString digits = name.mid(at + 1);
    if (digits.isEmpty()) return unnumbered;
    qint64 value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9') return unnumbered;
        value = value * 10 + (c.unicode() - u'0');
        // Tested after each digit, so the 64-bit value cannot overflow however long the digits
        // run.
        if (value > std::numeric_limits<int>::max()) return unnumbered;
    }
    return static_cast<int>(value);
}

namespace {

template <typename T, typename NameOf> void ExchangeOrder(std::vector<T>& items, NameOf nameOf)
{
    const int n = static_cast<int>(items.size());
    std::vector<int> keys(items.size());
    // Keys are taken before anything moves, because an unnumbered key depends on the original
    // position; afterwards each key travels with its item.
    for (int i = 0; i < n; ++i) keys[i] = FolderSortKey(nameOf(items[i]), i);
    // Equal keys can change order: X, Y, Z with keys 2, 2, 1 end as Z, Y, X. A stable sort would
    // give Z, X, Y.
    for (int a = 0; a + 1 < n; ++a)
        for (int b = a + 1; b < n; ++b)
            if (keys[b] < keys[a]) {
                std::swap(keys[a], keys[b]);
                std::swap(items[a], items[b]);
            }
}

}  // namespace

void OrderFolderListing(std::vector<FolderListing>& entries)
{
    ExchangeOrder(entries, [](const FolderListing& e) { return e.name; });
}

void OrderFolderPaths(QStringList& paths)
{
    std::vector<QString> items(paths.begin(), paths.end());
    ExchangeOrder(items, [](const QString& p) { return QFileInfo(WithoutTrailingSeparators(p)).fileName(); });
    paths = QStringList(items.begin(), items.end());
}

QString FolderWidthTitle(const QString& name)
{
    const qsizetype at = name.lastIndexOf(u'@');
    return at <= 0 ? name : name.left(at);
}

QString FolderDrawTitle(const QString& name)
{
    const qsizetype at = name.lastIndexOf(u'@');
    return at < 0 ? name : name.left(at);
}

std::vector<int> VisibleFolderRows(const TREEFOLDER* rows, int total)
{
    std::vector<int> shown;
    int hideDeeperThan = -1;  // generation of the closed row being skipped
    for (int i = 0; i < total; ++i) {
        const TREEFOLDER& row = rows[i];
        if (hideDeeperThan >= 0) {
            // Relies on subtrees following their parent row. With generations 1 (closed), 2, 3, 1,
            // rows 0 and 3 are shown.
            if (row.Generation > hideDeeperThan) continue;
            hideDeeperThan = -1;
        }
        shown.push_back(i);
        if (row.ChildMode == 2) hideDeeperThan = row.Generation;
    }
    return shown;
}

QString CanonicalFolder(const QString& folder)
{
    QString resolved;
    if (!ResolveExisting(WithoutTrailingSeparators(folder), resolved)) return {};
    const QFileInfo info(resolved);
    if (!info.isDir()) return {};
    return info.canonicalFilePath();
}

bool FollowFolderShortcut(const QString& linkPath, const ShortcutRoots& roots, QString& target)
{
    QString resolved;
    if (!ResolveShellLink(linkPath, resolved)) return false;
    if (IsNetworkPath(resolved)) return false;
    const QString canonical = CanonicalFolder(resolved);
    if (canonical.isEmpty()) return false;
    for (const QString& root : roots.roots) {
        if (root.isEmpty() || IsNetworkPath(root)) continue;
        if (InsideFolder(canonical, CanonicalFolder(root))) {
            // The caller gets the resolved spelling; the canonical one serves only for the
            // comparison.
            target = WithoutTrailingSeparators(resolved);
            return true;
        }
    }
    return false;
}

bool ShortcutPointsAbove(const QString& linkPath, const QString& target)
{
    if (linkPath.startsWith(target)) return true;
    const QString linkFolder = CanonicalFolder(QFileInfo(linkPath).absolutePath());
    return InsideFolder(linkFolder, CanonicalFolder(target));
}
