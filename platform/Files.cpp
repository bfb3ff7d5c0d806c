/*
 * Implements file and folder operations on POSIX calls, with results shaped like the Windows ones:
 * attribute bits, a read-only flag that blocks deletion and overwriting, and case-insensitive
 * patterns and sorting. Paths are first resolved to an existing object, then turned into native
 * bytes for the system call. Tree deletion and tree copying work on open folder descriptors and
 * recurse entry by entry. MoveFolder joins the two when a plain rename cannot cross file systems,
 * while MoveToTrash only renames. Failures come back as false, -1 or an empty result, and the
 * functions keep no state between calls.
 */
#include "platform/Files.h"

#include "platform/Paths.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QFile>
#include <QTemporaryFile>

#include <algorithm>
#include <vector>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Returns a temporary: constData() of it is good only within the same full expression, so callers
// use it directly in the system call and don't store the pointer.
QByteArray Native(const QString& path) { return QFile::encodeName(path); }

// LStat describes a link itself and Stat what it points to. Stat therefore fails on a dangling
// link where LStat succeeds.
bool LStat(const QString& path, struct stat& st) { return ::lstat(Native(path).constData(), &st) == 0; }
bool Stat(const QString& path, struct stat& st) { return ::stat(Native(path).constData(), &st) == 0; }

// The existing object path names, or empty.
QString Existing(const QString& path)
{
    QString resolved;
    return ResolveExisting(path, resolved) ? resolved : QString();
}

// The Linux convention of a leading dot, leaving out the two folder entries "." and "..".
bool IsHiddenName(const QString& name) { return name.startsWith(u'.') && name != u"." && name != u".."; }

// Native path parts: only "/" separates (a Linux name may hold "\\" or ":").
QString WithoutTrailingSeparator(const QString& path)
{
    // Stops at one character, so the root "/" survives. "/a/b//" becomes "/a/b".
    QString p = path;
    while (p.size() > 1 && p.endsWith(kPathSeparator)) p.chop(1);
    return p;
}
// Keeps the closing separator: "/a/b" gives "/a/", and a bare name gives an empty string. "/a/b/"
// comes back whole, so callers strip a trailing separator first when they want the parent.
QString FolderPart(const QString& path) { return path.left(path.lastIndexOf(kPathSeparator) + 1); }
// "/a/b/" gives "b", and the root gives an empty name, which RenameFile and MoveFolder refuse.
QString LastName(const QString& path)
{
    const QString p = WithoutTrailingSeparator(path);
    return p.mid(p.lastIndexOf(kPathSeparator) + 1);
}

