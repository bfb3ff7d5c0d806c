/*
 * Carries a data update from the user's choice in the notice to the installed package. OK leads
 * into GetUpdateDataFile, which gathers settings, address and proxy, takes the folder lock and
 * writes the offered version text as pending. FetchAndInstall then does the HEAD, the GET, the
 * size and signature checks and the install. Its Outcome decides whether the pending text is
 * applied or dropped, which message appears and how the dialog closes. Cancel arrives while the
 * transfer is still on the call stack, so CancelFlag is shared state, read by the progress
 * callback and again after the requests.
 */
#include "web/UpdateData.h"

#include "mainwindow/Main.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/ServiceSettings.h"
#include "platform/Signature.h"
#include "update/PackageInstall.h"
#include "update/PackageUrl.h"
#include "update/UpdateCommandLine.h"
#include "update/UpdateSettings.h"
#include "update/VersionFiles.h"
#include "web/VersionCheck.h"

#include <QLabel>

TUpdateDataForm* UpdateDataForm = nullptr;


namespace {

const QString kFailedText = QStringLiteral("データの更新を完了できませんでした。データは変更されていません。");
const QString kUnsignedText =
    QStringLiteral("データの署名を確認できなかったため、データを更新しませんでした。");

void RemovePackageFile(const QString& path)
{
    // A negative attribute value means there is no such file, so a run that stopped before the
    // download has nothing to delete.
    if (FileGetAttr(path) < 0) return;
    FileSetReadOnly(path, false);
    DeleteFile(path);
}

}  // namespace

TUpdateDataForm::TUpdateDataForm(QWidget* owner)
    : TUpdateNoticeForm(owner, QStringLiteral("今すぐアップデート"), 217),
      IdHTTP1(std::make_unique<net::HttpClient>(net::RequestProfile::Indy))
{
    ProgressBar1 = new TProgressBar(Panel1);
    ProgressBar1->SetBounds(24, 56, 217, 17);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->SetMin(0);
    ProgressBar1->SetMax(100);
    ProgressBar1->Hide();

    CancelBtn = new TButton(this, QStringLiteral("キャンセル "));
    // Same bounds as OkBtn, so once shown and raised it covers OK for the length of the download.
    CancelBtn->SetBounds(110, 160, 75, 25);
    CancelBtn->SetModalResult(mrCancel);
    CancelBtn->Hide();
    CancelBtn->OnClick = std::bind_front(&TUpdateDataForm::CancelBtnClick, this);

    PleaseWaitPanel = new TPanel(Panel1);
    PleaseWaitPanel->SetBounds(24, 24, 217, 57);
    // The filled background hides what lies beneath: the panel spans y 24 to 81, over both radio
    // buttons and the progress bar.
    PleaseWaitPanel->setAutoFillBackground(true);
    auto* caption = new QLabel(QStringLiteral("しばらくお待ちください。 "), PleaseWaitPanel);
    caption->setAlignment(Qt::AlignCenter);
    caption->setGeometry(0, 0, 217, 57);
    PleaseWaitPanel->Hide();

    OkBtn->OnClick = std::bind_front(&TUpdateDataForm::OkBtnClick, this);
}

TUpdateDataForm::~TUpdateDataForm() = default;

void TUpdateDataForm::OkBtnClick(TObject*)
{
    if (RadioButton1->Checked()) {
        // Cleared before the transfer starts, otherwise a cancel from an earlier attempt would end
        // this one at its first check.
        CancelFlag = false;
        CancelBtn->Show();
        CancelBtn->raise();
        ProgressBar1->Show();
        const bool installed = GetUpdateDataFile();
        // A failed or cancelled update closes the dialog as well; any message has already been
        // shown inside GetUpdateDataFile.
        SetModalResult(installed ? mrOk : mrCancel);
    } else if (RadioButton2->Checked()) {
        SetModalResult(mrCancel);
    }
    DummyEdit->SetFocus();
}

void TUpdateDataForm::CancelBtnClick(TObject*)
{
    // Runs inside the transfer: it ends at its next wake-up.
    IdHTTP1->Cancel();
    // Takes effect up to the check that follows the signature check; after that nothing reads the
    // flag, and the install runs to its end.
    CancelFlag = true;
}

