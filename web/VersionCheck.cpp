// The version check at start-up and after a local package import, the
// hand-over to the update program, and the import of the local data package
// "update.zip" from the hidden spot of the background pictures.

#include "web/VersionCheck.h"

#include "files/FileAc.h"
#include "mainwindow/Main.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/ProgramInfo.h"
#include "platform/Process.h"
#include "platform/ServiceSettings.h"
#include "update/PackageInstall.h"
#include "update/UpdateCommandLine.h"
#include "web/UpdateData.h"
#include "web/UpdateSystem.h"

#include <QFileInfo>
#include <QTimer>

#include <memory>

namespace {

// A version file is a few lines; a bigger body is not one.
constexpr std::int64_t kMaxVersionBodyBytes = 64 * 1024;
const QString kNoProxyArgument = QStringLiteral("X");

QString ProgramFolderOf(const TMf& mf) { return FixedToStr(mf.TolvexJExePath); }

TPackageKind KindOfVersionFile(int iNumber) { return iNumber == 0 ? TPackageKind::System : TPackageKind::Data; }
QString VersionFileName(int iNumber) { return VersionFileName(KindOfVersionFile(iNumber)); }

// The legacy signatures' value buffers, filled from one read of a text.
void CopyValues(const TDataStructureValues& values, char16_t* cVersion, char16_t* cLastVersion, char16_t* cUpdate)
{
    if (cVersion) StrToFixed(cVersion, kVersionValueChars, values.Version);
    if (cLastVersion) StrToFixed(cLastVersion, kVersionValueChars, values.LastVersion);
    if (cUpdate) StrToFixed(cUpdate, kVersionValueChars, values.Update);
}

}  // namespace

QString DataStructureUrl(const QString& productServer, const QString& userCode, const QString& fileName)
{
    if (productServer.isEmpty()) return QString();
    return productServer + QStringLiteral("/tolvexj-win/tolvexviewer/") + UsableWebUserCode(userCode) + u'/' + fileName;
}

TProxyPort MainProgramProxy(bool proxyMode, const QString& proxyHost, const QString& proxyPort, net::NetProxy& proxy)
{
    proxy = net::NetProxy();
    proxy.kind = net::ProxyKind::Direct;
    if (!proxyMode) return TProxyPort::Ok;
    int port = 0;
    const TProxyPort read = ReadProxyPort(proxyPort.trimmed(), port);
    if (read != TProxyPort::Ok) return read;
    proxy.kind = net::ProxyKind::Named;
    proxy.host = proxyHost.trimmed();
    proxy.port = QString::number(port > 0 ? port : net::kProxyPortForHostAlone);
    return TProxyPort::Ok;
}

QStringList UpdateProgramArguments(const QString& title, bool proxyMode, const QString& proxyHost,
                                   const QString& proxyPort, bool newerData, const QString& userCode)
{
    QString host = kNoProxyArgument, port = kNoProxyArgument;
    if (proxyMode) {
        net::NetProxy proxy;
        if (!proxyHost.trimmed().isEmpty()) host = proxyHost.trimmed();
        port = MainProgramProxy(true, proxyHost, proxyPort, proxy) == TProxyPort::Ok ? proxy.port : proxyPort.trimmed();
    }
    return {title, host, port, newerData ? QStringLiteral("1") : QStringLiteral("0"), userCode};
}

QString MaskedUserCode(const QString& text, const QString& userCode)
{
    if (userCode.isEmpty()) return text;
    QString masked = text;
    return masked.replace(userCode, QStringLiteral("********"));
}

bool InLocalPackageSpot(int x, int y) { return y >= 480 && y <= 505 && x >= 130 && x <= 250; }

bool TMf::ConvertDataStructureXml(const char16_t* wcBuffer, char16_t* cVersion, char16_t* cLastVersion,
                                  char16_t* cUpdate)
{
    if (!wcBuffer || !wcBuffer[0]) return false;
    TDataStructureValues values;
    const bool found = ScanDataStructureText(VersionText(FixedToStr(wcBuffer, std::size_t(kVersionTextChars))), values);
    CopyValues(values, cVersion, cLastVersion, cUpdate);
    // Whether the versions are numbers is for the check to decide.
    return found;
}

