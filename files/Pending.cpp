// Readers of the scene and data files that are built later. Each refuses
// cleanly until its reader lands; a placeholder is removed here when the
// reader is defined.

#include "files/FileAc.h"

#include "mainwindow/Main.h"
#include "platform/Dialogs.h"
