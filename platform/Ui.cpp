/*
 * Presents Qt widgets as controls that report to optional handler fields such as OnClick and
 * OnChange. Each control is a Qt widget that also hands itself to TControl, which does the shared
 * work on position, size, font and colour through widget_. Qt signals and overridden events are
 * translated into handler calls, after a test that a handler is set. A button first gives its
 * result to the form around it and then runs its handler; a modal form ends by a queued call, so
 * the handler can still change that result. List boxes and page controls raise quiet_ while their
 * own methods change the selection, which keeps those changes from reaching the handlers.
 */
#include "platform/Ui.h"

#include "platform/Dialogs.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>

#include <algorithm>

namespace {

TShiftState ShiftFrom(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    TShiftState s;
    if (modifiers & Qt::ShiftModifier) s << ssShift;
    if (modifiers & Qt::AltModifier) s << ssAlt;
    if (modifiers & Qt::ControlModifier) s << ssCtrl;
    if (buttons & Qt::LeftButton) s << ssLeft;
    if (buttons & Qt::RightButton) s << ssRight;
    if (buttons & Qt::MiddleButton) s << ssMiddle;
    return s;
}

// False for other buttons, such as the side ones; out is then unset, so callers return before
// using it.
bool ButtonFrom(Qt::MouseButton button, TMouseButton& out)
{
    switch (button) {
    case Qt::LeftButton: out = mbLeft; return true;
    case Qt::RightButton: out = mbRight; return true;
    case Qt::MiddleButton: out = mbMiddle; return true;
    default: return false;
    }
}

QPoint EventPos(const QMouseEvent* e) { return e->position().toPoint(); }

}  // namespace

// --- TControl --------------------------------------------------------------

int TControl::Left() const { return widget_->x(); }
int TControl::Top() const { return widget_->y(); }
// A window is measured with its frame and title bar, a child widget has none. SetWidth and
// SetHeight take the same measure.
int TControl::Width() const { return widget_->isWindow() ? widget_->frameGeometry().width() : widget_->width(); }
int TControl::Height() const { return widget_->isWindow() ? widget_->frameGeometry().height() : widget_->height(); }

void TControl::SetLeft(int left) { widget_->move(left, widget_->y()); }
void TControl::SetTop(int top) { widget_->move(widget_->x(), top); }

void TControl::SetWidth(int width)
{
    // resize() sets the inner size, so the frame's share is taken off first: a window 216 wide
    // outside and 200 inside has a frame of 16, and SetWidth(400) resizes it to 384.
    const int frame = widget_->isWindow() ? widget_->frameGeometry().width() - widget_->width() : 0;
    widget_->resize(std::max(0, width - frame), widget_->height());
}

void TControl::SetHeight(int height)
{
    const int frame = widget_->isWindow() ? widget_->frameGeometry().height() - widget_->height() : 0;
    widget_->resize(widget_->width(), std::max(0, height - frame));
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    // For a window, move() places the corner of the frame, which agrees with the sizes that
    // include the frame.
    widget_->move(left, top);
    SetWidth(width);
    SetHeight(height);
}

// The client size is what resize() takes, so no frame is subtracted.
void TControl::SetClientWidth(int width) { widget_->resize(std::max(0, width), widget_->height()); }
void TControl::SetClientHeight(int height) { widget_->resize(widget_->width(), std::max(0, height)); }

TPoint TControl::ClientToScreen(TPoint p) const
{
    const QPoint g = widget_->mapToGlobal(QPoint(p.x, p.y));
    return Point(g.x(), g.y());
}

TPoint TControl::ScreenToClient(TPoint p) const
{
    const QPoint c = widget_->mapFromGlobal(QPoint(p.x, p.y));
    return Point(c.x(), c.y());
}

void TControl::SetParent(QWidget* parent)
{
    // Qt hides a widget that changes parents; the control keeps its flag.
    const bool shown = !widget_->isHidden();
    widget_->setParent(parent);
    if (shown) widget_->show();
}

void TControl::SetFont(const TFont& font)
{
    widget_->setFont(font.ToQFont());
    QPalette pal = widget_->palette();
    const QColor c = ColorToQColor(font.Color);
    // Widgets draw their text with different roles: labels use WindowText, buttons ButtonText and
    // edit fields Text.
    pal.setColor(QPalette::WindowText, c);
    pal.setColor(QPalette::ButtonText, c);
    pal.setColor(QPalette::Text, c);
    widget_->setPalette(pal);
}

