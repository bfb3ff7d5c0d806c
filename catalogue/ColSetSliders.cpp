// The palette editor's colour-mixing area: current and background colour,
// the swap icon, three slider rows with gradient bars and numeric edits, and
// the RGB, YMC and HSV models they work in.

#include "catalogue/ColSet.h"

#include "catalogue/ColorModels.h"

#include <algorithm>
#include <utility>

using colormodel::SliderMode;

namespace {
constexpr char16_t kSelectAllKey = 1;  // Ctrl+A
}  // namespace

void TColSetForm::RgbToYmc(int iR, int iG, int iB, int& iY, int& iM, int& iC)
{
    colormodel::RgbToYmc(iR, iG, iB, iY, iM, iC);
}
void TColSetForm::YmcToRgb(int iY, int iM, int iC, int& iR, int& iG, int& iB)
{
    colormodel::YmcToRgb(iY, iM, iC, iR, iG, iB);
}
void TColSetForm::RgbToHsv(int iR, int iG, int iB, int& iH, int& iS, int& iV)
{
    colormodel::RgbToHsv(iR, iG, iB, iH, iS, iV);
}
void TColSetForm::HsvToRgb(int iH, int iS, int iV, int& iR, int& iG, int& iB)
{
    colormodel::HsvToRgb(iH, iS, iV, iR, iG, iB);
}

// Fills the whole image with the colour inside a black outline, resizing the bitmap only when it
// does not match the control yet.
void TColSetForm::PaintShape(TImage* shape, TColor color)
{
    TBitmap* b = shape->Picture()->Bitmap();
    if (b->Width() != shape->Width() || b->Height() != shape->Height()) b->SetSize(shape->Width(), shape->Height());
    TCanvas* cv = b->Canvas();
    cv->Brush.Style = bsSolid;
    cv->Brush.Color = color;
    cv->Pen.Color = clBlack;
    cv->Rectangle(0, 0, b->Width(), b->Height());
}

// Draws labels and gradient bars for the current mode. BarColor depends on mode and position only,
// not on the mixed colour, so this costly pixel loop is needed on show and on a mode change but
// not while a slider moves.
void TColSetForm::ColorSliderDisplay()
{
    static const char16_t* const kLabels[3][3] = {{u"R", u"G", u"B"}, {u"Y", u"M", u"C"}, {u"H", u"S", u"V"}};
    const int mode = std::clamp(ColorSliderMode, 0, 2);
    for (int row = 0; row < 3; ++row) {
        PenLabel[row]->SetCaption(QString::fromUtf16(kLabels[mode][row]));
        TBitmap* bar = PenImage[row]->Picture()->Bitmap();
        bar->SetSize(256, 9);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 256; ++x)
                bar->Canvas()->SetPixels(x, y, colormodel::BarColor(SliderMode(mode), row, x, y));
    }
    ColorSliderPosition(true);
}

// Brings thumbs and both colour swatches in line with ColorR, ColorG and ColorB, from which the
// YMC or HSV values are derived anew. With bEditFlag the numbers are written too; EditColChange
// passes false so as not to overwrite the edit being typed in.
void TColSetForm::ColorSliderPosition(bool bEditFlag)
{
    int values[3] = {ColorR, ColorG, ColorB};
    if (ColorSliderMode == int(SliderMode::Ymc)) {
        RgbToYmc(ColorR, ColorG, ColorB, ColorY, ColorM, ColorC);
        values[0] = ColorY, values[1] = ColorM, values[2] = ColorC;
    } else if (ColorSliderMode == int(SliderMode::Hsv)) {
        // For black RgbToHsv sets hue and value to 0 but does not write the saturation, so ColorS
        // keeps what it held before.
        RgbToHsv(ColorR, ColorG, ColorB, ColorH, ColorS, ColorV);
        values[0] = ColorH, values[1] = ColorS, values[2] = ColorV;
    }
    // What the program writes into the edits is never a typed value, even
    // after a refused key left the typing flag set.
    if (bEditFlag) ColorInputFlag = false;
    for (int row = 0; row < 3; ++row) {
        const bool hue = row == 0 && ColorSliderMode == int(SliderMode::Hsv);
        // Only the hue needs scaling, from degrees to bar pixels: 180 becomes 128 and the thumb's
        // left edge 145. The other values already run from 0 to 255.
        PenBar[row]->SetLeft(colormodel::ThumbLeft(values[row], hue));
        if (bEditFlag) EditCol[row]->SetText(QString::number(values[row]));
        TBitmap* thumb = PenBar[row]->Picture()->Bitmap();
        thumb->SetSize(7, 16);
        thumb->Canvas()->Brush.Style = bsSolid;
        thumb->Canvas()->Brush.Color = 0xC0C0C0;
        thumb->Canvas()->Pen.Color = clBlack;
        thumb->Canvas()->Rectangle(0, 0, 7, 16);
    }
    PaintShape(PenColorShape, colormodel::RgbColor(ColorR, ColorG, ColorB));
    PaintShape(BackColorShape, colormodel::RgbColor(ColorBackR, ColorBackG, ColorBackB));
}

