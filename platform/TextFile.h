#pragma once
// TextFile: the program's small text files (version records, the house
// information "TolvexJH.txt", "UserAuther.ini", the ".QS2" and ".BMR"
// records, YOL scenes, the log).
//
// Stands in for: the C library's wide-character streams opened in text mode
// ("rt", "wt") under the user's default character-type locale, as the
// program uses them: fgetws, fwscanf with "%d" and "%Ns", fputws.
// - Text is stored in the ANSI code page (AnsiCodec, CurrentCodePage() at
//   the time of the open unless given) and converted on reading and writing.
// - Reading drops a carriage return that comes before a line feed; a lone
//   carriage return is kept. Writing turns every line feed into CR LF.
// - ReadLine is fgetws(buf, bufferSize, f): at most bufferSize - 1 UTF-16
//   units, ending after a line feed, which is kept when it fits; a longer
//   line comes back in pieces on the following calls.
// - ReadInt and ReadToken are fwscanf's "%d" and "%Ns": white space is
//   skipped first; a token ends at white space or after width units, and
//   the rest of a longer token is what the next read sees.
// - Opening goes through the path resolver (Paths), so a name matches an
//   existing file whatever its case.
// - A file to be written can be created owner-only (mode 0600), for files
//   that hold a user's credentials; an existing file is narrowed to 0600 too.
// - OpenWrite never rewrites a file in place: the text goes to a new file
//   beside it, which Close flushes to the disk and renames over the old one
//   only when every write succeeded; otherwise (a full disk, a file-size
//   limit) the new file is removed and the old one stays as it was. The new
//   file takes the old one's mode; a link is replaced at its target. Only
//   OpenLog writes in place, for the log, whose lines must reach the file as
//   they are written.
//
// Does not emulate: Ctrl-Z (0x1A) as end of file, append and update modes,
// seeking, the FILE* buffering (lines reach the disk on Flush, Close or
// when the buffer fills), or fputws stopping at a character the code page
// cannot hold (such a character is written as "?"). Bytes that are not
// valid in the code page read as U+FFFD instead of failing the read.
// Integers that do not fit an int saturate instead of wrapping. A file
// bigger than kTextFileMaxBytes does not open for reading (these files are
// small; the limit keeps a hostile file from exhausting memory).

#include "platform/AnsiCodec.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

inline constexpr qint64 kTextFileMaxBytes = 256ll * 1024 * 1024;

enum class FileCreation {
    Default,    // the user's umask decides, as for any new file
    OwnerOnly,  // mode 0600
};

class TextFile {
public:
    TextFile() = default;
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // "rt": false when the file does not exist, is a folder or cannot be read.
    bool OpenRead(const QString& path, CodePage cp = CurrentCodePage());
    // Reads text already in memory (a downloaded body) as OpenRead reads a file.
    bool OpenBytes(QByteArray bytes, CodePage cp = CurrentCodePage());
    // "wt": the file's new text, put in place by Close (see above); false
    // when the new file cannot be made beside it.
    bool OpenWrite(const QString& path, FileCreation creation = FileCreation::Default,
                   CodePage cp = CurrentCodePage());
    // "wt" in place, for the log: creates the file or empties an existing
    // one, and every Flush reaches the file itself.
    bool OpenLog(const QString& path, CodePage cp = CurrentCodePage());
    // Writes what is buffered and closes; after OpenWrite, puts the new file
    // in place. False when a write failed at any time since the open (the old
    // file then stays as it was) or the new file could not be put in place.
    bool Close();
    bool IsOpen() const { return mode_ != Mode::Closed; }

    // fgetws: false at the end of the file when nothing was read, or when
    // bufferSize is below 2 (no room for a character and the terminator).
    bool ReadLine(QString& line, int bufferSize);
    // fwscanf "%d": optional sign and decimal digits after white space.
    // False (value unchanged) at the end or when no digit follows; the
    // characters that did not match stay unread, as in fwscanf.
    bool ReadInt(int& value);
    // fwscanf "%Ns" with N = width (0: no limit).
    bool ReadToken(QString& token, int width = 0);
    // True when nothing is left to read.
    bool AtEnd() const;

    // fputws: converts text and writes it, "\n" becoming CR LF.
    bool Write(const QString& text);
    // Write(text + "\n").
    bool WriteLine(const QString& text);
    bool Flush();

private:
    enum class Mode { Closed, Reading, Writing };
    void SkipWhiteSpace();

    Mode mode_ = Mode::Closed;
    CodePage cp_ = CodePage::CP932;
    QString text_;
    qsizetype pos_ = 0;
    int fd_ = -1;
    QString target_;     // OpenWrite: the file the text replaces
    QString temporary_;  // OpenWrite: the new file beside it
    QByteArray pending_;
    bool writeFailed_ = false;
};
