#pragma once
// A record of everything below a folder (names, kinds, permission bits and
// contents) for tests that must show a folder is exactly as it was.

#include <QByteArray>
#include <QMap>
#include <QString>

namespace testsupport {

struct SnapshotNode {
    char Kind = 'f';  // 'f' file, 'd' folder, 'l' symbolic link (its target as content)
    unsigned Mode = 0;
    QByteArray Content;
    friend bool operator==(const SnapshotNode&, const SnapshotNode&) = default;
};

using FolderSnapshot = QMap<QString, SnapshotNode>;

// Keyed by the path relative to folder, with "/"; links are not followed.
FolderSnapshot TakeSnapshot(const QString& folder);
// A readable list of the names that differ, for test failure messages.
QString DescribeDifference(const FolderSnapshot& before, const FolderSnapshot& after);

}  // namespace testsupport