// Sets one component from a bar position of 0 to 255 and derives the RGB colour from it. The other
// two components are used as they stand and not derived back from RGB, so dragging through grey or
// black does not lose the hue.
void TColSetForm::SetSliderRow(int row, int v)
{
    // Even the hue row uses v unscaled here, as v is still a bar position; it becomes degrees only
    // below.
    PenBar[row]->SetLeft(v + 17);
    int shown = v;
    if (ColorSliderMode == int(SliderMode::Rgb)) {
        (row == 0 ? ColorR : row == 1 ? ColorG : ColorB) = v;
    } else if (ColorSliderMode == int(SliderMode::Ymc)) {
        (row == 0 ? ColorY : row == 1 ? ColorM : ColorC) = v;
        YmcToRgb(ColorY, ColorM, ColorC, ColorR, ColorG, ColorB);
    } else {
        if (row == 0)
            shown = ColorH = colormodel::HueOfSlider(v);
        else
            (row == 1 ? ColorS : ColorV) = v;
        HsvToRgb(ColorH, ColorS, ColorV, ColorR, ColorG, ColorB);
    }
    // Cleared before SetText, so that EditColChange does not take the number for a typed one.
    ColorInputFlag = false;
    EditCol[row]->SetText(QString::number(shown));
    PaintShape(PenColorShape, colormodel::RgbColor(ColorR, ColorG, ColorB));
}

void TColSetForm::ColorSliderR(int X) { SetSliderRow(0, colormodel::SliderValueAt(X)); }
void TColSetForm::ColorSliderG(int X) { SetSliderRow(1, colormodel::SliderValueAt(X)); }
void TColSetForm::ColorSliderB(int X) { SetSliderRow(2, colormodel::SliderValueAt(X)); }

bool* TColSetForm::DragFlag(int row) { return row == 0 ? &PosR : row == 1 ? &PosG : &PosB; }

// The value jumps to the pressed point at once; the flag then lets PenOparateImageMouseMove follow
// until the button is released.
void TColSetForm::PenOparateImageMouseDown(int row, int X)
{
    SetSliderRow(row, colormodel::SliderValueAt(X));
    *DragFlag(row) = true;
    DummyEdit->SetFocus();
}

void TColSetForm::PenOparateImageMouseMove(int row, int X)
{
    if (*DragFlag(row)) SetSliderRow(row, colormodel::SliderValueAt(X));
}

void TColSetForm::PenOparateImageMouseUp(int row)
{
    *DragFlag(row) = false;
    // The mixed colour is not in the palette yet, so Enter now registers it instead of closing the
    // dialog.
    PreferRegister(true);
}

// Runs before the edit changes: it filters the key and prepares EditColChange by setting
// ColorInputFlag and keeping the old text in TextColor. Clearing Key cancels the key press.
void TColSetForm::EditColKeyPress(TObject* Sender, QChar& Key)
{
    auto* edit = dynamic_cast<TEdit*>(Sender);
    // Enter and Escape go to the dialog; Ctrl+A selects the number, so that
    // the next digit replaces it.
    if (colormodel::IsDialogKey(Key.unicode()) || Key.unicode() == kSelectAllKey) return;
    ColorInputFlag = true;
    if (!edit || !colormodel::SliderKeyAccepted(Key.unicode())) {
        Key = QChar();
        return;
    }
    // The text before this key, to which EditColChange returns if the new number is too large.
    TextColor = edit->Text();
    // A selection is replaced by the typed digit, so it never makes a fourth.
    if (!edit->hasSelectedText() && colormodel::SliderDigitTooLong(Key.unicode(), TextColor)) {
        Key = QChar();
        return;
    }
    PreferRegister(true);
}

