#pragma once
// Texture paths of the print legend and of the page's legend entries. Both
// join a folder part and a file name taken from the pattern to a trusted
// folder and refuse any that would leave it (the rule of texture folders).

#include "mainwindow/Main.h"

#include <QString>

// The legend table's texture: the ground-panel folder (and the entry's
// child folder there) for a ground panel, else the first page's texture
// folder (and the entry's child folder). False when the path leaves its
// folder or the part type has no page.
bool LegendTexturePath(const TMf& mf, const TMf::SETDATA& e, int type, QString& path);
// The page's thumbnail: always the first page's texture folder.
bool PageTexturePath(const TMf& mf, const TMf::SETDATA& e, int type, QString& path);
