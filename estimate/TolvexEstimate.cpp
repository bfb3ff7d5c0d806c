/*
 * Holds the estimate data in the form itself, moves it between memory and the scene's two files,
 * and lets the user edit areas and amounts in rows built anew for each showing. FormShow makes the
 * rows, loads the area file and keeps a copy in shown_. A press on a value lays one of two shared
 * edits over it, and ClosePriceEdit stores the text in the members. OK writes the area file if its
 * content changed; done() puts the copy back on any other result, and hiding deletes the rows.
 */
#include "estimate/TolvexEstimate.h"

#include "common/CalcCom.h"
#include "estimate/ButtonFaces.h"
#include "platform/BinaryFile.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/UiControls.h"

#include <QHideEvent>
#include <QShowEvent>

#include <cstring>

namespace {

constexpr TColor kFormColor = 5263440;
constexpr TColor kMeshPanelColor = 6836249;
// Characters, the point included: "1234.5" fills an area edit.
constexpr int kAreaLimit = 6;
// Nine digits reach 999,999,999 at most, which fits 32 bits.
constexpr int kAmountLimit = 9;

TLabel* MakeValueLabel(QWidget* parent)
{
    auto* label = new TLabel(parent);
    TFont font;
    font.Height = -12;
    font.Color = clWhite;
    label->SetFont(font);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Presses go to the shape under it, which handles them for the row.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

TImage* MakeImageButton(QWidget* parent, int left, int top, int width, int height)
{
    auto* image = new TImage(parent);
    image->SetBounds(left, top, width, height);
    image->Picture()->Bitmap()->SetSize(width, height);
    return image;
}

void PaintButton(TImage* image, int state, const QString& caption, int captionHeight)
{
    if (!image) return;
    PaintButtonFace(image, state);
    if (!caption.isEmpty())
        PaintButtonCaption(image, TPoint{image->Width(), image->Height()}, caption, clWhite, true, captionHeight);
    image->Invalidate();
}

// The key filter of the two edits: digits (and '.' for an area), Backspace
// and the clipboard keys; Enter stores the edit.
bool AcceptedEditKey(QChar key, bool allowPoint)
{
    // 3, 22 and 24 are what Ctrl+C, Ctrl+V and Ctrl+X send. No minus sign passes, so amounts are
    // typed without one.
    return (key >= u'0' && key <= u'9') || key == u'\b' || key == QChar(3) || key == QChar(22) ||
           key == QChar(24) || (allowPoint && key == u'.');
}

}  // namespace

TTolvexEstimateForm::TTolvexEstimateForm(QWidget* owner) : TForm(owner)
{
    setWindowFlag(Qt::Tool);
    SetCaption(QStringLiteral("見積設定"));
    SetClientWidth(286);
    SetClientHeight(459);
    SetColor(kFormColor);
    // Lies under the OK button, which is made later and covers it. FormShow gives it the focus so
    // that neither value edit starts with it.
    DummyEdit = new TEdit(this);
    DummyEdit->SetBounds(64, 424, 73, 20);
    OKBtn = new TButton(this, QStringLiteral("OK"));
    OKBtn->SetBounds(60, 422, 77, 27);
    OKBtn->SetModalResult(mrOk);
    OKBtn->OnClick = std::bind_front(&TTolvexEstimateForm::OKBtnClick, this);
    CancelBtn = new TButton(this, QStringLiteral("ｷｬﾝｾﾙ"));
    CancelBtn->SetBounds(152, 422, 77, 27);
    CancelBtn->SetCancel(true);
    CancelBtn->SetModalResult(mrCancel);
    HeadTypeBtn = MakeImageButton(this, 2, 2, 140, 25);
    HeadAreaBtn = MakeImageButton(this, 142, 2, 140, 25);
    Panel1 = new TPanel(this);
    Panel1->SetBounds(0, 28, 285, 380);
    MeshPanel = new TPanel(Panel1);
    MeshPanel->SetBounds(2, 2, 280, 375);
    MeshPanel->SetColor(kMeshPanelColor);
    PriceEdit = new TEdit(MeshPanel);
    PriceEdit2 = new TEdit(MeshPanel);
    // One edit of each kind serves all its rows: the press handlers move it over the row and put
    // the row number in its Tag.
    for (TEdit* edit : {PriceEdit, PriceEdit2}) {
        edit->SetBounds(0, 0, 70, 20);
        edit->setAlignment(Qt::AlignRight);
        edit->Hide();
        edit->OnExit = std::bind_front(&TTolvexEstimateForm::PriceEditExit, this);
    }
    PriceEdit->OnChange = std::bind_front(&TTolvexEstimateForm::PriceEditChange, this);
    PriceEdit2->OnChange = std::bind_front(&TTolvexEstimateForm::PriceEdit2Change, this);
    PriceEdit->OnKeyPress = std::bind_front(&TTolvexEstimateForm::PriceEditKeyPress, this);
    PriceEdit2->OnKeyPress = std::bind_front(&TTolvexEstimateForm::PriceEdit2KeyPress, this);
}

// --- files ---------------------------------------------------------------------

// Without an open scene there are no files (never ".are" in the current folder).
QString TTolvexEstimateForm::AreaInfoFileName(const TEstimateScene& scene)
{
    if (scene.scenePath.isEmpty()) return QString();
    return EstimateCompanionPath(scene.scenePath, QStringLiteral(".are"));
}

QString TTolvexEstimateForm::EstimateItemsFileName(const TEstimateScene& scene)
{
    if (scene.scenePath.isEmpty()) return QString();
    return EstimateCompanionPath(scene.scenePath, QStringLiteral(".esi"));
}

// False means there is nothing to parse. The callers reset their data first, so it then stays at
// the reset values.
bool TTolvexEstimateForm::LoadFile(const TEstimateScene& scene, const QString& path, QByteArray& bytes)
{
    // Something that is there but cannot be read (a folder, no permission)
    // is reported; only a missing file is the ordinary case.
    if (path.isEmpty() || (!FileExists(path) && !DirectoryExists(path))) return false;
    if (ReadWholeFile(path, bytes)) return true;
    MessageBox(parentWidget(), QStringLiteral("%1 を読み込めませんでした。").arg(path), scene.dialogName,
               MB_OK | MB_ICONERROR | MB_TOPMOST);
    return false;
}

bool TTolvexEstimateForm::SaveFile(const TEstimateScene& scene, const QString& path, const QByteArray& bytes)
{
    // Without an open scene nothing is written and no message appears.
    if (path.isEmpty()) return false;
    if (WriteFileAtomic(ResolvePath(path), bytes)) return true;
    MessageBox(parentWidget(), QStringLiteral("%1 を保存できませんでした。").arg(path), scene.dialogName,
               MB_OK | MB_ICONERROR | MB_TOPMOST);
    return false;
}

void TTolvexEstimateForm::LoadAreaInfoFile(const TEstimateScene& scene)
{
    // The reset comes first so that no area of an earlier scene remains when this one has no file.
    ResetAreaInfo(*this);
    QByteArray bytes;
    if (LoadFile(scene, AreaInfoFileName(scene), bytes)) ParseAreaInfo(bytes, *this);
}

bool TTolvexEstimateForm::SaveAreaInfoFile(const TEstimateScene& scene)
{
    return SaveFile(scene, AreaInfoFileName(scene), BuildAreaInfo(*this, scene.PartTypes()));
}

void TTolvexEstimateForm::LoadEstimateItemsFile(const TEstimateScene& scene)
{
    ResetEstimateItems(*this);
    QByteArray bytes;
    if (LoadFile(scene, EstimateItemsFileName(scene), bytes)) ParseEstimateItems(bytes, *this);
}

bool TTolvexEstimateForm::SaveEstimateItemsFile(const TEstimateScene& scene)
{
    return SaveFile(scene, EstimateItemsFileName(scene), BuildEstimateItems(*this));
}

// --- the dialog ------------------------------------------------------------------

void TTolvexEstimateForm::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    // Spontaneous events come from the window system, such as a restore after minimizing. Building
    // rows on those would make a second set.
    if (!event->spontaneous()) FormShow(this);
}

