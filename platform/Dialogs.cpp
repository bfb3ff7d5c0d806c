/*
 * Turns message-box, file-dialog and colour requests into answers, taken either from an installed
 * responder or from Qt dialogs built on the spot. The public functions look at one shared
 * responder slot first, and the Qt code runs only when that slot is empty. File choices from both
 * routes then pass through the same step that appends a missing extension. The screen cursor is
 * separate shared state: a current number and a table of registered cursors, mapped onto Qt's
 * override cursor. No lock guards either state, and Qt widgets belong to the GUI thread, so calls
 * belong there too.
 */
#include "platform/Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QHash>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

#include <vector>

namespace {

// The one slot for the responder, returned by reference so that the setter can assign through it.
// As a function-local static it is built on first use, so it also works during the start-up of
// other static objects.
std::shared_ptr<TDialogResponder>& Responder()
{
    static std::shared_ptr<TDialogResponder> responder;
    return responder;
}

// Builds the box from Answers() and maps the clicked button back to its ID. Qt may lay buttons out
// by role rather than in the order added, so positions are looked up in the buttons list and not
// on screen.
int RealMessageBox(const TMessageRequest& r)
{
    QMessageBox box(r.Owner);
    box.setWindowTitle(r.Caption);
    box.setText(r.Text);
    switch (r.Icon) {
    case TMsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case TMsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case TMsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case TMsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case TMsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    }
    // Set before exec(), because changing window flags hides a widget that is already shown.
    if (r.Topmost) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    const QList<int> answers = r.Answers();
    std::vector<std::pair<QAbstractButton*, int>> buttons;
    for (int id : answers) {
        QMessageBox::StandardButton sb = QMessageBox::Ok;
        switch (id) {
        case IDYES: sb = QMessageBox::Yes; break;
        case IDNO: sb = QMessageBox::No; break;
        case IDCANCEL: sb = QMessageBox::Cancel; break;
        default: sb = QMessageBox::Ok; break;
        }
        QPushButton* button = box.addButton(sb);
        // Qt's own captions are English unless a translation is loaded.
        button->setText(MessageButtonText(id));
        buttons.emplace_back(button, id);
    }
    // An index outside the list falls back to the first button, the same rule as in
    // DefaultAnswer(). With Yes and No, index 2 gives 0, so Yes is the default.
    const int def = r.DefaultButton >= 0 && r.DefaultButton < int(buttons.size()) ? r.DefaultButton : 0;
    box.setDefaultButton(static_cast<QPushButton*>(buttons[std::size_t(def)].first));
    // Escape and the close box answer as Windows does: Cancel where there is
    // one, OK on a lone OK; a Yes/No box cannot be dismissed that way.
    for (const auto& [button, id] : buttons)
        if (id == IDCANCEL || (answers.size() == 1 && id == IDOK)) box.setEscapeButton(button);
    box.exec();
    for (const auto& [button, id] : buttons)
        if (box.clickedButton() == button) return id;
    // Reached when the box closed with no listed button clicked: Cancel if the box has one,
    // otherwise the default button's result, so the caller gets an ID from Answers() in either
    // case.
    return answers.contains(IDCANCEL) ? IDCANCEL : r.DefaultAnswer();
}

// Runs Qt's dialog and fills choice only when a file was accepted. On false, choice is as the
// caller passed it.
bool RealFileDialog(const TFileDialogRequest& r, TFileDialogChoice& choice)
{
    QFileDialog dlg(r.Owner, r.Title, r.InitialDir);
    dlg.setAcceptMode(r.Kind == TFileDialogKind::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(r.Kind == TFileDialogKind::Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList filters = ConvertFileFilter(r.Filter);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        // FilterIndex counts from 1 and the Qt list from 0, so 2 selects filters.at(1). An index
        // outside the list selects the first type.
        const int index = r.FilterIndex >= 1 && r.FilterIndex <= filters.size() ? r.FilterIndex - 1 : 0;
        dlg.selectNameFilter(filters.at(index));
    }
    // The suffix follows the chosen type, so that the overwrite question
    // asks about the name that will be written.
    const auto suffixFor = [&r, filters](const QString& nameFilter) {
        // indexOf gives -1 for an unknown filter, which becomes 0 here, and the request's own
        // index is used instead.
        const int index = int(filters.indexOf(nameFilter)) + 1;
        return ChosenTypeExtension(r, index > 0 ? index : r.FilterIndex);
    };
    if (r.Kind == TFileDialogKind::Save) {
        // The signal connected below reports only later changes, so the suffix of the preselected
        // type has to be set by hand first.
        dlg.setDefaultSuffix(suffixFor(dlg.selectedNameFilter()));
        QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg,
                         [&dlg, suffixFor](const QString& f) { dlg.setDefaultSuffix(suffixFor(f)); });
    } else if (!r.DefaultExt.isEmpty()) {
        dlg.setDefaultSuffix(r.DefaultExt);
    }
    if (!r.FileName.isEmpty()) dlg.selectFile(r.FileName);
    // Qt's option has the opposite sense: it switches the overwrite question off.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !r.OverwritePrompt);
    if (dlg.exec() != QDialog::Accepted) return false;
    const QStringList chosen = dlg.selectedFiles();
    if (chosen.isEmpty()) return false;
    choice.Path = chosen.first();
    const int index = int(filters.indexOf(dlg.selectedNameFilter())) + 1;
    // Reported from 1 again, so that it indexes the "|" form of the filter as the request does.
    choice.FilterIndex = index > 0 ? index : r.FilterIndex;
    return true;
}

// The cursor number last set, and the cursors registered under numbers of the program's own.
struct CursorState {
    TCursor current = crDefault;
    QHash<int, QCursor> registered;
};

CursorState& Cursors()
{
    static CursorState state;
    return state;
}

QCursor CursorFor(TCursor id)
{
    // Registered cursors are looked up first, so registering one under a built-in number replaces
    // the built-in shape. Unknown numbers end as the arrow.
    if (auto it = Cursors().registered.constFind(id); it != Cursors().registered.constEnd()) return *it;
    switch (id) {
    case crCross: return QCursor(Qt::CrossCursor);
    case crIBeam: return QCursor(Qt::IBeamCursor);
    case crHourGlass: return QCursor(Qt::WaitCursor);
    case crAppStart: return QCursor(Qt::BusyCursor);
    case crHandPoint: return QCursor(Qt::PointingHandCursor);
    case crSizeAll: return QCursor(Qt::SizeAllCursor);
    default: return QCursor(Qt::ArrowCursor);
    }
}

}  // namespace

