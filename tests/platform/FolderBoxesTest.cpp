/*
 * Checks the folder list and the place picker against real temporary folders, and the function
 * that turns mount table text into the places on offer. The list test drives the box through
 * SetDirectory or an emitted double click, then reads back Directory, the rows and a change
 * counter. The picker test joins both widgets with SetDirList, so a chosen place has to reach the
 * list, and a place the list cannot open has to leave both where they were.
 */
#include "platform/FolderBoxes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QStringList Lines(const TDirectoryListBox& box)
{
    QStringList out;
    for (int i = 0; i < box.count(); ++i) out << box.item(i)->text().trimmed();
    return out;
}

TEST(FolderBoxes, PlacesAreRootHomeAndRealVolumes)
{
    const QByteArray mounts =
        "overlay / overlay rw 0 0\n"
        "proc /proc proc rw 0 0\n"
        "sysfs /sys sysfs rw 0 0\n"
        "tmpfs /run tmpfs rw 0 0\n"
        "/dev/sda2 /home ext4 rw 0 0\n"
        "/dev/sdb1 /media/u/USB\\040DISK vfat rw 0 0\n"
        "/dev/loop3 /snap/core/1 squashfs ro 0 0\n"
        "/dev/sda1 /boot/efi vfat rw 0 0\n"
        "/dev/sda2 /home ext4 rw 0 0\n"
        "broken line\n";
    // Root comes first, then home without its trailing slash, then the volumes. \040 is read as a
    // space, the second /home line adds nothing, and the loop, /boot/efi and malformed lines give
    // no entry.
    EXPECT_EQ(PlacesFromMounts(mounts, QStringLiteral("/home/u/")),
              (QStringList{"/", "/home/u", "/home", "/media/u/USB DISK"}));
    EXPECT_EQ(PlacesFromMounts(QByteArray(), QStringLiteral("/")), QStringList{"/"});
}

TEST(FolderBoxes, ListShowsThePathAndTheVisibleSubFolders)
{
    QTemporaryDir dir;
    const QString root = QDir(dir.path()).canonicalPath();
    for (const char* f : {"b", "A", ".hidden", "c/deeper"}) QDir().mkpath(root + "/" + f);
    QFile(root + "/file.txt").open(QIODevice::WriteOnly);
    QFile::link(root + "/A", root + "/linkToA");

    TDirectoryListBox box;
    int changes = 0;
    box.OnChange = [&](TObject*) { ++changes; };
    ASSERT_TRUE(box.SetDirectory(root + "/./c/.."));
    EXPECT_EQ(box.Directory(), root);
    EXPECT_EQ(changes, 1);
    // For a root of /tmp/abc the rows are /, tmp, abc and then the sub-folders. linkToA is listed
    // because it leads to a folder; .hidden and file.txt are not.
    const QStringList levels = root.split('/', Qt::SkipEmptyParts);
    QStringList expected{"/"};
    expected << levels;
    expected << QStringList{"A", "b", "c", "linkToA"};
    EXPECT_EQ(Lines(box), expected);

    // The same folder again changes nothing; a bad one leaves the list as it was.
    EXPECT_TRUE(box.SetDirectory(root));
    EXPECT_FALSE(box.SetDirectory(root + "/missing"));
    EXPECT_FALSE(box.SetDirectory(QStringLiteral("relative")));
    EXPECT_FALSE(box.SetDirectory(root + "/file.txt"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(box.Directory(), root);

    // A double click opens a sub-folder, or a level above.
    const int cRow = int(expected.indexOf("c"));
    box.show();
    QListWidgetItem* c = box.item(cRow);
    ASSERT_NE(c, nullptr);
    emit box.itemDoubleClicked(c);
    EXPECT_EQ(box.Directory(), root + "/c");
    emit box.itemDoubleClicked(box.item(0));
    EXPECT_EQ(box.Directory(), QStringLiteral("/"));
    // One change comes from the first SetDirectory and one from each double click.
    EXPECT_EQ(changes, 3);
}

TEST(FolderBoxes, APlaceThatCannotBeReadReturnsTheBoxToThePreviousOne)
{
    QTemporaryDir dir;
    const QString good = QDir(dir.path()).canonicalPath();
    const QString gone = good + "/gone";
    TDirectoryListBox list;
    TDriveComboBox box;
    box.SetDirList(&list);
    box.SetPlaces({"/", good, gone});
    ASSERT_TRUE(box.SetDrive(good));
    EXPECT_EQ(list.Directory(), good);
    // Emitting the signal stands for the user's choice; index 2 is gone, a folder that was never
    // created.
    emit box.activated(2);  // the user picks the missing place
    EXPECT_EQ(box.Drive(), good);
    EXPECT_EQ(list.Directory(), good);
    emit box.activated(0);
    EXPECT_EQ(box.Drive(), QStringLiteral("/"));
    EXPECT_EQ(list.Directory(), QStringLiteral("/"));
    EXPECT_FALSE(box.SetDrive(QStringLiteral("/not/offered")));
    EXPECT_EQ(box.PlaceOf(good + "/x/y"), good);
    // The name only begins with the same text: /tmp/abcx does not lie below /tmp/abc, so the place
    // falls back to the root.
    EXPECT_EQ(box.PlaceOf(good + "x"), QStringLiteral("/"));
}

}  // namespace
