#include "platform/StagedInstall.h"

#include "platform/Files.h"

#include <QFile>

#include <QElapsedTimer>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kJournalName[] = "journal";
constexpr char kOldFolderName[] = "old/";

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

enum class NodeKind { Missing, File, Folder, Other };

NodeKind KindOf(const QString& path)
{
    struct stat st {};
    if (::lstat(Native(path).constData(), &st) != 0) return NodeKind::Missing;
    if (S_ISREG(st.st_mode)) return NodeKind::File;
    if (S_ISDIR(st.st_mode)) return NodeKind::Folder;
    return NodeKind::Other;
}

QString WithSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// A relative name that stays inside its folder and fits on a journal line.
bool IsSafeRelative(const QString& relative)
{
    if (relative.isEmpty() || relative.startsWith(QLatin1Char('/')) || relative.endsWith(QLatin1Char('/')))
        return false;
    for (const QChar c : relative)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
    for (const QString& part : relative.split(QLatin1Char('/')))
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) return false;
    return true;
}

std::atomic<int> gLockWaitMs{5000};
constexpr int kLockPollMs = 50;

// The exclusive lock on path, waited for up to waitMs: the open descriptor,
// or -1. The file locked must still be the one of that name (an install
// letting go removes it first), else the lock is taken again.
int TakeLock(const QString& path, int waitMs)
{
    const QByteArray native = Native(path);
    QElapsedTimer waited;
    waited.start();
    while (true) {
        const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) return -1;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            struct stat held {}, named {};
            if (::fstat(fd, &held) == 0 && ::lstat(native.constData(), &named) == 0 && held.st_dev == named.st_dev &&
                held.st_ino == named.st_ino)
                return fd;
            ::close(fd);
            continue;
        }
        const int error = errno;
        ::close(fd);
        if ((error != EWOULDBLOCK && error != EINTR) || waited.elapsed() >= waitMs) return -1;
        ::usleep(kLockPollMs * 1000);
    }
}

void LetGoLock(const QString& path, int& fd)
{
    if (fd < 0) return;
    // Removed while still held, so nobody locks a name about to go.
    ::unlink(Native(path).constData());
    ::close(fd);
    fd = -1;
}

bool RenamePath(const QString& from, const QString& to)
{
    return ::rename(Native(from).constData(), Native(to).constData()) == 0;
}

// Removes a file or a whole folder; true when nothing is left at path.
bool RemovePath(const QString& path)
{
    switch (KindOf(path)) {
    case NodeKind::Missing: return true;
    case NodeKind::Folder: return DeleteTree(path);
    default: return ::unlink(Native(path).constData()) == 0;
    }
}

// One journal line: what the commit was about to change.
struct JournalEntry {
    char Kind = 0;         // 'D' folder made, 'F' file, 'T' folder replaced, 'C' commit done
    bool Existed = false;  // for F and T: the target had an old copy
    QString Relative;
};

class Journal {
public:
    explicit Journal(const QString& path) : file_(path) {}
    bool Open() { return file_.open(QIODevice::WriteOnly | QIODevice::Truncate) && Sync(); }
    bool Append(char kind, bool existed, const QString& relative)
    {
        QByteArray line;
        line.append(kind);
        line.append('\t');
        line.append(existed ? '1' : '0');
        line.append('\t');
        line.append(relative.toUtf8());
        line.append('\n');
        return file_.write(line) == line.size() && Sync();
    }

private:
    // The line must be on disk before the move it announces.
    bool Sync() { return file_.flush() && ::fsync(file_.handle()) == 0; }
    QFile file_;
};

QList<JournalEntry> ReadJournal(const QString& path, const QString& tag, bool& readable)
{
    QList<JournalEntry> entries;
    QFile file(path);
    readable = file.open(QIODevice::ReadOnly);
    if (!readable) return entries;
    const QByteArray all = file.readAll();
    qsizetype start = 0;
    while (true) {
        const qsizetype end = all.indexOf('\n', start);
        // A line without its end was being written when the run stopped:
        // the move it announced was never started.
        if (end < 0) break;
        const QByteArray line = all.mid(start, end - start);
        start = end + 1;
        if (line.size() < 4 || line[1] != '\t' || line[3] != '\t') continue;
        JournalEntry entry;
        entry.Kind = line[0];
        entry.Existed = line[2] == '1';
        entry.Relative = QString::fromUtf8(line.mid(4));
        if (entry.Kind != 'C' &&
            (!IsSafeRelative(entry.Relative) || TStagedInstall::IsReservedName(entry.Relative, tag)))
            continue;
        entries.append(entry);
    }
    return entries;
}

