/*
 * Builds the side folders' paths from the program folder and checks a name before joining it, so
 * that the name cannot lead to another folder.
 */
#include "albums/StockroomPaths.h"

#include "mainwindow/Main.h"
#include "platform/Paths.h"

QString StockroomSideFolder(bool backup)
{
    const QString program = Mf ? FixedToStr(Mf->TolvexJExePath) : QString();
    return program + (backup ? QStringLiteral("バックアップ/") : QStringLiteral("ワーキング/"));
}

bool StockroomChildPath(bool backup, const QString& name, QString& path)
{
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(kPathSeparator)) return false;
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
    // Written on success alone; after false the caller's string is unchanged.
    path = StockroomSideFolder(backup) + name;
    return true;
}
