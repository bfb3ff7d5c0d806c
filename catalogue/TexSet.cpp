// The texture information editor: folder, drive and file lists, preview,
// the material record's fields with their limits and units, registration.

#include "catalogue/TexSet.h"

#include "catalogue/TexSetLogic.h"
#include "files/FileAc.h"
#include "files/TextureDirectory.h"
#include "mainwindow/Main.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/RadioRow.h"
#include "platform/Strings.h"

#include <QComboBox>
#include <QShowEvent>

#include <algorithm>

// Edits the material record of one texture file at a time in a modal dialog. Showing the form
// applies the start folder and the file filter; each change of folder or filter refills the file
// list and hides the fields, and clicking a file loads its picture and record into them. The sizes
// live in MatHorSize and MatVerSize, and the edits only display them through UnitCoef.
// EditChangeFlag marks text set by the program, so that MatEditChange does not take it for typing.
// Nothing is stored until the registration button passes the fields to SaveMatSize.
TTexSetForm* TexSetForm = nullptr;

namespace {

constexpr int kRecordChars = 101;  // record texts as LoadMatSize hands them over

// The pointer refers to the buffer of s, so it is valid only while that string lives and stays
// unchanged.
const char16_t* Text(const QString& s) { return reinterpret_cast<const char16_t*>(s.utf16()); }

// Without a main form this is false, and the Japanese texts are used.
bool ChineseUi() { return Mf && Mf->WindowsLanguage == 2; }

TEdit* LabelledEdit(QWidget* parent, const QString& caption, int top, int labelWidth, int editWidth)
{
    auto* label = new TLabel(parent, caption);
    label->SetBounds(6, top + 3, labelWidth, 14);
    auto* edit = new TEdit(parent);
    edit->SetBounds(6 + labelWidth, top, editWidth, 20);
    return edit;
}

}  // namespace