namespace {

// The web copy of version file iNumber, read as the update program reads the
// pending text; false when it could not be fetched or is empty.
bool FetchOfferedVersionText(TMf& mf, int iNumber, QString& text)
{
    text.clear();
    if (iNumber < 0 || iNumber >= kDataStructureTexts) return false;
    const QString url = DataStructureUrl(ReadServiceSettings().ProductServer,
                                         FixedToStr(mf.WebUserID), VersionFileName(iNumber));
    if (url.isEmpty()) {
        mf.DebugString(QStringLiteral("HttpDataStructureXml: no product server set"));
        return false;
    }
    mf.CheckInternetProxy(mf.ProxyMode, mf.ProxyHttpAdr, mf.ProxyHttpPort, mf.ProxyFtpAdr, mf.ProxyFtpPort,
                       mf.ProxyUserName, mf.ProxyPassword);
    net::NetProxy proxy;
    if (MainProgramProxy(mf.ProxyMode, mf.ProxyHttpAdr, mf.ProxyHttpPort, proxy) != TProxyPort::Ok) {
        mf.DebugString(QStringLiteral("HttpDataStructureXml: proxy port is not a number: ") + mf.ProxyHttpPort);
        return false;
    }
    mf.IdHTTP1->SetProxy(proxy);
    mf.IdHTTP1->SetFollowRedirects(false);
    QByteArray body;
    net::NetResult result;
    if (!mf.IdHTTP1->Get(url, body, result, kMaxVersionBodyBytes)) {
        mf.DebugString(QStringLiteral("HttpDataStructureXml: ") + VersionFileName(iNumber) + QStringLiteral(": ") +
                       MaskedUserCode(result.ErrorText(), FixedToStr(mf.WebUserID)));
        return false;
    }
    // The buffer keeps the text as it is read, which is the text stored.
    text = OfferedVersionText(body);
    StrToFixed(mf.DataStructureBuffer[iNumber], text);
    return !text.isEmpty();
}

}  // namespace

bool TMf::HttpDataStructureXml(int iNumber, char16_t* cVersion, char16_t* cLastVersion, char16_t* cUpdate)
{
    QString text;
    if (!FetchOfferedVersionText(*this, iNumber, text)) return false;
    TDataStructureValues values;
    const bool found = ScanDataStructureText(text, values);
    CopyValues(values, cVersion, cLastVersion, cUpdate);
    return found;
}

bool TMf::HddDataStructureXml(int iNumber, char16_t* cVersion, char16_t* cLastVersion, char16_t* cUpdate)
{
    if (iNumber < 0 || iNumber >= kDataStructureTexts) return false;
    QString text;
    if (!ReadVersionFileText(JoinPath(ProgramFolderOf(*this), VersionFileName(iNumber)), text)) return false;
    TDataStructureValues values;
    const bool found = ScanDataStructureText(text, values);
    CopyValues(values, cVersion, cLastVersion, cUpdate);
    return found;
}

namespace {

// The offered text of version file iNumber as fetched last, written where
// path says (a pending file).
bool WriteOfferedText(TMf& mf, int iNumber, const QString& path)
{
    const bool ok = WriteVersionFile(path, FixedToStr(mf.DataStructureBuffer[iNumber]));
    if (!ok) mf.DebugString(QStringLiteral("cannot write ") + path.mid(path.lastIndexOf(u'/') + 1));
    return ok;
}

enum class VersionOffer { Current, Newer, NotANumber };

// Whether the web copy of version file iNumber is newer than the local one;
// a version of either copy that is not a number, or a local copy that
// cannot be read, stops the whole check. Each text is read once, and its
// values go from that read to the decision.
VersionOffer NewerVersionOffered(TMf& mf, int iNumber)
{
    QString offered;
    TDataStructureValues web;
    if (!FetchOfferedVersionText(mf, iNumber, offered) || !ScanDataStructureText(offered, web))
        return VersionOffer::Current;
    int webVersion = 0;
    if (!ReadVersionNumbers(web, webVersion)) return VersionOffer::NotANumber;
    TDataStructureValues local;
    int localVersion = 0;
    switch (ReadVersionFile(JoinPath(ProgramFolderOf(mf), VersionFileName(iNumber)), local, localVersion)) {
    case TVersionFile::Missing: return VersionOffer::Newer;
    case TVersionFile::Unreadable: return VersionOffer::NotANumber;
    case TVersionFile::Read: break;
    }
    return localVersion < webVersion ? VersionOffer::Newer : VersionOffer::Current;
}

template <typename Form>
int ShowCentred(TMf& mf, Form& form)
{
    form.SetLeft(mf.Width() / 2 - form.Width() / 2 + mf.Left());
    form.SetTop(mf.Height() / 2 - form.Height() / 2 + mf.Top());
    return form.ShowModal();
}

}  // namespace