void TTolvexEstimateForm::hideEvent(QHideEvent* event)
{
    TForm::hideEvent(event);
    if (!event->spontaneous()) FormClose(this);
}

void TTolvexEstimateForm::done(int result)
{
    // The edits must not store anything once the dialog ends (hiding moves
    // the focus out of an open edit).
    closing_ = true;
    // Copies back the data part only, items included; the widgets are not touched. TForm::done
    // then hides the dialog, which leads to FormClose.
    if (result != mrOk) static_cast<TEstimateData&>(*this) = shown_;
    TForm::done(result);
}

void TTolvexEstimateForm::MakeRow(int i, bool fixed)
{
    // Twelve rows of 25 end at 300. The two fixed rows start at 325 and 350, so they end at 375,
    // the height of MeshPanel.
    const int top = fixed ? 325 + 25 * i : 25 * i;
    TImage* name = MakeImageButton(MeshPanel, 0, top, 140, 25);
    TImage* back = MakeImageButton(MeshPanel, 140, top, 140, 25);
    auto* shape = new TShape(MeshPanel);
    shape->SetBounds(145, top + 2, 130, 21);
    shape->Brush.Color = 0x262626;
    shape->Pen.Color = 0x868686;
    TLabel* label = MakeValueLabel(MeshPanel);
    label->SetBounds(147, top + 7, 126, 14);
    // The handlers find the row by Tag. back needs none because its handler only ends an open
    // edit.
    name->Tag = shape->Tag = label->Tag = i;
    back->OnMouseDown = std::bind_front(&TTolvexEstimateForm::PanelMouseDown, this);
    if (fixed) {
        shape->OnMouseDown = std::bind_front(&TTolvexEstimateForm::PriceBtn2MouseDown, this);
        SimTypeBtn2[i] = name;
        PriceBtn2[i] = back;
        PriceShape2[i] = shape;
        PriceLabel2[i] = label;
    } else {
        shape->OnMouseDown = std::bind_front(&TTolvexEstimateForm::PriceBtnMouseDown, this);
        name->Hide();
        shape->Hide();
        label->Hide();
        SimTypeBtn[i] = name;
        PriceBtn[i] = back;
        PriceShape[i] = shape;
        PriceLabel[i] = label;
    }
    // The edits stay above the rows.
    PriceEdit->raise();
    PriceEdit2->raise();
}

