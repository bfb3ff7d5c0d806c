/*
 * Runs blocking HTTP and FTP transfers on libcurl's multi interface while window events can still
 * be processed. A request checks its text, fills a Transfer with targets, limits and flags, sets
 * the options of the easy handle and enters RunTransfer, whose callbacks write into that Transfer.
 * StatusOfCode then turns the flags and libcurl's code into a NetStatus, and a downloaded file is
 * committed or dropped. Handles live on between calls, so a busy flag turns away a second call
 * made from an event handler. FTP operations need a successful Connect first.
 */
#include "platform/Net.h"

#include "platform/InputGuard.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QWidget>

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <optional>
#include <vector>

namespace net {

namespace {

// Each NetHandle copies these when it is constructed, so a later SetDefaultTimeouts reaches only
// handles made after it.
NetTimeouts g_defaultTimeouts;
QString g_trustedCaFile;
// A count and not a flag: an event handler that runs during one transfer may start another on a
// different client, and TransferRunning must stay true until the outer one has ended too.
int g_running = 0;

// NetHandle's constructor calls this for every handle. The once_flag lets libcurl's global set-up
// run a single time, even when two threads make their first handle together.
void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A carriage return or line feed would end a header line or FTP command early and let the rest
// count as a new one. A null would cut the text short once it is passed on as a C string. Other
// control characters, such as a tab, are let through.
bool HasControlChar(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c == u'\r' || c == u'\n' || c == u'\0'; });
}

