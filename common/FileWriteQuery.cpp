/*
 * Asks the user before a read-only file is overwritten, and copies files under that rule. A copy
 * resolves its target, lets the permission check run, and writes only if that check agrees. The
 * check opens the modal dialog just for an existing read-only file and clears the flag after a
 * yes. The dialog keeps the path from its constructor and fills its labels when it is shown.
 */
#include "common/FileWriteQuery.h"

#include "platform/BinaryFile.h"
#include "platform/Files.h"
#include "platform/Graphics.h"
#include "platform/Paths.h"
#include "platform/Strings.h"

#include <QShowEvent>

#include <memory>

TFileWriteQueryForm* FileWriteQueryForm = nullptr;

namespace {

TFont DialogFont()
{
    TFont f;
    f.Name = QStringLiteral("ＭＳ Ｐゴシック");
    f.Height = 12;
    return f;
}

}  // namespace

TFileWriteQueryForm::TFileWriteQueryForm(const char16_t* path, QWidget* Owner) : TForm(Owner)
{
    const QString full = path ? QString::fromUtf16(path) : QString();
    // The shown name is derived from the stored copy, so it matches what FullPathName really
    // holds. A null path counts as empty.
    StrToFixed(FullPathName, full);
    FileName = FileWriteQueryShownName(FixedToStr(FullPathName));

    setWindowFlags(Qt::Dialog | Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetCaption(QStringLiteral("ファイルの上書きの確認"));
    SetColor(clBtnFace);
    SetFont(DialogFont());
    SetClientWidth(kClientWidth);
    SetClientHeight(kClientHeight);
    SetLeft(kDesignLeft);
    SetTop(kDesignTop);

    QueryLabel1 = new TLabel(this, QStringLiteral("QueryLabel1"));
    QueryLabel1->SetBounds(16, 12, 63, 12);
    QueryLabel2 = new TLabel(this, QStringLiteral("QueryLabel2"));
    QueryLabel2->SetBounds(16, 28, 63, 12);
    // Made before the buttons, so that the buttons lie over it.
    DummyEdit = new TEdit(this);
    // Spans x 320 to 361 and y 56 to 76, wholly inside the first button's 300 to 377 and 54 to 81,
    // so that button covers it.
    DummyEdit->SetBounds(320, 56, 41, 20);
    DummyEdit->SetText(QStringLiteral("DummyEdit"));
    OKBtn = new TButton(this, QStringLiteral("はい"));
    OKBtn->SetBounds(300, 54, 77, 27);
    OKBtn->SetModalResult(mrOk);
    CancelBtn = new TButton(this, QStringLiteral("いいえ"));
    CancelBtn->SetBounds(384, 54, 77, 27);
    CancelBtn->SetModalResult(mrCancel);
    // The refusing button is both default and cancel, so confirming by habit does not overwrite
    // the file.
    CancelBtn->SetDefault(true);
    CancelBtn->SetCancel(true);
    for (TControl* c : std::initializer_list<TControl*>{QueryLabel1, QueryLabel2, DummyEdit, OKBtn, CancelBtn})
        c->SetFont(DialogFont());
}

void TFileWriteQueryForm::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    FormShow(this);
}

void TFileWriteQueryForm::FormShow(TObject* /*Sender*/)
{
    QString first, second;
    FileWriteQueryLabels(FileName, first, second);
    QueryLabel1->SetCaption(first);
    QueryLabel2->SetCaption(second);
    // The labels size themselves to their text, as the class library's do.
    QueryLabel1->adjustSize();
    QueryLabel2->adjustSize();
    // Focus goes to the covered edit so that neither button holds it at the start.
    DummyEdit->SetFocus();
}

int AskFileWriteQuery(TForm* Owner, const QString& path)
{
    const std::u16string p = path.toStdU16String();
    auto form = std::make_unique<TFileWriteQueryForm>(p.c_str(), Owner);
    // Without an owner the dialog keeps the design position set in its constructor.
    if (Owner) {
        const TPoint at = CentreOverOwner(Rect(Owner->Left(), Owner->Top(), Owner->Left() + Owner->Width(),
                                               Owner->Top() + Owner->Height()),
                                          form->Width(), form->Height());
        form->SetLeft(at.x);
        form->SetTop(at.y);
    }
    return form->ShowModal();
}

// True means the file can be written now: it is missing, was not read-only, or the user agreed and
// the flag was cleared. An answer other than 1 counts as a refusal.
bool MayOverwriteFile(TForm* Owner, const QString& path)
{
    if (!FileExists(path) || !FileIsReadOnly(path)) return true;
    if (AskFileWriteQuery(Owner, path) != 1) return false;
    return FileSetReadOnly(path, false);
}

bool CopyFileAsked(TForm* Owner, const QString& source, const QString& destination)
{
    const QString target = ResolvePath(destination);
    if (!MayOverwriteFile(Owner, target)) return false;
    QByteArray bytes;
    // The source is read completely first, so a failed read leaves the target's contents alone.
    return ReadWholeFile(source, bytes) && WriteFileAtomic(target, bytes);
}
