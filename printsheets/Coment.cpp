/*
 * Builds and runs the modal dialog that edits a print layout's subject, slot memos, slot pictures
 * and logo choice. The constructor makes the widgets once; each show then arranges them for
 * PrintType, loads the patterns and logo flag from Mf and creates the slot pictures, which the
 * matching hide deletes. Edits to patterns stay in the form's own ImageSimPtn until OKBtnClick
 * copies them to Mf, so cancelling drops them. The free functions hold no state and take the
 * widgets they work on as arguments.
 */
#include "printsheets/Coment.h"

#include "albums/ImageCopy.h"
#include "printsheets/ComentItemEdit.h"
#include "mainwindow/Main.h"
#include "platform/Graphics.h"
#include "platform/Strings.h"

#include <QHideEvent>
#include <QShowEvent>

#include <algorithm>
#include <memory>

TComentForm* ComentForm = nullptr;

namespace {

constexpr TColor kSlotGrey = TColor(RGB(55, 55, 55));
// The subject limit is enforced by LimitEditLength after each change, the memo limit by the
// field's own maximum length.
constexpr int kSubjectLimit = 48;
constexpr int kMemoLimit = 38;

struct Slot {
    TPanel* panel;
    TLabel* name;
    TLabel* memo;
};

// The two memos come back through the reference parameters so that the constructor can bind them
// straight to a pair of members such as Memo3 and Memo4; the labels and panel come back in the
// Slot.
Slot MakeSlot(QWidget* parent, int left, int top, TMemo*& first, TMemo*& second)
{
    auto* panel = new TPanel(parent);
    panel->SetBounds(left, top, 310, 64);
    auto* name = new TLabel(panel, QStringLiteral("ﾊﾟﾀｰﾝ名："));
    name->SetBounds(44, 12, 54, 12);
    auto* memo = new TLabel(panel, QStringLiteral("メモ："));
    memo->SetBounds(44, 43, 54, 12);
    first = new TMemo(panel);
    first->SetBounds(98, 3, 212, 30);
    second = new TMemo(panel);
    second->SetBounds(98, 34, 212, 30);
    for (TMemo* m : {first, second}) {
        m->SetMaxLength(kMemoLimit);
        // Return is refused, which keeps each memo to a single paragraph when typing.
        m->SetWantReturns(false);
    }
    return {panel, name, memo};
}

}  // namespace

// The grey fill comes first, so a pattern without a picture, an empty source bitmap or a missing
// Mf wipes whatever was painted before. A null picture is accepted because the form has none while
// it is hidden.
void PaintSlotPicture(TImage* picture, int ptn)
{
    if (!picture) return;
    TCanvas* canvas = picture->Canvas();
    canvas->Brush.Color = kSlotGrey;
    canvas->Brush.Style = bsSolid;
    canvas->FillRect(Rect(0, 0, picture->Width(), picture->Height()));
    // The range check must precede the indexing: ptn may be 9 or negative here, and both end as
    // plain grey.
    TImage* source = (Mf && IsSlotPattern(ptn)) ? Mf->SimPtnUpBtn[ptn] : nullptr;
    if (source && !source->Picture()->Bitmap()->Empty()) {
        const TCanvas* from = source->Picture()->Bitmap()->Canvas();
        if (ptn < 8)
            canvas->CopyRect(Rect(0, 0, 39, 39), from, Rect(0, 0, 39, 39));
        else
            canvas->CopyRect(Rect(0, 7, 39, 31), from, Rect(0, 0, 39, 24));
    }
    picture->Picture()->Bitmap()->Changed();
}

TComentRows MakeComentRows(QWidget* form, const TRect& logo, const TRect& buttons)
{
    TComentRows r;
    r.LogoPanel = new TPanel(form);
    r.LogoPanel->SetBounds(logo.Left, logo.Top, logo.Width(), logo.Height());
    r.LogoLabel = new TLabel(r.LogoPanel, QStringLiteral("会社ロゴ："));
    r.LogoLabel->SetBounds(8, 10, 64, 12);
    r.LogoRadioBtn0 = new TRadioButton(r.LogoPanel, QStringLiteral("表示する"));
    r.LogoRadioBtn0->SetBounds(76, 8, 86, 17);
    r.LogoRadioBtn1 = new TRadioButton(r.LogoPanel, QStringLiteral("表示しない"));
    r.LogoRadioBtn1->SetBounds(164, 8, 88, 17);
    r.LogoRadioBtn0->SetChecked(true);
    r.OkCancelPanel = new TPanel(form);
    r.OkCancelPanel->SetBounds(buttons.Left, buttons.Top, buttons.Width(), buttons.Height());
    r.DummyEdit = new TEdit(r.OkCancelPanel);
    // OKBtn's rectangle covers this field entirely, so it can hold the focus without being seen.
    r.DummyEdit->SetBounds(8, 6, 65, 20);
    r.OKBtn = new TButton(r.OkCancelPanel, QStringLiteral("OK"));
    r.OKBtn->SetBounds(8, 4, 75, 25);
    r.OKBtn->SetDefault(true);
    r.OKBtn->SetModalResult(mrOk);
    r.CancelBtn = new TButton(r.OkCancelPanel, QStringLiteral("ｷｬﾝｾﾙ"));
    r.CancelBtn->SetBounds(94, 4, 75, 25);
    r.CancelBtn->SetCancel(true);
    r.CancelBtn->SetModalResult(mrCancel);
    TEdit* sink = r.DummyEdit;
    // The lambda copies the pointer, not a reference to r, because it runs long after this
    // function has returned.
    for (TRadioButton* b : {r.LogoRadioBtn0, r.LogoRadioBtn1}) b->OnClick = [sink](TObject*) { sink->SetFocus(); };
    return r;
}

