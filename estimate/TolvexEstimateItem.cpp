/*
 * Edits a list of free estimate items through one set of text fields, with the values held in
 * Items and the names shown as rows of ListBox. IndexOld says which item the fields belong to, so
 * a change of item stores the fields first, fills them from the new item next and sets IndexOld
 * last. The name stays outside this cycle and goes into Items as it changes. ItemsCnt catches up
 * with the row count of ListBox when StoreFields runs, as it does on a selection, a new item, an
 * export and OK. A CSV import replaces the whole list at once.
 */
#include "estimate/TolvexEstimateItem.h"

#include "common/CalcCom.h"
#include "estimate/EstimateCsv.h"
#include "platform/BinaryFile.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/Strings.h"

#include <QFileInfo>
#include <QShowEvent>

#include <algorithm>
#include <cstring>

namespace {

// Longest texts, in characters, that NumberEditChange leaves in the three number fields. They are
// compared with the whole text of the field, so a separator counts as much as a digit.
constexpr int kAreaLimit = 9;
constexpr int kTankaLimit = 7;
constexpr int kSuryoLimit = 6;
const QString kCsvFilter = QStringLiteral("ﾃｷｽﾄﾌｧｲﾙ(*.csv)|*.csv");

// Builds one caption and field row and hands the label back through the reference. The label sits
// 5 pixels below the top of its edit; FormShow repeats that offset (58 against 53) when it moves
// rows.
TEdit* MakeField(QWidget* parent, TLabel*& label, const QString& caption, int top)
{
    label = new TLabel(parent, caption);
    label->SetBounds(0, top + 5, 64, 12);
    auto* edit = new TEdit(parent);
    edit->SetBounds(64, top, 137, 20);
    return edit;
}

}  // namespace

