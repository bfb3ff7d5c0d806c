#include "platform/StagedInstall.h"

#include "platform/Files.h"

#include <QFile>

#include <QElapsedTimer>

#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kJournalName[] = "journal";
constexpr char kOldFolderName[] = "old/";

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

enum class NodeKind { Missing, File, Folder, Other };

// The path without trailing "/": lstat of "name/" resolves a link at name,
// and so would unlink and rename.
QString Bare(const QString& path)
{
    QString bare = path;
    while (bare.size() > 1 && bare.endsWith(QLatin1Char('/'))) bare.chop(1);
    return bare;
}

// What stands at path itself: a link is Other, never what it points at.
NodeKind KindOf(const QString& path)
{
    struct stat st {};
    if (::lstat(Native(Bare(path)).constData(), &st) != 0) return NodeKind::Missing;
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

bool RemovePath(const QString& path);

// The exclusive lock on path, waited for up to waitMs: the open descriptor,
// or -1 (busy set when another process holds it). The file locked must
// still be the one of that name (an install letting go removes it first),
// else the lock is taken again. A lock is only ever a regular file: a
// folder, a link or anything else under its name is no install's and is
// removed, as it would otherwise make every install busy for good.
int TakeLock(const QString& path, int waitMs, bool& busy)
{
    busy = false;
    const QByteArray native = Native(path);
    QElapsedTimer waited;
    waited.start();
    int removals = 0;
    while (true) {
        const NodeKind kind = KindOf(path);
        if (kind != NodeKind::Missing && kind != NodeKind::File) {
            if (++removals > 3 || !RemovePath(path)) return -1;
            continue;
        }
        const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            // Put there between the look and the open: look again.
            if ((errno == ELOOP || errno == EISDIR || errno == ENXIO) && removals <= 3) continue;
            return -1;
        }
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
        if (error != EWOULDBLOCK && error != EINTR) return -1;
        if (waited.elapsed() >= waitMs) {
            busy = true;
            return -1;
        }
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
    return ::rename(Native(Bare(from)).constData(), Native(Bare(to)).constData()) == 0;
}

// Removes a file or a whole folder; true when nothing is left at path. A
// link is removed itself, whatever it points at.
bool RemovePath(const QString& path)
{
    switch (KindOf(path)) {
    case NodeKind::Missing: return true;
    case NodeKind::Folder: return DeleteTree(path);
    default: return ::unlink(Native(Bare(path)).constData()) == 0;
    }
}

// True when every folder above relative, from base down, is a real folder:
// a name reached through a link is not the one the journal meant.
bool ParentsAreFolders(const QString& base, const QString& relative)
{
    if (KindOf(base) != NodeKind::Folder) return false;
    const QStringList parts = relative.split(QLatin1Char('/'));
    QString path = base;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        path += parts[i] + QLatin1Char('/');
        if (KindOf(path) != NodeKind::Folder) return false;
    }
    return true;
}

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

// The journal is written a line per move; no real one comes near this.
constexpr qint64 kMaxJournalBytes = 64ll * 1024 * 1024;

enum class JournalRead { None, Read, Unreadable };

// The journal's bytes, read only from a regular file at path itself: None
// when there is none there (or something else than a file stands there,
// such as a link), Unreadable when the file cannot be read whole.
JournalRead ReadJournalBytes(const QString& path, QByteArray& all)
{
    const int fd = ::open(Native(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT || errno == ELOOP ? JournalRead::None : JournalRead::Unreadable;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return JournalRead::None;
    }
    bool ok = st.st_size <= kMaxJournalBytes;
    all.clear();
    char chunk[16384];
    while (ok) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (all.size() + n > kMaxJournalBytes) ok = false;
        else all.append(chunk, qsizetype(n));
    }
    ::close(fd);
    return ok ? JournalRead::Read : JournalRead::Unreadable;
}

}  // namespace

