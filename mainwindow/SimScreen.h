#pragma once
// Pure rules of the simulation screen, kept apart from the handlers so that
// tests can call them without a window.

#include <QString>
#include <QStringList>

#include <functional>

class TMf;

// Part types from the mesh pages' group names (SimPageCnt, SimTypeMode,
// SimTypeReal, SimTypeGroupCnt, SimTypeGroupName, SimTypeGroupLayout, each
// page's GroupNumber).
void BuildSimPartTypes(TMf& mf);

// The repeat rule of a texture of iWidth x iHeight pixels whose material
// record gives the real size iMatSize (iDirect 0: the width, else the
// height) on a surface of iAreaWidth x iAreaHeight: repeats across and down,
// each with the single-precision 0.001 added, and the texture's real width.
// False (outputs untouched) when a size is not positive.
bool TextureRepeats(int iMatSize, int iDirect, int iWidth, int iHeight, int iAreaWidth, int iAreaHeight,
                    double& dCntX, double& dCntY, int& iSizeX);

// Joins a texture's folder part and file name taken from a pattern or scene
// to its trusted folder; false when they would leave it (absolute paths,
// "..", drive letters).
bool TexturePathInside(const QString& root, const QString& relative, QString& path);

// The texture file that part type t wears in pattern p on its mesh page
// `page`: the ground-panel folder or the page's texture folder, the entry's
// child folder and its file name. False when those would leave the folder.
bool PatternTexturePath(const TMf& mf, int p, int t, int page, QString& path);
// The textures the open scene's patterns name that are not there (or whose
// names leave their folder): one line per part type and file, "caption：file
// （パターン n・m）", the file shown from the program folder on.
QStringList MissingPatternTextures(const TMf& mf);

class TImage;
class TBitmap;
// The press and release protocol of a picture button of the main window: a
// left press clears TimerFlag and shows the pressed picture (unless
// flagOnly); the release runs the command only while the flag is clear,
// then shows the normal picture and sets the flag.
void BindPictureButton(TMf* mf, TImage* button, TImage* up, TImage* down, bool flagOnly,
                       std::function<void()> command);
// Fills a part type's material picture with one colour.
void FillMaterialPicture(TImage* image, unsigned colour);
// Stretches a thumbnail over a part type's whole material picture.
void StretchMaterialPicture(TImage* image, TBitmap* bitmap);

// Exchange helpers of the alternate-mesh swap; swap_b stores 0 or 1.
void swap_b(bool& a, bool& b);
void swap_i(int& a, int& b);
void swap_d(double& a, double& b);

// Takes the material off every mesh page of part type t: layer coverage
// cleared, a loaded texture released, the pages' material flags and tone
// corrections reset.
void ClearPartTypePages(TMf& mf, int t);

// Before the open scene's patterns would be lost (leaving the screen,
// closing the program): when they changed since their last registration,
// asks whether to register them (Yes, No, Cancel). True when the caller may
// go on: nothing to register, registered, or declined. False on Cancel, or when the registration failed (reported).
bool RegisterPatternsBeforeLeaving(TMf& mf);

// Paints every part-type button, current as chosen, and the current one's
// caption in its own colour.
void PaintPartTypeButtons(TMf& mf, int current);

// The strip's hint changed: draws the information band of the simulation
// image again from the display box and shows only the band; the picture
// above it stays as the last full drawing left it.
void RepaintHintBand(TMf& mf);

// What the tail of a render does besides composing and keeping the picture.
struct TRenderFinish {
    bool show = true;      // the picture is shown
    bool estimate = true;  // the estimate total and its label are refreshed
};
// The tail of every change to the rendered picture: the layers composed
// over it, the picture shown, kept as the current pattern's picture, and the
// estimate refreshed, as finish says.
void FinishRender(TMf& mf, TRenderFinish finish);
