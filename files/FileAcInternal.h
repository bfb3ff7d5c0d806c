#pragma once
// Helpers shared by the data-file readers and writers of files/, not part of
// TFileAc's interface.

#include "platform/WinTypes.h"

#include <QString>

// Target of a ".lnk" shortcut that stands where a mesh page folder was.
bool PtlShortcutTarget(const QString& linkFile, QString& target);
// The access-denied message of the pattern writer in the running language.
QString PtlAccessDeniedText(int windowsLanguage, const QString& path);
// Shows it over the main window (warning icon, caption DialogName, topmost).
void ShowPtlAccessDenied(const QString& text);
// Resamples a 24-bit block to another size (the shared resampler).
void ThumbStretch(int iSourceWidth, int iSourceHeight, const BYTE* bSourceImage, int iDestWidth, int iDestHeight,
                  BYTE* bDestImage);
