/*
 * Answers message, file, print and colour dialogs from queues and records or counts the requests,
 * so that none waits for a person. With an empty queue a message gets its default answer and the
 * other dialogs count as cancelled. Modal forms really run: ModalFormStarting queues the test's
 * action for them, and a guard that fails the test and closes a form left open.
 */
#include "tests/support/DialogResponder.h"
#include "tests/support/TestSupport.h"

#include "platform/Ui.h"

#include <QPointer>
#include <QWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

namespace {
std::shared_ptr<ScriptedDialogResponder>& Installed()
{
    static std::shared_ptr<ScriptedDialogResponder> responder;
    return responder;
}
}  // namespace

int ScriptedDialogResponder::Message(const TMessageRequest& request)
{
    int answer = request.DefaultAnswer();
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
    }
    // The owner's visibility is stored now, as it may change before the test looks.
    messages_.push_back(RecordedMessage{request.Caption, request.Text, request.Icon, request.Buttons,
                                        request.Topmost, answer, request.Owner,
                                        request.Owner && request.Owner->window()->isVisible()});
    return answer;
}

bool ScriptedDialogResponder::FileDialog(const TFileDialogRequest& request, QString& path, int& filterIndex)
{
    fileRequests_.push_back(request);
    if (files_.empty()) return false;
    path = files_.front().path;
    // An index of 0 or less keeps the caller's filter. An empty path plays a cancel but still uses
    // up its queue entry.
    if (files_.front().filterIndex > 0) filterIndex = files_.front().filterIndex;
    files_.pop_front();
    return !path.isEmpty();
}

bool ScriptedDialogResponder::PrintDialog(const TPrintDialogRequest& request, TPrintDialogChoice& choice)
{
    ++printDialogs_;
    if (printTargets_.empty()) return false;
    choice.PdfFile = printTargets_.front();
    choice.Copies = request.Copies;
    printTargets_.pop_front();
    return !choice.PdfFile.isEmpty();
}

void ScriptedDialogResponder::ModalFormStarting(TForm* form)
{
    // Tells one showing of a form from the next: a timer set for showing 1 finds 2 stored after
    // the form is shown again, and does nothing.
    const int serial = ++serial_;
    modalSerial_.insert(form, serial);
    QPointer<TForm> guarded(form);
    // Weak, so a pending timer neither keeps a replaced responder alive nor acts for it once it is
    // gone.
    std::weak_ptr<ScriptedDialogResponder> self = weak_from_this();
    QTimer::singleShot(guardMs_, form, [self, guarded, serial] {
        const std::shared_ptr<ScriptedDialogResponder> me = self.lock();
        if (!me || !guarded || !guarded->Modal() || me->modalSerial_.value(guarded.data()) != serial) return;
        me->unexpectedForms_ << guarded->Caption();
        ADD_FAILURE() << "a form ran modally with nothing to close it: \"" << guarded->Caption().toStdString()
                      << "\"";
        // Ends the modal loop so that the blocked test can go on.
        guarded->SetModalResult(mrCancel);
    });
    if (!onModal_) return;
    // Posted now, run by the form's own modal loop once it has started.
    QTimer::singleShot(0, form, [self, guarded, serial] {
        const std::shared_ptr<ScriptedDialogResponder> me = self.lock();
        if (!me || !guarded || !guarded->Modal() || me->modalSerial_.value(guarded.data()) != serial) return;
        if (!me->onModal_) return;
        // A copy: the action may show further forms or replace the handler.
        const std::function<void(TForm*)> action = me->onModal_;
        action(guarded.data());
    });
}

ScriptedDialogResponder& Dialogs()
{
    if (!Installed()) InstallDefaultDialogResponder();
    return *Installed();
}

void InstallDefaultDialogResponder()
{
    Installed() = std::make_shared<ScriptedDialogResponder>();
    SetDialogResponder(Installed());
}

bool ScriptedDialogResponder::ColorDialog(const TColorDialogRequest&, TColor& color)
{
    ++colorDialogs_;
    if (colors_.empty()) return false;
    const TColor answer = colors_.front();
    colors_.pop_front();
    // A negative colour in the queue plays a cancel and leaves the caller's colour as it was.
    if (answer < 0) return false;
    color = answer;
    return true;
}

}  // namespace testsupport