// Builds the controls only; the folder is kept in MaterialDirectory and applied by FormShow, once
// the dialog is shown.
TTexSetForm::TTexSetForm(const QString& folder, QWidget* Owner) : TForm(Owner), MaterialDirectory(folder)
{
    setObjectName(QStringLiteral("TexSetForm"));
    SetCaption(QStringLiteral("テクスチャ編集"));
    SetClientWidth(489);
    SetClientHeight(404);
    SetColor(clBtnFace);
    TFont font;
    font.Height = 12;
    SetFont(font);

    CsvExportBtn = new TButton(this, QStringLiteral("出"));
    CsvExportBtn->SetBounds(8, 4, 25, 22);
    CsvExportBtn->setToolTip(QStringLiteral("エクスポート"));
    CsvExportBtn->OnClick = std::bind_front(&TTexSetForm::CsvExportBtnClick, this);
    CsvInportBtn = new TButton(this, QStringLiteral("入"));
    CsvInportBtn->SetBounds(35, 4, 25, 22);
    CsvInportBtn->setToolTip(QStringLiteral("インポート"));
    CsvInportBtn->OnClick = std::bind_front(&TTexSetForm::CsvInportBtnClick, this);
    AllFolderCheckBox = new TCheckBox(this, QStringLiteral("フォルダ一括"));
    AllFolderCheckBox->SetBounds(66, 7, 90, 17);

    DirectoryListBox = new TDirectoryListBox(this);
    DirectoryListBox->SetBounds(8, 30, 148, 340);
    DirectoryListBox->OnChange = std::bind_front(&TTexSetForm::DirectoryListBoxChange, this);
    DriveComboBox = new TDriveComboBox(this);
    DriveComboBox->SetBounds(8, 376, 148, 20);
    DriveComboBox->SetDirList(DirectoryListBox);
    QObject::connect(DriveComboBox, QOverload<int>::of(&QComboBox::activated), this,
                     [this] { DriveComboBoxClick(DriveComboBox); });

    ListBox = new TListBox(this);
    ListBox->SetBounds(162, 8, 137, 358);
    ListBox->SetSorted(true);
    ListBox->setUniformItemSizes(true);
    ListBox->OnClick = std::bind_front(&TTexSetForm::ListBoxClick, this);
    // FileEdit holds the mask that ListBoxShow reads. The filter box is created later with the
    // same bounds and so covers it; choosing a filter writes the mask in here.
    FileEdit = new TEdit(this);
    FileEdit->SetBounds(162, 376, 137, 20);
    FileEdit->SetText(QStringLiteral("*.bmp"));
    FilterComboBox = new QComboBox(this);
    FilterComboBox->setGeometry(162, 376, 137, 20);
    QObject::connect(FilterComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                     [this] { FilterComboBoxChange(nullptr); });

    ImagePanel = new TPanel(this);
    ImagePanel->setFrameShape(QFrame::Panel);
    ImagePanel->setFrameShadow(QFrame::Raised);
    ImagePanel->SetBounds(305, 8, 177, 177);
    FramePanel = new TPanel(ImagePanel);
    FramePanel->setFrameShape(QFrame::Panel);
    FramePanel->setFrameShadow(QFrame::Sunken);
    FramePanel->SetBounds(texset::kPreviewInset, texset::kPreviewInset, texset::kPreviewSide,
                          texset::kPreviewSide);
    FrmImage = new TImage(FramePanel);
    FrmImage->SetBounds(0, 0, texset::kPreviewSide, texset::kPreviewSide);
    FrmImage->SetStretch(true);
    FramePanel->Hide();

    InfoPanel = new TPanel(this);
    InfoPanel->setFrameShape(QFrame::NoFrame);
    InfoPanel->SetBounds(305, 188, 177, 178);
    auto* units = new TPanel(InfoPanel);
    units->setFrameShape(QFrame::NoFrame);
    units->SetBounds(0, 0, 177, 20);
    MakeRadioRow(units,
                 {{UnitBtn0, QStringLiteral("ｍｍ"), 6, 2, 50, 17},
                  {UnitBtn1, QStringLiteral("ｃｍ"), 62, 2, 50, 17},
                  {UnitBtn2, QStringLiteral("ｍ"), 118, 2, 50, 17}},
                 std::bind_front(&TTexSetForm::UnitBtnClick, this));
    MatHorEdit = LabelledEdit(InfoPanel, QStringLiteral("幅："), 22, 30, 50);
    MatVerEdit = LabelledEdit(InfoPanel, QStringLiteral("高さ："), 44, 30, 50);
    // The tag tells MatEditChange and SizesFromTyped which side was typed: 0 is the width, 1 the
    // height.
    MatHorEdit->Tag = 0;
    MatVerEdit->Tag = 1;
    for (TEdit* e : {MatHorEdit, MatVerEdit}) {
        e->OnChange = std::bind_front(&TTexSetForm::MatEditChange, this);
        e->OnKeyPress = std::bind_front(&TTexSetForm::MatEditKeyPress, this);
    }
    CorpEdit = LabelledEdit(InfoPanel, QStringLiteral("社名"), 66, 30, 140);
    NameEdit = LabelledEdit(InfoPanel, QStringLiteral("名称"), 88, 30, 140);
    MarkEdit = LabelledEdit(InfoPanel, QStringLiteral("番号"), 110, 30, 140);
    PricEdit = LabelledEdit(InfoPanel, QStringLiteral("単価"), 132, 30, 140);
    InfoEdit = LabelledEdit(InfoPanel, QStringLiteral("情報"), 154, 30, 140);
    // Tags 0 to 4 follow the order company, name, number, price, information. TextField,
    // TextFieldLimit and the two arrays in ListBoxClick are indexed by the same numbers, so a
    // change of order must be made in all of them.
    int tag = 0;
    for (TEdit* e : {CorpEdit, NameEdit, MarkEdit, PricEdit, InfoEdit}) {
        e->Tag = tag++;
        e->OnChange = std::bind_front(&TTexSetForm::EditChange, this);
        e->OnKeyPress = std::bind_front(&TTexSetForm::CommaEditKeyPress, this);
    }
    CutWarningLabel = new TLabel(this);
    CutWarningLabel->SetBounds(162, 366, 320, 10);
    CutWarningLabel->setStyleSheet(QStringLiteral("color: #c00000;"));
    CutWarningLabel->Hide();
    InfoPanel->Hide();

    // A resting place for the focus, covered by the registration button that is created after it
    // with larger bounds. Handlers move the focus here to take it out of the visible fields.
    DummyEdit = new TEdit(this);
    DummyEdit->SetBounds(310, 374, 70, 20);
    RegistrationBtn = new TButton(this, ChineseUi() ? QStringLiteral("登录") : QStringLiteral("登録"));
    RegistrationBtn->SetBounds(305, 370, 85, 27);
    RegistrationBtn->SetDefault(true);
    RegistrationBtn->OnClick = std::bind_front(&TTexSetForm::RegistrationBtnClick, this);
    CancelBitBtn = new TButton(this, ChineseUi() ? QStringLiteral("关闭") : QStringLiteral("閉じる"));
    CancelBitBtn->SetBounds(397, 370, 85, 27);
    CancelBitBtn->SetCancel(true);
    // Closing with this button ends the modal run with mrOk, while registering leaves the dialog
    // open for the next file.
    CancelBitBtn->SetModalResult(mrOk);

    // The supplier's panel: its fields are never loaded or stored and its
    // button that started the supplier's own tool is not built.
    TamselPanel = new TPanel(this);
    TamselPanel->SetBounds(305, 188, 177, 178);
    for (int i = 0; i < 5; ++i) (new TEdit(TamselPanel))->SetBounds(6, 6 + 24 * i, 160, 20);
    TamselPanel->Hide();

    if (ChineseUi()) SetCaption(QStringLiteral("原材编辑"));
    // SetSizeFields uses the coefficient even if no unit button has been clicked yet, so it needs
    // a starting value.
    UnitCoef = 1.0;
}

