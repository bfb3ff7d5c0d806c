#pragma once
// UploadFtp: the FTP client both upload dialogs own (in place of their Indy
// client IdFTP1). One session kept open between calls, active data
// connections (passive through a proxy tunnel), IPv4, binary, the transfer
// layer's time-outs. The login comes from the web upload settings
// (platform/ServiceSettings: server, account, protected password); the
// proxy from the caller's copy of the program's proxy settings.
//
// Remote paths are absolute and travel in code page 932. A refusal by the
// server keeps the session; a transfer or command that ends it clears
// Connected() (the scene dialog's FtpConnectFlag follows it), so the next
// connect logs in again. No password reaches an error text. The account
// files are downloaded owner-only (mode 0600, set on the temporary file
// before the first byte); the account files and the MS-DOS listing lines
// are read by free functions (webupload/WebAccountFiles.h, fuzzed). An ftps
// host is verified against the system's CA store, or the file
// net::SetTrustedCaFile names (the tests' own CA).

#include "platform/Net.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

// Work modes of the progress events (the class library's values).
inline constexpr int wmRead = 0;
inline constexpr int wmWrite = 1;

struct TUploadProxy {
    bool Mode = false;
    QString FtpAdr;
    QString FtpPort;
    QString UserName;
    QString Password;
};

class TUploadFtp {
public:
    TUploadFtp();

    enum class ConnectResult { Ok, NoServer, BadProxyPort, Failed };
    // Logs in with the upload settings; a short text in error otherwise.
    ConnectResult Connect(const TUploadProxy& proxy, QString& error);
    bool Connected() const { return session_.Connected(); }
    void Disconnect() { session_.Disconnect(); }

    // SIZE as a signed 32-bit number: -1 when the server knows no such file,
    // below -1 after an error.
    std::int64_t Size(const QString& remote, QString& error);
    // Binary retrieval through a temporary file beside local.
    bool Get(const QString& remote, const QString& local, QString& error,
             FileCreation creation = FileCreation::Default);
    // Binary upload replacing the remote file.
    bool Put(const QString& local, const QString& remote, QString& error);
    // The folder's detailed listing, one line an entry.
    bool List(const QString& folder, QStringList& lines, QString& error);
    bool MakeDir(const QString& path, QString& error);
    bool RemoveDir(const QString& path, QString& error);
    bool Delete(const QString& path, QString& error);

    // Progress events of the transfers (mode wmRead or wmWrite).
    std::function<void(int mode, std::int64_t countMax)> OnWorkBegin;
    std::function<void(int mode, std::int64_t count)> OnWork;
    std::function<void(int mode)> OnWorkEnd;

    net::FtpSession& Session() { return session_; }

private:
    net::FtpSession session_;
};

// Remote path as its code-page-932 bytes.
QByteArray UploadRemotePath(const QString& path);
