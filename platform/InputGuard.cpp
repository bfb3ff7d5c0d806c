/*
 * Drops user input application-wide while at least one scope object is alive. Each scope pushes a
 * pointer to its list onto one shared stack and pops it when destroyed; the event filter is
 * installed with the first entry and removed with the last. Popping takes whatever is on top, so
 * scopes must end in the reverse of the order they began.
 */
#include "platform/InputGuard.h"

#include <QCoreApplication>

#include <vector>

bool IsUserInputEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
        return true;
    default:
        return false;
    }
}

namespace {

// One application-wide filter serves every nested scope.
class InputGuard : public QObject {
public:
    static void Push(const QList<QPointer<QWidget>>* allowed)
    {
        auto& g = Instance();
        if (g.stack_.empty() && QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(&g);
        g.stack_.push_back(allowed);
    }
    static void Pop()
    {
        auto& g = Instance();
        if (!g.stack_.empty()) g.stack_.pop_back();
        if (g.stack_.empty() && QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(&g);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        // A close sent by the window system is spontaneous and is held back; one the program makes
        // through QWidget::close() is not, and passes.
        const bool close = type == QEvent::Close && event->spontaneous();
        if (!close && !IsUserInputEvent(type)) return false;
        // Window-level events are routed on to a widget, where they are judged.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false;
        // With a null or empty list nothing matches, so input to every widget is dropped.
        // isAncestorOf stops at window borders, so a dialog owned by an allowed widget needs its
        // own entry.
        if (!stack_.empty() && stack_.back()) {
            for (const QPointer<QWidget>& allowed : *stack_.back()) {
                if (allowed && (allowed == widget || allowed->isAncestorOf(widget))) return false;
            }
        }
        return true;
    }

private:
    static InputGuard& Instance()
    {
        static InputGuard guard;
        return guard;
    }
    std::vector<const QList<QPointer<QWidget>>*> stack_;
};

}  // namespace

TInputGuardScope::TInputGuardScope(const QList<QPointer<QWidget>>* allowed) { InputGuard::Push(allowed); }

TInputGuardScope::~TInputGuardScope() { InputGuard::Pop(); }
