#pragma once
// Pure rules of the colour and texture search: the colour hits of a palette
// group, the walk through texture folders, and the combining of several
// search texts.

#include "catalogue/FolderTreeLogic.h"
#include "catalogue/PaletteState.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

struct ColorSearchResult {
    std::vector<int> page;  // page of hit j
    std::vector<int> cell;  // cell of hit j
    std::vector<int> distinctPages;  // pages in hit order, each run once
};
// The enabled cells of the group whose name, mark or information contains
// text (exact characters), at most kColorSearchMax hits.
ColorSearchResult SearchColorCells(const TMfPaletteState::SELCOL* pages, const QString& text);

// The fields of a material record that a texture search looks through.
struct MaterialTexts {
    QString maker, name, mark, price, info;
};
// Reads the record of a texture; false when it has none.
using MaterialReader = std::function<bool(const QString& texture, MaterialTexts& out)>;

struct TextureWalkLimits {
    int maxHits = 512;
    int maxDepth = 64;  // folders below the start folder
};

// Walks folder and every folder below it, following shortcuts that lead to
// folders inside roots and not above themselves; a folder is visited once
// whatever spelling or shortcut leads to it. Each ".bmp" or ".jpg" whose
// record contains text in its maker, name, mark, price or information is
// appended to hits (full paths, at most limits.maxHits). shouldStop is asked
// before each entry; true ends the walk.
void WalkTextureSearch(const QString& folder, const QString& text, const ShortcutRoots& roots,
                       const MaterialReader& readRecord, const std::function<bool()>& shouldStop,
                       QStringList& hits, const TextureWalkLimits& limits = {});

// Combines the hit lists of several texts: with anyMatches every hit of the
// first list then each later hit not yet present; otherwise the hits of the
// first list found in every other list.
template <typename Hit>
std::vector<Hit> CombineSearchHits(const std::vector<std::vector<Hit>>& lists, bool anyMatches)
{
    std::vector<Hit> out;
    if (lists.empty()) return out;
    auto contains = [](const std::vector<Hit>& v, const Hit& h) {
        for (const Hit& x : v)
            if (x == h) return true;
        return false;
    };
    if (anyMatches) {
        for (const std::vector<Hit>& list : lists)
            for (const Hit& h : list)
                if (!contains(out, h)) out.push_back(h);
        return out;
    }
    for (const Hit& h : lists[0]) {
        bool all = true;
        for (std::size_t i = 1; i < lists.size() && all; ++i) all = contains(lists[i], h);
        if (all) out.push_back(h);
    }
    return out;
}