TTolvexEstimateItemForm::TTolvexEstimateItemForm(QWidget* owner) : TForm(owner)
{
    setWindowFlag(Qt::Tool);
    SetCaption(QStringLiteral("項目編集"));
    SetClientWidth(361);
    SetClientHeight(246);
    ListBox = new TListBox(this);
    ListBox->SetBounds(6, 8, 137, 145);
    ListBox->OnClick = std::bind_front(&TTolvexEstimateItemForm::ListBoxClick, this);
    InfoPanel = new TPanel(this);
    InfoPanel->SetBounds(152, 8, 201, 153);
    InfoPanel->Hide();
    AreaNameEdit = MakeField(InfoPanel, AreaNameLabel, QStringLiteral("部位名称"), 5);
    AreaPriceEdit = MakeField(InfoPanel, AreaPriceLabel, QStringLiteral("面積㎡"), 29);
    MatNameEdit = MakeField(InfoPanel, MatNameLabel, QStringLiteral("名称"), 53);
    StandardSizeEdit = MakeField(InfoPanel, StandardSizeLabel, QStringLiteral("規格サイズ"), 77);
    TankaEdit = MakeField(InfoPanel, TankaLabel, QStringLiteral("単価㎡"), 101);
    SuryoEdit = MakeField(InfoPanel, SuryoLabel, QStringLiteral("数量"), 125);
    AreaNameEdit->OnChange = std::bind_front(&TTolvexEstimateItemForm::AreaNameEditChange, this);
    const std::pair<TEdit*, int> numbers[] = {{AreaPriceEdit, kAreaLimit}, {TankaEdit, kTankaLimit}, {SuryoEdit, kSuryoLimit}};
    for (const auto& [edit, limit] : numbers) {
        // The handler outlives this constructor's local array, so it captures copies of the
        // pointer and the limit.
        TEdit* e = edit;
        const int l = limit;
        e->OnKeyPress = [](TObject*, QChar& key) {
            // Digits and backspace pass; any other key is replaced by a null character.
            if (!((key >= u'0' && key <= u'9') || key == u'\b')) key = QChar();
        };
        e->OnChange = [this, e, l](TObject*) { NumberEditChange(e, l); };
    }
    NewItemBtn = new TButton(this, QStringLiteral("新規作成"));
    NewItemBtn->SetBounds(8, 168, 65, 25);
    NewItemBtn->OnClick = std::bind_front(&TTolvexEstimateItemForm::NewItemBtnClick, this);
    DelItemBtn = new TButton(this, QStringLiteral("項目削除"));
    DelItemBtn->SetBounds(80, 168, 65, 25);
    DelItemBtn->OnClick = std::bind_front(&TTolvexEstimateItemForm::DelItemBtnClick, this);
    CsvInportBtn = new TButton(this, QStringLiteral("CSVインポート"));
    CsvInportBtn->SetBounds(168, 168, 89, 25);
    CsvInportBtn->OnClick = std::bind_front(&TTolvexEstimateItemForm::CsvInportBtnClick, this);
    CsvExportBtn = new TButton(this, QStringLiteral("CSVエクスポート"));
    CsvExportBtn->SetBounds(264, 168, 89, 25);
    CsvExportBtn->OnClick = std::bind_front(&TTolvexEstimateItemForm::CsvExportBtnClick, this);
    // The two CSV buttons are as wide as their captions need in the running
    // font (at least as designed), the export button ending where the
    // information panel ends.
    const int csvRight = CsvExportBtn->Left() + CsvExportBtn->Width();
    // If the export caption needs 100 pixels, the button runs from 253 to 353, and the import
    // button then ends at 246, which keeps the designed gap of 7.
    const int exportWidth = std::max(CsvExportBtn->Width(), CsvExportBtn->sizeHint().width());
    CsvExportBtn->SetBounds(csvRight - exportWidth, 168, exportWidth, 25);
    const int importWidth = std::max(CsvInportBtn->Width(), CsvInportBtn->sizeHint().width());
    CsvInportBtn->SetBounds(CsvExportBtn->Left() - 7 - importWidth, 168, importWidth, 25);
    OkCancelPanel = new TPanel(this);
    OkCancelPanel->SetBounds(96, 208, 169, 26);
    RegistrationBtn = new TButton(OkCancelPanel, QStringLiteral("OK"));
    RegistrationBtn->SetBounds(0, 0, 80, 26);
    RegistrationBtn->SetDefault(true);
    RegistrationBtn->SetModalResult(mrOk);
    RegistrationBtn->OnClick = std::bind_front(&TTolvexEstimateItemForm::RegistrationBtnClick, this);
    CancelBitBtn = new TButton(OkCancelPanel, QStringLiteral("キャンセル"));
    CancelBitBtn->SetBounds(88, 0, 80, 26);
    CancelBitBtn->SetCancel(true);
    CancelBitBtn->SetModalResult(mrCancel);
    DummyEdit = new TEdit(OkCancelPanel);
    // Lies outside the visible panel. FormShow gives it the focus, so no visible field starts out
    // focused.
    DummyEdit->SetBounds(-100, 0, 10, 10);
}

void TTolvexEstimateItemForm::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Refilling then would reset the selection and overwrite field edits that are not
    // stored yet.
    if (!event->spontaneous()) FormShow(this);
}

void TTolvexEstimateItemForm::FormShow(TObject*)
{
    IndexOld = 0;
    // The count comes from outside, so it is brought into 0 to kEstimateItemsMax before it is used
    // to index Items.
    if (ItemsCnt < 0) ItemsCnt = 0;
    if (ItemsCnt > kEstimateItemsMax) ItemsCnt = kEstimateItemsMax;
    ListBox->Clear();
    for (int j = 0; j < ItemsCnt; ++j) ListBox->Add(FieldText(Items[j].ItemsName));
    ListBox->SetItemIndex(0);
    if (ItemsCnt > 0) {
        InfoPanel->Show();
        FillFields(0);
    }
    // Area and standard size are hidden, not removed: FillFields and StoreFields still carry their
    // values, so they survive an edit. The rows below close the gaps, by 24 pixels after the first
    // hidden row and by 48 after both, so the unit price moves from 101 to 53.
    AreaPriceLabel->Hide();
    AreaPriceEdit->Hide();
    StandardSizeLabel->Hide();
    StandardSizeEdit->Hide();
    MatNameLabel->SetTop(58 - 24);
    MatNameEdit->SetTop(53 - 24);
    TankaLabel->SetTop(106 - 48);
    TankaEdit->SetTop(101 - 48);
    SuryoLabel->SetTop(130 - 48);
    SuryoEdit->SetTop(125 - 48);
    DummyEdit->SetFocus();
}

