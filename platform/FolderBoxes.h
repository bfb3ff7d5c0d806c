#pragma once
// FolderBoxes: the drive box and the folder list of a folder chooser.
//
// Stands in for: the class library's TDriveComboBox and TDirectoryListBox as
// the installer's folder chooser uses them: a drive box linked to a folder
// list (choosing a drive shows that drive's current folder in the list), the
// list's Directory with its change event, and a double click that opens a
// folder.
//
// Linux has no drives, so the drive box lists places: the root folder "/",
// the home folder, and the mounted volumes that /proc/self/mounts reports,
// pseudo file systems (proc, sysfs, tmpfs, cgroups, snap images ...) and
// everything under /proc, /sys and /dev left out. Choosing a place shows its
// folder in the linked list; a place whose folder cannot be read returns the
// box to the place it showed before, without a message, as a drive without a
// disc did.
//
// The list shows the current folder's path from the root, one line per
// level, then the current folder's sub-folders, indented one step further.
// Sub-folders are real folders and links to folders whose names do not begin
// with a dot, in the stable name order of Files (ListFolder). A double click
// on a line opens that folder. Every change of Directory, by code or by the
// user, runs OnChange once.
//
// Does not emulate: drive letters, volume labels and drive-type icons, the
// folder pictures of the list, the linked file list and label
// (FileList, DirLabel), and a drive's own remembered current folder (a place
// always opens at its own folder).

#include "platform/Ui.h"

#include <QByteArray>
#include <QComboBox>
#include <QListWidget>
#include <QString>
#include <QStringList>

class TDirectoryListBox : public QListWidget, public TControl {
public:
    explicit TDirectoryListBox(QWidget* parent = nullptr);

    // The folder shown, absolute, without a trailing "/" except the root.
    QString Directory() const { return directory_; }
    // Shows path (absolute; "." and ".." components and doubled separators
    // are folded). False, with the list unchanged, when path is not an
    // absolute folder that can be read.
    bool SetDirectory(const QString& path);

    TNotifyEvent OnChange;

private:
    void Fill();

    QString directory_;
};

class TDriveComboBox : public QComboBox, public TControl {
public:
    explicit TDriveComboBox(QWidget* parent = nullptr);

    // The folder list that follows the box.
    void SetDirList(TDirectoryListBox* list) { dirList_ = list; }
    // The places offered, in order (tests give their own; the box starts
    // with SystemPlaces()).
    void SetPlaces(const QStringList& places);
    QStringList Places() const;
    // The place chosen.
    QString Drive() const { return currentText(); }
    // Chooses a place and shows its folder in the linked list; false, with
    // the box and the list unchanged, when place is not offered or its folder
    // cannot be read.
    bool SetDrive(const QString& place);
    // The offered place that holds path: the longest place that is path or
    // one of its parent folders ("/" when no other does).
    QString PlaceOf(const QString& path) const;

private:
    void Chosen(int index);

    TDirectoryListBox* dirList_ = nullptr;
    int shown_ = -1;
};

// The places of this machine: "/", the home folder, then the mount points of
// real volumes in the order of the mount table, each once.
QStringList SystemPlaces();
// The same from a mount table's text (the format of /proc/self/mounts, with
// its octal escapes such as "\040" for a blank) and a home folder.
QStringList PlacesFromMounts(const QByteArray& mounts, const QString& home);