void TTolvexEstimateForm::FormShow(TObject*)
{
    closing_ = false;
    const int partTypes = Scene.PartTypes();
    // With 30 part types the dialog shows 12 rows, for types 29 down to 18.
    MeshMakeCnt = partTypes < kShownRows ? partTypes : kShownRows;
    for (int i = 0; i < MeshMakeCnt; ++i) MakeRow(i, false);
    for (int j = 0; j < 2; ++j) MakeRow(j, true);
    rowsMade_ = true;
    PaintButton(HeadTypeBtn, BTN_DOWN, QStringLiteral("    項   目"), Scene.buttonCaptionHeight);
    PriceEdit->Hide();
    PriceEdit2->Hide();
    LoadAreaInfoFile(Scene);
    // Taken after the load and before any edit: Cancel returns to it, and OKBtnClick compares with
    // it to see whether to write.
    shown_ = *this;
    DisplayPanel();
    PaintButton(HeadAreaBtn, BTN_DOWN, QStringLiteral("    数   量"), Scene.buttonCaptionHeight);
    DummyEdit->SetFocus();
}

void TTolvexEstimateForm::FormClose(TObject*)
{
    if (!rowsMade_) return;
    // Cleared before the edits are hidden: losing the focus can call ClosePriceEdit, and its
    // DisplayPanel must find no rows to paint.
    rowsMade_ = false;
    PriceEdit->Hide();
    PriceEdit2->Hide();
    for (int i = 0; i < MeshMakeCnt; ++i) {
        delete SimTypeBtn[i];
        delete PriceBtn[i];
        delete PriceShape[i];
        delete PriceLabel[i];
        SimTypeBtn[i] = PriceBtn[i] = nullptr;
        PriceShape[i] = nullptr;
        PriceLabel[i] = nullptr;
    }
    for (int j = 0; j < 2; ++j) {
        delete SimTypeBtn2[j];
        delete PriceBtn2[j];
        delete PriceShape2[j];
        delete PriceLabel2[j];
        SimTypeBtn2[j] = PriceBtn2[j] = nullptr;
        PriceShape2[j] = nullptr;
        PriceLabel2[j] = nullptr;
    }
    MeshMakeCnt = 0;
}

