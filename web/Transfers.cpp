// The main form's transfer layer: HTTP downloads into a file or a text
// buffer, the scene FTP session and its downloads, and the progress caption.
//
// Every transfer blocks the window thread; platform/Net lets timers and
// repaints run meanwhile and keeps other input away. A download goes to a
// temporary file and replaces its target only when it arrived whole, so a
// failure leaves the previous copy as it was. Local paths must lie below the
// program folder; the addresses come from the service settings, and with
// none set nothing is contacted.

#include "mainwindow/Main.h"
#include "web/WebState.h"
#include "web/VersionCheck.h"

#include "common/WaitCursor.h"
#include "platform/AnsiCodec.h"
#include "platform/Net.h"
#include "platform/Paths.h"
#include "platform/ServiceSettings.h"

#include <QDir>
#include <QRegularExpression>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

// Transfer errors name the address, and the addresses of the user's folders
// on the service carry the web user code: the log never shows it.
QString TransferTextForLog(const TMfWebState& web, const QString& text)
{
    static const QRegularExpression userFolder(QStringLiteral("/userid/[^/\\s]+"));
    QString masked = text;
    masked.replace(userFolder, QStringLiteral("/userid/********"));
    masked = MaskedUserCode(masked, FixedToStr(web.WebUserID));
    return MaskedUserCode(masked, web.WebUserFolder);
}

namespace {

// Bytes received so far by the counted transfer (reset by status 60).
std::uint32_t dwTemp = 0;

constexpr char kAgentName[] = "TolvexView";
constexpr qsizetype kDataBlock = 2000;

// The local path as a native path below the program folder, or false when it
// lies outside it (or climbs out with "..").
bool LocalPathBelow(const QString& programFolder, const QString& path, QString& target)
{
    QString root = QDir::cleanPath(PathFromStored(programFolder));
    const QString native = QDir::cleanPath(PathFromStored(path));
    if (root.isEmpty() || root == QLatin1String(".")) return false;
    if (!root.endsWith(u'/')) root += u'/';
    if (!native.startsWith(root)) return false;
    QString joined;
    if (!ConfinePath(root, native.mid(root.size()), joined)) return false;
    target = ResolvePath(joined);
    return true;
}

// The FTP name as bytes: a name whose characters all lie below 256 is the
// byte string the callers build from the code-page-932 name; any other name
// is converted to code page 932 here.
QByteArray FtpNameBytes(const QString& name)
{
    const bool bytes = std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 256; });
    return bytes ? name.toLatin1() : AnsiEncode(name, CodePage::CP932);
}

}  // namespace

void MyInetCallback(void*, STATUSCALLBACK* context, unsigned long status, const void* info, unsigned long infoLength)
{
    if (!context || context->dwFrom != kInetProgressFrom || !Mf) return;
    if (status == kInetStatusHandleCreated) {
        dwTemp = 0;
        return;
    }
    if (status != kInetStatusResponseReceived || !info || infoLength < sizeof(std::uint32_t)) return;
    std::uint32_t count = 0;
    std::memcpy(&count, info, sizeof count);
    dwTemp += count;
    if (Mf->FtpProgressBar) Mf->FtpProgressBar->SetPosition(static_cast<int>(std::min<std::uint32_t>(dwTemp, INT_MAX)));
    const long long total = Mf->FtpTotalByte;
    if (total <= 0) return;
    if (dwTemp > total) dwTemp = static_cast<std::uint32_t>(std::min<long long>(total, UINT32_MAX));
    // 64-bit, so that files above 42 MB do not wrap the percentage.
    const int percent = static_cast<int>(std::min<unsigned long long>(100, dwTemp * 100ULL / total));
    const float totalKb = static_cast<float>(total) / 1024.0f;
    const float nowKb = static_cast<float>(dwTemp) / 1024.0f;
    const char* format = Mf->WindowsLanguage == 2
                             ? "%s 接受模拟数 据:  %d%% / %.1f KB 中的 %.1f KB已复制"
                             : "%s シミュレーションデータ受信：  %d%% / %.1f KB 中の %.1f KBをコピーしました。";
    QString caption = QString::asprintf(format, Mf->DialogName.toUtf8().constData(), percent,
                                        static_cast<double>(totalKb), static_cast<double>(nowKb));
    Mf->SetCaption(caption.left(199));
}

