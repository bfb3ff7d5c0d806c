// The received-image album: the user's list fetched once per login or CD
// read, four entries a page, each image fetched the first time its page is
// shown (again after a failed fetch). Every name of a list is checked before
// it becomes a local or a remote name; an entry that fails the check shows
// the damaged-file caption and nothing is fetched or written for it.

#include "albums/AlbumSlots.h"
#include "web/ReceivedList.h"
#include "albums/ReceivedShared.h"
#include "mainwindow/Main.h"

#include "common/FileCom.h"
#include "common/WaitCursor.h"
#include "platform/Files.h"
#include "platform/Paths.h"

#include <QFile>
#include <QUrl>

#include <algorithm>
#include <array>
#include <climits>

namespace {

constexpr qint64 kListFileMaxBytes = 4ll * 1024 * 1024;
const QString kListName = QStringLiteral("WQreceive.txt");
const QString kList2Name = QStringLiteral("WQreceive2.txt");

// The local list's bytes; empty when it is missing, unreadable or too large.
QByteArray ReadListFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kListFileMaxBytes) return {};
    return file.readAll();
}

enum class Source { Ftp, Http, Cd };

// Shows entry e of the list in slot s: the image of local name name, or
// the damaged-file caption (also for a name that is not usable).
void ShowReceivedSlot(TMf& mf, const AlbumSlot& slot, const QString& name, bool usable)
{
    const int w = slot.face->Width();
    const int h = slot.face->Height();
    const bool shown = usable && mf.SetAlbumImage(FixedToStr(mf.TolvexJExePath) + name, slot.image, w - 16, h - 48);
    slot.label->SetCaption(shown ? ChangeFileExt(name, QString()) : ReceivedDamagedCaption(mf));
    slot.label->SetBounds(26, h - 26, w - 52, 20);
    slot.label->Repaint();
    if (!shown) slot.image->Picture()->Assign(nullptr);
    slot.image->SetEnabled(shown);
}

// The CD file source replaces local: a read-only local copy is made writable
// first, the copy goes through a temporary name beside local, and the copy
// is left writable.
bool CopyFromCd(const QString& source, const QString& local)
{
    if (source.isEmpty() || !FileExists(source)) return false;
    if (FileExists(local) && FileIsReadOnly(local)) FileSetReadOnly(local, false);
    if (!CopyFile(source, local, false)) return false;
    if (FileIsReadOnly(local)) FileSetReadOnly(local, false);
    return true;
}

}  // namespace

QString ReceivedDamagedCaption(const TMf& mf)
{
    return mf.WindowsLanguage == 2 ? QStringLiteral("破损文件") : QStringLiteral("破損ファイル");
}

void ShowReceiveConnecting(TMf& mf)
{
    const QString format = mf.WindowsLanguage == 2 ? QStringLiteral("%1 接收模拟数据: 连接中...")
                                                   : QStringLiteral("%1 シミュレーションデータ受信：接続中...");
    mf.SetCaption(format.arg(mf.DialogName));
}

QString CdSourcePath(const TMf& mf, const QString& name)
{
    if (mf.CdDriveRoot.isEmpty()) return {};
    QString root = mf.CdDriveRoot;
    if (!root.endsWith(u'/')) root += u'/';
    return root + name;
}

void PlaceFtpBarOnSlot(TMf& mf, TPanel* face, long long size)
{
    mf.FtpProgressBar->SetPosition(0);
    mf.FtpProgressBar->SetMax(static_cast<int>(std::min<long long>(size, INT_MAX)));
    mf.FtpProgressBar->SetPosition(0);
    mf.FtpTotalByte = size;
    if (face) mf.FtpBarPanel->SetParent(static_cast<QWidget*>(face));
    mf.FtpBarPanel->Show();
    if (face) {
        mf.FtpBarPanel->SetLeft(face->Width() / 2 - mf.FtpBarPanel->Width() / 2);
        mf.FtpBarPanel->SetTop(face->Height() / 2 - mf.FtpBarPanel->Height() / 2);
    }
    mf.FtpBarPanel->raise();
}

long long ReceivedFtpSize(TMf& mf, const QString& ftpName)
{
    if (ftpName.isEmpty() || !mf.FtpConnectFlag || !mf.IdFTP1->Connected()) return 0;
    net::NetResult result;
    const std::int64_t size = mf.IdFTP1->Size(ftpName.toLatin1(), result);
    if (size < -1) {
        mf.FtpConnectFlag = mf.IdFTP1->Connected();
        mf.DebugString(QStringLiteral("FTP size: ") + TransferTextForLog(mf, result.ErrorText()));
    }
    return size;
}

