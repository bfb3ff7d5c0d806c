#pragma once
// The demo program folder: a drawn photograph of a two-storey house as a
// scene with its meshes, mask and patterns, the colour palette and a small
// texture catalogue, all written with the program's own writers.
//
// The generator works through the main form Mf and the module forms, as the
// program does; the caller provides them (MakeDemoFolder.cpp, the tests).

#include <QString>

struct DemoFolderOptions {
    // Photograph size; the scene's geometry scales with the width.
    int photoWidth = 2400;
    int photoHeight = 1600;
    int textureSide = 512;
};

// Writes the demo into programFolder (ending with a separator). Returns the
// scene's path, or an empty string when a file could not be written.
QString MakeDemoFolder(const QString& programFolder, const DemoFolderOptions& options = {});

// Part types of the scene in Mf, as the simulation screen builds them: a page
// without a group name is a part type of its own, pages whose group names
// share the title before the last "@" make one.
void BuildDemoPartTypes();
