#pragma once
// Ui: the window classes of the class library that the program uses, over Qt
// Widgets, each with only the members the program calls.
//
// Stands in for: TObject (the Sender of events), TControl's placement and
// visibility, TForm (ShowModal, ModalResult, Close, centring over the owner),
// TImage (a picture with a canvas and mouse events), TPanel, TLabel, TButton
// (Default, Cancel, ModalResult), TEdit, TCheckBox, TRadioButton, TListBox,
// TScrollBar, TProgressBar, TPageControl/TTabSheet, TGroupBox, TScrollBox
// and TTimer, plus the
// application's ProcessMessages, the screen size and the cursor position.
//
// Each class is its Qt widget, so Qt's parent owns and deletes it, as the
// form owned its components. Properties are accessor pairs (Width() and
// SetWidth()); events are std::function members (OnClick ...) that get the
// control as Sender.
//
// Behaviour kept from the class library:
// - A press on a TImage captures the mouse: moves and the release go to the
//   pressed control even outside it, with coordinates relative to it
//   (Qt's implicit grab). Moves without a button reach it too. On a release
//   inside after a left press OnClick runs, then OnMouseUp. A double click
//   gives OnDblClick and then OnMouseDown with ssDouble.
// - Setting Checked of a TRadioButton to true in code, when it was not
//   checked, unchecks its siblings and runs its OnClick once, exactly as a
//   user click; clicking a checked one again runs nothing. TCheckBox runs
//   OnClick whenever Checked changes, in code or by the user.
// - TButton: a click sets the form's ModalResult to the button's own before
//   OnClick runs; a modal form closes once the event is handled if its
//   ModalResult is then non-zero (so OnClick may reset it to keep the form
//   open). Enter clicks the focused button, else the Default button; Escape
//   clicks the Cancel button. Closing a modal form from its title bar gives
//   mrCancel (2).
// - TTimer keeps firing while a modal form or message box runs (Qt timers
//   run under nested event loops).
// - Setting ItemIndex of a TListBox, ActivePage of a TPageControl or
//   Position of a TProgressBar in code runs no event; TScrollBar runs
//   OnChange for every change of Position, in code or by the user.
//
// Does not emulate: a sorted TListBox's locale order (Qt sorts by code
// unit), TScrollBar's separate LargeChange while a PageSize is set (the
// page step is the PageSize then), the owner/parent distinction (the Qt parent is both),
// form streaming, anchors and alignment, docking, hints, tab order, the
// control's own canvas outside TImage, Windows messages, and the form
// creation events (forms are C++ classes whose constructors do the work).

#include "platform/Events.h"
#include "platform/Graphics.h"
#include "platform/WinTypes.h"

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QString>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class TForm;

// Modal results, with the class library's values.
inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrRetry = 4;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;


// Placement, visibility and the other members every control shares. Mixed
// into each widget class; Widget() is the widget itself.
class TControl : public TObject {
public:
    QWidget* Widget() const { return widget_; }

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int left);
    void SetTop(int top);
    void SetWidth(int width);
    void SetHeight(int height);
    void SetBounds(int left, int top, int width, int height);
    int ClientWidth() const { return widget_->width(); }
    int ClientHeight() const { return widget_->height(); }
    void SetClientWidth(int width);
    void SetClientHeight(int height);

    // The control's own flag, whether or not its parent is shown.
    bool Visible() const { return !widget_->isHidden(); }
    void SetVisible(bool visible) { widget_->setVisible(visible); }
    void Show() { widget_->show(); }
    void Hide() { widget_->hide(); }
    bool Enabled() const { return widget_->isEnabled(); }
    void SetEnabled(bool enabled) { widget_->setEnabled(enabled); }

    // Parent's client coordinates <-> screen.
    TPoint ClientToScreen(TPoint p) const;
    TPoint ScreenToClient(TPoint p) const;

    QWidget* Parent() const { return widget_->parentWidget(); }
    void SetParent(QWidget* parent);
    void SetParent(TControl* parent) { SetParent(parent ? parent->Widget() : nullptr); }
    void BringToFront() { widget_->raise(); }
    void SendToBack() { widget_->lower(); }
    void Invalidate() { widget_->update(); }
    void Repaint() { widget_->repaint(); }
    void Refresh() { widget_->repaint(); }
    void SetFocus() { widget_->setFocus(Qt::OtherFocusReason); }
    bool Focused() const { return widget_->hasFocus(); }
    // Face and colour of the control's own text.
    void SetFont(const TFont& font);
    // Background colour (panels, forms, labels).
    void SetColor(TColor color);

    int Tag = 0;

protected:
    explicit TControl(QWidget* self) : widget_(self) {}

private:
    QWidget* widget_;
};

