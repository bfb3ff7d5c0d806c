#pragma once
// What the estimate and the print sheets know of the open scene: a plain
// value the window gathers (mainwindow/EstimateGather.cpp) at the moment it
// calls them, so that neither reaches into the window's state.
//
// A part type's entry holds what it wears in one pattern entry (the current
// pattern for the total and the estimate sheet on screen, the print slot's
// pattern for the printed sheets) as the pattern gave it: the texture's file
// name and folder parts are outside data and are joined to their folder
// only by the path rules below, which refuse any that would leave it.

#include <QString>

#include <vector>

struct TScenePart {
    QString name;             // the part type's button name
    bool hasPage = false;     // the part type's first mesh page exists
    QString pageDirectory;    // that page's texture folder
    QString pageName;         // that page's name
    bool arrangement = false;  // that page counts its material as one unit

    // What the part type wears in the value's pattern entry.
    bool texture = false;       // a texture (else a colour or nothing)
    QString materialName;       // the texture's file name
    QString childFolder;        // the entry's child folder with its separator, or empty
    bool groundPanel = false;   // a ground-panel texture
    QString groundChildFolder;  // its child folder below the ground-panel folder, or empty
};

struct TEstimateScene {
    QString scenePath;      // the open scene's file; empty without a scene (then no files)
    QString programFolder;  // with its trailing separator
    QString dialogName;     // the caption of the estimate's messages
    // The height of the painted buttons' captions on this screen.
    int buttonCaptionHeight = 18;
    // Part type a is parts[a]; as many as the scene has part types.
    std::vector<TScenePart> parts;

    int PartTypes() const { return int(parts.size()); }
    const TScenePart* Part(int a) const { return a >= 0 && a < PartTypes() ? &parts[std::size_t(a)] : nullptr; }
};

// The texture the part wears, in its first page's texture folder (the
// entry's child folder there): false without a page or when the path would
// leave the folder.
bool PageTexturePath(const TScenePart& part, QString& path);
// The same for the print legend: a ground panel's texture comes from the
// ground-panel folder groundPanelRoot (and its own child folder there).
bool LegendTexturePath(const TScenePart& part, const QString& groundPanelRoot, QString& path);
