#pragma once
// The demo program folder: a drawn photograph of a two-storey house as a
// scene with its meshes, mask and patterns, the colour palette and a small
// texture catalogue, all written with the core's own writers.
//
// The generator works on the image model of the running model host
// (ModelHost) and its module forms; the caller provides them: the
// generator's own host (MakeDemoFolder.cpp), or the main form in the tests.
// The textures lie below the host's language's texture root.

#include <QString>

#include <vector>

struct DemoFolderOptions {
    // Photograph size; the scene's geometry scales with the width.
    int photoWidth = 2400;
    int photoHeight = 1600;
    int textureSide = 512;
};

// Writes the demo into programFolder (ending with a separator). Returns the
// scene's path, or an empty string when a file could not be written.
QString MakeDemoFolder(const QString& programFolder, const DemoFolderOptions& options = {});

// Part types of the scene in the running host, as the simulation screen
// builds them: a page without a group name is a part type of its own, pages
// whose group names share the title before the last "@" make one. Each entry
// lists the mesh pages of one part type; every mesh's GroupNumber is set to
// its part type.
std::vector<std::vector<int>> DemoPartTypes();
