#pragma once
// What the simulation screen keeps between pattern switches, so that a
// switch does not do again what it did before (mainwindow/SimPatterns.cpp):
//
// - Texture files decoded into a mesh page's first material slot, and the
//   thumbnails of the part-type pictures, kept while the file stays the same
//   (its size and time of change). A pattern's textures that are not kept
//   yet are decoded side by side on the engine's threads before its pages
//   take them.
// - Of every pattern shown, the display box as it was drawn for it. A switch
//   back to that pattern shows the box at once and puts the pattern's stored
//   picture in the composite; the pages are then rendered again (they must
//   hold the pattern for whatever comes next) one by one while the window
//   is idle, and the display is drawn again, whole, only when the render did
//   not give the picture that was shown. Until that render is done, any
//   press of a button or key (and any new pattern drawing) finishes it
//   first, so that what the press does sees every page as after a full
//   render.
//   The box is kept only while the view, the pattern's records and the
//   texture files they name stay as they were, and only for the scene it
//   was drawn in.
//
// All of it belongs to the window: TPatternKeep is a child object of the
// main window, made on first use, and goes with it.

#include <QString>

#include <functional>

class TMf;
class TBitmap;

// Opens texture file `path` into slot 0 of mesh page MeshActivePage as
// TMeshForm::MaterialOpen does, from the kept decoded picture while the
// files it reads (the texture and its ghost picture) are unchanged.
bool OpenKeptMaterial(TMf& mf, const QString& path);
// Decodes the textures pattern p wears that are not kept yet, side by side,
// as OpenKeptMaterial would read them; what cannot be read is left to it.
void DecodePatternTextures(TMf& mf, int p);
// Whether a decoded picture of texture `path`, as the file is now, is kept.
bool DecodedTextureKept(TMf& mf, const QString& path);
// The thumbnail of texture `path` for a part type's material picture
// (width x height, drawn from the texture as the strip draws a cell without
// a cache: MaterialViewFromTexture), kept likewise; null when it cannot be
// made, or (`make` false) when it is not kept. The strip's cache, made for
// its own cell, is never used, so the thumbnail is the same whether the
// strip has shown the texture or not.
TBitmap* KeptTextureThumbnail(TMf& mf, const QString& path, int width, int height, bool make = true);

// Draws pattern p (0 to 7) from its kept display box when what it was drawn
// from is unchanged, and puts the pattern's stored picture in the composite;
// false, with nothing drawn, otherwise.
bool ShowKeptPattern(TMf& mf, int p);
// After a render of the current pattern: keeps what it was drawn from when
// the render showed the picture, or forgets the pattern's box when it did
// not. The box itself is taken when the pattern is left (LeavingPattern),
// if the view is still the same.
void KeepShownPattern(TMf& mf, bool shown);
// A pattern is about to be drawn: the box on screen, the last shown
// pattern's, is taken for it.
void LeavingPattern(TMf& mf);
// A new scene's first pattern: the boxes of the last scene go.
void ForgetKeptBoxes(TMf& mf);
// Drops everything kept, and what a switch left to do.
void ForgetKeptPatterns(TMf& mf);

// Work for the idle window after a pattern is shown: done in turn from the
// event loop, and first thing on any press (see above).
void DeferPatternWork(TMf& mf, std::function<void()> work);

// After ShowKeptPattern: renders every page of the current pattern while
// the window is idle, then checks the picture that was shown.
void RenderShownPatternLater(TMf& mf);
// Whether such a render, or other work for the idle window, is left.
bool PatternRenderPending(TMf& mf);
// Does now whatever is left.
void FinishPatternRender(TMf& mf);
