#pragma once
// TComentArrangeForm: "レイアウト画面", the settings of the texture
// arrangement sheet: the four page margins (tenths of a percent, 0 to 200,
// in steps of 5), the columns and rows of the texture grid (3 to 10), the
// colour of the texture tabs (chosen in the colour dialog; cancel keeps it)
// and the pattern of the sheet's picture (a release on the picture opens the
// pattern-copy dialog). Every opening starts from the main form's values; OK
// stores them back, cancel stores nothing.
//
// The subject, pattern-name, memo and logo fields are shown as designed but
// are not connected: the arrangement sheet prints none of them.

#include "platform/Ui.h"
#include "platform/UiControls.h"

class TComentArrangeForm : public TForm {
public:
    explicit TComentArrangeForm(QWidget* owner = nullptr);

    int MarginLeftPar = 10;
    int MarginTopPar = 10;
    int MarginRightPar = 10;
    int MarginBottomPar = 10;
    int RuledLineHorPos = 5;
    int RuledLineVerPos = 4;
    TColor TextureTabColor = 3239554;
    int ImageSimPtn = 0;
    TPanel* SelectBtnPanel = nullptr;
    TImage* SelectBtnImage = nullptr;

    TPanel* SubjectNamePanel;
    TLabel* TitleLabel;
    TEdit* TitleEdit;
    TPanel* Panel1;
    TLabel* Label1;
    TLabel* Label2;
    TEdit* Edit1;
    TEdit* Edit2;
    TGroupBox* GroupBox1;
    TShape* MarginLeftShape;
    TShape* MarginTopShape;
    TShape* MarginRightShape;
    TShape* MarginBottomShape;
    TLabel* MarginLeftLabel;
    TLabel* MarginTopLabel;
    TLabel* MarginRightLabel;
    TLabel* MarginBottomLabel;
    TSpeedButton* MarginLeftUpBtn;
    TSpeedButton* MarginLeftDnBtn;
    TSpeedButton* MarginTopUpBtn;
    TSpeedButton* MarginTopDnBtn;
    TSpeedButton* MarginRightUpBtn;
    TSpeedButton* MarginRightDnBtn;
    TSpeedButton* MarginBottomUpBtn;
    TSpeedButton* MarginBottomDnBtn;
    TGroupBox* GroupBox2;
    TShape* HorShape;
    TShape* VerShape;
    TLabel* HorLabel;
    TLabel* VerLabel;
    TSpeedButton* HorUpBtn;
    TSpeedButton* HorDnBtn;
    TSpeedButton* VerUpBtn;
    TSpeedButton* VerDnBtn;
    TGroupBox* GroupBox3;
    TShape* PenColorShape;
    TPanel* LogoPanel;
    TLabel* Label9;
    TRadioButton* LogoRadioBtn0;
    TRadioButton* LogoRadioBtn1;
    TPanel* OkCancelPanel;
    TEdit* DummyEdit;
    TButton* OKBtn;
    TButton* CancelBtn;

    void FormShow(TObject* Sender);
    void FormClose(TObject* Sender);
    // Writes the six value labels.
    void DisplayValues();
    void PenColorShapeMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void SelectBtnImageMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    // Paints the pattern picture for ImageSimPtn.
    void PaintPatternPicture();
    void OKBtnClick(TObject* Sender);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};

// The start-up instance (each use makes its own).
extern TComentArrangeForm* ComentArrangeForm;