void TControl::SetColor(TColor color)
{
    QPalette pal = widget_->palette();
    pal.setColor(QPalette::Window, ColorToQColor(color));
    widget_->setPalette(pal);
    // A child widget does not paint its Window colour by itself; without this the new colour might
    // not show.
    widget_->setAutoFillBackground(true);
}

// --- TForm -------------------------------------------------------------------

TForm::TForm(QWidget* owner) : QDialog(owner), TControl(this) {}

int TForm::ShowModal()
{
    // Cleared so that a result left from an earlier showing cannot count for this one.
    modalResult_ = mrNone;
    inModal_ = true;
    NotifyModalFormStarting(this);
    const int r = exec();
    inModal_ = false;
    // exec() blocks in its own event loop until the dialog ends. An end without a result is
    // reported as mrCancel.
    modalResult_ = r == mrNone ? mrCancel : r;
    return modalResult_;
}

void TForm::SetModalResult(int result)
{
    modalResult_ = result;
    // Outside a modal showing the result is only stored. Setting mrNone queues nothing, and it
    // also stops a close already queued, which looks at modalResult_ again when it runs.
    if (result == mrNone || !inModal_) return;
    // Closing waits for the running handler to return, so that it can still
    // take the result back (as the class library's modal loop checks only
    // between messages).
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Both values are read when the call runs, not when it was queued: the form may have
            // ended by then, and of several results set in one handler the last one wins.
            if (inModal_ && modalResult_ != mrNone) done(modalResult_);
        },
        Qt::QueuedConnection);
}

// A modal form ends by the queued route of SetModalResult; any other form is hidden, not
// destroyed.
void TForm::Close()
{
    if (inModal_)
        SetModalResult(mrCancel);
    else
        hide();
}

// QDialog calls this when the user closes the window. The base version would end with QDialog's
// own rejected code; here the caller of ShowModal gets mrCancel, and at once rather than queued.
void TForm::reject()
{
    if (inModal_) {
        modalResult_ = mrCancel;
        done(mrCancel);
    } else {
        hide();
    }
}

void TForm::CenterOver(const QWidget* owner)
{
    // The position of a child widget is relative to its parent, so it is mapped to the screen; a
    // window's frame geometry is in screen coordinates already.
    QRect area;
    if (owner)
        area = owner->isWindow() ? owner->frameGeometry() : QRect(owner->mapToGlobal(QPoint(0, 0)), owner->size());
    else if (const QScreen* s = QGuiApplication::primaryScreen())
        area = s->availableGeometry();
    else
        return;
    // An area 1000 wide at x 100 puts a form 400 wide at 100 + 600 / 2 = 400. The form's size must
    // be final before this, as later resizing does not centre it again.
    move(area.x() + (area.width() - Width()) / 2, area.y() + (area.height() - Height()) / 2);
}

void TForm::keyPressEvent(QKeyEvent* event)
{
    // A key arrives here only when the focused child did not take it. Enter goes to the focused
    // button, or else to the first usable default button; Escape goes to the first usable cancel
    // button.
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        TButton* target = nullptr;
        if (key != Qt::Key_Escape) target = dynamic_cast<TButton*>(focusWidget());
        if (!target) {
            for (QPushButton* b : findChildren<QPushButton*>()) {
                auto* t = dynamic_cast<TButton*>(b);
                // findChildren goes through all levels and so also finds buttons of other forms
                // owned by this one; GetParentForm leaves those out.
                if (!t || GetParentForm(t) != this || !t->isVisible() || !t->isEnabled()) continue;
                if (key == Qt::Key_Escape ? t->Cancel() : t->Default()) {
                    target = t;
                    break;
                }
            }
        }
        if (target) target->Click();
        // Accepted even when no button matched. Other keys go to QWidget, not QDialog, so
        // QDialog's own handling of Enter and Escape never runs.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Null also when the control's window is not a TForm.
TForm* GetParentForm(QWidget* control) { return control ? dynamic_cast<TForm*>(control->window()) : nullptr; }

// --- simple controls -----------------------------------------------------------

TPanel::TPanel(QWidget* parent) : QFrame(parent), TControl(this) { setFrameShape(QFrame::NoFrame); }

void TPanel::mousePressEvent(QMouseEvent* e)
{
    // A click needs both press and release on the panel, so the press is remembered until the
    // button comes up.
    if (e->button() == Qt::LeftButton) leftPressed_ = true;
    QFrame::mousePressEvent(e);
}

void TPanel::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && leftPressed_) {
        leftPressed_ = false;
        // Releasing outside the panel cancels the click. After OnClick nothing of the panel is
        // touched, so a handler may have destroyed it.
        if (rect().contains(EventPos(e)) && OnClick) {
            OnClick(this);
            return;
        }
    }
    QFrame::mouseReleaseEvent(e);
}

