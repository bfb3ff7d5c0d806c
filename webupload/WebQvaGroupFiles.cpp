/*
 * Parses the two texts that describe scene groups: the lines of a group's web path file and the
 * category elements of the scene index. ReadWebPathLines turns each line into a value through
 * LeadingInteger or IsEnglishFolderName and stops at the first missing line, leaving later outputs
 * alone. FindGroupCategory walks the element tree in document order and reports through its
 * reference arguments. Nothing is shared between calls, so the functions can be called in any
 * order.
 */
#include "webupload/WebQvaGroupFiles.h"

#include "platform/Strings.h"

#include <algorithm>
#include <climits>

namespace {

QString DropOneLineFeed(QString line)
{
    // SaveWebPathFile puts no line end after the time, so the last line may come without a line
    // feed and must stay whole.
    if (line.endsWith(u'\n')) line.chop(1);
    return line;
}

}  // namespace

int LeadingInteger(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    long long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        // Clamping after every digit keeps the next multiplication inside long long however many
        // digits follow. The bound is one above INT_MAX so that "-2147483648" still gives INT_MIN;
        // without the sign the same digits end as INT_MAX.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

bool IsEnglishFolderName(const QString& name)
{
    if (name.size() != 10 || !name.startsWith(QLatin1String("scene"))) return false;
    for (qsizetype i = 5; i < 10; ++i)
        if (name[i] < u'0' || name[i] > u'9') return false;
    return true;
}

void ReadWebPathLines(TextFile& file, int& iNum, QString& usFolName_en, bool& bUploadFlag, QString& usUploadTime)
{
    iNum = -1;
    usFolName_en.clear();
    constexpr int kLineBuffer = 256;
    QString line;
    // bUploadFlag and usUploadTime keep the caller's values on this return and the next, so
    // callers have to preset them.
    if (!file.ReadLine(line, kLineBuffer)) return;
    iNum = LeadingInteger(DropOneLineFeed(line));
    if (!file.ReadLine(line, kLineBuffer)) return;
    line = DropOneLineFeed(line);
    // Only a name of the service's form travels on: anything else counts
    // as no name.
    usFolName_en = IsEnglishFolderName(line) ? line : QString();
    bUploadFlag = false;
    usUploadTime = kWebPathNeverUploaded;
    if (!file.ReadLine(line, kLineBuffer)) return;
    line = DropOneLineFeed(line);
    if (line != kWebPathNeverUploaded) {
        bUploadFlag = true;
        usUploadTime = line;
    }
}

CategorySearch FindGroupCategory(XmlElement& categories, int index, const QString& name_en, const QString& id,
                                 XmlElement*& found, int& largestSceneId, int& categoryCount,
                                 const std::function<void(const QString&)>& log)
{
    found = nullptr;
    largestSceneId = -99999;
    categoryCount = 0;
    for (int c = 0; c < categories.ChildCount() && !found; ++c) {
        XmlElement* category = categories.Child(c);
        if (category->Name != u"category") continue;
        const int at = categoryCount++;
        QString categoryName_en;
        for (int k = 0; k < category->ChildCount(); ++k) {
            XmlElement* child = category->Child(k);
            if (child->Name == u"name_en") {
                categoryName_en = child->Text;
                log(QStringLiteral("LSC usName_en=%1").arg(categoryName_en));
            } else if (child->Name == u"name_jp") {
                const XmlElement* categoryId = category->FindChild(QStringLiteral("id"));
                // The match is decided at name_jp: name_en has to come before it and the scenes
                // after it, or they are not counted. LoadSceneCategoryInfo writes the children in
                // that order. As at starts from 0, an index of -1 matches nothing and the walk
                // counts every category.
                if (at == index && categoryName_en == name_en && categoryId && categoryId->Text == id)
                    found = category;
            } else if (child->Name == u"scene" && found) {
                for (int s = 0; s < child->ChildCount(); ++s) {
                    const XmlElement* sceneId = child->Child(s);
                    if (sceneId->Name != u"scene_id") continue;
                    int value = 0;
                    if (!StrToInt(sceneId->Text, value)) {
                        log(QStringLiteral("LSC scene_id=%1").arg(sceneId->Text));
                        found = nullptr;
                        return CategorySearch::BadSceneId;
                    }
                    largestSceneId = std::max(largestSceneId, value);
                }
            }
        }
        log(QStringLiteral("LSC bFolderMakeFlag=%1").arg(found ? 1 : 0));
    }
    return found ? CategorySearch::Found : CategorySearch::NotFound;
}