// Removes everything inside the open folder dirFd, then the caller removes
// the folder. Works on descriptors so that no path is ever followed through
// a link that appeared since it was looked at.
bool ClearFolderAt(int dirFd)
{
    // fdopendir takes over its descriptor and closedir closes it, so the listing gets a duplicate
    // and dirFd stays open for the calls below.
    const int listFd = ::dup(dirFd);
    if (listFd < 0) return false;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return false;
    }
    // The names are collected before anything is removed, because what readdir returns while
    // entries disappear is unspecified. It also closes the listing before the recursion opens more
    // descriptors.
    std::vector<QByteArray> names;
    while (const dirent* e = ::readdir(dir)) {
        const QByteArray n(e->d_name);
        if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(dir);

    // One failure doesn't end the loop: as much as possible is removed, and the result is false if
    // anything failed.
    bool ok = true;
    for (const QByteArray& n : names) {
        struct stat st;
        // Without following links, a link to a folder isn't seen as a folder, so it is unlinked
        // below and its target's contents stay.
        if (::fstatat(dirFd, n.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            ok = false;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            // A folder without owner access cannot be emptied; the shell's
            // delete removed read-only folders all the same.
            if ((st.st_mode & S_IRWXU) != S_IRWXU) ::fchmodat(dirFd, n.constData(), st.st_mode | S_IRWXU, 0);
            const int sub = ::openat(dirFd, n.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0) {
                ok = false;
                continue;
            }
            const bool cleared = ClearFolderAt(sub);
            ::close(sub);
            // A folder can only be removed once it is empty, hence after the recursion.
            if (!cleared || ::unlinkat(dirFd, n.constData(), AT_REMOVEDIR) != 0) ok = false;
        } else if (::unlinkat(dirFd, n.constData(), 0) != 0) {
            ok = false;
        }
    }
    return ok;
}

// For a link, isSymLink comes from the link and the other attributes from its target. Returns
// false when the object can't be looked at, for instance because it vanished after the listing.
bool FillEntry(const QString& folder, const QString& name, FileEntry& entry)
{
    entry.name = name;
    entry.path = JoinPath(folder, name);
    struct stat lst;
    if (!LStat(entry.path, lst)) return false;
    entry.isSymLink = S_ISLNK(lst.st_mode);
    struct stat st;
    // A dangling link has no target to describe, so its own data is used and it counts as a
    // non-folder.
    if (!entry.isSymLink || !Stat(entry.path, st)) st = lst;
    entry.isDirectory = S_ISDIR(st.st_mode);
    entry.readOnly = (st.st_mode & S_IWUSR) == 0;
    entry.hidden = IsHiddenName(name);
    entry.size = entry.isDirectory ? 0 : std::int64_t(st.st_size);
    entry.modTime = std::int64_t(st.st_mtim.tv_sec);
    return true;
}

// Matches without recursion by remembering the last star and letting it swallow one more character
// after each mismatch. For "aab" against "*ab", the first try matches "a" and fails at the second
// letter. The star then takes one character, and "ab" matches the rest.
bool WildcardMatch(const QString& name, const QString& pattern)
{
    qsizetype n = 0, p = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern.at(p) == u'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern.at(p) == u'?' || pattern.at(p).toCaseFolded() == name.at(n).toCaseFolded())) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            // Going back to the latest star is enough: an earlier one never has to be widened once
            // a later star was reached.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern.at(p) == u'*') ++p;
    // Only stars may be left over when the name is used up, as they also match nothing.
    return p == pattern.size();
}

// Visits a folder before its contents, in ListFolder's order. False means that a visit asked to
// stop, and it passes straight up through all levels.
bool Walk(const QString& folder, int depth, const std::function<WalkStep(const FileEntry&, int)>& visit)
{
    for (const FileEntry& e : ListFolder(folder)) {
        const WalkStep step = visit(e, depth);
        if (step == WalkStep::Stop) return false;
        // Links to folders are reported but not entered, so a link pointing back up the tree can't
        // cause an endless walk.
        if (step == WalkStep::SkipFolder || !e.isDirectory || e.isSymLink) continue;
        if (!Walk(e.path, depth + 1, visit)) return false;
    }
    return true;
}

}  // namespace

// Returns -1 for a missing object, otherwise the bits. Read-only and folder describe a link's
// target where it can be reached, hidden follows the name, and the link bit is added on top.
int FileGetAttr(const QString& path)
{
    const QString p = Existing(path);
    if (p.isEmpty()) return -1;
    struct stat lst;
    if (!LStat(p, lst)) return -1;
    struct stat st;
    const bool link = S_ISLNK(lst.st_mode);
    if (!link || !Stat(p, st)) st = lst;
    int attr = 0;
    if ((st.st_mode & S_IWUSR) == 0) attr |= faReadOnly;
    if (IsHiddenName(LastName(p))) attr |= faHidden;
    if (S_ISDIR(st.st_mode)) attr |= faDirectory;
    if (link) attr |= faSymLink;
    return attr;
}

bool FileIsReadOnly(const QString& path)
{
    const int attr = FileGetAttr(path);
    // The sign has to be tested first: -1 has every bit set and would pass for read-only.
    return attr >= 0 && (attr & faReadOnly) != 0;
}

