/*
 * Walks a folder tree into a map sorted by relative path, and compares two such maps by key and
 * value. A test takes one snapshot before an action and one after, and expects an empty difference
 * text.
 */
#include "tests/support/FolderSnapshot.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace testsupport {

FolderSnapshot TakeSnapshot(const QString& folder)
{
    FolderSnapshot snapshot;
    const QDir root(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st {};
        // lstat describes a link itself, so even a dangling one is recorded; an entry that cannot
        // be examined is left out.
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0) continue;
        SnapshotNode node;
        // Drops the file type bits and keeps the permission, setuid, setgid and sticky bits:
        // 0100644 becomes 0644.
        node.Mode = st.st_mode & 07777;
        if (S_ISLNK(st.st_mode)) {
            node.Kind = 'l';
            node.Content = QFile::encodeName(QFileInfo(path).symLinkTarget());
        } else if (S_ISDIR(st.st_mode)) {
            node.Kind = 'd';
        } else {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly)) node.Content = file.readAll();
        }
        snapshot.insert(root.relativeFilePath(path), node);
    }
    return snapshot;
}

QString DescribeDifference(const FolderSnapshot& before, const FolderSnapshot& after)
{
    QStringList lines;
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (!after.contains(it.key())) lines << QStringLiteral("missing: ") + it.key();
        else if (!(after.value(it.key()) == it.value())) lines << QStringLiteral("changed: ") + it.key();
    }
    for (auto it = after.begin(); it != after.end(); ++it)
        if (!before.contains(it.key())) lines << QStringLiteral("added: ") + it.key();
    // Missing and changed names come first, then added ones.
    return lines.join(QLatin1Char('\n'));
}

}  // namespace testsupport
