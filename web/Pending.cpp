// Online services that are built later. Each does nothing, or shows nothing
// and gives a cancel, until it lands; a placeholder is removed here when its
// service is defined.

#include "mainwindow/Main.h"
#include "platform/Ui.h"

// Login check of an operation code: stands in for the received-image
// album's own until it lands, doing what that one is to do: the code's list
// "WQreceive.txt" fetched from the scene FTP server into the program folder.
bool TMf::QueryOperationWebFtp(const char16_t* wcWebUserID)
{
    const QString code = wcWebUserID ? QString::fromUtf16(wcWebUserID) : QString();
    if (code.isEmpty() || code.contains(u'/') || code.contains(QLatin1String(".."))) return false;
    if (!FtpConnect()) return false;
    const bool ok = myFtpGetFile(QStringLiteral("/tolvexj/userid/") + code + QStringLiteral("/WQreceive.txt"),
                                 FixedToStr(TolvexJExePath) + QStringLiteral("WQreceive.txt"));
    FtpDisconnect();
    return ok;
}

// Received-image album: no list is fetched and no slot is drawn yet.
void TMf::DisplayAlbumWebFtp() {}
