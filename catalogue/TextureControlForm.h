#pragma once
// TTextureControlForm: the tone-correction dialog "色調補正" of one part
// type. Three colour balances and a brightness, each -100 ... 100, with the
// part's material shown without and with the correction. The dialog only
// edits RedNum, GreenNum, BlueNum and BrightNum; its caller applies them.
// Modal results: 1 OK, 3 clear the material, 2 cancel.

#include "platform/Graphics.h"
#include "platform/Ui.h"

// Slider arithmetic: the value for a pointer at X on a slider's mouse area,
// and the thumb's left edge for a value.
int ToneSliderValue(int X);
int ToneSliderThumbLeft(int value);
// One pixel through the correction: the three balances, then the
// brightness, each step limited to 0 ... 255.
void CorrectTonePixel(int& red, int& green, int& blue, int redNum, int greenNum, int blueNum, int brightNum);
// The gradient bars' ramp: x times the single-precision 1.28, truncated.
int ToneGradientLevel(int x);

class TTextureControlForm : public TForm {
public:
    TTextureControlForm(int iPage, QWidget* Owner = nullptr);
    ~TTextureControlForm() override;

    void FormShow(TObject* Sender);
    void OriginalShow();
    void PreviewShow();
    void ColorSliderR(int X);
    void ColorSliderG(int X);
    void ColorSliderB(int X);
    void ColorSliderBright(int X);

    int MaskActivePage = 0;
    bool ColBPosR = false;
    bool ColBPosG = false;
    bool ColBPosB = false;
    bool ColBPosBright = false;
    int RedNum = 0;
    int GreenNum = 0;
    int BlueNum = 0;
    int BrightNum = 0;

    TPanel* Bevel = nullptr;
    TImage* Image = nullptr;
    TPanel* Bevel1 = nullptr;
    TImage* PreviewImage = nullptr;
    TLabel* Label1 = nullptr;
    TPanel* RedPanel = nullptr;
    TPanel* GreenPanel = nullptr;
    TPanel* BluePanel = nullptr;
    TPanel* BrightPanel = nullptr;
    TImage* PenImageR = nullptr;
    TImage* PenImageG = nullptr;
    TImage* PenImageB = nullptr;
    TImage* PenImageBright = nullptr;
    TImage* PenBarR = nullptr;
    TImage* PenBarG = nullptr;
    TImage* PenBarB = nullptr;
    TImage* PenBarBright = nullptr;
    TLabel* LabelR = nullptr;
    TLabel* LabelG = nullptr;
    TLabel* LabelB = nullptr;
    TLabel* BrightLabel = nullptr;
    TImage* PenOparateImageR = nullptr;
    TImage* PenOparateImageG = nullptr;
    TImage* PenOparateImageB = nullptr;
    TImage* PenOparateImageBright = nullptr;
    TButton* ClearBtn = nullptr;
    TButton* OKBtn = nullptr;
    TButton* CancelBtn = nullptr;
    TEdit* DummyEdit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Slider {
        TPanel* panel;
        TImage* bar;
        TImage* thumb;
        TLabel* label;
        TImage* area;
        bool* dragging;
        int* value;
    };
    void MakeSlider(Slider& s, int top, const QString& caption);
    void SetSliderValue(const Slider& s, int X);
    void PlaceThumb(const Slider& s);
    // The material of the part type scaled into a w x h 24-bit bitmap;
    // false when the part wears nothing.
    bool ScaledMaterial(TBitmap& out, int w, int h) const;
    Slider sliders_[4] = {};
};

// The start-up instance of the program entry; nothing shows it.
extern TTextureControlForm* TextureControlForm;
