#pragma once
// The texture folder tree as the main form holds it: 1000 rows for each of
// 200 part types.

#include "platform/Strings.h"

inline constexpr int kFolderTreeTypes = 200;
inline constexpr int kFolderTreeRows = 1000;

// One row of the texture folder tree.
struct TREEFOLDER {
    UnicodeString FullPathName;
    UnicodeString Name;
    int Generation = 0;  // depth, 1 for the first level
    int ChildMode = 0;   // 0 no children, 1 expanded, 2 collapsed with subfolders
};

struct TMfFolderTreeState {
    TREEFOLDER Folder[kFolderTreeTypes][kFolderTreeRows];
    int FolderTotal[kFolderTreeTypes] = {};
    // Folder chosen in the tree of each part type, without a trailing
    // separator; the texture strip lists it.
    UnicodeString FolderClickName[kFolderTreeTypes];

    // --- rows on screen and their hover state (timer) ---
    int TextureTreeCharMode = 0;
    int TextureTreeCharSize = 0;
    int FolderMakeCnt = 0;
    int FolderPos[kFolderTreeRows] = {};
    int FolderWidth[kFolderTreeRows] = {};
    int FolderNameTimer[kFolderTreeRows] = {};
    int FolderClickTag[kFolderTreeTypes] = {};
    int TreeScrollPos = 0;
    // Height in pixels of the whole tree content.
    int TreeScrollMax = 0;
};
