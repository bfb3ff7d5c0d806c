#pragma once
// The web user-code dialog (TUserAuthernticationForm): takes the 8-character
// code that names the user's folder on the web service.
//
// Typed characters pass only as digits, lower-case letters and the editing
// keys; a longer text is cut to 8 characters. The code becomes part of
// server paths and addresses, so OK takes only 8 ASCII letters or digits
// (a pasted upper-case letter is accepted, anything else refused).

#include "platform/Ui.h"

#include <QString>

class QWidget;

// Shows the dialog modally over owner with caption and the current code in
// its field; returns the modal result, and on OK (mrOk) the accepted code
// in code.
int RunUserAuthernticationForm(QWidget* owner, const QString& caption, QString& code);

// True for a code OK accepts: exactly 8 characters.
bool IsAcceptableUserCode(const QString& code);

class TUserAuthernticationForm : public TForm {
public:
    explicit TUserAuthernticationForm(QWidget* Owner = nullptr);

    void FormShow(TObject* Sender);
    void CodeEditChange(TObject* Sender);
    void CodeEditKeyPress(TObject* Sender, QChar& Key);
    void OKBtnClick(TObject* Sender);

    TButton* OKBtn = nullptr;
    TGroupBox* GroupBox1 = nullptr;
    TLabel* Label1 = nullptr;
    TEdit* CodeEdit = nullptr;
    QString UserCode;

protected:
    void showEvent(QShowEvent* event) override;
};

// The start-up instance (each use makes its own).
extern TUserAuthernticationForm* UserAuthernticationForm;
