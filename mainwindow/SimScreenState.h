#pragma once
// Members of the simulation screen that its own handlers keep: the part
// types' grouping, which patterns hold materials and pictures, the texts of
// the estimate and print of the open scene, and the per-part-type tree
// flags. The controls of the screen are declared with the form (Main.h).

#include "mainwindow/SimulationState.h"
#include "model/HouseState.h"
#include "platform/Strings.h"

inline constexpr int kSpecRows = 100;
inline constexpr int kSpecConstRows = 30;
// The house model's tables live with the model (model/HouseState.h).
inline constexpr int kHouseTypeSlots = kHousePages;
inline constexpr int kHouseExclusionNames = kHouseExclusions;
inline constexpr int kHouseMultiDisp = kHouseAssignments;

struct TMfSimScreenState {
    // --- part types (set when a scene opens) ---
    int SimTypeMode[kMaxPartTypes] = {};  // 1 a group of pages, 0 one page
    char16_t SimTypeGroupName[kMaxPartTypes][31] = {};
    bool SimTypeGroupLayout[kMaxPartTypes] = {};  // a group whose suffix is "レイアウト"

    // --- patterns ---
    bool SimPtnSetFlag[9] = {};           // pattern i holds a material
    bool SimImagePatternSetFlag[8] = {};  // BImagePattern[i] holds pattern i's picture

    // --- estimate and print texts of the open scene ---
    UnicodeString SimSpecFullName[kSpecRows];
    UnicodeString SimSpecSuryo[kSpecRows];
    int SimSpecTanka[kSpecRows] = {};
    UnicodeString SimSpecConstName[kSpecConstRows];
    UnicodeString SimSpecConstMaker[kSpecConstRows];
    UnicodeString SimSpecConstGoods[kSpecConstRows];
    UnicodeString SimSpecConstNumber[kSpecConstRows];
    UnicodeString SimSpecConstSuryo[kSpecConstRows];
    int SimSpecConstTanka[kSpecConstRows] = {};
    bool SimSpecViewerMode = false;
    UnicodeString ImageTitle;
    int ImageSimPtn[4] = {};
    UnicodeString ImageComent[4][2];
    UnicodeString ImageComentEstimate[9];

    // --- tree flags per part type and the strip's attribute box ---
    bool SimTypeTreeFirst[kMaxPartTypes] = {};
    bool FolderNameFirst[kMaxPartTypes] = {};
    int TextureAttrPtNow = -1;
};
