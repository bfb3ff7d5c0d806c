#pragma once
// TTolvexEstimateForm: the estimate data of the open scene with its two
// files (files/EstimateData.h), and the setting dialog "見積設定" in which
// the user enters the area of each part type and the discount and
// foundation-work amounts.
//
// One instance, TolvexEstimateForm, lives for the whole run and is the one
// place the estimate data is held; the sheet, the total and the simulation
// screen read and write its members directly. The files are those of the
// scene value the caller gives (estimate/EstimateScene.h); the dialog shows
// the parts of Scene, which its caller sets before showing it.
//
// Saving never destroys the previous file: it is written beside it and
// renamed over it; on failure the old file and the members stay and a
// message names the file. A file that exists but cannot be read gives a
// message too. Cancel in the dialog puts back the data as it was when the
// dialog was shown.

#include "estimate/EstimateScene.h"
#include "files/EstimateData.h"
#include "platform/Ui.h"

class TShape;

class TTolvexEstimateForm : public TForm, public TEstimateData {
public:
    explicit TTolvexEstimateForm(QWidget* owner = nullptr);

    // The files of the scene (empty without one).
    static QString AreaInfoFileName(const TEstimateScene& scene);
    static QString EstimateItemsFileName(const TEstimateScene& scene);
    // Resets areas and amounts, then reads the area file when there is one.
    void LoadAreaInfoFile(const TEstimateScene& scene);
    // False, after a message, when the file could not be written.
    bool SaveAreaInfoFile(const TEstimateScene& scene);
    // Resets the items, then reads the item file when there is one.
    void LoadEstimateItemsFile(const TEstimateScene& scene);
    bool SaveEstimateItemsFile(const TEstimateScene& scene);

    // The scene the dialog works on.
    TEstimateScene Scene;

    // --- the dialog ---
    void FormShow(TObject* Sender);
    void FormClose(TObject* Sender);
    void OKBtnClick(TObject* Sender);
    void DisplayPanel();
    void ClosePriceEdit();
    void PanelMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void PriceBtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void PriceBtn2MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void PriceEditChange(TObject* Sender);
    void PriceEdit2Change(TObject* Sender);
    void PriceEditKeyPress(TObject* Sender, QChar& Key);
    void PriceEdit2KeyPress(TObject* Sender, QChar& Key);
    void PriceEditExit(TObject* Sender);

    TEdit* DummyEdit;
    TButton* OKBtn;
    TButton* CancelBtn;
    TImage* HeadTypeBtn;
    TImage* HeadAreaBtn;
    TPanel* Panel1;
    TPanel* MeshPanel;
    TEdit* PriceEdit;
    TEdit* PriceEdit2;

    static constexpr int kShownRows = 12;
    TImage* SimTypeBtn[kEstimateRows] = {};
    TImage* PriceBtn[kEstimateRows] = {};
    TShape* PriceShape[kEstimateRows] = {};
    TLabel* PriceLabel[kEstimateRows] = {};
    TImage* SimTypeBtn2[2] = {};
    TImage* PriceBtn2[2] = {};
    TShape* PriceShape2[2] = {};
    TLabel* PriceLabel2[2] = {};
    int MeshMakeCnt = 0;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void done(int result) override;

private:
    bool LoadFile(const TEstimateScene& scene, const QString& path, QByteArray& bytes);
    bool SaveFile(const TEstimateScene& scene, const QString& path, const QByteArray& bytes);
    void MakeRow(int i, bool fixed);

    TEstimateData shown_;  // the data when the dialog was shown, for Cancel
    bool rowsMade_ = false;
    bool closing_ = false;
    bool storing_ = false;
};

extern TTolvexEstimateForm* TolvexEstimateForm;
