#pragma once
// Records the rectangles a widget is painted in, for tests that check what a
// change repaints: install it with installEventFilter on the widget.

#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRect>

#include <vector>

namespace testsupport {

class PaintRecorder : public QObject {
public:
    std::vector<QRect> rects;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) rects.push_back(static_cast<QPaintEvent*>(event)->rect());
        return false;
    }
};

}  // namespace testsupport
