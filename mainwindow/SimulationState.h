#pragma once
// Members of the simulation screen that the image model reads: the current
// scene, part type and pattern, the pattern table and the centring of the
// simulation image. The screen's other members join with its own code.

#include "files/PtlFile.h"
#include "platform/Strings.h"
#include "platform/Ui.h"
#include "platform/WinTypes.h"

// The pattern table's first dimension (the "set") is never anything but 0,
// so it is kept at size 1; SetDataNow stays 0.
inline constexpr int kPatternSets = 1;
inline constexpr int kMaxMeshPagesPerType = 100;
inline constexpr int kOutlinePoints = 100000;

struct TMfSimulationState {
    // What one part type wears in one pattern (files/PtlFile.h).
    using SETDATA = TPatternEntry;

    // The simulation image control SimImage is one of the main form's
    // controls (mainwindow/Main.h).

    int SimTypeNow = 0;
    int SimPageCnt = 0;
    // Part types: the number of mesh pages of each and their indexes in Mesh.
    int SimTypeGroupCnt[kMaxPartTypes] = {};
    int SimTypeReal[kMaxPartTypes][kMaxMeshPagesPerType] = {};
    int OperImagePattern = 0;
    int SetDataNow = 0;
    SETDATA Setdata[kPatternSets][kPatternEntries][kMaxPartTypes] = {};
    UnicodeString NowQvaFullPathName;
    bool SimDisplayMode = false;
    int SimImageLeftPos = 0;
    int SimImageTopPos = 0;

    // --- main window: part-type buttons, outline and hover state ---
    int SimTypeBtnMakeCnt = 0;      // part-type controls made for the open scene
    bool SimPtnBtnMakeFlag = false;  // the nine pattern buttons exist
    int SimTypeScrollPos = 0;
    char16_t SimTypeBtnName[kMaxPartTypes][31] = {};
    bool ImageModified = false;  // patterns changed since opened or registered
    char16_t NowImageFileName[260] = {};
    // Outline of the selected part in display pixels of the simulation
    // image: a list of kOutlinePoints points made by TMeshForm::SignalBackup
    // (MemAlloc; null while none), DLineCnt of them valid; GSignal is the
    // phase of the animation, 0..5.
    bool SignalFlag = false;
    int GSignal = 0;  // phase of the outline animation, 0..5
    int DLineCnt = 0;
    TPoint* DLinePt = nullptr;
    int SimTypeTimer[kMaxPartTypes] = {};  // last painted state of each part-type button
    int FullScreenTimer = 0;
    int ColTexTimer = 0;
};
