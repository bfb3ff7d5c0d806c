/*
 * Runs one comment dialog for several page layouts, with PrintType deciding in FormShow which slot
 * pictures are visible and how far the lower panels move. Slot patterns and the logo choice are
 * copied from the main form Mf on showing and written back by OKBtnClick. The pictures exist only
 * from FormShow to FormClose, while the panels that hold them last as long as the form.
 */
#include "printsheets/ComentZarar.h"

#include "printsheets/Coment.h"
#include "mainwindow/Main.h"

#include <QHideEvent>
#include <QShowEvent>

TComentZararForm* ComentZararForm = nullptr;

namespace {

// Applies to the five single-line fields made by MakeField, not to Memo.
constexpr int kFieldLimit = 48;
constexpr int kKindShift = 42;

// Returns the edit and passes the label out through the reference. The length limit is applied on
// each change, so pasted text is covered as well as typed text.
TEdit* MakeField(QWidget* parent, TLabel*& label, const QString& caption, int top, int tag)
{
    label = new TLabel(parent, caption);
    label->SetBounds(8, top + 4, 64, 12);
    auto* edit = new TEdit(parent);
    edit->SetBounds(72, top, 265, 20);
    edit->Tag = tag;
    edit->OnChange = [edit](TObject*) { LimitEditLength(edit, kFieldLimit); };
    return edit;
}

}  // namespace

TComentZararForm::TComentZararForm(int printType, QWidget* owner) : TForm(owner), PrintType(printType)
{
    setWindowFlag(Qt::Tool);
    SetFont(TFont{});  // "ＭＳ Ｐゴシック", 12 pixels
    SetCaption(QStringLiteral("コメント画面"));
    SetClientWidth(356);
    SetClientHeight(384);
    SelectBtnPanel1 = new TPanel(this);
    SelectBtnPanel1->SetBounds(16, 8, 39, 39);
    SelectBtnPanel2 = new TPanel(this);
    SelectBtnPanel2->SetBounds(16, 52, 39, 39);
    NormalPanel = new TPanel(this);
    NormalPanel->SetBounds(3, 52, 342, 54);
    TitleEdit = MakeField(NormalPanel, TitleLabel, QStringLiteral("件 名："), 4, 0);
    SesyuEdit = MakeField(NormalPanel, SesyuLabel, QStringLiteral("施主名："), 30, 4);
    ZararPanel = new TPanel(this);
    ZararPanel->SetBounds(3, 104, 342, 197);
    HakkoEdit = MakeField(ZararPanel, Label1, QStringLiteral("発行元："), 4, 1);
    DateEdit = MakeField(ZararPanel, Label2, QStringLiteral("発行日："), 30, 2);
    YukouEdit = MakeField(ZararPanel, Label3, QStringLiteral("有効期限："), 56, 3);
    MemoLabel = new TLabel(ZararPanel, QStringLiteral("備考："));
    MemoLabel->SetBounds(8, 86, 64, 12);
    Memo = new TMemo(ZararPanel);
    Memo->SetBounds(72, 82, 265, 105);

    const TComentRows rows = MakeComentRows(this, Rect(3, 300, 3 + 254, 300 + 33), Rect(88, 344, 88 + 177, 344 + 33));
    LogoPanel = rows.LogoPanel, LogoLabel = rows.LogoLabel;
    LogoRadioBtn0 = rows.LogoRadioBtn0, LogoRadioBtn1 = rows.LogoRadioBtn1;
    OkCancelPanel = rows.OkCancelPanel, DummyEdit = rows.DummyEdit, OKBtn = rows.OKBtn, CancelBtn = rows.CancelBtn;
    OKBtn->OnClick = std::bind_front(&TComentZararForm::OKBtnClick, this);
}

void TComentZararForm::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    if (!event->spontaneous()) FormShow(this);
}

// Minimising sends a spontaneous hide, which must not delete the pictures: the restore would not
// recreate them.
void TComentZararForm::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous()) FormClose(this);
    TForm::hideEvent(event);
}

void TComentZararForm::FormShow(TObject*)
{
    TitleEdit->SetFocus();
    // Without a main form slot 0 shows pattern 0 and slot 1 pattern 1.
    for (int j = 0; j < 2; ++j) ImageSimPtn[j] = Mf ? Mf->ImageSimPtn[j] : j;
    TPanel* const holders[2] = {SelectBtnPanel1, SelectBtnPanel2};
    for (int j = 0; j < 2; ++j) {
        if (SelectBtnImage[j]) continue;
        SelectBtnImage[j] = new TImage(holders[j]);
        SelectBtnImage[j]->SetBounds(0, 0, 39, 39);
        SelectBtnImage[j]->Tag = j;
        SelectBtnImage[j]->Show();
    }
    // Type 6 keeps the designed layout, where NormalPanel takes the place of the hidden second
    // picture. Type 7 has no pictures, so NormalPanel moves up from 52 to 10 and the client height
    // falls from 384 to 342. Type 8 needs room for both: the panel moves down to 94 and the height
    // grows to 426.
    int shift = 0;
    if (PrintType == 6) {
        SelectBtnPanel2->Hide();
    } else if (PrintType == 7) {
        shift = -kKindShift;
        SelectBtnPanel1->Hide();
        SelectBtnPanel2->Hide();
    } else if (PrintType == 8) {
        shift = kKindShift;
    }
    if (shift != 0) {
        for (TPanel* p : {NormalPanel, ZararPanel, LogoPanel, OkCancelPanel}) p->SetTop(p->Top() + shift);
        SetClientHeight(ClientHeight() + shift);
    }
    for (int j = 0; j < 2; ++j) PaintSlotPicture(SelectBtnImage[j], ImageSimPtn[j]);
    const bool logo = Mf ? Mf->PrintLogoDisplayFlag : true;
    LogoRadioBtn0->SetChecked(logo);
    LogoRadioBtn1->SetChecked(!logo);
}

void TComentZararForm::FormClose(TObject*)
{
    // Iterates by reference so that the array entries themselves become null, which FormShow tests
    // before creating new pictures.
    for (TImage*& picture : SelectBtnImage) {
        delete picture;
        picture = nullptr;
    }
}

void TComentZararForm::OKBtnClick(TObject*)
{
    if (!Mf) return;
    // Each slot is tested on its own. A hidden slot takes part too, but it normally holds the
    // value loaded from Mf.
    for (int j = 0; j < 2; ++j)
        if (IsChosenPattern(ImageSimPtn[j])) Mf->ImageSimPtn[j] = ImageSimPtn[j];
    Mf->PrintLogoDisplayFlag = LogoRadioBtn0->Checked();
}

// Accepts slot 0 or 1 and ignores other numbers. Call it while the dialog is showing: FormShow
// reloads the patterns, so an earlier choice would be overwritten. The choice reaches Mf only
// through OKBtnClick.
void TComentZararForm::ChooseSlotPattern(int slot)
{
    if (slot < 0 || slot >= 2) return;
    int chosen = ImageSimPtn[slot];
    if (!ChoosePrintPattern(this, ImageSimPtn[slot], chosen)) return;
    ImageSimPtn[slot] = chosen;
    PaintSlotPicture(SelectBtnImage[slot], chosen);
}
