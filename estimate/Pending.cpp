// Parts of the print screen that are built later. Each does nothing until
// it lands; a placeholder is removed here when its part is defined.

#include "mainwindow/Main.h"
