#include "update/Update.h"

#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Process.h"
#include "platform/Net.h"
#include "platform/StagedInstall.h"
#include "update/PackageInstall.h"
#include "update/UpdateNotice.h"
#include "update/VersionFiles.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>


TMf* Mf = nullptr;

namespace {

const QString kRestartArgument = QStringLiteral("update.exe");

}  // namespace

TMf::TMf(const QStringList& arguments, const QString& programFolder)
    : TForm(nullptr), http_(std::make_unique<net::HttpClient>(net::RequestProfile::Indy))
{
    ApplyUpdateNoticeFrame(*this);

    Label1 = new TLabel(this, QStringLiteral("更新データをダウンロードしています。 "));
    Label1->move(24, 16);
    Label1->adjustSize();

    Panel1 = new TPanel(this);
    Panel1->SetBounds(24, 48, 257, 97);
    // Lowered outer and raised inner bevel: the etched frame.
    Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Panel1->setLineWidth(1);
    Panel1->setMidLineWidth(0);

    RadioButton1 = new TRadioButton(Panel1, QStringLiteral("アップデート中（終了後ソフトが再起動します）"));
    RadioButton1->SetBounds(24, 24, 228, 17);
    RadioButton1->setChecked(true);
    // Display only: it tells what is happening and takes no input.
    RadioButton1->setAttribute(Qt::WA_TransparentForMouseEvents);
    RadioButton1->setFocusPolicy(Qt::NoFocus);

    RadioButton2 = new TRadioButton(Panel1, QStringLiteral("今はアップデートしない"));
    RadioButton2->SetBounds(24, 57, 150, 17);
    RadioButton2->setAutoExclusive(false);
    RadioButton2->Hide();

    PleaseWaitPanel = new TPanel(Panel1);
    PleaseWaitPanel->SetBounds(16, 24, 235, 57);
    PleaseWaitPanel->setAutoFillBackground(true);
    pleaseWaitCaption_ = new QLabel(QStringLiteral("しばらくお待ちください。 "), PleaseWaitPanel);
    pleaseWaitCaption_->setAlignment(Qt::AlignCenter);
    pleaseWaitCaption_->setGeometry(0, 0, 235, 57);
    PleaseWaitPanel->Hide();

    ProgressBar1 = new TProgressBar(this);
    ProgressBar1->SetBounds(48, 105, 217, 17);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->SetMin(0);
    ProgressBar1->SetMax(100);
    ProgressBar1->SetPosition(0);
    ProgressBar1->raise();

    CancelBtn = new TButton(this, QStringLiteral("キャンセル "));
    CancelBtn->SetBounds(110, 160, 75, 25);
    CancelBtn->OnClick = std::bind_front(&TMf::CancelBtnClick, this);

    Timer = new TTimer(this);
    Timer->SetInterval(1000);
    Timer->OnTimer = std::bind_front(&TMf::TimerTimer, this);

    FormCreate(arguments, programFolder);
}

TMf::~TMf()
{
    if (Mf == this) Mf = nullptr;
}

void TMf::FormCreate(const QStringList& arguments, const QString& programFolder)
{
    ProgramFolder = programFolder.isEmpty() ? RunningProgramFolder() : programFolder;
    if (!ProgramFolder.isEmpty() && !ProgramFolder.endsWith(QLatin1Char('/'))) ProgramFolder += QLatin1Char('/');

    const TUpdateCommandLine line = ReadUpdateCommandLine(arguments);
    // Without its own folder the program has nowhere to install: it closes
    // as with too short a command line.
    AppName = ProgramFolder.startsWith(QLatin1Char('/')) ? line.AppName : QString();
    ProxyFlag = line.ProxyFlag;
    ProxyAddress = line.ProxyAddress;
    ProxyPortText = line.ProxyPortText;
    DataFlag = line.DataFlag;
    WebUserCode = line.WebUserCode;

    PlaceOnScreen();
    CancelFlag = false;
}

void TMf::PlaceOnScreen()
{
    // The outer size: the client area with the frame the window system adds
    // (known once the window exists; showing places it again).
    const QSize outer = frameGeometry().size().expandedTo(size());
    move(ScreenWidth() / 2 - outer.width() / 2, (ScreenHeight() - 25) / 2 - outer.height() / 2);
}

void TMf::FormShow() { StartFlag = true; }

void TMf::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    if (!placed_) {
        placed_ = true;
        PlaceOnScreen();
    }
    FormShow();
}

