#pragma once
// Order of a texture folder's list and the confinement of texture folders
// named by scene and pattern text.

#include <QString>

#include <cstdint>
#include <vector>

// One texture of a folder with both sort keys.
struct TextureListEntry {
    QString name;           // file name within the folder
    QString mark;           // material mark of its record; empty without one
    std::int32_t time = 0;  // modification time in whole seconds; 0 when unreadable
};

enum class TextureOrder {
    ByMark,        // ascending by material mark, then by file name
    NewestFirst    // by modification time, newest first
};

// Marks and names compare without regard to letter case in the user's
// locale (texts that differ only in case are equal).
// Orders the list by the exchange procedure the listing has always used:
// for each position l and every later position m, the two entries change
// places when m belongs before l. With equal times the result is what that
// procedure leaves, not the listing order.
void OrderTextureList(std::vector<TextureListEntry>& entries, TextureOrder order);

// The folder that child names below root, kept inside root: a child given
// as a full path below root is taken relative to it; a child that would
// leave root (absolute elsewhere, "..") or is empty gives root itself.
// root and the result end with a separator.
QString ConfineChildFolder(const QString& root, const QString& child);
