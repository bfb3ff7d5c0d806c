#include "platform/ProgramInfo.h"

const QString ProgramSuffix = QString();

QString MainProgramFileName() { return QStringLiteral("TolvexViewer") + ProgramSuffix; }
QString UpdateProgramFileName() { return QStringLiteral("update") + ProgramSuffix; }
