#pragma once
// The installer's five forms and what they share: the global instances,
// their creation in start-up order, the centring rule, the question of the
// cancel dialog, and the end of the run.
//
// Setup is a thin main over setupcore: TSetupForms creates the backdrop
// MainForm, the wizard Form1, the folder chooser RefForm, the progress window
// InstForm and the cancel dialog CancelForm in that order; every form reads
// and writes MainForm->InstallDir and MainForm->SetupDir directly. Ending the
// run goes through TerminateSetup (tests put their own handler in place); once
// it is asked, the windows close without the cancel question, so the run ends.
// A failed installation keeps the copy page after its message.
//
// The installation reads "Setup.inf" beside the installer (setup/SetupList.h),
// copies the listed folders of the medium (regular files and real folders
// only, no links, no hidden names) into the install folder and names
// everything it could not do in one message. The desktop shortcut is an XDG
// desktop entry (setup/DesktopEntry.h), written to the desktop folder and to
// $XDG_DATA_HOME/applications/. It installs per user (default
// $XDG_DATA_HOME/TolvexViewer) and writes no settings. tools/make-medium.sh
// lays out a medium from a build.

#include <QString>

#include <functional>

class QWidget;
class TMainForm;
class TForm1;
class TRefForm;
class TInstForm;
class TCancelForm;
class TForm;

extern TMainForm* MainForm;
extern TForm1* Form1;
extern TRefForm* RefForm;
extern TInstForm* InstForm;
extern TCancelForm* CancelForm;

// Creates MainForm, Form1, RefForm, InstForm and CancelForm in that order
// and destroys them, in the reverse order, with the object.
class TSetupForms {
public:
    TSetupForms();
    ~TSetupForms();
    TSetupForms(const TSetupForms&) = delete;
    TSetupForms& operator=(const TSetupForms&) = delete;
};

// Places form centred over owner by the installer's rule: left = owner
// width / 2 + owner left - own width / 2, top likewise, outer sizes, each
// half truncated toward zero.
void CenterOverWindow(TForm* form, const QWidget* owner);

// Centres CancelForm over the window that asks, shows it modally and returns
// its result: mrRetry or mrCancel.
int AskCancel(const QWidget* over);

// Ends the installer once the running event is handled (the message loop
// quits; the windows it closes on the way ask nothing any more). Tests put
// their own handler in place to see that it was asked.
void TerminateSetup();
void SetTerminateHandler(std::function<void()> handler);
// True once TerminateSetup has been called: the windows close without the
// cancel question. TSetupForms starts each run with it false.
bool SetupEnding();

// The folder of the running installer (from /proc/self/exe), with a
// trailing "/".
QString InstallerFolder();
// The installer's path as it stands: Linux has no short (8.3) names, so
// there is no long form to look up.
QString GetLongPath(const QString& path);
// "$XDG_DATA_HOME/TolvexViewer" (~/.local/share/TolvexViewer without the
// variable), without a trailing "/": the installer installs per user.
QString DefaultInstallDir();

// True when path is a folder that can be entered.
bool CanEnterFolder(const QString& path);
// Creates the last level of path (the levels above must exist); false when
// it cannot (it exists already, or the parent refuses).
bool MakeFolderLevel(const QString& path);

// The picture files of the wizard, looked up in "<installer folder>assets/".
QString SetupAssetPath(const QString& setupDir, const QString& name);