bool TUpdateDataForm::GetUpdateDataFile()
{
    const QString folder = Mf ? FixedToStr(Mf->TolvexJExePath) : QString();
    const TUpdateSettings settings = ReadUpdateSettings();
    const QString code = Mf ? UsableWebUserCode(FixedToStr(Mf->WebUserID)) : QString();
    const QString url = PackageUrl(settings.Servers, QStringLiteral("TolvexViewer"), code, TPackageKind::Data);

    // The proxy of the version check that offered this package.
    net::NetProxy proxy;
    // MainProgramProxy leaves the proxy direct when the port cannot be read, so proxyOk must stop
    // the update below, or it would go out without the proxy the user set.
    const bool proxyOk = !Mf || MainProgramProxy(Mf->ProxyMode, Mf->ProxyHttpAdr, Mf->ProxyHttpPort, proxy) == TProxyPort::Ok;
    if (!Mf) proxy.kind = net::ProxyKind::Direct;
    IdHTTP1->SetProxy(proxy);
    net::NetUiOptions ui;
    ui.allowInput = {QPointer<QWidget>(CancelBtn)};
    IdHTTP1->SetUi(ui);

    ProgressBar1->Show();
    // Branches below that only log keep this value and end in the general failure message.
    Outcome outcome = Outcome::Failed;
    const QString packagePath = folder + PackageFileName(TPackageKind::Data);
    // The program folder's install lock, from the offered text to the
    // package's removal: the update program's package file and offered
    // text, of the same names, are never touched by this one.
    TStagedInstall folderLock(folder, kUpdateInstallTag);
    // Without Mf the folder is empty, so this branch is taken and the later ones can use Mf
    // unchecked.
    if (folder.isEmpty() || url.isEmpty()) {
        if (Mf) Mf->DebugString(QStringLiteral("data update: no product server set"));
    } else if (!proxyOk) {
        Mf->DebugString(QStringLiteral("data update: the proxy port is not a number: ") + Mf->ProxyHttpPort);
    } else if (!folderLock.Hold()) {
        Mf->DebugString(QStringLiteral("data update: another install holds the program folder"));
        if (folderLock.Busy()) outcome = Outcome::Busy;
    } else if (!WriteVersionFile(PendingVersionFilePath(folder, TPackageKind::Data), OfferedVersionText)) {
        Mf->DebugString(QStringLiteral("data update: cannot write the offered version text"));
    } else {
        outcome = FetchAndInstall(folderLock, url, packagePath, settings.PackagePublicKey);
        // The offered text becomes the installed version with its package alone.
        if (outcome != Outcome::Installed || !ApplyPendingVersionFile(folder, TPackageKind::Data))
            DropPendingVersionFile(folder, TPackageKind::Data);
    }
    // Our package never stays behind, installed or not.
    if (folderLock.Held()) RemovePackageFile(packagePath);
    // Released only after the package file is gone, so the next holder of the lock does not find
    // it or have its own file deleted.
    folderLock.Release();
    ProgressBar1->Hide();
    PleaseWaitPanel->Hide();

    // Installed and Cancelled end without a message.
    if (outcome == Outcome::Failed || outcome == Outcome::Unsigned || outcome == Outcome::Busy)
        MessageBox(this,
                   outcome == Outcome::Unsigned ? kUnsignedText
                   : outcome == Outcome::Busy   ? kInstallBusyText
                                                : kFailedText,
                   kUpdateNoticeCaption, MB_OK | MB_ICONWARNING | MB_TOPMOST);
    return outcome == Outcome::Installed;
}

