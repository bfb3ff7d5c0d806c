#pragma once
// The pattern file (".ptl") of the open scene and the simulation patterns.

#include <QString>

class TMf;

// Applies the file's records to the current set of Setdata by mesh page
// name; false only when the file does not exist.
bool LoadPatternFile(TMf& mf, const QString& path);
// Writes patterns 0 to 9 of the current set; false when an existing file is
// not writable (after the access-denied message) or the file cannot be
// written (the old one is then kept).
bool SavePatternFile(TMf& mf, const QString& path);
// The access-denied message of the pattern writer in the running language.
QString PtlAccessDeniedText(int windowsLanguage, const QString& path);
// Target of a ".lnk" shortcut that stands where a mesh page folder was.
bool PatternShortcutTarget(const QString& linkFile, QString& target);