// Acts only on changes announced by EditColKeyPress; numbers written by the program arrive with
// the flag cleared and are ignored.
void TColSetForm::EditColChange(TObject* Sender)
{
    auto* edit = dynamic_cast<TEdit*>(Sender);
    if (!edit || !ColorInputFlag) return;
    // An empty edit counts as 0, so deleting the last digit sets the component to 0 while the edit
    // stays empty.
    const int value = colormodel::SliderTextValue(edit->Text());
    if (value >= 256) {
        // The flag is still set here on purpose: typing 9 after "25" gives 259, the text returns
        // to "25", and the nested run applies 25 as the value.
        edit->SetText(TextColor);  // runs this handler again with the previous text
        ColorInputFlag = false;
        return;
    }
    const int row = std::clamp(edit->Tag, 0, 2);
    if (ColorSliderMode == int(SliderMode::Rgb)) {
        (row == 0 ? ColorR : row == 1 ? ColorG : ColorB) = value;
    } else if (ColorSliderMode == int(SliderMode::Ymc)) {
        (row == 0 ? ColorY : row == 1 ? ColorM : ColorC) = value;
        YmcToRgb(ColorY, ColorM, ColorC, ColorR, ColorG, ColorB);
    } else {
        (row == 0 ? ColorH : row == 1 ? ColorS : ColorV) = value;
        HsvToRgb(ColorH, ColorS, ColorV, ColorR, ColorG, ColorB);
    }
    // The thumbs follow; the edits keep what was typed.
    const int h = ColorH, s = ColorS, v = ColorV;
    ColorSliderPosition(false);
    // With hue 120, saturation 0 and value 200 the colour is the grey 200, 200, 200, from which
    // ColorSliderPosition derives hue 0. Without the restore, raising the saturation next would
    // give red instead of green.
    if (ColorSliderMode == int(SliderMode::Hsv)) {
        // Deriving HSV back from the rounded RGB may move the hue of a grey
        // or black; the typed components stay what the user typed.
        ColorH = h, ColorS = s, ColorV = v;
        PenBar[0]->SetLeft(colormodel::ThumbLeft(ColorH, true));
        PenBar[1]->SetLeft(colormodel::ThumbLeft(ColorS, false));
        PenBar[2]->SetLeft(colormodel::ThumbLeft(ColorV, false));
    }
    ColorInputFlag = false;
}

// Changes only the view: the mixed RGB colour stays, and ColorSliderDisplay derives the new mode's
// values from it. The mode must therefore be set before that call.
void TColSetForm::ColorModeBtnClick(TObject* Sender)
{
    PaintShape(PenColorShape, colormodel::RgbColor(ColorR, ColorG, ColorB));
    if (auto* b = dynamic_cast<TRadioButton*>(Sender)) ColorSliderMode = std::clamp(b->Tag, 0, 2);
    ColorSliderDisplay();
    DummyEdit->SetFocus();
}

// Exchanges the current with the background colour, then refreshes sliders, numbers and swatches.
// Only the current colour can be registered; the other one is kept for swapping back.
void TColSetForm::ColorChangeImageMouseDown(TObject*, TMouseButton, TShiftState, int, int)
{
    std::swap(ColorR, ColorBackR);
    std::swap(ColorG, ColorBackG);
    std::swap(ColorB, ColorBackB);
    ColorSliderPosition(true);
}

void TColSetForm::ColorChangeImageShow()
{
    TBitmap* b = ColorChangeImage->Picture()->Bitmap();
    b->SetSize(12, 12);
    TCanvas* cv = b->Canvas();
    // clBtnFace stands for a system colour, so it is resolved to a plain colour value before being
    // written pixel by pixel.
    const TColor face = QColorToColor(ColorToQColor(clBtnFace));
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) cv->SetPixels(x, y, face);
    cv->Pen.Color = clBlack;
    // Start and end point of each stroke. The end pixel is not drawn, so the first stroke covers
    // rows 1 to 3 and is centred on the shaft in row 2. The first three form an arrow to the left,
    // the last three one pointing down.
    const int lines[][4] = {{1, 1, 1, 4}, {2, 0, 2, 5}, {0, 2, 6, 2}, {7, 4, 7, 10}, {5, 7, 10, 7}, {6, 8, 9, 8}};
    for (int i = 0; i < 3; ++i) {
        cv->MoveTo(lines[i][0], lines[i][1]);
        cv->LineTo(lines[i][2], lines[i][3]);
    }
    // Joins the two shafts at the bend.
    cv->SetPixels(6, 3, clBlack);
    for (int i = 3; i < 6; ++i) {
        cv->MoveTo(lines[i][0], lines[i][1]);
        cv->LineTo(lines[i][2], lines[i][3]);
    }
}