bool TMf::StartUpdateProgram(bool bNewerData)
{
    CheckInternetProxy(ProxyMode, ProxyHttpAdr, ProxyHttpPort, ProxyFtpAdr, ProxyFtpPort, ProxyUserName,
                       ProxyPassword);
    // Only the program folder's own update program, never one of the current folder.
    const QString program = JoinPath(ProgramFolderOf(*this), UpdateProgramFileName());
    const QFileInfo info(program);
    if (!info.exists()) {
        DebugString(QStringLiteral("update program not found: ") + program);
        return false;
    }
    const QStringList arguments = UpdateProgramArguments(ExecuteName, ProxyMode, ProxyHttpAdr, ProxyHttpPort,
                                                         bNewerData, FixedToStr(WebUserID));
    if (!info.isFile() || !StartDetachedProgram(program, arguments)) {
        DebugString(QStringLiteral("update program could not be started: ") + program);
        MessageBox(this, QStringLiteral("アップデートプログラムを起動できませんでした。"), QStringLiteral("更新通知"),
                   MB_OK | MB_ICONWARNING | MB_TOPMOST);
        return false;
    }
    DebugString(QStringLiteral("update program started"));
    return true;
}

void TMf::DisplayMainImage()
{
    if (UpdateExecuteFlag) return;
    char16_t code[kWebUserCodeCapacity] = {};
    if (!PFileAc || !PFileAc->UserAuthernticationFileRead(code)) return;
    // Only a well-formed code goes into an address or onto a command line.
    StrToFixed(WebUserID, UsableWebUserCode(FixedToStr(code)));

    const VersionOffer data = NewerVersionOffered(*this, 1);
    const VersionOffer program = data == VersionOffer::NotANumber ? data : NewerVersionOffered(*this, 0);
    if (program == VersionOffer::NotANumber) {
        // Nothing is offered, and a later call checks again.
        DebugString(QStringLiteral("version check: a version is not a number"));
        return;
    }
    const bool newerData = data == VersionOffer::Newer;
    const bool newerProgram = program == VersionOffer::Newer;
    DebugString(QStringLiteral("version check: program %1, data %2")
                    .arg(newerProgram ? QStringLiteral("newer") : QStringLiteral("current"),
                         newerData ? QStringLiteral("newer") : QStringLiteral("current")));

    if (newerProgram) {
        // A newer program, whatever the answer, means no data update in this run.
        auto form = std::make_unique<TUpdateSystemForm>(this);
        // The offered texts wait beside the version files; the update
        // program puts each in place once its package is installed, so a run
        // that stops half-way leaves the old versions, offered again.
        const QString folder = ProgramFolderOf(*this);
        const auto offer = [&](int iNumber, bool offered) {
            const TPackageKind kind = KindOfVersionFile(iNumber);
            if (!offered || !WriteOfferedText(*this, iNumber, PendingVersionFilePath(folder, kind)))
                DropPendingVersionFile(folder, kind);
        };
        if (ShowCentred(*this, *form) != mrCancel) {
            offer(0, true);
            offer(1, newerData);
            if (StartUpdateProgram(newerData)) {
                // The program ends through its normal close once control is back
                // in the message loop (at start-up, before the window is shown).
                TerminateRequested = true;
                QTimer::singleShot(0, this, [this] { close(); });
            } else {
                offer(0, false);
                offer(1, false);
            }
        }
    } else if (newerData) {
        // The form records the offered text as the installed version only
        // with a package signed as that version.
        auto form = std::make_unique<TUpdateDataForm>(this);
        form->OfferedVersionText = FixedToStr(DataStructureBuffer[1]);
        ShowCentred(*this, *form);
    }
    UpdateExecuteFlag = true;
}