namespace {

// Fetches the list into the program folder; true when it arrived.
bool FetchReceiveList(TMf& mf, Source source, const QString& listName)
{
    const QString local = FixedToStr(mf.TolvexJExePath) + listName;
    switch (source) {
    case Source::Ftp: {
        if (!OperationCodeUsable(mf.WebUserFolder)) return false;
        mf.FtpTotalByte = 0;
        const QString ftpName = ReceivedFtpName(mf.WebSimReceptPath + mf.WebUserFolder + u'/' + listName);
        return !ftpName.isEmpty() && mf.myFtpGetFile(ftpName, local);
    }
    case Source::Http: {
        const QString code = FixedToStr(mf.WebUserID);
        if (!OperationCodeUsable(code) || mf.WebHttpAddrName.isEmpty()) return false;
        return mf.HttpRequestFile(mf.WebHttpAddrName + QStringLiteral("/tolvexj/userid/") + code + u'/' + listName,
                                  local);
    }
    case Source::Cd:
        return CopyFromCd(CdSourcePath(mf, listName), local);
    }
    return false;
}

// Fetches one image: name is its local name, remote its name on the service.
bool FetchReceivedImage(TMf& mf, Source source, const AlbumSlot& slot, const QString& name, const QString& remote)
{
    const QString local = FixedToStr(mf.TolvexJExePath) + name;
    ShowReceiveConnecting(mf);
    bool ok = false;
    switch (source) {
    case Source::Ftp: {
        const QString ftpName = ReceivedFtpName(mf.WebSimReceptPath + mf.WebUserFolder + u'/' + remote);
        const long long size = ReceivedFtpSize(mf, ftpName);
        if (size > 0) {
            PlaceFtpBarOnSlot(mf, slot.face, size);
            ok = mf.myFtpGetFile(ftpName, local);
            mf.FtpBarPanel->Hide();
        }
        break;
    }
    case Source::Http: {
        const QString code = FixedToStr(mf.WebUserID);
        ok = mf.HttpRequestFile(mf.WebHttpAddrName + QStringLiteral("/tolvexj/userid/") + code + u'/' +
                                    QString::fromLatin1(QUrl::toPercentEncoding(remote)),
                                local);
        break;
    }
    case Source::Cd:
        ok = CopyFromCd(CdSourcePath(mf, name), local);
        break;
    }
    mf.SetCaption(mf.DialogName);
    return ok;
}

void DisplayReceivedAlbum(TMf& mf, bool http)
{
    TWaitCursor wait;
    const int t = mf.WebReceiveSelectTop;
    const QString listName = http ? kList2Name : kListName;
    const Source source = !mf.ListDisplayAlbumMode ? Source::Cd : (http ? Source::Http : Source::Ftp);
    ShowReceiveConnecting(mf);
    if (!mf.WebReceiveGetFlag) {
        mf.WebFtpReadCnt = 0;
        mf.WebReceiveFetched.clear();
        if (FetchReceiveList(mf, source, listName)) mf.WebReceiveGetFlag = true;
    }
    mf.SetCaption(mf.DialogName);
    if (!mf.WebReceiveGetFlag) return;

    // The list, read again from the program folder on every call.
    const QByteArray bytes = ReadListFile(FixedToStr(mf.TolvexJExePath) + listName);
    QStringList locals;
    QStringList remotes;
    if (http) {
        const ReceiveList2 list = ParseReceiveList2(bytes);
        locals = list.local;
        remotes = list.remote;
    } else {
        locals = ParseReceiveList(bytes);
        remotes = locals;
    }
    mf.ListBox->Clear();
    if (http) mf.ListBox2->Clear();
    for (qsizetype i = 0; i < locals.size(); ++i) {
        mf.ListBox->Add(http ? remotes[i] : locals[i]);
        if (http) mf.ListBox2->Add(locals[i]);
    }
    mf.WebReceiveFetched.resize(std::size_t(locals.size()), false);

    const std::array<AlbumSlot, kAlbumSlots> cells = AlbumSlots(mf);
    for (int s = 0; s < kWebAlbumSlots; ++s) {
        const AlbumSlot& slot = cells[std::size_t(s)];
        slot.label->SetCaption(QString());
        slot.image->Picture()->Assign(nullptr);
        slot.label->Repaint();
        slot.image->Repaint();
    }
    for (int s = 0; s < kWebAlbumSlots; ++s) {
        const AlbumSlot& slot = cells[std::size_t(s)];
        const int e = t + s;
        if (e < 0 || e >= locals.size()) continue;
        const QString& name = locals[e];
        const bool usable = ReceivedNameUsable(name, ReceivedImageExtensions()) &&
                            (!http || ReceivedNameUsable(remotes[e], ReceivedImageExtensions()));
        if (!usable) {
            mf.DebugString(QStringLiteral("received list: refused entry ") + QString::number(e));
        } else if (!mf.WebReceiveFetched[std::size_t(e)]) {
            if (FetchReceivedImage(mf, source, slot, name, remotes[e])) {
                mf.WebReceiveFetched[std::size_t(e)] = true;
                mf.WebFtpReadCnt = std::max(mf.WebFtpReadCnt, e + 1);
            }
        }
        ShowReceivedSlot(mf, slot, name, usable);
    }
}

}  // namespace

void TMf::DisplayAlbumWebFtp() { DisplayReceivedAlbum(*this, false); }

void TMf::DisplayAlbumWebHttp() { DisplayReceivedAlbum(*this, true); }

bool TMf::QueryOperationWebFtp(const char16_t* wcWebUserID)
{
    const QString code = wcWebUserID ? QString::fromUtf16(wcWebUserID) : QString();
    if (!OperationCodeUsable(code)) return false;
    if (!FtpConnect()) return false;
    FtpTotalByte = 0;
    const bool ok = myFtpGetFile(QStringLiteral("/tolvexj/userid/") + code + u'/' + kListName,
                                 FixedToStr(TolvexJExePath) + kListName);
    FtpDisconnect();
    return ok;
}
