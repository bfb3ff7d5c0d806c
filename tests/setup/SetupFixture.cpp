/*
 * Gives the setup tests their surroundings and their tools. SetUp builds a temporary tree with
 * medium, data folder and desktop, points the XDG variables at it and only then creates the forms;
 * TearDown takes this apart in the opposite order. WhenModal lets a test act inside a dialog that
 * blocks its caller. The remaining functions read a desktop entry back in steps: DesktopValue
 * undoes the string escapes, SplitExecLine the quoting, and StartsStandIn runs the resulting
 * command.
 */
#include "tests/setup/SetupFixture.h"

#include "platform/AnsiCodec.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include <cstdlib>

namespace setuptest {

// Returns at once and polls every 5 ms. The timer keeps firing in the event loop of the modal
// dialog, which is how act gets to run while the caller is blocked. It runs at most once, and the
// timer, which has no parent, deletes itself, also when the form is destroyed first.
void WhenModal(TForm* form, std::function<void()> act)
{
    auto* timer = new QTimer;
    QPointer<TForm> guarded(form);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, guarded, act] {
        if (!guarded) {
            timer->deleteLater();
            return;
        }
        if (!guarded->Modal() || !guarded->isVisible()) return;
        // Stopped before act runs: act may process events itself, and a further tick would then
        // start it a second time.
        timer->stop();
        timer->deleteLater();
        act();
    });
    timer->start(5);
}

// Keeps a copy of the old value, since setenv may invalidate the pointer that getenv returned.
// had_ tells an unset variable from an empty one, so that the destructor removes the first and
// restores the second.
ScopedEnv::ScopedEnv(const char* name, const QString& value) : name_(name)
{
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv(name, value.toUtf8().constData(), 1);
}

ScopedEnv::~ScopedEnv()
{
    if (had_)
        setenv(name_.constData(), old_.constData(), 1);
    else
        unsetenv(name_.constData());
}

// Makes the missing parent folders first; path has to contain a slash. A failed mkpath is not
// checked separately because the open then fails. An existing file is replaced, but a read-only
// one cannot be opened by an ordinary user, so callers change its mode before.
bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A file that is missing or cannot be read gives the same empty result as an empty file; tests
// that need the difference check for existence.
QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray Cp932(const QString& text) { return AnsiEncode(text, CodePage::CP932); }

void SetupFixture::SetUp()
{
    dir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir_->isValid());
    medium_ = Root(QStringLiteral("medium/"));
    dataHome_ = Root(QStringLiteral("data"));
    desktop_ = Root(QStringLiteral("Desktop"));
    const QString config = Root(QStringLiteral("config"));
    ASSERT_TRUE(QDir().mkpath(medium_));
    ASSERT_TRUE(QDir().mkpath(dataHome_));
    ASSERT_TRUE(QDir().mkpath(desktop_));
    // Written before XDG_CONFIG_HOME points here, so the desktop folder is already named when the
    // forms come to look for it.
    ASSERT_TRUE(WriteBytes(config + QStringLiteral("/user-dirs.dirs"),
                           "XDG_DESKTOP_DIR=\"" + desktop_.toUtf8() + "\"\n"));
    dataEnv_ = std::make_unique<ScopedEnv>("XDG_DATA_HOME", dataHome_);
    configEnv_ = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", config);

    // Only counts, so a run that ends the program leaves the test process alive. The handler
    // captures this fixture and is therefore removed in TearDown.
    SetTerminateHandler([this] { ++terminated_; });
    forms_ = std::make_unique<TSetupForms>();
    MainForm->Show();
    // The installer's folder is the test program's; the medium stands in.
    MainForm->SetupDir = medium_;
}

void SetupFixture::TearDown()
{
    // The forms go first, while the folders and variables they were built with are still there.
    // The temporary folder goes last.
    forms_.reset();
    SetTerminateHandler(nullptr);
    configEnv_.reset();
    dataEnv_.reset();
    // A folder a test made unwritable must not stop the clean-up.
    if (dir_) QFile::setPermissions(Root(QStringLiteral("locked")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    dir_.reset();
}

void SetupFixture::WriteList(const QString& text)
{
    ASSERT_TRUE(WriteBytes(medium_ + QStringLiteral("Setup.inf"), Cp932(text)));
}

QString SetupFixture::Root(const QString& relative) const { return dir_->path() + QLatin1Char('/') + relative; }

}  // namespace setuptest

namespace setuptest {

namespace {
// Undoes the first of two layers of escaping. For an Exec value holding "\\$HOME" in quotes, the
// double backslash becomes one here, and SplitExecLine then turns the remaining \$ into a plain $.
// A lone backslash at the end sets ok to false.
QString UnescapeString(const QString& value, bool& ok)
{
    QString out;
    ok = true;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != u'\\') {
            out += c;
            continue;
        }
        if (++i >= value.size()) {
            ok = false;
            break;
        }
        switch (value.at(i).unicode()) {
        case 's': out += u' '; break;
        case 'n': out += u'\n'; break;
        case 't': out += u'\t'; break;
        case 'r': out += u'\r'; break;
        case '\\': out += u'\\'; break;
        default: out += u'\\'; out += value.at(i); break;  // left for the quoting rule
        }
    }
    return out;
}
}  // namespace

