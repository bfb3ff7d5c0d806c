/*
 * Finds the running executable and its folder, builds the programs' file names and checks the
 * developer switches in the environment.
 */
#include "platform/ProgramInfo.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

const QString ProgramSuffix = QString();

QString MainProgramFileName() { return QStringLiteral("TolvexViewer") + ProgramSuffix; }
QString UpdateProgramFileName() { return QStringLiteral("update") + ProgramSuffix; }

bool DeveloperEntryPoint(const QString& name)
{
    const QString value = qEnvironmentVariable("TOLVEX_DEV");
    // Blanks around a name are ignored, but its case must match.
    for (const QString& part : value.split(u',', Qt::SkipEmptyParts))
        if (part.trimmed() == name) return true;
    return false;
}

QString RunningExecutablePath()
{
    QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (exe.isEmpty() && QCoreApplication::instance()) exe = QCoreApplication::applicationFilePath();
    return exe;
}

QString RunningProgramFolder()
{
    const QString exe = RunningExecutablePath();
    if (exe.isEmpty()) return QString();
    // The +1 keeps the slash: "/opt/app/update" gives "/opt/app/".
    return exe.left(exe.lastIndexOf(QLatin1Char('/')) + 1);
}
