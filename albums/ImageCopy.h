#pragma once
// The pattern-copy dialog (TImageCopyForm): picks a pattern slot other than
// the source, for the simulation screen's copy button and the print-text
// dialogs. The buttons show the pattern bar's pictures. Slots 0 to 7 are the patterns, 8 the initial picture (camera),
// 9 a further slot shown as an empty dark button that cannot be chosen:
// the callers only have pictures for 0 to 8.

#include "platform/Ui.h"

class QWidget;

// Shows the dialog modally over owner for sourcePattern (cameraFlag: the
// camera mode of the dialog) and returns its modal result; on OK the chosen
// pattern (0 to 8, never sourcePattern) is in destination, cancel gives mrCancel.
int RunImageCopyForm(QWidget* owner, bool cameraFlag, int sourcePattern, int& destination);

class TImageCopyForm : public TForm {
public:
    enum TSlotLook { Normal, Chosen, Hover };

    TImageCopyForm(bool cameraFlag, int srcPtn, int* desPtnRet, QWidget* Owner = nullptr);

    // The slot destination button j stands for.
    int SlotOfButton(int j) const { return j < SrcPtn ? j : j + 1; }
    void DrawSlot(TImage* button, int slot, TSlotLook look);

    void FormShow(TObject* Sender);
    void DesBtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void DesBtnMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void OKBtnClick(TObject* Sender);
    // One tick of the hover pictures, for the cursor at screen position.
    void HoverAt(TPoint cursor);
    void TimerTimer(TObject* Sender);

    bool CameraFlag = false;
    int SrcPtn = 0;
    int* DesPtnRet = nullptr;
    int DesPtn = -1;
    bool TimerFlag = false;
    int DesPtnTimer[9] = {};
    TImage* DesBtn[9] = {};

    TImage* SrcBtn = nullptr;
    TImage* ArrowImage = nullptr;
    TPanel* DesPanel = nullptr;
    TButton* OKBtn = nullptr;
    TButton* CancelBtn = nullptr;
    TEdit* DummyEdit = nullptr;
    TTimer* Timer = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The pattern bar's pictures at their design size (the dialog is not
    // scaled with the main window): [look][slot 0 to 8].
    QImage looks_[3][9];
};

// The start-up instance (each use makes its own).
extern TImageCopyForm* ImageCopyForm;
