#pragma once
// The order rule of scene folders, scene files and saved images, and the
// listing of a top folder, shared by the start-up, the selection screen's
// folder column, the album and the scene-folder dialogs.
//
// A name "title@number" shows its title and sorts by its number when the
// number text (for a file, without its extension) is not empty and only of
// the digits 0 to 9. Any other name shows the text before its last "@" (or,
// when that is empty, the text after it) and gets the key 9999 plus its
// place in the listing. The digits are read in 64 bits and saturate at the
// largest 64-bit value, so a number beyond the 32-bit range sorts after
// every unnumbered name instead of wrapping into a small key. Entries are
// then ordered by key with an exchange sort, which does not keep the
// listing order of equal keys: A@5, B@5, C@3 end as C, B, A.

#include <QString>
#include <QStringList>

#include <vector>

// Whether the number text of a name loses its extension (scene files and
// saved images) or not (folders and extension-less files).
enum class AtNameKind { Folder, File };

struct AtNameEntry {
    QString name;   // the name on disk
    QString title;  // what the screen shows
    long long key = 0;
};

// The number text as a key: -1 unless it is non-empty and all digits;
// saturates at the largest long long.
long long AtNumberKey(const QString& number);

// Titles and keys of names given in listing order, ordered by key.
std::vector<AtNameEntry> OrderAtNames(const QStringList& names, AtNameKind kind);

// At most this many entries of one top folder are listed.
inline constexpr int kTopFolderListMax = 200;

// The names a top-folder scan lists in folder: folders and extension-less
// files (the pattern "*."), never hidden ones, in the platform's
// case-insensitive name order (FileNameLess), the first kTopFolderListMax
// of them. Empty when the folder is missing.
QStringList ListTopFolderNames(const QString& folder);
