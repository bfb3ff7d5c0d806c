#pragma once
// Loopback servers for the tests of online code: the web service's HTTP
// server, the scene FTP server and a recording HTTP proxy, each a Python
// script in tests/support/servers/ started as a child process.
//
// Every server binds 127.0.0.1 on a port the system chooses, writes one JSON
// line per request or command into its own log, and stops when the object
// is destroyed, when the test program ends (its standard input closes) or by
// itself after a bounded time. Start() fails the calling test (ADD_FAILURE)
// and returns false when the server does not come up.
//
// HTTP fault paths (see servers/http_server.py): "/_fault/404-doctype",
// "/_fault/404-html", "/_fault/200-bang", "/_fault/short/<n>/<sent>",
// "/_fault/stall/<sent>", "/_fault/redirect/<path>",
// "/_fault/slow/<bytes>/<ms>/<path>", "/_fault/blocks/<a,b,c>/<path>",
// "/_fault/status/<code>", "/_fault/getredirect/<path>" (HEAD answered,
// GET redirected), "/_fault/nolength/<path>", "/_fault/cookie/<path>",
// "/_fault/redirectto/<hex>" (a 302 to the URL whose UTF-8 bytes are <hex>),
// "/_fault/holdafter/<n>/<path>" (the file's first n bytes, then nothing
// until the client goes away), "/_fault/holdfirst/<flag>/<path>" (the
// flag's first request waits for Release(flag), then the file).
// Any other path is a file below Root().
//
// FTP: an account made per run (User(), Password()); a SIZE or RETR of a file
// named "_drop" drops the session; names travel in code page 932.

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include "tests/support/TestSupport.h"

namespace testsupport {

// How long a server stays up by itself: only a stop for one left behind by
// a test program that did not end (the end of the program stops it first).
inline constexpr int kServerLifetimeSeconds = 3600;

class LoopbackServer {
public:
    virtual ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return port_; }
    // Every logged record so far, oldest first.
    QList<QJsonObject> Log() const;
    void ClearLog() const;
    void Stop();
    bool Running() const;
    // Closes the server's standard input, as the end of the test program does.
    void CloseInput();
    // Waits until the server ended by itself; false when it still runs.
    bool WaitForExit(int milliseconds);

protected:
    LoopbackServer() = default;
    bool Launch(const QString& script, const QStringList& args, int lifetimeSeconds);

    std::unique_ptr<QTemporaryDir> work_;
    QString logPath_;

private:
    std::unique_ptr<QProcess> process_;
    int port_ = 0;
};

class HttpTestServer : public LoopbackServer {
public:
    HttpTestServer();
    bool Start(int lifetimeSeconds = kServerLifetimeSeconds);
    // The same server over https with a self-signed certificate made for
    // this run (by openssl), which a verifying client refuses.
    bool StartUntrustedTls(int lifetimeSeconds = kServerLifetimeSeconds);
    // The same server over https with a certificate for 127.0.0.1 signed by
    // a CA made for this run: trusted by a client that takes CaFile() as its
    // CA store (net::SetTrustedCaFile).
    bool StartTls(int lifetimeSeconds = kServerLifetimeSeconds);
    QString CaFile() const { return caFile_; }
    // Folder whose files are served; write fixtures here.
    QString Root() const { return root_; }
    bool WriteFile(const QString& relative, const QByteArray& bytes) const;
    // Answers every request below pathPrefix ("/tolvexj-win/") as the fault
    // path "/_fault/<fault>" followed by the request's path, for clients
    // whose paths are fixed; an empty fault removes the route.
    bool SetRoute(const QString& pathPrefix, const QString& fault) const;
    // Lets the request held by the fault "holdfirst/<flag>/…" go on (and
    // any later first request under that flag pass at once).
    bool Release(const QString& flag) const;
    // "http://127.0.0.1:<port>" ("https://" over TLS)
    QString BaseUrl() const;
    // Paths of every logged request with this method ("GET", "HEAD").
    QStringList Paths(const QString& method = QString()) const;

private:
    QString root_;
    QString caFile_;
    bool tls_ = false;
};

class FtpTestServer : public LoopbackServer {
public:
    FtpTestServer();
    bool Start(int lifetimeSeconds = kServerLifetimeSeconds);
    QString Root() const { return root_; }
    bool WriteFile(const QString& relative, const QByteArray& bytes) const;
    // "ftp://127.0.0.1:<port>"
    QString BaseUrl() const;
    QString User() const { return user_; }
    QString Password() const { return password_; }
    // Commands received so far ("USER", "SIZE" ...), and the count of one.
    QStringList Commands() const;
    int CountCommand(const QString& command) const;

private:
    QString root_;
    QString user_;
    QString password_;
};

// The web upload service's FTP server (servers/webftp_server.py): listings
// in the MS-DOS style, and faults set while it runs.
class WebFtpTestServer : public FtpTestServer {
public:
    bool Start(int lifetimeSeconds = kServerLifetimeSeconds);
    // The same server over explicit TLS (required for the login and the data
    // connections) with a certificate for 127.0.0.1 signed by a CA made for
    // this run: trusted by a client that takes CaFile() as its CA store.
    bool StartTls(int lifetimeSeconds = kServerLifetimeSeconds);
    QString CaFile() const { return caFile_; }
    // "ftp://127.0.0.1:<port>" ("ftps://" over TLS)
    QString BaseUrl() const;
    // {"refuse": {"STOR": [names], "MKD": [names]}, "drop_after": "CMD",
    //  "list_dots": true, "throttle": bytes a second of uploads}; an empty
    //  object clears every fault.
    bool SetFaults(const QJsonObject& faults) const;
    // Arguments of every logged command of this kind ("MKD", "STOR").
    QStringList Arguments(const QString& command) const;

private:
    QString faultsPath_;
    bool tls_ = false;
    QString caFile_, certFile_, keyFile_;
};

class RecordingProxy : public LoopbackServer {
public:
    // With a user name and password, requests without those Basic
    // credentials get 407.
    bool Start(const QString& requiredUser = QString(), const QString& requiredPassword = QString(),
               int lifetimeSeconds = kServerLifetimeSeconds);
};

// Python interpreter that has the servers' modules (pyftpdlib).
QString TestPython();

}  // namespace testsupport
