/*
 * Owns the installer's forms through global pointers and gives them their shared services:
 * centring, the cancel question, the end of the run and the folder tests. The ending flag and the
 * replaceable end handler are shared state that lasts as long as the process.
 */
#include "setup/SetupForms.h"

#include "setup/CancelForm.h"
#include "setup/DesktopEntry.h"
#include "setup/InstForm.h"
#include "setup/MainForm.h"
#include "setup/RefForm.h"
#include "setup/Wizard.h"

#include "platform/ProgramInfo.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

TMainForm* MainForm = nullptr;
TForm1* Form1 = nullptr;
TRefForm* RefForm = nullptr;
TInstForm* InstForm = nullptr;
TCancelForm* CancelForm = nullptr;

namespace {
// A local static is built on first use, so the handler can be set at any point of start-up.
std::function<void()>& TerminateHandler()
{
    static std::function<void()> handler;
    return handler;
}
bool gEnding = false;
}  // namespace

TSetupForms::TSetupForms()
{
    // An earlier run in the same process may have left the flag set, which would skip the cancel
    // question.
    gEnding = false;
    MainForm = new TMainForm;
    Form1 = new TForm1(MainForm);
    RefForm = new TRefForm(Form1);
    InstForm = new TInstForm(MainForm);
    CancelForm = new TCancelForm(MainForm);
}

// Owned forms go before their owners, and each pointer is cleared so that tests such as the one in
// AskCancel see null.
TSetupForms::~TSetupForms()
{
    delete CancelForm;
    CancelForm = nullptr;
    delete InstForm;
    InstForm = nullptr;
    delete RefForm;
    RefForm = nullptr;
    delete Form1;
    Form1 = nullptr;
    delete MainForm;
    MainForm = nullptr;
}

// A form of outer size 471 x 304 over a 1920 x 1080 window at (0, 0) lands at 960 - 235 = 725 and
// 540 - 152 = 388.
void CenterOverWindow(TForm* form, const QWidget* owner)
{
    if (!form || !owner) return;
    const QRect o = owner->frameGeometry();
    const int left = o.width() / 2 + o.left() - form->Width() / 2;
    const int top = o.height() / 2 + o.top() - form->Height() / 2;
    form->move(left, top);
}

int AskCancel(const QWidget* over)
{
    if (!CancelForm) return mrCancel;
    CenterOverWindow(CancelForm, over);
    return CancelForm->ShowModal();
}

bool SetupEnding() { return gEnding; }

void TerminateSetup()
{
    // Set before the handler runs, so that windows closed by it already find SetupEnding true.
    gEnding = true;
    if (TerminateHandler())
        TerminateHandler()();
    else
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

void SetTerminateHandler(std::function<void()> handler) { TerminateHandler() = std::move(handler); }

QString GetLongPath(const QString& path) { return path; }

QString InstallerFolder()
{
    return RunningProgramFolder();
}

QString DefaultInstallDir() { return DataHomeFolder() + QStringLiteral("/TolvexViewer"); }

QString SetupAssetPath(const QString& setupDir, const QString& name)
{
    return setupDir + QStringLiteral("assets/") + name + QStringLiteral(".png");
}

bool CanEnterFolder(const QString& path)
{
    const QFileInfo fi(path);
    return fi.isDir() && fi.isExecutable();
}

// The process umask still narrows the mode 0777.
bool MakeFolderLevel(const QString& path) { return ::mkdir(QFile::encodeName(path).constData(), 0777) == 0; }
