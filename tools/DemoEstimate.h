#pragma once
// The demo scene's area file: an area for the roof, every row and both
// amounts included, so that the price window shows a figure at once.

#include <QString>

// Writes the area file beside the scene for the part types in Mf.
bool WriteDemoEstimate(const QString& scenePath);