bool HasControlByte(const QByteArray& bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

// The percent sign is not in the set, so a path must arrive unescaped: "%20" would go out as
// "%2520". The question mark and the hash are escaped as well and thus count as part of a file
// name, not as the start of a query or fragment.
bool IsPathSafe(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    switch (c) {
    case '-': case '.': case '_': case '~': case '/':
    case '!': case '$': case '&': case '\'': case '(': case ')': case '*': case '+': case ',': case ';':
    case '=': case ':': case '@':
        return true;
    default:
        return false;
    }
}

// Works byte by byte, so a multi-byte character becomes several escapes. The reserve covers the
// worst case, three output bytes for each input byte.
QByteArray EncodePathBytes(const QByteArray& path)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(path.size() * 3);
    for (char ch : path) {
        // Without the unsigned cast, a byte above 127 could be negative where char is signed, and
        // the shift below would index before the start of hex. Byte 0xE3 gives 14 and 3, written
        // as "%E3".
        const auto c = static_cast<unsigned char>(ch);
        if (IsPathSafe(c)) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Splits "scheme://authority/path" into its three parts.
bool SplitUrl(const QString& url, QString& scheme, QString& authority, QString& path)
{
    const qsizetype sep = url.indexOf(QStringLiteral("://"));
    // A separator at position 0 means that the scheme is empty, which is refused like a missing
    // separator.
    if (sep <= 0) return false;
    scheme = url.left(sep).toLower();
    const qsizetype hostStart = sep + 3;
    qsizetype slash = url.indexOf(u'/', hostStart);
    if (slash < 0) slash = url.size();
    authority = url.mid(hostStart, slash - hostStart);
    path = url.mid(slash);
    return !authority.isEmpty();
}

// The URL as it may be shown: no user information.
QString DisplayUrl(const QString& url)
{
    QString scheme, authority, path;
    if (!SplitUrl(url, scheme, authority, path)) return url.left(200);
    // The last at sign is taken because a password may contain one itself: "u:p@q@host" is shown
    // as "host".
    const qsizetype at = authority.lastIndexOf(u'@');
    if (at >= 0) authority = authority.mid(at + 1);
    return scheme + QStringLiteral("://") + authority + path;
}

// Marks a transfer as running for as long as it lives, on every way out of RunTransfer. The input
// guard is set up only when window events are processed during the wait. The destructor undoes the
// two steps in reverse order.
class GuardScope {
public:
    explicit GuardScope(const NetUiOptions& ui)
    {
        ++g_running;
        if (ui.processEvents) input_.emplace(&ui.allowInput);
    }
    ~GuardScope()
    {
        input_.reset();
        --g_running;
    }

private:
    std::optional<TInputGuardScope> input_;
};

// State of one running transfer, shared with libcurl's callbacks.
struct Transfer {
    QByteArray* buffer = nullptr;
    // A negative value means no limit.
    std::int64_t maxBytes = -1;
    QSaveFile* file = nullptr;
    // WriteBody collects at most 16 bytes here, whatever the target is, for the acceptBody test
    // after the transfer.
    QByteArray head;  // first bytes of the body
    std::int64_t received = 0;
    bool tooLarge = false;
    bool writeFailed = false;
    bool cancelled = false;
    QElapsedTimer lastActivity;
    const ProgressFn* progress = nullptr;
    const bool* cancelFlag = nullptr;
    // Starts at -1, which no count can equal, so that the first report goes out even at 0 bytes
    // received.
    std::int64_t lastReported = -1;
    CURL* easy = nullptr;  // the handle, for the announced length
    // Uploads: the file read and the progress of bytes sent.
    QFile* source = nullptr;
    bool readFailed = false;
    std::int64_t sent = 0;
    const ProgressFn* uploadProgress = nullptr;
    std::int64_t lastSentReported = -1;
    // Redirects being followed: whether the current request went over
    // https, the status of the response whose headers arrive, and whether a
    // redirect from https to http ended the transfer.
    bool followRedirects = false;
    bool secure = false;
    int status = 0;
    bool redirectRefused = false;
};

// libcurl calls this for the next piece of an upload. A return of 0 ends the upload, which is what
// read gives at the end of the file. The bytes handed over are added up in sent, and PerformFtp
// compares that sum with the file's size afterwards.
size_t ReadBody(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    t->lastActivity.restart();
    if (!t->source) return 0;
    const qint64 n = t->source->read(data, static_cast<qint64>(size * count));
    if (n < 0) {
        // The flag is what later makes this a LocalFileError; the abort code alone would not say
        // that the local file was at fault.
        t->readFailed = true;
        return CURL_READFUNC_ABORT;
    }
    t->sent += n;
    return static_cast<size_t>(n);
}

// Tells the caller's progress function of the bytes received so far; false
// (the transfer is cancelled) when it says to stop.
bool ReportReceived(Transfer* t)
{
    // Both a null pointer and an empty function count as no listener. An unchanged count is not
    // reported again, which matters because WriteBody and XferInfo both come through here.
    if (!t->progress || !*t->progress || t->received == t->lastReported) return true;
    t->lastReported = t->received;
    curl_off_t total = -1;
    if (t->easy) curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
    // A total of 0 or less is passed on as -1, so the listener has a single value for an unknown
    // length.
    if ((*t->progress)(t->received, total > 0 ? total : -1)) return true;
    t->cancelled = true;
    return false;
}

// libcurl hands over each block of the body here and ends the transfer when the return value
// differs from the block's size. Each early return therefore sets a flag first: the flag, not
// libcurl's write error, tells StatusOfCode the real reason.
size_t WriteBody(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    if (t->cancelFlag && *t->cancelFlag) {
        t->cancelled = true;
        return 0;
    }
    const size_t n = size * count;
    t->lastActivity.restart();
    // Fills up across blocks: a first block of 10 bytes gives 10, and a second of 20 adds only the
    // 6 still wanted.
    if (t->head.size() < 16) t->head.append(data, static_cast<qsizetype>(std::min<size_t>(16 - t->head.size(), n)));
    // With a limit of 100, 90 bytes received and a block of 30, the sum of 120 is over, so 10
    // bytes are kept and the transfer ends as too large. A body of exactly 100 bytes passes.
    if (t->maxBytes >= 0 && t->received + static_cast<std::int64_t>(n) > t->maxBytes) {
        // Keep what fits, so that a caller may use the body's beginning.
        const auto fits = static_cast<qsizetype>(t->maxBytes - t->received);
        if (t->buffer) t->buffer->append(data, fits);
        t->received = t->maxBytes;
        t->tooLarge = true;
        return 0;
    }
    if (t->buffer) t->buffer->append(data, static_cast<qsizetype>(n));
    // A short write counts as a failure too, as on a full disk.
    if (t->file && t->file->write(data, static_cast<qint64>(n)) != static_cast<qint64>(n)) {
        t->writeFailed = true;
        return 0;
    }
    t->received += static_cast<std::int64_t>(n);
    // Every block is reported as it is written, not only at libcurl's own
    // progress calls: a process that gets to read late finds many blocks
    // waiting and reads them in one go, and a cancel must still take effect
    // at the block it was asked at.
    if (!ReportReceived(t)) return 0;
    return n;
}

// The scheme of a Location value in lower case, or empty for a reference
// relative to the current address (which keeps its scheme).
QByteArray LocationScheme(const QByteArray& location)
{
    qsizetype i = 0;
    while (i < location.size() && (std::isalnum(static_cast<unsigned char>(location[i])) || location[i] == '+' ||
                                   location[i] == '-' || location[i] == '.'))
        ++i;
    if (i == 0 || i >= location.size() || location[i] != ':' || !std::isalpha(static_cast<unsigned char>(location[0])))
        return {};
    return location.left(i).toLower();
}

// Every response header line. While redirects are followed, a redirect from
// an https address to anything but https ends the transfer: libcurl checks
// the schemes of a redirect only against the list it allows for all of them.
size_t HeaderSeen(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    t->lastActivity.restart();
    const size_t n = size * count;
    // FTP transfers never set this flag, so their reply lines only restart the idle clock.
    if (!t->followRedirects) return n;
    const QByteArray line = QByteArray(data, qsizetype(n)).trimmed();
    // Each response begins with a status line, so the status is renewed at every hop. "HTTP/1.1
    // 302 Found" gives 302, and a line without a second part gives 0.
    if (line.startsWith("HTTP/")) {
        const QList<QByteArray> parts = line.split(' ');
        t->status = parts.size() > 1 ? parts[1].toInt() : 0;
    } else if (t->status >= 300 && t->status < 400 && line.size() > 9 && qstrnicmp(line.constData(), "location:", 9) == 0) {
        const QByteArray scheme = LocationScheme(line.mid(9).trimmed());
        // The state follows the chain. Starting at http, a redirect to https sets secure to true,
        // and a further one to http is then refused, although the list of protocols allowed for an
        // http start would let it pass. A relative Location keeps the current state.
        const bool secure = scheme.isEmpty() ? t->secure : scheme == "https";
        if (t->secure && !secure) {
            t->redirectRefused = true;
            return 0;
        }
        t->secure = secure;
    }
    return n;
}

// libcurl calls this repeatedly during a transfer, also when no data moves, and a return other
// than 0 aborts it. The cancel flag is read without a null test, so every Transfer must have one;
// PerformHttp and PerformFtp both set it.
int XferInfo(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow)
{
    auto* t = static_cast<Transfer*>(user);
    if (*t->cancelFlag) {
        t->cancelled = true;
        return 1;
    }
    // Compares with the last value told, so the listener hears of each count once in a row; the
    // starting value of -1 lets the first 0 through.
    if (t->uploadProgress && *t->uploadProgress && ulnow != t->lastSentReported) {
        t->lastSentReported = ulnow;
        if (!(*t->uploadProgress)(ulnow, ultotal > 0 ? ultotal : -1)) {
            t->cancelled = true;
            return 1;
        }
    }
    (void)dltotal;
    (void)dlnow;
    // What was received is reported as it is written (WriteBody); here only
    // a function that asked to stop is heard again.
    if (t->cancelled || !ReportReceived(t)) return 1;
    return 0;
}

// Sets the options for the chosen kind of proxy. FTP passes true for tunnel, so that its
// connections go through the proxy by CONNECT; HTTP passes false. The texts built here may end
// with their scope because libcurl copies string options.
void SetProxyOptions(CURL* easy, const NetProxy& proxy, bool tunnel)
{
    switch (proxy.kind) {
    case ProxyKind::Direct:
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
        break;
    case ProxyKind::Environment:
        // libcurl reads http_proxy, https_proxy, ftp_proxy, all_proxy and no_proxy itself.
        if (tunnel) curl_easy_setopt(easy, CURLOPT_HTTPPROXYTUNNEL, 1L);
        break;
    case ProxyKind::Named: {
        const QByteArray text = (QStringLiteral("http://") + ProxyText(proxy)).toUtf8();
        curl_easy_setopt(easy, CURLOPT_PROXY, text.constData());
        curl_easy_setopt(easy, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
        // Used only when the text names no port.
        curl_easy_setopt(easy, CURLOPT_PROXYPORT, static_cast<long>(kProxyPortForHostAlone));
        // No bypass list: every host goes through the named proxy.
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
        // A user name without a password, or the reverse, is not sent at all.
        if (!proxy.user.isEmpty() && !proxy.password.isEmpty()) {
            const QByteArray user = proxy.user.toUtf8();
            const QByteArray pass = proxy.password.toUtf8();
            curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, user.constData());
            curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, pass.constData());
            curl_easy_setopt(easy, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
        }
        if (tunnel) curl_easy_setopt(easy, CURLOPT_HTTPPROXYTUNNEL, 1L);
        break;
    }
    }
}

// Sets what HTTP and FTP have in common. libcurl keeps plain pointers to the Transfer and to the
// error buffer, so both must outlive the transfer. They are locals of the calling function, which
// takes the buffer off the handle again before it returns.
void SetCommonOptions(CURL* easy, const NetTimeouts& timeouts, Transfer& t, char* errorBuffer)
{
    // Keeps libcurl from using signals for its time-outs, which would disturb a program with
    // several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    // At least 1 ms, because libcurl reads 0 as a request for its own default time-out.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max(1, timeouts.connectMs)));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the certificate names the host that was asked for; the option above
    // only checks who issued it.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!g_trustedCaFile.isEmpty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, QFile::encodeName(g_trustedCaFile).constData());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HeaderSeen);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    // Despite its name this must be 0, or libcurl never calls XferInfo and a cancel or an upload
    // report would go unheard there.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &XferInfo);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &t);
    // Lets ReportReceived ask the handle for the announced length while the body is still
    // arriving.
    t.easy = easy;
}

// Runs one transfer of easy on multi, waking every 50 ms to process window
// events and to check the idle time-out and the cancel flag.
CURLcode RunTransfer(CURLM* multi, CURL* easy, Transfer& t, const NetTimeouts& timeouts, const NetUiOptions& ui,
                     bool& idleExpired)
{
    idleExpired = false;
    GuardScope guard(ui);
    // Started before the first step, so that a server that never answers is measured from here.
    // Each callback for header, body or upload data restarts the clock, which makes idleMs a limit
    // on silence and not on the whole duration.
    t.lastActivity.start();
    curl_multi_add_handle(multi, easy);
    CURLcode code = CURLE_OK;
    bool done = false;
    while (!done) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        int left = 0;
        // The result is copied out at once because the message is no longer valid after the handle
        // has been removed from multi.
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) {
                code = msg->data.result;
                done = true;
            }
        }
        if (done) break;
        // Judged right after the transfer has taken what arrived: a process
        // that was kept waiting itself (a busy machine) has just read what
        // the server sent meanwhile, and is not taken for a stalled one.
        if (t.lastActivity.elapsed() > std::max(1, timeouts.idleMs)) {
            idleExpired = true;
            code = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        // Returns early when a socket has something to do; 50 ms is only the longest wait, and so
        // about the longest delay before a window event is handled.
        curl_multi_poll(multi, nullptr, 0, 50, nullptr);
        // Handlers that run here may set the cancel flag, which is why it is tested straight
        // afterwards. They may also call the same client again, which its busy flag turns away.
        if (ui.processEvents && QCoreApplication::instance()) QCoreApplication::processEvents();
        if (*t.cancelFlag) {
            t.cancelled = true;
            code = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
    }
    // Reached on every way out of the loop. It stops an unfinished transfer and frees the handle
    // to be added again by the next call, while multi keeps its open connections for reuse.
    curl_multi_remove_handle(multi, easy);
    return code;
}

// The flags come before libcurl's code because a callback that stops a transfer leaves only a
// general code behind. A body over the limit ends as a write error, for example, which the switch
// would report as ConnectFailed. Cancelling comes first and wins over all other reasons.
NetStatus StatusOfCode(CURLcode code, const Transfer& t, bool idleExpired)
{
    if (t.cancelled) return NetStatus::Cancelled;
    if (t.redirectRefused) return NetStatus::HttpError;
    if (t.tooLarge) return NetStatus::TooLarge;
    if (t.writeFailed || t.readFailed) return NetStatus::LocalFileError;
    if (idleExpired) return NetStatus::Timeout;
    switch (code) {
    case CURLE_OK:
        return NetStatus::Ok;
    case CURLE_OPERATION_TIMEDOUT:
        return NetStatus::Timeout;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_BAD_CONTENT_ENCODING:
        return NetStatus::Incomplete;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return NetStatus::BadRequest;
    case CURLE_LOGIN_DENIED:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_FTP_WEIRD_SERVER_REPLY:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_COULDNT_SET_TYPE:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_QUOTE_ERROR:
    case CURLE_FTP_PORT_FAILED:
    case CURLE_FTP_COULDNT_USE_REST:
    case CURLE_FTP_PRET_FAILED:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_ACCEPT_TIMEOUT:
        return NetStatus::FtpError;
    // Takes in everything not listed above, such as a host name that cannot be resolved or a
    // failed TLS handshake.
    default:
        return NetStatus::ConnectFailed;
    }
}

QString CurlDetail(CURLcode code, const char* errorBuffer)
{
    // The buffer starts out zeroed for each call, so an empty one means that libcurl wrote no
    // details and its general text for the code is used.
    if (errorBuffer && errorBuffer[0]) return QString::fromUtf8(errorBuffer);
    return QString::fromUtf8(curl_easy_strerror(code));
}

// The body is complete when the server's announced length, if any, arrived.
bool LengthComplete(CURL* easy, const Transfer& t, NetResult& result)
{
    // Stays at -1 when the server announces no length, as with a chunked response, and the body
    // then counts as complete. With 1000 bytes announced and 600 received the result is false.
    // Both numbers are stored in result in either case.
    curl_off_t length = -1;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    result.announced = length >= 0 ? static_cast<std::int64_t>(length) : -1;
    result.received = t.received;
    return result.announced < 0 || result.announced == t.received;
}

}  // namespace

