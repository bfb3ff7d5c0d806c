// The package operations of the update program's window: one package
// fetched, verified and installed, and what the user is told when one fails.

#include "platform/Files.h"
#include "platform/Net.h"
#include "platform/Registry.h"
#include "platform/Signature.h"
#include "update/PackageInstall.h"
#include "update/Update.h"
#include "update/UpdateSettings.h"
#include "update/VersionFiles.h"

#include <QFile>

// GetPackage stores this as stopText_ for a port text that is no number: "X" gives 'X' is not a
// valid integer value.
QString NotAnIntegerText(const QString& text) { return QStringLiteral("'%1' is not a valid integer value").arg(text); }

namespace {

// "Brevant\TolvexJ\Infomation\<value>" in the settings file, as the file holds it.
QString SettingText(const QString& value)
{
    return QStringLiteral("設定ファイル %1 の [Software] に Brevant\\TolvexJ\\Infomation\\%2 を書き加えてください。")
        .arg(RegistryFilePath(), value);
}

// Returns the cause alone; UpdateFailureText puts the package's kind in front. Installed and
// Cancelled are not failures and give an empty text.
QString CauseText(const TPackageFailure& failure, const QString& appName)
{
    // Decides which setting the NoServer text tells the user to add: WebProductServer for these
    // two application names, WebDownloadServer for others.
    const bool productServer = appName == QLatin1String("TolvexViewer") || appName == QLatin1String("Vuxt");
    switch (failure.Outcome) {
    case TPackageOutcome::NoServer:
        return QStringLiteral("ダウンロードサーバーが設定されていません。") +
               SettingText(productServer ? QStringLiteral("WebProductServer") : kDownloadServerValue);
    case TPackageOutcome::NoKey:
        return QStringLiteral("パッケージの署名を確かめる鍵が設定されていません。") + SettingText(kPackagePublicKeyValue);
    case TPackageOutcome::NoConnection: return QStringLiteral("サーバーに接続できませんでした。");
    case TPackageOutcome::ServerRefused:
        return QStringLiteral("サーバーからパッケージを取得できませんでした（HTTP %1）。").arg(failure.HttpCode);
    case TPackageOutcome::Incomplete: return QStringLiteral("パッケージのダウンロードが途中で終わりました。");
    case TPackageOutcome::Unsigned: return QStringLiteral("パッケージの署名を確認できませんでした。");
    case TPackageOutcome::WrongKind: return QStringLiteral("署名が別の種類のパッケージのものです。");
    case TPackageOutcome::Older: return QStringLiteral("インストール済みのものより古いバージョンのパッケージです。");
    case TPackageOutcome::VersionUnreadable:
        return QStringLiteral("インストール済みのバージョンファイル（%1）を読めません。")
            .arg(VersionFileName(failure.Kind));
    case TPackageOutcome::NotOffered:
        return QStringLiteral("提供されたバージョンがパッケージの署名と一致しません。");
    case TPackageOutcome::BadArchive: return QStringLiteral("パッケージが壊れています。");
    case TPackageOutcome::Refused: return QStringLiteral("パッケージに書き込めないファイルが含まれています。");
    case TPackageOutcome::Busy: return kInstallBusyText;
    case TPackageOutcome::WriteFailed: return QStringLiteral("プログラムフォルダーに書き込めませんでした。");
    case TPackageOutcome::Installed:
    case TPackageOutcome::Cancelled: break;
    }
    return QString();
}

}  // namespace

// Starts with a general sentence and adds one line per failure, in list order; an empty list
// leaves just that sentence.
QString UpdateFailureText(const QList<TPackageFailure>& failures, const QString& appName)
{
    QString text = QStringLiteral("アップデートを完了できませんでした。");
    for (const TPackageFailure& failure : failures)
        text += QLatin1Char('\n') +
                (failure.Kind == TPackageKind::System ? QStringLiteral("プログラム: ") : QStringLiteral("データ: ")) +
                CauseText(failure, appName);
    return text;
}

// True means there is no failure to report, which includes a cancelled run. outcome_ keeps the
// exact result. A bad proxy port also comes back as Cancelled, so it gives true here and is told
// apart by stopped_.
bool TMf::GetSystemZip()
{
    outcome_ = GetPackage(TPackageKind::System);
    return outcome_ == TPackageOutcome::Installed || outcome_ == TPackageOutcome::Cancelled;
}

