#pragma once
// The version files "system_structure.xml" and "data_structure.xml" of the
// program folder, as both programs read them, and the offered texts waiting
// for their package.
//
// A version text is read line by line; a line that begins with
// "<datastructure " carries the attributes version, lastversion and update
// as name="value", one blank between them. The scan keeps the program's
// known quirks (two blanks lose the next value; an unknown attribute's value
// is dropped) and is bounded: every pass moves on, so no text can make it
// loop, a name without its quoted value reads as empty, values are cut at 9
// characters.
//
// Both programs read a version text through VersionText alone, whether it
// comes from the server (UTF-8), from a version file or from a pending file
// (the ANSI code page, CR LF): line ends become "\n" first and only then is
// the text cut at 511 characters, so a text reads the same before and after
// it was stored. A text is readable when its version and lastversion are
// decimal numbers; one that is not refuses an install rather than allowing
// any version.
//
// The local copy of a version file says what is installed, so it changes
// only once its package is: the offered text waits beside it as a pending
// file (".update-offered-" + name, a name no package may carry), the
// installer refuses a package whose signed manifest names another version
// than the pending text, and the pending text is moved over the version file
// after the package was installed, or dropped.

#include "update/PackageUrl.h"

#include <QString>

inline constexpr int kVersionValueChars = 10;  // value buffers of the callers: 9 characters and the end
inline constexpr int kVersionTextChars = 512;  // a whole version text: 511 characters and the end

inline const QString kSystemStructureFile = QStringLiteral("system_structure.xml");
inline const QString kDataStructureFile = QStringLiteral("data_structure.xml");

struct TDataStructureValues {
    QString Version;
    QString LastVersion;
    QString Update;
};

// The scan of a text VersionText made. True when any quoted value was found
// in any line.
bool ScanDataStructureText(const QString& text, TDataStructureValues& values);

// A version text as both programs read it: it ends at a NUL, CR LF and a
// lone CR become "\n", then the text is cut at 511 characters.
QString VersionText(const QString& text);
// The server's copy: its body as UTF-8.
QString OfferedVersionText(const QByteArray& body);

// The "version" of values when both it and "lastversion" are numbers.
bool ReadVersionNumbers(const TDataStructureValues& values, int& version);

// The file at path as a version text; false when there is none or it
// cannot be opened.
bool ReadVersionFileText(const QString& path, QString& text);

enum class TVersionFile { Missing, Unreadable, Read };
// The file at path as a version text: Missing when there is none, Read when
// it is readable (values and version filled), Unreadable otherwise (values
// hold what the scan found).
TVersionFile ReadVersionFile(const QString& path, TDataStructureValues& values, int& version);
// The text as a version file: the ANSI code page, "\n" as CR LF, written to
// a temporary file and renamed, so a failed write keeps the old copy.
bool WriteVersionFile(const QString& path, const QString& text);

// A decimal integer of at most 9 characters with an optional sign; false
// for anything else (empty, blanks, "12a").
bool ReadVersionNumber(const QString& text, int& number);

// "system_structure.xml" for the program package, "data_structure.xml" for the data.
QString VersionFileName(TPackageKind kind);

// The local version file of kind in programFolder (with a trailing "/").
TVersionFile ReadInstalledVersion(const QString& programFolder, TPackageKind kind, int& version);

// Where the offered text of kind waits for its package.
QString PendingVersionFilePath(const QString& programFolder, TPackageKind kind);
// The pending text of kind.
TVersionFile ReadPendingVersion(const QString& programFolder, TPackageKind kind, int& version);
// After the package of kind was installed: the pending text becomes the
// version file (one rename). False when there was none or it could not move.
bool ApplyPendingVersionFile(const QString& programFolder, TPackageKind kind);
// The package of kind was not installed: its pending text goes.
void DropPendingVersionFile(const QString& programFolder, TPackageKind kind);
