#pragma once
// The installation: the progress window reads "Setup.inf" beside the
// installer, counts the files of the listed folders, copies them into the
// install folder with a progress bar, and makes the desktop and menu entries
// of the main program.
//
// Linux meaning of the medium's file attributes:
// - Files copied are regular files whose names do not begin with a dot;
//   folders walked are real folders (no links) whose names do not begin with
//   a dot. Everything else, symbolic links included, is skipped with all it
//   holds. Entries go in the platform's stable, case-insensitive name order.
// - A copy replaces an existing file (a read-only one is made writable
//   first), keeps the execute bits of its source (the medium carries the
//   programs) and is writable by its owner afterwards.
// - The libraries "IMG*.dll" went to the Windows system folder. A per-user
//   install has no such folder and writes nothing outside the install
//   folder, so they are copied into the destination like every other file.
//
// Nothing is reported as done that was not: an install folder that can be
// neither entered nor created, a destination folder that cannot be made, a
// file that cannot be copied, a refused entry of the list and an entry after
// the hundredth are gathered and named in one message before the wizard's
// finish page. An install folder that is a listed folder of the medium or
// lies inside one is refused before anything is copied (the copy would walk
// into its own output).

#include "platform/Ui.h"

#include <QString>
#include <QStringList>

enum class TCopyMode { Count, Copy };

class TInstForm : public TForm {
public:
    explicit TInstForm(QWidget* owner);

    // Runs the whole installation; returns when it has ended. True when
    // everything listed was installed; false when the list could not be read
    // or anything could not be done (the user has been told what).
    bool InstallFiles();
    // True when the list file "Setup.inf" beside the installer can be read;
    // otherwise says so over `over` (naming the file and whether it is
    // missing or unreadable) and returns false.
    bool CheckSetupList(QWidget* over);
    void CopyFolder(TCopyMode mode, const QString& source, const QString& destination);
    // Writes the desktop entry (when the desktop has a folder) and the menu
    // entry of the installed program.
    void CreateShortcut(const QString& program, const QString& linkName);

    TPanel* Panel1;
    TLabel* DirLabel;
    TLabel* FileLabel;
    TProgressBar* ProgressBar;

    // Files found by the counting pass.
    int FileCount = 0;
    // What the last installation could not do, one line per thing.
    QStringList Problems;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString SetupListPath() const;
    void ReportUnreadableList(QWidget* over);
    bool RefusedOverlap(const QStringList& entries);
    void ReportProblems();
};

// The message that lists what could not be installed.
QString ProblemsMessage(const QStringList& problems);
// True when path is folder or lies inside it, comparing the folders the
// paths lead to (links resolved, missing tails kept as written).
bool IsSameOrInside(const QString& path, const QString& folder);