void TMf::InternetTimeOut(net::NetHandle& hHandle, unsigned long ulMilliseconds)
{
    const int ms = static_cast<int>(std::min<unsigned long>(ulMilliseconds, INT_MAX));
    hHandle.SetTimeouts({ms, ms});
}

namespace {

// The HTTP client of one WinINet-style request: agent "TolvexView", never
// from a cache, the named proxy of the settings or the environment's.
void PrepareHttpRequest(TMf& mf, net::HttpClient& client)
{
    client.SetUserAgent(QString::fromLatin1(kAgentName));
    mf.CheckInternetProxy(mf.ProxyMode, mf.ProxyHttpAdr, mf.ProxyHttpPort, mf.ProxyFtpAdr, mf.ProxyFtpPort,
                          mf.ProxyUserName, mf.ProxyPassword);
    if (mf.ProxyMode)
        client.SetProxy({net::ProxyKind::Named, mf.ProxyHttpAdr, mf.ProxyHttpPort, mf.ProxyUserName, mf.ProxyPassword});
    else
        client.SetProxy(net::NetProxy{});  // the environment's proxy
}

}  // namespace

bool TMf::HttpRequestFile(const UnicodeString& usUrl, const UnicodeString& usPath)
{
    TWaitCursor wait;
    if (net::OfferedScheme(usUrl).isEmpty()) {
        DebugString(QStringLiteral("HttpRequestFile: not offered"));
        return false;
    }
    QString target;
    if (!LocalPathBelow(FixedToStr(TolvexJExePath), usPath, target)) {
        DebugString(QStringLiteral("HttpRequestFile: local path outside the program folder: ") + usPath);
        return false;
    }
    if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
        DebugString(QStringLiteral("HttpRequestFile: cannot create the folder of ") + target);
        return false;
    }
    net::HttpClient client;
    PrepareHttpRequest(*this, client);
    net::NetResult result;
    // A body beginning "<!" is the service's error page, whatever the status.
    const bool ok = client.GetFile(usUrl, target, result, [](const QByteArray& head) { return !head.startsWith("<!"); });
    if (!ok) DebugString(QStringLiteral("HttpRequestFile: ") + TransferTextForLog(*this, result.ErrorText()));
    return ok;
}

bool TMf::HttpRequestData(const UnicodeString& usUrl, char16_t* wBuffer, unsigned long ulCapacity)
{
    TWaitCursor wait;
    if (!wBuffer || ulCapacity == 0) return false;
    std::fill(wBuffer, wBuffer + ulCapacity, u'\0');
    if (net::OfferedScheme(usUrl).isEmpty()) {
        DebugString(QStringLiteral("HttpRequestData: not offered"));
        return false;
    }
    net::HttpClient client;
    PrepareHttpRequest(*this, client);
    net::NetResult result;
    QByteArray body;
    const auto capacity = static_cast<qsizetype>(std::min<unsigned long>(ulCapacity, 1u << 30));
    // Nothing past the capacity and one block is ever used.
    const bool ok = client.Get(usUrl, body, result, capacity + kDataBlock);
    if (!ok && result.status != net::NetStatus::TooLarge) {
        DebugString(QStringLiteral("HttpRequestData: ") + TransferTextForLog(*this, result.ErrorText()));
        return false;
    }
    // The body counts in blocks of 2,000 bytes; the block that would reach
    // the capacity is dropped with everything after it.
    qsizetype received = 0;
    while (received < body.size()) {
        const qsizetype n = std::min(kDataBlock, body.size() - received);
        if (received + n >= capacity) break;
        received += n;
    }
    // One conversion of the whole text, so no character is split between blocks.
    const QString text = AnsiDecode(QByteArrayView(body.constData(), received), CodePage::CP932);
    const qsizetype chars = std::min<qsizetype>(text.size(), capacity - 1);
    std::copy_n(reinterpret_cast<const char16_t*>(text.utf16()), chars, wBuffer);
    return !text.startsWith(QStringLiteral("<!"));
}

