#pragma once
// Reader of YOL text scenes: pairs of group-code and value lines describing
// a photograph and one polygon per house part. The result feeds the scene
// conversion (TFileAc::ConvertYolToQvaFile); nothing here touches the model.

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
