#pragma once
// TTolvexEstimateViewForm: the estimate sheet "見積表示", a modal dialog that
// draws the rough estimate of the current pattern as a table (part types,
// free items, discount, foundation work, total) into an 830 x 672 image,
// with a check box beside each row that includes or excludes it. From it the
// user opens the setting dialog and the item editor and switches the price
// window on or off. The main window creates one for each showing and gives
// it the scene value (Scene) before it shows it.
//
// CheckNowTolvexEstimate (estimate/EstimateTotal.cpp) is called on the
// start-up instance TolvexEstimateViewForm, which is never shown.

#include "estimate/EstimateScene.h"
#include "platform/Ui.h"

#include <QByteArray>

class TSpeedButton;

class TTolvexEstimateViewForm : public TForm {
public:
    explicit TTolvexEstimateViewForm(QWidget* owner = nullptr);

    // The estimate total of the scene in yen, 0 to 2,147,483,647, from the
    // two files reloaded first (estimate/EstimateTotal.h).
    int CheckNowTolvexEstimate(const TEstimateScene& scene);

    void DisplayEstimate();
    void FormShow(TObject* Sender);
    void FormClose(TObject* Sender);
    void OKBtnClick(TObject* Sender);
    void EstimateBtnClick(TObject* Sender);
    void ItemsAddBtnClick(TObject* Sender);
    void EstimateOnOffBtnClick(TObject* Sender);
    void SimCheckBoxClick(TObject* Sender);
    void PriceCheckBoxClick(TObject* Sender);
    void GroundworkCheckBoxClick(TObject* Sender);

    TEdit* DummyEdit;
    TButton* OKBtn;
    TPanel* Panel;
    TImage* Image;
    TSpeedButton* ItemsAddBtn;
    TCheckBox* PriceCheckBox;
    TCheckBox* GroundworkCheckBox;
    TSpeedButton* EstimateBtn;
    TSpeedButton* EstimateOnOffBtn;
    TCheckBox* SimCheckBox[25] = {};
    bool EstimateViewerFlag = false;
    // The scene the sheet shows, priced in the current pattern.
    TEstimateScene Scene;

    // The sheet's total as last drawn (64 bits, before it is shown as 0 or more).
    long long SheetTotal = 0;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool filling_ = false;
    // The area file's contents as the sheet last read or wrote them: OK
    // writes the file only when the sheet's data differ from them.
    QByteArray areaWritten_;
};

extern TTolvexEstimateViewForm* TolvexEstimateViewForm;
