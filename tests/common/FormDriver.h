#pragma once
// Drives the forms a test expects to run modally: each form that starts is
// recorded (with its placement) and handed to the test's action once its
// modal loop runs. Installed for the driver's lifetime; the shared default
// responder comes back afterwards.

#include "tests/support/DialogResponder.h"
#include "tests/support/TestSupport.h"

#include "platform/Ui.h"

#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class FormDriver {
public:
    struct Placement {
        int left, top, width, height;
    };

    explicit FormDriver(std::function<void(TForm*)> action)
        : responder_(std::make_shared<Responder>(std::move(action)))
    {
        SetDialogResponder(responder_);
    }
    ~FormDriver() { testsupport::InstallDefaultDialogResponder(); }
    FormDriver(const FormDriver&) = delete;
    FormDriver& operator=(const FormDriver&) = delete;

    const std::vector<Placement>& Seen() const { return responder_->seen; }

private:
    struct Responder : testsupport::ScriptedDialogResponder {
        explicit Responder(std::function<void(TForm*)> a) : action(std::move(a)) {}
        void ModalFormStarting(TForm* form) override
        {
            ScriptedDialogResponder::ModalFormStarting(form);
            seen.push_back(Placement{form->Left(), form->Top(), form->Width(), form->Height()});
            QPointer<TForm> guarded(form);
            QTimer::singleShot(0, form, [this, guarded] {
                if (guarded) action(guarded.data());
            });
        }
        std::function<void(TForm*)> action;
        std::vector<Placement> seen;
    };
    std::shared_ptr<Responder> responder_;
};
