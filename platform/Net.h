#pragma once
// Net: blocking HTTP and FTP transfers over libcurl.
//
// Stands in for: WinINet as the program uses it (a root handle with an agent
// name and a named or the preconfigured proxy, a URL opened with the reload
// flag, reads in blocks, a status callback, time-out options) and the Indy
// HTTP and FTP clients (get as text, HEAD, get into a stream, redirects on or
// off, cookies, proxy host and port, FTP connect, size query and binary get,
// work events, the anti-freeze component).
//
// What it does:
// - One call is one blocking transfer on the calling (user-interface) thread.
//   It runs a libcurl multi loop that wakes at least every 50 ms and lets
//   pending window events be processed then (timers fire, windows repaint),
//   while a guard drops user input (mouse, keys, wheel, touch, closing a
//   window) aimed at anything but the widgets the caller allows (its Cancel
//   button). So no button or menu handler can run inside a transfer and free
//   what the transfer uses.
// - Only the schemes http, https, ftp and ftps are accepted; an empty
//   address, or one without such a scheme, fails at once with NotOffered and
//   nothing is contacted. "ftps://" is explicit TLS (AUTH TLS on the given
//   port, 21 by default) and TLS is required for the whole session; https and
//   ftps verify the server's certificate and name.
// - Every path segment of a URL is percent-encoded here (blanks, "#", "?",
//   "%" and non-ASCII are data, never syntax); HTTP paths travel as UTF-8,
//   FTP paths as the bytes the caller gives (the code-page-932 bytes of the
//   name). A URL or path holding CR, LF or NUL is refused before anything is
//   sent. A URL therefore carries no query string.
// - Success needs a final 2xx status (FTP: a complete retrieval) and a
//   complete body: when the server announced a length, exactly that many
//   bytes. A read that fails in the middle ends the transfer with an error.
// - Connect and idle time-outs are always set (DefaultTimeouts(), 15 s to
//   connect, 30 s without any byte); a stalled server ends the call.
// - A download into a file goes to a temporary file beside the target and
//   replaces the target only on success, with mode 0644 (0600 when asked
//   for a file that identifies an account); on failure the
//   previous file stays byte-identical and no partial file is left.
// - Proxy: Direct, the environment (http_proxy, https_proxy, ftp_proxy,
//   all_proxy, no_proxy; in place of the system's preconfigured settings), or
//   a named "host[:port]" proxy, to which a user name and password are sent
//   only when both are set. Proxy credentials go only to the proxy in use.
//   FTP through a named proxy is an HTTP CONNECT tunnel.
// - No password (server or proxy) appears in an error text or a logged URL:
//   ErrorText() and the URLs kept in results carry no user information.
//
// Does not emulate: the WinINet cache and its offline mode, the system's
// proxy auto-configuration, dial-up, authentication dialogs, Indy's
// encodings of parameters, FTP ASCII mode, resuming and appending uploads.

#include "platform/TextFile.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

