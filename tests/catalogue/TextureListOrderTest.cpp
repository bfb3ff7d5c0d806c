/*
 * Checks the order that texture list entries are put into and how a child folder's path is kept
 * below its root. Each test feeds a small table of inputs to OrderTextureList or
 * ConfineChildFolder and compares the whole result. The order tests first reduce the sorted
 * entries to their names, so that a wanted order reads as a plain list.
 */
#include "catalogue/TextureListOrder.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

QStringList Names(const std::vector<TextureListEntry>& entries)
{
    QStringList out;
    for (const TextureListEntry& e : entries) out << e.name;
    return out;
}

TEST(TextureListOrderTest, ByMarkPutsTexturesWithoutRecordFirstAndIgnoresCase)
{
    std::vector<TextureListEntry> entries = {
        {QStringLiteral("c.bmp"), QStringLiteral("B-2"), 0},
        {QStringLiteral("a.bmp"), QStringLiteral("b-2"), 0},  // same mark but for case: by name
        {QStringLiteral("z.jpg"), QString(), 0},
        {QStringLiteral("d.bmp"), QStringLiteral("A-9"), 0},
        {QStringLiteral("b.jpg"), QString(), 0},
    };
    OrderTextureList(entries, TextureOrder::ByMark);
    EXPECT_EQ(Names(entries), (QStringList{"b.jpg", "z.jpg", "d.bmp", "a.bmp", "c.bmp"}));
}

// A stable sort would fail the second row: swapping A with C while B keeps its place gives C, B,
// A, where a stable sort gives C, A, B.
TEST(TextureListOrderTest, NewestFirstWithEqualTimesAsTheExchangeLeavesThem)
{
    struct Case {
        std::vector<TextureListEntry> in;
        QStringList want;
    } cases[] = {
        {{{"A", {}, 1}, {"B", {}, 2}, {"C", {}, 3}}, {"C", "B", "A"}},
        // A and B share a time: the exchange puts B before A.
        {{{"A", {}, 1}, {"B", {}, 1}, {"C", {}, 2}}, {"C", "B", "A"}},
        {{{"A", {}, 5}, {"B", {}, 5}}, {"A", "B"}},
        {{{"A", {}, 0}, {"B", {}, -7}, {"C", {}, 9}}, {"C", "A", "B"}},
        {{}, {}},
    };
    for (Case& c : cases) {
        // The entries are reordered in place inside the case, so the loop needs a non-const
        // reference.
        OrderTextureList(c.in, TextureOrder::NewestFirst);
        EXPECT_EQ(Names(c.in), c.want);
    }
}

// A child that would lead out of the root yields the root itself, not an empty path; an accepted
// one comes back with forward slashes and a closing slash.
TEST(TextureListOrderTest, ChildFoldersStayInsideTheirRoot)
{
    const QString root = QStringLiteral("/p/テクスチャ/Wall/");
    struct Case {
        QString child;
        QString want;
    } cases[] = {
        {QStringLiteral("Brick/"), root + QStringLiteral("Brick/")},
        {QStringLiteral("Brick\\Red\\"), root + QStringLiteral("Brick/Red/")},
        {QStringLiteral("Brick"), root + QStringLiteral("Brick/")},
        {QString(), root},
        {QStringLiteral("../../etc/"), root},
        {QStringLiteral("Brick/../../x"), root},
        {QStringLiteral("/etc/"), root},
        {QStringLiteral("C:\\Windows\\"), root},
        // A child kept as a full path below the root (a tree rooted at the
        // program folder stores it so) is taken as it is.
        {root + QStringLiteral("Stone/"), root + QStringLiteral("Stone/")},
        {QStringLiteral("/p/テクスチャ/Other/"), root},
    };
    for (const Case& c : cases) EXPECT_EQ(ConfineChildFolder(root, c.child), c.want) << c.child.toStdString();
    // A root without its closing slash gets one before the child is joined.
    EXPECT_EQ(ConfineChildFolder(QStringLiteral("/p/t"), QStringLiteral("a")), QStringLiteral("/p/t/a/"));
}

}  // namespace