// Answers() has at least one entry for every button set, so first() is a valid fallback for an
// index out of range.
int TMessageRequest::DefaultAnswer() const
{
    const QList<int> answers = Answers();
    return DefaultButton >= 0 && DefaultButton < answers.size() ? answers.at(DefaultButton) : answers.first();
}

// The order is part of the contract: DefaultButton and the default-button bits of MessageBox flags
// are positions in this list.
QList<int> TMessageRequest::Answers() const
{
    switch (Buttons) {
    case TMsgButtons::OkCancel: return {IDOK, IDCANCEL};
    case TMsgButtons::YesNo: return {IDYES, IDNO};
    case TMsgButtons::YesNoCancel: return {IDYES, IDNO, IDCANCEL};
    case TMsgButtons::Ok: break;
    }
    return {IDOK};
}

// Values other than IDYES, IDNO and IDCANCEL get the OK caption.
QString MessageButtonText(int answer, CodePage cp)
{
    const bool chinese = cp == CodePage::CP936;
    switch (answer) {
    case IDYES: return chinese ? QString::fromUtf16(u"是") : QString::fromUtf16(u"はい");
    case IDNO: return chinese ? QString::fromUtf16(u"否") : QString::fromUtf16(u"いいえ");
    case IDCANCEL: return chinese ? QString::fromUtf16(u"取消") : QString::fromUtf16(u"キャンセル");
    default: return chinese ? QString::fromUtf16(u"确定") : QStringLiteral("OK");
    }
}