bool FileSetReadOnly(const QString& path, bool readOnly)
{
    const QString p = Existing(path);
    struct stat st;
    if (p.isEmpty() || !Stat(p, st)) return false;
    // Setting the flag clears write access for everybody, clearing it gives it back to the owner
    // only. So 0664 becomes 0444 and then 0644, not 0664.
    const mode_t mode = readOnly ? (st.st_mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) : (st.st_mode | S_IWUSR);
    // The mask drops the file-type bits that st_mode also carries.
    return ::chmod(Native(p).constData(), mode & 07777) == 0;
}

// Writes the copy under a temporary name and renames it into place at the end, so an error on the
// way leaves an existing destination as it was.
bool CopyFile(const QString& source, const QString& destination, bool failIfExists)
{
    const QString src = Existing(source);
    struct stat srcSt;
    if (src.isEmpty() || !Stat(src, srcSt) || S_ISDIR(srcSt.st_mode)) return false;
    const QString dst = ResolvePath(destination);
    struct stat dstSt;
    if (Stat(dst, dstSt)) {
        if (failIfExists || S_ISDIR(dstSt.st_mode) || (dstSt.st_mode & S_IWUSR) == 0) return false;
        // Same device and inode mean that both paths lead to the same file, for example through a
        // hard link.
        if (dstSt.st_dev == srcSt.st_dev && dstSt.st_ino == srcSt.st_ino) return false;
    } else if (failIfExists && LStat(dst, dstSt)) {
        return false;
    }

    QFile in(src);
    if (!in.open(QIODevice::ReadOnly)) return false;
    // Created in the destination's folder so that the final rename stays within one file system.
    // Until auto-removal is switched off, each early return also deletes the temporary file.
    QTemporaryFile out(FolderPart(dst) + QStringLiteral(".copy-XXXXXX"));
    if (!out.open()) return false;
    char chunk[65536];
    for (;;) {
        const qint64 n = in.read(chunk, sizeof chunk);
        if (n < 0) return false;
        if (n == 0) break;
        if (out.write(chunk, n) != n) return false;
    }
    // Buffered data must be written out before the times are set, or the late write would change
    // the modification time again.
    if (!out.flush()) return false;
    if (::fchmod(out.handle(), srcSt.st_mode & 0777) != 0) return false;
    // Whole seconds only, and the access time gets the modification time as well.
    const timespec times[2] = {{srcSt.st_mtim.tv_sec, 0}, {srcSt.st_mtim.tv_sec, 0}};
    if (::futimens(out.handle(), times) != 0) return false;
    const QString tempName = out.fileName();
    if (::rename(Native(tempName).constData(), Native(dst).constData()) != 0) return false;
    // The temporary name is gone after the rename, so there is nothing left for the destructor to
    // remove.
    out.setAutoRemove(false);
    return true;
}

// Refuses folders and files without owner write access. The second test is needed because unlink
// itself checks the permissions of the folder, not those of the file. Links are exempt, as their
// own mode bits say nothing useful.
bool DeleteFile(const QString& path)
{
    const QString p = Existing(path);
    struct stat st;
    if (p.isEmpty() || !LStat(p, st) || S_ISDIR(st.st_mode)) return false;
    if (!S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0) return false;
    return ::unlink(Native(p).constData()) == 0;
}

