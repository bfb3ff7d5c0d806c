// Order of a texture folder's list and confinement of child folders.

#include "catalogue/TextureListOrder.h"

#include "platform/Paths.h"

#include <QByteArray>
#include <QCollator>
#include <QLocale>

#include <utility>

namespace {

// Collation keys made once per entry keep the quadratic exchange procedure
// cheap for large folders; the result equals comparing the texts directly.
struct CaselessKey {
    QString folded;
    QCollatorSortKey key;
};

int CompareKeys(const CaselessKey& a, const CaselessKey& b)
{
    if (a.folded == b.folded) return 0;
    const int c = a.key.compare(b.key);
    if (c != 0) return c;
    return a.folded.compare(b.folded);
}

}  // namespace

void OrderTextureList(std::vector<TextureListEntry>& entries, TextureOrder order)
{
    const std::size_t n = entries.size();
    if (n < 2) return;
    if (order == TextureOrder::NewestFirst) {
        for (std::size_t l = 0; l + 1 < n; ++l)
            for (std::size_t m = l + 1; m < n; ++m)
                if (entries[l].time < entries[m].time) std::swap(entries[l], entries[m]);
        return;
    }
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<std::pair<CaselessKey, CaselessKey>> keys;
    keys.reserve(n);
    for (const TextureListEntry& e : entries) {
        const QString mark = e.mark.toCaseFolded();
        const QString name = e.name.toCaseFolded();
        keys.push_back({{mark, collator.sortKey(mark)}, {name, collator.sortKey(name)}});
    }
    for (std::size_t l = 0; l + 1 < n; ++l) {
        for (std::size_t m = l + 1; m < n; ++m) {
            const int byMark = CompareKeys(keys[l].first, keys[m].first);
            if (byMark > 0 || (byMark == 0 && CompareKeys(keys[l].second, keys[m].second) > 0)) {
                std::swap(entries[l], entries[m]);
                std::swap(keys[l], keys[m]);
            }
        }
    }
}

QString ConfineChildFolder(const QString& root, const QString& child)
{
    QString base = root;
    if (!base.endsWith(kPathSeparator)) base += kPathSeparator;
    QString relative = PathFromStored(child);
    // A child stored as a full path (the tree root was the program folder)
    // is accepted when it lies below the root.
    if (relative.startsWith(base)) relative = relative.mid(base.size());
    QString joined;
    if (relative.isEmpty() || !ConfinePath(base, relative, joined)) return base;
    if (!joined.endsWith(kPathSeparator)) joined += kPathSeparator;
    return joined;
}