QString ProxyText(const NetProxy& proxy)
{
    // Host "proxy" and port "8080" give "proxy:8080". A blank port gives the host alone, and
    // SetProxyOptions supplies kProxyPortForHostAlone for that case.
    const QString port = proxy.port.trimmed();
    return port.isEmpty() ? proxy.host.trimmed() : proxy.host.trimmed() + u':' + port;
}

QString StatusText(NetStatus status)
{
    switch (status) {
    case NetStatus::Ok: return QStringLiteral("ok");
    case NetStatus::NotOffered: return QStringLiteral("not offered");
    case NetStatus::BadRequest: return QStringLiteral("bad request");
    case NetStatus::ConnectFailed: return QStringLiteral("connection failed");
    case NetStatus::Timeout: return QStringLiteral("timed out");
    case NetStatus::HttpError: return QStringLiteral("HTTP error");
    case NetStatus::FtpError: return QStringLiteral("FTP error");
    case NetStatus::Incomplete: return QStringLiteral("incomplete");
    case NetStatus::TooLarge: return QStringLiteral("too large");
    case NetStatus::Cancelled: return QStringLiteral("cancelled");
    case NetStatus::LocalFileError: return QStringLiteral("local file error");
    case NetStatus::Rejected: return QStringLiteral("rejected");
    }
    // Reached only by a value outside the enumeration, since each known status returns above.
    return QString();
}