void TMf::TimerTimer(TObject*)
{
    if (!StartFlag) return;
    StartFlag = false;
    // A run that was stopped between two moves left its backup: put the
    // program folder back before anything else.
    RecoverInterruptedInstall(ProgramFolder);
    if (AppName.isEmpty()) {
        Finish();
        return;
    }
    running_ = true;

    // Another run (or the main program's data update) holds the folder: its
    // package files and offered texts are its own, and it restarts the main
    // program itself when it ends.
    folderLock_ = std::make_unique<TStagedInstall>(ProgramFolder, kUpdateInstallTag);
    if (!folderLock_->Hold()) {
        const TPackageOutcome outcome = folderLock_->Busy() ? TPackageOutcome::Busy : TPackageOutcome::WriteFailed;
        folderLock_.reset();
        MessageBox(this, UpdateFailureText({{TPackageKind::System, outcome, 0}}, AppName), kUpdateNoticeCaption,
                   MB_OK | MB_ICONWARNING);
        Finish();
        return;
    }

    QList<TPackageFailure> failures;
    const auto note = [&](TPackageKind kind) {
        if (outcome_ != TPackageOutcome::Installed && outcome_ != TPackageOutcome::Cancelled)
            failures.append({kind, outcome_, httpCode_});
    };
    // The offered version text of a package goes into place once the
    // package is in, and goes away otherwise.
    const auto settle = [this](TPackageKind kind) {
        if (outcome_ != TPackageOutcome::Installed || !ApplyPendingVersionFile(ProgramFolder, kind))
            DropPendingVersionFile(ProgramFolder, kind);
    };
    GetSystemZip();
    settle(TPackageKind::System);
    if (stopped_) {
        StopRun();
        return;
    }
    if (!CancelFlag) {
        note(TPackageKind::System);
        if (DataFlag) {
            GetDataZip();
            settle(TPackageKind::Data);
            if (!CancelFlag) note(TPackageKind::Data);
        }
    }
    DropPendingVersionFile(ProgramFolder, TPackageKind::Data);
    folderLock_.reset();
    if (!failures.isEmpty())
        MessageBox(this, UpdateFailureText(failures, AppName), kUpdateNoticeCaption, MB_OK | MB_ICONWARNING);
    RestartMainProgram();
    Finish();
}

void TMf::StopRun()
{
    // As an error that leaves the tick: its message, no restart, and the
    // window stays until the user closes it.
    DropPendingVersionFile(ProgramFolder, TPackageKind::Data);
    folderLock_.reset();
    running_ = false;
    Timer->SetEnabled(false);
    MessageBox(this, stopText_, kUpdateNoticeCaption, MB_OK | MB_ICONERROR);
}

void TMf::CancelBtnClick(TObject*)
{
    CancelFlag = true;
    // Ends the running transfer, if any; the window stays open.
    http_->Cancel();
}

void TMf::IdHTTP1WorkBegin(std::int64_t expected) { progress_.Begin(ProgressBar1, expected); }

// The transfer layer lets the window's events run between its callbacks.
void TMf::IdHTTP1Work(std::int64_t count) { progress_.Work(ProgressBar1, count); }

void TMf::IdHTTP1WorkEnd() { ProgressBar1->SetPosition(0); }

void TMf::RestartMainProgram()
{
    // Only a regular, executable file in the program folder itself.
    const QString program = ProgramFolder + AppName + ProgramSuffix;
    const QFileInfo info(program);
    if (!info.isFile() || info.isSymLink() || !info.isExecutable()) return;
    restarted_ = StartDetachedProgram(program, {kRestartArgument});
}

void TMf::Finish()
{
    running_ = false;
    finished_ = true;
    Timer->SetEnabled(false);
    Close();
    if (OnFinished) OnFinished();
}

void TMf::closeEvent(QCloseEvent* event)
{
    // While the run goes on (or before it, with something to run) the close
    // box is Cancel: the run still restarts the main program and then closes.
    if (!finished_ && !stopped_ && !AppName.isEmpty()) {
        CancelBtnClick(this);
        event->ignore();
        return;
    }
    TForm::closeEvent(event);
    // Closed with nothing to run: the program ends as after the first tick.
    if (!finished_) Finish();
}

void TMf::reject()
{
    if (!finished_ && !stopped_ && !AppName.isEmpty()) {
        CancelBtnClick(this);
        return;
    }
    TForm::reject();
    if (!finished_) Finish();
}
