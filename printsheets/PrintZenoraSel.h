#pragma once
// TPrintZenoraSelForm: "イラスト選択画面", the choice of one of ten logo
// illustrations for the second customer firm's print layout. The ten
// thumbnails ("PrintLogoZenora-01s.bmp" .. "-10s.bmp" in the program folder,
// shown at their own size from the top-left, a missing one leaving its black
// panel empty but still choosable) stand in two rows of five; a red frame
// behind the panels marks the chosen one. OK writes the choice (0 to 9, or
// an untouched preselection) into the caller's variable; Cancel and Escape
// write nothing.
//
// The second firm's page operations (TMf::DisplayPrintZenora and
// TMf::PrintOutZenora) draw nothing; they are defined here with the dialog.

#include "platform/Ui.h"
#include "platform/UiControls.h"

#include <array>

class TPrintZenoraSelForm : public TForm {
public:
    // The start-up instance: no preselection and no result variable.
    explicit TPrintZenoraSelForm(QWidget* owner = nullptr);
    // iSrcType is the preselection, iDesType the caller's variable (may be null).
    TPrintZenoraSelForm(int iSrcType, int* iDesType, QWidget* owner);

    void FormShow(TObject* Sender);
    // The frame moves to thumbnail iType (0 to 9); other values leave it.
    void DisplayShape(int iType);
    void ImageMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void OKBtnClick(TObject* Sender);

    // The thumbnail controls in panel order (Image1 .. Image10).
    const std::array<TImage*, 10>& Images() const { return images_; }
    const std::array<TPanel*, 10>& Panels() const { return panels_; }

    int SrcType = 0;
    int* DesType = nullptr;
    int SetType = 0;

    TShape* SelShape = nullptr;
    TEdit* DummyEdit = nullptr;
    TButton* OKBtn = nullptr;
    TButton* CancelBtn = nullptr;
    TPanel* Panel1 = nullptr;
    TPanel* Panel2 = nullptr;
    TPanel* Panel3 = nullptr;
    TPanel* Panel4 = nullptr;
    TPanel* Panel5 = nullptr;
    TPanel* Panel6 = nullptr;
    TPanel* Panel7 = nullptr;
    TPanel* Panel8 = nullptr;
    TPanel* Panel9 = nullptr;
    TPanel* Panel10 = nullptr;
    TImage* Image1 = nullptr;
    TImage* Image2 = nullptr;
    TImage* Image3 = nullptr;
    TImage* Image4 = nullptr;
    TImage* Image5 = nullptr;
    TImage* Image6 = nullptr;
    TImage* Image7 = nullptr;
    TImage* Image8 = nullptr;
    TImage* Image9 = nullptr;
    TImage* Image10 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Build();

    std::array<TPanel*, 10> panels_{};
    std::array<TImage*, 10> images_{};
};

// The start-up instance (mainwindow/ProgramRun.cpp).
extern TPrintZenoraSelForm* PrintZenoraSelForm;