void TTolvexEstimateItemForm::FillFields(int index)
{
    // The check is against the capacity of Items, not ItemsCnt, because a new item is filled by
    // its list position.
    if (index < 0 || index >= kEstimateItemsMax) return;
    const ESTIMATEITEMS& item = Items[index];
    AreaNameEdit->SetText(FieldText(item.ItemsName));
    AreaPriceEdit->SetText(FieldText(item.AreaPrice));
    MatNameEdit->SetText(FieldText(item.MatName));
    StandardSizeEdit->SetText(FieldText(item.StandardSize));
    TankaEdit->SetText(FieldText(item.Tanka));
    SuryoEdit->SetText(FieldText(item.Suryo));
}

// Writes the fields back into the item at IndexOld, not the selected one, so callers must run it
// before they change IndexOld. The name is left out: by then the list selection may already be on
// another item.
void TTolvexEstimateItemForm::StoreFields()
{
    InfoPanel->Show();
    ItemsCnt = ListBox->Count();
    // With an empty list the count has just become 0, so nothing is stored and leftover field text
    // is ignored.
    if (IndexOld < 0 || IndexOld >= ItemsCnt || IndexOld >= kEstimateItemsMax) return;
    ESTIMATEITEMS& item = Items[IndexOld];
    SetField(item.AreaPrice, AreaPriceEdit->Text());
    SetField(item.MatName, MatNameEdit->Text());
    SetField(item.StandardSize, StandardSizeEdit->Text());
    SetField(item.Tanka, TankaEdit->Text());
    SetField(item.Suryo, SuryoEdit->Text());
}

void TTolvexEstimateItemForm::ClearFields()
{
    for (TEdit* e : {AreaNameEdit, AreaPriceEdit, MatNameEdit, StandardSizeEdit, TankaEdit, SuryoEdit}) e->SetText(QString());
}

void TTolvexEstimateItemForm::ListBoxClick(TObject*)
{
    const int n = ListBox->ItemIndex();
    if (n < 0) return;
    // Swapping these two calls would store the new item's values into the old item.
    StoreFields();
    FillFields(n);
    IndexOld = n;
}

// Keeps the list row and the stored name in step while the name is edited. It works on the
// selected row, so the selection must already be on the item whose name is put into the field.
void TTolvexEstimateItemForm::AreaNameEditChange(TObject*)
{
    const int n = ListBox->ItemIndex();
    if (ListBox->Count() == 0 || n < 0 || n >= kEstimateItemsMax) return;
    ListBox->item(n)->setText(AreaNameEdit->Text());
    SetField(Items[n].ItemsName, AreaNameEdit->Text());
}

// Cuts an overlong text first and returns; otherwise lets CheckEditBoxComma adjust a copy and puts
// that back only when it returns true, with the caret at the end.
void TTolvexEstimateItemForm::NumberEditChange(TEdit* edit, int limit)
{
    QString text = edit->Text();
    if (text.size() > limit) {
        const int caret = edit->SelStart();
        edit->SetText(text.left(limit));
        // With a limit of 7, a caret at 3 stays there and a caret at 8 moves to 7.
        edit->SetSelStart(caret < limit ? caret : limit);
        return;
    }
    if (TCalcCom().CheckEditBoxComma(text)) {
        edit->SetText(text);
        edit->SetSelStart(int(text.size()));
    }
}

void TTolvexEstimateItemForm::NewItemBtnClick(TObject*)
{
    if (ListBox->Count() >= kEstimateItemsMax) return;
    ListBox->Add(QStringLiteral("新規項目"));
    const int n = ListBox->Count() - 1;
    ListBox->SetItemIndex(n);
    // The new row is already counted and selected, but IndexOld still names the previous item, so
    // that item receives the pending edits.
    StoreFields();
    IndexOld = n;
    // The slot may hold values of an item deleted earlier, so it is zeroed before the default name
    // and price go in.
    std::memset(&Items[n], 0, sizeof Items[n]);
    SetField(Items[n].ItemsName, QStringLiteral("新規項目"));
    SetField(Items[n].Tanka, QStringLiteral("0"));
    FillFields(n);
}

