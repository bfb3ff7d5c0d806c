#pragma once
// The installer's wizard: four pages (welcome, install folder, start of the
// copy, finish) beside an artwork picture, with Back, Next and Cancel.
// The installation runs once, on the step from page 2 to page 3.

#include "platform/Ui.h"

class TForm1 : public TForm {
public:
    explicit TForm1(QWidget* owner);

    void FormShow();
    void NextBtnClick(TObject* Sender);
    void BackBtnClick(TObject* Sender);
    void Button1Click(TObject* Sender);
    void CancelBtnClick(TObject* Sender);
    // The close box: asks the cancel dialog; the wizard itself never closes.
    void FormCloseQuery(bool& canClose);

    // The page shown, 0 to 3.
    int PageNo = 0;

    TPanel* Panel1;
    TImage* Image1;
    TImage* Image2;
    TButton* BackBtn;
    TButton* NextBtn;
    TButton* CancelBtn;
    TPanel* PanelPage0;
    TPanel* PanelPage1;
    TPanel* PanelPage2;
    TPanel* PanelPage3;
    TGroupBox* GroupBox1;
    TLabel* DirectoryLabel;
    TButton* Button1;
    TScrollBox* ScrollBox1;
    TLabel* CompleteLabel;
    TLabel* DirLabel;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    TPanel* MakePage(int index);
    void LoadPictures();
    void ShowInstallDir();
};

// The page captions, 0 to 3.
QString WizardPageCaption(int page);
