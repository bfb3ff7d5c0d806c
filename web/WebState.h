#pragma once
// Members of the online services: the paths on the web service, the user's
// code and the FTP connection state. The online helpers join with their own
// code.

#include "platform/Strings.h"

struct TMfWebState {
    UnicodeString WebSimReceptPath;  // server folder of received scenes
    UnicodeString WebHttpAddrName;   // base address of the web service
    UnicodeString WebTexturePath;    // server folder of catalogue textures
    char16_t WebUserID[11] = {};
    UnicodeString WebUserFolder;
    bool FtpConnectFlag = false;
    long long FtpTotalByte = 0;
    bool ZararWebHttpCacheFlag = false;
    UnicodeString ZararWebUserID;
    UnicodeString ZararWebPassword;
};
