#pragma once
// Reader of YOL text scenes: pairs of group-code and value lines describing
// a photograph and one polygon per house part. The result feeds the scene
// conversion (TFileAc::ConvertYolToQvaFile); nothing here touches the model.
//
// The text is read whole by ReadYolText into a plain TYolScene (photograph
// values and one TYolPart per polygon, the grid carried over from part to
// part) before the model is touched; a malformed value (an integer among them)
// is a false result with a message naming the file and the line, never an
// exception.
//
// The conversion (files/YolConvert.cpp) then builds the photograph and one
// mesh and mask page per polygon in the model and hands the scene to the
// shared serializer (qva::SerializeScene, version 14), with the ".uni" list
// and a version 5 pattern file made beside it. All outputs are written under
// temporary names and renamed into place only when every one is complete.
// Texture copies go through ConfinePath into the texture root and through
// CopyFileAsked (common/FileWriteQuery.h), which asks before a read-only file
// is replaced; the command line's ".bme" copy uses the same. Their source is
// confined too: only a "706" value with a backslash is copied, and only from
// the YOL file's folder or below it. A texture copied in without a material
// record gets a ".QS2" from what the YOL file says (RecordArrivedTexture): the
// part type's name ("701", else "702") and the file's name as its number. The
// file gives no real size of a texture ("722" is the part's), so the record
// holds the size a texture without a record is taken at (1000 mm) and the
// picture does not change; a record already there is kept.

#include <QByteArray>
#include <QString>

#include <array>
#include <vector>

struct TYolPoint {
    int x = 0;
    int y = 0;
    bool operator==(const TYolPoint&) const = default;
};

constexpr int YolMaxParts = 100;
constexpr int YolMaxGrid = 9;
constexpr int YolOutlines = 30;
constexpr int YolMaxOutlinePoints = 10000;

struct TYolPart {
    QString groupName;     // "701"
    QString partName;      // "702"
    QString textureFolder; // "704"
    QString textureFile;   // "706"
    int red = 0, green = 0, blue = 0; // "708"
    int rotateMode = 0;    // "710"
    int arrangeMode = 0;   // "712"
    int selection = 0;     // "714"
    int gridSize = 0;      // "720", capped at 9
    int autoWidth = 1000, autoHeight = 1000; // "722"
    std::array<std::array<TYolPoint, YolMaxGrid>, YolMaxGrid> grid{}; // [row][column]
    std::array<std::vector<TYolPoint>, YolOutlines> inner; // "100".."129"
    std::array<std::vector<TYolPoint>, YolOutlines> outer; // "200".."229"
};

struct TYolScene {
    int photoWidth = 800;   // "901"
    int photoHeight = 600;  // "902"
    QString photoName;      // "903"
    std::vector<TYolPart> parts;
};

// Reads a whole YOL text. Returns false with a message naming the line when a
// value that must be an integer does not parse; the scene then holds what was
// read before the fault. Text values are decoded from the ANSI code page.
bool ReadYolText(const QByteArray& text, TYolScene& scene, QString& error);

// Reads a YOL file; false with a message when it cannot be opened or read.
bool ReadYolFile(const QString& path, TYolScene& scene, QString& error);
