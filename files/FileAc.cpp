/*
 * Defines the TFileAc object that PFileAc points to from start-up.
 */
#include "files/FileAc.h"

namespace {
TFileAc g_fileAc;
}  // namespace

TFileAc* PFileAc = &g_fileAc;
