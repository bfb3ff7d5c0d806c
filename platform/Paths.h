#pragma once
// Paths: file names as the program builds, stores and opens them.
//
// Stands in for: the Windows file system's way of naming files — "\" as the
// separator, names that match whatever their case, and the drive-rooted
// absolute form. On Linux the separator is "/". Paths read from stored files
// (scenes, lists, settings) may carry either separator and are converted with
// PathFromStored before use.
//
// Every existence test and every open in the platform layer goes through one
// resolver: a component that does not exist as written is looked up in its
// folder without regard to case (companion files are derived with fixed-case
// extensions such as ".BME", ".ptl", ".QSI", while the files on disk may have
// come from anywhere). When a folder holds several names that differ only in
// case, an exact match wins, otherwise the first of them in code-unit order,
// so the same path always resolves to the same file.
//
// Paths made from outside data (names in downloaded lists, stored relative
// paths, archive entries) are joined to their root with ConfinePath, which
// refuses absolute paths, drive letters and any ".." component.
//
// Does not emulate: drive letters, UNC names, short (8.3) names, the
// reserved device names (CON, NUL ...), or the trailing-dot and
// trailing-blank trimming of Windows names. The resolver does not convert
// "\" (a legal character in a Linux name); that is PathFromStored's job.
// Confinement is lexical: a symbolic link inside the root is not followed.

#include <QString>

inline constexpr char16_t kPathSeparator = u'/';

// A stored path with "\" or "/" separators in the native form ("/" only).
QString PathFromStored(const QString& stored);
// The native path in the stored (Windows) form, with "\" separators, for
// files that the original system reads as well.
QString PathToStored(const QString& path);

// folder + name with exactly one separator between them.
QString JoinPath(const QString& folder, const QString& name);

// The path of an existing file or folder that path names, matching each
// component case-insensitively where the exact name does not exist. False
// (resolved left as it was) when some component has no match.
bool ResolveExisting(const QString& path, QString& resolved);
// The best native path for path: components that exist are matched as
// ResolveExisting does, the first missing one and all after it are kept as
// written. Use it for files about to be created (the folder part is then
// found whatever its case, and an existing file of another case is reused
// rather than doubled).
QString ResolvePath(const QString& path);

// True when path names an existing file (not a folder), through the resolver;
// a symbolic link counts as what it points to.
bool FileExists(const QString& path);
// True when path names an existing folder, through the resolver.
bool DirectoryExists(const QString& path);

// Joins a relative path taken from outside data to root. Either separator
// is accepted in relative; empty and "." components are dropped. Refused
// (false, joined untouched): an empty result, a leading separator, a colon
// anywhere (drive letters "C:" and stream names), a NUL character, and any
// ".." component. root itself is trusted and kept as given.
bool ConfinePath(const QString& root, const QString& relative, QString& joined);
