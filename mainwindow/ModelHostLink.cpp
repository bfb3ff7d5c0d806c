// The main form as the image model's host: the values of the main window
// that the model reads (model/ModelHost.h), and the design layout of the
// window's controls.

#include "mainwindow/Main.h"

#include <algorithm>
#include "files/CompanionImage.h"
#include "files/TextureDirectory.h"
#include "common/ImageGeometry.h"
#include "platform/Dialogs.h"

// Answers the image model's questions from the main form's own fields and passes its requests on
// to the form. Most getters return a field as it stands, while the part-type queries check their
// indices first, so an unknown type or page gives a harmless value. SetViewOrigin and
// SetDesignLayout work the other way and store what they are given or compute in fields that the
// form's drawing and DesignRatio read later. MaterialHint does the most work, choosing between the
// strip entry under the pointer and the material of the current part.
int TMf::Language() const
{
    return WindowsLanguage;
}

bool TMf::AreaMeanMode() const
{
    return MeshApproMode;
}

UnicodeString TMf::ScenePath() const
{
    return NowQvaFullPathName;
}

int TMf::PartTypePageCount(int iType) const
{
    if (iType < 0 || iType >= kMaxPartTypes) return 0;
    // The upper limit is the one PartTypePage checks, so a loop up to this count never asks for a
    // column outside the table; a stored count of -1 gives 0.
    return std::clamp(SimTypeGroupCnt[iType], 0, kMaxMeshPagesPerType);
}

int TMf::PartTypePage(int iType, int c) const
{
    if (iType < 0 || iType >= kMaxPartTypes || c < 0 || c >= kMaxMeshPagesPerType) return -1;
    // The entry is returned as stored, so a caller has to compare it with the number of mesh pages
    // before using it as an index.
    return SimTypeReal[iType][c];
}

TModelOutline TMf::Outline()
{
    return TModelOutline{DLinePt, DLineCnt, SignalFlag, kOutlinePoints};
}

TImage* TMf::ViewImage() const
{
    return SimImage;
}

double TMf::DesignRatio() const
{
    return DisplayRatio;
}

bool TMf::SmoothDisplay() const
{
    return SimDisplayMode;
}

void TMf::SetViewOrigin(int iLeft, int iTop)
{
    // SignalDisplay adds this origin to every outline point and TimerTimer to its pointer test, so
    // both follow the picture when it moves.
    SimImageLeftPos = iLeft;
    SimImageTopPos = iTop;
}

TMaterialHint TMf::MaterialHint() const
{
    TMaterialHint hint;
    // A strip hint wins over the part's own material, even when its four texts are empty and the
    // kind becomes None.
    if (ColorTextureHintFlag) {
        // The texts of the strip entry under the pointer.
        hint.group = ColorGroupHint;
        hint.name = ColorTextureNameHint;
        hint.mark = ColorTextureMarkHint;
        hint.info = ColorTextureInfoHint;
        const bool any = !hint.group.isEmpty() || !hint.name.isEmpty() || !hint.mark.isEmpty() || !hint.info.isEmpty();
        hint.kind = any ? TMaterialHint::Kind::Texts : TMaterialHint::Kind::None;
        return hint;
    }
    if (SimTypeNow < 0 || SimTypeNow >= kMaxPartTypes || OperImagePattern < 0 || OperImagePattern >= kPatternEntries ||
        SetDataNow < 0 || SetDataNow >= kPatternSets)
        return hint;
    const SETDATA& entry = Setdata[SetDataNow][OperImagePattern][SimTypeNow];
    // The order decides when several flags are set: an entry with both MaterialColorFlag and
    // MaterialReadFlag is reported as a colour, not as a page texture.
    if (entry.MaterialColorFlag || entry.IvraGlazingColFlag) {
        hint.kind = TMaterialHint::Kind::Texts;
        const int g = entry.SelColGroup;
        const int p = entry.SelColPage;
        const int n = entry.SelColNumber;
        // A position outside the palette leaves the texts unfilled, but the kind stays Texts.
        if (g >= 0 && g < kPaletteGroups && p >= 0 && p < kPalettePages && n >= 0 && n < kPaletteCells) {
            hint.group = FixedToStr(ColorGroupName[g]);
            hint.name = SelCol[g][p].Name[n];
            hint.mark = SelCol[g][p].Mark[n];
            hint.info = SelCol[g][p].Info[n];
        }
    } else if (entry.IvraGroundTexFlag) {
        hint.kind = TMaterialHint::Kind::GroundTexture;
        if (entry.QuenzChildFolderFlag) hint.folder = FixedToStr(entry.QuenzChildFolderName);
        hint.materialName = FixedToStr(entry.MaterialName);
    } else if (entry.MaterialReadFlag) {
        hint.kind = TMaterialHint::Kind::PageTexture;
        if (entry.ChildFolderFlag) hint.folder = FixedToStr(entry.ChildFolderName);
        hint.materialName = FixedToStr(entry.MaterialName);
    }
    return hint;
}

UnicodeString TMf::GroundPanelFolder() const
{
    // No separator is added between the two parts, so one of them has to bring it.
    return FixedToStr(TolvexJExePath) + GroundPanelFolderName;
}

void TMf::RedrawPattern()
{
    DisplayColorPattern(OperImagePattern, false);
}

UnicodeString TMf::ProgramFolder() const
{
    return FixedToStr(TolvexJExePath);
}

UnicodeString TMf::TextureFolder(const UnicodeString& folderPart) const
{
    return TextureFolderPath(FixedToStr(TolvexJExePath), WindowsLanguage, folderPart);
}

void TMf::ShowModelError(const UnicodeString& text)
{
    MessageBox(const_cast<TMf*>(this), text, DialogName, MB_OK | MB_ICONERROR | MB_TOPMOST);
}

void TMf::SetDesignLayout(int iControlWidth, int iControlHeight)
{
    const DesignFit fit = FitDesignPicture(iControlWidth, iControlHeight);
    DisplayRatio = fit.ratio;
    DisplayLeft = fit.left;
    DisplayTop = fit.top;
}

void TMf::ModelLog(const UnicodeString& text)
{
    DebugString(text);
}

UnicodeString TMf::DialogCaption() const
{
    return DialogName;
}

TForm* TMf::DialogOwner()
{
    return this;
}

bool TMf::ReadVariantCompanion(const char16_t* textureName) { return ReadBmrFile(*this, textureName); }

void TMf::RestoreSceneCompanion(bool variantRead) { RestoreBmeFile(*this, variantRead); }
