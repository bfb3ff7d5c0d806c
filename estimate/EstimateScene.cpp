/*
 * Joins a part's folder and file names into a texture path, which ConfinePath accepts or refuses.
 */
#include "estimate/EstimateScene.h"

#include "platform/Paths.h"

bool PageTexturePath(const TScenePart& part, QString& path)
{
    path.clear();
    if (!part.hasPage) return false;
    return ConfinePath(part.pageDirectory, part.childFolder + part.materialName, path);
}

bool LegendTexturePath(const TScenePart& part, const QString& groundPanelRoot, QString& path)
{
    path.clear();
    // A ground panel does not need a mesh page, so hasPage is not asked here.
    if (part.groundPanel) return ConfinePath(groundPanelRoot, part.groundChildFolder + part.materialName, path);
    return PageTexturePath(part, path);
}
