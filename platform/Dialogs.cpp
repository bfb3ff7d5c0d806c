#include "platform/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QHash>
#include <QMessageBox>
#include <QPushButton>

#include <vector>

namespace {

std::shared_ptr<TDialogResponder>& Responder()
{
    static std::shared_ptr<TDialogResponder> responder;
    return responder;
}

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
        buttons.emplace_back(box.addButton(sb), id);
    }
    const int def = r.DefaultButton >= 0 && r.DefaultButton < int(buttons.size()) ? r.DefaultButton : 0;
    box.setDefaultButton(static_cast<QPushButton*>(buttons[std::size_t(def)].first));
    // Escape and the close box answer as Windows does: Cancel where there is
    // one, OK on a lone OK; a Yes/No box cannot be dismissed that way.
    for (const auto& [button, id] : buttons)
        if (id == IDCANCEL || (answers.size() == 1 && id == IDOK)) box.setEscapeButton(button);
    box.exec();
    for (const auto& [button, id] : buttons)
        if (box.clickedButton() == button) return id;
    return answers.contains(IDCANCEL) ? IDCANCEL : r.DefaultAnswer();
}

bool RealFileDialog(const TFileDialogRequest& r, QString& path)
{
    QFileDialog dlg(r.Owner, r.Title, r.InitialDir);
    dlg.setAcceptMode(r.Kind == TFileDialogKind::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(r.Kind == TFileDialogKind::Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList filters = ConvertFileFilter(r.Filter);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        const int index = r.FilterIndex >= 1 && r.FilterIndex <= filters.size() ? r.FilterIndex - 1 : 0;
        dlg.selectNameFilter(filters.at(index));
    }
    if (!r.DefaultExt.isEmpty()) dlg.setDefaultSuffix(r.DefaultExt);
    if (!r.FileName.isEmpty()) dlg.selectFile(r.FileName);
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !r.OverwritePrompt);
    if (dlg.exec() != QDialog::Accepted) return false;
    const QStringList chosen = dlg.selectedFiles();
    if (chosen.isEmpty()) return false;
    path = chosen.first();
    return true;
}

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

int TMessageRequest::DefaultAnswer() const
{
    const QList<int> answers = Answers();
    return DefaultButton >= 0 && DefaultButton < answers.size() ? answers.at(DefaultButton) : answers.first();
}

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
    r.DefaultButton = def < r.Answers().size() ? def : 0;
    r.Topmost = (flags & MB_TOPMOST) != 0;
    return r;
}

QStringList ConvertFileFilter(const QString& filter)
{
    QStringList out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString label = parts.at(i).trimmed();
        const QString patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        // Qt reads the patterns from the last parentheses of the label.
        if (label.endsWith(QLatin1Char(')')) && label.contains(QLatin1Char('(')))
            label = label.left(label.lastIndexOf(QLatin1Char('('))).trimmed();
        out << (label.isEmpty() ? QString() : label + QLatin1Char(' ')) + QLatin1Char('(') + patterns +
                   QLatin1Char(')');
    }
    return out;
}

void SetDialogResponder(std::shared_ptr<TDialogResponder> responder) { Responder() = std::move(responder); }

TDialogResponder* CurrentDialogResponder() { return Responder().get(); }

int ShowMessageBox(const TMessageRequest& request)
{
    if (std::shared_ptr<TDialogResponder> r = Responder()) {
        const int answer = r->Message(request);
        return request.Answers().contains(answer) ? answer : request.DefaultAnswer();
    }
    return RealMessageBox(request);
}

int MessageBox(QWidget* owner, const QString& text, const QString& caption, UINT flags)
{
    return ShowMessageBox(DecodeMessageBox(owner, text, caption, flags));
}

bool ExecuteFileDialog(const TFileDialogRequest& request, QString& path)
{
    if (std::shared_ptr<TDialogResponder> r = Responder()) {
        QString chosen;
        if (!r->FileDialog(request, chosen) || chosen.isEmpty()) return false;
        path = chosen;
        return true;
    }
    return RealFileDialog(request, path);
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

bool TOpenDialog::Execute()
{
    QString path;
    if (!ExecuteFileDialog(Request(), path)) return false;
    FileName = path;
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

TScopedCursor::TScopedCursor(TCursor cursor) : previous_(ScreenCursor()) { SetScreenCursor(cursor); }

TScopedCursor::~TScopedCursor() { SetScreenCursor(previous_); }
