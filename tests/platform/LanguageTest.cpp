/*
 * Follows a locale name to a language number and then to a texture catalogue folder. The number
 * returned by the first call is passed to the second, so a wrong language shows up as a wrong
 * folder too.
 */
#include "platform/Language.h"

#include <gtest/gtest.h>

namespace {

// The locale's territory settles the language, and the language the folder
// of the texture catalogue.
TEST(Language, LocaleGivesTheLanguageAndItsCatalogueFolder)
{
    // The part before the territory does not count: en_JP gives 0 like ja_JP. A name without a
    // territory, the empty one included, gives 1.
    const struct {
        const char* locale;
        int language;
        const char* folder;
    } cases[] = {
        {"ja_JP.UTF-8", 0, "テクスチャ"}, {"ja_JP", 0, "テクスチャ"},   {"en_JP.UTF-8", 0, "テクスチャ"},
        {"zh_CN.GBK", 2, "原材"},          {"zh_CN.UTF-8@pinyin", 2, "原材"}, {"zh_TW.UTF-8", 1, "texture"},
        {"C.UTF-8", 1, "texture"},         {"C", 1, "texture"},            {"POSIX", 1, "texture"},
        {"en_US", 1, "texture"},           {"", 1, "texture"},
    };
    for (const auto& c : cases) {
        const int language = LanguageFromLocaleName(QString::fromLatin1(c.locale));
        EXPECT_EQ(language, c.language) << c.locale;
        EXPECT_EQ(TextureCatalogueFolderName(language), QString::fromUtf8(c.folder)) << c.locale;
    }
}

}  // namespace