QString NetResult::ErrorText() const
{
    QString text = StatusText(status);
    if (httpCode) text += QStringLiteral(" (%1)").arg(httpCode);
    if (!detail.isEmpty()) text += QStringLiteral(": ") + detail;
    return text;
}

NetTimeouts DefaultTimeouts() { return g_defaultTimeouts; }
void SetDefaultTimeouts(const NetTimeouts& timeouts) { g_defaultTimeouts = timeouts; }
QString TrustedCaFile() { return g_trustedCaFile; }
void SetTrustedCaFile(const QString& pemFile) { g_trustedCaFile = pemFile; }
bool TransferRunning() { return g_running > 0; }

// Returns the scheme in lower case, or an empty string both for a scheme that is not offered and
// for text that is no URL. Callers narrow it further: HTTP requests accept only the first two,
// FtpSession::Connect only the last two.
QString OfferedScheme(const QString& url)
{
    QString scheme, authority, path;
    if (!SplitUrl(url.trimmed(), scheme, authority, path)) return QString();
    static const QStringList offered = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
                                        QStringLiteral("ftps")};
    return offered.contains(scheme) ? scheme : QString();
}

bool EncodeUrl(const QString& url, QByteArray& encoded)
{
    if (HasControlChar(url)) return false;
    QString scheme, authority, path;
    if (!SplitUrl(url, scheme, authority, path)) return false;
    // The authority goes out without escaping, so a space in it has to be refused, while one in
    // the path becomes "%20".
    if (authority.contains(u' ')) return false;
    encoded = scheme.toUtf8() + "://" + authority.toUtf8() + EncodePathBytes(path.toUtf8());
    return true;
}

// Takes bytes and not a QString, so a file name keeps the server's own encoding. On failure
// encoded is left as it was.
bool EncodeFtpPath(const QByteArray& path, QByteArray& encoded)
{
    if (HasControlByte(path)) return false;
    encoded = EncodePathBytes(path);
    return true;
}

NetHandle::NetHandle() : timeouts_(DefaultTimeouts()) { GlobalInit(); }
NetHandle::~NetHandle() = default;

// ---------------------------------------------------------------- HTTP

struct HttpClient::Impl {
    // Both handles last as long as the client, so that open connections can be reused from one
    // request to the next.
    CURL* easy = curl_easy_init();
    CURLM* multi = curl_multi_init();
    bool busy = false;
    ~Impl()
    {
        curl_easy_cleanup(easy);
        curl_multi_cleanup(multi);
    }
};

HttpClient::HttpClient(RequestProfile profile) : d_(std::make_unique<Impl>())
{
    // This profile sets its own agent and Accept header, leaves out the two no-cache headers and
    // makes ProxyForRequest drop the proxy's user name and password.
    if (profile == RequestProfile::Indy) {
        agent_ = QString::fromLatin1(kIndyUserAgent);
        SetHeader("Accept", kIndyAccept);
        noCache_ = false;
        proxyCredentials_ = false;
        // Cookies live in the handle for the life of the client.
        curl_easy_setopt(d_->easy, CURLOPT_COOKIEFILE, "");
    }
}

HttpClient::~HttpClient() = default;

void HttpClient::SetHeader(const QByteArray& name, const QByteArray& value)
{
    // Names are compared without regard to case, so "accept" replaces the value stored under
    // "Accept" and the header is not sent twice. The first spelling and its place in the list
    // remain.
    for (auto& h : headers_) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
            h.second = value;
            return;
        }
    }
    headers_.append({name, value});
}

namespace {

// Says where the body goes: nowhere, into buffer up to maxBytes, or into the file at localPath.
// acceptBody may be null or point to an empty function; both mean that there is no test.
struct HttpCall {
    enum Kind { Head, Buffer, File } kind = Head;
    QByteArray* buffer = nullptr;
    std::int64_t maxBytes = -1;
    QString localPath;
    const std::function<bool(const QByteArray&)>* acceptBody = nullptr;
};

}  // namespace

