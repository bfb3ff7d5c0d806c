/*
 * Generates the shell script that stands in for a started program, puts it on disk as an
 * executable file, and reads back what it recorded. The record path is fixed in the script's text
 * when it is written; whoever runs the script makes that file appear, and the waiting function
 * polls for it. Writer and reader must therefore be given the same path, and a record that already
 * exists there is taken for a start.
 */
#include "tests/support/StandInProgram.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace testsupport {

QByteArray StandInProgramScript(const QString& recordFile)
{
    // The record is written beside its name and renamed, so a reader never
    // sees half of it; the last line marks it complete.
    const QByteArray record = QFile::encodeName(recordFile);
    const QByteArray script = "#!/bin/sh\n"
                        "out='" + record + "'\n"
                        "{ printf '%s\\n' \"$0\"; pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; echo '<end>'; } > \"$out.part\"\n"
                        "mv \"$out.part\" \"$out\"\n";
    return script;
}

bool WriteStandInProgram(const QString& path, const QString& recordFile)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray script = StandInProgramScript(recordFile);
    if (file.write(script) != script.size()) return false;
    file.close();
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                               QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

StandInRecord WaitForStandIn(const QString& recordFile, int timeoutMs)
{
    StandInRecord result;
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(recordFile)) {
        if (clock.elapsed() > timeoutMs) return result;
        QThread::msleep(20);
    }
    QFile file(recordFile);
    if (!file.open(QIODevice::ReadOnly)) return result;
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    // The shortest complete record has three lines, the program, its folder and "<end>", when no
    // arguments were given; whatever lies between the folder and the end mark becomes Arguments.
    if (lines.size() < 3 || lines.last() != QLatin1String("<end>")) return result;
    lines.removeLast();
    result.Started = true;
    result.Program = lines.takeFirst();
    result.WorkingFolder = lines.takeFirst();
    result.Arguments = lines;
    return result;
}

}  // namespace testsupport