QTranslator* LoadToolkitTranslations(int windowsLanguage)
{
    const QString locale = windowsLanguage == 0   ? QStringLiteral("ja")
                           : windowsLanguage == 2 ? QStringLiteral("zh_CN")
                                                  : QString();
    // QTranslator is parented to the application and installed on it, so there must be one
    // already.
    if (locale.isEmpty() || !qApp) return nullptr;
    auto* translator = new QTranslator(qApp);
    if (!translator->load(QStringLiteral("qtbase_") + locale, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Deleted at once, since as a child of the application it would otherwise stay until exit.
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

// The flags are packed fields: button set in bits 0-3, icon in bits 4-7, default button in bits
// 8-11. For example 0x123 splits into 0x3 (Yes, No, Cancel), 0x20 (question icon) and 0x100,
// position 1, so No is the default.
TMessageRequest DecodeMessageBox(QWidget* owner, const QString& text, const QString& caption, UINT flags)
{
    TMessageRequest r;
    r.Owner = owner;
    r.Text = text;
    r.Caption = caption;
    switch (flags & 0xFu) {
    case MB_OKCANCEL: r.Buttons = TMsgButtons::OkCancel; break;
    case MB_YESNOCANCEL: r.Buttons = TMsgButtons::YesNoCancel; break;
    case MB_YESNO: r.Buttons = TMsgButtons::YesNo; break;
    // Button sets without a case here become a lone OK.
    default: r.Buttons = TMsgButtons::Ok; break;
    }
    switch (flags & 0xF0u) {
    case MB_ICONERROR: r.Icon = TMsgIcon::Error; break;
    case MB_ICONQUESTION: r.Icon = TMsgIcon::Question; break;
    case MB_ICONWARNING: r.Icon = TMsgIcon::Warning; break;
    case MB_ICONINFORMATION: r.Icon = TMsgIcon::Information; break;
    default: r.Icon = TMsgIcon::None; break;
    }
    const int def = int((flags & 0xF00u) >> 8);
    // Needs r.Buttons already decoded, because Answers() depends on it. MB_DEFBUTTON3 on a Yes/No
    // box gives position 2 of 2 entries and falls back to 0.
    r.DefaultButton = def < r.Answers().size() ? def : 0;
    r.Topmost = (flags & MB_TOPMOST) != 0;
    return r;
}

QStringList ConvertFileFilter(const QString& filter)
{
    QStringList out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Takes the parts in pairs, and a last description without patterns is dropped. An empty
    // filter splits into one empty part, so the result is an empty list and the dialog sets no
    // filters.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString label = parts.at(i).trimmed();
        const QString patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        // Qt reads the patterns from the last parentheses of the label.
        if (label.endsWith(QLatin1Char(')')) && label.contains(QLatin1Char('(')))
            label = label.left(label.lastIndexOf(QLatin1Char('('))).trimmed();
        // For example "JPEG|*.jpg;*.jpeg" becomes "JPEG (*.jpg *.jpeg)", as Qt separates patterns
        // by spaces. With an empty label only the parentheses remain.
        out << (label.isEmpty() ? QString() : label + QLatin1Char(' ')) + QLatin1Char('(') + patterns +
                   QLatin1Char(')');
    }
    return out;
}

QString ChosenTypeExtension(const TFileDialogRequest& request, int filterIndex)
{
    const QStringList parts = request.Filter.split(QLatin1Char('|'));
    // Patterns sit at the odd positions: type 1 at part 1, type 2 at part 3.
    const int at = 2 * (filterIndex - 1) + 1;
    if (filterIndex >= 1 && at < parts.size()) {
        // The type's first pattern, when it is a plain "*.ext".
        const QString first = parts.at(at).split(QLatin1Char(';'), Qt::SkipEmptyParts).value(0).trimmed();
        // The search for "*" starts at 1 to pass over the leading one. So "*.bmp" gives "bmp",
        // while "*.*" has a second star at position 2 and falls through to DefaultExt.
        if (first.startsWith(QStringLiteral("*.")) && first.size() > 2 && first.indexOf(QLatin1Char('*'), 1) < 0 &&
            !first.contains(QLatin1Char('?')))
            return first.mid(2);
    }
    return request.DefaultExt;
}

QString WithChosenExtension(const TFileDialogRequest& request, const QString& path, int filterIndex)
{
    if (request.Kind != TFileDialogKind::Save || path.isEmpty()) return path;
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    // Any dot in the name counts as an extension, so "my.scene" stays as it is. Only the last path
    // part is tested: "/a.b/pic" with type "*.bmp" becomes "/a.b/pic.bmp".
    if (name.isEmpty() || name.contains(QLatin1Char('.'))) return path;
    const QString ext = ChosenTypeExtension(request, filterIndex);
    return ext.isEmpty() ? path : path + QLatin1Char('.') + ext;
}

void SetDialogResponder(std::shared_ptr<TDialogResponder> responder) { Responder() = std::move(responder); }

TDialogResponder* CurrentDialogResponder() { return Responder().get(); }

int ShowMessageBox(const TMessageRequest& request)
{
    // The local shared_ptr keeps the responder alive during the call, even if it installs another
    // one or none meanwhile.
    if (std::shared_ptr<TDialogResponder> r = Responder()) {
        const int answer = r->Message(request);
        // A scripted answer the box could not give is replaced: IDCANCEL for a Yes/No box with
        // default position 0 comes back as IDYES.
        return request.Answers().contains(answer) ? answer : request.DefaultAnswer();
    }
    return RealMessageBox(request);
}

int MessageBox(QWidget* owner, const QString& text, const QString& caption, UINT flags)
{
    return ShowMessageBox(DecodeMessageBox(owner, text, caption, flags));
}

bool ExecuteFileDialog(const TFileDialogRequest& request, TFileDialogChoice& choice)
{
    // Filled locally and copied out only on success, so a cancelled dialog leaves the caller's
    // choice untouched.
    TFileDialogChoice chosen;
    chosen.FilterIndex = request.FilterIndex;
    if (std::shared_ptr<TDialogResponder> r = Responder()) {
        // A responder that accepts without naming a file counts as cancelled.
        if (!r->FileDialog(request, chosen.Path, chosen.FilterIndex) || chosen.Path.isEmpty()) return false;
    } else if (!RealFileDialog(request, chosen)) {
        return false;
    }
    // Leaves a name alone that already carries the suffix Qt added, since it contains a dot.
    chosen.Path = WithChosenExtension(request, chosen.Path, chosen.FilterIndex);
    choice = chosen;
    return true;
}

bool ExecuteFileDialog(const TFileDialogRequest& request, QString& path)
{
    TFileDialogChoice choice;
    if (!ExecuteFileDialog(request, choice)) return false;
    path = choice.Path;
    return true;
}

TFileDialogRequest TOpenDialog::Request() const
{
    TFileDialogRequest request;
    request.Kind = kind_;
    request.Owner = Owner;
    request.Title = Title;
    request.Filter = Filter;
    request.FilterIndex = FilterIndex;
    request.InitialDir = InitialDir;
    request.DefaultExt = DefaultExt;
    request.FileName = FileName;
    request.OverwritePrompt = (Options & ofOverwritePrompt) != 0;
    return request;
}

// Path and type are written back into the fields that Request() reads, so the next Execute starts
// from the last choice.
bool TOpenDialog::Execute()
{
    TFileDialogChoice choice;
    if (!ExecuteFileDialog(Request(), choice)) return false;
    FileName = choice.Path;
    FilterIndex = choice.FilterIndex;
    return true;
}

void NotifyModalFormStarting(TForm* form)
{
    if (std::shared_ptr<TDialogResponder> r = Responder()) r->ModalFormStarting(form);
}

TCursor ScreenCursor() { return Cursors().current; }

void SetScreenCursor(TCursor cursor)
{
    CursorState& s = Cursors();
    if (cursor == s.current) return;
    // Read before current is overwritten, since it decides among set, change and restore. From
    // default to hourglass sets the override, a nested cross changes it, unwinding changes it back
    // to hourglass, and the return to default restores.
    const bool wasSet = s.current != crDefault;
    s.current = cursor;
    if (!qApp) return;
    // One override cursor at most, so that restoring is a plain assignment.
    if (cursor == crDefault) {
        if (wasSet) QGuiApplication::restoreOverrideCursor();
    } else if (wasSet) {
        QGuiApplication::changeOverrideCursor(CursorFor(cursor));
    } else {
        QGuiApplication::setOverrideCursor(CursorFor(cursor));
    }
}

void RegisterScreenCursor(TCursor id, const QCursor& cursor) { Cursors().registered.insert(id, cursor); }

// previous_ is read in the initialiser list, before the body changes the cursor.
TScopedCursor::TScopedCursor(TCursor cursor) : previous_(ScreenCursor()) { SetScreenCursor(cursor); }

TScopedCursor::~TScopedCursor() { SetScreenCursor(previous_); }

bool ExecuteColorDialog(const TColorDialogRequest& request, TColor& color)
{
    if (TDialogResponder* responder = CurrentDialogResponder()) {
        // Starts as the request's colour, so a responder that accepts without writing one returns
        // the opening colour.
        TColor chosen = request.Color;
        if (!responder->ColorDialog(request, chosen)) return false;
        color = chosen;
        return true;
    }
    const QColor initial(GetRValue(COLORREF(request.Color)), GetGValue(COLORREF(request.Color)),
                         GetBValue(COLORREF(request.Color)));
    const QColor picked = QColorDialog::getColor(initial, request.Owner);
    // getColor reports a cancelled dialog as an invalid colour.
    if (!picked.isValid()) return false;
    color = TColor(RGB(picked.red(), picked.green(), picked.blue()));
    return true;
}
