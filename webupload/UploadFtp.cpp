/*
 * Wraps one FTP session for the upload dialogs, turning each outcome into a plain result and an
 * error text. Connect reads the login settings, applies the proxy and logs in; the transfers and
 * folder commands then run on that same session. Remote paths are encoded by UploadRemotePath on
 * the way in, and listings are decoded by FtpListingLines on the way out. The error text is
 * written on failure only, so after a success it still holds whatever the caller had in it.
 */
#include "webupload/UploadFtp.h"

#include "platform/AnsiCodec.h"
#include "platform/ServiceSettings.h"
#include "webupload/WebAccountFiles.h"

#include <QFileInfo>

QByteArray UploadRemotePath(const QString& path) { return AnsiEncode(path, CodePage::CP932); }

TUploadFtp::TUploadFtp()
{
    session_.SetActiveData(true);
    // The callbacks capture this, so the object must stay at one address while the session lives.
    // OnWork is looked up at each call, which lets the owner set or change it after construction.
    session_.SetProgress([this](std::int64_t received, std::int64_t) {
        if (OnWork) OnWork(wmRead, received);
        return true;
    });
    session_.SetUploadProgress([this](std::int64_t sent, std::int64_t) {
        if (OnWork) OnWork(wmWrite, sent);
        return true;
    });
}

TUploadFtp::ConnectResult TUploadFtp::Connect(const TUploadProxy& proxy, QString& error)
{
    // Read anew on each connect, so changed settings apply from the next login.
    const TWebUploadSettings settings = ReadWebUploadSettings();
    net::NetProxy p;
    p.kind = net::ProxyKind::Direct;
    // Proxy mode with a blank host goes direct, and the port is then not looked at. With a host, "
    // 8080 " is accepted after trimming, while an empty port ends in BadProxyPort.
    if (proxy.Mode && !proxy.FtpAdr.trimmed().isEmpty()) {
        bool ok = false;
        const int port = proxy.FtpPort.trimmed().toInt(&ok);
        if (!ok) {
            error = QStringLiteral("'%1' is not a valid integer value").arg(proxy.FtpPort);
            return ConnectResult::BadProxyPort;
        }
        p.kind = net::ProxyKind::Named;
        p.host = proxy.FtpAdr.trimmed();
        p.port = QString::number(static_cast<quint16>(port));
        p.user = proxy.UserName;
        p.password = proxy.Password;
    }
    // Set on every connect, also when direct, so a proxy from an earlier call does not linger. It
    // has to come before the login, which uses it.
    session_.SetProxy(p);
    net::NetResult r;
    if (settings.FtpServer.isEmpty()) {
        error = QStringLiteral("no upload server is set");
        return ConnectResult::NoServer;
    }
    if (!session_.Connect(settings.FtpServer, settings.FtpUser, settings.FtpPassword, r)) {
        error = r.ErrorText();
        return ConnectResult::Failed;
    }
    return ConnectResult::Ok;
}

std::int64_t TUploadFtp::Size(const QString& remote, QString& error)
{
    net::NetResult r;
    const std::int64_t size = session_.Size(UploadRemotePath(remote), r);
    // A file the server does not know (-1) also fills error, so callers must tell it from a real
    // failure by the value.
    if (size < 0) {
        error = r.ErrorText();
        return size;
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(size));
}

bool TUploadFtp::Get(const QString& remote, const QString& local, QString& error, FileCreation creation)
{
    net::NetResult r;
    // The total is given as 0 because the remote size is not asked for here. OnWorkEnd follows on
    // failure too, so begin and end stay paired.
    if (OnWorkBegin) OnWorkBegin(wmRead, 0);
    const bool ok = session_.GetFile(UploadRemotePath(remote), local, r, creation);
    if (OnWorkEnd) OnWorkEnd(wmRead);
    if (!ok) error = r.ErrorText();
    return ok;
}

bool TUploadFtp::Put(const QString& local, const QString& remote, QString& error)
{
    net::NetResult r;
    if (OnWorkBegin) OnWorkBegin(wmWrite, QFileInfo(local).size());
    const bool ok = session_.PutFile(local, UploadRemotePath(remote), r);
    if (OnWorkEnd) OnWorkEnd(wmWrite);
    if (!ok) error = r.ErrorText();
    return ok;
}

bool TUploadFtp::List(const QString& folder, QStringList& lines, QString& error)
{
    // Emptied first, so a failed listing does not leave an earlier folder's lines behind.
    lines.clear();
    net::NetResult r;
    QByteArray listing;
    if (!session_.List(UploadRemotePath(folder), listing, r)) {
        error = r.ErrorText();
        return false;
    }
    lines = FtpListingLines(listing);
    return true;
}

namespace {

// Shared path of the one-path commands: encodes the path, runs op and copies the session's error
// text when op returns false.
template <typename Op>
bool Command(const Op& op, const QString& path, QString& error)
{
    net::NetResult r;
    if (op(UploadRemotePath(path), r)) return true;
    error = r.ErrorText();
    return false;
}

}  // namespace

bool TUploadFtp::MakeDir(const QString& path, QString& error)
{
    return Command([this](const QByteArray& p, net::NetResult& r) { return session_.MakeDir(p, r); }, path, error);
}

bool TUploadFtp::RemoveDir(const QString& path, QString& error)
{
    return Command([this](const QByteArray& p, net::NetResult& r) { return session_.RemoveDir(p, r); }, path, error);
}

bool TUploadFtp::Delete(const QString& path, QString& error)
{
    return Command([this](const QByteArray& p, net::NetResult& r) { return session_.DeleteFile(p, r); }, path, error);
}
