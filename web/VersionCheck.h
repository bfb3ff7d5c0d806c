#pragma once
// The version check's pure logic: the scan of a version text, the strict
// reading of a version number, where the web copies lie, the update
// program's arguments and the hidden import spot of the background pictures.
// The TMf operations that use them are in web/VersionCheck.cpp.
//
// A version text ("system_structure.xml", "data_structure.xml") is read line
// by line; a line that begins with "<datastructure " carries the attributes
// version, lastversion and update as name="value", one blank between them.
// The scan keeps the program's known quirks (two blanks lose the next
// value; an unknown attribute's value is dropped) and is bounded: every pass
// moves on, so no text can make it loop, a name without its quoted value
// reads as empty, values are cut at 9 characters and the text at 511.

#include <QString>
#include <QStringList>

inline constexpr int kVersionValueChars = 10;  // value buffers of the callers: 9 characters and the end
inline constexpr int kVersionTextChars = 512;  // a whole version text: 511 characters and the end

inline const QString kSystemStructureFile = QStringLiteral("system_structure.xml");
inline const QString kDataStructureFile = QStringLiteral("data_structure.xml");
inline const QString kLocalDataPackage = QStringLiteral("update.zip");

struct TDataStructureValues {
    QString Version;
    QString LastVersion;
    QString Update;
};

// The scan. True when any quoted value was found in any line.
bool ScanDataStructureText(const QString& text, TDataStructureValues& values);

// A decimal integer of at most 9 characters with an optional sign; false
// for anything else (empty, blanks, "12a").
bool ReadVersionNumber(const QString& text, int& number);

// productServer + "/tolvexj-win/tolvexviewer/" + user code + "/" + file name,
// or empty when no product server is set.
QString DataStructureUrl(const QString& productServer, const QString& userCode, const QString& fileName);

// The update program's arguments: the title, the proxy host or "X", the
// proxy port or "X" (an empty host or port is "X" too), "1" or "0" for the
// data, and the user code.
QStringList UpdateProgramArguments(const QString& title, bool proxyMode, const QString& proxyHost,
                                   const QString& proxyPort, bool newerData, const QString& userCode);

// text with every occurrence of the user code masked, for log lines (the
// addresses in transfer errors carry the code).
QString MaskedUserCode(const QString& text, const QString& userCode);

// The hidden spot of the background pictures: 130 <= x <= 250, 480 <= y <= 505.
bool InLocalPackageSpot(int x, int y);