TUpdateDataForm::Outcome TUpdateDataForm::FetchAndInstall(TStagedInstall& folderLock, const QString& url,
                                                          const QString& packagePath, const QString& publicKey)
{
    const auto log = [](const QString& text) {
        // The address contains the user code, so each text is masked before it reaches the log.
        if (Mf)
            Mf->DebugString(QStringLiteral("data update: ") + MaskedUserCode(text, FixedToStr(Mf->WebUserID)));
    };
    QByteArray key;
    // The decoded key is not used further; this stops a run without a usable key before any
    // request goes out. The check below takes the key's text.
    if (!DecodeSigningPublicKey(publicKey, key)) {
        log(QStringLiteral("no package key in the settings"));
        return Outcome::Unsigned;
    }
    // The HEAD goes out with redirects as designed (not followed); the GET follows them.
    net::NetResult head;
    IdHTTP1->SetFollowRedirects(false);
    if (!IdHTTP1->Head(url, head)) {
        log(QStringLiteral("HEAD ") + head.ErrorText());
        // A cancelled request fails too, so the flag tells the two cases apart.
        return CancelFlag ? Outcome::Cancelled : Outcome::Failed;
    }
    if (CancelFlag) return Outcome::Cancelled;

    bool begun = false;
    IdHTTP1->SetProgress([this, &begun](std::int64_t received, std::int64_t total) {
        // Begins at the first callback, and again when a positive total differs from the expected
        // one. For example, a first call with total 0 begins with 0, and a later one with total
        // 4000 begins again with 4000.
        if (!begun || (total > 0 && total != progress_.Expected())) {
            begun = true;
            IdHTTP1WorkBegin(total);
        }
        IdHTTP1Work(received);
        return !CancelFlag;
    });
    IdHTTP1->SetFollowRedirects(true);
    net::NetResult get;
    const bool got = IdHTTP1->GetFile(url, packagePath, get);
    // The callback holds a reference to the local begun, so it must be removed before this method
    // returns; the client outlives the call.
    IdHTTP1->SetProgress({});
    IdHTTP1WorkEnd();
    // Tested before the result of the GET, so that a cancelled transfer is not reported as a
    // failure.
    if (CancelFlag) return Outcome::Cancelled;
    if (!got) {
        log(QStringLiteral("GET ") + get.ErrorText());
        return Outcome::Failed;
    }
    // Complete: the size the GET announced, and the HEAD's when it gave one.
    const std::int64_t size = FileSize(packagePath);
    // A negative length means none was announced and is skipped. With 1000 from the GET and -1
    // from the HEAD, a file of 1000 bytes passes and one of 990 fails.
    if ((get.announced >= 0 && size != get.announced) || (head.announced >= 0 && size != head.announced)) {
        log(QStringLiteral("size %1 differs from the announced length").arg(size));
        return Outcome::Failed;
    }

    const TPackageSignature signature = CheckPackageSignature(*IdHTTP1, url, packagePath, publicKey,
                                                              TPackageKind::Data, FixedToStr(Mf->TolvexJExePath));
    if (CancelFlag) return Outcome::Cancelled;
    if (signature == TPackageSignature::Older) {
        log(QStringLiteral("the package is older than the installed data"));
        return Outcome::Failed;
    }
    if (signature == TPackageSignature::Unreadable) {
        log(QStringLiteral("the installed data_structure.xml cannot be read"));
        return Outcome::Failed;
    }
    if (signature == TPackageSignature::NotOffered) {
        log(QStringLiteral("the package is not signed as the offered version"));
        return Outcome::Failed;
    }
    // The three results handled above end as Failed; whatever else is not Valid ends as Unsigned,
    // which has its own message.
    if (signature != TPackageSignature::Valid) {
        log(QStringLiteral("the signature is missing or does not verify"));
        return Outcome::Unsigned;
    }

    ProgressBar1->Hide();
    PleaseWaitPanel->Show();
    PleaseWaitPanel->raise();
    // Painted at once, because the install runs inside this call, before control returns to the
    // dialog's loop.
    PleaseWaitPanel->Repaint();
    // Works under the lock the caller already holds. Replace swaps the whole texture folder,
    // whereas the local import in TMf::ExecuteUnzip32 uses Merge.
    const TInstallResult installed = InstallDataPackage(folderLock, FixedToStr(Mf->TolvexJExePath), packagePath,
                                                        TTextureFolder::Replace, Mf->WindowsLanguage);
    if (installed == TInstallResult::Busy) {
        log(QStringLiteral("another install holds the program folder"));
        return Outcome::Busy;
    }
    if (installed != TInstallResult::Installed) {
        log(QStringLiteral("the package was refused or could not be installed"));
        return Outcome::Failed;
    }
    return Outcome::Installed;
}

void TUpdateDataForm::IdHTTP1WorkBegin(std::int64_t expected) { progress_.Begin(ProgressBar1, expected); }

// The transfer layer lets the window's events run between its callbacks.
void TUpdateDataForm::IdHTTP1Work(std::int64_t count) { progress_.Work(ProgressBar1, count); }

void TUpdateDataForm::IdHTTP1WorkEnd() { ProgressBar1->SetPosition(0); }