void TTolvexEstimateForm::DisplayPanel()
{
    if (!rowsMade_) return;
    const int h = Scene.buttonCaptionHeight;
    for (int i = 0; i < MeshMakeCnt; ++i) {
        // Rows run backwards through the parts: with 5 part types row 0 shows part 4. The labels
        // are filled from the fields, so a stored edit shows up only through this method.
        const int a = Scene.PartTypes() - 1 - i;
        if (a < 0) break;
        PaintButton(SimTypeBtn[i], BTN_UP, Scene.parts[std::size_t(a)].name, h);
        PaintButton(PriceBtn[i], BTN_UP, QString(), h);
        SimTypeBtn[i]->Show();
        PriceShape[i]->Show();
        PriceLabel[i]->Show();
        PriceLabel[i]->SetCaption(FieldText(AreaPrice[a]));
    }
    const QString names[2] = {QStringLiteral("値引き"), QStringLiteral("基礎工事費")};
    for (int j = 0; j < 2; ++j) {
        PaintButton(SimTypeBtn2[j], BTN_UP, names[j], h);
        PaintButton(PriceBtn2[j], BTN_UP, QString(), h);
        PriceLabel2[j]->SetCaption(FieldText(InfoPrice[j]));
    }
}

void TTolvexEstimateForm::ClosePriceEdit()
{
    // Hiding a focused edit fires its OnExit, which calls this method again; storing_ stops that
    // inner call. closing_ keeps a focus change at the end of the dialog from writing over the
    // data done() has put back.
    if (storing_ || closing_) return;
    storing_ = true;
    if (PriceEdit->Visible()) {
        if (PriceEdit->Text().isEmpty()) PriceEdit->SetText(QStringLiteral("0"));
        // Tag is a row and AreaPrice goes by part type, so the same reversal as in DisplayPanel
        // applies.
        const int a = Scene.PartTypes() - 1 - PriceEdit->Tag;
        if (a >= 0 && a < kEstimateRows) SetField(AreaPrice[a], PriceEdit->Text());
        PriceEdit->Hide();
    }
    if (PriceEdit2->Visible()) {
        if (PriceEdit2->Text().isEmpty()) PriceEdit2->SetText(QStringLiteral("0"));
        const int j = PriceEdit2->Tag;
        if (j == 0 || j == 1) SetField(InfoPrice[j], PriceEdit2->Text());
        PriceEdit2->Hide();
    }
    storing_ = false;
    DisplayPanel();
}

void TTolvexEstimateForm::PanelMouseDown(TObject*, TMouseButton, TShiftState, int, int)
{
    if (PriceEdit->Visible()) ClosePriceEdit();
}