// Undoes the journal's entries, last first. True when every one was undone.
bool Undo(const QString& target, const QString& old, const QList<JournalEntry>& entries)
{
    bool ok = true;
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        const JournalEntry& e = entries[i];
        const QString here = target + e.Relative;
        const QString kept = old + e.Relative;
        switch (e.Kind) {
        case 'D':
            if (KindOf(here) == NodeKind::Folder && !RemoveDir(here)) ok = false;
            break;
        case 'F':
            // A file line never removes a folder: whatever stands there now
            // was not put there by this file's move.
            if (!e.Existed && KindOf(here) == NodeKind::Folder) break;
            [[fallthrough]];
        case 'T':
            if (e.Existed) {
                // Without the kept copy the old one was never moved away.
                if (KindOf(kept) == NodeKind::Missing) break;
                if (e.Kind == 'T' && !RemovePath(here)) {
                    ok = false;
                    break;
                }
                if (!RenamePath(kept, here)) ok = false;
            } else if (!RemovePath(here)) {
                ok = false;
            }
            break;
        default: break;
        }
    }
    return ok;
}

// Puts the target back from the backup; the caller holds the lock.
bool RecoverLocked(const QString& target, const QString& tag)
{
    const QString backup = TStagedInstall::BackupFolderOf(target, tag);
    if (KindOf(backup) != NodeKind::Missing) {
        bool readable = false;
        const QList<JournalEntry> entries = ReadJournal(backup + QLatin1String(kJournalName), tag, readable);
        const bool committed = !entries.isEmpty() && entries.last().Kind == 'C';
        // No journal: the run stopped before its first move.
        if (readable && !committed && !Undo(target, backup + QLatin1String(kOldFolderName), entries))
            return false;  // keep the backup for the next attempt
        if (!DeleteTree(backup)) return false;
    }
    // What the stopped run had staged is of no use any more.
    return RemovePath(TStagedInstall::StagingFolderOf(target, tag));
}

}  // namespace

TStagedInstall::TStagedInstall(const QString& targetFolder, const QString& tag)
    : target_(WithSlash(targetFolder)), tag_(tag)
{
}

TStagedInstall::~TStagedInstall()
{
    if (!abandoned_ && !staging_.isEmpty()) Discard();
    Unlock();
}

void TStagedInstall::SetLockWaitMs(int ms) { gLockWaitMs = ms < 0 ? 0 : ms; }
int TStagedInstall::LockWaitMs() { return gLockWaitMs; }

QString TStagedInstall::LockFileOf(const QString& targetFolder, const QString& tag)
{
    return WithSlash(targetFolder) + QLatin1Char('.') + tag + QStringLiteral("-lock");
}

bool TStagedInstall::IsReservedName(const QString& relative, const QString& tag)
{
    const QString prefix = QLatin1Char('.') + tag + QLatin1Char('-');
    for (const QString& part : relative.split(QLatin1Char('/')))
        if (part.startsWith(prefix, Qt::CaseInsensitive)) return true;
    return false;
}

bool TStagedInstall::Lock()
{
    if (lockFd_ >= 0) return true;
    lockFd_ = TakeLock(LockFileOf(target_, tag_), gLockWaitMs);
    busy_ = lockFd_ < 0;
    return !busy_;
}

void TStagedInstall::Unlock() { LetGoLock(LockFileOf(target_, tag_), lockFd_); }

QString TStagedInstall::StagingFolderOf(const QString& targetFolder, const QString& tag)
{
    return WithSlash(targetFolder) + QLatin1Char('.') + tag + QStringLiteral("-staging/");
}

QString TStagedInstall::BackupFolderOf(const QString& targetFolder, const QString& tag)
{
    return WithSlash(targetFolder) + QLatin1Char('.') + tag + QStringLiteral("-backup/");
}

bool TStagedInstall::Recover(const QString& targetFolder, const QString& tag)
{
    const QString target = WithSlash(targetFolder);
    // Nothing left behind: nothing to lock for.
    if (KindOf(BackupFolderOf(target, tag)) == NodeKind::Missing &&
        KindOf(StagingFolderOf(target, tag)) == NodeKind::Missing)
        return true;
    const QString lockFile = LockFileOf(target, tag);
    int fd = TakeLock(lockFile, gLockWaitMs);
    if (fd < 0) return false;
    const bool ok = RecoverLocked(target, tag);
    LetGoLock(lockFile, fd);
    return ok;
}

bool TStagedInstall::Begin()
{
    busy_ = false;
    if (!Lock()) return false;
    // Also removes a staging folder that a stopped run left.
    if (!RecoverLocked(target_, tag_)) {
        Unlock();
        return false;
    }
    staging_ = StagingFolderOf(target_, tag_);
    return true;
}

void TStagedInstall::AddStagedFiles()
{
    if (staging_.isEmpty()) return;
    const qsizetype root = staging_.size();
    WalkFolder(staging_, [&](const FileEntry& entry, int) {
        const QString relative = entry.path.mid(root);
        if (entry.isDirectory) return folders_.contains(relative) ? WalkStep::SkipFolder : WalkStep::Continue;
        files_.append(relative);
        return WalkStep::Continue;
    });
}

