#pragma once
// Pure rules of the texture folder tree and of the texture search: the '@'
// order of folder names, the titles shown for a row, the visible rows of a
// tree, and the shortcuts that a listing may follow.
//
// The folder tree (catalogue/FolderTree.cpp) and the search follow folder
// shortcuts (".lnk" files, or symbolic links) only through
// FollowFolderShortcut: the target must be a local, existing folder inside the
// program folder, the tree root in use or the user's home; network paths and
// anything else are not followed. A shortcut that points at its own folder or
// one above it (by text, as stored, or by the canonical folder) adds nothing.
// The tree lists lazily (two generations, then one branch per opening), so a
// shortcut loop only ever shows one more row; the search walk keeps the
// canonical folders it has visited and a depth limit, so loops end there. The
// row table stops at its 1000 rows: a listing appends rows up to the limit, an
// insertion that would reach it is dropped whole.

#include "catalogue/FolderTreeState.h"

#include <QString>
#include <QStringList>

#include <vector>

// Listing modes of TMf::GetFolderName.
inline constexpr int FOL_NORMAL = 0;  // append rows of one generation
inline constexpr int FOL_INSERT = 1;  // insert rows below a given row

// One folder found by a listing: its full path (no trailing separator) and
// its name as the tree shows it.
struct FolderListing {
    QString fullPath;
    QString name;
};

// Sort key of the name at 0-based listing position: the number after the
// last '@' when a title comes before it and only the digits 0 to 9 (fitting
// a 32-bit number) follow it; otherwise 9999 + position.
int FolderSortKey(const QString& name, int position);
// Orders the listing by FolderSortKey with the exchange procedure the
// catalogue has always used: for each position a and every later b, the
// two change places when key b < key a.
void OrderFolderListing(std::vector<FolderListing>& entries);
void OrderFolderPaths(QStringList& paths);

// The title whose width the tree measures: the name before its last '@',
// the whole name when there is none or nothing comes before it.
QString FolderWidthTitle(const QString& name);
// The title the tree draws: the name before its last '@' (empty when the
// '@' comes first), the whole name without one.
QString FolderDrawTitle(const QString& name);

// Row indices of the rows shown: every row except those inside the subtree
// of a closed row (ChildMode 2), in table order.
std::vector<int> VisibleFolderRows(const TREEFOLDER* rows, int total);

// Roots a texture folder shortcut may lead into.
struct ShortcutRoots {
    QStringList roots;  // local folders; a target must lie inside one of them
};
// Resolves the shortcut (a ".lnk" file or a symbolic link) to a local,
// existing folder inside one of the roots. Network paths and folders outside
// the roots are refused (false). target has no trailing separator.
bool FollowFolderShortcut(const QString& linkPath, const ShortcutRoots& roots, QString& target);
// True when the shortcut's own path begins with the target's path (text
// comparison over the target's length) or the shortcut lies inside the
// target folder: such a shortcut points at its own folder or one above it.
bool ShortcutPointsAbove(const QString& linkPath, const QString& target);
// The canonical form of an existing folder, for telling the same folder
// apart from its other spellings; empty when it does not exist.
QString CanonicalFolder(const QString& folder);