// Walks the line once, with quoted and inArgument as its state. "/a b/x" in quotes followed by %%f
// gives two arguments, /a b/x and %f. A closing quote does not end an argument, only a blank or
// the end of the line does. On false, arguments may already hold the part read so far.
bool SplitExecLine(const QString& line, QStringList& arguments)
{
    arguments.clear();
    QString current;
    bool inArgument = false;
    bool quoted = false;
    static const QString reserved = QStringLiteral("\"'\\><~|&;$*?#()`");
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        // Tested before the quotes, so the rule for % is the same inside and outside them.
        if (c == u'%') {
            if (i + 1 < line.size() && line.at(i + 1) == u'%') {
                current += u'%';
                inArgument = true;
                ++i;
                continue;
            }
            return false;  // a field code
        }
        if (quoted) {
            if (c == u'"') {
                quoted = false;
            } else if (c == u'\\') {
                if (i + 1 >= line.size()) return false;
                const QChar n = line.at(++i);
                if (n != u'"' && n != u'`' && n != u'$' && n != u'\\') return false;
                current += n;
            } else if (c == u'`' || c == u'$') {
                return false;  // must be escaped inside quotes
            } else {
                current += c;
            }
            continue;
        }
        if (c == u' ' || c == u'\t') {
            if (inArgument) arguments << current;
            current.clear();
            inArgument = false;
        } else if (c == u'"') {
            quoted = true;
            // Set by the quote itself, so that an empty pair of quotes still counts as an
            // argument.
            inArgument = true;
        } else if (reserved.contains(c)) {
            return false;  // reserved outside quotes
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (quoted) return false;
    if (inArgument) arguments << current;
    return !arguments.isEmpty();
}

QString DesktopValue(const QString& fileText, const QString& key)
{
    bool inGroup = false;
    for (const QString& line : fileText.split(u'\n')) {
        if (line.startsWith(u'[')) {
            inGroup = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        // The "=" belongs to the comparison, so "Name" does not match a line such as "Name[ja]=".
        // The first match in the group wins.
        if (!inGroup || !line.startsWith(key + QLatin1Char('='))) continue;
        bool ok = true;
        return UnescapeString(line.mid(key.size() + 1), ok);
    }
    return QString();
}

bool ValidateDesktopFile(const QString& path, QString& output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("/usr/bin/desktop-file-validate"), {path});
    // Also false when the program could not be started at all, so a missing validator fails the
    // test with this text instead of passing unnoticed.
    if (!p.waitForFinished(testsupport::kHangStopMs)) {
        output = QStringLiteral("desktop-file-validate did not run (package desktop-file-utils)");
        return false;
    }
    output = QString::fromUtf8(p.readAll());
    // Any output counts as a failure, so warnings are caught even when the exit code is 0.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && output.trimmed().isEmpty();
}

bool StartsStandIn(const QStringList& arguments, const QString& folder, const QString& marker, QString& startedAs)
{
    if (arguments.isEmpty()) return false;
    // A marker left by an earlier start would otherwise be read as proof of this one.
    QFile::remove(marker);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TOLVEX_STARTED"), marker);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    // Started without a shell, so the arguments arrive exactly as SplitExecLine split them.
    p.start(arguments.first(), arguments.mid(1));
    if (!p.waitForFinished(testsupport::kHangStopMs) || p.exitCode() != 0) return false;
    startedAs = QString::fromUtf8(ReadBytes(marker)).trimmed();
    return !startedAs.isEmpty();
}

// Writes its own path into the file named by the variable that StartsStandIn sets. The double
// quotes in the script keep paths with blanks in one piece.
QByteArray StandInScript() { return "#!/bin/sh\nprintf '%s\\n' \"$0\" > \"$TOLVEX_STARTED\"\n"; }

}  // namespace setuptest