namespace net {

enum class NetStatus {
    Ok,
    NotOffered,      // no address configured, or not an http/https/ftp/ftps URL
    BadRequest,      // URL or path holds CR, LF or NUL, or cannot be encoded
    ConnectFailed,   // host not found, refused, TLS or proxy failure
    Timeout,         // connect or idle time-out
    HttpError,       // a final status other than 2xx (code in HttpCode)
    FtpError,        // a refused login or command, or a dropped session
    Incomplete,      // fewer or more bytes than announced, or a read error mid-body
    TooLarge,        // the body exceeds the caller's limit
    Cancelled,       // the caller cancelled through the progress callback or Cancel()
    LocalFileError,  // the local file or its temporary could not be written
    Rejected,        // the caller's body check refused the body
};

// Short English description of a status, for log lines.
QString StatusText(NetStatus status);

struct NetTimeouts {
    int connectMs = 15000;  // connecting, including the TLS handshake and proxy tunnel
    int idleMs = 30000;     // longest stretch without a received byte
};

// The time-outs a new client starts with; tests shorten them.
NetTimeouts DefaultTimeouts();
void SetDefaultTimeouts(const NetTimeouts& timeouts);

// The servers' certificates (https, ftps) are verified against this file of
// trusted CA certificates (PEM) in place of the system's store; empty, the
// default, means the system's store. For a site's own CA, and for tests.
QString TrustedCaFile();
void SetTrustedCaFile(const QString& pemFile);

enum class ProxyKind { Direct, Environment, Named };

// The port a named proxy is reached on when its text names none (not
// libcurl's own default of 1080: the transfers set this one).
inline constexpr int kProxyPortForHostAlone = 80;

struct NetProxy {
    ProxyKind kind = ProxyKind::Environment;
    QString host;      // Named: the host (no scheme)
    QString port;      // Named: port text; empty means kProxyPortForHostAlone
    QString user;      // sent only when both user and password are non-empty
    QString password;
};

// The proxy as a named-proxy text: "host:port", or the host alone when the
// port text is empty (the proxy's port is then kProxyPortForHostAlone).
QString ProxyText(const NetProxy& proxy);

// Progress of a running transfer: bytes received so far and the announced
// total (-1 when unknown). Returning false cancels the transfer.
using ProgressFn = std::function<bool(std::int64_t received, std::int64_t total)>;

// Outcome of one call.
struct NetResult {
    NetStatus status = NetStatus::NotOffered;
    long httpCode = 0;            // last HTTP status (0 for FTP or no answer)
    std::int64_t announced = -1;  // length the server announced, -1 when it did not
    std::int64_t received = 0;    // body bytes received
    QString detail;               // what went wrong, without credentials
    bool Ok() const { return status == NetStatus::Ok; }
    // One line for the log: status, code, detail.
    QString ErrorText() const;
};

// Percent-encodes every path segment of url (scheme and authority kept, "/"
// kept). False when url holds CR, LF or NUL, or has no scheme and host.
bool EncodeUrl(const QString& url, QByteArray& encoded);
// As above for FTP: path bytes as given (already in the server's code page).
bool EncodeFtpPath(const QByteArray& path, QByteArray& encoded);
// The scheme of url in lower case ("http", "https", "ftp", "ftps"), or empty
// when url offers nothing this layer can transfer.
QString OfferedScheme(const QString& url);

// What a transfer shares with the window while it blocks: the widgets whose
// input still counts (typically the transfer's own Cancel button) and
// whether window events are processed at all (they are by default).
struct NetUiOptions {
    QList<QPointer<QWidget>> allowInput;
    bool processEvents = true;
};

// Settings common to both clients (the WinINet handle options).
class NetHandle {
public:
    NetHandle();
    virtual ~NetHandle();
    NetHandle(const NetHandle&) = delete;
    NetHandle& operator=(const NetHandle&) = delete;

    void SetTimeouts(const NetTimeouts& timeouts) { timeouts_ = timeouts; }
    const NetTimeouts& Timeouts() const { return timeouts_; }
    void SetProxy(const NetProxy& proxy) { proxy_ = proxy; }
    const NetProxy& Proxy() const { return proxy_; }
    void SetProgress(ProgressFn progress) { progress_ = std::move(progress); }
    void SetUi(const NetUiOptions& ui) { ui_ = ui; }
    // Ends the running transfer (Cancelled) at its next wake-up; safe to call
    // from a handler that runs inside the transfer. Cleared when the next
    // transfer starts.
    void Cancel() { cancel_ = true; }
    bool Cancelled() const { return cancel_; }

protected:
    NetTimeouts timeouts_;
    NetProxy proxy_;
    ProgressFn progress_;
    NetUiOptions ui_;
    bool cancel_ = false;
};

// The request profiles of the two client families the program used.
enum class RequestProfile {
    // WinINet: agent name given by the caller, never served from a cache.
    WinInet,
    // The Indy HTTP client: agent "Mozilla/3.0 (compatible; Indy Library)",
    // accept "text/html, */*", cookies kept for the life of the client, and a
    // named proxy by host and port only (credentials are never sent).
    Indy,
};

inline constexpr char kIndyUserAgent[] = "Mozilla/3.0 (compatible; Indy Library)";
inline constexpr char kIndyAccept[] = "text/html, */*";

class HttpClient : public NetHandle {
public:
    explicit HttpClient(RequestProfile profile = RequestProfile::WinInet);
    ~HttpClient() override;

