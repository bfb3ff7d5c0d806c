/*
 * Lets the user pick a scene folder from a list and returns its full path. SelectYolSaveFolder
 * runs the form; showing it lists top folder 0, with titles in the visible ListBox and the disk
 * names in the hidden ListBox1, row for row. A click turns the row into a path in
 * SelectFolderName, which is handed to the caller unless the dialog is cancelled.
 */
#include "albums/FolderYolSave.h"

#include "albums/AlbumOrder.h"
#include "mainwindow/Main.h"
#include "platform/Paths.h"

#include <QShowEvent>

TFolderYolSaveForm* FolderYolSaveForm = nullptr;

TFolderYolSaveForm::TFolderYolSaveForm(QWidget* Owner) : TForm(Owner)
{
    setObjectName(QStringLiteral("FolderYolSaveForm"));
    SetCaption(QStringLiteral("Tolvex3D保存フォルダ選択画面"));
    SetClientWidth(308);
    SetClientHeight(328);
    setWindowFlag(Qt::Tool);
    SetFont(TFont{});
    DummyEdit = new TEdit(this);
    DummyEdit->SetText(QStringLiteral("DummyEdit"));
    // These bounds lie inside those of OKBtn, which is created later and so covers the field.
    DummyEdit->SetBounds(56, 286, 80, 20);
    Label1 = new TLabel(this, QStringLiteral("保存するフォルダを選択してください。"));
    Label1->SetBounds(16, 16, 280, 16);
    ListBox = new TListBox(this);
    ListBox->SetBounds(16, 40, 273, 225);
    ListBox->OnClick = std::bind_front(&TFolderYolSaveForm::ListBoxClick, this);
    ListBox->OnDblClick = std::bind_front(&TFolderYolSaveForm::ListBoxDblClick, this);
    ListBox1 = new TListBox(this);
    ListBox1->Hide();
    OKBtn = new TButton(this, QStringLiteral("OK"));
    OKBtn->SetBounds(52, 283, 93, 27);
    OKBtn->SetDefault(true);
    OKBtn->SetModalResult(mrOk);
    CancelBtn = new TButton(this, QStringLiteral("ｷｬﾝｾﾙ"));
    CancelBtn->SetBounds(160, 283, 93, 27);
    CancelBtn->SetCancel(true);
    CancelBtn->SetModalResult(mrCancel);
}

void TFolderYolSaveForm::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    // Only a show made by the program refills the list; restoring a minimised window would
    // otherwise discard the choice.
    if (!event->spontaneous()) FormShow(this);
}

void TFolderYolSaveForm::FormShow(TObject*)
{
    DisplayFolderListBox(0);
}

void TFolderYolSaveForm::DisplayFolderListBox(int mode)
{
    const QString first = Mf && mode >= 0 && mode < kTopFolderSlots ? Mf->TopItemsFirstDir[mode] : QString();
    NowSelectFolder = (Mf ? FixedToStr(Mf->TolvexJExePath) : QString()) + first;
    // This preset is what OK returns when no row was clicked. The cutting stops at one character,
    // so a path made of a lone separator survives.
    SelectFolderName = NowSelectFolder;
    while (SelectFolderName.size() > 1 && SelectFolderName.endsWith(kPathSeparator)) SelectFolderName.chop(1);
    // The selection screen's listing and order.
    const std::vector<AtNameEntry> entries = OrderAtNames(ListTopFolderNames(NowSelectFolder), AtNameKind::Folder);
    ListBox->Clear();
    ListBox1->Clear();
    for (const AtNameEntry& e : entries) {
        ListBox->Add(e.title);
        ListBox1->Add(e.name);
    }
}

void TFolderYolSaveForm::ListBoxClick(TObject*)
{
    const int row = ListBox->ItemIndex();
    if (row < 0 || row >= ListBox1->Count()) return;
    // The path needs the name on disk: "Tops@3" is shown as "Tops" but must be opened as "Tops@3".
    // NowSelectFolder keeps its trailing separator for this joining.
    SelectFolderName = NowSelectFolder + ListBox1->Strings(row);
}

void TFolderYolSaveForm::ListBoxDblClick(TObject*)
{
    // The path itself comes from ListBoxClick, which runs for the first click of the pair.
    if (ListBox->ItemIndex() >= 0) SetModalResult(mrOk);
}

bool SelectYolSaveFolder(QWidget* owner, QString& folder)
{
    TFolderYolSaveForm form(owner);
    form.CenterOver(owner);
    // On cancel the caller's folder string stays unchanged.
    if (form.ShowModal() == mrCancel) return false;
    folder = form.SelectFolderName;
    return true;
}
