/*
 * Lets the user choose the install folder by walking a folder list or typing a path. A change in
 * the list rewrites the edit, while a typed path is made absolute against the folder the list
 * shows. Each showing starts again from MainForm->InstallDir. Enter in the edit and the OK button
 * both go through MakeDirectory, which offers to create a missing folder; the wizard reads the
 * edit's text after the dialog has closed.
 */
#include "setup/RefForm.h"

#include "setup/MainForm.h"
#include "setup/SetupForms.h"

#include "platform/Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>

// With the list on "/opt", "apps//x/../y/" first becomes "/opt/apps//x/../y/" and then
// "/opt/apps/y"; an empty text gives "/opt" itself.
QString ExpandTypedPath(const QString& text, const QString& listFolder)
{
    QString path = text;
    if (path == u"~" || path.startsWith(QStringLiteral("~/")))
        path = QDir::homePath() + path.mid(1);
    else if (!QDir::isAbsolutePath(path))
        path = listFolder + QLatin1Char('/') + path;
    return QDir::cleanPath(path);
}

TRefForm::TRefForm(QWidget* owner) : TForm(owner)
{
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SetCaption(QStringLiteral("ディレクトリの選択"));
    SetFont(TFont{});
    resize(261, 301);

    Label1 = new TLabel(this, QStringLiteral("インストールするディレクトリを選択し"));
    Label1->move(8, 24);
    Label2 = new TLabel(this, QStringLiteral("て下さい。"));
    Label2->move(8, 40);
    Label3 = new TLabel(this, QStringLiteral("パス(&P)："));
    Label3->move(16, 64);
    DirEdit = new TEdit(this);
    DirEdit->SetBounds(16, 80, 225, 20);
    DirEdit->installEventFilter(this);
    Label3->setBuddy(DirEdit);
    Label4 = new TLabel(this, QStringLiteral("ディレクトリ(&D)："));
    Label4->move(16, 104);
    DirectoryListBox = new TDirectoryListBox(this);
    DirectoryListBox->SetBounds(16, 120, 137, 97);
    // The handler writes to DirEdit, so the edit has to exist before the list can report a change.
    DirectoryListBox->OnChange = std::bind_front(&TRefForm::DirectoryListBoxChange, this);
    Label4->setBuddy(DirectoryListBox);
    OkBtn = new TButton(this, QStringLiteral("OK"));
    OkBtn->SetBounds(160, 112, 81, 22);
    OkBtn->OnClick = std::bind_front(&TRefForm::OkBtnClick, this);
    CancelBtn = new TButton(this, QStringLiteral("キャンセル"));
    CancelBtn->SetBounds(160, 144, 81, 22);
    CancelBtn->SetCancel(true);
    CancelBtn->OnClick = std::bind_front(&TRefForm::CancelBtnClick, this);
    Label5 = new TLabel(this, QStringLiteral("ドライブ(&V)："));
    Label5->move(16, 224);
    DriveComboBox = new TDriveComboBox(this);
    DriveComboBox->SetBounds(16, 240, 129, 18);
    DriveComboBox->SetDirList(DirectoryListBox);
    Label5->setBuddy(DriveComboBox);
    for (TLabel* l : {Label1, Label2, Label3, Label4, Label5}) l->adjustSize();
}

void TRefForm::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    // The outer size, now that the frame is known.
    SetWidth(261);
    SetHeight(301);
    FormShow();
}

void TRefForm::FormShow()
{
    const QString installDir = MainForm ? MainForm->InstallDir : QString();
    const QString place = DriveComboBox->PlaceOf(installDir);
    if (!DriveComboBox->SetDrive(place)) DirectoryListBox->SetDirectory(QDir::homePath());
    if (QDir::isAbsolutePath(installDir)) {
        // A missing install folder: the list shows the nearest folder above
        // it, and the path keeps the proposed folder (OK offers to make it).
        QString shown = QDir::cleanPath(installDir);
        // The test for "/" ends the loop, since the parent of "/" is "/" again. With "/a/b/c"
        // missing and "/a/b" present, the second try succeeds.
        while (!DirectoryListBox->SetDirectory(shown) && shown != QStringLiteral("/"))
            shown = QFileInfo(shown).path();
        // Set after the loop, because the list's change handler puts the shown folder into the
        // edit and would replace the proposed path.
        DirEdit->SetText(QDir::cleanPath(installDir));
    } else {
        DirEdit->SetText(DirectoryListBox->Directory());
    }
    DirEdit->SetFocus();
}

void TRefForm::DirectoryListBoxChange(TObject*) { DirEdit->SetText(DirectoryListBox->Directory()); }

// The constructor installs this filter on DirEdit, so Enter there creates the folder and leaves
// the dialog open.
bool TRefForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DirEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            MakeDirectory();
            return true;  // swallowed: no default button sees it
        }
    }
    return TForm::eventFilter(watched, event);
}

void TRefForm::MakeDirectory()
{
    const QString path = ExpandTypedPath(DirEdit->Text(), DirectoryListBox->Directory());
    if (DirEdit->Text() != path) DirEdit->SetText(path);
    if (CanEnterFolder(path)) return;
    const QString text =
        QStringLiteral("ディレクトリ：\n\n'%1'\n\nは存在しません。ディレクトリを作成しますか？").arg(path);
    // A refusal creates nothing and leaves the absolute path in the edit.
    if (MessageBox(this, text, QStringLiteral("セットアップ"), MB_ICONQUESTION | MB_YESNO) != IDYES) return;
    // Every missing level above the last, in order; the root never.
    for (qsizetype i = 1; i < path.size(); ++i) {
        if (path.at(i) != u'/') continue;
        // mkdir makes one level at a time, so parents come first: "/a/b/c" gives "/a" and "/a/b"
        // here, and the full path follows after the loop.
        const QString prefix = path.left(i);
        if (!CanEnterFolder(prefix) && MakeFolderLevel(prefix)) DirectoryListBox->SetDirectory(prefix);
    }
    if (MakeFolderLevel(path) && DirectoryListBox->SetDirectory(path))
        return;
    // The folder could not be made or shown, so the edit falls back to the folder the list stands
    // on.
    DirEdit->SetText(DirectoryListBox->Directory());
}

// MakeDirectory runs first, so a path typed without Enter is also made absolute, and created if
// the user agrees, before the dialog closes.
void TRefForm::OkBtnClick(TObject*)
{
    MakeDirectory();
    if (MainForm) MainForm->InstallDir = DirectoryListBox->Directory();
    SetModalResult(mrOk);
}

// InstallDir stays as it was, but folders already created with Enter remain on disk.
void TRefForm::CancelBtnClick(TObject*) { SetModalResult(mrCancel); }
