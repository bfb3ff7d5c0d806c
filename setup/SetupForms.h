#pragma once
// The installer's five forms and what they share: the global instances,
// their creation in start-up order, the centring rule, the question of the
// cancel dialog, and the end of the run.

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
