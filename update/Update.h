#pragma once
// The update program's window: the notice "更新通知" that stays up while the
// program package and, when asked, the data package are fetched, verified and
// installed, and that starts the main program again at the end.
//
// This TMf is the update program's own form, unrelated to the main program's
// main form of the same name; its single instance is Mf.
//
// The run starts at the first timer tick after the window is shown and goes
// once through: an install a killed run left is put back first; the program
// folder's install lock is taken for the whole run (held elsewhere: a
// message that another update is running, and the window closes without a
// restart, as that run restarts the main program itself); program
// package; the data package when asked and the program package was not
// cancelled; the main program restarted; the window closed. The version file
// of a package changes only once the package is installed: the text the main
// program left pending (update/VersionFiles.h) is moved into place then, and
// dropped when the package was cancelled or failed, so the old version stays
// and the next start offers the package again. A package that fails without
// a cancel is told in a message box before the restart, with its cause (no
// server or no key set, no connection, what the server answered, a package
// refused for its signature, kind or version, another install running). A
// proxy port that is not a number stops the run before anything is fetched:
// the conversion error's message, no restart, and the window stays until it
// is closed. The close box while the run is going acts as Cancel; the
// window closes only after the restart.
//
// Transfers use the Indy request profile of platform Net, one client for the
// run (so cookies are kept), a proxy host and port from the command line
// without credentials. The first package's HEAD does not follow redirects: a
// 3xx answer fails that package, as a client that does not follow redirects
// reports it; every request after it follows them. A package is installed
// only with a valid signature (see PackageInstall.h and UpdateSettings.h).
//
// The update program logs nothing and keeps no password. Started without a
// usable command line it prints its usage on stderr and exits with status 1.
//
// Build: updatecore holds this form, the command-line reader and the package
// URL rule as free functions and the package installation; "update" is a
// thin main over it, and test_update links updatecore, platform and
// testsupport_platform (the shared test support without the main program's
// library). What the two programs share sits in updatepackages, linked by
// updatecore and by the main program: the command line between them
// (UpdateCommandLine), the package URLs, the update settings, the
// installation of a package (InstallPackage, InstallDataPackage) and the
// fetch and check of a package's ".sig" (CheckPackageSignature). It holds no
// form, so the main program links it without meeting this TMf.
//
// A package is fetched into the program folder, its ".sig" (a signed
// manifest that binds the archive to its kind and version) checked against
// the public key of the settings, so that a package of the other kind or
// older than the local version file is refused before extraction (so is one
// whose manifest names another version than the offered text left pending,
// or that comes with none, and an installed version file that cannot be
// read refuses the install: CheckPackageSignature), then
// extracted into the staging folder of a TStagedInstall and only then moved
// into place (PackageInstall.h). Every run of either program first recovers
// what an earlier, stopped run left (the backup journal;
// RecoverInterruptedInstall is the main program's first step after finding
// its folder), so the program folder is always either the old or the new
// set, and an exclusive lock keeps two installs (or an install and a
// recovery) apart. Recovery follows no link (platform/StagedInstall.h) and
// also removes what interrupted updates leave: the extraction's
// ".update-staging.part-*" folders, the downloads' "system.zip.XXXXXX" and
// "data.zip.XXXXXX", and (main program only, as this program still needs
// them) the pending offered texts. While another process holds the lock the
// main program waits before reading its folder, with a notice
// (InstallRunningNotice) saying so; the journal has a fuzz target
// (fuzz/FuzzStagedJournal.cpp). The staged install is shared with the main
// program's data update. The maintainer signs packages with tools/SignPackage; the manifest
// reader has a fuzz target (fuzz/FuzzPackageManifest.cpp) that signs half of
// its inputs with a key made at start-up, so the check of a package against
// an accepted manifest is fuzzed too.

#include "platform/Language.h"
#include "platform/StagedInstall.h"
#include "platform/Ui.h"
#include "update/PackageUrl.h"
#include "update/UpdateNotice.h"
#include "update/UpdateCommandLine.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
namespace net {
class HttpClient;
struct NetProxy;
struct NetResult;
}

// How one package operation ended.
enum class TPackageOutcome {
    Installed,
    Cancelled,
    NoServer,           // no server for the application name in the settings
    NoKey,              // no usable package key in the settings
    NoConnection,       // the server or the proxy could not be reached
    ServerRefused,      // the server answered with an error status
    Incomplete,         // the transfer broke off or brought another length
    Unsigned,           // no manifest, or one that does not verify for these bytes
    WrongKind,          // signed as the other kind of package
    Older,              // signed as older than the installed version
    VersionUnreadable,  // the installed version file cannot be read
    NotOffered,         // the offered version text is not the signed version
    BadArchive,         // the archive is damaged
    Refused,            // the archive names what a package may not write
    Busy,               // another install holds the program folder
    WriteFailed,        // the program folder could not be written
};