QList<TStagedJournalEntry> TStagedInstall::ParseJournal(const QByteArray& all, const QString& tag)
{
    QList<TStagedJournalEntry> entries;
    qsizetype start = 0;
    while (true) {
        const qsizetype end = all.indexOf('\n', start);
        // A line without its end was being written when the run stopped:
        // the move it announced was never started.
        if (end < 0) break;
        const QByteArray line = all.mid(start, end - start);
        start = end + 1;
        if (line.size() < 4 || line[1] != '\t' || line[3] != '\t') continue;
        TStagedJournalEntry entry;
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

namespace {

// Undoes the journal's entries, last first. True when every one was undone.
// An entry whose name is reached through a link in the target is skipped:
// what stands there was not put there by the commit. A kept copy reached
// through a link in the backup is no kept copy.
bool Undo(const QString& target, const QString& old, const QList<TStagedJournalEntry>& entries)
{
    bool ok = true;
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        const TStagedJournalEntry& e = entries[i];
        if (!ParentsAreFolders(target, e.Relative)) continue;
        const QString here = target + e.Relative;
        const QString kept = ParentsAreFolders(old, e.Relative) ? old + e.Relative : QString();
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
                if (kept.isEmpty() || KindOf(kept) == NodeKind::Missing) break;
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

// The private folders an extraction into the staging folder makes beside it
// (".tag-staging.part-XXXXXX").
QString StagingPartsPrefix(const QString& tag) { return QLatin1Char('.') + tag + QStringLiteral("-staging.part-"); }

// The names in folder (itself, not below) that begin with prefix, whatever
// they are.
QStringList NamesStartingWith(const QString& folder, const QString& prefix)
{
    QStringList names;
    DIR* dir = ::opendir(Native(folder).constData());
    if (!dir) return names;
    while (const dirent* e = ::readdir(dir)) {
        const QString name = QFile::decodeName(e->d_name);
        if (name.startsWith(prefix)) names << name;
    }
    ::closedir(dir);
    return names;
}

// Puts the target back from the backup; the caller holds the lock. Only a
// real folder is a backup and only a regular file in it a journal: a link
// in their place is removed, never followed.
bool RecoverLocked(const QString& target, const QString& tag)
{
    const QString backup = TStagedInstall::BackupFolderOf(target, tag);
    const NodeKind backupKind = KindOf(backup);
    if (backupKind == NodeKind::Folder) {
        QByteArray bytes;
        const JournalRead read = ReadJournalBytes(backup + QLatin1String(kJournalName), bytes);
        // A journal that is there but cannot be read keeps the backup for
        // the next attempt.
        if (read == JournalRead::Unreadable) return false;
        const bool readable = read == JournalRead::Read;
        const QList<TStagedJournalEntry> entries =
            readable ? TStagedInstall::ParseJournal(bytes, tag) : QList<TStagedJournalEntry>();
        const bool committed = !entries.isEmpty() && entries.last().Kind == 'C';
        // No journal: the run stopped before its first move.
        if (readable && !committed && !Undo(target, backup + QLatin1String(kOldFolderName), entries))
            return false;  // keep the backup for the next attempt
        if (!DeleteTree(backup)) return false;
    } else if (backupKind != NodeKind::Missing && !RemovePath(backup)) {
        return false;
    }
    // What the stopped run had staged, and the files its extraction was
    // writing, are of no use any more.
    bool ok = RemovePath(TStagedInstall::StagingFolderOf(target, tag));
    for (const QString& name : NamesStartingWith(target, StagingPartsPrefix(tag)))
        if (!RemovePath(target + name)) ok = false;
    return ok;
}

// True when a stopped run left anything of tag in target: its backup, its
// staging or the folders of its extraction, or its lock.
bool LeftSomething(const QString& target, const QString& tag)
{
    if (KindOf(TStagedInstall::BackupFolderOf(target, tag)) != NodeKind::Missing ||
        KindOf(TStagedInstall::StagingFolderOf(target, tag)) != NodeKind::Missing ||
        KindOf(TStagedInstall::LockFileOf(target, tag)) != NodeKind::Missing)
        return true;
    return !NamesStartingWith(target, StagingPartsPrefix(tag)).isEmpty();
}

}  // namespace

TStagedInstall::TStagedInstall(const QString& targetFolder, const QString& tag)
    : target_(WithSlash(targetFolder)), tag_(tag)
{
}

TStagedInstall::~TStagedInstall() { Release(); }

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
    lockFd_ = TakeLock(LockFileOf(target_, tag_), gLockWaitMs, busy_);
    return lockFd_ >= 0;
}

void TStagedInstall::Unlock()
{
    if (!held_) LetGoLock(LockFileOf(target_, tag_), lockFd_);
}

bool TStagedInstall::Hold(int waitMs)
{
    if (lockFd_ < 0) {
        busy_ = false;
        lockFd_ = TakeLock(LockFileOf(target_, tag_), waitMs < 0 ? int(gLockWaitMs) : waitMs, busy_);
    }
    held_ = lockFd_ >= 0;
    return held_;
}

void TStagedInstall::Release()
{
    if (!abandoned_ && !staging_.isEmpty()) Discard();
    held_ = false;
    Unlock();
}

QString TStagedInstall::StagingFolderOf(const QString& targetFolder, const QString& tag)
{
    return WithSlash(targetFolder) + QLatin1Char('.') + tag + QStringLiteral("-staging/");
}

QString TStagedInstall::BackupFolderOf(const QString& targetFolder, const QString& tag)
{
    return WithSlash(targetFolder) + QLatin1Char('.') + tag + QStringLiteral("-backup/");
}

bool TStagedInstall::Recover(const QString& targetFolder, const QString& tag, bool* busy, int waitMs)
{
    if (busy) *busy = false;
    const QString target = WithSlash(targetFolder);
    // Nothing left behind and no install running: nothing to lock for.
    if (!LeftSomething(target, tag)) return true;
    const QString lockFile = LockFileOf(target, tag);
    bool held = false;
    int fd = TakeLock(lockFile, waitMs < 0 ? int(gLockWaitMs) : waitMs, held);
    if (busy) *busy = held;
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
    // An install that ended forgets its names: under a held lock the next
    // Begin starts another one.
    files_.clear();
    folders_.clear();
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
