#pragma once
// Members of the main window itself that the other subsystems read: the
// program folder, the message caption, the user-interface language and the
// fit of the 1920 x 1017 design picture into the main image control.
// The rest of the window's own members join with the start-up sequence.

#include "platform/Strings.h"

struct TMfMainState {
    char16_t TolvexJExePath[260] = {};  // program folder with a trailing separator
    UnicodeString DialogName;
    int WindowsLanguage = 0;  // 0 Japan, 1 other countries, 2 People's Republic of China
    double DisplayRatio = 0.0;
    int DisplayLeft = 0;
    int DisplayTop = 0;
};
