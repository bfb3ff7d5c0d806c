/*
 * Implements a rectangle, a button and a text box on top of Qt widgets. Qt's events and signals
 * arrive here, are turned into the class library's terms and then passed to the handler, if one is
 * set. The button keeps its group exclusive by walking its parent's direct children. The text box
 * cuts its content to the limit after each change, before its handler runs, and a flag keeps that
 * cut from counting as another change.
 */
#include "platform/UiControls.h"

#include "platform/Strings.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextCursor>

#include <algorithm>

TShape::TShape(QWidget* parent) : QWidget(parent), TControl(this) {}

void TShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect r = rect();
    if (Brush.Style != bsClear) painter.fillRect(r, ColorToQColor(Brush.Color));
    if (Pen.Style != psClear && Pen.Width > 0) {
        QPen pen(ColorToQColor(Pen.Color));
        pen.setWidth(Pen.Width);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // drawRect draws one pixel past the given width and height: a 10 by 10 widget needs a 9 by
        // 9 rectangle to keep its right and bottom lines visible.
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

void TShape::mousePressEvent(QMouseEvent* event)
{
    TMouseButton button;
    switch (event->button()) {
    case Qt::LeftButton: button = mbLeft; break;
    case Qt::RightButton: button = mbRight; break;
    case Qt::MiddleButton: button = mbMiddle; break;
    default: QWidget::mousePressEvent(event); return;
    }
    TShiftState shift;
    const Qt::MouseButtons held = event->buttons() | event->button();
    if (held & Qt::LeftButton) shift << ssLeft;
    if (held & Qt::RightButton) shift << ssRight;
    if (held & Qt::MiddleButton) shift << ssMiddle;
    if (event->modifiers() & Qt::ShiftModifier) shift << ssShift;
    if (event->modifiers() & Qt::ControlModifier) shift << ssCtrl;
    if (event->modifiers() & Qt::AltModifier) shift << ssAlt;
    const QPoint p = event->position().toPoint();
    if (OnMouseDown) OnMouseDown(this, button, shift, p.x(), p.y());
    // Accepting keeps the press from travelling on to the parent widget.
    event->accept();
}

TSpeedButton::TSpeedButton(QWidget* parent, const QString& caption) : QToolButton(parent), TControl(this)
{
    setText(caption);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QToolButton::clicked, this, [this] {
        // Qt has already toggled a checkable button here, so a click on a button that was down has
        // raised it; this puts it back down before OnClick looks.
        if (groupIndex_ > 0) SetDown(true);
        if (OnClick) OnClick(this);
    });
}

void TSpeedButton::SetGroupIndex(int index)
{
    groupIndex_ = index;
    setCheckable(index > 0);
}

void TSpeedButton::SetDown(bool down)
{
    if (groupIndex_ <= 0) return;
    setChecked(down);
    if (!down || !parentWidget()) return;
    for (TSpeedButton* other : parentWidget()->findChildren<TSpeedButton*>(Qt::FindDirectChildrenOnly))
        if (other != this && other->groupIndex_ == groupIndex_) other->setChecked(false);
}

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent), TControl(this)
{
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (quiet_) return;
        Enforce();
        if (OnChange) OnChange(this);
    });
}

void TMemo::SetText(const QString& text)
{
    setPlainText(maxLength_ > 0 ? LeftUnits(text, maxLength_) : text);
}

QStringList TMemo::Lines() const
{
    const QString text = toPlainText();
    if (text.isEmpty()) return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    // "a\n\nb\n" splits into four pieces and gives three lines; "\n" alone gives one empty line.
    if (lines.size() > 1 && lines.back().isEmpty()) lines.removeLast();
    return lines;
}

void TMemo::SetLines(const QStringList& lines)
{
    SetText(lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void TMemo::AddLine(const QString& line)
{
    QStringList lines = Lines();
    lines << line;
    SetLines(lines);
}

void TMemo::SetMaxLength(int length)
{
    maxLength_ = length > 0 ? length : 0;
    Enforce();
}

void TMemo::Enforce()
{
    const QString text = toPlainText();
    if (maxLength_ <= 0 || text.size() <= maxLength_) return;
    int caret = textCursor().position();
    // setPlainText emits textChanged again; the flag stops that from re-entering Enforce and
    // running OnChange twice.
    quiet_ = true;
    setPlainText(LeftUnits(text, maxLength_));
    quiet_ = false;
    QTextCursor c = textCursor();
    // setPlainText moved the caret to the start. With a limit of 5, a caret at 7 goes to 5.
    c.setPosition(std::min(caret, int(toPlainText().size())));
    setTextCursor(c);
}

void TMemo::keyPressEvent(QKeyEvent* event)
{
    if (!wantReturns_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // Accepted, so that the parent does not act on Enter either.
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}
