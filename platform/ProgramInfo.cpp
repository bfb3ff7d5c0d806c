#include "platform/ProgramInfo.h"

#include <QStringList>

const QString ProgramSuffix = QString();

QString MainProgramFileName() { return QStringLiteral("TolvexViewer") + ProgramSuffix; }
QString UpdateProgramFileName() { return QStringLiteral("update") + ProgramSuffix; }

bool DeveloperEntryPoint(const QString& name)
{
    const QString value = qEnvironmentVariable("TOLVEX_DEV");
    for (const QString& part : value.split(u',', Qt::SkipEmptyParts))
        if (part.trimmed() == name) return true;
    return false;
}