class TForm : public QDialog, public TControl {
public:
    // The owner is the form this one is shown over (null for the main form).
    explicit TForm(QWidget* owner = nullptr);

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& caption) { setWindowTitle(caption); }

    // Runs the form modally and returns its ModalResult (mrCancel when it was
    // closed otherwise). Never call it in a test without something that
    // closes the form (QTimer::singleShot + QTest).
    int ShowModal();
    bool Modal() const { return inModal_; }
    int ModalResult() const { return modalResult_; }
    // A non-zero value closes a modal form once the current event is handled.
    void SetModalResult(int result);
    // Modal: ends with mrCancel; otherwise hides the form.
    void Close();

    // Places the form centred over owner (over the screen without one).
    void CenterOver(const QWidget* owner);
    void CenterOverOwner() { CenterOver(parentWidget()); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    int modalResult_ = mrNone;
    bool inModal_ = false;
};

// The form a control sits on, or null.
TForm* GetParentForm(QWidget* control);

class TPanel : public QFrame, public TControl {
public:
    explicit TPanel(QWidget* parent = nullptr);

    // A left press and release inside the panel itself (not on a child).
    TNotifyEvent OnClick;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool leftPressed_ = false;
};

// A framed box with a caption that holds other controls.
class TGroupBox : public QGroupBox, public TControl {
public:
    explicit TGroupBox(QWidget* parent = nullptr, const QString& caption = QString());
    QString Caption() const { return title(); }
    void SetCaption(const QString& caption) { setTitle(caption); }
};

// A sunken box whose content scrolls when it is larger than the box. The
// controls go on Content(), placed in its own coordinates.
// Its horizontal bar may be hidden for good, and its vertical bar may move
// the content while the thumb is dragged (tracking) or only on release.
class TScrollBox : public QScrollArea, public TControl {
public:
    explicit TScrollBox(QWidget* parent = nullptr);
    QWidget* Content() const { return widget(); }
    void SetHorzScrollBarVisible(bool visible);
    void SetVertScrollBarTracking(bool tracking);
    // Sizes the content to hold its shown controls, so the bar scrolls to
    // the last of them (call after showing, hiding or moving them).
    void FitContent();
};

class TPicture {
public:
    TBitmap* Bitmap() { return &bitmap_; }
    const TBitmap* Bitmap() const { return &bitmap_; }
    int Width() const { return bitmap_.Width(); }
    int Height() const { return bitmap_.Height(); }
    // Takes over another picture's graphic; null empties this one.
    void Assign(const TPicture* source) { bitmap_.Assign(source ? &source->bitmap_ : nullptr); }

private:
    TBitmap bitmap_;
};

class TImage : public QWidget, public TControl {
public:
    explicit TImage(QWidget* parent = nullptr);

    TPicture* Picture() { return &picture_; }
    // The picture's canvas; an empty picture first gets a bitmap of the
    // control's size, as the class library does.
    TCanvas* Canvas();
    bool Stretch() const { return stretch_; }
    void SetStretch(bool stretch);

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    TPicture picture_;
    bool stretch_ = false;
    bool leftPressed_ = false;
};

class TLabel : public QLabel, public TControl {
public:
    explicit TLabel(QWidget* parent = nullptr, const QString& caption = QString());
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
};

class TButton : public QPushButton, public TControl {
public:
    explicit TButton(QWidget* parent = nullptr, const QString& caption = QString());
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    bool Default() const { return default_; }
    void SetDefault(bool value) { default_ = value; }
    bool Cancel() const { return cancel_; }
    void SetCancel(bool value) { cancel_ = value; }
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result) { modalResult_ = result; }
    // What a user click does: the form's ModalResult, then OnClick.
    void Click();

    TNotifyEvent OnClick;

private:
    bool default_ = false;
    bool cancel_ = false;
    int modalResult_ = mrNone;
};

class TEdit : public QLineEdit, public TControl {
public:
    explicit TEdit(QWidget* parent = nullptr);
    QString Text() const { return text(); }
    void SetText(const QString& text) { setText(text); }
    // A non-zero character hides the text (shown as dots).
    void SetPasswordChar(QChar c) { setEchoMode(c.isNull() ? QLineEdit::Normal : QLineEdit::Password); }
    void SetMaxLength(int length) { setMaxLength(length > 0 ? length : 32767); }
    void SetReadOnly(bool value) { setReadOnly(value); }
    int SelStart() const { return cursorPosition(); }
    void SetSelStart(int position) { setCursorPosition(position); }