// Carries out Head, Get and GetFile. The checks come first and return before the client is marked
// busy or a file is opened, so a refused request leaves nothing to undo. From then on each way out
// must clear busy, or the client would refuse all later calls.
static bool PerformHttp(HttpClient& client, CURL* easy, CURLM* multi, bool& busy, const QString& url,
                        const QString& agent, const QList<QPair<QByteArray, QByteArray>>& headers, bool follow,
                        bool noCache, const NetTimeouts& timeouts, const NetProxy& proxy, const ProgressFn& progress,
                        const NetUiOptions& ui, bool& cancelFlag, const HttpCall& call, NetResult& result)
{
    result = NetResult();
    result.detail = DisplayUrl(url);
    const QString scheme = OfferedScheme(url);
    // OfferedScheme also knows the two FTP schemes, which are turned away here.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        result.status = NetStatus::NotOffered;
        return false;
    }
    QByteArray encoded;
    if (!EncodeUrl(url.trimmed(), encoded) || HasControlChar(agent)) {
        result.status = NetStatus::BadRequest;
        return false;
    }
    for (const auto& h : headers) {
        if (HasControlByte(h.first) || HasControlByte(h.second)) {
            result.status = NetStatus::BadRequest;
            return false;
        }
    }
    // A nested call from an event handler ends here, before the cancel flag is cleared below, so
    // it cannot undo a cancel meant for the running transfer.
    if (busy) {
        result.status = NetStatus::BadRequest;
        result.detail = QStringLiteral("client busy");
        return false;
    }
    busy = true;
    // A cancel that was asked for before the call began is forgotten here; only one made during
    // the transfer counts.
    cancelFlag = false;

    std::unique_ptr<QSaveFile> file;
    if (call.kind == HttpCall::File) {
        // QSaveFile writes to a temporary file that replaces the target only on commit, so a
        // failed download leaves an existing file untouched.
        file = std::make_unique<QSaveFile>(call.localPath);
        if (!file->open(QIODevice::WriteOnly)) {
            busy = false;
            result.status = NetStatus::LocalFileError;
            result.detail = call.localPath + QStringLiteral(": ") + file->errorString();
            return false;
        }
    }

    Transfer t;
    t.buffer = call.buffer;
    t.maxBytes = call.maxBytes;
    t.file = file.get();
    t.progress = &progress;
    t.cancelFlag = &cancelFlag;
    t.followRedirects = follow;
    t.secure = scheme == QLatin1String("https");
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // Options that a previous call of this client set stay unless reset here.
    // A redirect never leaves https for http (checked for each redirect as
    // its headers arrive, since an http address may lead to https first).
    curl_easy_setopt(easy, CURLOPT_URL, encoded.constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // From an https start libcurl itself refuses to leave https. From an http start both are
    // allowed, and HeaderSeen watches the rest of the chain.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, t.secure ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, follow ? 1L : 0L);
    // An eleventh redirect makes libcurl give up, which StatusOfCode reports as ConnectFailed.
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy, CURLOPT_NOBODY, call.kind == HttpCall::Head ? 1L : 0L);
    // A Head made earlier on this handle has switched the method to HEAD, and this sets it back to
    // GET.
    if (call.kind != HttpCall::Head) curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    const QByteArray agentBytes = agent.toUtf8();
    curl_easy_setopt(easy, CURLOPT_USERAGENT, agentBytes.isEmpty() ? nullptr : agentBytes.constData());
    curl_slist* list = nullptr;
    // curl_slist_append copies the text, so the temporary strings may go. The list itself is not
    // copied by the handle and must live until the transfer is over.
    for (const auto& h : headers) list = curl_slist_append(list, (h.first + ": " + h.second).constData());
    if (noCache) {
        list = curl_slist_append(list, "Cache-Control: no-cache");
        list = curl_slist_append(list, "Pragma: no-cache");
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
    // These five go back to their defaults first, because the handle is not reset between HTTP
    // calls and a named proxy or its password would otherwise carry over to a later direct
    // request.
    curl_easy_setopt(easy, CURLOPT_PROXY, nullptr);
    curl_easy_setopt(easy, CURLOPT_NOPROXY, nullptr);
    curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, nullptr);
    curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, nullptr);
    curl_easy_setopt(easy, CURLOPT_HTTPPROXYTUNNEL, 0L);
    SetProxyOptions(easy, proxy, false);
    SetCommonOptions(easy, timeouts, t, errorBuffer);

    bool idleExpired = false;
    const CURLcode code = RunTransfer(multi, easy, t, timeouts, ui, idleExpired);
    // The handle must forget the list and the error buffer before the one is freed and the other
    // goes out of scope, since it is used again by the next call.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, nullptr);
    curl_slist_free_all(list);
    busy = false;

    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.httpCode);
    result.status = StatusOfCode(code, t, idleExpired);
    if (result.status == NetStatus::Ok) {
        // Only the 2xx range is a success. With redirects not followed, a 302 therefore ends as
        // HttpError, although libcurl itself reports no error.
        if (result.httpCode < 200 || result.httpCode > 299) {
            result.status = NetStatus::HttpError;
        } else if (call.kind != HttpCall::Head && !LengthComplete(easy, t, result)) {
            result.status = NetStatus::Incomplete;
        } else if (call.kind == HttpCall::Head) {
            // A Head has no body to compare, so the answer is ignored and the call only stores the
            // announced length in result.
            LengthComplete(easy, t, result);
        }
    } else {
        result.received = t.received;
        if (t.redirectRefused)
            result.detail += QStringLiteral(": a redirect from https to http is not followed");
        else if (result.status != NetStatus::Cancelled)
            result.detail += QStringLiteral(": ") + CurlDetail(code, errorBuffer);
    }
    // Runs only for a complete body and before the commit, so a body turned down by its first
    // bytes never replaces the old file.
    if (result.status == NetStatus::Ok && call.acceptBody && *call.acceptBody && !(*call.acceptBody)(t.head))
        result.status = NetStatus::Rejected;
    if (file) {
        if (result.status == NetStatus::Ok) {
            if (!file->commit()) {
                result.status = NetStatus::LocalFileError;
                result.detail = call.localPath + QStringLiteral(": ") + file->errorString();
            } else {
                // Sets the file to 0644: the owner may write, all others may only read.
                QFile::setPermissions(call.localPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                          QFileDevice::ReadGroup | QFileDevice::ReadOther);
            }
        } else {
            file->cancelWriting();
        }
    }
    (void)client;
    return result.status == NetStatus::Ok;
}

namespace {

// Takes the proxy by value, so clearing the user name and password leaves the client's own
// settings as they were.
NetProxy ProxyForRequest(NetProxy proxy, bool credentials)
{
    if (!credentials) {
        proxy.user.clear();
        proxy.password.clear();
    }
    return proxy;
}

}  // namespace

bool HttpClient::Head(const QString& url, NetResult& result)
{
    HttpCall call;
    call.kind = HttpCall::Head;
    return PerformHttp(*this, d_->easy, d_->multi, d_->busy, url, agent_, headers_, followRedirects_, noCache_,
                       timeouts_, ProxyForRequest(proxy_, proxyCredentials_), progress_, ui_, cancel_, call, result);
}

// The body is emptied even when the request is then refused. After a failure it may hold the part
// that had arrived, and after TooLarge it holds exactly the first maxBytes bytes.
bool HttpClient::Get(const QString& url, QByteArray& body, NetResult& result, std::int64_t maxBytes)
{
    body.clear();
    HttpCall call;
    call.kind = HttpCall::Buffer;
    call.buffer = &body;
    call.maxBytes = maxBytes;
    return PerformHttp(*this, d_->easy, d_->multi, d_->busy, url, agent_, headers_, followRedirects_, noCache_,
                       timeouts_, ProxyForRequest(proxy_, proxyCredentials_), progress_, ui_, cancel_, call, result);
}

