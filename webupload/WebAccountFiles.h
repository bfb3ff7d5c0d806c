#pragma once
// The web account files the upload dialogs read, and the server's folder
// listings they walk. Free functions, so that the dialogs and the fuzz
// targets share them.
//
// "TolvexViewNet.ktn": line 1 the account's user folder on the server,
// line 2 its texture-information folder; read as text (CR before LF
// dropped), in pieces of at most 255 characters, a last line without LF
// taken whole.
// "TolvexViewWeb.ktn": code page 932, one "Japanese,English" entry a line;
// fields split at commas only (blanks kept), enclosing double quotes
// removed, lines of fewer than two fields skipped; items "English,Japanese"
// in file order.
// Listing lines (MS-DOS style: date, time, "<DIR>" or size, name) split as
// delimited text with the default settings: blanks and commas separate, a
// double-quoted run stays one field.

#include <QString>
#include <QStringList>

// What ReadTolvexViewNet found: lines is 0, 1 or 2 (how many were read).
struct TolvexViewNetFile {
    int lines = 0;
    QString serverUserName;
    QString textureInfoFolder;
};

// False when the file cannot be opened; otherwise true with file.lines set.
bool ReadTolvexViewNetFile(const QString& path, TolvexViewNetFile& file);

// A user folder name that may lead every server path: printable ASCII
// without "/", "\", and neither "." nor "..". (An empty name is left to the
// callers, which treat it differently.)
bool IsSafeServerUserName(const QString& name);

// "TolvexViewNet.ktn" or "TolvexViewWeb.ktn" (any case): a file name that
// identifies the account, kept owner-only (mode 0600) on this computer.
bool IsWebAccountFileName(const QString& fileName);

// False when the file cannot be opened (items is then empty).
bool ReadTolvexViewWebFile(const QString& path, QStringList& items);

// Splits one line of "TolvexViewWeb.ktn" into its fields.
QStringList SplitTextureInfoLine(const QString& line);

// Delimited text with the class library's default settings.
QStringList SplitDelimitedText(const QString& line);

struct FtpListingEntry {
    bool folder = false;  // field 2 is "<DIR>"
    QString name;         // field 3
};

// False for a line of fewer than four fields.
bool ParseFtpListingLine(const QString& line, FtpListingEntry& entry);
// The lines of a raw listing (code page 932), empty lines left out.
QStringList FtpListingLines(const QByteArray& listing);
// An entry the walks may follow or delete: not "." or "..", no separator.
bool IsFollowableFtpName(const QString& name);
