#pragma once
// The readers behind the scene upload dialog's group files, apart from the
// dialog so that they can be fuzzed: the lines of a group's "webpath.txt"
// and the search of the scene category index for a group's category.

#include "platform/TextFile.h"
#include "platform/Xml.h"

#include <QString>

#include <functional>

inline const QString kWebPathNeverUploaded = QStringLiteral("20000000000000");

// The integer at the start of text as the C library's wcstol reads it:
// blanks, an optional sign, decimal digits; 0 when no digit follows.
// Values beyond an int saturate.
int LeadingInteger(const QString& text);

// The English name of a group folder on the service: "scene" and five digits.
bool IsEnglishFolderName(const QString& name);

// Reads the lines of an open web path file as the text stream hands them
// over (pieces of at most 255 characters, a carriage return before a line
// feed dropped): line 1 gives iNum (the integer at its start, 0 when none),
// line 2 usFolName_en (empty for "NONE" or anything not an English folder
// name) and resets bUploadFlag and usUploadTime to false and
// "20000000000000", line 3 sets them when it holds another time. iNum is -1
// and usFolName_en empty when the file has no first line.
void ReadWebPathLines(TextFile& file, int& iNum, QString& usFolName_en, bool& bUploadFlag, QString& usUploadTime);

enum class CategorySearch { NotFound, Found, BadSceneId };

// Walks the category elements of categories in order for the one at place
// index (counted among category elements; -1 for none) whose name_en and id
// texts are as given. When it is found: found points to it and largestSceneId
// is the largest scene_id among its scenes (-99999 for none); a scene_id that
// is not an integer gives BadSceneId (found null). categoryCount is the
// number of category elements walked. log gets the names and flags met on
// the way.
CategorySearch FindGroupCategory(XmlElement& categories, int index, const QString& name_en, const QString& id,
                                 XmlElement*& found, int& largestSceneId, int& categoryCount,
                                 const std::function<void(const QString&)>& log);
