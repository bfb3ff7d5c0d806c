#pragma once
// The demo scene's area file: an area for the roof, every row and both
// amounts included, so that the price window shows a figure at once.

#include <QString>

#include <vector>

// Writes the area file beside the scene for the part types (mesh pages of
// the running host, as DemoPartTypes lists them).
bool WriteDemoEstimate(const QString& scenePath, const std::vector<std::vector<int>>& partTypes);
