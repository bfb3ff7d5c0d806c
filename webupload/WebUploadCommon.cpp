/*
 * Helpers shared by the upload code: logging and settings reached through Mf, and single-file
 * transfers over a connection the caller has already opened. Without Mf, logging does nothing, the
 * program folder is empty and the proxy arguments stay unchanged. The transfer functions report
 * only success or failure and keep the error text to themselves.
 */
#include "webupload/WebUploadCommon.h"

#include "mainwindow/Main.h"
#include "platform/Dialogs.h"
#include "platform/ServiceSettings.h"
#include "platform/Strings.h"
#include "web/ServerNotSet.h"
#include "webupload/WebAccountFiles.h"

#include <QFileInfo>

void WebUploadLog(const QString& text)
{
    if (Mf) Mf->DebugString(text);
}

QString WebUploadNoServerText()
{
    return ServerNotSetText(QStringLiteral("WEBアップロード"),
                            {QStringLiteral("WebUploadFtpServer=ftp://（サーバー名）"),
                             QStringLiteral("WebUploadFtpUser=（ユーザー名）"),
                             QStringLiteral("WebUploadFtpPass=（パスワード）")});
}

// True means that no server is set and the user has been told, so the caller needs no message of
// its own.
bool TellWhenNoUploadServer(QWidget* owner, const QString& caption)
{
    if (!ReadWebUploadSettings().FtpServer.isEmpty()) return false;
    MessageBox(owner, WebUploadNoServerText(), caption, MB_OK | MB_ICONWARNING | MB_TOPMOST);
    return true;
}

QString WebUploadProgramFolder()
{
    if (!Mf) return QString();
    return FixedToStr(Mf->TolvexJExePath);
}

bool ReadWebUploadProxy(bool& mode, QString& httpAdr, QString& httpPort, QString& ftpAdr, QString& ftpPort,
                        QString& user, QString& pass)
{
    if (!Mf) return false;
    return Mf->CheckInternetProxy(mode, httpAdr, httpPort, ftpAdr, ftpPort, user, pass);
}

bool WebUploadGetFile(TUploadFtp& ftp, const QString& remote, const QString& local)
{
    QString error;
    const std::int64_t size = ftp.Size(remote, error);
    // Asked before Get, so an empty remote file counts as a failure and leaves the local file
    // untouched.
    if (size <= 0) return false;
    // The account files identify the account: nobody else may read them.
    const FileCreation creation =
        IsWebAccountFileName(QFileInfo(local).fileName()) ? FileCreation::OwnerOnly : FileCreation::Default;
    // The access rights follow from the local file name, whatever the remote file is called.
    return ftp.Get(remote, local, error, creation);
}

bool WebUploadPutFile(TUploadFtp& ftp, const QString& local, const QString& remote)
{
    WebUploadLog(QStringLiteral("Upload %1 -> %2").arg(local, remote));
    QString error;
    if (ftp.Put(local, remote, error)) return true;
    WebUploadLog(QStringLiteral("Upload ERROR %1 -> %2").arg(local, remote));
    return false;
}
