/*
 * The old cursor is read in the member initializer, before the constructor body sets the
 * hourglass.
 */
#include "common/WaitCursor.h"

TWaitCursor::TWaitCursor() : oldc(ScreenCursor()) { SetScreenCursor(crHourGlass); }

TWaitCursor::~TWaitCursor() { SetScreenCursor(oldc); }