// Leaves chosen untouched when it returns false. Starting destination at -1 makes a dialog that
// closes without setting it count as no choice.
bool ChoosePrintPattern(QWidget* owner, int source, int& chosen)
{
    int destination = -1;
    TImageCopyForm dialog(true, source, &destination, owner);
    dialog.SetCaption(QStringLiteral("印刷する画像のパターンを選択"));
    dialog.CenterOver(owner);
    if (dialog.ShowModal() == mrCancel || !IsChosenPattern(destination)) return false;
    chosen = destination;
    return true;
}

// If SetText raises OnChange again, the nested call finds the text within the limit and returns,
// so there is no endless recursion.
void LimitEditLength(TEdit* edit, int limit)
{
    if (!edit || edit->Text().size() <= limit) return;
    const int caret = edit->SelStart();
    edit->SetText(LeftUnits(edit->Text(), limit));
    // With limit 48, a caret at 50 lands at 48 and one at 10 stays there. The new size is used
    // rather than limit, since the cut text can be one unit shorter.
    edit->SetSelStart(std::min(caret, int(edit->Text().size())));
}

TComentForm::TComentForm(int printType, QWidget* owner) : TForm(owner), PrintType(printType)
{
    setWindowFlag(Qt::Tool);
    SetFont(TFont{});  // "ＭＳ Ｐゴシック", 12 pixels
    SetCaption(QStringLiteral("コメント画面"));
    SetClientWidth(657);
    SetClientHeight(268);

    SubjectNamePanel = new TPanel(this);
    SubjectNamePanel->SetBounds(0, 12, 324, 33);
    TitleLabel = new TLabel(SubjectNamePanel, QStringLiteral("件 名："));
    TitleLabel->SetBounds(20, 8, 44, 12);
    TitleEdit = new TEdit(SubjectNamePanel);
    TitleEdit->SetBounds(64, 4, 258, 20);
    TitleEdit->OnChange = [this](TObject*) { LimitEditLength(TitleEdit, kSubjectLimit); };

    const Slot s1 = MakeSlot(this, 12, 49, Memo1, Memo2);
    const Slot s2 = MakeSlot(this, 13, 119, Memo3, Memo4);
    const Slot s3 = MakeSlot(this, 334, 48, Memo5, Memo6);
    const Slot s4 = MakeSlot(this, 334, 119, Memo7, Memo8);
    Panel1 = s1.panel, Label1 = s1.name, Label2 = s1.memo;
    Panel2 = s2.panel, Label3 = s2.name, Label4 = s2.memo;
    Panel3 = s3.panel, Label5 = s3.name, Label6 = s3.memo;
    Panel4 = s4.panel, Label7 = s4.name, Label8 = s4.memo;
    Panel2->Hide();

    const TComentRows rows = MakeComentRows(this, Rect(0, 189, 297, 189 + 33), Rect(209, 230, 209 + 177, 230 + 33));
    LogoPanel = rows.LogoPanel, Label9 = rows.LogoLabel;
    LogoRadioBtn0 = rows.LogoRadioBtn0, LogoRadioBtn1 = rows.LogoRadioBtn1;
    OkCancelPanel = rows.OkCancelPanel, DummyEdit = rows.DummyEdit, OKBtn = rows.OKBtn, CancelBtn = rows.CancelBtn;
    OKBtn->OnClick = std::bind_front(&TComentForm::OKBtnClick, this);

    ItemEditBtn = new TButton(this, QStringLiteral("項目編集"));
    ItemEditBtn->SetBounds(8, 230, 77, 27);
    ItemEditBtn->OnClick = std::bind_front(&TComentForm::ItemEditBtnClick, this);
}

// Zero-based: slot i owns Memos(2 * i) and Memos(2 * i + 1), so slot 1 has Memo3 and Memo4. An
// index out of range gives nullptr.
TMemo* TComentForm::Memos(int i) const
{
    TMemo* const all[8] = {Memo1, Memo2, Memo3, Memo4, Memo5, Memo6, Memo7, Memo8};
    return i >= 0 && i < 8 ? all[i] : nullptr;
}

TPanel* TComentForm::SlotPanel(int i) const
{
    TPanel* const all[4] = {Panel1, Panel2, Panel3, Panel4};
    return i >= 0 && i < 4 ? all[i] : nullptr;
}

void TComentForm::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    // Spontaneous events come from the window system, for example on restoring a minimised window.
    // Running FormShow for them would reload from Mf and lose choices not yet confirmed.
    if (!event->spontaneous()) FormShow(this);
}

