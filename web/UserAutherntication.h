#pragma once
// The web user-code dialog (TUserAuthernticationForm): takes the 8-character
// code that names the user's folder on the web service.

#include <QString>

class QWidget;

// Shows the dialog modally over owner with caption and the current code in
// its field; returns the modal result, and on OK (mrOk) the accepted code
// in code.
int RunUserAuthernticationForm(QWidget* owner, const QString& caption, QString& code);
