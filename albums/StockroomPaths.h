#pragma once
// Paths of the scene-folder manager and its rename dialog: every one stays
// inside "ワーキング/" or "バックアップ/" of the program folder.

#include <QString>

// The working (false) or backup (true) folder, with a trailing separator.
QString StockroomSideFolder(bool backup);
// side folder + name, when name is one plain component of that folder (not
// empty, not "." or "..", no separator, no control character); false
// otherwise.
bool StockroomChildPath(bool backup, const QString& name, QString& path);