void TTolvexEstimateItemForm::DelItemBtnClick(TObject*)
{
    if (ListBox->Count() == 0) return;
    int n = ListBox->ItemIndex();
    if (n < 0) return;
    ListBox->Delete(n);
    const int count = ListBox->Count();
    if (count > 0) {
        // Closes the gap. With four items and n = 1, count is now 3 and slots 2 and 3 move to 1
        // and 2; slot 3 keeps its old content beyond the list. The second condition stops the read
        // at the end of the array.
        for (int i = n; i < count && i + 1 < kEstimateItemsMax; ++i) Items[i] = Items[i + 1];
        // After the last row is deleted, the selection falls back to the new last row.
        if (n >= count) n = count - 1;
        ListBox->SetItemIndex(n);
        IndexOld = n;
        FillFields(n);
    } else {
        ClearFields();
    }
}

void TTolvexEstimateItemForm::RegistrationBtnClick(TObject*)
{
    StoreFields();
    // Covers unused slots too. The estimate sheet leaves the unit price blank for an empty text,
    // so an item left without a price shows 0 there.
    for (ESTIMATEITEMS& item : Items)
        if (!item.Tanka[0]) SetField(item.Tanka, QStringLiteral("0"));
}

QString TTolvexEstimateItemForm::AskCsvFile(bool save)
{
    // The scene's path without its extension serves as the suggested file name for both opening
    // and saving.
    const QString proposed = ChangeFileExt(Scene.scenePath, QString());
    TFileDialogRequest request;
    request.Kind = save ? TFileDialogKind::Save : TFileDialogKind::Open;
    request.Owner = this;
    request.Title = save ? QStringLiteral("CSVファイルを保存") : QStringLiteral("CSVファイルを開く");
    request.Filter = kCsvFilter;
    request.DefaultExt = QStringLiteral("csv");
    request.FileName = proposed;
    request.OverwritePrompt = save;
    if (!save) request.InitialDir = Scene.programFolder;
    while (true) {
        QString path;
        if (!ExecuteFileDialog(request, path) || path.isEmpty()) return QString();
        // The comparison ignores case, so "LIST.CSV" is accepted. Another extension reopens the
        // dialog; cancelling is the other way out of the loop.
        if (QFileInfo(path).suffix().compare(QStringLiteral("csv"), Qt::CaseInsensitive) == 0) return path;
    }
}

void TTolvexEstimateItemForm::CsvExportBtnClick(TObject*)
{
    // What the fields show goes out too.
    StoreFields();
    const QString path = AskCsvFile(true);
    if (path.isEmpty()) return;
    if (!WriteFileAtomic(ResolvePath(path), BuildEstimateCsv(Items, ListBox->Count())))
        MessageBox(this, QStringLiteral("%1 にＣＳＶファイルをエクスポートできませんでした。").arg(path),
                   QStringLiteral("ＣＳＶエクスポート"), MB_OK | MB_ICONERROR | MB_TOPMOST);
}

void TTolvexEstimateItemForm::CsvInportBtnClick(TObject*)
{
    const QString path = AskCsvFile(false);
    if (path.isEmpty()) return;
    QByteArray bytes;
    // A missing or unreadable file ends the import before the list is cleared, so the current
    // items stay.
    if (!FileExists(path) || !ReadWholeFile(path, bytes)) return;
    ListBox->Clear();
    ItemsCnt = ParseEstimateCsv(bytes, Items);
    for (int j = 0; j < ItemsCnt; ++j) ListBox->Add(FieldText(Items[j].ItemsName));
    InfoPanel->Show();
    if (ItemsCnt > 0) {
        ListBox->SetItemIndex(0);
        IndexOld = 0;
        FillFields(0);
    } else {
        // ListBox is empty here, so AreaNameEditChange returns early and clearing the name field
        // writes nothing into Items.
        ClearFields();
    }
}
