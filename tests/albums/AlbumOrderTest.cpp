// The order rule of folders, scenes and saved images, and the listing of a
// top folder.

#include "albums/AlbumOrder.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// One listing and what OrderAtNames must make of it. A key is the number after the "@", or 9999
// plus the name's place in the listing, counted from 0, when there is no usable number.
struct OrderCase {
    const char* what;
    AtNameKind kind;
    QStringList names;  // in listing order
    QStringList titles;  // expected, in final order
    std::vector<long long> keys;
};

TEST(AlbumOrder, TitlesAndKeysFollowTheAtRule)
{
    // A number too large for 64 bits is expected to stop at this value instead of wrapping round.
    const long long kBig = std::numeric_limits<long long>::max();
    const auto s = [](const char* text) { return QString::fromUtf8(text); };
    // Places count over the whole listing, numbered names included: in the first case "見本" stands
    // third, so its key is 9999 + 2. As the keys share one scale, "m@10001" falls behind "n" at
    // place 1, whose key is 10000. A name with nothing before the "@" takes its number as title,
    // so "@5" reads "5" yet still sorts by place.
    const std::vector<OrderCase> cases = {
        {"numbers first, the rest by place", AtNameKind::Folder,
         {s("外壁@2"), s("屋根@1"), s("見本"), s("提案@x")},
         {s("屋根"), s("外壁"), s("見本"), s("提案")},
         {1, 2, 9999 + 2, 9999 + 3}},
        {"equal keys are not kept in order", AtNameKind::Folder,
         {s("A@5"), s("B@5"), s("C@3")}, {s("C"), s("B"), s("A")}, {3, 5, 5}},
        {"leading zeros, empty number, empty title", AtNameKind::Folder,
         {s("@5"), s("abc@"), s("x@007")}, {s("x"), s("5"), s("abc")}, {7, 9999 + 0, 9999 + 1}},
        {"a number above 9999 sorts among the unnumbered; 1a is no number", AtNameKind::Folder,
         {s("m@10001"), s("n"), s("o"), s("y@1a")}, {s("n"), s("m"), s("o"), s("y")},
         {10000, 10001, 10001, 10002}},
        {"beyond 32 bits: after every unnumbered name", AtNameKind::Folder,
         {s("big@2147483648"), s("huge@99999999999999999999999"), s("plain")},
         {s("plain"), s("big"), s("huge")}, {9999 + 2, 2147483648LL, kBig}},
        {"a file's number loses its extension", AtNameKind::File,
         {s("Roof@.qva"), s("Roof@12.qva"), s("Scene.qva"), s("@12.qva")},
         {s("Roof"), s("Roof"), s("Scene"), s("12")}, {12, 9999 + 0, 9999 + 2, 9999 + 3}},
        {"numbered a and c before plain b", AtNameKind::File,
         {s("a@1.qva"), s("b.qva"), s("c@2.qva")}, {s("a"), s("c"), s("b")}, {1, 2, 9999 + 1}},
    };
    for (const OrderCase& c : cases) {
        const std::vector<AtNameEntry> e = OrderAtNames(c.names, c.kind);
        QStringList titles;
        std::vector<long long> keys;
        for (const AtNameEntry& entry : e) {
            titles << entry.title;
            keys.push_back(entry.key);
        }
        // Titles alone could not tell a wrong key that happens to give the right order, so the
        // keys are compared as well.
        EXPECT_EQ(titles, c.titles) << c.what;
        EXPECT_EQ(keys, c.keys) << c.what;
    }
    // The name on disk travels with its title.
    const std::vector<AtNameEntry> e = OrderAtNames({QStringLiteral("A@5"), QStringLiteral("C@3")}, AtNameKind::Folder);
    // C has the smaller number and comes first; its name keeps the "@3" that the title drops.
    EXPECT_EQ(e[0].name, QStringLiteral("C@3"));
}

TEST(AlbumOrder, TopFolderListingTakesFoldersAndExtensionlessFilesInCaseInsensitiveOrder)
{
    testsupport::TempProgramFolder folder;
    ASSERT_TRUE(folder.MakeFolder(QStringLiteral("w/beta")));
    ASSERT_TRUE(folder.MakeFolder(QStringLiteral("w/Alpha")));
    ASSERT_TRUE(folder.WriteFile(QStringLiteral("w/gamma"), "x"));        // no extension: listed
    ASSERT_TRUE(folder.WriteFile(QStringLiteral("w/delta.qva"), "x"));    // a dot: not listed
    ASSERT_TRUE(folder.MakeFolder(QStringLiteral("w/with.dot")));
    ASSERT_TRUE(folder.MakeFolder(QStringLiteral("w/.hidden")));
    // The dot rule holds for folders too: "with.dot" and ".hidden" are both left out.
    EXPECT_EQ(ListTopFolderNames(folder.File(QStringLiteral("w/"))),
              QStringList({QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("gamma")}));
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(ListTopFolderNames(folder.File(QStringLiteral("missing/"))).isEmpty());

    // 201 entries: the last in name order is dropped, whatever its number.
    for (int i = 0; i < 201; ++i)
        ASSERT_TRUE(folder.MakeFolder(QStringLiteral("many/f%1@%2").arg(i, 3, 10, QLatin1Char('0')).arg(200 - i)));
    const QStringList many = ListTopFolderNames(folder.File(QStringLiteral("many/")));
    // The dropped entry is "f200@0", whose number would put it first under the at rule. The limit
    // of 200 is therefore applied in name order, before any numbers count.
    ASSERT_EQ(many.size(), 200);
    EXPECT_EQ(many.first(), QStringLiteral("f000@200"));
    EXPECT_EQ(many.last(), QStringLiteral("f199@1"));
}

}  // namespace
