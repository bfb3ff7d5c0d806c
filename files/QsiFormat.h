#pragma once
// The house-structure file ".QSI" as bytes: a reader that checks every count
// and index against the house model's limits, the arrangement of its pages
// into the model's slots (exterior front and rear pages, the rear page moved
// to slot 0, assignment page numbers renumbered), and a writer of the same
// layout (used by the demo generator and the tests' fixtures).
//
// Layout (little-endian; the offsets are in QsiLayout.h): a 254-byte header (version "0", "1" or "2",
// calibration, no-file-names flag, sash mode); for versions 1 and 2 the user
// and firm names (128 bytes each); the pages and their polygons (with the
// no-file-names flag each page's polygons are followed by a picture flag and
// a skipped picture); the exterior section (two records and their polygons);
// the shadow section; the pictures (UTF-16 paths or embedded 24-bit blocks);
// the assignments of pictures to polygons; 254 closing bytes.
//
// A scene with a ".QSI" beside it is a house scene. The file is parsed whole
// into plain structures first, every count and index checked against the house
// model's limits (40 page slots, ordinary pages below slot 34, six shadow
// pages, 65 polygons, 3000 points, 100 assignments; pictures past the
// hundredth are stepped over by their stored sizes, and only one that cannot
// be stepped over refuses the file) and the calibration, and the pages are
// arranged into their slots; only then does TFileAc::LoadMeshIntegrate
// (files/QsiFile.cpp) write the model (TMfHouseState, with the polygon store
// HouseArea) and make one mesh page and one layer per house page. A refused
// file leaves the open scene's model as it was. Picture paths are used only
// inside the scene's folder or the texture root.

#include "files/QsiLayout.h"
#include "model/HouseState.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace qsi {

inline constexpr int kMaxOrdinaryPages = kHouseShadowFirst;  // slots 0..33
inline constexpr int kExteriorLimit = 14;  // exterior pages are read only up to this many pages

struct Page {
    int color = 0;
    QString name;
    int type = 0;
    int matAuto = 0;
    bool grad = false, side = false, matCol = false, shadow = false;
    int matOffset[2] = {};
    int cntX10 = 0, cntY10 = 0;  // tiles x 10
    int gradNumber = 0, gradType = 0, gradDirection = 0;
    int gradColor[kHouseGradLevels] = {};
    int sidePos[4] = {};
    int sideColor = 0;
    bool sideLine = false;
    int matColor[4] = {};
    int shadowSize[kHouseShadowValues] = {};
    int shadowSun = 0;
    bool sideMethod = false;
    QByteArray group;  // ANSI
    int baseColor = 128, executeMode = 0, groundSelect = 0, glazingBase = 0;
    // Polygons: x, y pairs in house units, stored closed.
    std::vector<std::vector<int>> polygons;
    // With the no-file-names flag: a picture after the page's polygons,
    // which readers skip (written as a zero block of this size).
    bool pagePicture = false;
    int pagePictureWidth = 0, pagePictureHeight = 0;
};

struct Picture {
    QString path;      // without the no-file-names flag
    int width = 0;     // with it: the embedded 24-bit bottom-up block
    int height = 0;
    QByteArray pixels;  // ((3w + 3) / 4 * 4) * h + 2 bytes
};

struct Assignment {
    int page = 0, head = 0, picture = 0;
};

// A file as stored: pages, the two exterior records, shadow pages,
// pictures and assignments in file order.
struct File {
    char letter = 'Q';
    int version = 2;
    int baseDot = 0, len = 0;
    int point[2] = {};
    QByteArray keyboard;  // up to 9 bytes
    bool noFileNames = false;
    bool sash = false;
    QByteArray user, corp;  // 128 bytes each (versions 1 and 2)
    std::vector<Page> pages;
    Page exterior[2];
    std::vector<Page> shadows;
    std::vector<Picture> pictures;
    std::vector<Assignment> assignments;
};

// The model's view of a file: pages in their slots, calibration rounded,
// assignment page numbers renumbered.
struct Arranged {
    int baseDot = 0, len = 0;
    std::vector<Page> pages;  // slots 0 .. HousePageCnt - 1
    std::vector<Page> shadows;  // slots 34 ..
};

enum class Result { Ok, Invalid, NewerVersion };

// Picture block bytes of a width x height 24-bit picture; -1 when a size is
// negative or the count does not fit a long long.
long long PictureBlockBytes(int width, int height);
// Reads bytes into file; Invalid for anything short, out of limits or
// inconsistent, NewerVersion above version 2.
Result Parse(const QByteArray& bytes, File& file);
// Places the pages into the model's slots and renumbers the assignments;
// false when an assignment names a page, polygon or picture beyond the
// store's limits.
bool Arrange(File& file, Arranged& out);
QByteArray Encode(const File& file);
// Whether the file's rear exterior page takes slot 0 (its pages then stand one slot later).
bool HasRearPage(const File& file);

}  // namespace qsi
