#pragma once
// The installer's cancel dialog: asked before every way out of the wizard
// and the backdrop; Retry goes back, Cancel ends the installer.

#include "platform/Ui.h"

class TCancelForm : public TForm {
public:
    explicit TCancelForm(QWidget* owner);

    TButton* RetryBtn;
    TButton* CancelBtn;

protected:
    void showEvent(QShowEvent* event) override;
};
