#pragma once
// Desktop entries: the Linux form of the installer's desktop shortcut.
//
// A shortcut to the installed program is an XDG desktop entry
// ("<name>.desktop", freedesktop desktop-entry format 1.5) of type Application.
// Its Exec line holds the program path as one quoted argument with every
// character that the desktop-entry format reserves escaped, so that a path with
// blanks, quotes, "$", "`", "\" or "%" starts exactly that program and
// nothing in it is interpreted. Every value is written with the escapes of a
// string value ("\\", "\n", "\t", "\r", "\s" for a leading blank).
//
// The entry goes into the desktop folder (when the desktop has one), with
// the execute bit that desktops ask of a launcher there, and into
// $XDG_DATA_HOME/applications/, where the menus find it. Each file is written
// beside itself and renamed over an older one, so a failed write never leaves
// half an entry.

#include <QString>

struct TDesktopEntry {
    QString Name;     // shown under the icon
    QString Program;  // absolute path of the program
    QString Folder;   // working folder (Path)
    QString Comment;
    QString Icon;     // absolute path of a picture, or empty
};

// "$XDG_DATA_HOME", or "~/.local/share" when it is unset or not absolute;
// without a trailing "/".
QString DataHomeFolder();
// "$XDG_DATA_HOME/applications".
QString ApplicationsFolder();

// A value with the string escapes of desktop-entry files.
QString EscapeDesktopString(const QString& value);
// One argument of an Exec line, quoted, before the string escapes.
QString QuoteExecArgument(const QString& argument);
// The whole file.
QString DesktopEntryText(const TDesktopEntry& entry);

enum class LauncherMode { Executable, Plain };
// Writes text to path through a temporary file beside it; mode Executable
// gives the file 0755, Plain 0644. False when it cannot be written.
bool WriteDesktopFile(const QString& path, const QString& text, LauncherMode mode);
