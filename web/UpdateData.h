#pragma once
// The data-update notice: asks whether the data is to be updated now and,
// when the user agrees, downloads the user's data package "data.zip" from the
// product server with a progress bar and a Cancel button, checks it (a
// complete transfer of the announced size, its signed manifest "data.zip.sig"
// against the key of the settings: a data package, not older than the
// installed data, the version the service offered, these very bytes; every
// entry's checksum) and installs it through a staged install: the texture
// folder "テクスチャ" is replaced as a whole and the package's other files are
// moved into place, only once all of it is ready. The offered version text
// waits as the pending file beside "data_structure.xml" and becomes it only
// once the package is in. On any failure the textures, the version file and
// every other file stay as they were, no "data.zip" remains, and the user is
// told.

#include "web/UpdateSystem.h"

#include "platform/Net.h"

#include <cstdint>
#include <memory>

class TStagedInstall;

class TUpdateDataForm : public TUpdateNoticeForm {
public:
    explicit TUpdateDataForm(QWidget* owner);
    ~TUpdateDataForm() override;

    std::unique_ptr<net::HttpClient> IdHTTP1;
    TProgressBar* ProgressBar1 = nullptr;
    TButton* CancelBtn = nullptr;
    TPanel* PleaseWaitPanel = nullptr;
    bool CancelFlag = false;
    // The service's "data_structure.xml" as the version check read it: the
    // package must be signed as its version, and it is recorded once the
    // package is installed.
    QString OfferedVersionText;

    // Modal result 1 when the package was installed, 2 when the user
    // declined, the update failed or was cancelled.
    void OkBtnClick(TObject* Sender);
    void CancelBtnClick(TObject* Sender);
    // The download, checks and install; true when the package was installed.
    bool GetUpdateDataFile();

    void IdHTTP1WorkBegin(std::int64_t expected);
    void IdHTTP1Work(std::int64_t count);
    void IdHTTP1WorkEnd();
    // The highest position the bar reached during the last download.
    std::int64_t ProgressReached() const { return progress_.Reached(); }

private:
    enum class Outcome { Installed, Cancelled, Failed, Unsigned, Busy };
    Outcome FetchAndInstall(TStagedInstall& folderLock, const QString& url, const QString& packagePath,
                            const QString& publicKey);

    TDownloadProgress progress_;
};

// The start-up instance (each use makes its own).
extern TUpdateDataForm* UpdateDataForm;
