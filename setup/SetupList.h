#pragma once
// The installer's list file "Setup.inf": one entry per line, the first word
// of the line (words are separated by blanks and tabs, the rest of the line
// is ignored), naming a folder beside the installer on the medium.
//
// Text is in code page 932. A line counts up to its first 254 characters;
// whatever follows them on the same line is ignored with the rest of the
// line (it never becomes an entry of its own). Lines without a word are
// skipped. At most kMaxSetupEntries entries are installed, in line order;
// later ones are returned as left over so that the installer can name them.
//
// An entry must be a plain folder name: one holding "/", "\", a colon (a
// drive), a NUL, or that is "." or "..", is refused, so that nothing is read
// from outside the medium's folder and nothing written outside the install
// folder.

#include <QString>
#include <QStringList>

class TextFile;

inline constexpr int kMaxSetupEntries = 100;
// The list file's line buffer: 254 characters and the terminator.
inline constexpr int kSetupLineBuffer = 255;

struct TSetupList {
    QStringList Entries;    // accepted, in line order
    QStringList Refused;    // names that are no plain folder name
    QStringList LeftOver;   // words after the hundredth entry
};

// True when entry can name a folder beside the installer.
bool IsPlainEntryName(const QString& entry);
// The first word of a line (blanks, tabs, CR and LF separate), or empty.
QString FirstWord(const QString& line);
// Reads the rest of an open list file.
TSetupList ReadSetupList(TextFile& file);
