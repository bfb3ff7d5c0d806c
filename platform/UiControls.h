#pragma once
// UiControls: more controls of the class library, over Qt Widgets, with
// only the members the program calls.
//
// Stands in for: TShape (a rectangle filled with its brush and outlined with
// its pen, whose mouse presses reach OnMouseDown), TSpeedButton (a button
// that never takes the focus, so the control that had it keeps it, and runs
// OnClick on a click) and TComboBox as a drop-down list (no typing: the user
// picks one of its items; OnChange runs when the user picks one, never when
// the program sets ItemIndex or changes the items).
//
// A speed button of a group index above 0 stays down once clicked and raises
// the other buttons of its group (the buttons of that index with the same
// parent).
//
// Does not emulate: the other shapes (circles, rounded rectangles), a speed
// button's glyphs, flat look, or AllowAllUp.

#include "platform/Graphics.h"
#include "platform/Ui.h"

#include <QComboBox>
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
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int index);
    bool Down() const { return isChecked(); }
    // Down in a group raises the group's other buttons.
    void SetDown(bool down);

    TNotifyEvent OnClick;

private:
    int groupIndex_ = 0;
};

class TComboBox : public QComboBox, public TControl {
public:
    explicit TComboBox(QWidget* parent = nullptr);

    int Count() const { return count(); }
    void Add(const QString& text);
    void Clear();
    QString Strings(int index) const { return index >= 0 && index < count() ? itemText(index) : QString(); }
    // -1 when nothing is selected.
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int index);
    // The selected item's text, empty without a selection.
    QString Text() const { return currentIndex() >= 0 ? currentText() : QString(); }

    TNotifyEvent OnChange;

private:
    bool quiet_ = false;
};
