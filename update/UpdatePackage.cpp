// The package operations of the update program's window: one package
// fetched, verified and installed.

#include "platform/Files.h"
#include "platform/Net.h"
#include "platform/Signature.h"
#include "update/PackageInstall.h"
#include "update/Update.h"
#include "update/UpdateSettings.h"

#include <QFile>

bool MakeUpdateProxy(bool proxyFlag, const QString& host, const QString& portText, net::NetProxy& proxy)
{
    proxy = net::NetProxy();
    proxy.kind = net::ProxyKind::Direct;
    if (!proxyFlag) return true;
    int port = 0;
    if (!ReadProxyPort(portText, port)) return false;
    proxy.kind = net::ProxyKind::Named;
    proxy.host = host;
    if (port > 0) proxy.port = QString::number(port);
    return true;
}

bool TMf::GetSystemZip() { return GetPackage(TPackageKind::System); }
bool TMf::GetDataZip() { return GetPackage(TPackageKind::Data); }

bool TMf::GetPackage(TPackageKind kind)
{
    installed_ = false;
    // Cancelled before the transfer: nothing is fetched, as a fetched
    // package would be discarded.
    if (CancelFlag) return true;

    const TUpdateSettings settings = ReadUpdateSettings();
    const QString url = PackageUrl(settings.Servers, AppName, WebUserCode, kind);
    QByteArray key;
    // No server or no key: not offered, nothing contacted.
    if (url.isEmpty() || !DecodeSigningPublicKey(settings.PackagePublicKey, key)) return false;

    net::NetProxy proxy;
    if (!MakeUpdateProxy(ProxyFlag, ProxyAddress, ProxyPortText, proxy)) return false;
    http_->SetProxy(proxy);
    net::NetUiOptions ui;
    ui.allowInput = {QPointer<QWidget>(this)};
    http_->SetUi(ui);

    const QString packagePath = ProgramFolder + PackageFileName(kind);
    ProgressBar1->Show();
    bool ok = false;
    {
        // The package file must be creatable before anything is asked.
        QFile probe(packagePath);
        if (probe.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            probe.close();
            ok = FetchAndInstall(kind, url, packagePath, settings.PackagePublicKey);
        }
    }
    if (FileGetAttr(packagePath) >= 0) {
        FileSetReadOnly(packagePath, false);
        DeleteFile(packagePath);
    }
    ProgressBar1->Hide();
    return ok || CancelFlag;
}

bool TMf::FetchAndInstall(TPackageKind kind, const QString& url, const QString& packagePath,
                          const QString& publicKey)
{
    net::NetResult result;
    // The first HEAD does not follow redirects (a 3xx fails the package, as a
    // client that does not follow them reports it); from then on they are followed.
    http_->SetFollowRedirects(redirects_);
    const bool headOk = http_->Head(url, result);
    redirects_ = true;
    http_->SetFollowRedirects(true);
    if (!headOk || CancelFlag) return false;

    bool begun = false;
    http_->SetProgress([this, &begun](std::int64_t received, std::int64_t total) {
        if (!begun || (total > 0 && total != progress_.Expected())) {
            begun = true;
            IdHTTP1WorkBegin(total);
        }
        IdHTTP1Work(received);
        return !CancelFlag;
    });
    const bool got = http_->GetFile(url, packagePath, result);
    http_->SetProgress({});
    IdHTTP1WorkEnd();
    if (!got || CancelFlag) return false;
    if (result.announced >= 0 && FileSize(packagePath) != result.announced) return false;

    // The signed manifest beside the package: this kind, not older than what
    // is installed, and these very bytes.
    if (CheckPackageSignature(*http_, url, packagePath, publicKey, kind, ProgramFolder) != TPackageSignature::Valid)
        return false;
    if (CancelFlag) return false;

    if (kind == TPackageKind::Data) {
        ProgressBar1->Hide();
        PleaseWaitPanel->Show();
        PleaseWaitPanel->Repaint();
    }
    const TInstallResult installed = InstallPackage(ProgramFolder, packagePath, kind, WindowsLanguage);
    if (installed == TInstallResult::Busy) busy_ = true;
    installed_ = installed == TInstallResult::Installed;
    return installed_;
}
