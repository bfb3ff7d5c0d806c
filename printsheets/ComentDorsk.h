#pragma once
// TComentDorskForm: "レイアウト画面" of the board-panel sheet. The program
// keeps it with its controls but never shows it: its handlers do nothing
// and it stores nothing; its radio buttons only move the focus to DummyEdit.

#include "platform/Ui.h"

class TComentDorskForm : public TForm {
public:
    explicit TComentDorskForm(QWidget* owner = nullptr);

    TRadioButton* KindRadioBtn0;
    TRadioButton* KindRadioBtn1;
    TLabel* MatNameLabel;
    TRadioButton* MatNameRadioBtn0;
    TRadioButton* MatNameRadioBtn1;
    TLabel* CompanyLabel;
    TEdit* CompanyEdit;
    TPanel* SelectBtnPanel;
    TLabel* TitleLabel;
    TEdit* TitleEdit;
    TGroupBox* MeshGroupBox[3];
    TEdit* PartNameEdit[3];
    TEdit* PanelEdit[3];
    TEdit* ColorEdit[3];
    TEdit* DummyEdit;
    TButton* OKBtn;
    TButton* CancelBtn;

    void FormShow(TObject*) {}
    void OKBtnClick(TObject*) {}
    void SelectBtnImageMouseUp(TObject*, TMouseButton, TShiftState, int, int) {}
};

// The start-up instance (each use makes its own).
extern TComentDorskForm* ComentDorskForm;
