// Online services that are built later. Each does nothing, or shows nothing
// and gives a cancel, until it lands; a placeholder is removed here when its
// service is defined.

#include "mainwindow/Main.h"
#include "platform/Ui.h"