    void SetUserAgent(const QString& agent) { agent_ = agent; }
    // Adds or replaces a request header ("Accept", "text/html").
    void SetHeader(const QByteArray& name, const QByteArray& value);
    // Redirects (3xx with Location) are followed only when set; otherwise a
    // redirect is a final non-2xx status and fails. A redirect from https to
    // anything else is never followed: it fails as HttpError with its status.
    void SetFollowRedirects(bool follow) { followRedirects_ = follow; }
    bool FollowRedirects() const { return followRedirects_; }

    // HEAD: true on a final 2xx; the announced length lands in the result.
    bool Head(const QString& url, NetResult& result);
    // GET into memory. A body longer than maxBytes fails with TooLarge; body
    // then holds its first maxBytes bytes.
    bool Get(const QString& url, QByteArray& body, NetResult& result, std::int64_t maxBytes = 64 << 20);
    // GET into localPath through a temporary file beside it. acceptBody, when
    // given, sees the first bytes of the body (up to 16) and may refuse it
    // (Rejected); the target is untouched then. The folder of localPath must
    // exist.
    bool GetFile(const QString& url, const QString& localPath, NetResult& result,
                 const std::function<bool(const QByteArray& head)>& acceptBody = {});

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
    QString agent_;
    QList<QPair<QByteArray, QByteArray>> headers_;
    bool followRedirects_ = false;
    bool noCache_ = true;
    bool proxyCredentials_ = true;
};

// One FTP login kept open between calls (libcurl reuses the control
// connection of the session's handle). Paths are absolute on the server, in
// the server's code page; a path holding CR, LF or NUL is refused before
// anything is sent. A refusal by the server of a command or a transfer (a
// missing file, a refused MKD, RMD, DELE or STOR) keeps the session; any
// other error ends it, and Connected() turns false.
class FtpSession : public NetHandle {
public:
    FtpSession();
    ~FtpSession() override;

    // serverUrl: "ftp://host[:port]" or "ftps://host[:port]" (a path is
    // ignored). Logs in now; false (and not connected) on failure.
    bool Connect(const QString& serverUrl, const QString& user, const QString& password, NetResult& result);
    bool Connected() const { return connected_; }
    void Disconnect();

    // Size of a remote file in bytes by the SIZE command: -1 when the server
    // knows no such file (the session stays), -2 after an error (the session
    // ended). path is absolute on the server, in the server's code page.
    std::int64_t Size(const QByteArray& path, NetResult& result);
    // Binary retrieval into localPath through a temporary file beside it.
    // OwnerOnly gives the file mode 0600 from its first byte (for files that
    // identify an account), also when it replaces a wider one.
    bool GetFile(const QByteArray& path, const QString& localPath, NetResult& result,
                 FileCreation creation = FileCreation::Default);

    // Binary upload of localPath, replacing a remote file of that name (STOR).
    // Progress of the bytes sent goes to SetUploadProgress's function.
    bool PutFile(const QString& localPath, const QByteArray& path, NetResult& result);
    // The server's detailed listing of a folder (LIST), as the raw bytes.
    bool List(const QByteArray& folder, QByteArray& listing, NetResult& result);
    // MKD, RMD and DELE of one absolute path.
    bool MakeDir(const QByteArray& path, NetResult& result);
    bool RemoveDir(const QByteArray& path, NetResult& result);
    bool DeleteFile(const QByteArray& path, NetResult& result);

    // Bytes sent so far and the size of the file being uploaded.
    void SetUploadProgress(ProgressFn progress) { uploadProgress_ = std::move(progress); }
    // Active data connections (PORT to the address of the control
    // connection) in place of passive ones; through a named proxy (a CONNECT
    // tunnel) the data connections stay passive.
    void SetActiveData(bool active) { activeData_ = active; }

private:
    bool Begin(const QByteArray& path, NetResult& result, QByteArray& url);
    bool Finish(bool ok, bool refused, NetResult& result);
    bool Command(const char* verb, const QByteArray& path, NetResult& result);

    struct Impl;
    std::unique_ptr<Impl> d_;
    bool connected_ = false;
    bool activeData_ = false;
    ProgressFn uploadProgress_;
};

// For tests and diagnostics: true while a transfer of this thread runs.
bool TransferRunning();

}  // namespace net