void TTolvexEstimateForm::PriceBtnMouseDown(TObject* Sender, TMouseButton, TShiftState, int, int)
{
    auto* control = dynamic_cast<TControl*>(Sender);
    if (!control || control->Tag < 0 || control->Tag >= MeshMakeCnt) return;
    const int row = control->Tag;
    // An open edit of either kind keeps what was typed into it.
    if (PriceEdit->Visible() || PriceEdit2->Visible()) ClosePriceEdit();
    PriceEdit->SetBounds(PriceShape[row]->Left(), PriceShape[row]->Top(), 130, PriceEdit->Height());
    // The label must already hold the stored text, hence the close above: a second press on the
    // same row then starts from what was just typed.
    PriceEdit->SetText(PriceLabel[row]->Caption());
    PriceEdit->Tag = row;
    PriceEdit->Show();
    PriceEdit->SetFocus();
}

void TTolvexEstimateForm::PriceBtn2MouseDown(TObject* Sender, TMouseButton, TShiftState, int, int)
{
    auto* control = dynamic_cast<TControl*>(Sender);
    if (!control || (control->Tag != 0 && control->Tag != 1)) return;
    const int j = control->Tag;
    if (PriceEdit->Visible() || PriceEdit2->Visible()) ClosePriceEdit();
    PriceEdit2->SetBounds(PriceShape2[j]->Left(), PriceShape2[j]->Top(), 130, PriceEdit2->Height());
    PriceEdit2->SetText(PriceLabel2[j]->Caption());
    PriceEdit2->Tag = j;
    PriceEdit2->Show();
    PriceEdit2->SetFocus();
}

void TTolvexEstimateForm::PriceEditChange(TObject*)
{
    QString text = PriceEdit->Text();
    // Text within the limit goes through CheckEditBoxComma; if that returns true, the text it
    // leaves replaces the edit's and the caret goes to the end.
    if (text.size() <= kAreaLimit) {
        if (TCalcCom().CheckEditBoxComma(text)) {
            PriceEdit->SetText(text);
            PriceEdit->SetSelStart(int(text.size()));
        }
        return;
    }
    // Read before SetText, which moves the caret. With "1234567" and the caret at 7, the edit
    // becomes "123456" with the caret at 6.
    const int caret = PriceEdit->SelStart();
    PriceEdit->SetText(text.left(kAreaLimit));
    PriceEdit->SetSelStart(caret < kAreaLimit ? caret : kAreaLimit);
}

void TTolvexEstimateForm::PriceEdit2Change(TObject*)
{
    const QString text = PriceEdit2->Text();
    if (text.size() <= kAmountLimit) return;
    const int caret = PriceEdit2->SelStart();
    PriceEdit2->SetText(text.left(kAmountLimit));
    PriceEdit2->SetSelStart(caret < kAmountLimit ? caret : kAmountLimit);
}

void TTolvexEstimateForm::PriceEditKeyPress(TObject*, QChar& Key)
{
    if (Key == u'\r') {
        ClosePriceEdit();
        Key = QChar();
        return;
    }
    if (!AcceptedEditKey(Key, true)) Key = QChar();
}

void TTolvexEstimateForm::PriceEdit2KeyPress(TObject*, QChar& Key)
{
    if (Key == u'\r') {
        ClosePriceEdit();
        Key = QChar();
        return;
    }
    // No point here: amounts are whole numbers, and "12.5" would count 0 in the total.
    if (!AcceptedEditKey(Key, false)) Key = QChar();
}

// Both edits share this, so moving the focus away stores the text just as Enter does.
void TTolvexEstimateForm::PriceEditExit(TObject*) { ClosePriceEdit(); }

void TTolvexEstimateForm::OKBtnClick(TObject*)
{
    // This must happen before done() sets closing_, after which ClosePriceEdit stores nothing.
    if (PriceEdit->Visible() || PriceEdit2->Visible()) ClosePriceEdit();
    // Only a change is written: an OK on what was shown leaves the scene's
    // folder as it is (no area file where there was none).
    const int partTypes = Scene.PartTypes();
    // Compares the file bytes that both states would give, with the same part count. If the write
    // fails, the new values still stay in the members.
    if (BuildAreaInfo(*this, partTypes) != BuildAreaInfo(shown_, partTypes)) SaveAreaInfoFile(Scene);
}
