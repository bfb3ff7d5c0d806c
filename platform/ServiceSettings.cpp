/*
 * Loads and stores the addresses and accounts of the web services in one registry key. Addresses
 * pass through the same normalization when read and when written, so a malformed one becomes empty
 * in either direction. Passwords are plain in the structs and go through the protection functions
 * on their way to and from the key. The two reader and writer pairs share the key but use separate
 * value names, so saving one group leaves the other alone.
 */
#include "platform/ServiceSettings.h"

#include "platform/Net.h"
#include "platform/Protect.h"
#include "platform/Registry.h"

namespace {

const QString kServiceKey = QStringLiteral("\\Software\\Brevant\\TolvexJ\\Infomation");

}  // namespace

QString NormalizedServerAddress(const QString& address)
{
    QString text = address.trimmed();
    while (text.endsWith(u'/')) text.chop(1);
    const QString scheme = net::OfferedScheme(text);
    if (scheme.isEmpty()) return QString();
    const QString rest = text.mid(text.indexOf(QStringLiteral("://")) + 3);
    if (rest.isEmpty() || rest.contains(u'/') || rest.contains(u' ')) return QString();
    return scheme + QStringLiteral("://") + rest;
}

TServiceSettings ReadServiceSettings()
{
    TServiceSettings s;
    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    if (!reg.OpenKeyReadOnly(kServiceKey)) return s;
    s.ProductServer = NormalizedServerAddress(reg.ReadString(QStringLiteral("WebProductServer")));
    s.CatalogueServer = NormalizedServerAddress(reg.ReadString(QStringLiteral("WebCatalogueServer")));
    s.SceneFtpServer = NormalizedServerAddress(reg.ReadString(QStringLiteral("WebSceneFtpServer")));
    s.SceneFtpUser = reg.ReadString(QStringLiteral("WebSceneFtpUser"));
    QString plain;
    // When unprotecting fails, the password keeps its empty default and the other settings are
    // still returned.
    if (UnprotectString(reg.ReadString(QStringLiteral("WebSceneFtpPass")), plain)) s.SceneFtpPassword = plain;
    reg.CloseKey();
    return s;
}

bool WriteServiceSettings(const TServiceSettings& settings)
{
    QString stored;
    // Protection comes before the key is opened, so a failure here changes no stored value. An
    // empty password skips it and is stored as an empty string.
    if (!settings.SceneFtpPassword.isEmpty() && !ProtectString(settings.SceneFtpPassword, stored)) return false;
    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    if (!reg.OpenKey(kServiceKey, true)) return false;
    // The chain stops at the first failed write. Each write reaches the file by itself, so values
    // written before the failure stay changed although the result is false.
    const bool ok = reg.WriteString(QStringLiteral("WebProductServer"), NormalizedServerAddress(settings.ProductServer)) &&
                    reg.WriteString(QStringLiteral("WebCatalogueServer"),
                                    NormalizedServerAddress(settings.CatalogueServer)) &&
                    reg.WriteString(QStringLiteral("WebSceneFtpServer"), NormalizedServerAddress(settings.SceneFtpServer)) &&
                    reg.WriteString(QStringLiteral("WebSceneFtpUser"), settings.SceneFtpUser) &&
                    reg.WriteString(QStringLiteral("WebSceneFtpPass"), stored);
    reg.CloseKey();
    return ok;
}

TWebUploadSettings ReadWebUploadSettings()
{
    TWebUploadSettings s;
    QString stored;
    {
        TRegistry reg;
        reg.RootKey = HKEY_CURRENT_USER;
        if (!reg.OpenKeyReadOnly(kServiceKey)) return s;
        s.FtpServer = NormalizedServerAddress(reg.ReadString(QStringLiteral("WebUploadFtpServer")));
        // Normalization also accepts web schemes, so an http or https address is dropped here; the
        // "http" prefix covers both.
        if (s.FtpServer.startsWith(QLatin1String("http"))) s.FtpServer.clear();
        s.FtpUser = reg.ReadString(QStringLiteral("WebUploadFtpUser"));
        stored = reg.ReadString(QStringLiteral("WebUploadFtpPass"));
        s.SiteAddress = NormalizedServerAddress(reg.ReadString(QStringLiteral("WebUploadSite")));
        // The reverse check for the site: the "ftp" prefix covers ftp and ftps, neither of which
        // can be a site address.
        if (s.SiteAddress.startsWith(QLatin1String("ftp"))) s.SiteAddress.clear();
        reg.CloseKey();
    }
    QString plain;
    if (UnprotectString(stored, plain)) s.FtpPassword = plain;
    if (!stored.isEmpty() && !IsProtectedString(stored)) {
        // A password written in the clear: keep it protected from now on.
        QString protectedForm;
        TRegistry reg;
        reg.RootKey = HKEY_CURRENT_USER;
        // The outcome of this rewrite is not reported. The password is already in s, and if
        // storing fails the clear form remains and the next read tries again.
        if (ProtectString(plain, protectedForm) && reg.OpenKey(kServiceKey, false)) {
            reg.WriteString(QStringLiteral("WebUploadFtpPass"), protectedForm);
            reg.CloseKey();
        }
    }
    return s;
}

bool WriteWebUploadSettings(const TWebUploadSettings& settings)
{
    QString stored;
    if (!settings.FtpPassword.isEmpty() && !ProtectString(settings.FtpPassword, stored)) return false;
    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    if (!reg.OpenKey(kServiceKey, true)) return false;
    // As with the service settings, a failed write ends the chain and leaves the earlier values
    // stored.
    const bool ok = reg.WriteString(QStringLiteral("WebUploadFtpServer"), NormalizedServerAddress(settings.FtpServer)) &&
                    reg.WriteString(QStringLiteral("WebUploadFtpUser"), settings.FtpUser) &&
                    reg.WriteString(QStringLiteral("WebUploadFtpPass"), stored) &&
                    reg.WriteString(QStringLiteral("WebUploadSite"), NormalizedServerAddress(settings.SiteAddress));
    reg.CloseKey();
    return ok;
}