// Sets no size limit. The address of acceptBody can be passed on because the call blocks until the
// transfer has ended.
bool HttpClient::GetFile(const QString& url, const QString& localPath, NetResult& result,
                         const std::function<bool(const QByteArray& head)>& acceptBody)
{
    HttpCall call;
    call.kind = HttpCall::File;
    call.localPath = localPath;
    call.acceptBody = &acceptBody;
    return PerformHttp(*this, d_->easy, d_->multi, d_->busy, url, agent_, headers_, followRedirects_, noCache_,
                       timeouts_, ProxyForRequest(proxy_, proxyCredentials_), progress_, ui_, cancel_, call, result);
}

// ---------------------------------------------------------------- FTP

struct FtpSession::Impl {
    CURL* easy = curl_easy_init();
    CURLM* multi = curl_multi_init();
    QByteArray base;  // "ftp://host:port"
    bool tls = false;
    QByteArray user;
    QByteArray password;
    bool busy = false;
    ~Impl()
    {
        curl_easy_cleanup(easy);
        curl_multi_cleanup(multi);
    }
    // Drops the cached control connection.
    void Reset()
    {
        // The connection cache belongs to multi, so cleaning that up is what closes the control
        // connection. This must not run during a transfer, as RunTransfer is then still using both
        // handles; Disconnect tests busy for that reason.
        curl_multi_cleanup(multi);
        multi = curl_multi_init();
        curl_easy_cleanup(easy);
        easy = curl_easy_init();
    }
};

FtpSession::FtpSession() : d_(std::make_unique<Impl>()) {}
// Closes the control connection first; Impl's destructor then frees the fresh handles that Reset
// has made.
FtpSession::~FtpSession() { Disconnect(); }

namespace {

// Retrieve, Store and List move data; Login, Size and Command run without a body.
enum class FtpOp { Login, Size, Retrieve, Store, List, Command };

// What one FTP operation needs beyond the session's settings.
struct FtpCall {
    FtpOp op = FtpOp::Login;
    QSaveFile* file = nullptr;         // Retrieve: the local file
    QFile* source = nullptr;           // Store: the local file sent
    QByteArray* listing = nullptr;     // List: the raw listing
    QByteArray command;                // Command: one raw command ("MKD /a")
    bool activeData = false;           // PORT in place of PASV (never through a tunnel)
    const ProgressFn* uploadProgress = nullptr;
};

FtpCall MakeFtpCall(FtpOp op, bool activeData)
{
    FtpCall call;
    call.op = op;
    call.activeData = activeData;
    return call;
}

// Performs one FTP operation on the session's handle; the control
// connection of the previous call is reused.
bool PerformFtp(CURL* easy, CURLM* multi, const QByteArray& url, bool tls, const QByteArray& user,
                const QByteArray& password, const FtpCall& call, const NetTimeouts& timeouts,
                const NetProxy& proxy, const ProgressFn& progress, const NetUiOptions& ui, bool& cancelFlag,
                NetResult& result, std::int64_t* size, bool* missing = nullptr, bool* refused = nullptr)
{
    const FtpOp op = call.op;
    Transfer t;
    t.file = call.file;
    t.buffer = call.listing;
    t.source = call.source;
    // Only a retrieval reports received bytes, so a listing does not reach the caller's progress
    // function. Uploads report through their own function instead.
    t.progress = op == FtpOp::Retrieve ? &progress : nullptr;
    t.uploadProgress = op == FtpOp::Store ? call.uploadProgress : nullptr;
    t.cancelFlag = &cancelFlag;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // Options of the previous operation do not carry over; the connection
    // cache of the multi handle does.
    curl_easy_reset(easy);
    curl_slist* quote = nullptr;
    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(easy, CURLOPT_IPRESOLVE, static_cast<long>(CURL_IPRESOLVE_V4));
    curl_easy_setopt(easy, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(easy, CURLOPT_PASSWORD, password.constData());
    // The URL says "ftp" in both cases, so TLS is asked for on the normal control connection.
    // CURLUSESSL_ALL makes the transfer fail if the server does not offer it, where a weaker
    // setting would go on in clear text.
    curl_easy_setopt(easy, CURLOPT_USE_SSL, tls ? static_cast<long>(CURLUSESSL_ALL) : static_cast<long>(CURLUSESSL_NONE));
    // libcurl names the full path in the command itself and does not change folder first, so no
    // call depends on the folder an earlier one left behind.
    curl_easy_setopt(easy, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(easy, CURLOPT_TRANSFERTEXT, 0L);
    const bool body = op == FtpOp::Retrieve || op == FtpOp::Store || op == FtpOp::List;
    curl_easy_setopt(easy, CURLOPT_NOBODY, body ? 0L : 1L);
    curl_easy_setopt(easy, CURLOPT_FILETIME, 0L);
    // libcurl wants whole seconds here: 2500 ms gives 2, and anything under 1000 ms is raised to
    // 1.
    curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(std::max(1, timeouts.idleMs / 1000)));
    const bool tunnel = proxy.kind == ProxyKind::Named;
    // IPv4: an active data connection is announced by PORT (libcurl keeps
    // this per connection, so it is set on every call, the login's too).
    curl_easy_setopt(easy, CURLOPT_FTP_USE_EPRT, 0L);
    // Active mode needs the server to connect back to this machine, which a proxy tunnel cannot
    // carry, so a named proxy keeps passive mode. The dash stands for the machine's default
    // address.
    if (call.activeData && !tunnel) curl_easy_setopt(easy, CURLOPT_FTPPORT, "-");
    if (op == FtpOp::Store) {
        curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(easy, CURLOPT_APPEND, 0L);
        // Gives libcurl the expected total, which XferInfo then passes to the upload progress
        // function.
        curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(call.source->size()));
    }
    if (op == FtpOp::Command) {
        // "*": a refusal does not make libcurl drop the connection; the reply
        // code is looked at below.
        quote = curl_slist_append(nullptr, ("*" + call.command).constData());
        curl_easy_setopt(easy, CURLOPT_QUOTE, quote);
    }
    SetProxyOptions(easy, proxy, true);
    SetCommonOptions(easy, timeouts, t, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, &ReadBody);
    curl_easy_setopt(easy, CURLOPT_READDATA, &t);
    // Cleared once per operation, so a cancel left over from an earlier one does not stop this
    // one.
    cancelFlag = false;
    bool idleExpired = false;
    const CURLcode code = RunTransfer(multi, easy, t, timeouts, ui, idleExpired);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(easy, CURLOPT_QUOTE, nullptr);
    curl_slist_free_all(quote);
    result.status = StatusOfCode(code, t, idleExpired);
    result.received = op == FtpOp::Store ? t.sent : t.received;
    // Taken from libcurl's own code because result.status has by now merged all server refusals
    // into a few values. Callers need the difference to decide whether the session may go on.
    if (missing) *missing = code == CURLE_REMOTE_FILE_NOT_FOUND;
    if (refused)
        *refused = code == CURLE_REMOTE_FILE_NOT_FOUND || code == CURLE_QUOTE_ERROR || code == CURLE_UPLOAD_FAILED ||
                   code == CURLE_REMOTE_ACCESS_DENIED || code == CURLE_FTP_COULDNT_RETR_FILE;
    if (result.status != NetStatus::Ok) {
        if (result.status != NetStatus::Cancelled) result.detail += QStringLiteral(": ") + CurlDetail(code, errorBuffer);
        return false;
    }
    if (op == FtpOp::Command) {
        long reply = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &reply);
        // Because of the asterisk libcurl returns CURLE_OK even when the server said no. FTP
        // replies from 400 up are refusals, so a 550 becomes FtpError here and is marked as
        // refused, which keeps the session.
        if (reply >= 400) {
            result.status = NetStatus::FtpError;
            result.detail += QStringLiteral(": the server refused the command (%1)").arg(reply);
            if (refused) *refused = true;
            return false;
        }
    }
    curl_off_t length = -1;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    result.announced = length >= 0 ? static_cast<std::int64_t>(length) : -1;
    // Is -1 when the server did not tell the size.
    if (size) *size = result.announced;
    // An unknown length passes. A known one must match to the byte, or a connection cut early
    // would look like a finished file.
    if (op == FtpOp::Retrieve && result.announced >= 0 && result.announced != t.received) {
        result.status = NetStatus::Incomplete;
        return false;
    }
    // Compares with the size as it is now, so a file that shrank or grew during the upload counts
    // as incomplete.
    if (op == FtpOp::Store && t.sent != call.source->size()) {
        result.status = NetStatus::Incomplete;
        return false;
    }
    return true;
}

}  // namespace

