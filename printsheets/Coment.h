#pragma once
// TComentForm: the comment dialog "コメント画面" of the page layouts 0 to 5.
// The caller fills the subject and the eight memos (two per image slot: the
// pattern name and a memo), shows it modally and, unless it was cancelled,
// takes the texts back (printsheets/PrintTexts.cpp). The dialog itself writes
// the slot patterns and the logo choice into the main form on OK.
//
// The slot pictures only show the patterns chosen on the print screen; they
// do not react to the mouse. ChooseSlotPattern (the pattern-copy dialog over
// this one) is kept for a caller that wants to change a slot's pattern here.
//
// Also the pieces the other print-text dialogs share: the slot picture, the
// length limit of a one-line field and the check on a slot pattern.
//
// The print screen's layout-comment button (printsheets/PrintTexts.cpp)
// opens the text dialog of the current kind, made anew each time: this one
// below 6, TComentZararForm (printsheets/ComentZarar) for 6 to 8 and
// TComentArrangeForm (printsheets/ComentArrange) for 9. It copies the texts
// in and, unless cancelled, back out cut to 100 UTF-16 units (LeftUnits,
// never inside a surrogate pair), then redraws the preview. The dialogs store
// the slot patterns (only 0 to 8), the logo choice and the arrangement
// settings themselves on OK. The slot pictures are shared (PaintSlotPicture);
// only the arrangement dialog's picture opens the pattern-copy dialog.
// TComentItemEditForm (printsheets/ComentItemEdit), opened from "項目編集",
// stores the legend ticks the page drawing reads.

#include "platform/Graphics.h"
#include "platform/Ui.h"
#include "platform/UiControls.h"

class TImage;

// A slot pattern is 0 to 7 (the simulation patterns) or 8 (the picture
// before any colouring); anything else is no picture.
inline bool IsSlotPattern(int ptn) { return ptn >= 0 && ptn <= 8; }
// A slot the pattern-copy dialog can choose: the slot patterns and slot 9,
// which holds settings but no picture.
inline bool IsChosenPattern(int ptn) { return ptn >= 0 && ptn <= 9; }
// Fills the 39 x 39 slot picture grey and paints pattern ptn from the
// simulation screen's pattern bar (pattern 8 is the shorter camera picture,
// 7 pixels down); a value that is no slot pattern leaves it grey.
void PaintSlotPicture(TImage* picture, int ptn);
// Whenever edit holds more than limit characters it is cut to them (never
// inside a surrogate pair) and the caret is put back where it was.
void LimitEditLength(TEdit* edit, int limit);

// The logo choice row ("会社ロゴ：" with "表示する" selected) and the OK /
// cancel row with its focus sink, made for each print-text dialog; a click
// on a logo button moves the focus to DummyEdit.
struct TComentRows {
    TPanel* LogoPanel;
    TLabel* LogoLabel;
    TRadioButton* LogoRadioBtn0;
    TRadioButton* LogoRadioBtn1;
    TPanel* OkCancelPanel;
    TEdit* DummyEdit;
    TButton* OKBtn;
    TButton* CancelBtn;
};
TComentRows MakeComentRows(QWidget* form, const TRect& logo, const TRect& buttons);
// The pattern-copy dialog in its camera mode over owner, captioned
// "印刷する画像のパターンを選択"; true with the chosen pattern (0 to 8).
bool ChoosePrintPattern(QWidget* owner, int source, int& chosen);

class TComentForm : public TForm {
public:
    TComentForm(int printType, QWidget* owner);

    int PrintType = 0;
    int ImageSimPtn[4] = {};
    TPanel* SelectBtnPanel[4] = {};
    TImage* SelectBtnImage[4] = {};

    TPanel* SubjectNamePanel;
    TLabel* TitleLabel;
    TEdit* TitleEdit;
    TPanel* Panel1;
    TPanel* Panel2;
    TPanel* Panel3;
    TPanel* Panel4;
    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label3;
    TLabel* Label4;
    TLabel* Label5;
    TLabel* Label6;
    TLabel* Label7;
    TLabel* Label8;
    TMemo* Memo1;
    TMemo* Memo2;
    TMemo* Memo3;
    TMemo* Memo4;
    TMemo* Memo5;
    TMemo* Memo6;
    TMemo* Memo7;
    TMemo* Memo8;
    TPanel* LogoPanel;
    TLabel* Label9;
    TRadioButton* LogoRadioBtn0;
    TRadioButton* LogoRadioBtn1;
    TPanel* OkCancelPanel;
    TEdit* DummyEdit;
    TButton* OKBtn;
    TButton* CancelBtn;
    TButton* ItemEditBtn;

    // Memo1 … Memo8 in order.
    TMemo* Memos(int i) const;
    TPanel* SlotPanel(int i) const;

    void FormShow(TObject* Sender);
    void FormClose(TObject* Sender);
    void OKBtnClick(TObject* Sender);
    void ItemEditBtnClick(TObject* Sender);
    // The pattern-copy dialog for slot; OK gives the slot the chosen pattern.
    void ChooseSlotPattern(int slot);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};

// The start-up instance (each use makes its own).
extern TComentForm* ComentForm;
