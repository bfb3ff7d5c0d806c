#pragma once
// Draws the pictures of the main window: the picture buttons and their
// holders, the four 1920 x 1017 design backgrounds, small markers and the
// four screen cursors. The program itself never links this: MakeAssets writes
// the pictures once into assets/, and the program loads those files.
//
// Every picture is drawn at its design size (units of the 1920 x 1017 design
// picture); the program rescales it to the layout ratio when it places the
// control. Pictures are written as PNG: 24-bit RGB, except the cursors, which
// are 32-bit RGBA because a cursor needs a transparent surround.

#include <QImage>
#include <QPoint>
#include <QString>

#include <functional>
#include <vector>

class QPainter;

namespace assets {

enum class AssetKind {
    Picture,     // a button face, holder or marker (24-bit)
    Background,  // one of the 1920 x 1017 design pictures (24-bit)
    Cursor,      // a screen cursor with a hot spot (32-bit with alpha)
};

struct AssetPicture {
    QString name;         // the control or resource name the program asks for
    int width = 0;
    int height = 0;
    AssetKind kind = AssetKind::Picture;
    QPoint hotSpot;       // cursors only
    QString description;  // what the picture is, for the manifest
    std::function<void(QPainter&, int width, int height)> draw;
};

// Every picture, in manifest order. Names are unique.
const std::vector<AssetPicture>& AssetList();

// The description of one picture, or null when no picture has that name.
const AssetPicture* FindAsset(const QString& name);

// Draws one picture at its size, in its final pixel format
// (RGB888, or ARGB32 for cursors).
QImage PaintAsset(const AssetPicture& picture);

// File name of the picture inside the assets folder ("<name>.png").
QString AssetFileName(const AssetPicture& picture);

// The manifest: comment lines starting with "#", then one line per picture,
// tab-separated: name, file, width, height, hot spot ("x,y" or "-"), description.
QString ManifestText();

// Writes every picture and "manifest.txt" into folder (made when missing).
// Returns false with a message on the first failure.
bool WriteAssets(const QString& folder, QString* error);

// The face of the Japanese captions; captions fall back to whatever the
// system substitutes when it is missing, so the generator checks it first.
QString CaptionFontFamily();
bool CaptionFontAvailable();

}  // namespace assets
