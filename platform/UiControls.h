#pragma once
// UiControls: two more controls of the class library, over Qt Widgets, with
// only the members the program calls.
//
// Stands in for: TShape (a rectangle filled with its brush and outlined with
// its pen, whose mouse presses reach OnMouseDown), TSpeedButton (a button
// that never takes the focus, so the control that had it keeps it, and runs
// OnClick on a click; its glyph may be an arrow) and TMemo (a plain text box
// of several lines with a character limit and a choice whether Enter breaks
// the line).
//
// A speed button of a group index above 0 stays down once clicked and raises
// the other buttons of its group (the buttons of that index with the same
// parent).
//
// Does not emulate: the other shapes (circles, rounded rectangles), a speed
// button's bitmap glyphs, flat look, or AllowAllUp; a memo's word wrap
// settings, scroll-bar choice and the Lines object's other members.

#include "platform/Graphics.h"
#include "platform/Ui.h"

#include <QPlainTextEdit>
#include <QStringList>
#include <QToolButton>
#include <QWidget>

class TShape : public QWidget, public TControl {
public:
    explicit TShape(QWidget* parent = nullptr);

    // Repaint after changing them.
    TBrush Brush;
    TPen Pen;

    TMouseEvent OnMouseDown;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

class TSpeedButton : public QToolButton, public TControl {
public:
    explicit TSpeedButton(QWidget* parent = nullptr, const QString& caption = QString());
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    // The glyph: an arrow (Qt::UpArrow, Qt::DownArrow …) or none.
    void SetArrow(Qt::ArrowType arrow) { setArrowType(arrow); }
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int index);
    bool Down() const { return isChecked(); }
    // Down in a group raises the group's other buttons.
    void SetDown(bool down);

    TNotifyEvent OnClick;

private:
    int groupIndex_ = 0;
};

class TMemo : public QPlainTextEdit, public TControl {
public:
    explicit TMemo(QWidget* parent = nullptr);

    QString Text() const { return toPlainText(); }
    void SetText(const QString& text);
    // The lines as the class library counts them: an empty memo has none, a
    // break at the very end starts no line. Setting or adding lines ends
    // each with a break, as the class library does.
    QStringList Lines() const;
    void SetLines(const QStringList& lines);
    void Clear() { SetText(QString()); }
    void AddLine(const QString& line);
    // At most this many UTF-16 units (0: no limit); typing or pasting beyond
    // it is cut, never inside a surrogate pair, and the caret stays put.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int length);
    // False: Enter adds no line break.
    bool WantReturns() const { return wantReturns_; }
    void SetWantReturns(bool value) { wantReturns_ = value; }

    TNotifyEvent OnChange;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Enforce();

    int maxLength_ = 0;
    bool wantReturns_ = true;
    bool quiet_ = false;
};
