#pragma once
// InputGuard: keeps user input away from the program while long work lets
// window events through (a transfer's libcurl loop, the texture search's
// local event loop). Timers fire and windows repaint, but mouse, key, wheel
// and window-closing events aimed at any widget other than the allowed ones
// (and their children) are dropped, so no handler can run in the middle of
// the work and free what it uses.
//
// Scopes nest: the innermost scope's allowed widgets count. The list must
// outlive the scope.

#include <QEvent>
#include <QList>
#include <QPointer>
#include <QWidget>

// Mouse, key, wheel, touch, tablet and context-menu events.
bool IsUserInputEvent(QEvent::Type type);

class TInputGuardScope {
public:
    explicit TInputGuardScope(const QList<QPointer<QWidget>>* allowed);
    ~TInputGuardScope();
    TInputGuardScope(const TInputGuardScope&) = delete;
    TInputGuardScope& operator=(const TInputGuardScope&) = delete;
};