bool TMf::FtpConnect()
{
    if (FtpConnectFlag) return true;
    const TServiceSettings service = ReadServiceSettings();
    if (service.SceneFtpServer.isEmpty()) {
        DebugString(QStringLiteral("FtpConnect: not offered"));
        return false;
    }
    CheckInternetProxy(ProxyMode, ProxyHttpAdr, ProxyHttpPort, ProxyFtpAdr, ProxyFtpPort, ProxyUserName,
                       ProxyPassword);
    net::NetProxy proxy;
    proxy.kind = net::ProxyKind::Direct;
    if (ProxyMode && !ProxyFtpAdr.trimmed().isEmpty()) {
        bool portOk = true;
        const QString port = ProxyFtpPort.trimmed();
        if (!port.isEmpty()) {
            const int number = port.toInt(&portOk);
            portOk = portOk && number > 0 && number < 65536;
        }
        if (!portOk) {
            DebugString(QStringLiteral("FtpConnect: the FTP proxy port is not a number"));
            return false;
        }
        // Through the proxy as an HTTP CONNECT tunnel.
        proxy = {net::ProxyKind::Named, ProxyFtpAdr, port, ProxyUserName, ProxyPassword};
    }
    IdFTP1->SetProxy(proxy);
    net::NetResult result;
    if (!IdFTP1->Connect(service.SceneFtpServer, service.SceneFtpUser, service.SceneFtpPassword, result)) {
        DebugString(QStringLiteral("FtpConnect: ") + TransferTextForLog(*this, result.ErrorText()));
        return false;
    }
    FtpConnectFlag = true;
    return true;
}

void TMf::FtpDisconnect()
{
    if (!FtpConnectFlag) return;
    DebugString(QStringLiteral("FtpDisconnect"));
    IdFTP1->Disconnect();
    FtpConnectFlag = false;
}

bool TMf::myFtpGetFile(const UnicodeString& usRemote, const UnicodeString& usLocal)
{
    if (!FtpConnectFlag || !IdFTP1->Connected()) {
        FtpConnectFlag = false;
        return false;
    }
    QString target;
    if (!LocalPathBelow(FixedToStr(TolvexJExePath), usLocal, target)) {
        DebugString(QStringLiteral("myFtpGetFile: local path outside the program folder: ") + usLocal);
        return false;
    }
    const QByteArray remote = FtpNameBytes(usRemote);
    net::NetResult result;
    const std::int64_t size = IdFTP1->Size(remote, result);
    if (size < -1) {
        // The session ended with the error; the next FtpConnect connects again.
        FtpConnectFlag = IdFTP1->Connected();
        DebugString(QStringLiteral("myFtpGetFile: ") + TransferTextForLog(*this, result.ErrorText()));
        return false;
    }
    if (size <= 0) return false;

    STATUSCALLBACK context;
    context.dwFrom = kInetProgressFrom;
    MyInetCallback(nullptr, &context, kInetStatusHandleCreated, nullptr, 0);
    std::int64_t reported = 0;
    const auto report = [&](std::int64_t received) {
        while (received > reported) {
            const auto delta = static_cast<std::uint32_t>(std::min<std::int64_t>(received - reported, UINT32_MAX));
            reported += delta;
            MyInetCallback(nullptr, &context, kInetStatusResponseReceived, &delta, sizeof delta);
        }
    };
    IdFTP1->SetProgress([&](std::int64_t received, std::int64_t) {
        report(received);
        return true;
    });
    const bool ok = IdFTP1->GetFile(remote, target, result);
    IdFTP1->SetProgress({});
    if (ok) report(result.received);
    if (!ok) {
        FtpConnectFlag = IdFTP1->Connected();
        DebugString(QStringLiteral("myFtpGetFile: ") + TransferTextForLog(*this, result.ErrorText()));
    }
    return ok;
}
