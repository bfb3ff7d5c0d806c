#pragma once
// Helpers shared by the data-file readers and writers of files/, not part of
// TFileAc's interface.

#include <QString>

// Target of a ".lnk" shortcut that stands where a mesh page folder was.
bool PtlShortcutTarget(const QString& linkFile, QString& target);
// The access-denied message of the pattern writer in the running language.
QString PtlAccessDeniedText(int windowsLanguage, const QString& path);
// Shows it over the main window (warning icon, caption DialogName, topmost).
void ShowPtlAccessDenied(const QString& text);