bool TMf::GetDataZip()
{
    outcome_ = GetPackage(TPackageKind::Data);
    return outcome_ == TPackageOutcome::Installed || outcome_ == TPackageOutcome::Cancelled;
}

// Checks what can be checked locally first (cancel, server, key, proxy port, a writable package
// file) and only then lets FetchAndInstall use the network. The early returns come before the
// progress bar is shown and the package file is created, so they have nothing to undo.
TPackageOutcome TMf::GetPackage(TPackageKind kind)
{
    // Cleared so that an HTTP code from an earlier package is not reported with this one.
    httpCode_ = 0;
    // Cancelled before the transfer: nothing is fetched, as a fetched
    // package would be discarded.
    if (CancelFlag) return TPackageOutcome::Cancelled;

    const TUpdateSettings settings = ReadUpdateSettings();
    const QString url = PackageUrl(settings.Servers, AppName, WebUserCode, kind);
    // No server or no key: not offered, nothing contacted.
    if (url.isEmpty()) return TPackageOutcome::NoServer;
    // Decoded here just to find out whether the key is usable; FetchAndInstall is given the
    // setting's text, not these bytes.
    QByteArray key;
    if (!DecodeSigningPublicKey(settings.PackagePublicKey, key)) return TPackageOutcome::NoKey;

    net::NetProxy proxy;
    switch (MakeUpdateProxy(ProxyFlag, ProxyAddress, ProxyPortText, proxy)) {
    case TProxyPort::Ok: break;
    case TProxyPort::NotANumber:
        // The conversion error ends the run here (see TimerTimer).
        stopped_ = true;
        stopText_ = NotAnIntegerText(ProxyPortText);
        return TPackageOutcome::Cancelled;
    // A number such as "70000" stops the run in the same way as a text that is no number, only
    // with another message.
    case TProxyPort::OutOfRange:
        stopped_ = true;
        stopText_ = QStringLiteral("'%1' is not a valid port number").arg(ProxyPortText);
        return TPackageOutcome::Cancelled;
    }
    http_->SetProxy(proxy);
    net::NetUiOptions ui;
    ui.allowInput = {QPointer<QWidget>(this)};
    http_->SetUi(ui);

    const QString packagePath = ProgramFolder + PackageFileName(kind);
    ProgressBar1->Show();
    // This value stands when the probe below cannot open the file, so an unwritable program folder
    // is reported without any transfer.
    TPackageOutcome outcome = TPackageOutcome::WriteFailed;
    {
        // The package file must be creatable before anything is asked.
        QFile probe(packagePath);
        // Truncate also empties a package file left from before. The probe is closed before the
        // download writes to the same path.
        if (probe.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            probe.close();
            outcome = FetchAndInstall(kind, url, packagePath, settings.PackagePublicKey);
        }
    }
    // The package file is removed whatever the outcome, also after a successful install; its
    // read-only attribute is cleared first.
    if (FileGetAttr(packagePath) >= 0) {
        FileSetReadOnly(packagePath, false);
        DeleteFile(packagePath);
    }
    ProgressBar1->Hide();
    // CancelFlag overrides the outcome, so an error met while the user was cancelling is not shown
    // as a failure.
    return CancelFlag ? TPackageOutcome::Cancelled : outcome;
}

// Maps a transfer's status to an outcome the user can be told about. Only an HTTP error stores
// httpCode_; the other outcomes have no code to show.
TPackageOutcome TMf::TransferFailure(const net::NetResult& result)
{
    switch (result.status) {
    case net::NetStatus::ConnectFailed:
    case net::NetStatus::Timeout:
    // This is the transfer's own NotOffered, reported as a missing connection. It is not
    // TPackageOutcome::NotOffered, which comes from the signature check.
    case net::NetStatus::NotOffered:
    case net::NetStatus::BadRequest: return TPackageOutcome::NoConnection;
    case net::NetStatus::HttpError:
        httpCode_ = int(result.httpCode);
        return TPackageOutcome::ServerRefused;
    case net::NetStatus::LocalFileError: return TPackageOutcome::WriteFailed;
    case net::NetStatus::Cancelled: return TPackageOutcome::Cancelled;
    default: return TPackageOutcome::Incomplete;
    }
}

