#pragma once
// The installer's forms in a private world: a medium folder (the
// installer's own folder), a data home, a configuration folder whose
// user-dirs.dirs names a desktop folder, all in a temporary folder that
// disappears with the fixture. The environment is restored afterwards.

#include "setup/CancelForm.h"
#include "setup/InstForm.h"
#include "setup/MainForm.h"
#include "setup/RefForm.h"
#include "setup/SetupForms.h"
#include "setup/Wizard.h"

#include <QByteArray>
#include <QStringList>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace setuptest {

// Runs act once form is running modally (the step that opened it is
// waiting inside ShowModal).
void WhenModal(TForm* form, std::function<void()> act);

// The folder of the environment variables the installer reads.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QString& value);
    ~ScopedEnv();

private:
    QByteArray name_;
    QByteArray old_;
    bool had_;
};

bool WriteBytes(const QString& path, const QByteArray& bytes);
QByteArray ReadBytes(const QString& path);
// The CP932 form of text.
QByteArray Cp932(const QString& text);

class SetupFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // Writes "Setup.inf" on the medium from lines in code page 932.
    void WriteList(const QString& text);
    // The absolute path of a name under the temporary root.
    QString Root(const QString& relative = QString()) const;

protected:

    QString medium_;    // with a trailing "/"
    QString dataHome_;
    QString desktop_;
    int terminated_ = 0;

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<ScopedEnv> dataEnv_;
    std::unique_ptr<ScopedEnv> configEnv_;

protected:
    std::unique_ptr<TSetupForms> forms_;
};

}  // namespace setuptest

namespace setuptest {

// The argument list an Exec value stands for, read by the desktop-entry
// format's quoting rules ("%%" as "%"); line is the value with its
// string escapes undone (DesktopValue). False when the line breaks the
// rules or holds a field code.
bool SplitExecLine(const QString& line, QStringList& arguments);
// The value of key in the [Desktop Entry] group, string escapes undone.
QString DesktopValue(const QString& fileText, const QString& key);
// Runs desktop-file-validate on path; the message in output.
bool ValidateDesktopFile(const QString& path, QString& output);
// Starts the argument list as a desktop would (no shell) in folder, with
// TOLVEX_STARTED naming a file the stand-in program writes; true when the
// program ran and wrote its own path there.
bool StartsStandIn(const QStringList& arguments, const QString& folder, const QString& marker,
                   QString& startedAs);
// A shell script standing in for the main program: it writes "$0" into
// the file $TOLVEX_STARTED.
QByteArray StandInScript();

}  // namespace setuptest
