#pragma once
// StagedInstall: replacing files and whole folders of a folder as one step,
// with everything put back when any part of it fails.
//
// The new copies are first made complete in a staging folder inside the
// target folder (the caller writes them there, for example by extracting a
// verified archive). Commit then moves them into place, one rename each, on
// the same file system:
// - a file: the old copy is linked into the backup folder, then the new one
//   is renamed over it, so the name is never missing (without hard links the
//   old copy is renamed into the backup first);
// - a folder (TAddFolder): the old folder is renamed into the backup, the
//   new one renamed into its place; the old one is deleted with the backup.
// Before each step a journal line in the backup folder says what is about to
// change (and which folders above it are made). When a move fails, every
// move already made is undone from the backup, so the target folder holds
// exactly what it held before. Staging and backup are removed at the end,
// whatever the outcome.
//
// A run that was killed between two moves leaves the backup folder with its
// journal: Recover (which Begin also calls) puts the target folder back as it
// was before that run, or, when the journal says the commit had finished,
// just removes the backup. It also removes the staging folder and the
// private folders an extraction into it was writing beside it
// ("." + tag + "-staging.part-XXXXXX"). Recovery follows no link: only a
// real folder is a backup and only a regular file in it a journal (a link,
// or anything else, in the place of the backup, the staging folder or the
// lock is removed itself), and a journal line whose name is reached through
// a link in the target, or whose kept copy is reached through one in the
// backup, is skipped.
//
// Staging and backup folders are hidden names inside the target folder made
// from a tag ("." + tag + "-staging", "." + tag + "-backup"), so two users
// of the module with different tags never meet. Every name whose part begins
// with "." + tag + "-", at any depth, belongs to the install itself: Commit
// refuses to move such a name, so what is staged can never reach the backup,
// its journal or the lock, and only the install writes the journal.
//
// One install at a time: Begin takes an exclusive lock (flock) on the lock
// file "." + tag + "-lock" in the target folder and holds it until Commit or
// Discard ends (or, taken earlier by Hold, until Release); Recover takes it
// too. A second install waits for it a short
// while (LockWaitMs) and then gives up with Busy() set. The lock file is
// removed when the lock is let go; a taker checks that the file it locked is
// still the one of that name, so a removed lock file is never shared. A lock
// is only ever a regular file: a folder or a link under its name is removed
// by the taker, so it cannot keep every install busy.
//
// Does not emulate anything: this is our own; it does not fsync the data of
// the moved files (only the journal), and it keeps no more than one backup.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

enum class TStagedMoveHook {
    Proceed,  // make the move
    Fail,     // treat the move as failed (the commit rolls back)
    Abandon,  // stop at once as if the process had died: no rollback, no clean-up
};

// One journal line: what the commit was about to change.
struct TStagedJournalEntry {
    char Kind = 0;         // 'D' folder made, 'F' file, 'T' folder replaced, 'C' commit done
    bool Existed = false;  // for F and T: the target had an old copy
    QString Relative;
};

class TStagedInstall {
public:
    // targetFolder with or without a trailing "/".
    TStagedInstall(const QString& targetFolder, const QString& tag);
    ~TStagedInstall();
    TStagedInstall(const TStagedInstall&) = delete;
    TStagedInstall& operator=(const TStagedInstall&) = delete;

    // Takes the lock, recovers a backup left by an earlier run and removes a
    // staging folder left by one. False when the lock is held elsewhere
    // beyond the wait (Busy() then tells) or either step cannot be done
    // (nothing should be installed then). The caller makes the staging
    // folder itself (an extraction that wants a new folder makes it).
    bool Begin();
    // Begin failed because another install holds the target folder.
    bool Busy() const { return busy_; }
    // The staging folder with a trailing "/"; valid after Begin.
    QString StagingFolder() const { return staging_; }

    // Names, relative with "/", of what the commit moves into place: files
    // of the staging folder replacing (or adding) files of the target, and
    // folders of the staging folder replacing the target's folder as a whole.
    // Relative names must stay inside (no "..", not absolute) and may not lie
    // inside an added folder; a bad one makes Commit fail without moving
    // anything. A name added twice is moved once.
    void AddFile(const QString& relative) { files_.append(relative); }
    void AddFolder(const QString& relative) { folders_.append(relative); }
    // Every file below the staging folder (not inside an added folder) is
    // added as a file, in a stable order.
    void AddStagedFiles();

    // Moves everything into place; on failure puts everything back. Files
    // first, in the order added, then the folders. The staging and backup
    // folders are removed in either case, and the lock let go.
    bool Commit();
    // Removes the staging folder without installing anything; lets the lock go.
    void Discard();

    // Called before each move with its position (0-based, in commit order).
    std::function<TStagedMoveHook(int position)> MoveHook;

    // Takes the lock now and keeps it until Release or the end of this
    // object, across Begin, Commit and Discard (after which Begin may start
    // another install under it): for a caller whose install is more than
    // the moves (a package fetched and checked in the target folder before
    // it is installed). False when it is held elsewhere beyond
    // waitMs (-1: LockWaitMs; Busy() then tells) or cannot be taken.
    bool Hold(int waitMs = -1);
    // Lets a held lock go (a staging folder still there is removed first).
    void Release();
    bool Held() const { return held_ && lockFd_ >= 0; }

    // Puts targetFolder back from a backup of tag left by an interrupted run
    // and removes its staging folder, under the lock; the lock is taken
    // whenever anything of tag is there, its lock file included, so a running
    // install is seen. True when there was nothing to do or the restore
    // succeeded; false also when another install holds the folder beyond the
    // wait (busy, when given, then says so). waitMs: how long to wait for
    // the lock (-1: LockWaitMs).
    static bool Recover(const QString& targetFolder, const QString& tag, bool* busy = nullptr, int waitMs = -1);

    // The lines of a journal's bytes that recovery acts on, in order: a line
    // without its line end, a malformed one, and one naming an unsafe or a
    // reserved name are left out.
    static QList<TStagedJournalEntry> ParseJournal(const QByteArray& journal, const QString& tag);

    static QString StagingFolderOf(const QString& targetFolder, const QString& tag);
    static QString BackupFolderOf(const QString& targetFolder, const QString& tag);
    static QString LockFileOf(const QString& targetFolder, const QString& tag);
    // True when a part of relative (a name with "/") is one of the install's
    // own: begins with "." + tag + "-", compared without regard to case.
    static bool IsReservedName(const QString& relative, const QString& tag);

    // How long Begin and Recover wait for a lock held elsewhere (every
    // install made afterwards; tests shorten it).
    static void SetLockWaitMs(int ms);
    static int LockWaitMs();

private:
    bool Lock();
    void Unlock();

    QString target_;
    QString tag_;
    QString staging_;
    QStringList files_;
    QStringList folders_;
    bool abandoned_ = false;
    bool busy_ = false;
    bool held_ = false;  // Hold: Commit and Discard keep the lock
    int lockFd_ = -1;
};
