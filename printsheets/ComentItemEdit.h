#pragma once
// TComentItemEditForm: "項目編集", the choice of the material legend lines
// that the print page shows. One row per line of the main form's legend
// table (at most 19): the part's name painted as a list button and a check
// box; the box is ticked when the line is printed. "ＯＫ" stores the ticks
// into the main form's ListPrintPageCheck, "キャンセル" stores nothing.

#include "platform/Ui.h"

class TImage;

class TComentItemEditForm : public TForm {
public:
    explicit TComentItemEditForm(QWidget* owner = nullptr);

    static constexpr int kRows = 200;
    TImage* SelectBtn[kRows] = {};
    TPanel* SelectUpload[kRows] = {};
    TCheckBox* SelectUploadCheckBox[kRows] = {};
    int SelectCnt = 0;

    TPanel* Panel1;
    TScrollBox* SelectTypeScrollBox;
    TButton* OkBtn;
    TButton* CancelBtn;
    TEdit* DummyEdit;

    void FormShow(TObject* Sender);
    void OkBtnClick(TObject* Sender);

protected:
    void showEvent(QShowEvent* event) override;
};

// The start-up instance (each use makes its own).
extern TComentItemEditForm* ComentItemEditForm;
