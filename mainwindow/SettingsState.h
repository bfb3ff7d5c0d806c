#pragma once
// The main form's copies of registry settings (mainwindow/MainRegistry.cpp):
// the view options read when a scene opens, the two upload options read at
// start-up and after the settings dialog, the proxy values read before each
// connection. The proxy password is held in plain text here only; it is
// stored protected and never written to the log.

#include "platform/Strings.h"

struct TMfSettingsState {
    bool MeshApproMode = false;
    bool SimDefaultThumbnailMode = false;
    bool WebUploadAutoMode = false;
    bool WebUploadSortMode = false;
    bool ProxyMode = false;
    UnicodeString ProxyHttpAdr;
    UnicodeString ProxyHttpPort;
    UnicodeString ProxyFtpAdr;
    UnicodeString ProxyFtpPort;
    UnicodeString ProxyUserName;
    UnicodeString ProxyPassword;
};