void TStagedInstall::Discard()
{
    if (!staging_.isEmpty()) RemovePath(staging_);
    staging_.clear();
    Unlock();
}

bool TStagedInstall::Commit()
{
    if (staging_.isEmpty()) return false;
    files_.removeDuplicates();
    folders_.removeDuplicates();
    // A name inside an added folder would be moved twice.
    auto insideFolder = [&](const QString& relative) {
        for (const QString& folder : folders_)
            if (relative != folder && relative.startsWith(folder + QLatin1Char('/'))) return true;
        return false;
    };
    for (const QString& relative : files_)
        if (!IsSafeRelative(relative) || IsReservedName(relative, tag_) ||
            KindOf(staging_ + relative) != NodeKind::File || insideFolder(relative) || folders_.contains(relative)) {
            Discard();
            return false;
        }
    for (const QString& relative : folders_)
        if (insideFolder(relative)) {
            Discard();
            return false;
        }
    for (const QString& relative : folders_)
        if (!IsSafeRelative(relative) || IsReservedName(relative, tag_) ||
            KindOf(staging_ + relative) != NodeKind::Folder) {
            Discard();
            return false;
        }

    const QString backup = BackupFolderOf(target_, tag_);
    const QString old = backup + QLatin1String(kOldFolderName);
    if (!RemovePath(backup) || !CreateDir(backup) || !CreateDir(old)) {
        RemovePath(backup);
        Discard();
        return false;
    }
    Journal journal(backup + QLatin1String(kJournalName));

    // The folders above a target name, made one by one and journalled so
    // that a rollback removes them again.
    auto makeParents = [&](const QString& relative) {
        const QStringList parts = relative.split(QLatin1Char('/'));
        QString path;
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
            path += parts[i];
            const NodeKind kind = KindOf(target_ + path);
            if (kind == NodeKind::Missing) {
                if (!journal.Append('D', false, path) || !CreateDir(target_ + path)) return false;
            } else if (kind != NodeKind::Folder) {
                return false;
            }
            path += QLatin1Char('/');
        }
        return true;
    };
    auto keptParents = [&](const QString& relative) {
        const qsizetype slash = relative.lastIndexOf(QLatin1Char('/'));
        return slash < 0 || ForceDirectories(old + relative.left(slash));
    };

    int position = 0;
    auto hook = [&]() {
        const TStagedMoveHook step = MoveHook ? MoveHook(position) : TStagedMoveHook::Proceed;
        ++position;
        return step;
    };
    bool ok = journal.Open();
    TStagedMoveHook step = TStagedMoveHook::Proceed;

    for (qsizetype i = 0; ok && i < files_.size(); ++i) {
        const QString& relative = files_[i];
        const QString here = target_ + relative;
        if (!makeParents(relative)) {
            ok = false;
            break;
        }
        const NodeKind kind = KindOf(here);
        if (kind == NodeKind::Folder || !journal.Append('F', kind != NodeKind::Missing, relative)) {
            ok = false;
            break;
        }
        step = hook();
        if (step != TStagedMoveHook::Proceed) break;
        // The old copy gets a second name in the backup; the new one then
        // replaces the first name in a single rename. Where the file system
        // has no hard links the old copy is renamed aside instead.
        if (kind != NodeKind::Missing &&
            (!keptParents(relative) ||
             (::link(Native(here).constData(), Native(old + relative).constData()) != 0 &&
              !RenamePath(here, old + relative)))) {
            ok = false;
            break;
        }
        if (!RenamePath(staging_ + relative, here)) ok = false;
    }
    for (qsizetype i = 0; ok && step == TStagedMoveHook::Proceed && i < folders_.size(); ++i) {
        const QString& relative = folders_[i];
        const QString here = target_ + relative;
        if (!makeParents(relative)) {
            ok = false;
            break;
        }
        const NodeKind kind = KindOf(here);
        if ((kind != NodeKind::Missing && kind != NodeKind::Folder) ||
            !journal.Append('T', kind == NodeKind::Folder, relative)) {
            ok = false;
            break;
        }
        step = hook();
        if (step != TStagedMoveHook::Proceed) break;
        if (kind == NodeKind::Folder && (!keptParents(relative) || !RenamePath(here, old + relative))) {
            ok = false;
            break;
        }
        if (!RenamePath(staging_ + relative, here)) ok = false;
    }

    if (step == TStagedMoveHook::Abandon) {
        // As a process that died: the kernel lets its lock go, the lock file stays.
        abandoned_ = true;
        staging_.clear();
        ::close(lockFd_);
        lockFd_ = -1;
        return false;
    }
    if (step == TStagedMoveHook::Fail) ok = false;
    if (ok) ok = journal.Append('C', true, QString());
    if (!ok) RecoverLocked(target_, tag_);
    else RemovePath(backup);
    Discard();
    return ok;
}
