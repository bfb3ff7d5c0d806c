#pragma once
// The overwrite question for a read-only file, and the pure rules behind it.

#include "platform/AnsiCodec.h"
#include "platform/WinTypes.h"

#include <QString>

class TForm;

// The path as the question shows it: its first 40 characters and "..." when
// it is longer than 40 characters.
QString FileWriteQueryShownName(const QString& path);

// The two lines of the question for the shown name. The first part
// "ファイル '<name>" is measured in bytes of the code page: above 33 bytes the
// question is split after its first 22 bytes ("' は読み取り専用です。"), the rest
// going to the second line; otherwise the second line is empty. The texts
// pass through the code page, as the labels always showed them.
void FileWriteQueryLabels(const QString& shownName, QString& label1, QString& label2,
                          CodePage cp = CurrentCodePage());

// Top-left corner that centres a dialog of the given size over an owner
// rectangle (halves truncated toward zero).
TPoint CentreOverOwner(const TRect& owner, int dialogWidth, int dialogHeight);

// Asks whether the read-only file at path may be overwritten: the dialog is
// made, centred over Owner (or at its design position without one), shown
// modally and deleted. 1 overwrite, 2 keep the file ("いいえ", Enter, Esc, or
// the window closed).
int AskFileWriteQuery(TForm* Owner, const QString& path);
