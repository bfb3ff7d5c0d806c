/*
 * Copies names, paths and material flags out of the window's state into TScenePart and
 * TEstimateScene values, leaving the window unchanged. A part is built in two steps: PartOf fills
 * what belongs to the part type and its mesh page, then Wear adds the material of one pattern
 * entry. GatherEstimateScene repeats this for the part types in use.
 */
#include "mainwindow/EstimateGather.h"

#include "common/ImageGeometry.h"
#include "mainwindow/Main.h"
#include "platform/Strings.h"

#include <algorithm>

namespace {

TScenePart PartOf(const TMf& mf, int a)
{
    TScenePart part;
    if (a < 0 || a >= kMaxPartTypes) return part;
    part.name = FixedToStr(mf.SimTypeBtnName[a]);
    const int page = mf.SimTypeReal[a][0];
    // A page number outside the mesh table is treated like a null mesh: hasPage and the page
    // fields keep their defaults.
    if (const TMf::MESH* mesh = page >= 0 && page < kMaxMeshPages ? mf.Mesh[page] : nullptr) {
        part.hasPage = true;
        part.pageDirectory = FixedToStr(mesh->PageDirectory);
        part.pageName = FixedToStr(mesh->PageName);
        part.arrangement = mesh->MatArrangeMode[0];
    }
    return part;
}

void Wear(TScenePart& part, const TMf::SETDATA& e)
{
    part.texture = e.MaterialReadFlag;
    part.materialName = FixedToStr(e.MaterialName);
    // The folder name is copied only under its flag; otherwise childFolder stays at its default.
    if (e.ChildFolderFlag) part.childFolder = FixedToStr(e.ChildFolderName);
    part.groundPanel = e.IvraGroundTexFlag;
    if (e.QuenzChildFolderFlag) part.groundChildFolder = FixedToStr(e.QuenzChildFolderName);
}

}  // namespace

TScenePart ScenePartWearing(const TMf& mf, const TMf::SETDATA& e, int a)
{
    TScenePart part = PartOf(mf, a);
    Wear(part, e);
    return part;
}

TScenePart GatherScenePart(const TMf& mf, int pattern, int a)
{
    TScenePart part = PartOf(mf, a);
    if (a >= 0 && a < kMaxPartTypes && pattern >= 0 && pattern < kPatternEntries)
        Wear(part, mf.Setdata[mf.SetDataNow][pattern][a]);
    return part;
}

TEstimateScene GatherEstimateScene(const TMf& mf, int pattern)
{
    TEstimateScene scene;
    scene.scenePath = mf.NowQvaFullPathName;
    scene.programFolder = FixedToStr(mf.TolvexJExePath);
    scene.dialogName = mf.DialogName;
    scene.buttonCaptionHeight = ScaleDesignPosition(18, mf.DesignRatio());
    // The lower bound matters for reserve: a negative count cast to size_t would ask for a huge
    // block.
    const int types = std::clamp(mf.SimPageCnt, 0, kMaxPartTypes);
    scene.parts.reserve(std::size_t(types));
    for (int a = 0; a < types; ++a) scene.parts.push_back(GatherScenePart(mf, pattern, a));
    return scene;
}

TEstimateScene CurrentEstimateScene(const TMf& mf) { return GatherEstimateScene(mf, mf.OperImagePattern); }