bool FtpSession::Connect(const QString& serverUrl, const QString& user, const QString& password, NetResult& result)
{
    result = NetResult();
    // Ends an earlier session first. If a transfer is still running this only asks it to cancel,
    // and the busy test below then refuses the new connection.
    Disconnect();
    const QString scheme = OfferedScheme(serverUrl);
    QString s, authority, path;
    if ((scheme != QLatin1String("ftp") && scheme != QLatin1String("ftps")) ||
        !SplitUrl(serverUrl.trimmed(), s, authority, path)) {
        result.status = NetStatus::NotOffered;
        return false;
    }
    result.detail = QStringLiteral("ftp://") + authority.mid(authority.lastIndexOf(u'@') + 1);
    // The user name comes in through its own parameter, so one written into the URL is refused.
    if (HasControlChar(user) || HasControlChar(password) || HasControlChar(authority) || authority.contains(u'@')) {
        result.status = NetStatus::BadRequest;
        return false;
    }
    if (d_->busy) {
        result.status = NetStatus::BadRequest;
        return false;
    }
    // Only the host and port are kept; a path in serverUrl is ignored, since each later call names
    // its own absolute path.
    d_->base = "ftp://" + authority.toUtf8();
    d_->tls = scheme == QLatin1String("ftps");
    d_->user = user.toUtf8();
    d_->password = password.toUtf8();
    d_->busy = true;
    const bool ok = PerformFtp(d_->easy, d_->multi, d_->base + "/", d_->tls, d_->user, d_->password,
                               MakeFtpCall(FtpOp::Login, activeData_),
                               timeouts_, proxy_, progress_, ui_, cancel_, result, nullptr);
    d_->busy = false;
    if (!ok) {
        // Throws away a half-open control connection. connected_ is already false from the
        // Disconnect above.
        d_->Reset();
        return false;
    }
    connected_ = true;
    return true;
}

void FtpSession::Disconnect()
{
    // An event handler may call this while RunTransfer is still on the stack, and freeing the
    // handles then would pull them from under it. The flag makes the transfer end as cancelled,
    // and the function that started it then resets the session.
    if (d_->busy) {
        cancel_ = true;
        return;
    }
    d_->Reset();
    connected_ = false;
}

namespace {

// "ftp://host:port/%2Fabs/path" for an absolute path, so libcurl sends it whole.
bool FtpUrl(const QByteArray& base, const QByteArray& path, QByteArray& url)
{
    // "/a b/c" becomes base + "/%2Fa%20b/c". A plain slash there would be taken as the separator
    // after the host, and the path would be read from the login folder.
    QByteArray encoded;
    if (path.isEmpty() || !EncodeFtpPath(path, encoded)) return false;
    if (encoded.startsWith('/'))
        url = base + "/%2F" + encoded.mid(1);
    else
        url = base + "/" + encoded;
    return true;
}

}  // namespace

// Returns the size, -1 if the file is missing or the server gives no size, and -2 if the question
// could not be put or the session broke. The two cases of -1 differ in result.status: FtpError for
// a missing file, Ok for an unknown size.
std::int64_t FtpSession::Size(const QByteArray& path, NetResult& result)
{
    result = NetResult();
    result.detail = QString::fromUtf8(d_->base) + QString::fromLatin1(path.toPercentEncoding("/"));
    if (!connected_) {
        result.status = NetStatus::FtpError;
        result.detail += QStringLiteral(": not connected");
        return -2;
    }
    QByteArray url;
    if (!FtpUrl(d_->base, path, url) || d_->busy) {
        result.status = NetStatus::BadRequest;
        return -2;
    }
    d_->busy = true;
    std::int64_t size = -1;
    bool missing = false;
    const bool ok = PerformFtp(d_->easy, d_->multi, url, d_->tls, d_->user, d_->password,
                               MakeFtpCall(FtpOp::Size, activeData_), timeouts_, proxy_, progress_, ui_, cancel_,
                               result, &size, &missing);
    d_->busy = false;
    if (!ok) {
        // The server answered that it has no such file: the session goes on.
        if (missing) return -1;
        // Any other failure leaves the control connection in doubt, so the session ends and the
        // caller has to connect again.
        d_->Reset();
        connected_ = false;
        return -2;
    }
    return size;
}

