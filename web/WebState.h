#pragma once
// Members of the online services: the paths on the web service, the user's
// code, the texts of the version files, and the main form's two clients:
// the scene FTP session and the HTTP client of the version check (the Indy
// request profile). The transfers are web/Transfers.cpp; the addresses of the
// service come from the settings (platform/ServiceSettings.h).

#include "platform/Net.h"
#include "platform/Strings.h"

#include <memory>

inline constexpr int kDataStructureTexts = 2;
inline constexpr int kDataStructureChars = 512;

struct TMfWebState {
    char16_t DataStructureBuffer[kDataStructureTexts][kDataStructureChars] = {};  // version files as last fetched
    UnicodeString WebSimReceptPath;  // server folder of received scenes
    UnicodeString WebHttpAddrName;   // catalogue server: scheme and host, no trailing slash; empty when not set
    UnicodeString WebTexturePath;    // server folder of catalogue textures
    char16_t WebUserID[11] = {};
    UnicodeString WebUserFolder;
    bool FtpConnectFlag = false;
    long long FtpTotalByte = 0;
    bool ZararWebHttpCacheFlag = false;
    UnicodeString ZararWebUserID;
    UnicodeString ZararWebPassword;
    // The scene FTP server's session (the main form's FTP client).
    std::unique_ptr<net::FtpSession> IdFTP1 = std::make_unique<net::FtpSession>();
    // The version check's HTTP client: Indy's agent and accept header, cookies for the session.
    std::unique_ptr<net::HttpClient> IdHTTP1 = std::make_unique<net::HttpClient>(net::RequestProfile::Indy);
};

// text (a transfer's error, which names the address) with the user's
// folder on the service and the web user code masked, for the log.
QString TransferTextForLog(const TMfWebState& web, const QString& text);

// The context record of a transfer that reports progress through
// MyInetCallback; dwFrom 100 marks the download of received data.
struct STATUSCALLBACK {
    void* hwndStatus = nullptr;
    unsigned long dwFrom = 0;
};

inline constexpr unsigned long kInetStatusHandleCreated = 60;
inline constexpr unsigned long kInetStatusResponseReceived = 41;
inline constexpr unsigned long kInetProgressFrom = 100;

// Progress of a counted transfer: status 60 starts the count, status 41 adds
// the 32-bit count that info points to, moves FtpProgressBar and, when
// FtpTotalByte is above 0, shows the percentage in the main window's caption.
void MyInetCallback(void* hInternet, STATUSCALLBACK* context, unsigned long status, const void* info,
                    unsigned long infoLength);