TGroupBox::TGroupBox(QWidget* parent, const QString& caption) : QGroupBox(caption, parent), TControl(this) {}

TScrollBox::TScrollBox(QWidget* parent) : QScrollArea(parent), TControl(this)
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    // The content keeps the size its controls need; the box scrolls over it.
    setWidgetResizable(false);
    // Child controls belong to this inner widget, not to the box. It stays 1 by 1 until FitContent
    // measures them, so FitContent is called after controls are added, moved or hidden.
    auto* content = new QWidget;
    content->resize(1, 1);
    setWidget(content);
}

void TScrollBox::SetHorzScrollBarVisible(bool visible)
{
    setHorizontalScrollBarPolicy(visible ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TScrollBox::SetVertScrollBarTracking(bool tracking)
{
    verticalScrollBar()->setTracking(tracking);
}

void TScrollBox::FitContent()
{
    // Starting from one pixel at the origin keeps the content from being empty and measures from
    // its top left corner, even when the first child lies further in.
    QRect bounds(0, 0, 1, 1);
    // isHidden() is asked rather than isVisible(), because the children of a box not yet on the
    // screen are not visible but still need room.
    for (QObject* child : widget()->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isHidden()) bounds = bounds.united(w->geometry());
    // QRect::right() is the last pixel inside: a child at x 10 with width 50 ends at 59, so the
    // content becomes 60 wide.
    widget()->resize(bounds.right() + 1, bounds.bottom() + 1);
}

TImage::TImage(QWidget* parent) : QWidget(parent), TControl(this)
{
    // Without tracking, Qt sends moves only while a button is down.
    setMouseTracking(true);
    // Drawing on the bitmap repaints the control through this handler, so callers need not ask for
    // an update.
    picture_.Bitmap()->OnChange = [this] { update(); };
}

TCanvas* TImage::Canvas()
{
    TBitmap* b = picture_.Bitmap();
    // An empty bitmap takes the control's size on first use, so there is something to draw on.
    // Later resizing of the control leaves the bitmap as it is, and a control without a size gets
    // no bitmap area yet.
    if (b->Empty() && width() > 0 && height() > 0) b->SetSize(width(), height());
    return b->Canvas();
}

void TImage::SetStretch(bool stretch)
{
    stretch_ = stretch;
    update();
}

void TImage::paintEvent(QPaintEvent*)
{
    const QImage& img = picture_.Bitmap()->Image();
    if (img.isNull()) return;
    QPainter p(this);
    if (stretch_)
        p.drawImage(rect(), img);
    else
        p.drawImage(QPoint(0, 0), img);
}

void TImage::mousePressEvent(QMouseEvent* e)
{
    TMouseButton b;
    // The event is not passed to QWidget, which would ignore it and let it travel on to the
    // parent.
    if (!ButtonFrom(e->button(), b)) return;
    if (b == mbLeft) leftPressed_ = true;
    const QPoint p = EventPos(e);
    if (OnMouseDown) OnMouseDown(this, b, ShiftFrom(e->buttons(), e->modifiers()), p.x(), p.y());
}

void TImage::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint p = EventPos(e);
    if (OnMouseMove) OnMouseMove(this, ShiftFrom(e->buttons(), e->modifiers()), p.x(), p.y());
}

void TImage::mouseReleaseEvent(QMouseEvent* e)
{
    TMouseButton b;
    if (!ButtonFrom(e->button(), b)) return;
    const QPoint p = EventPos(e);
    // OnClick runs before OnMouseUp and may destroy the image; the guarded pointer turns null
    // then, and the rest is skipped.
    QPointer<TImage> self(this);
    if (b == mbLeft && leftPressed_) {
        leftPressed_ = false;
        if (rect().contains(p) && OnClick) OnClick(this);
        if (!self) return;
    }
    // On a release, Qt's buttons() no longer holds the button let go, so the shift state names
    // only those still down.
    if (OnMouseUp) OnMouseUp(this, b, ShiftFrom(e->buttons(), e->modifiers()), p.x(), p.y());
}

void TImage::mouseDoubleClickEvent(QMouseEvent* e)
{
    TMouseButton b;
    if (!ButtonFrom(e->button(), b)) return;
    const QPoint p = EventPos(e);
    QPointer<TImage> self(this);
    leftPressed_ = false;  // the release after a double click is no click
    if (b == mbLeft && OnDblClick) {
        OnDblClick(this);
        if (!self) return;
    }
    // Qt delivers the second press of a double click as this event alone, so OnMouseDown is called
    // from here, marked with ssDouble; otherwise that press would go unreported.
    if (OnMouseDown) OnMouseDown(this, b, ShiftFrom(e->buttons(), e->modifiers()) << ssDouble, p.x(), p.y());
}

TLabel::TLabel(QWidget* parent, const QString& caption) : QLabel(caption, parent), TControl(this) {}

TButton::TButton(QWidget* parent, const QString& caption) : QPushButton(caption, parent), TControl(this)
{
    // The form handles Enter and Escape itself (TForm::keyPressEvent).
    setAutoDefault(false);
    // Mouse and keyboard clicks both end in Click, which the form also calls directly for Enter
    // and Escape.
    connect(this, &QPushButton::clicked, this, [this] { Click(); });
}

void TButton::Click()
{
    // The result is set before the handler runs, so the handler can replace it or keep the form
    // open with SetModalResult(mrNone).
    if (TForm* form = GetParentForm(this)) form->SetModalResult(modalResult_);
    if (OnClick) OnClick(this);
}

TEdit::TEdit(QWidget* parent) : QLineEdit(parent), TControl(this)
{
    // textChanged also follows changes made by code, so OnChange runs for those as well.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (OnChange) OnChange(this);
    });
}

