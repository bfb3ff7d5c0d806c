#pragma once
// Picture files put on a printer canvas at a place and size in device
// pixels, upright or turned a quarter turn anticlockwise, and the natural
// size of such a picture, so that a caller can fit it first. The print
// screen's PrintOutFiles and PrintOutFilesR draw on the open print job's
// canvas through these; a sheet drawing on another canvas calls them directly.
//
// The picture kind comes from the upper-cased extension alone: ".BMP" and
// ".JPG" are read by the program's bounded readers; another extension, a
// damaged file or a picture of size 0 is an empty picture (size 0 x 0,
// nothing drawn), which is not an error. Only a missing file is.
//
// PrintOutFilesR takes only a picture inside the program folder.

#include <QString>

class TCanvas;

enum class PictureTurn { Upright, QuarterAnticlockwise };

// Mode 0 stores the natural (upright) size in width and height and leaves
// the canvas alone; any other mode stretches the picture, turned as asked,
// into (left, top, width, height) on canvas. False only when the file does
// not exist (outputs untouched).
bool PutPictureFile(TCanvas* canvas, const QString& path, PictureTurn turn, int mode, int left, int top, int& width,
                    int& height);
