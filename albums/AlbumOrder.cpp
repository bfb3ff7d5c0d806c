/*
 * Turns folder names into titles and sort keys and returns them in key order. ListTopFolderNames
 * supplies the names of a top folder; OrderAtNames splits each name and has AtNumberKey read its
 * number. A name without a usable number is keyed by its place in the list, so callers must pass
 * names already in listing order.
 */
#include "albums/AlbumOrder.h"

#include "platform/Files.h"
#include "platform/Strings.h"

#include <limits>
#include <utility>

long long AtNumberKey(const QString& number)
{
    if (number.isEmpty()) return -1;
    constexpr long long kMax = std::numeric_limits<long long>::max();
    long long value = 0;
    for (QChar c : number) {
        if (c < u'0' || c > u'9') return -1;
        const int digit = c.unicode() - u'0';
        // The test comes before the multiplication because signed overflow is undefined. Once at
        // kMax the value stays there, but the loop runs on, so a later non-digit still gives -1.
        value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
    }
    return value;
}

std::vector<AtNameEntry> OrderAtNames(const QStringList& names, AtNameKind kind)
{
    std::vector<AtNameEntry> entries;
    entries.reserve(std::size_t(names.size()));
    for (int i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        const int at = int(name.lastIndexOf(u'@'));
        const QString titleText = at <= 0 ? QString() : name.left(at);
        QString number = at < 0 ? name : name.mid(at + 1);
        if (kind == AtNameKind::File) {
            const int dot = int(number.lastIndexOf(u'.'));
            if (dot >= 0) number.truncate(dot);
        }
        AtNameEntry e;
        e.name = name;
        if (!titleText.isEmpty()) {
            e.title = titleText;
            const long long key = AtNumberKey(number);
            e.key = key >= 0 ? key : 9999 + i;
        } else {
            e.title = number;
            e.key = 9999 + i;
        }
        entries.push_back(std::move(e));
    }
    for (std::size_t j = 0; j + 1 < entries.size(); ++j)
        for (std::size_t k = j + 1; k < entries.size(); ++k)
            if (entries[k].key < entries[j].key) std::swap(entries[j], entries[k]);
    return entries;
}

QStringList ListTopFolderNames(const QString& folder)
{
    QStringList names;
    for (const FileEntry& entry : ListFolder(folder, QStringLiteral("*."), EntryKind::All)) {
        if (entry.hidden) continue;
        names.push_back(entry.name);
        if (names.size() >= kTopFolderListMax) break;
    }
    return names;
}
