#pragma once
// A stand-in for a program that another one starts: a small shell script
// that writes the path it was started by, its current folder and each
// argument, one per line, into a record file, so a test can see how (and
// whether) it was started.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "tests/support/TestSupport.h"

namespace testsupport {

// The script's text.
QByteArray StandInProgramScript(const QString& recordFile);
// Writes the script at path (mode 0755). False when it cannot be written.
bool WriteStandInProgram(const QString& path, const QString& recordFile);

struct StandInRecord {
    bool Started = false;
    QString Program;
    QString WorkingFolder;
    QStringList Arguments;
};

// Waits for the record file to be complete and reads it. A test that expects
// the start keeps the default (a hang stop, kHangStopMs); one that checks
// that nothing was started gives the short while it looks for.
StandInRecord WaitForStandIn(const QString& recordFile, int timeoutMs = kHangStopMs);

}  // namespace testsupport