bool RenameFile(const QString& oldPath, const QString& newPath)
{
    const QString from = Existing(oldPath);
    if (from.isEmpty()) return false;
    const QString name = LastName(newPath);
    if (name.isEmpty()) return false;
    // Only the folder part is resolved and the last name is kept as typed. Resolving the whole
    // path could bring back the old spelling and undo a change of case.
    const QString to = ResolvePath(FolderPart(WithoutTrailingSeparator(newPath))) + name;
    // The target must not exist in any case, except as the source itself
    // (a rename that only changes the case of the name).
    QString other;
    if (ResolveExisting(to, other)) {
        struct stat a, b;
        if (!LStat(from, a) || !LStat(other, b) || a.st_dev != b.st_dev || a.st_ino != b.st_ino) return false;
    }
    if (from == to) return true;
    // The no-replace flag makes the kernel check and rename in one step, so a file that appears
    // after the check above isn't overwritten.
    if (::renameat2(AT_FDCWD, Native(from).constData(), AT_FDCWD, Native(to).constData(), RENAME_NOREPLACE) == 0)
        return true;
    // File systems without the no-replace flag: the checks above stand in.
    return errno == EINVAL && ::rename(Native(from).constData(), Native(to).constData()) == 0;
}

namespace {

// Copies the tree below the open folder srcFd into the new, open folder
// dstFd: files with their bits and times, links as links, folders
// recursively. Descriptors only, so no link is ever followed.
bool CopyTreeAt(int srcFd, int dstFd)
{
    // As in ClearFolderAt, the listing works on a duplicate so that srcFd survives closedir.
    const int listFd = ::dup(srcFd);
    if (listFd < 0) return false;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return false;
    }
    std::vector<QByteArray> names;
    while (dirent* e = ::readdir(dir)) {
        const QByteArray name(e->d_name);
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    for (const QByteArray& name : names) {
        struct stat st;
        if (::fstatat(srcFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
        const timespec times[2] = {st.st_atim, st.st_mtim};
        if (S_ISLNK(st.st_mode)) {
            // readlinkat adds no terminator, so one byte is held back for it. The extra 256 bytes
            // give room where st_size is reported as 0 or the link has grown since.
            std::vector<char> target(std::size_t(st.st_size) + 256);
            const ssize_t n = ::readlinkat(srcFd, name.constData(), target.data(), target.size() - 1);
            if (n < 0) return false;
            target[std::size_t(n)] = '\0';
            if (::symlinkat(target.data(), dstFd, name.constData()) != 0) return false;
            ::utimensat(dstFd, name.constData(), times, AT_SYMLINK_NOFOLLOW);
        } else if (S_ISDIR(st.st_mode)) {
            // Starts with full owner access, because a folder that is read-only in the source
            // couldn't be filled otherwise.
            if (::mkdirat(dstFd, name.constData(), 0700) != 0) return false;
            const int from = ::openat(srcFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            const int to = ::openat(dstFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            bool ok = from >= 0 && to >= 0 && CopyTreeAt(from, to);
            // Mode and times come last: creating entries changes the folder's modification time,
            // and the final mode may forbid writing.
            if (ok) ok = ::fchmod(to, st.st_mode & 07777) == 0 && ::futimens(to, times) == 0;
            if (from >= 0) ::close(from);
            if (to >= 0) ::close(to);
            if (!ok) return false;
        } else if (S_ISREG(st.st_mode)) {
            const int from = ::openat(srcFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            if (from < 0) return false;
            // O_EXCL insists on a new file, and 0600 keeps it private to the owner until the real
            // bits are set.
            const int to = ::openat(dstFd, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            bool ok = to >= 0;
            char chunk[65536];
            while (ok) {
                const ssize_t n = ::read(from, chunk, sizeof chunk);
                if (n < 0) ok = false;
                if (n <= 0) break;
                // write may take less than asked. If 4096 of 65536 bytes are written, the next
                // call starts at chunk + 4096 with 61440 to go.
                for (ssize_t done = 0; ok && done < n;) {
                    const ssize_t w = ::write(to, chunk + done, std::size_t(n - done));
                    if (w <= 0) ok = false;
                    else done += w;
                }
            }
            if (ok) ok = ::fchmod(to, st.st_mode & 0777) == 0 && ::futimens(to, times) == 0;
            ::close(from);
            // Some file systems report a failed write only at close, so its result counts towards
            // success.
            if (to >= 0 && ::close(to) != 0) ok = false;
            if (!ok) return false;
        }
        // Sockets, pipes and devices have no place in a scene folder: skipped.
    }
    return true;
}

}  // namespace

// Tries a rename first and copies only when the destination lies on another file system. The
// destination's parent must exist, and the destination itself must not.
bool MoveFolder(const QString& source, const QString& destination)
{
    const QString from = Existing(WithoutTrailingSeparator(source));
    struct stat st;
    if (from.isEmpty() || !LStat(from, st) || !S_ISDIR(st.st_mode)) return false;
    const QString name = LastName(destination);
    if (name.isEmpty() || name == u"." || name == u"..") return false;
    const QString parent = Existing(FolderPart(WithoutTrailingSeparator(destination)));
    struct stat parentSt;
    if (parent.isEmpty() || !Stat(parent, parentSt) || !S_ISDIR(parentSt.st_mode)) return false;
    const QString to = JoinPath(parent, name);
    QString other;
    if (ResolveExisting(to, other)) return false;
    if (::renameat2(AT_FDCWD, Native(from).constData(), AT_FDCWD, Native(to).constData(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL means that the no-replace flag isn't supported. If the plain rename fails too, it
    // leaves its own errno, which the next test then reads.
    if (errno == EINVAL) {
        if (::rename(Native(from).constData(), Native(to).constData()) == 0) return true;
    }
    if (errno != EXDEV) return false;
    // Another file system: copy, then remove the source.
    if (::mkdir(Native(to).constData(), 0700) != 0) return false;
    const int srcFd = ::open(Native(from).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int dstFd = ::open(Native(to).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    bool ok = srcFd >= 0 && dstFd >= 0 && CopyTreeAt(srcFd, dstFd);
    if (ok) {
        const timespec times[2] = {st.st_atim, st.st_mtim};
        // Applied after the tree is filled, with the values read from the source before the move
        // began.
        ok = ::fchmod(dstFd, st.st_mode & 07777) == 0 && ::futimens(dstFd, times) == 0;
    }
    if (srcFd >= 0) ::close(srcFd);
    if (dstFd >= 0) ::close(dstFd);
    if (!ok) {
        // A partial copy is removed again, and the source has not been touched at this point.
        DeleteTree(to);
        return false;
    }
    // The source goes only after a complete copy. False here can therefore also mean that the copy
    // is in place but the source was not fully removed.
    return DeleteTree(from);
}

namespace {

// The trash folder for objects on the device dev: the home trash when it
// lies on that device, else "<top of the volume>/.Trash-<uid>". Empty when
// none can be made.
QString TrashFolderFor(const QString& path, dev_t dev)
{
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative or unset value is ignored in favour of the default folder under the home
    // directory.
    if (!dataHome.startsWith(u'/')) dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    const QString home = dataHome + QStringLiteral("/Trash");
    struct stat st;
    // The device is compared because the object is moved by rename, which can't cross file
    // systems.
    if (QDir().mkpath(home + QStringLiteral("/files")) && QDir().mkpath(home + QStringLiteral("/info")) &&
        Stat(home, st) && st.st_dev == dev)
        return home;
    // The top of the volume: the last folder above path on the same device.
    QString top = FolderPart(path);
    // Climbs until the parent is on another device. For "/mnt/usb/a/b.txt" on a volume mounted at
    // /mnt/usb, top goes from "/mnt/usb/a/" to "/mnt/usb/" and stops there, as "/mnt/" belongs to
    // another device.
    while (top.size() > 1) {
        const QString up = FolderPart(WithoutTrailingSeparator(top));
        if (up.isEmpty() || !Stat(up, st) || st.st_dev != dev) break;
        top = up;
    }
    const QString volume = JoinPath(top, QStringLiteral(".Trash-%1").arg(::getuid()));
    if (::mkdir(Native(volume).constData(), 0700) != 0 && errno != EEXIST) return {};
    // mkdir also passes when the name already exists, so this makes sure it is a real folder, not
    // a link, and belongs to the current user.
    if (!LStat(volume, st) || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return {};
    if (!QDir().mkpath(volume + QStringLiteral("/files")) || !QDir().mkpath(volume + QStringLiteral("/info"))) return {};
    return volume;
}

}  // namespace

bool MoveToTrash(const QString& path)
{
    const QString p = Existing(WithoutTrailingSeparator(path));
    struct stat st;
    // LStat, so that a link is put in the trash itself rather than its target.
    if (p.isEmpty() || !LStat(p, st)) return false;
    const QString absolute = QFileInfo(p).absoluteFilePath();
    const QString trash = TrashFolderFor(absolute, st.st_dev);
    if (trash.isEmpty()) return false;
    // The freedesktop trash: an info file made first under a free name
    // (it reserves the name), then the object renamed into files/.
    const QString name = LastName(absolute);
    const QString date = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    // The home trash records absolute paths, a volume's trash paths relative to its top. With
    // trash "/mnt/usb/.Trash-1000", "/mnt/usb/a/b.txt" is stored as "a/b.txt".
    const QString volumeTop = trash.endsWith(QStringLiteral("/Trash")) ? QString() : FolderPart(trash);
    const QString stored = volumeTop.isEmpty() ? absolute : absolute.mid(volumeTop.size());
    const QByteArray info = "[Trash Info]\nPath=" + QUrl::toPercentEncoding(stored, "/") + "\nDeletionDate=" +
                            date.toLatin1() + "\n";
    for (int n = 1; n < 1000; ++n) {
        // Tries "b.txt", then "b.txt.2" and so on up to "b.txt.999", after which the move fails.
        const QString entry = n == 1 ? name : QStringLiteral("%1.%2").arg(name).arg(n);
        const QString infoPath = trash + QStringLiteral("/info/") + entry + QStringLiteral(".trashinfo");
        const int fd = ::open(Native(infoPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        const bool written = ::write(fd, info.constData(), std::size_t(info.size())) == info.size();
        ::close(fd);
        const QString target = trash + QStringLiteral("/files/") + entry;
        if (written && ::renameat2(AT_FDCWD, Native(absolute).constData(), AT_FDCWD, Native(target).constData(),
                                   RENAME_NOREPLACE) == 0)
            return true;
        // Saved at once, because the unlink below may overwrite errno.
        const int error = errno;
        ::unlink(Native(infoPath).constData());
        // EEXIST means that files/ holds this name without a matching info file, so the next
        // number is tried. Other errors would repeat and end the attempt.
        if (!written || error != EEXIST) return false;
    }
    return false;
}

// Makes the last folder only: fails if its parent is missing or the name is taken.
// ForceDirectories makes the missing parents too and accepts a folder that exists.
bool CreateDir(const QString& path)
{
    const QString p = ResolvePath(path);
    return !p.isEmpty() && ::mkdir(Native(p).constData(), 0777) == 0;
}

bool ForceDirectories(const QString& path)
{
    const QString p = ResolvePath(path);
    return !p.isEmpty() && QDir().mkpath(p);
}

// rmdir removes empty folders only. DeleteTree is the one that clears the contents.
bool RemoveDir(const QString& path)
{
    const QString p = Existing(path);
    return !p.isEmpty() && ::rmdir(Native(p).constData()) == 0;
}

bool DeleteTree(const QString& path)
{
    const QString p = Existing(WithoutTrailingSeparator(path));
    struct stat st;
    if (p.isEmpty() || !LStat(p, st)) return false;
    // Anything but a folder is unlinked directly, which for a link leaves its target alone.
    if (!S_ISDIR(st.st_mode)) return ::unlink(Native(p).constData()) == 0;
    // Without owner access the folder could be neither listed nor emptied, so it is granted first,
    // as ClearFolderAt does for subfolders.
    if ((st.st_mode & S_IRWXU) != S_IRWXU) ::chmod(Native(p).constData(), (st.st_mode | S_IRWXU) & 07777);
    const int fd = ::open(Native(p).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const bool cleared = ClearFolderAt(fd);
    ::close(fd);
    return cleared && ::rmdir(Native(p).constData()) == 0;
}

// Whole seconds since the Unix epoch. seconds is written only on success.
bool FileGetModTime(const QString& path, std::int64_t& seconds)
{
    const QString p = Existing(path);
    struct stat st;
    if (p.isEmpty() || !Stat(p, st)) return false;
    seconds = std::int64_t(st.st_mtim.tv_sec);
    return true;
}

bool FileSetModTime(const QString& path, std::int64_t seconds)
{
    const QString p = Existing(path);
    if (p.isEmpty()) return false;
    // Sets access and modification time to the same value.
    const timespec times[2] = {{time_t(seconds), 0}, {time_t(seconds), 0}};
    return ::utimensat(AT_FDCWD, Native(p).constData(), times, 0) == 0;
}

// -1 for folders and missing files, which keeps them apart from an empty file's 0.
std::int64_t FileSize(const QString& path)
{
    const QString p = Existing(path);
    struct stat st;
    if (p.isEmpty() || !Stat(p, st) || S_ISDIR(st.st_mode)) return -1;
    return std::int64_t(st.st_size);
}

bool MatchesPattern(const QString& name, const QString& pattern)
{
    if (pattern.isEmpty()) return false;
    // "*.*" means every name, as on Windows, even one without a dot, which WildcardMatch would
    // reject.
    if (pattern == u"*" || pattern == u"*.*") return true;
    // The Windows form for names without a dot: it matches "README" but not "a.txt".
    if (pattern == u"*.") return !name.contains(u'.');
    return WildcardMatch(name, pattern);
}

// Upper case is compared rather than lower, which puts "_" after the letters: "ab" comes before
// "a_b". Names that differ only in case are then ordered by their exact characters, so the sorted
// order doesn't depend on how the folder was read.
bool FileNameLess(const QString& a, const QString& b)
{
    const int c = a.toUpper().compare(b.toUpper(), Qt::CaseSensitive);
    if (c != 0) return c < 0;
    return a < b;
}

// A missing or unreadable folder gives the same empty list as one without matches. Names are
// filtered before the sort and the attribute lookup, which spares a stat call for those that don't
// match.
QList<FileEntry> ListFolder(const QString& folder, const QString& pattern, EntryKind kind)
{
    QList<FileEntry> out;
    const QString dirPath = Existing(folder);
    if (dirPath.isEmpty()) return out;
    DIR* dir = ::opendir(Native(dirPath).constData());
    if (!dir) return out;
    QStringList names;
    while (const dirent* e = ::readdir(dir)) {
        const QString n = QFile::decodeName(e->d_name);
        if (n == u"." || n == u"..") continue;
        if (MatchesPattern(n, pattern)) names.append(n);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), FileNameLess);
    for (const QString& n : names) {
        FileEntry e;
        if (!FillEntry(dirPath, n, e)) continue;
        // isDirectory follows links, so a link to a folder is listed among the folders.
        if (kind == EntryKind::Files && e.isDirectory) continue;
        if (kind == EntryKind::Folders && !e.isDirectory) continue;
        out.append(e);
    }
    return out;
}

// The start folder itself isn't visited, and its direct entries get depth 0. False means either
// that the path is no folder or that a visit stopped the walk.
bool WalkFolder(const QString& folder, const std::function<WalkStep(const FileEntry& entry, int depth)>& visit)
{
    const QString p = Existing(folder);
    struct stat st;
    if (p.isEmpty() || !Stat(p, st) || !S_ISDIR(st.st_mode)) return false;
    return Walk(p, 0, visit);
}
