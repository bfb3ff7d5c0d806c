// Readers of the scene and data files that are built later. Each refuses
// cleanly until its reader lands; a placeholder is removed here when the
// reader is defined.

#include "files/FileAc.h"

#include "mainwindow/Main.h"
#include "platform/Dialogs.h"

// YOL text scenes: nothing is converted, so no scene is written.
bool TFileAc::ConvertYolToQvaFile(UnicodeString, UnicodeString) { return false; }
