#include "update/UpdateSettings.h"

#include "platform/ProgramInfo.h"
#include "platform/Registry.h"

TUpdateSettings ReadUpdateSettings()
{
    TUpdateSettings settings;
    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    if (!reg.OpenKeyReadOnly(kProgramSettingsKey)) return settings;
    settings.Servers.ProductServer = reg.ReadString(kProductServerValue);
    settings.Servers.DownloadServer = reg.ReadString(kDownloadServerValue);
    settings.PackagePublicKey = reg.ReadString(kPackagePublicKeyValue);
    return settings;
}