namespace {

// Asks before a local package replaces files of the user's scenes; true when
// none would be replaced or the user agrees.
bool ApproveSceneReplacement(TMf& mf, const QStringList& replaced)
{
    // The scene folders: the working and backup sides and the top folders of
    // the selection screen.
    QStringList sceneFolders{QStringLiteral("ワーキング/"), QStringLiteral("バックアップ/")};
    for (int i = 0; i < std::min(mf.TopItemsTotal, kTopFolderSlots); ++i)
        if (!mf.TopItemsFirstDir[i].isEmpty()) sceneFolders << mf.TopItemsFirstDir[i];
    QStringList scenes;
    for (const QString& relative : replaced)
        for (const QString& folder : sceneFolders)
            if (relative.startsWith(folder, Qt::CaseInsensitive)) {
                scenes << relative;
                break;
            }
    if (scenes.isEmpty()) return true;
    constexpr int kShown = 10;
    QString text = QStringLiteral("update.zipには、既存の物件を上書きするファイルが%1個あります。\n").arg(scenes.size());
    for (int i = 0; i < std::min<int>(int(scenes.size()), kShown); ++i) text += QLatin1Char('\n') + scenes.at(i);
    if (scenes.size() > kShown) text += QStringLiteral("\nほか %1 個").arg(scenes.size() - kShown);
    text += QStringLiteral("\n\n上書きして取り込みますか?");
    return MessageBox(&mf, text, QStringLiteral("最新データ"), MB_YESNO | MB_ICONWARNING | MB_TOPMOST) == IDYES;
}

}  // namespace

bool TMf::QueryUnzip32()
{
    return FileGetAttr(JoinPath(ProgramFolderOf(*this), kLocalDataPackage)) >= 0;
}

bool TMf::ExecuteUnzip32()
{
    if (!QueryUnzip32()) return false;
    if (MessageBox(this, QStringLiteral("最新データ(update.zip)があります。取り込みますか?"),
                   QStringLiteral("最新データ"), MB_YESNO | MB_ICONWARNING | MB_TOPMOST) != IDYES)
        return false;
    const QString folder = ProgramFolderOf(*this);
    const QString package = JoinPath(folder, kLocalDataPackage);
    // Checked, staged and only then moved into place; the textures stay and
    // receive the package's files. The unsigned package never writes the
    // version files, and replaces a scene only when the user says so.
    TDataPackageChecks checks;
    checks.RefusedNames = {kSystemStructureFile, kDataStructureFile};
    checks.ApproveReplaced = [this](const QStringList& replaced) { return ApproveSceneReplacement(*this, replaced); };
    const TInstallResult result =
        InstallDataPackage(folder, package, TTextureFolder::Merge, WindowsLanguage, {}, checks);
    if (result == TInstallResult::Declined) {
        DebugString(QStringLiteral("update.zip not imported: the user kept the scenes"));
        return false;
    }
    if (result != TInstallResult::Installed) {
        DebugString(QStringLiteral("update.zip not imported"));
        MessageBox(this,
                   result == TInstallResult::Busy
                       ? kInstallBusyText
                       : QStringLiteral("update.zipを取り込めませんでした。データは変更されていません。"),
                   QStringLiteral("最新データ"), MB_OK | MB_ICONWARNING | MB_TOPMOST);
        return false;
    }
    FileSetReadOnly(package, false);
    DeleteFile(package);
    return true;
}


void TMf::MainImageMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y)
{
    if (Button != mbLeft) return;
    TimerFlag = false;
    if (InLocalPackageSpot(X, Y) && ExecuteUnzip32()) {
        SetTopFolder();
        // The folder column and the album show what the rescan found.
        if (SelectPanel && SelectPanel->Visible()) DisplaySelectImage();
        DisplayMainImage();
    }
    TimerFlag = true;
}

void TMf::AttachBackgroundPress()
{
    for (TImage* image : {MainImage, SimBackImage, SelectBackImage})
        if (image)
            image->OnMouseDown = std::bind_front(&TMf::MainImageMouseDown, this);
}
