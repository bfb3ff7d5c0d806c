#pragma once
// TTolvexEstimateItemForm: the item editor "項目編集" for the free estimate
// items of the open scene, working on a copy (ItemsCnt, Items) that the
// estimate sheet fills before and takes back after OK. It also exports the
// items to, and imports them from, a CSV file (estimate/EstimateCsv.h)
// through the shared file dialogs.

#include "estimate/EstimateScene.h"
#include "files/EstimateData.h"
#include "platform/Ui.h"

class TTolvexEstimateItemForm : public TForm {
public:
    explicit TTolvexEstimateItemForm(QWidget* owner = nullptr);

    int ItemsCnt = 0;
    ESTIMATEITEMS Items[kEstimateItemsMax] = {};
    // The item whose values the fields show; edits are stored into it.
    int IndexOld = 0;
    // The scene whose items these are: the CSV dialogs start from it.
    TEstimateScene Scene;

    void FormShow(TObject* Sender);
    void ListBoxClick(TObject* Sender);
    void AreaNameEditChange(TObject* Sender);
    void NewItemBtnClick(TObject* Sender);
    void DelItemBtnClick(TObject* Sender);
    void RegistrationBtnClick(TObject* Sender);
    void CsvExportBtnClick(TObject* Sender);
    void CsvInportBtnClick(TObject* Sender);
    // The fields from the item / the item from the fields (the name is
    // stored while it is typed).
    void FillFields(int index);
    void StoreFields();
    void ClearFields();

    TListBox* ListBox;
    TPanel* InfoPanel;
    TLabel* AreaNameLabel;
    TEdit* AreaNameEdit;
    TLabel* AreaPriceLabel;
    TEdit* AreaPriceEdit;
    TLabel* MatNameLabel;
    TEdit* MatNameEdit;
    TLabel* StandardSizeLabel;
    TEdit* StandardSizeEdit;
    TLabel* TankaLabel;
    TEdit* TankaEdit;
    TLabel* SuryoLabel;
    TEdit* SuryoEdit;
    TButton* NewItemBtn;
    TButton* DelItemBtn;
    TButton* CsvInportBtn;
    TButton* CsvExportBtn;
    TPanel* OkCancelPanel;
    TButton* RegistrationBtn;
    TButton* CancelBitBtn;
    TEdit* DummyEdit;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void NumberEditChange(TEdit* edit, int limit);
    // The CSV file the user picks, or empty; asks again for another extension.
    QString AskCsvFile(bool save);
};

extern TTolvexEstimateItemForm* TolvexEstimateItemForm;