// Runs HEAD, download, length check, signature check and install in that order, and each step
// relies on the one before: nothing is installed before the signature was found valid. CancelFlag
// is looked at after each network step and before its result, so a transfer broken off by the user
// reads as Cancelled, not as an error.
TPackageOutcome TMf::FetchAndInstall(TPackageKind kind, const QString& url, const QString& packagePath,
                                     const QString& publicKey)
{
    net::NetResult result;
    // The first HEAD does not follow redirects (a 3xx fails the package, as a
    // client that does not follow them reports it); from then on they are followed.
    http_->SetFollowRedirects(redirects_);
    const bool headOk = http_->Head(url, result);
    // Set before the result is looked at, so a failed first HEAD counts too. Being a member, it
    // also applies to the next package.
    redirects_ = true;
    http_->SetFollowRedirects(true);
    if (CancelFlag) return TPackageOutcome::Cancelled;
    if (!headOk) return TransferFailure(result);

    bool begun = false;
    http_->SetProgress([this, &begun](std::int64_t received, std::int64_t total) {
        // begun makes sure the bar is started once even when no length is announced. It is started
        // again when a different positive length turns up, as the old range would no longer fit.
        if (!begun || (total > 0 && total != progress_.Expected())) {
            begun = true;
            IdHTTP1WorkBegin(total);
        }
        IdHTTP1Work(received);
        // False once the user has cancelled, which tells the transfer to stop.
        return !CancelFlag;
    });
    const bool got = http_->GetFile(url, packagePath, result);
    // The callback holds a reference to the local begun, so it must be gone before this function
    // returns. It also keeps the signature check, which uses the same http_, from moving the bar.
    http_->SetProgress({});
    IdHTTP1WorkEnd();
    if (CancelFlag) return TPackageOutcome::Cancelled;
    if (!got) return TransferFailure(result);
    // A negative announced length means none was given, and the test is skipped. With 1000 bytes
    // announced and 900 in the file, the package is incomplete.
    if (result.announced >= 0 && FileSize(packagePath) != result.announced) return TPackageOutcome::Incomplete;

    // The signed manifest beside the package: this kind, not older than what
    // is installed, the version the main program was offered, and these very bytes.
    const TPackageSignature signature = CheckPackageSignature(*http_, url, packagePath, publicKey, kind, ProgramFolder);
    if (CancelFlag) return TPackageOutcome::Cancelled;
    switch (signature) {
    case TPackageSignature::Valid: break;
    case TPackageSignature::NoKey: return TPackageOutcome::NoKey;
    // A missing and an invalid signature give the user the same message.
    case TPackageSignature::Missing:
    case TPackageSignature::Invalid: return TPackageOutcome::Unsigned;
    case TPackageSignature::WrongKind: return TPackageOutcome::WrongKind;
    case TPackageSignature::Older: return TPackageOutcome::Older;
    case TPackageSignature::Unreadable: return TPackageOutcome::VersionUnreadable;
    case TPackageSignature::NotOffered: return TPackageOutcome::NotOffered;
    }

    if (kind == TPackageKind::Data) {
        ProgressBar1->Hide();
        PleaseWaitPanel->Show();
        // Painted at once, because the install starts in this same call, before control returns to
        // the event loop.
        PleaseWaitPanel->Repaint();
    }
    // A folder lock this window already holds is passed on to the installer; without one, the
    // overload that takes no lock is called.
    const TInstallResult installed = folderLock_ ? InstallPackage(*folderLock_, ProgramFolder, packagePath, kind, WindowsLanguage)
                                                 : InstallPackage(ProgramFolder, packagePath, kind, WindowsLanguage);
    switch (installed) {
    case TInstallResult::Installed: return TPackageOutcome::Installed;
    case TInstallResult::BadArchive: return TPackageOutcome::BadArchive;
    case TInstallResult::Refused:
    case TInstallResult::Declined: return TPackageOutcome::Refused;
    case TInstallResult::Busy: return TPackageOutcome::Busy;
    // Falls through to WriteFailed below, the same outcome as a package file that cannot be
    // created.
    case TInstallResult::MoveFailed: break;
    }
    return TPackageOutcome::WriteFailed;
}
