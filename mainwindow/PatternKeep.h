#pragma once
// What the simulation screen keeps between pattern switches, so that a
// switch does not do again what it did before (mainwindow/SimPatterns.cpp):
//
// - Texture files decoded into a mesh page's first material slot, and the
//   thumbnails of the part-type pictures, kept while the file stays the same
//   (its size and time of change).
// - Of every pattern shown, the display box as it was drawn for it. A switch
//   back to that pattern shows the box at once, then renders the pages as
//   before (they must hold the pattern for whatever comes next) and draws
//   the display again, whole, when the render did not give the same picture.
//   The box is kept only while the view, the pattern's records, the texture
//   files they name and the scene's buffers stay as they were.

#include <QString>

class TMf;
class TBitmap;

// Opens texture file `path` into slot 0 of mesh page MeshActivePage as
// TMeshForm::MaterialOpen does, from the kept decoded picture while the
// files it reads (the texture and its ghost picture) are unchanged.
bool OpenKeptMaterial(TMf& mf, const QString& path);
// The thumbnail of texture `path` for a part type's material picture
// (width x height, drawn from the texture as the strip draws a cell without
// a cache: MaterialViewFromTexture), kept likewise; null when it cannot be
// made. The strip's cache, made for its own cell, is never used, so the
// thumbnail is the same whether the strip has shown the texture or not.
TBitmap* KeptTextureThumbnail(TMf& mf, const QString& path, int width, int height);

// Draws pattern p (0 to 7) from its kept display box when what it was drawn
// from is unchanged; false, with nothing drawn, otherwise.
bool ShowKeptPattern(TMf& mf, int p);
// After a render of the current pattern: keeps what it was drawn from when
// the render showed the picture, or forgets the pattern's box when it did
// not. The box itself is taken when the pattern is left (LeavingPattern),
// if the view is still the same.
void KeepShownPattern(TMf& mf, bool shown);
// A pattern is about to be drawn: the box on screen, the last shown
// pattern's, is taken for it.
void LeavingPattern(TMf& mf);
// Drops everything kept.
void ForgetKeptPatterns();
