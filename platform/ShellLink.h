#pragma once
// ShellLink: the target of a Windows shortcut (".lnk") file, and of a
// symbolic link in its place.
//
// Stands in for: the shell-link object of the Windows shell (load a link
// file, resolve it, read its target path) as the texture catalogue and the
// pattern reader use it to find a folder that was replaced by a shortcut.
//
// A ".lnk" file is read by a small bounds-checked reader of our own: the
// header, the target ID list (skipped), the LinkInfo block (local base path
// and common path suffix, in Unicode when the block carries it, else in the
// running language's code page), the string data (relative path, working
// folder ...) and the extra-data blocks up to the terminal block. A file that
// is truncated or malformed anywhere is refused; nothing is read outside it.
// A symbolic link (whatever its name) resolves to what it points to.
//
// A stored target is converted to this system by turning "\" into "/"; a
// relative path is taken from the link file's folder. A Windows drive path
// ("C:\...") therefore names nothing here unless that converted path happens
// to exist, and a network path (UNC, "\\server\...") is never used.
//
// Does not emulate: the shell's search for a target that has moved
// (SLR_ANY_MATCH with its search window), the distributed link tracking,
// short 8.3 names (SLGP_SHORTPATH: the long path is returned), environment
// variable blocks, or links to shell namespace objects without a path.

#include "platform/AnsiCodec.h"

#include <QByteArrayView>
#include <QString>

struct ShellLinkData {
    bool hasLinkInfoPath = false;  // LinkInfo gave a local path
    QString linkInfoPath;          // local base path + common path suffix, as stored ("\" separators)
    bool hasRelativePath = false;
    QString relativePath;  // relative to the link file's folder, as stored
    QString workingDir;
    QString name;
};

// Parses the bytes of a ".lnk" file; false when they are not a complete,
// well-formed shell link.
bool ParseShellLink(QByteArrayView bytes, ShellLinkData& out, CodePage cp = CurrentCodePage());

// Links larger than this are refused without reading them whole.
inline constexpr qint64 kShellLinkMaxFileSize = 4 * 1024 * 1024;

// Resolves linkPath (a ".lnk" file or a symbolic link) to an existing folder
// or file of this system; false when it does not resolve, target untouched.
bool ResolveShellLink(const QString& linkPath, QString& target);
