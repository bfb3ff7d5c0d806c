#pragma once
// TColGroupNameForm ("グループ名称変更"): renames the palette editor's active
// group and may exchange it with one of the other two groups.

#include "platform/Strings.h"
#include "platform/Ui.h"

#include <QString>

class QShowEvent;

// Longest group name: the palette file keeps a name in 30 bytes of the code
// page with a terminator, the main form in 30 UTF-16 units.
inline constexpr int kGroupNameMaxUnits = 29;
inline constexpr int kGroupNameMaxBytes = 29;

// name cut to 29 UTF-16 units and to 29 bytes in the code page, never
// inside a character.
QString FitGroupName(const QString& name);
// The group that group `active` is exchanged with for the dialog's choice
// 0 or 1 (its two radio buttons).
int GroupSwapTarget(int active, int changeGroup);

class TColGroupNameForm : public TForm {
public:
    TColGroupNameForm(UnicodeString* usGroupName, QWidget* Owner = nullptr);

    void FormShow(TObject* Sender);
    void OKBtnClick(TObject* Sender);
    void ChangeCheckBoxClick(TObject* Sender);
    void ChangeRadioBtnClick(TObject* Sender);

    TButton* OKBtn = nullptr;
    TButton* CancelBtn = nullptr;
    TGroupBox* GroupBox = nullptr;
    TEdit* EditName = nullptr;
    TCheckBox* ChangeCheckBox = nullptr;
    TGroupBox* GroupBox1 = nullptr;
    TRadioButton* ChangeRadioBtn1 = nullptr;
    TRadioButton* ChangeRadioBtn2 = nullptr;

    UnicodeString* GroupName = nullptr;
    int ChangeGroup = 0;

protected:
    void showEvent(QShowEvent* event) override;
};

extern TColGroupNameForm* ColGroupNameForm;
