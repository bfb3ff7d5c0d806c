#pragma once
// The dialog responder of the test programs: answers message boxes from a
// script (the box's default button when the script is empty), answers file
// dialogs from a script (cancel when empty), hands the forms that run
// modally to the test's handler, records every request, and closes a form
// that is still modal when the guard runs out, failing the test, so that
// nothing ever blocks. The guard is only a stop for a test that would hang:
// it is far longer than any form a test expects to see closed takes, even on
// a loaded machine, so a passing test never depends on it.

#include "platform/Dialogs.h"
#include "tests/support/TestSupport.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace testsupport {

struct RecordedMessage {
    QString Caption;
    QString Text;
    TMsgIcon Icon = TMsgIcon::None;
    TMsgButtons Buttons = TMsgButtons::Ok;
    bool Topmost = false;
    int Answer = 0;  // what the responder gave back
    const QWidget* Owner = nullptr;  // the widget the box was shown over
    // Whether the owner's window was on screen then: a box over a hidden or
    // missing window stands at the screen's top-left corner.
    bool OverAShownWindow = false;
};

class ScriptedDialogResponder : public TDialogResponder,
                                public std::enable_shared_from_this<ScriptedDialogResponder> {
public:
    // The next message box answers id (IDYES, IDNO, IDCANCEL, IDOK).
    void QueueAnswer(int id) { answers_.push_back(id); }
    // The next file dialog picks path, typed as given, with the type of
    // filterIndex (0: the type the dialog opened with); an empty path cancels it.
    void QueueFile(const QString& path, int filterIndex = 0) { files_.push_back({path, filterIndex}); }
    // The next print dialog prints into this PDF file; an empty path cancels
    // it, as does an empty queue.
    void QueuePrintTarget(const QString& pdfPath) { printTargets_.push_back(pdfPath); }
    int PrintDialogCount() const { return printDialogs_; }
    // The next colour dialog answers this colour; -1 cancels it, as does an
    // empty queue.
    void QueueColor(TColor color) { colors_.push_back(color); }
    int ColorDialogCount() const { return colorDialogs_; }
    // Every form that runs modally from now on is handed to action once its
    // modal loop runs (each showing once, whatever the form's address), so
    // that a test answers its forms as they come instead of looking for them
    // on a timer. An empty action stops it.
    void OnModalForm(std::function<void(TForm*)> action) { onModal_ = std::move(action); }
    // How long a form may run modally before it is closed as unexpected.
    void SetModalGuardMs(int ms) { guardMs_ = ms; }
    static constexpr int kDefaultModalGuardMs = kHangStopMs;

    const std::vector<RecordedMessage>& Messages() const { return messages_; }
    const std::vector<TFileDialogRequest>& FileRequests() const { return fileRequests_; }
    const QStringList& UnexpectedForms() const { return unexpectedForms_; }

    int Message(const TMessageRequest& request) override;
    bool FileDialog(const TFileDialogRequest& request, QString& path, int& filterIndex) override;
    void ModalFormStarting(TForm* form) override;
    bool PrintDialog(const TPrintDialogRequest& request, TPrintDialogChoice& choice) override;
    bool ColorDialog(const TColorDialogRequest& request, TColor& color) override;

private:
    std::deque<int> answers_;
    struct QueuedFile {
        QString path;
        int filterIndex;
    };
    std::deque<QueuedFile> files_;
    std::deque<QString> printTargets_;
    int printDialogs_ = 0;
    std::deque<TColor> colors_;
    int colorDialogs_ = 0;
    std::vector<RecordedMessage> messages_;
    std::vector<TFileDialogRequest> fileRequests_;
    QStringList unexpectedForms_;
    QHash<TForm*, int> modalSerial_;
    int serial_ = 0;
    std::function<void(TForm*)> onModal_;
    int guardMs_ = kDefaultModalGuardMs;
};

// The responder InstallDefaultDialogResponder put in place for this test.
ScriptedDialogResponder& Dialogs();

}  // namespace testsupport
