#pragma once
// Members of the selection screen: the top scene folders and their tables,
// the folder column's scroll position, the album's page tops per folder and
// mode, the chosen slot, and the received-image album's state. The
// selection screen's code (albums/Select*.cpp, albums/Album.cpp) joins
// with them.
//
// The screen is drawn on the main window's own controls. One order rule
// (albums/AlbumOrder.h) serves the start-up's scan of the top folders
// (TMf::SetTopFolder), the album's scenes and saved images and the
// scene-folder dialogs; a folder is listed by the platform's ListFolder in
// its case-insensitive name order, never by a list control's sort. While the
// screen is up the album keeps whether each scene's thumbnail was readable,
// keyed by path, size and modification time, so a page change reads only
// the thumbnails it shows. The scene-folder manager and the user-code dialog
// are opened through RunStockroomForm and RunUserAuthernticationForm.

#include "platform/Strings.h"

#include <QHash>

#include <cstdint>
#include <vector>

class TImage;

inline constexpr int kTopFolderSlots = 10;
inline constexpr int kTopFolderEntries = 200;
inline constexpr int kSelectButtons = 200;
inline constexpr int kSelectListModes = 8;
// Album slots of one page (the received-image album shows four of them).
inline constexpr int kAlbumSlots = 6;
inline constexpr int kWebAlbumSlots = 4;
// NowMode of the received-image album.
inline constexpr int kWebReceiveMode = 999;

// What the album remembers of one scene file between page changes: whether
// its thumbnail could be read while the file had this size and time.
struct AlbumReadableEntry {
    std::int64_t size = -1;
    std::int64_t modTime = 0;
    bool readable = false;
};

// The folder, look and size of a painted selection button as one value (never 0).
inline long long SelectButtonKey(int mode, int look, int width, int height)
{
    return 1 + ((((long long)mode * 8 + (look & 7)) * 8192 + (width & 8191)) * 8192 + (height & 8191));
}

struct TMfAlbumState {
    // 0..99 the scene folders of top folder n, 100..199 saved images of
    // folder n - 100, 999 received images.
    int NowMode = 0;
    int SelectMode[kTopFolderSlots] = {};
    int SelectListMode[kTopFolderSlots] = {};
    // Page top per top folder and scene folder.
    int TopItemsSelectTop[kTopFolderSlots][kTopFolderEntries] = {};
    // Page top per saved-image folder and sub-list.
    int TopItemsListSelectTop[kTopFolderSlots][kSelectListModes] = {};
    int SelectImageNumber = -1;  // album entry chosen, -1 none
    int SelectTypeScrollPos = 0;  // first folder button shown
    TImage* SelectBtn[kSelectButtons] = {};
    // What was last painted on each selection button (SelectButtonKey of its
    // folder, look and size), so that the timer paints only a change; 0 none.
    long long SelectBtnPainted[kSelectButtons] = {};
    int TopItemsTotal = 0;
    UnicodeString TopItemsDir[kTopFolderSlots][kTopFolderEntries];
    UnicodeString TopItemsName[kTopFolderSlots][kTopFolderEntries];
    int TopItemsCnt[kTopFolderSlots] = {};
    UnicodeString TopItemsFirstDir[kTopFolderSlots];  // relative, with a trailing separator
    int WebReceiveSelectTop = 0;
    bool WebReceiveGetFlag = false;
    int WebFtpReadCnt = 0;
    bool ListDisplayAlbumMode = false;
    bool ListOpeCodeFlag = false;
    // Per entry of the received-image list: its image arrived in the program
    // folder since the last login or CD read (an entry that failed is tried
    // again the next time its page is shown).
    std::vector<bool> WebReceiveFetched;
    // Root folder (with a trailing separator) of the volume chosen in the
    // login panel's drive chooser; empty when none is chosen.
    QString CdDriveRoot;
    bool FlushMeshFlag = false;
    // Scene files whose thumbnails the album has checked since the screen
    // was last shown, by full path.
    QHash<QString, AlbumReadableEntry> AlbumReadableCache;
};