void TComentForm::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous()) FormClose(this);
    TForm::hideEvent(event);
}

// The branches move and hide widgets that no other branch puts back, so a form instance should
// keep one PrintType for its lifetime.
void TComentForm::FormShow(TObject*)
{
    TitleEdit->SetFocus();
    // Slot panels, logo row and button row by layout kind.
    const bool shown[6][4] = {{true, false, false, false}, {true, true, false, false}, {true, true, true, true},
                              {true, true, true, false},   {true, false, false, false}, {true, false, false, false}};
    // The clamp keeps the table index valid: a negative type is laid out as 0, one above 5 as 5.
    const int kind = std::clamp(PrintType, 0, 5);
    for (int i = 0; i < 4; ++i) SlotPanel(i)->SetVisible(shown[kind][i]);
    bool logoShown = true;
    int logoTop = 190;
    int buttonsLeft = 124;
    int width = 340;
    switch (kind) {
    case 0: logoTop = 120; break;
    case 1: break;
    case 2: buttonsLeft = 208, width = 662; break;
    case 3:
        buttonsLeft = 208, width = 662;
        // Kind 3 has one slot on the left and two on the right: the second moves to the top right
        // and the third goes below it.
        Panel2->SetBounds(334, 48, 310, 64);
        Panel3->SetTop(119);
        break;
    default:  // 4 and 5: the slot picture alone
        logoShown = false;
        Panel1->SetLeft(130);
        for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2),
                           static_cast<QWidget*>(Memo1), static_cast<QWidget*>(Memo2)})
            w->hide();
        if (kind == 5) {
            SubjectNamePanel->Hide();
            ItemEditBtn->Hide();
        }
        break;
    }
    LogoPanel->SetVisible(logoShown);
    LogoPanel->SetLeft(8);
    LogoPanel->SetTop(logoTop);
    OkCancelPanel->SetLeft(buttonsLeft);
    SetWidth(width);
    // The rows stack from the logo panel's geometry, even when it is hidden. For kind 0 the
    // buttons sit at 120 + 33 + 8 = 161 and the height becomes 161 + 33 + 34 = 228.
    ItemEditBtn->SetTop(LogoPanel->Top() + LogoPanel->Height() + 8);
    OkCancelPanel->SetTop(ItemEditBtn->Top());
    SetHeight(OkCancelPanel->Top() + OkCancelPanel->Height() + 34);

    for (int i = 0; i < 4; ++i) ImageSimPtn[i] = Mf ? Mf->ImageSimPtn[i] : i;
    for (int i = 0; i < 4; ++i) {
        // Pictures are made for all four slots, also those on hidden panels, so the loops here and
        // in FormClose need no knowledge of the kind.
        if (!SelectBtnPanel[i]) {
            SelectBtnPanel[i] = new TPanel(SlotPanel(i));
            SelectBtnPanel[i]->SetBounds(0, 9, 39, 39);
            SelectBtnImage[i] = new TImage(SelectBtnPanel[i]);
            SelectBtnImage[i]->SetBounds(0, 0, 39, 39);
            SelectBtnImage[i]->Tag = i;
        }
        SelectBtnPanel[i]->Show();
        SelectBtnImage[i]->Show();
        PaintSlotPicture(SelectBtnImage[i], ImageSimPtn[i]);
    }
    const bool logo = Mf ? Mf->PrintLogoDisplayFlag : true;
    LogoRadioBtn0->SetChecked(logo);
    LogoRadioBtn1->SetChecked(!logo);
}

void TComentForm::FormClose(TObject*)
{
    for (int i = 0; i < 4; ++i) {
        delete SelectBtnPanel[i];  // takes its picture with it
        // The null pointers make the next FormShow create new pictures and let PaintSlotPicture
        // return early until then.
        SelectBtnPanel[i] = nullptr;
        SelectBtnImage[i] = nullptr;
    }
}

// An out-of-range pattern leaves Mf's value for that slot as it is. Slots hidden in this layout
// are written too, normally with the value FormShow read.
void TComentForm::OKBtnClick(TObject*)
{
    if (!Mf) return;
    for (int i = 0; i < 4; ++i)
        if (IsChosenPattern(ImageSimPtn[i])) Mf->ImageSimPtn[i] = ImageSimPtn[i];
    Mf->PrintLogoDisplayFlag = LogoRadioBtn0->Checked();
}

void TComentForm::ItemEditBtnClick(TObject*)
{
    auto dialog = std::make_unique<TComentItemEditForm>(this);
    dialog->CenterOver(this);
    dialog->ShowModal();
    DummyEdit->SetFocus();
}

// Changes only the form's copy and its picture; OK must follow for Mf to receive it, and the next
// FormShow overwrites it from Mf.
void TComentForm::ChooseSlotPattern(int slot)
{
    if (slot < 0 || slot >= 4) return;
    int chosen = ImageSimPtn[slot];
    if (!ChoosePrintPattern(this, ImageSimPtn[slot], chosen)) return;
    ImageSimPtn[slot] = chosen;
    PaintSlotPicture(SelectBtnImage[slot], chosen);
}
