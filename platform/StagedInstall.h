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
// just removes the backup.
//
// Staging and backup folders are hidden names inside the target folder made
// from a tag ("." + tag + "-staging", "." + tag + "-backup"), so two users
// of the module with different tags never meet.
//
// Does not emulate anything: this is our own; it does not fsync the data of
// the moved files (only the journal), and it keeps no more than one backup.

#include <QString>
#include <QStringList>

#include <functional>

enum class TStagedMoveHook {
    Proceed,  // make the move
    Fail,     // treat the move as failed (the commit rolls back)
    Abandon,  // stop at once as if the process had died: no rollback, no clean-up
};

class TStagedInstall {
public:
    // targetFolder with or without a trailing "/".
    TStagedInstall(const QString& targetFolder, const QString& tag);
    ~TStagedInstall();
    TStagedInstall(const TStagedInstall&) = delete;
    TStagedInstall& operator=(const TStagedInstall&) = delete;

    // Recovers a backup left by an earlier run and removes a staging folder
    // left by one. False when either cannot be done (nothing should be
    // installed then). The caller makes the staging folder itself (an
    // extraction that wants a new folder makes it).
    bool Begin();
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
    // folders are removed in either case.
    bool Commit();
    // Removes the staging folder without installing anything.
    void Discard();

    // Called before each move with its position (0-based, in commit order).
    std::function<TStagedMoveHook(int position)> MoveHook;

    // Puts targetFolder back from a backup of tag left by an interrupted run
    // and removes its staging folder. True when there was nothing to do or
    // the restore succeeded.
    static bool Recover(const QString& targetFolder, const QString& tag);

    static QString StagingFolderOf(const QString& targetFolder, const QString& tag);
    static QString BackupFolderOf(const QString& targetFolder, const QString& tag);

private:
    QString target_;
    QString tag_;
    QString staging_;
    QStringList files_;
    QStringList folders_;
    bool abandoned_ = false;
};
