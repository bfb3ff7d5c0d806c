#pragma once
// TWebFolderForm: the choice of the scene folder into which a received scene
// is saved ("画像保存フォルダの指定"). One button per top folder of scene
// folders (a top folder without a folder name, the program folder itself, is
// not offered); the top folder clicked lists its scene folders as painted
// buttons in a scrolling column. OK closes with 1 only after a folder button was released; Cancel,
// Esc or the close button give 2. After 1, SelectMode is the top folder and
// SelectType the scene folder in its list (TopItemsDir[SelectMode][SelectType]).

#include "albums/AlbumState.h"
#include "platform/Ui.h"
#include "platform/UiControls.h"
#include "platform/WinTypes.h"

class QShowEvent;
class QCloseEvent;
class TMf;

class TWebFolderForm : public TForm {
public:
    explicit TWebFolderForm(QWidget* Owner);

    void FormShow(TObject* Sender);
    void TopItemsBtnClick(TObject* Sender);
    void SelectBtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void SelectBtnMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void OKBtnClick(TObject* Sender);
    void TimerTimer(TObject* Sender);
    void FormClose(TObject* Sender);
    void DisplaySelectTypePanel();
    // One tick of the hover painting with the pointer at a screen point.
    void HoverAt(TPoint screen);
    // True when top folder j is offered: it exists and has a folder name.
    bool OffersTopFolder(int j) const;

    TEdit* DummyEdit;
    TButton* OKBtn;
    TButton* CancelBtn;
    TTimer* Timer;
    TScrollBox* ScrollBox;
    TPanel* TopItemsPanel;

    bool TimerFlag = false;
    int SelectCnt = 0;
    int SelectTypeScrollPos = 0;
    UnicodeString SelectName[kSelectButtons];
    int SelectTypeTimer[kSelectButtons] = {};
    TImage* SelectBtn[kSelectButtons] = {};
    TSpeedButton* TopItemsBtn[kTopFolderSlots] = {};
    int SelectMode = 0;
    int SelectType = -1;

    static constexpr int kDesignLeft = 190;
    static constexpr int kDesignTop = 146;
    static constexpr int kClientWidth = 191;
    static constexpr int kClientHeight = 350;
    static constexpr TColor kColor = 6836249;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void PaintFolderButton(int k, int state);
    bool shown_ = false;
};

// The start-up instance (each use makes its own).
extern TWebFolderForm* WebFolderForm;

// Shows the dialog centred over the main form; true with the choice when it
// closed with 1.
bool ChooseWebFolder(TMf& owner, int& mode, int& type);
