#include "platform/Process.h"

#include <QFileInfo>
#include <QProcess>

bool StartDetachedProgram(const QString& program, const QStringList& arguments,
                          const QString& workingFolder)
{
    const QFileInfo info(program);
    // Only an absolute name: a bare name would be looked up along PATH.
    if (program.isEmpty() || !info.isAbsolute()) return false;
    if (!info.exists() || !info.isFile() || !info.isExecutable()) return false;

    QProcess process;
    process.setProgram(info.absoluteFilePath());
    process.setArguments(arguments);
    if (!workingFolder.isEmpty()) process.setWorkingDirectory(workingFolder);
    // Qt reports a failed exec of the detached child through a pipe, so the
    // result says whether the program really started.
    return process.startDetached();
}