// The failed packages of a run, in their order.
struct TPackageFailure {
    TPackageKind Kind;
    TPackageOutcome Outcome;
    int HttpCode = 0;  // ServerRefused: the status
};

// The message of a run whose packages failed: "アップデートを完了できませんでした。"
// and one line per package with its cause. appName chooses which server
// setting is named when none is set.
QString UpdateFailureText(const QList<TPackageFailure>& failures, const QString& appName);

// The class library's conversion error for a text that is not a whole number.
QString NotAnIntegerText(const QString& text);

class TMf : public TForm {
public:
    // arguments: the command line without the program's own name.
    // programFolder: the folder of the running program with a trailing "/";
    // empty takes the folder of /proc/self/exe.
    explicit TMf(const QStringList& arguments, const QString& programFolder = QString());
    ~TMf() override;

    void FormCreate(const QStringList& arguments, const QString& programFolder);
    void FormShow();
    void TimerTimer(TObject* sender);
    void CancelBtnClick(TObject* sender);
    // The transfer's progress: expected length (0 or less when unknown),
    // bytes so far, end of the transfer.
    void IdHTTP1WorkBegin(std::int64_t expected);
    void IdHTTP1Work(std::int64_t count);
    void IdHTTP1WorkEnd();

    // The package operations: true when the package was installed or the
    // user cancelled it, false when it failed (LastOutcome says why).
    bool GetSystemZip();
    bool GetDataZip();
    TPackageOutcome LastOutcome() const { return outcome_; }

    // Runs when the window has closed at the end of the run (the program
    // entry quits the application there).
    std::function<void()> OnFinished;
    bool Finished() const { return finished_; }
    // The run was stopped by an error before any transfer: no restart, the
    // window stays until it is closed.
    bool Stopped() const { return stopped_; }
    // The main program was started again.
    bool Restarted() const { return restarted_; }
    // The highest progress position a transfer reached during the run, in bytes.
    std::int64_t ProgressReached() const { return progress_.Reached(); }
    // The caption of PleaseWaitPanel.
    QLabel* PleaseWaitCaption() const { return pleaseWaitCaption_; }

    // Components.
    TLabel* Label1 = nullptr;
    TPanel* Panel1 = nullptr;
    TRadioButton* RadioButton1 = nullptr;
    TRadioButton* RadioButton2 = nullptr;
    TPanel* PleaseWaitPanel = nullptr;
    TProgressBar* ProgressBar1 = nullptr;
    TButton* CancelBtn = nullptr;
    TTimer* Timer = nullptr;

    bool StartFlag = false;
    bool CancelFlag = false;
    QString ProgramFolder;
    QString AppName;
    bool ProxyFlag = false;
    QString ProxyAddress;
    QString ProxyPortText;
    bool DataFlag = false;
    QString WebUserCode;
    // The language of the locale the program runs in, as the main program
    // settles it: the data package's textures go to its catalogue folder.
    int WindowsLanguage = SystemWindowsLanguage();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void PlaceOnScreen();
    TPackageOutcome GetPackage(TPackageKind kind);
    TPackageOutcome FetchAndInstall(TPackageKind kind, const QString& url, const QString& packagePath,
                                    const QString& publicKey);
    TPackageOutcome TransferFailure(const net::NetResult& result);
    void RestartMainProgram();
    void StopRun();
    void Finish();

    // One client for the run, so the cookies of the first answer are sent back.
    std::unique_ptr<net::HttpClient> http_;
    // The program folder's install lock, held from before the first package
    // file is made until the last one is installed or gone and its version
    // text settled: no other run of either program writes a package file or
    // an offered text in between.
    std::unique_ptr<TStagedInstall> folderLock_;
    QLabel* pleaseWaitCaption_ = nullptr;
    bool placed_ = false;
    bool running_ = false;
    bool finished_ = false;
    bool redirects_ = false;  // off until the first package has sent its HEAD
    bool restarted_ = false;
    bool stopped_ = false;  // a conversion error ended the run before any transfer
    QString stopText_;      // its message
    TPackageOutcome outcome_ = TPackageOutcome::Cancelled;  // of the last package operation
    int httpCode_ = 0;                                      // its error status, if any
    TDownloadProgress progress_;
};

extern TMf* Mf;

