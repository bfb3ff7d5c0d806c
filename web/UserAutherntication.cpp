/*
 * Asks for the web user code in a modal dialog and hands it back to the caller. Key presses are
 * filtered by character and every text change is cut to length, while OK tests the length alone.
 * The accepted text passes through UserCode, from which RunUserAuthernticationForm copies it once
 * the dialog has closed.
 */
#include "web/UserAutherntication.h"

#include "mainwindow/Main.h"

#include <QShowEvent>

#include <algorithm>

TUserAuthernticationForm* UserAuthernticationForm = nullptr;

namespace {
constexpr int kUserCodeLength = 8;
}  // namespace

bool IsAcceptableUserCode(const QString& code)
{
    // Typing lets only digits and lower-case letters through; a pasted code
    // is taken as it is. Where it goes into an address or a server path it
    // is checked and encoded there (UsableWebUserCode).
    return code.size() == kUserCodeLength;
}

TUserAuthernticationForm::TUserAuthernticationForm(QWidget* Owner) : TForm(Owner)
{
    setObjectName(QStringLiteral("UserAuthernticationForm"));
    SetClientWidth(315);
    SetClientHeight(177);
    setWindowFlag(Qt::Tool);
    SetColor(clBtnFace);
    SetFont(TFont{QStringLiteral("Tahoma"), -11});
    OKBtn = new TButton(this, QStringLiteral("OK"));
    OKBtn->SetBounds(116, 131, 77, 27);
    OKBtn->SetDefault(true);
    OKBtn->OnClick = std::bind_front(&TUserAuthernticationForm::OKBtnClick, this);
    GroupBox1 = new TGroupBox(this, QStringLiteral("ユーザ認証"));
    GroupBox1->SetBounds(16, 16, 281, 97);
    Label1 = new TLabel(GroupBox1, QStringLiteral("オペレーションコード："));
    Label1->SetBounds(16, 29, 250, 16);
    CodeEdit = new TEdit(GroupBox1);
    CodeEdit->SetBounds(56, 48, 185, 21);
    // The stored code is filled in: it is shown masked, as a password is.
    CodeEdit->SetPasswordChar(u'*');
    CodeEdit->OnChange = std::bind_front(&TUserAuthernticationForm::CodeEditChange, this);
    CodeEdit->OnKeyPress = std::bind_front(&TUserAuthernticationForm::CodeEditKeyPress, this);
}

void TUserAuthernticationForm::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    if (!event->spontaneous()) FormShow(this);
}

void TUserAuthernticationForm::FormShow(TObject*)
{
    // A caption set by RunUserAuthernticationForm is kept; only an empty one is replaced by the
    // program's dialog name.
    if (Caption().isEmpty() && Mf) SetCaption(Mf->DialogName);
    CodeEdit->SetFocus();
}

void TUserAuthernticationForm::CodeEditKeyPress(TObject*, QChar& Key)
{
    const char16_t c = Key.unicode();
    // The control codes are Backspace (8) and Ctrl+C, Ctrl+V and Ctrl+X (3, 22, 24); without them
    // the filter would block editing and the clipboard keys.
    const bool passes = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || c == 8 || c == 3 || c == 22 || c == 24;
    if (!passes) Key = QChar();
}

void TUserAuthernticationForm::CodeEditChange(TObject*)
{
    const QString text = CodeEdit->Text();
    // Also ends the nested call if SetText below raises OnChange again, as the text then fits.
    if (text.size() <= kUserCodeLength) return;
    // Read before the text is replaced, which can move the caret. After a cut from 10 characters,
    // a caret at 10 goes to 8 and one at 3 stays at 3.
    const int caret = CodeEdit->SelStart();
    CodeEdit->SetText(text.left(kUserCodeLength));
    CodeEdit->SetSelStart(std::min(caret, kUserCodeLength));
}

void TUserAuthernticationForm::OKBtnClick(TObject*)
{
    const QString text = CodeEdit->Text();
    if (IsAcceptableUserCode(text)) {
        UserCode = text;
        SetModalResult(mrOk);
        return;
    }
    // mrNone keeps the dialog open, so the user can correct the code.
    SetModalResult(mrNone);
    CodeEdit->SetFocus();
}

int RunUserAuthernticationForm(QWidget* owner, const QString& caption, QString& code)
{
    TUserAuthernticationForm form(owner);
    form.SetCaption(caption);
    form.CodeEdit->SetText(code);
    form.CenterOver(owner);
    const int result = form.ShowModal();
    // On Cancel the caller's code stays as it was.
    if (result != mrCancel) code = form.UserCode;
    return result;
}