void TTexSetForm::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    // A spontaneous show comes from the window system, for example on restoring a minimised
    // window. Running FormShow then would refill the list and lose the selection.
    if (!event->spontaneous()) FormShow(this);
}

// Gives nullptr for a tag outside 0 to 4; ListBoxClick stays within that range and uses the result
// unchecked.
TEdit* TTexSetForm::TextField(int tag) const
{
    TEdit* fields[5] = {CorpEdit, NameEdit, MarkEdit, PricEdit, InfoEdit};
    return tag >= 0 && tag < 5 ? fields[tag] : nullptr;
}

// Hiding InfoPanel also blocks registration, because RegistrationBtnClick returns at once while it
// is hidden.
void TTexSetForm::HidePanels()
{
    InfoPanel->Hide();
    TamselPanel->Hide();
    CutWarningLabel->Hide();
}

void TTexSetForm::FormShow(TObject*)
{
    const int lang = Mf ? Mf->WindowsLanguage : 0;
    const QString programFolder = Mf ? FixedToStr(Mf->TolvexJExePath) : QString();
    const QString textureFolder = programFolder + TextureRootName(lang);
    const QString rest = texset::CaptionSuffix(MaterialDirectory, textureFolder);
    if (!rest.isEmpty())
        SetCaption((lang == 2 ? QStringLiteral("原材编辑 @") : QStringLiteral("テクスチャ編集　@")) + rest);

    if (!MaterialDirectory.isEmpty()) {
        QString folder = MaterialDirectory;
        // The trailing separator is removed, but a lone "/" is kept since it is the root itself.
        if (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
        const QString place = DriveComboBox->PlaceOf(folder);
        // The drive goes first because changing it moves the folder list, which would undo a
        // folder set before. A folder that does not exist causes no change of drive.
        if (place != DriveComboBox->Drive() && DirectoryExists(folder)) DriveComboBox->SetDrive(place);
        DirectoryListBox->SetDirectory(folder);
    }
    ListBoxShow();

    const QString filter = lang == 2 ? QStringLiteral("所有文件|*.bmp;*.jpg|Bitmap文件(*.bmp)|*.bmp|JPEG文件(*.jpg)|*.jpg")
                                     : QStringLiteral("全てのファイル|*.bmp;*.jpg|ﾋﾞｯﾄﾏｯﾌﾟﾌｧｲﾙ(*.bmp)|*.bmp|"
                                                      "JPEGﾌｧｲﾙ(*.jpg)|*.jpg");
    const QStringList parts = filter.split(u'|');
    {
        // Filling the box changes its current index, and each change would list the folder again.
        // With the signals blocked, the single call of FilterComboBoxChange below applies the
        // first filter instead.
        const QSignalBlocker block(FilterComboBox);
        FilterComboBox->clear();
        // The parts alternate between label and mask, so i steps by two and the mask becomes the
        // item's data. The first entry gets the data "*.bmp;*.jpg".
        for (int i = 0; i + 1 < parts.size(); i += 2) FilterComboBox->addItem(parts[i], parts[i + 1]);
        FilterComboBox->setCurrentIndex(0);
    }
    FilterComboBoxChange(nullptr);
    DummyEdit->SetFocus();
}

void TTexSetForm::ListBoxShow()
{
    ListBox->Clear();
    const QString dir = DirectoryListBox->Directory();
    // The path ends with exactly the separator that ListBoxClick needs, as it appends the bare
    // file name. An empty directory gives "/" and leaves the list empty.
    APathName = dir.endsWith(u'/') ? dir : dir + u'/';
    if (!dir.isEmpty()) {
        // Each mask is listed separately, so a file that matches two of them would turn up twice;
        // the exact search in the list keeps it to one entry. Hidden files are left out.
        for (const QString& mask : texset::SplitMasks(FileEdit->Text()))
            for (const FileEntry& e : ListFolder(dir, mask, EntryKind::Files))
                if (!e.hidden && ListBox->findItems(e.name, Qt::MatchExactly).isEmpty()) ListBox->Add(e.name);
    }
    // Clearing the list dropped the selection, so the old preview no longer belongs to any chosen
    // file.
    FrmImage->Hide();
    FramePanel->Hide();
}

void TTexSetForm::DirectoryListBoxChange(TObject*)
{
    HidePanels();
    ListBoxShow();
}

void TTexSetForm::DriveComboBoxClick(TObject*)
{
    // The box has already moved the folder list, which refilled the files.
}

void TTexSetForm::FilterComboBoxChange(TObject*)
{
    HidePanels();
    const QString mask = FilterComboBox->currentData().toString();
    // Without a mask in the current item the previous text stays in force.
    if (!mask.isEmpty()) FileEdit->SetText(mask);
    ListBoxShow();
}

// Rewrites both fields from the stored sizes, so changing the unit alters only the display. The
// flag stops MatEditChange from computing the sizes anew out of the displayed text.
void TTexSetForm::SetSizeFields()
{
    EditChangeFlag = true;
    MatHorEdit->SetText(texset::SizeText(MatHorSize, UnitCoef));
    MatVerEdit->SetText(texset::SizeText(MatVerSize, UnitCoef));
    EditChangeFlag = false;
}

// Loads the picture before the record, because the frame and the second side of the material size
// both depend on the pixel size. Any failure on the way leaves no file selected and the fields
// hidden.
void TTexSetForm::ListBoxClick(TObject*)
{
    const int index = ListBox->ItemIndex();
    if (index < 0) return;
    FileViewFullName = APathName + ListBox->Strings(index);
    FramePanel->Hide();
    FramePanel->SetBounds(texset::kPreviewInset, texset::kPreviewInset, texset::kPreviewSide, texset::kPreviewSide);

    // Upper case makes the test independent of how the extension is written. Any other extension
    // leaves loaded false and ends in the damaged-file branch.
    const QString ext = ExtractFileExt(FileViewFullName).toUpper();
    int w = 0, h = 0;
    bool loaded = false;
    if (ext == QStringLiteral(".BMP"))
        loaded = PFileAc->TexSetViewBMPLoadFromFile(FileViewFullName, FrmImage, w, h);
    else if (ext == QStringLiteral(".JPG"))
        loaded = PFileAc->TexSetViewJPGLoadFromFile(FileViewFullName, FrmImage, w, h);
    if (!loaded || w <= 0 || h <= 0) {
        // The words are not a number, so the flag keeps MatEditChange from parsing them.
        // FileViewFullName already names this file; hiding the panels is what prevents a
        // registration for it.
        EditChangeFlag = true;
        MatHorEdit->SetText(ChineseUi() ? QStringLiteral("损坏文件") : QStringLiteral("破損ファイル"));
        EditChangeFlag = false;
        ListBox->SetItemIndex(-1);
        HidePanels();
        return;
    }
    const texset::PreviewFrame f = texset::FitPreview(w, h);
    FramePanel->SetBounds(f.Left, f.Top, f.Width, f.Height);
    FrmImage->SetBounds(0, 0, f.Width, f.Height);
    FrmImage->Show();
    FramePanel->Show();

    // These defaults stand when LoadMatSize returns false: both sides are kDefaultMatSize and the
    // direction is 0.
    MatSizeDirect = 0;
    MatHorSize = MatVerSize = TFileAc::kDefaultMatSize;
    int size = TFileAc::kDefaultMatSize;
    // Zero-filled buffers are valid empty strings even where nothing is written into them, so no
    // text of the previously chosen file can remain in the fields.
    char16_t corp[kRecordChars] = {}, name[kRecordChars] = {}, mark[kRecordChars] = {}, pric[kRecordChars] = {},
             info[kRecordChars] = {};
    if (PFileAc->LoadMatSize(FileViewFullName, kRecordChars, size, MatSizeDirect, corp, name, mark, pric, info))
        texset::SizesFromRecord(size, MatSizeDirect, w, h, MatHorSize, MatVerSize);
    // The pixel size is kept because MatEditChange needs it to work out the other side when one is
    // typed.
    MatWidth = w;
    MatHeight = h;
    SetSizeFields();
    EditChangeFlag = true;
    const char16_t* texts[5] = {corp, name, mark, pric, info};
    static const char16_t* const names[5] = {u"社名", u"名称", u"番号", u"単価", u"情報"};
    QStringList cut;
    for (int tag = 0; tag < 5; ++tag) {
        const QString text = QString::fromUtf16(texts[tag]);
        // The length must be tested before SetText: EditChange does not look at EditChangeFlag, so
        // it cuts the text to the limit even while the fields are being loaded, and the loss could
        // not be seen afterwards.
        if (text.size() > texset::TextFieldLimit(tag)) cut << QString::fromUtf16(names[tag]);
        TextField(tag)->SetText(text);
    }
    EditChangeFlag = false;
    if (cut.isEmpty()) {
        CutWarningLabel->Hide();
    } else {
        CutWarningLabel->SetCaption(QStringLiteral("※長すぎる項目は切り詰めて表示：%1（登録すると短くなります）")
                                        .arg(cut.join(u'、')));
        CutWarningLabel->Show();
    }
    InfoPanel->Show();
}

void TTexSetForm::UnitBtnClick(TObject* Sender)
{
    if (auto* b = dynamic_cast<TRadioButton*>(Sender)) UnitCoef = texset::UnitCoefficient(b->Tag);
    SetSizeFields();
    DummyEdit->SetFocus();
}

void TTexSetForm::MatEditChange(TObject* Sender)
{
    auto* edit = dynamic_cast<TEdit*>(Sender);
    if (EditChangeFlag || !edit) return;
    if (edit->Text().size() > texset::kSizeFieldChars) {
        const int caret = edit->cursorPosition();
        // The nested run sees a text within the limit and does the parsing and the size update, so
        // this outer run only restores the caret and returns.
        edit->SetText(edit->Text().left(texset::kSizeFieldChars));  // runs this handler again
        edit->setCursorPosition(std::min(caret, texset::kSizeFieldChars));
        return;
    }
    double value = 0;
    // Text that cannot be parsed leaves MatHorSize, MatVerSize and MatSizeDirect at their last
    // valid values.
    if (!texset::ParseSizeText(edit->Text(), value)) {
        MessageBox(this, QStringLiteral("'%1' は浮動小数点数値として不正です").arg(edit->Text()),
                   Mf ? Mf->DialogName : QString(), MB_OK | MB_ICONERROR);
        return;
    }
    texset::SizesFromTyped(value, UnitCoef, edit->Tag, MatWidth, MatHeight, MatHorSize, MatVerSize, MatSizeDirect);
    EditChangeFlag = true;
    // Only the other side is rewritten. Setting the typed field as well would replace the text
    // under the user's caret.
    if (edit->Tag == 0)
        MatVerEdit->SetText(texset::SizeText(MatVerSize, UnitCoef));
    else
        MatHorEdit->SetText(texset::SizeText(MatHorSize, UnitCoef));
    EditChangeFlag = false;
}

void TTexSetForm::MatEditKeyPress(TObject*, QChar& Key)
{
    if (Key == u'\r' || Key.unicode() == 27) return;  // the dialog's keys
    // A null character swallows the key. Text that arrives without key presses, such as a paste
    // from the menu, is still checked by MatEditChange.
    if (!texset::SizeKeyAccepted(Key.unicode())) Key = QChar();
}

// Cuts the text to its field's limit. SetText starts the handler again, but that run finds the
// length equal to the limit and returns, so it nests only once. The caret is put back where it
// was, or at the end if it stood in the part cut off.
void TTexSetForm::EditChange(TObject* Sender)
{
    auto* edit = dynamic_cast<TEdit*>(Sender);
    if (!edit) return;
    const int limit = texset::TextFieldLimit(edit->Tag);
    if (edit->Text().size() <= limit) return;
    const int caret = edit->cursorPosition();
    edit->SetText(edit->Text().left(limit));
    edit->setCursorPosition(std::min(caret, limit));
}

void TTexSetForm::CommaEditKeyPress(TObject*, QChar& Key)
{
    // TextKeyAccepted alone decides here, for all five text fields.
    if (!texset::TextKeyAccepted(Key.unicode())) Key = QChar();
}

void TTexSetForm::RegistrationBtnClick(TObject*)
{
    // The panel is visible only after ListBoxClick has loaded a picture, so this also ensures that
    // FileViewFullName names a readable file.
    if (!InfoPanel->Visible()) return;
    // The record holds one size and a direction; loading derives the other side from the pixels.
    // With a width of 300, a height of 150 and direction 0, 300 is stored; with any other
    // direction, 150.
    const int size = MatSizeDirect != 0 ? MatVerSize : MatHorSize;
    const QString caption = Mf ? Mf->DialogName : QString();
    if (!texset::SizeAcceptable(size)) {
        MessageBox(this,
                   QStringLiteral("素材サイズは %1～%2 mm の範囲で入力してください。")
                       .arg(texset::kMinMatSize)
                       .arg(texset::kMaxMatSize),
                   caption, MB_OK | MB_ICONWARNING | MB_TOPMOST);
        DummyEdit->SetFocus();
        return;
    }
    // Text hands out pointers into these strings, so they must stay unchanged until SaveMatSize
    // returns.
    const QString corp = CorpEdit->Text(), name = NameEdit->Text(), mark = MarkEdit->Text(),
                  pric = PricEdit->Text(), info = InfoEdit->Text();
    if (!PFileAc->SaveMatSize(this, FileViewFullName, true, size, MatSizeDirect, Text(corp), Text(name), Text(mark),
                              Text(pric), Text(info)))
        MessageBox(this, QStringLiteral("素材サイズは正常に保存されませんでした。"), caption,
                   MB_OK | MB_ICONERROR | MB_TOPMOST);
    else
        CutWarningLabel->Hide();
    DummyEdit->SetFocus();
}

// The form exists only for the modal run, so edits that were not registered are lost on closing.
// The close button gives mrOk whether or not anything was stored, so callers cannot tell from that
// value.
int RunTexSetForm(QWidget* owner, const QString& folder)
{
    TTexSetForm form(folder, owner);
    form.CenterOver(owner);
    return form.ShowModal();
}
