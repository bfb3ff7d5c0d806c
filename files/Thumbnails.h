#pragma once
// Pure rules of the thumbnail readers: cache names, the cache trust rule,
// and the fit of a picture into a view square or a strip cell.

#include <QString>

class TBitmap;

struct CellFit {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
};

// The picture fitted into a cell of viewWidth x viewHeight, aspect kept,
// centred: dRatio = min(cell / picture) per axis, sizes rounded half up.
CellFit FitIntoCell(int width, int height, int viewWidth, int viewHeight);
// The size of a view bitmap of viewSize for a picture of width x height:
// the longer side takes viewSize, the other trunc(viewSize * short / long).
void FitIntoSquare(int width, int height, int viewSize, int& bitmapWidth, int& bitmapHeight);

enum class ThumbCache { BMP, JPG };
// ".VMB" replaces the extension of a BMP texture; ".VMJ" is appended to a
// JPEG texture's name without its extension.
QString MaterialViewCacheName(const QString& texturePath, ThumbCache kind);
// A strip cache is trusted when it can be opened, is not older than its
// texture (whole seconds), is longer than 54 bytes, begins with "BM" and its
// file-size field equals its length.
bool MaterialViewCacheTrusted(const QString& texturePath, const QString& cachePath);
// The editor preview cache ".VIJ" beside a JPEG: openable, not older than
// the JPEG, not empty.
bool TexSetViewCacheTrusted(const QString& jpegPath, const QString& cachePath);

// A strip cell of viewWidth x viewHeight drawn from the texture (".bmp" or
// ".jpg") itself, as the strip draws one without a cache: grey, the picture
// fitted in with its aspect kept. Never reads or writes a cache, so its size
// is always the one asked for (a trusted cache is shown at its own size, the
// strip's cell); false when the texture cannot be read.
bool MaterialViewFromTexture(const QString& texturePath, int viewWidth, int viewHeight, TBitmap* bitmap);
