/*
 * Starts Python server scripts as child processes and gives tests their addresses, logs and fault
 * switches. Each Start variant prepares its files and arguments and passes them to the shared
 * Launch, which waits for the child to print its port; the base URLs are built from that port, so
 * they are useful only after a successful start. Test and server then share files in one temporary
 * folder: the server appends JSON records that Log() reads back, and the test writes served files,
 * routes and faults. Stopping ends the child but leaves its log readable until the object is
 * destroyed.
 */
#include "tests/support/LoopbackServers.h"

#include "platform/Net.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSaveFile>

#include <gtest/gtest.h>

namespace testsupport {

namespace {

QString ServersFolder() { return QStringLiteral(TOLVEX_TEST_SERVERS_DIR); }

// The alphabet has 32 characters, 24 letters and 8 digits, without the easily confused l, o, 0 and
// 1. bounded(32) gives 0 to 31, so the terminating null is never picked; a change to the alphabet
// must change that number too.
QString RandomWord(int length)
{
    static const char letters[] = "abcdefghijkmnpqrstuvwxyz23456789";
    QString word;
    for (int i = 0; i < length; ++i) word += QChar(letters[QRandomGenerator::global()->bounded(32)]);
    return word;
}

// Makes the missing parent folders first, so "a/b/c.txt" works in an empty root, and replaces an
// existing file.
bool WriteBelow(const QString& root, const QString& relative, const QByteArray& bytes)
{
    const QString path = root + u'/' + relative;
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

}  // namespace

QString TestPython()
{
    // The static makes the search run once per test program. A candidate counts only if it can
    // import pyftpdlib; one that is absent or lacks the module gives way to the next. When none
    // fits, plain "python3" is returned, and the trouble shows when a server is launched.
    static const QString python = [] {
        const QStringList candidates = {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")};
        for (const QString& candidate : candidates) {
            QProcess probe;
            probe.start(candidate, {QStringLiteral("-c"), QStringLiteral("import pyftpdlib")});
            if (probe.waitForFinished(kHangStopMs) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
                return candidate;
        }
        return QStringLiteral("python3");
    }();
    return python;
}

// The body of the destructor runs before the members go, so the child has ended before the
// temporary folder with its log and files is removed.
LoopbackServer::~LoopbackServer() { Stop(); }

// Returns true only once the child has announced a port above zero, so a test can connect right
// away without polling. The script's own arguments follow the common log and lifetime ones.
bool LoopbackServer::Launch(const QString& script, const QStringList& args, int lifetimeSeconds)
{
    // The HTTP and FTP classes make this folder in their constructors because they need a root in
    // it; the proxy has none until here.
    if (!work_) work_ = std::make_unique<QTemporaryDir>();
    logPath_ = work_->filePath(QStringLiteral("server.log"));
    // Records of an earlier run must not show up in the log of this one.
    QFile::remove(logPath_);
    process_ = std::make_unique<QProcess>();
    // Standard output carries the port line and standard error the diagnostics; merged, a warning
    // printed first would be taken for the port line.
    process_->setProcessChannelMode(QProcess::SeparateChannels);
    QStringList all = {ServersFolder() + u'/' + script, QStringLiteral("--log"), logPath_, QStringLiteral("--lifetime"),
                       QString::number(lifetimeSeconds)};
    all += args;
    process_->start(TestPython(), all);
    if (!process_->waitForStarted(kHangStopMs)) {
        ADD_FAILURE() << "cannot start " << script.toStdString();
        return false;
    }
    QByteArray out;
    QElapsedTimer timer;
    timer.start();
    while (!out.contains('\n') && timer.elapsed() < kHangStopMs) {
        // Half a second without output is no failure while the child runs, as the interpreter may
        // be slow to load. Only a child that is no longer running ends the loop before the overall
        // limit.
        if (!process_->waitForReadyRead(500) && process_->state() != QProcess::Running) break;
        out += process_->readAllStandardOutput();
    }
    const QByteArray line = out.left(out.indexOf('\n')).trimmed();
    if (!line.startsWith("PORT ")) {
        ADD_FAILURE() << script.toStdString() << " did not come up: " << process_->readAllStandardError().toStdString();
        Stop();
        return false;
    }
    // "PORT 40123" gives 40123. Text that is not a number gives 0, which makes the start fail.
    port_ = line.mid(5).toInt();
    return port_ > 0;
}

// Asks first and forces later: end of input and a terminate request, up to 3 seconds to leave,
// then a kill and up to 3 seconds more. A second call does nothing. The port and log path are
// kept, so Log() still works afterwards.
void LoopbackServer::Stop()
{
    if (!process_) return;
    if (process_->state() != QProcess::NotRunning) {
        process_->closeWriteChannel();
        process_->terminate();
        if (!process_->waitForFinished(3000)) {
            process_->kill();
            process_->waitForFinished(3000);
        }
    }
    process_.reset();
}

void LoopbackServer::CloseInput()
{
    if (process_) process_->closeWriteChannel();
}

// The state is checked before waiting because waitForFinished returns false for a process that has
// already finished. A server never started, or already stopped, counts as ended.
bool LoopbackServer::WaitForExit(int milliseconds)
{
    return !process_ || process_->state() == QProcess::NotRunning || process_->waitForFinished(milliseconds);
}

bool LoopbackServer::Running() const { return process_ && process_->state() == QProcess::Running; }

// Reads the file afresh on every call, so two calls may differ while the server runs. A missing
// log gives an empty list, and a line that does not parse gives an empty object that still counts
// as a record.
QList<QJsonObject> LoopbackServer::Log() const
{
    QList<QJsonObject> records;
    QFile f(logPath_);
    if (!f.open(QIODevice::ReadOnly)) return records;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.trimmed().isEmpty()) continue;
        records << QJsonDocument::fromJson(line).object();
    }
    return records;
}

void LoopbackServer::ClearLog() const
{
    QFile f(logPath_);
    // Empties the file in place rather than removing it, and does not create one where none
    // exists.
    if (f.exists()) f.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

namespace {

bool RunOpenssl(const QStringList& args)
{
    QProcess openssl;
    // Merged so that the failure message below also holds what openssl wrote to standard error.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), args);
    if (openssl.waitForFinished(kHangStopMs) && openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0)
        return true;
    ADD_FAILURE() << "openssl " << args.join(u' ').toStdString() << ": " << openssl.readAll().toStdString();
    return false;
}

// A CA made for this run (caFile) and a certificate for 127.0.0.1 that it
// signed (certFile, keyFile), all in work.
bool MakeCaSignedCertificate(const QTemporaryDir& work, const QString& caFile, const QString& certFile,
                             const QString& keyFile)
{
    const QString caKey = work.filePath(QStringLiteral("ca.key"));
    const QString request = work.filePath(QStringLiteral("server.csr"));
    const QString extensions = work.filePath(QStringLiteral("server.ext"));
    // Shared by the CA and the server key: P-256 is quick to generate, and -nodes leaves the key
    // unencrypted, so nothing asks for a passphrase.
    const QStringList ec = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    // The extensions are given to the signing step from a file, since "x509 -req" does not by
    // default copy them from the request. Clients check an IP address against subjectAltName, so
    // the address must be there and not only in the subject.
    if (!WriteBelow(work.path(), QStringLiteral("server.ext"),
                    "basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\nsubjectAltName=IP:127.0.0.1\n"))
        return false;
    // Three steps, each needing the files of the one before: a self-signed CA, a server key with
    // its signing request, and the CA's signature on that request. The chain stops at the first
    // failure, which RunOpenssl has already reported.
    return RunOpenssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
                      QStringList{QStringLiteral("-keyout"), caKey, QStringLiteral("-out"), caFile,
                                  QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
                                  QStringLiteral("/CN=Loopback test CA"), QStringLiteral("-addext"),
                                  QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                                  QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")}) &&
           RunOpenssl(QStringList{QStringLiteral("req")} + ec +
                      QStringList{QStringLiteral("-keyout"), keyFile, QStringLiteral("-out"), request,
                                  QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")}) &&
           RunOpenssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), request,
                       QStringLiteral("-CA"), caFile, QStringLiteral("-CAkey"), caKey, QStringLiteral("-CAcreateserial"),
                       QStringLiteral("-out"), certFile, QStringLiteral("-days"), QStringLiteral("1"),
                       QStringLiteral("-extfile"), extensions});
}

}  // namespace

HttpTestServer::HttpTestServer()
{
    work_ = std::make_unique<QTemporaryDir>();
    // The served root is a subfolder, which keeps the log and the private keys beside it out of
    // what the server is told to serve.
    root_ = work_->filePath(QStringLiteral("root"));
    QDir().mkpath(root_);
}

bool HttpTestServer::Start(int lifetimeSeconds)
{
    return Launch(QStringLiteral("http_server.py"), {QStringLiteral("--root"), root_}, lifetimeSeconds);
}

// The certificate is its own issuer and caFile_ is not set here, so CaFile() offers nothing that
// would make a client accept it.
bool HttpTestServer::StartUntrustedTls(int lifetimeSeconds)
{
    const QString cert = work_->filePath(QStringLiteral("cert.pem"));
    const QString key = work_->filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                   QStringLiteral("-nodes"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert,
                   QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
    if (!openssl.waitForFinished(kHangStopMs) || openssl.exitCode() != 0) {
        ADD_FAILURE() << "openssl could not make a certificate";
        return false;
    }
    tls_ = true;
    return Launch(QStringLiteral("http_server.py"),
                  {QStringLiteral("--root"), root_, QStringLiteral("--tls-cert"), cert, QStringLiteral("--tls-key"), key},
                  lifetimeSeconds);
}

bool HttpTestServer::StartTls(int lifetimeSeconds)
{
    caFile_ = work_->filePath(QStringLiteral("ca.pem"));
    const QString cert = work_->filePath(QStringLiteral("cert.pem"));
    const QString key = work_->filePath(QStringLiteral("key.pem"));
    if (!MakeCaSignedCertificate(*work_, caFile_, cert, key)) return false;
    // Set only once the certificate exists; from here on BaseUrl() answers https.
    tls_ = true;
    return Launch(QStringLiteral("http_server.py"),
                  {QStringLiteral("--root"), root_, QStringLiteral("--tls-cert"), cert, QStringLiteral("--tls-key"), key},
                  lifetimeSeconds);
}

bool HttpTestServer::WriteFile(const QString& relative, const QByteArray& bytes) const
{
    return WriteBelow(root_, relative, bytes);
}

QString HttpTestServer::BaseUrl() const
{
    return (tls_ ? QStringLiteral("https://127.0.0.1:%1") : QStringLiteral("http://127.0.0.1:%1")).arg(Port());
}

bool HttpTestServer::SetRoute(const QString& pathPrefix, const QString& fault) const
{
    // The file is written whole with at most one entry, so a new route replaces the previous one
    // whatever its prefix. SetRoute("/a/", "404-html") writes {"/a/":"404-html"}, and an empty
    // fault writes {}.
    QJsonObject routes;
    if (!fault.isEmpty()) routes.insert(pathPrefix, fault);
    return WriteFile(QStringLiteral("_routes.json"), QJsonDocument(routes).toJson(QJsonDocument::Compact));
}

bool HttpTestServer::Release(const QString& flag) const
{
    // Its own client, asked from inside another transfer's handler: it must
    // not run the window's events again.
    net::HttpClient client;
    net::NetUiOptions ui;
    ui.processEvents = false;
    client.SetUi(ui);
    QByteArray body;
    net::NetResult result;
    return client.Get(BaseUrl() + QStringLiteral("/_fault/release/") + flag, body, result);
}

QStringList HttpTestServer::Paths(const QString& method) const
{
    QStringList paths;
    for (const QJsonObject& r : Log()) {
        // An empty method selects every record; otherwise the match is exact, including case.
        if (method.isEmpty() || r.value(QStringLiteral("method")).toString() == method)
            paths << r.value(QStringLiteral("path")).toString();
    }
    return paths;
}

// The leading "u" makes the user name start with a letter, since a random word may start with a
// digit: 8 characters in all, and 16 for the password.
FtpTestServer::FtpTestServer() : user_(QStringLiteral("u") + RandomWord(7)), password_(RandomWord(16))
{
    work_ = std::make_unique<QTemporaryDir>();
    root_ = work_->filePath(QStringLiteral("root"));
    QDir().mkpath(root_);
}

bool FtpTestServer::Start(int lifetimeSeconds)
{
    return Launch(QStringLiteral("ftp_server.py"),
                  {QStringLiteral("--root"), root_, QStringLiteral("--user"), user_, QStringLiteral("--password"),
                   password_},
                  lifetimeSeconds);
}

bool FtpTestServer::WriteFile(const QString& relative, const QByteArray& bytes) const
{
    return WriteBelow(root_, relative, bytes);
}

QString FtpTestServer::BaseUrl() const { return QStringLiteral("ftp://127.0.0.1:%1").arg(Port()); }

QStringList FtpTestServer::Commands() const
{
    QStringList commands;
    for (const QJsonObject& r : Log()) commands << r.value(QStringLiteral("cmd")).toString();
    return commands;
}

int FtpTestServer::CountCommand(const QString& command) const
{
    return static_cast<int>(Commands().count(command));
}

// Start is not virtual: called through an FtpTestServer reference, it would launch the plain FTP
// script instead of this one.
bool WebFtpTestServer::Start(int lifetimeSeconds)
{
    faultsPath_ = work_->filePath(QStringLiteral("faults.json"));
    // Writes an empty fault set before the launch, so the file exists when the server comes up and
    // faults from an earlier start are gone.
    SetFaults(QJsonObject());
    QStringList args = {QStringLiteral("--root"), Root(), QStringLiteral("--user"), User(), QStringLiteral("--password"),
                        Password(), QStringLiteral("--faults"), faultsPath_};
    if (tls_) args << QStringLiteral("--tls-cert") << certFile_ << QStringLiteral("--tls-key") << keyFile_;
    return Launch(QStringLiteral("webftp_server.py"), args, lifetimeSeconds);
}

bool WebFtpTestServer::StartTls(int lifetimeSeconds)
{
    caFile_ = work_->filePath(QStringLiteral("ca.pem"));
    certFile_ = work_->filePath(QStringLiteral("cert.pem"));
    keyFile_ = work_->filePath(QStringLiteral("key.pem"));
    if (!MakeCaSignedCertificate(*work_, caFile_, certFile_, keyFile_)) return false;
    // Start() adds the certificate arguments only when this is set, so it must come after the
    // files are made and before that call.
    tls_ = true;
    return Start(lifetimeSeconds);
}

QString WebFtpTestServer::BaseUrl() const
{
    return (tls_ ? QStringLiteral("ftps://127.0.0.1:%1") : QStringLiteral("ftp://127.0.0.1:%1")).arg(Port());
}

bool WebFtpTestServer::SetFaults(const QJsonObject& faults) const
{
    // QSaveFile writes a temporary file and renames it on commit, so a running server reads either
    // the old faults or the new ones, never half a file. The path is set by Start(), so call this
    // after it.
    QSaveFile file(faultsPath_);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(QJsonDocument(faults).toJson(QJsonDocument::Compact));
    return file.commit();
}

// Keeps the order of the log and its repeats: two uploads of one name give two entries.
QStringList WebFtpTestServer::Arguments(const QString& command) const
{
    QStringList args;
    for (const QJsonObject& r : Log()) {
        if (r.value(QStringLiteral("cmd")).toString() == command) args << r.value(QStringLiteral("arg")).toString();
    }
    return args;
}

bool RecordingProxy::Start(const QString& requiredUser, const QString& requiredPassword, int lifetimeSeconds)
{
    QStringList args;
    // Without a user name no credentials are passed on, and a password given alone is ignored.
    if (!requiredUser.isEmpty())
        args << QStringLiteral("--user") << requiredUser << QStringLiteral("--password") << requiredPassword;
    return Launch(QStringLiteral("recording_proxy.py"), args, lifetimeSeconds);
}

}  // namespace testsupport
