#pragma once
// The demo program folder: a drawn photograph of a two-storey house as a
// scene with its meshes, mask and patterns, the colour palette and a small
// texture catalogue, all written with the core's own writers.
//
// The generator works on the image model of the running model host
// (ModelHost) and its module forms; the caller provides them: the
// generator's own host (MakeDemoFolder.cpp), or the main form in the tests.
// The textures lie below the host's language's texture root.
//
// The palette is a TPalette value written by WritePaletteFile, the patterns
// are the pattern file's records (ptl::Encode), the area file comes from
// BuildAreaInfo (files/EstimateData.h, which estimate/ reads and writes
// through too), and the scenes from TFileAc::QVASaveToFile; DemoPartTypes
// lists the part types as the simulation screen makes them. It writes textures
// with their material records for every part type's folder, the palette (three
// groups of several pages), and the scenes of the album ("ワーキング/デモ住宅@1/" with
// two views of the house, "ワーキング/平屋@2/" with a one-storey one), each with four
// finished patterns. It only fills in what is missing: a file that exists is
// never rewritten, so a registered pattern, an edited palette or texture
// record stays as the user left it; each texture has its own seed, so a lost
// one comes back as it was. Every mesh is laid on a convex quad (the gable in
// the side wall's plane), and the walls name a mask page that keeps their
// material off the roof, trim, frames, glass and door; every other part uses
// the glass page.
//
// The house-mode scene ("ワーキング/家屋モード@3/") is the same drawn house as a scene
// of the photograph alone with a ".QSI" beside it, written through qsi::Encode
// with embedded window and interior pictures, and the house information file
// "TolvexJH.txt" that gives its pages their texture folders and lets every
// page be picked. The YOL scene ("YOL/demo.YOL", its photograph and two
// textures) comes from the same generator: a converted scene shades its
// materials by the photograph alone (each pixel's brightness less 128), so its
// house is drawn in middle tones, and each polygon's colour ("708") is the
// photograph's mean colour over the part. tools/dev.sh run makes the folder
// and starts the program without arguments, on the selection screen.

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
