/*
 * Builds a dialog of comment fields, two picture slots and a logo choice, and arranges it for
 * PrintType when it is shown. FormShow copies the slot patterns and the logo flag from Mf,
 * ChooseSlotPattern changes only the form's copies, and OKBtnClick writes them back, so cancelling
 * leaves Mf as it was. The slot pictures exist only between FormShow and FormClose. The typed
 * texts stay in their edit boxes; no code here stores them in Mf.
 */
#include "estimate/ComentZarar.h"

#include "albums/ImageCopy.h"
#include "estimate/Coment.h"
#include "mainwindow/Main.h"

#include <QHideEvent>
#include <QShowEvent>

namespace {

constexpr int kFieldLimit = 48;
constexpr int kKindShift = 42;

// Makes one caption and edit pair, handing the label back through the reference. The tag is not
// the place on screen: the 施主名 field is second from the top but has tag 4.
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

    LogoPanel = new TPanel(this);
    LogoPanel->SetBounds(3, 300, 254, 33);
    LogoLabel = new TLabel(LogoPanel, QStringLiteral("会社ロゴ："));
    LogoLabel->SetBounds(8, 10, 64, 12);
    LogoRadioBtn0 = new TRadioButton(LogoPanel, QStringLiteral("表示する"));
    LogoRadioBtn0->SetBounds(72, 8, 85, 17);
    LogoRadioBtn1 = new TRadioButton(LogoPanel, QStringLiteral("表示しない"));
    LogoRadioBtn1->SetBounds(160, 8, 90, 17);
    LogoRadioBtn0->SetChecked(true);

    OkCancelPanel = new TPanel(this);
    OkCancelPanel->SetBounds(88, 344, 177, 33);
    // Made before OKBtn and lying wholly inside its bounds, so the button covers it while it can
    // still take the focus.
    DummyEdit = new TEdit(OkCancelPanel);
    DummyEdit->SetBounds(8, 6, 65, 20);
    OKBtn = new TButton(OkCancelPanel, QStringLiteral("OK"));
    OKBtn->SetBounds(8, 4, 75, 25);
    OKBtn->SetDefault(true);
    OKBtn->SetModalResult(mrOk);
    OKBtn->OnClick = [this](TObject* s) { OKBtnClick(s); };
    CancelBtn = new TButton(OkCancelPanel, QStringLiteral("ｷｬﾝｾﾙ"));
    CancelBtn->SetBounds(94, 4, 75, 25);
    CancelBtn->SetCancel(true);
    CancelBtn->SetModalResult(mrCancel);
    // A click on either radio button passes the focus on to the covered edit box, so it does not
    // stay on the radio button.
    for (TRadioButton* r : {LogoRadioBtn0, LogoRadioBtn1}) r->OnClick = [this](TObject*) { DummyEdit->SetFocus(); };
}

void TComentZararForm::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. Running FormShow for them would move the panels again and throw away the user's
    // unsaved choices.
    if (!event->spontaneous()) FormShow(this);
}

void TComentZararForm::hideEvent(QHideEvent* event)
{
    // A spontaneous hide, such as minimizing, keeps the pictures, because no FormShow would follow
    // to make them again.
    if (!event->spontaneous()) FormClose(this);
    TForm::hideEvent(event);
}

void TComentZararForm::FormShow(TObject*)
{
    TitleEdit->SetFocus();
    // Without a main form, slot 0 starts with pattern 0 and slot 1 with pattern 1.
    for (int j = 0; j < 2; ++j) ImageSimPtn[j] = Mf ? Mf->ImageSimPtn[j] : j;
    TPanel* const holders[2] = {SelectBtnPanel1, SelectBtnPanel2};
    for (int j = 0; j < 2; ++j) {
        if (SelectBtnImage[j]) continue;
        SelectBtnImage[j] = new TImage(holders[j]);
        SelectBtnImage[j]->SetBounds(0, 0, 39, 39);
        SelectBtnImage[j]->Tag = j;
        SelectBtnImage[j]->Show();
    }
    int shift = 0;
    // Type 6 keeps only the first slot. Type 7 hides both and moves the rest up, and type 8 moves
    // the rest down, so that NormalPanel starts at 94, below the second slot, which ends at 91.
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
        // The shift is added to the current positions, so it is right for one showing of a form.
        // The window follows by the same amount: a client height of 384 becomes 342 for type 7 and
        // 426 for type 8.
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
    // Taken by reference so that the array entries themselves become null; FormShow makes a
    // picture only for a null entry and would otherwise use a deleted one.
    for (TImage*& picture : SelectBtnImage) {
        delete picture;
        picture = nullptr;
    }
}

void TComentZararForm::OKBtnClick(TObject*)
{
    if (!Mf) return;
    // A slot whose value is not a slot pattern leaves the main form's entry as it is.
    for (int j = 0; j < 2; ++j)
        if (IsSlotPattern(ImageSimPtn[j])) Mf->ImageSimPtn[j] = ImageSimPtn[j];
    Mf->PrintLogoDisplayFlag = LogoRadioBtn0->Checked();
}

void TComentZararForm::ChooseSlotPattern(int slot)
{
    if (slot < 0 || slot >= 2) return;
    // Starts as the current pattern, so a chooser that returns without setting it changes nothing.
    int chosen = ImageSimPtn[slot];
    if (RunImageCopyForm(this, true, ImageSimPtn[slot], chosen) == mrCancel || !IsSlotPattern(chosen)) return;
    ImageSimPtn[slot] = chosen;
    PaintSlotPicture(SelectBtnImage[slot], chosen);
}
