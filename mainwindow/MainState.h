#pragma once
// Members of the main window itself: the program folder, the captions, the
// user-interface language, the fit of the 1920 x 1017 design picture into the
// main image control, the cursor numbers, the hand-over flags between the
// start-up, the buttons and the 50 ms timer, and the log.

#include "platform/Strings.h"

class TextFile;

struct TMfMainState {
    char16_t TolvexJExePath[260] = {};  // program folder with a trailing separator
    UnicodeString DialogName;
    UnicodeString ExecuteName;  // program title handed to the update program
    int WindowsLanguage = 0;  // 0 Japan, 1 other countries, 2 People's Republic of China
    double DisplayRatio = 0.0;
    int DisplayLeft = 0;
    int DisplayTop = 0;

    // Screen cursor numbers of the program's own cursors.
    short crArrowNormal = 0;
    short crArrowMove = 0;
    short crMeshVertex = 0;
    short crMeshLine = 0;

    // Set while no button press is pending and no long command runs; the
    // timer does nothing while it is clear.
    bool TimerFlag = false;
    // Set while the start-up runs; the timer's first tick finds it clear,
    // shows the first screen and sets it for the rest of the run.
    bool MainPanelFlag = false;
    bool ScrollDrawing = false;      // a scroll thumb is being dragged
    bool UpdateExecuteFlag = false;  // this run skips the data-version check
    bool DirectBothMode = false;     // a command-line scene waits for the first tick
    bool DirectSimurationMode = false;
    bool DirectYolMode = false;
    char16_t DirectSimurationFileName[260] = {};

    // The program ends as soon as its message loop starts: the screen-size
    // working bitmap could not be made, or the update program took over.
    bool TerminateRequested = false;

    TextFile* fpLogFile = nullptr;
    bool LogOpenFlag = false;
};
