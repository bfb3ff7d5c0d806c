#pragma once
// Helpers shared by the data-file readers and writers of files/, not part of
// TFileAc's interface.

#include "platform/WinTypes.h"

#include <QString>

// Resamples a 24-bit block to another size (the shared resampler).
void ThumbStretch(int iSourceWidth, int iSourceHeight, const BYTE* bSourceImage, int iDestWidth, int iDestHeight,
                  BYTE* bDestImage);
