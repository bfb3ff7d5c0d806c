#pragma once
// Files: file and folder operations.
//
// Stands in for: the Windows file API as the program uses it — file
// attributes (read-only, hidden, directory), CopyFile, DeleteFile,
// CreateDirectory/RemoveDirectory, MoveFile, the shell's recursive folder
// delete, last-write times, and FindFirstFile/FindNextFile folder searches.
// - Read-only is the owner's write permission bit; hidden is a name that
//   begins with a dot (it cannot be set or cleared without renaming).
// - DeleteFile refuses a read-only file, as the original system did; callers
//   that must delete one clear the attribute first. DeleteTree removes a
//   whole folder with its read-only files, the way the shell's delete does.
// - Deleting never follows a symbolic link: the link is removed, never what
//   it points to. Walks do not descend into linked folders.
// - Modification times are whole seconds since 1970-01-01 UTC.
// - ListFolder gives the names of a folder sorted as the original file
//   system returned them (upper-cased comparison, code unit by code unit;
//   names equal that way are ordered by their exact code units), never in
//   the order of the Linux directory. "." and ".." are never listed.
//   Patterns: "*" and "*.*" match every name, "*." names without a dot,
//   otherwise "*" and "?" wildcards matched without regard to case ("*.jpg"
//   matches "A.JPG").
// - Every path goes through the resolver of Paths.
//
// Does not emulate: the archive, system and compressed attributes, the
// short-name matches of patterns ("*.jpe" finding "x.jpeg"), creation and
// access times, ACLs, or the shell's recycle bin and progress window.

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

// Attribute bits with the values of the original system.
enum FileAttribute : unsigned {
    faReadOnly = 0x01,
    faHidden = 0x02,
    faDirectory = 0x10,
    faSymLink = 0x400,  // where the original reported a reparse point
};

// The attribute bits of path (not following a final symbolic link for
// faSymLink, following it for the others), or -1 when it does not exist.
int FileGetAttr(const QString& path);
bool FileIsReadOnly(const QString& path);
// Sets or clears the read-only attribute (the owner write bit).
bool FileSetReadOnly(const QString& path, bool readOnly);

// Copies a file's content, permission bits (the read-only attribute and the
// execute bits; never set-user-ID and the like) and modification time.
// With failIfExists an existing destination makes it fail; otherwise the
// destination is replaced, unless it is read-only. The destination is
// written beside itself and renamed into place, so a failed copy never
// leaves it half written.
bool CopyFile(const QString& source, const QString& destination, bool failIfExists);
// Removes a file or a symbolic link (never a folder); false when it is
// read-only, missing or cannot be removed.
bool DeleteFile(const QString& path);
// Renames a file or folder; false when the new name exists. This is also
// the shell's rename without confirmation: it never replaces a target.
bool RenameFile(const QString& oldPath, const QString& newPath);

// Moves a folder with everything in it to destination, as the class
// library's directory move does: a rename within one file system, else a
// copy of the tree followed by the removal of the source. False when the
// source is not a folder, when destination exists (in any case of its name)
// or its parent folder is missing, or when the copy fails (what was copied
// is then removed again and the source is kept whole). Symbolic links inside
// are moved as links; what they point to is never touched. File contents,
// permission bits and modification times are kept by the copy.
bool MoveFolder(const QString& source, const QString& destination);

// The shell's delete with undo: sends path (file or folder, a link as the
// link itself) to the desktop's trash, the freedesktop trash: a rename into
// files/ beside an info/<name>.trashinfo, under $XDG_DATA_HOME/Trash (by
// default ~/.local/share/Trash) when that lies on the same volume, else
// under <top of the volume>/.Trash-<uid>. Nothing is copied, so nothing
// inside is followed. Does not emulate the shell's progress window or any
// undo beyond what the desktop's trash offers. False when nothing was moved.
bool MoveToTrash(const QString& path);

bool CreateDir(const QString& path);
// Creates path with every missing folder above it.
bool ForceDirectories(const QString& path);
// Removes an empty folder.
bool RemoveDir(const QString& path);
// Removes a folder with everything in it; a symbolic link (to a file or a
// folder) inside is removed as a link. A link passed as path itself is
// removed as well. True when nothing of it is left.
bool DeleteTree(const QString& path);

// Last modification time in whole seconds; false when path does not exist.
bool FileGetModTime(const QString& path, std::int64_t& seconds);
// Sets the modification (and access) time to whole seconds.
bool FileSetModTime(const QString& path, std::int64_t seconds);
// The size in bytes, or -1 when path is not an existing file.
std::int64_t FileSize(const QString& path);

struct FileEntry {
    QString name;            // the name within the folder
    QString path;            // folder + name
    bool isDirectory = false;  // a folder, or a link to one
    bool isSymLink = false;
    bool readOnly = false;
    bool hidden = false;
    std::int64_t size = 0;
    std::int64_t modTime = 0;  // whole seconds
};

enum class EntryKind { Files, Folders, All };

// True when name matches pattern as a folder search would.
bool MatchesPattern(const QString& name, const QString& pattern);
// Orders names as the original file system listed them.
bool FileNameLess(const QString& a, const QString& b);

// The entries of folder that match pattern and kind, in FileNameLess order;
// empty when folder does not exist.
QList<FileEntry> ListFolder(const QString& folder, const QString& pattern = QStringLiteral("*"),
                            EntryKind kind = EntryKind::All);

enum class WalkStep { Continue, SkipFolder, Stop };
// Visits everything below folder depth-first, each folder's entries in
// FileNameLess order, a folder before its content; linked folders are
// visited but not entered. depth is 0 for the entries of folder itself.
// False when folder cannot be listed or visit returned Stop.
bool WalkFolder(const QString& folder,
                const std::function<WalkStep(const FileEntry& entry, int depth)>& visit);