namespace {

// The character the class library's key-press event gets for a key, or 0.
QChar KeyPressChar(const QKeyEvent* e)
{
    // These keys are matched by code first and yield fixed control characters, whatever text the
    // event carries.
    const int key = e->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) return QChar(u'\r');
    if (key == Qt::Key_Backspace) return QChar(u'\b');
    if (key == Qt::Key_Escape) return QChar(27);
    if (e->modifiers() & Qt::ControlModifier) {
        // Ctrl with a letter gives its place in the alphabet: Ctrl+C is 3, Ctrl+V is 22.
        if (key >= Qt::Key_A && key <= Qt::Key_Z) return QChar(char16_t(key - Qt::Key_A + 1));
        return QChar();
    }
    const QString text = e->text();
    // Arrow and function keys carry no printable text and give 0, as does a character that takes
    // two UTF-16 units.
    return text.size() == 1 && text[0].isPrint() ? text[0] : QChar();
}

}  // namespace

void TEdit::keyPressEvent(QKeyEvent* event)
{
    QChar key = KeyPressChar(event);
    if (!key.isNull() && OnKeyPress) {
        OnKeyPress(this, key);
        // A handler that sets the key to null swallows it: the edit field never sees the event.
        if (key.isNull()) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TEdit::focusOutEvent(QFocusEvent* event)
{
    // The base class goes first, so the field has finished losing the focus when OnExit runs. Qt
    // sends this event also when the whole window loses the focus.
    QLineEdit::focusOutEvent(event);
    if (OnExit) OnExit(this);
}

TCheckBox::TCheckBox(QWidget* parent, const QString& caption) : QCheckBox(caption, parent), TControl(this)
{
    // toggled also follows a change made by code, so OnClick runs then too, but not when the state
    // stays the same.
    connect(this, &QCheckBox::toggled, this, [this] {
        if (OnClick) OnClick(this);
    });
}

TRadioButton::TRadioButton(QWidget* parent, const QString& caption) : QRadioButton(caption, parent), TControl(this)
{
    // Runs on becoming checked, from a click or from code, never on the
    // unchecking of a sibling.
    connect(this, &QRadioButton::toggled, this, [this](bool on) {
        if (on && OnClick) OnClick(this);
    });
}

void TRadioButton::SetChecked(bool checked)
{
    // Qt refuses to uncheck the checked button of an exclusive group, so the exclusive rule is
    // lifted for this one change and then restored.
    if (!checked && isChecked() && autoExclusive()) {
        setAutoExclusive(false);
        setChecked(false);
        setAutoExclusive(true);
        return;
    }
    setChecked(checked);
}

// --- TListBox ------------------------------------------------------------------

TListBox::TListBox(QWidget* parent) : QListWidget(parent), TControl(this)
{
    // OnClick follows the current row, so the arrow keys raise it too, while clicking the row that
    // is already current does not.
    connect(this, &QListWidget::currentRowChanged, this, [this](int) {
        if (!quiet_ && OnClick) OnClick(this);
    });
    connect(this, &QListWidget::itemDoubleClicked, this, [this] {
        if (OnDblClick) OnDblClick(this);
    });
}

void TListBox::Add(const QString& text) { addItem(text); }

void TListBox::Insert(int index, const QString& text) { insertItem(index, text); }

void TListBox::Delete(int index)
{
    if (index < 0 || index >= count()) return;
    // Removing the current row makes Qt choose another one, which would otherwise look like a
    // click.
    quiet_ = true;
    // takeItem only detaches the item and hands over its ownership, so it is deleted here.
    delete takeItem(index);
    quiet_ = false;
}

void TListBox::Clear()
{
    quiet_ = true;
    clear();
    quiet_ = false;
}

QString TListBox::Strings(int index) const
{
    const QListWidgetItem* it = item(index);
    return it ? it->text() : QString();
}

void TListBox::SetItemIndex(int index)
{
    quiet_ = true;
    // An index out of range clears the current row instead of being ignored.
    setCurrentRow(index >= 0 && index < count() ? index : -1);
    quiet_ = false;
}

void TListBox::SetSorted(bool sorted)
{
    setSortingEnabled(sorted);
    // The setting covers items added later; those already in the list are sorted here.
    if (sorted) sortItems();
}

int TListBox::TopIndex() const
{
    // The topmost row is the one under a point just inside the corner; an empty list gives 0.
    const QModelIndex top = indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : 0;
}

void TListBox::SetTopIndex(int index)
{
    // Rows near the end may not reach the top, as the list does not scroll past its last row.
    if (QListWidgetItem* it = item(index)) scrollToItem(it, QAbstractItemView::PositionAtTop);
}

// --- TScrollBar ----------------------------------------------------------------

TScrollBar::TScrollBar(QWidget* parent, TScrollBarKind kind)
    : QScrollBar(kind == sbHorizontal ? Qt::Horizontal : Qt::Vertical, parent), TControl(this)
{
    setTracking(true);
    // Gives the Qt scroll bar the range held in the members from the start.
    ApplyRange();
    connect(this, &QScrollBar::valueChanged, this, [this] {
        if (OnChange) OnChange(this);
    });
    // Qt sends actionTriggered after moving sliderPosition but before changing the value, so
    // OnScroll runs ahead of OnChange and can still correct the position.
    connect(this, &QScrollBar::actionTriggered, this, [this](int action) {
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: Scrolled(scLineDown); break;
        case QAbstractSlider::SliderSingleStepSub: Scrolled(scLineUp); break;
        case QAbstractSlider::SliderPageStepAdd: Scrolled(scPageDown); break;
        case QAbstractSlider::SliderPageStepSub: Scrolled(scPageUp); break;
        case QAbstractSlider::SliderToMinimum: Scrolled(scTop); break;
        case QAbstractSlider::SliderToMaximum: Scrolled(scBottom); break;
        case QAbstractSlider::SliderMove: Scrolled(scTrack); break;
        default: break;
        }
    });
    connect(this, &QScrollBar::sliderReleased, this, [this] {
        // Letting go of the slider reports the final position first, then the end of the
        // scrolling.
        Scrolled(scPosition);
        Scrolled(scEndScroll);
    });
}

void TScrollBar::ApplyRange()
{
    // max_ is the last unit shown, not the last position: with 0 to 99 and a page of 10 the top
    // position is 90, which shows 90 to 99. A page larger than the range leaves min_ as the only
    // position.
    int top = pageSize_ > 0 ? max_ - pageSize_ + 1 : max_;
    if (top < min_) top = min_;
    setRange(min_, top);
    setPageStep(pageSize_ > 0 ? pageSize_ : largeChange_);
}

void TScrollBar::SetPageSize(int v)
{
    pageSize_ = std::max(0, v);
    ApplyRange();
}

void TScrollBar::SetParams(int position, int min, int max)
{
    min_ = min;
    max_ = std::max(min, max);
    // The range comes first because setValue clamps to it: going from 0..10 to 0..100 with
    // position 50, the other order would stop at 10.
    ApplyRange();
    setValue(position);
}

void TScrollBar::SetLargeChange(int v)
{
    largeChange_ = std::max(1, v);
    ApplyRange();
}

void TScrollBar::Scrolled(TScrollCode code)
{
    if (!OnScroll) return;
    int pos = sliderPosition();
    OnScroll(this, code, pos);
    // pos goes to the handler as a variable it can change; only a changed one is written back.
    if (pos != sliderPosition()) setSliderPosition(pos);
}

TProgressBar::TProgressBar(QWidget* parent) : QProgressBar(parent), TControl(this)
{
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
}

// --- TPageControl --------------------------------------------------------------

TPageControl::TPageControl(QWidget* parent) : QTabWidget(parent), TControl(this)
{
    connect(this, &QTabWidget::currentChanged, this, [this] {
        if (!quiet_ && OnChange) OnChange(this);
    });
}

// Null for an index out of range, or for a page that is not a TTabSheet.
TTabSheet* TPageControl::Pages(int index) const { return dynamic_cast<TTabSheet*>(widget(index)); }

TTabSheet* TPageControl::ActivePage() const { return dynamic_cast<TTabSheet*>(currentWidget()); }

void TPageControl::SetActivePage(TTabSheet* page)
{
    if (!page) return;
    // quiet_ keeps OnChange for page changes that do not come from this class's own setters.
    quiet_ = true;
    setCurrentWidget(page);
    quiet_ = false;
}

void TPageControl::SetActivePageIndex(int index)
{
    quiet_ = true;
    setCurrentIndex(index);
    quiet_ = false;
}

TTabSheet::TTabSheet(TPageControl* pageControl, const QString& caption)
    : QWidget(nullptr), TControl(this), pageControl_(pageControl)
{
    if (!pageControl_) return;
    // Adding the first page makes it current; that is no user's choice.
    const int keep = pageControl_->ActivePageIndex();
    // Blocking covers only the signals of the page control itself, so OnChange stays silent while
    // the tab bar and the shown page still follow.
    pageControl_->blockSignals(true);
    pageControl_->addTab(this, caption);
    // keep is -1 for the first page, which then simply stays current.
    if (keep >= 0) pageControl_->setCurrentIndex(keep);
    pageControl_->blockSignals(false);
}

QString TTabSheet::Caption() const { return pageControl_ ? pageControl_->tabText(PageIndex()) : QString(); }

void TTabSheet::SetCaption(const QString& caption)
{
    if (pageControl_) pageControl_->setTabText(PageIndex(), caption);
}

// Looked up on each call rather than stored, so it stays right when pages are added or removed
// before this one.
int TTabSheet::PageIndex() const { return pageControl_ ? pageControl_->indexOf(const_cast<TTabSheet*>(this)) : -1; }

// --- TTimer --------------------------------------------------------------------

TTimer::TTimer(QObject* owner) : QObject(owner)
{
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (OnTimer) OnTimer(this);
    });
    Update();
}

void TTimer::SetInterval(int ms)
{
    interval_ = ms;
    Update();
}

void TTimer::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    Update();
}

void TTimer::Update()
{
    // Starting a running timer begins its interval anew, so each setter call restarts the wait. An
    // interval of 0 stops it, where Qt would fire on every pass of the event loop.
    if (enabled_ && interval_ > 0)
        timer_.start(interval_);
    else
        timer_.stop();
}

// --- application ---------------------------------------------------------------

void ProcessMessages() { QCoreApplication::processEvents(); }

int ScreenWidth()
{
    // The size covers the whole primary screen, including any task bar, unlike the area CenterOver
    // uses. Without a screen it is 0.
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().width() : 0;
}

int ScreenHeight()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 0;
}

TPoint MouseCursorPos()
{
    // In screen coordinates; ScreenToClient turns them into those of a control.
    const QPoint p = QCursor::pos();
    return Point(p.x(), p.y());
}
