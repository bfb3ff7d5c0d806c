#pragma once
// The two notices of the version check: TUpdateSystemForm asks whether the
// program is to be updated now (the check then hands over to the update
// program); TUpdateDataForm (web/UpdateData.h) asks the same for the data
// and downloads it. Both share the notice's frame below: 304 x 202, tool
// window, "更新通知", Tahoma, a text, OK and two choices in a bevelled panel.

#include "platform/Ui.h"
#include "update/UpdateNotice.h"

class TUpdateNoticeForm : public TForm {
public:
    TUpdateNoticeForm(QWidget* owner, const QString& updateNowCaption, int updateNowWidth);

    TLabel* Label1 = nullptr;
    TEdit* DummyEdit = nullptr;
    TButton* OkBtn = nullptr;
    TPanel* Panel1 = nullptr;
    TRadioButton* RadioButton1 = nullptr;
    TRadioButton* RadioButton2 = nullptr;

    // Sets the text of Label1.
    void FormShow(TObject* Sender);

protected:
    void showEvent(QShowEvent* event) override;
};

inline const QString kUpdateNoticeText = QStringLiteral("TolvexViewerの更新データがあります。 ");

class TUpdateSystemForm : public TUpdateNoticeForm {
public:
    explicit TUpdateSystemForm(QWidget* owner);

    // Modal result 1 with "update now" chosen, 2 otherwise.
    void OkBtnClick(TObject* Sender);
};

// The start-up instance (each use makes its own).
extern TUpdateSystemForm* UpdateSystemForm;