    TNotifyEvent OnChange;
    // A typed character (Enter '\r', Backspace '\b', Ctrl+C 3, Ctrl+V 22,
    // Ctrl+X 24); setting Key to 0 discards it. Keys without a character
    // (arrows, Delete) do not come here.
    std::function<void(TObject* Sender, QChar& Key)> OnKeyPress;
    // The edit lost the focus.
    TNotifyEvent OnExit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

class TCheckBox : public QCheckBox, public TControl {
public:
    explicit TCheckBox(QWidget* parent = nullptr, const QString& caption = QString());
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked) { setChecked(checked); }

    TNotifyEvent OnClick;
};

class TRadioButton : public QRadioButton, public TControl {
public:
    explicit TRadioButton(QWidget* parent = nullptr, const QString& caption = QString());
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    bool Checked() const { return isChecked(); }
    // Unchecking is allowed, as in the class library (Qt refuses it for the
    // checked button of a group).
    void SetChecked(bool checked);

    TNotifyEvent OnClick;
};

class TListBox : public QListWidget, public TControl {
public:
    explicit TListBox(QWidget* parent = nullptr);

    int Count() const { return count(); }
    void Add(const QString& text);
    void Insert(int index, const QString& text);
    void Delete(int index);
    void Clear();
    QString Strings(int index) const;
    int ItemIndex() const { return currentRow(); }
    void SetItemIndex(int index);
    bool Sorted() const { return isSortingEnabled(); }
    void SetSorted(bool sorted);
    int TopIndex() const;
    void SetTopIndex(int index);

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;

private:
    bool quiet_ = false;
};

enum TScrollBarKind { sbHorizontal, sbVertical };
enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };
using TScrollEvent = std::function<void(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos)>;

// Min and Max are the class library's: with a PageSize the thumb runs from
// Min to Max - PageSize + 1.
class TScrollBar : public QScrollBar, public TControl {
public:
    explicit TScrollBar(QWidget* parent = nullptr, TScrollBarKind kind = sbHorizontal);

    TScrollBarKind Kind() const { return orientation() == Qt::Horizontal ? sbHorizontal : sbVertical; }
    void SetKind(TScrollBarKind kind) { setOrientation(kind == sbHorizontal ? Qt::Horizontal : Qt::Vertical); }
    int Min() const { return min_; }
    int Max() const { return max_; }
    int PageSize() const { return pageSize_; }
    void SetMin(int v) { SetParams(Position(), v, max_); }
    void SetMax(int v) { SetParams(Position(), min_, v); }
    void SetPageSize(int v);
    void SetParams(int position, int min, int max);
    int Position() const { return value(); }
    void SetPosition(int position) { setValue(position); }
    int SmallChange() const { return singleStep(); }
    void SetSmallChange(int v) { setSingleStep(v); }
    int LargeChange() const { return largeChange_; }
    void SetLargeChange(int v);

    TNotifyEvent OnChange;
    TScrollEvent OnScroll;

private:
    void ApplyRange();
    void Scrolled(TScrollCode code);

    int min_ = 0;
    int max_ = 100;
    int pageSize_ = 0;
    int largeChange_ = 1;
};

class TProgressBar : public QProgressBar, public TControl {
public:
    explicit TProgressBar(QWidget* parent = nullptr);
    int Min() const { return minimum(); }
    int Max() const { return maximum(); }
    int Position() const { return value(); }
    void SetMin(int v) { setMinimum(v); }
    void SetMax(int v) { setMaximum(v); }
    void SetPosition(int v) { setValue(v < minimum() ? minimum() : (v > maximum() ? maximum() : v)); }
};

class TTabSheet;

class TPageControl : public QTabWidget, public TControl {
public:
    explicit TPageControl(QWidget* parent = nullptr);
    int PageCount() const { return count(); }
    TTabSheet* Pages(int index) const;
    TTabSheet* ActivePage() const;
    void SetActivePage(TTabSheet* page);
    int ActivePageIndex() const { return currentIndex(); }
    void SetActivePageIndex(int index);

    // Runs when the user picks another page.
    TNotifyEvent OnChange;

private:
    bool quiet_ = false;
};

class TTabSheet : public QWidget, public TControl {
public:
    TTabSheet(TPageControl* pageControl, const QString& caption);
    QString Caption() const;
    void SetCaption(const QString& caption);
    int PageIndex() const;

private:
    TPageControl* pageControl_;
};

class TTimer : public QObject, public TObject {
public:
    // Enabled with 1000 ms, as the class library makes it.
    explicit TTimer(QObject* owner = nullptr);
    int Interval() const { return interval_; }
    void SetInterval(int ms);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    TNotifyEvent OnTimer;

private:
    void Update();

    QTimer timer_;
    int interval_ = 1000;
    bool enabled_ = true;
};

// The application's ProcessMessages: handles the pending window events.
void ProcessMessages();
// Size of the primary screen in pixels.
int ScreenWidth();
int ScreenHeight();
// Mouse cursor position in screen coordinates.
TPoint MouseCursorPos();
