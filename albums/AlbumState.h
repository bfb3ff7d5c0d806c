#pragma once
// Members of the selection screen: the top scene folders found at start-up,
// the album's paging and the received-image album. The selection screen's
// code joins with them; start-up fills the top-folder tables.

#include "platform/Strings.h"

class TImage;

inline constexpr int kTopFolderSlots = 10;
inline constexpr int kTopFolderEntries = 200;
inline constexpr int kSelectButtons = 200;

struct TMfAlbumState {
    // 0..99 the scene folders of top folder n, 100.. saved images, 999 web scenes.
    int NowMode = 0;
    int SelectMode[kTopFolderSlots] = {};
    int SelectListMode[kTopFolderSlots] = {};
    int TopItemsSelectTop = 0;
    int TopItemsListSelectTop = 0;
    int SelectImageNumber = 0;  // album item chosen, -1 none
    int SelectTypeScrollPos = 0;
    TImage* SelectBtn[kSelectButtons] = {};
    // What the timer last painted on each selection button (its folder, look
    // and size), so that an unchanged button is not painted again; 0 none.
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
    bool FlushMeshFlag = false;
};
