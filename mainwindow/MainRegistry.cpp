// Readers of the per-user settings and the program-folder value.

#include "mainwindow/Main.h"
#include "mainwindow/MainRegistry.h"

#include "platform/Protect.h"
#include "platform/Registry.h"

namespace {

// The integer value of name as a two-choice reader sees it: true when 0,
// missing, of the other type, or when the key cannot be opened.
bool FirstChoice(const QString& name)
{
    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    if (!reg.OpenKeyReadOnly(kSettingsKey)) return true;
    const bool first = reg.ReadInteger(name) == 0;
    reg.CloseKey();
    return first;
}

// A stored password in plain text: the protected form unprotected, a plain
// value as it stands. False when a protected value cannot be recovered.
bool ReadPassword(const TRegistry& reg, const QString& name, QString& plain)
{
    QString stored;
    if (!reg.TryReadString(name, stored)) return false;
    return UnprotectString(stored, plain);
}

}  // namespace

void TMf::SetRegistryTolvexJExePath()
{
    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    // Never creates the key: it exists once the settings dialog was confirmed.
    if (!reg.OpenKey(kSettingsKey, false)) return;
    reg.WriteString(QStringLiteral("ExePath"), FixedToStr(TolvexJExePath));
    reg.CloseKey();
}

UnicodeString TMf::CheckSimImageFolder(int iKind)
{
    const QString programFolder = FixedToStr(TolvexJExePath);
    if (iKind != 0 && iKind != 1) return programFolder;
    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    if (!reg.OpenKeyReadOnly(kSettingsKey)) return programFolder;
    const QString folder =
        reg.ReadString(iKind == 0 ? QStringLiteral("SimImageInteriorFolder") : QStringLiteral("SimImageExteriorFolder"));
    reg.CloseKey();
    return folder.isEmpty() ? programFolder : folder + QStringLiteral("/");
}

bool TMf::CheckMeshApproMode() { return FirstChoice(QStringLiteral("MeshApproMode")); }
bool TMf::CheckSimDefaultThumbnail() { return FirstChoice(QStringLiteral("SimDefaultThumbnail")); }
bool TMf::CheckTexSortMode() { return FirstChoice(QStringLiteral("TexSortMode")); }
bool TMf::CheckWebUploadAutoMode() { return FirstChoice(QStringLiteral("WebUploadAutoMode")); }
bool TMf::CheckWebUploadSortMode() { return FirstChoice(QStringLiteral("WebUploadSortMode")); }

int TMf::CheckTextureTreeCharMode()
{
    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    if (!reg.OpenKeyReadOnly(kSettingsKey)) return 0;
    const int mode = reg.ReadInteger(QStringLiteral("TextureTreeCharMode"));
    reg.CloseKey();
    return mode;
}

bool TMf::CheckInternetProxy(bool& bMode, UnicodeString& usHttpAdr, UnicodeString& usHttpPort,
                             UnicodeString& usFtpAdr, UnicodeString& usFtpPort, UnicodeString& usUser,
                             UnicodeString& usPass)
{
    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    if (!reg.OpenKeyReadOnly(kSettingsKey)) return true;
    // One sequence: the first missing or mistyped value ends it, and the
    // outputs not reached keep what the caller put in them.
    int mode = 0;
    if (reg.TryReadInteger(QStringLiteral("IntenetConectMode"), mode)) {
        bMode = mode != 0;
        UnicodeString* outputs[] = {&usHttpAdr, &usHttpPort, &usFtpAdr, &usFtpPort, &usUser};
        const char* names[] = {"IntenetProxyHttpAdr", "IntenetProxyHttpPort", "IntenetProxyFtpAdr",
                               "IntenetProxyFtpPort", "IntenetProxyUser"};
        bool complete = true;
        for (int i = 0; i < 5 && complete; ++i) {
            QString value;
            complete = reg.TryReadString(QString::fromLatin1(names[i]), value);
            if (complete) *outputs[i] = value;
        }
        QString password;
        if (complete && ReadPassword(reg, QStringLiteral("IntenetProxyPass"), password)) usPass = password;
    }
    reg.CloseKey();
    return true;
}

bool TMf::CheckSmtpMessage(UnicodeString& usHost, UnicodeString& usAddress, UnicodeString& usUser,
                           UnicodeString& usPass)
{
    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    if (!reg.OpenKeyReadOnly(kSettingsKey)) return true;
    UnicodeString* outputs[] = {&usHost, &usAddress, &usUser};
    const char* names[] = {"IntenetSmtpHost", "IntenetSmtpAdress", "IntenetSmtpUser"};
    bool complete = true;
    for (int i = 0; i < 3 && complete; ++i) {
        QString value;
        complete = reg.TryReadString(QString::fromLatin1(names[i]), value);
        if (complete) *outputs[i] = value;
    }
    QString password;
    if (complete && ReadPassword(reg, QStringLiteral("IntenetSmtpPass"), password)) usPass = password;
    reg.CloseKey();
    return true;
}

bool TMf::CheckEstimateViewerMode()
{
    return false;
}
