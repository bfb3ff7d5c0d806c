#pragma once
// Members of the colour and texture search as the main form holds them. The
// colour hits themselves live with the strip (catalogue/StripState.h), which
// draws them; the texture hits are handed to the strip through ListBoxMat.

#include "platform/Strings.h"

#include <atomic>
#include <vector>

inline constexpr int kColorSearchMax = 210;
inline constexpr int kTextureSearchMax = 512;

struct TMfSearchState {
    // Texture hits: full paths in the order found, at most kTextureSearchMax.
    int TextureSearchCnt = 0;
    std::vector<UnicodeString> TextureSearchFileName;

    // Results of the multi-field searches.
    bool NowSearchCondition = false;  // true: any text matches; false: all texts
    int SearchColPageCnt = 0;
    std::vector<int> SearchColPage;

    // A texture search walk is running; StopRequested ends it early.
    bool TextureSearchRunning = false;
    std::atomic<bool> TextureSearchStopRequested{false};
};
