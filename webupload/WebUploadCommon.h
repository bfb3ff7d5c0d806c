#pragma once
// What both upload dialogs share: the log, the program folder, the proxy
// copy read at every connect, and the download of one file.

#include "webupload/UploadFtp.h"

#include <QString>

class QWidget;

// The message of both dialogs when the settings name no upload server.
QString WebUploadNoServerText();
// The selection screen's upload button takes the user code for the uploads;
// when no upload server is set it then says so, with the message of the
// upload dialogs, over owner. True when it said so.
bool TellWhenNoUploadServer(QWidget* owner, const QString& caption);
// One line of the program's log (TMf::DebugString), when the log is open.
void WebUploadLog(const QString& text);
// The program folder, ending with a separator.
QString WebUploadProgramFolder();
// The program's proxy settings (TMf::CheckInternetProxy) as the dialogs
// copy them: the seven members in order.
bool ReadWebUploadProxy(bool& mode, QString& httpAdr, QString& httpPort, QString& ftpAdr, QString& ftpPort,
                        QString& user, QString& pass);
// The size of remote as a signed 32-bit number; 0 or less gives false and no
// local file. The download goes through a temporary file beside local; an
// account file ("TolvexViewNet.ktn", "TolvexViewWeb.ktn") gets mode 0600.
bool WebUploadGetFile(TUploadFtp& ftp, const QString& remote, const QString& local);
// "Upload %s -> %s", on failure "Upload ERROR %s -> %s".
bool WebUploadPutFile(TUploadFtp& ftp, const QString& local, const QString& remote);
