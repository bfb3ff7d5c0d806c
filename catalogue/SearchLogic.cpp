/*
 * Searches palette cells and texture folders for a text. The palette search scans one group's
 * pages in memory, while the texture search walks folders depth first and matches the material
 * record of each picture. TextureWalk carries the inputs, the visited set and the stop flag
 * through the recursion, and adds matches straight to the caller's list.
 */
#include "catalogue/SearchLogic.h"

#include "catalogue/SearchState.h"
#include "platform/Files.h"
#include "platform/Paths.h"

#include <QSet>

ColorSearchResult SearchColorCells(const TMfPaletteState::SELCOL* pages, const QString& text)
{
    ColorSearchResult r;
    for (int j = 0; j < kPalettePages; ++j)
        for (int k = 0; k < kPaletteCells; ++k) {
            // Leaves only the cell loop; the remaining pages each end here at once, so the limit
            // holds.
            if (static_cast<int>(r.page.size()) >= kColorSearchMax) break;
            const TMfPaletteState::SELCOL& p = pages[j];
            if (!p.Enable[k]) continue;
            if (p.Name[k].contains(text) || p.Mark[k].contains(text) || p.Info[k].contains(text)) {
                r.page.push_back(j);
                r.cell.push_back(k);
            }
        }
    // Comparing with the last entry is enough because hits come in rising page order: 2, 2, 5
    // gives 2, 5.
    for (const int page : r.page)
        if (r.distinctPages.empty() || r.distinctPages.back() != page) r.distinctPages.push_back(page);
    return r;
}

namespace {

struct TextureWalk {
    const QString& text;
    const ShortcutRoots& roots;
    const MaterialReader& readRecord;
    const std::function<bool()>& shouldStop;
    QStringList& hits;
    const TextureWalkLimits& limits;
    QSet<QString> visited;
    bool stopped = false;

    bool Matches(const MaterialTexts& m) const
    {
        return m.maker.contains(text) || m.name.contains(text) || m.mark.contains(text) ||
               m.price.contains(text) || m.info.contains(text);
    }

    void Walk(const QString& folder, int depth)
    {
        // The limit is inclusive: with maxDepth 0 the starting folder is still listed, but none
        // below it.
        if (stopped || depth > limits.maxDepth) return;
        const QString canonical = CanonicalFolder(folder);
        // A folder reachable by several routes is searched only on the first one, which also ends
        // shortcut loops.
        if (canonical.isEmpty() || visited.contains(canonical)) return;
        visited.insert(canonical);
        QStringList subfolders;
        for (const FileEntry& e : ListFolder(folder)) {
            if (shouldStop && shouldStop()) {
                // The flag makes every pending Walk call return at its first line; hits found so
                // far stay in the list.
                stopped = true;
                return;
            }
            const QString path = JoinPath(folder, e.name);
            const QString upper = e.name.toUpper();
            // Links are tested before directories, so a symbolic link to a folder cannot bypass
            // the shortcut rules.
            if (upper.endsWith(QStringLiteral(".LNK")) || e.isSymLink) {
                QString target;
                if (FollowFolderShortcut(path, roots, target) && !ShortcutPointsAbove(path, target))
                    subfolders << target;
            } else if (e.isDirectory) {
                subfolders << path;
            } else if (upper.endsWith(QStringLiteral(".BMP")) || upper.endsWith(QStringLiteral(".JPG"))) {
                // Entries already in the list count towards the limit. Once it is reached, no more
                // records are read.
                if (hits.size() >= limits.maxHits) continue;
                MaterialTexts record;
                if (readRecord && readRecord(path, record) && Matches(record)) hits << path;
            }
        }
        // Subfolders wait until the whole folder is listed, so a folder's own hits precede those
        // from below it.
        OrderFolderPaths(subfolders);
        for (const QString& sub : subfolders) Walk(sub, depth + 1);
    }
};

}  // namespace

void WalkTextureSearch(const QString& folder, const QString& text, const ShortcutRoots& roots,
                       const MaterialReader& readRecord, const std::function<bool()>& shouldStop,
                       QStringList& hits, const TextureWalkLimits& limits)
{
    TextureWalk walk{text, roots, readRecord, shouldStop, hits, limits, {}};
    walk.Walk(folder, 0);
}
