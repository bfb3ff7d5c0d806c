#pragma once
// TComentZararForm: the comment dialog "コメント画面" of the customer page
// layouts 6 to 8: subject, owner, issuer, issue date, validity (each at
// most 48 characters), a remark memo of free lines, the logo choice and up
// to two slot pictures (kind 6 one, 7 none and the dialog 42 pixels lower,
// 8 two, one above the other, and the dialog 42 pixels higher). The caller
// exchanges the texts (printsheets/PrintTexts.cpp); OK writes the two slot
// patterns and the logo choice into the main form.
//
// As in the comment dialog, the slot pictures do not react to the mouse;
// ChooseSlotPattern is the pattern choice for a caller that wants it.

#include "platform/Ui.h"
#include "platform/UiControls.h"

class TComentZararForm : public TForm {
public:
    TComentZararForm(int printType, QWidget* owner);

    int PrintType = 6;
    int ImageSimPtn[2] = {};
    TImage* SelectBtnImage[2] = {};

    TPanel* SelectBtnPanel1;
    TPanel* SelectBtnPanel2;
    TPanel* NormalPanel;
    TLabel* TitleLabel;
    TEdit* TitleEdit;
    TLabel* SesyuLabel;
    TEdit* SesyuEdit;
    TPanel* ZararPanel;
    TLabel* Label1;
    TEdit* HakkoEdit;
    TLabel* Label2;
    TEdit* DateEdit;
    TLabel* Label3;
    TEdit* YukouEdit;
    TLabel* MemoLabel;
    TMemo* Memo;
    TPanel* LogoPanel;
    TLabel* LogoLabel;
    TRadioButton* LogoRadioBtn0;
    TRadioButton* LogoRadioBtn1;
    TPanel* OkCancelPanel;
    TEdit* DummyEdit;
    TButton* OKBtn;
    TButton* CancelBtn;

    void FormShow(TObject* Sender);
    void FormClose(TObject* Sender);
    void OKBtnClick(TObject* Sender);
    void ChooseSlotPattern(int slot);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};

// The start-up instance (each use makes its own).
extern TComentZararForm* ComentZararForm;