bool FtpSession::GetFile(const QByteArray& path, const QString& localPath, NetResult& result, FileCreation creation)
{
    QByteArray url;
    if (!Begin(path, result, url)) return false;
    QSaveFile file(localPath);
    // OwnerOnly gives 0600, for files that other users should not read; the other choice gives
    // 0644.
    const QFileDevice::Permissions mode =
        creation == FileCreation::OwnerOnly
            ? QFileDevice::ReadOwner | QFileDevice::WriteOwner
            : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // The temporary file takes the final mode before anything is written.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(mode)) {
        result.status = NetStatus::LocalFileError;
        result.detail = localPath + QStringLiteral(": ") + file.errorString();
        // Returns without Finish because busy has not been set yet and the control connection was
        // not used.
        return false;
    }
    d_->busy = true;
    bool missing = false;
    FtpCall call = MakeFtpCall(FtpOp::Retrieve, activeData_);
    call.file = &file;
    bool ok = PerformFtp(d_->easy, d_->multi, url, d_->tls, d_->user, d_->password, call, timeouts_, proxy_, progress_,
                         ui_, cancel_, result, nullptr, &missing);
    // The old local file is replaced only once the whole file has arrived. A failed commit is a
    // LocalFileError, which Finish does not hold against the session.
    if (ok && !file.commit()) {
        ok = false;
        result.status = NetStatus::LocalFileError;
        result.detail = localPath + QStringLiteral(": ") + file.errorString();
    }
    if (!ok) file.cancelWriting();
    return Finish(ok, missing, result);
}

// Makes the checks shared by the file, folder and listing operations and builds the URL. It does
// not set busy: callers do that once their local file is open, and must then end with Finish,
// which clears it.
bool FtpSession::Begin(const QByteArray& path, NetResult& result, QByteArray& url)
{
    result = NetResult();
    result.detail = QString::fromUtf8(d_->base) + QString::fromLatin1(path.toPercentEncoding("/"));
    if (!connected_) {
        result.status = NetStatus::FtpError;
        result.detail += QStringLiteral(": not connected");
        return false;
    }
    // Only absolute paths are accepted, so the result does not depend on the login folder. An
    // empty path fails the same test.
    if (!path.startsWith('/') || HasControlByte(path) || d_->busy || !FtpUrl(d_->base, path, url)) {
        result.status = NetStatus::BadRequest;
        return false;
    }
    return true;
}

// A refusal by the server of one command or transfer leaves the control
// connection good (libcurl logs in again by itself should it have closed it).
bool FtpSession::Finish(bool ok, bool refused, NetResult& result)
{
    d_->busy = false;
    // A failure of the local file keeps the session too. Everything else, including a cancel or a
    // time-out, may have stopped in the middle of an exchange, so the connection is dropped and
    // Connect is needed again.
    if (!ok && result.status != NetStatus::LocalFileError && !refused) {
        d_->Reset();
        connected_ = false;
    }
    return ok;
}

bool FtpSession::PutFile(const QString& localPath, const QByteArray& path, NetResult& result)
{
    QByteArray url;
    if (!Begin(path, result, url)) return false;
    QFile source(localPath);
    // Opened before busy is set and before anything is sent, so a missing local file costs no
    // traffic and leaves the session as it was.
    if (!source.open(QIODevice::ReadOnly)) {
        result.status = NetStatus::LocalFileError;
        result.detail = localPath + QStringLiteral(": ") + source.errorString();
        return false;
    }
    d_->busy = true;
    bool refused = false;
    FtpCall call = MakeFtpCall(FtpOp::Store, activeData_);
    call.source = &source;
    call.uploadProgress = &uploadProgress_;
    const bool ok = PerformFtp(d_->easy, d_->multi, url, d_->tls, d_->user, d_->password, call, timeouts_, proxy_,
                               progress_, ui_, cancel_, result, nullptr, nullptr, &refused);
    return Finish(ok, refused, result);
}

bool FtpSession::List(const QByteArray& folder, QByteArray& listing, NetResult& result)
{
    listing.clear();
    QByteArray url;
    // libcurl lists a folder only if the URL ends with a slash and would otherwise try to fetch a
    // file, so "/a" is turned into "/a/".
    const QByteArray path = folder.endsWith('/') ? folder : folder + '/';
    if (!Begin(path, result, url)) return false;
    d_->busy = true;
    bool refused = false;
    FtpCall call = MakeFtpCall(FtpOp::List, activeData_);
    call.listing = &listing;
    const bool ok = PerformFtp(d_->easy, d_->multi, url, d_->tls, d_->user, d_->password, call, timeouts_, proxy_,
                               progress_, ui_, cancel_, result, nullptr, nullptr, &refused);
    return Finish(ok, refused, result);
}

bool FtpSession::Command(const char* verb, const QByteArray& path, NetResult& result)
{
    QByteArray url;
    // The URL built here is not used for the transfer, but its checks are needed: they keep line
    // breaks out of the path, so that exactly one command is sent.
    if (!Begin(path, result, url)) return false;
    d_->busy = true;
    bool refused = false;
    FtpCall call = MakeFtpCall(FtpOp::Command, activeData_);
    // The path goes to the server as raw bytes, not escaped as in a URL: "MKD /a b" is sent with
    // its space. The request itself goes to the root, since the command names its own target.
    call.command = QByteArray(verb) + ' ' + path;
    const bool ok = PerformFtp(d_->easy, d_->multi, d_->base + "/", d_->tls, d_->user, d_->password, call, timeouts_,
                               proxy_, progress_, ui_, cancel_, result, nullptr, nullptr, &refused);
    return Finish(ok, refused, result);
}

bool FtpSession::MakeDir(const QByteArray& path, NetResult& result) { return Command("MKD", path, result); }
bool FtpSession::RemoveDir(const QByteArray& path, NetResult& result) { return Command("RMD", path, result); }
bool FtpSession::DeleteFile(const QByteArray& path, NetResult& result) { return Command("DELE", path, result); }

}  // namespace net
