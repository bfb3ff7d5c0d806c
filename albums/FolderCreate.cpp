/*
 * Asks for a folder name and leaves it as code-page bytes in FolderName. Showing the form empties
 * the edit field; OKBtnClick encodes the text, tests the bytes and either ends the dialog with
 * mrOk or shows a message and keeps it open. FolderName is written before the test, so callers may
 * use it only after mrOk.
 */
#include "albums/FolderCreate.h"

#include "mainwindow/Main.h"
#include "platform/AnsiCodec.h"
#include "platform/Dialogs.h"

#include <QShowEvent>

#include <cstring>

TFolderCreateForm* FolderCreateForm = nullptr;

namespace {

bool IsForbiddenAscii(char16_t c)
{
    switch (c) {
    case u'\\': case u'/': case u':': case u'*': case u'?': case u'"': case u'<': case u'>': case u'|':
        return true;
    default:
        return false;
    }
}

// Without a main window the dialog falls back to language 0, the Japanese texts.
int Language() { return Mf ? Mf->WindowsLanguage : 0; }

}  // namespace

QString ForbiddenNameCharMessage(int language)
{
    switch (language) {
    case 0: return QStringLiteral("\\ / : * ?  < > | の文字は使用できません");
    case 1: return QStringLiteral("The characters of \\ / : * ?  < > and | are not allowed.");
    case 2: return QStringLiteral("\\ / : * ?  < > | 的文字无法使用");
    default: return QString();
    }
}

bool HasForbiddenNameChar(const QByteArray& ansiName)
{
    for (qsizetype i = 0; i < ansiName.size(); ++i) {
        const auto byte = std::uint8_t(ansiName[i]);
        if (IsAnsiLeadByte(byte)) {
            // In Shift-JIS 表 is 0x95 0x5C: the lead byte skips 0x5C, which would otherwise count
            // as a backslash. A lead byte at the very end just ends the loop.
            ++i;  // the trail byte is part of the character
            continue;
        }
        if (byte < 0x80 && IsForbiddenAscii(char16_t(byte))) return true;
    }
    return false;
}

bool IsAcceptableFileName(const QString& name)
{
    if (name.isEmpty() || name == u"." || name == u"..") return false;
    // The test runs per UTF-16 unit. Halves of surrogate pairs lie far above the ASCII range, so
    // they never match.
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || IsForbiddenAscii(c.unicode())) return false;
    return true;
}

TFolderCreateForm::TFolderCreateForm(QWidget* Owner) : TForm(Owner)
{
    setObjectName(QStringLiteral("FolderCreateForm"));
    SetClientWidth(315);
    SetClientHeight(108);
    setWindowFlag(Qt::Tool);
    SetFont(TFont{});
    Label1 = new TLabel(this, QStringLiteral("作成するフォルダ名は？"));
    Label1->SetBounds(16, 12, 280, 16);
    FolderEdit = new TEdit(this);
    FolderEdit->SetBounds(16, 32, 273, 20);
    OKBtn = new TButton(this, QStringLiteral("OK"));
    OKBtn->SetBounds(140, 70, 77, 27);
    OKBtn->SetDefault(true);
    OKBtn->SetModalResult(mrOk);
    OKBtn->OnClick = std::bind_front(&TFolderCreateForm::OKBtnClick, this);
    CancelBtn = new TButton(this, QStringLiteral("ｷｬﾝｾﾙ"));
    CancelBtn->SetBounds(224, 70, 77, 27);
    CancelBtn->SetCancel(true);
    CancelBtn->SetModalResult(mrCancel);
    SetCaption(QStringLiteral("フォルダ作成"));
    const int language = Language();
    // Language 2 shares the English title and label, and only its cancel button differs. Other
    // values keep the Japanese captions set above.
    if (language == 1 || language == 2) {
        SetCaption(QStringLiteral("Create Folder"));
        Label1->SetCaption(QStringLiteral("Folder Name to Create"));
        CancelBtn->SetCaption(language == 1 ? QStringLiteral("Cancel") : QStringLiteral("取消"));
    }
}

void TFolderCreateForm::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    // A spontaneous show event comes from the window system, for example when a minimised window
    // is restored; it must not erase a name being typed.
    if (!event->spontaneous()) FormShow(this);
}

void TFolderCreateForm::FormShow(TObject*)
{
    FolderEdit->SetText(QString());
    FolderEdit->SetFocus();
}

void TFolderCreateForm::OKBtnClick(TObject*)
{
    // The cut keeps whole characters.
    std::memset(FolderName, 0, sizeof FolderName);
    // The limit of 259 bytes leaves the last byte of the cleared buffer as the terminating zero.
    const QByteArray bytes = AnsiEncodeLimited(FolderEdit->Text(), qsizetype(sizeof FolderName) - 1);
    std::memcpy(FolderName, bytes.constData(), std::size_t(bytes.size()));
    if (HasForbiddenNameChar(bytes)) {
        const QString text = ForbiddenNameCharMessage(Language());
        // A language without a message text still has the name refused, but silently.
        if (!text.isEmpty())
            MessageBox(this, text, Mf ? Mf->DialogName : QStringLiteral("TolvexViewer"),
                       MB_OK | MB_ICONWARNING | MB_TOPMOST);
        // The button carries mrOk itself, so a refusal has to set the result back to mrNone.
        SetModalResult(mrNone);
        return;
    }
    SetModalResult(mrOk);
}
