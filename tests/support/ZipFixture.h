#pragma once
// Archives for tests, written with libzip: names stored as the raw bytes
// given (code page 932 unflagged, or flagged UTF-8), optional Unix modes
// (a symbolic link is mode 0120777 with its target as data).

#include <QByteArray>
#include <QString>

#include <vector>

namespace testsupport {

struct ZipFixtureEntry {
    QByteArray name;        // raw bytes as stored
    QByteArray data;
    bool utf8Flag = false;  // set the UTF-8 flag, else store the bytes unflagged
    unsigned unixMode = 0;  // external attributes (0: none)
    bool folder = false;
};

// stored: no compression, so the data stands in the archive as given.
bool MakeZipArchive(const QString& path, const std::vector<ZipFixtureEntry>& entries, bool stored = false);

// The bytes of text in code page 932.
QByteArray Cp932(const QString& text);

}  // namespace testsupport
