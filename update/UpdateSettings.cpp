/*
 * Gathers the servers and the signing key from two sources. The product server is read first, so
 * it is returned even when the settings key cannot be opened and the other fields keep their
 * defaults.
 */
#include "update/UpdateSettings.h"

#include "platform/ProgramInfo.h"
#include "platform/Registry.h"
#include "platform/ServiceSettings.h"

TUpdateSettings ReadUpdateSettings()
{
    TUpdateSettings settings;
    settings.Servers.ProductServer = ReadServiceSettings().ProductServer;
    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    if (!reg.OpenKeyReadOnly(kProgramSettingsKey)) return settings;
    settings.Servers.DownloadServer = NormalizedServerAddress(reg.ReadString(kDownloadServerValue));
    settings.PackagePublicKey = reg.ReadString(kPackagePublicKeyValue);
    return settings;
}
