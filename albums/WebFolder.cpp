// The image save-folder dialog of a received scene.

#include "albums/WebFolder.h"

#include "mainwindow/Main.h"
#include "platform/Graphics.h"

#include <QCloseEvent>
#include <QShowEvent>

#include <algorithm>

// Lets the user pick a scene folder in two steps and passes the pair of indexes back through
// ChooseWebFolder. The lists come from the main form: a click on a top folder copies its names
// into the form, and the painted buttons are then drawn from that copy. Pressing a painted button
// records the choice, and releasing it arms OK. A timer polls the pointer for the hover look, and
// TimerFlag, shared with the mouse handlers, holds that painting off during a press. The folder
// buttons are made in FormShow, so that has to run before a choice can be made.
TWebFolderForm* WebFolderForm = nullptr;

namespace {

TFont FormFont()
{
    TFont font;
    font.Name = QStringLiteral("ＭＳ Ｐゴシック");
    font.Height = -12;
    return font;
}

}  // namespace

// Cancel is both the Esc and the Enter button at first, and OK gets no modal result here, so
// nothing can be accepted before a folder is chosen. Timer ticks before FormShow do no harm,
// because HoverAt returns while TimerFlag is false.
TWebFolderForm::TWebFolderForm(QWidget* Owner) : TForm(Owner)
{
    setWindowFlags(Qt::Dialog | Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetCaption(QStringLiteral("画像保存フォルダの指定"));
    SetColor(kColor);
    SetFont(FormFont());
    SetClientWidth(kClientWidth);
    SetClientHeight(kClientHeight);
    SetLeft(kDesignLeft);
    SetTop(kDesignTop);
    // Made before OK, so that OK lies over it.
    DummyEdit = new TEdit(this);
    DummyEdit->SetBounds(16, 318, 49, 20);
    OKBtn = new TButton(this, QStringLiteral("OK"));
    OKBtn->SetBounds(12, 311, 77, 27);
    OKBtn->OnClick = std::bind_front(&TWebFolderForm::OKBtnClick, this);
    CancelBtn = new TButton(this, QStringLiteral("ｷｬﾝｾﾙ"));
    CancelBtn->SetBounds(100, 311, 77, 27);
    CancelBtn->SetCancel(true);
    CancelBtn->SetDefault(true);
    CancelBtn->SetModalResult(mrCancel);
    Timer = new TTimer(this);
    Timer->SetInterval(50);
    Timer->OnTimer = std::bind_front(&TWebFolderForm::TimerTimer, this);
    ScrollBox = new TScrollBox(this);
    ScrollBox->SetBounds(5, 40, 181, 260);
    ScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    TopItemsPanel = new TPanel(this);
    TopItemsPanel->SetBounds(0, 0, 190, 89);
    TopItemsPanel->SetColor(kColor);
    for (TControl* c : std::initializer_list<TControl*>{DummyEdit, OKBtn, CancelBtn}) c->SetFont(FormFont());
}

void TWebFolderForm::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    // FormShow clears the selection, so a repeated show event of the same dialog must not run it
    // again.
    if (!shown_) {
        shown_ = true;
        FormShow(this);
    }
}

void TWebFolderForm::closeEvent(QCloseEvent* event)
{
    TForm::closeEvent(event);
}

void TWebFolderForm::done(int result)
{
    // The timer is stopped before the base class ends the dialog, so no hover tick paints
    // afterwards.
    FormClose(this);
    TForm::done(result);
}

void TWebFolderForm::FormShow(TObject*)
{
    SelectTypeScrollPos = 0;
    for (int i = 0; i < kTopFolderSlots; ++i) {
        if (TopItemsBtn[i]) continue;
        auto* b = new TSpeedButton(TopItemsPanel);
        b->SetBounds(14, 8 + 25 * i, 165, 25);
        b->OnClick = std::bind_front(&TWebFolderForm::TopItemsBtnClick, this);
        b->SetGroupIndex(1);
        b->Tag = i;
        b->Hide();
        TopItemsBtn[i] = b;
    }
    const int total = Mf ? std::min(Mf->TopItemsTotal, kTopFolderSlots) : 0;
    for (int j = 0; j < total; ++j) {
        // Only top folders of scene folders are offered: the slot without a
        // folder name is the program folder itself, whose folders ("lib",
        // "assets", the catalogue, the working folder...) are no scene folders.
        if (!OffersTopFolder(j)) continue;
        QString caption = Mf->TopItemsFirstDir[j];
        // The folder's name without its trailing separator.
        const qsizetype cut = std::max(caption.lastIndexOf(u'\\'), caption.lastIndexOf(u'/'));
        if (cut >= 0) caption = caption.left(cut);
        TopItemsBtn[j]->SetCaption(caption);
        TopItemsBtn[j]->Show();
    }
    // The first two slots are laid side by side, ending at y = 33, so a strip 38 high holds them
    // and stays clear of the scroll box that starts at y = 40.
    TopItemsPanel->SetBounds(0, 0, TopItemsPanel->Width(), 38);
    TopItemsBtn[0]->SetBounds(14, 8, 77, 25);
    TopItemsBtn[1]->SetBounds(100, 8, 77, 25);
    for (int k = 0; k < kSelectButtons; ++k) {
        if (SelectBtn[k]) continue;
        auto* b = new TImage(ScrollBox->Content());
        b->SetBounds(0, 25 * k, 160, 25);
        b->OnMouseDown = std::bind_front(&TWebFolderForm::SelectBtnMouseDown, this);
        b->OnMouseUp = std::bind_front(&TWebFolderForm::SelectBtnMouseUp, this);
        b->Tag = k;
        b->Hide();
        SelectBtn[k] = b;
    }
    ScrollBox->Content()->resize(160, 0);
    DisplaySelectTypePanel();
    SelectMode = 0;
    SelectType = -1;
    TimerFlag = true;
    Timer->SetEnabled(true);
    DummyEdit->SetFocus();
}

bool TWebFolderForm::OffersTopFolder(int j) const
{
    // The order of the tests matters: the pointer and the range are checked before j indexes the
    // array.
    return Mf && j >= 0 && j < std::min(Mf->TopItemsTotal, kTopFolderSlots) && !Mf->TopItemsFirstDir[j].isEmpty();
}

void TWebFolderForm::PaintFolderButton(int k, int state)
{
    if (!Mf || k < 0 || k >= kSelectButtons || !SelectBtn[k]) return;
    TImage* b = SelectBtn[k];
    Mf->SetBtnColor(b, state);
    Mf->SetSelectBtnName(b, Point(b->Width(), b->Height()), SelectName[k], clWhite, true);
    b->Repaint();
}

// Brings the column in line with SelectCnt, SelectName and SelectType, so callers set those first.
// Three folders give three visible buttons and a content height of 75.
void TWebFolderForm::DisplaySelectTypePanel()
{
    const int count = std::clamp(SelectCnt, 0, kSelectButtons);
    for (int k = 0; k < kSelectButtons; ++k)
        if (SelectBtn[k] && k >= count) SelectBtn[k]->Hide();
    for (int k = 0; k < count; ++k) {
        if (!SelectBtn[k]) continue;
        SelectBtn[k]->Show();
        PaintFolderButton(k, k == SelectType ? BTN_DOWN : BTN_UP);
        // Marks the button as not hover-painted, so the next tick highlights it again if the
        // pointer is over it.
        SelectTypeTimer[k] = 0;
    }
    // The column scrolls over the buttons shown.
    ScrollBox->Content()->resize(160, 25 * count);
}

void TWebFolderForm::TopItemsBtnClick(TObject* Sender)
{
    auto* b = dynamic_cast<TSpeedButton*>(Sender);
    if (!b || !Mf) return;
    SelectMode = std::clamp(b->Tag, 0, kTopFolderSlots - 1);
    SelectCnt = OffersTopFolder(SelectMode) ? std::clamp(Mf->TopItemsCnt[SelectMode], 0, kSelectButtons) : 0;
    for (int i = 0; i < SelectCnt; ++i) SelectName[i] = Mf->TopItemsName[SelectMode][i];
    // An index into the previous list means nothing in the new one, so the choice is dropped
    // before painting, and OK is disarmed below until another folder button is released.
    SelectType = -1;
    DisplaySelectTypePanel();
    CancelBtn->SetDefault(true);
    OKBtn->SetDefault(false);
    OKBtn->SetModalResult(mrNone);
}

void TWebFolderForm::SelectBtnMouseDown(TObject* Sender, TMouseButton, TShiftState, int, int)
{
    auto* b = dynamic_cast<TImage*>(Sender);
    if (!b) return;
    // Without this a tick during the press could paint the hover look over the pressed one.
    TimerFlag = false;
    if (SelectType >= 0) PaintFolderButton(SelectType, BTN_UP);
    PaintFolderButton(b->Tag, BTN_DOWN);
    SelectType = b->Tag;
}

void TWebFolderForm::SelectBtnMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    TimerFlag = true;
    CancelBtn->SetDefault(false);
    OKBtn->SetDefault(true);
    OKBtn->SetModalResult(mrOk);
}

void TWebFolderForm::OKBtnClick(TObject*)
{
    // Only moves the focus away; closing depends on the modal result that SelectBtnMouseUp sets,
    // so OK without a choice leaves the dialog open.
    DummyEdit->SetFocus();
}

void TWebFolderForm::TimerTimer(TObject*)
{
    HoverAt(MouseCursorPos());
}

// SelectTypeTimer[k] is 1 while button k wears the hover look, so a button is repainted on
// entering and leaving, not on every tick. The chosen button goes back to BTN_DOWN when the
// pointer leaves, the others to BTN_UP.
void TWebFolderForm::HoverAt(TPoint p)
{
    if (!TimerFlag || !SelectBtn[0]) return;
    const int w = SelectBtn[0]->Width();
    const int h = SelectBtn[0]->Height();
    const int count = std::clamp(SelectCnt, 0, kSelectButtons);
    for (int k = 0; k < count; ++k) {
        TImage* b = SelectBtn[k];
        if (!b) continue;
        const QPoint corner = b->mapToGlobal(QPoint(0, 0));
        // The lower edge is excluded because the buttons touch: with a height of 25, offset 25
        // belongs to button 1 and not also to button 0.
        const bool over = p.x >= corner.x() && p.x <= corner.x() + w && p.y >= corner.y() && p.y < corner.y() + h;
        if (over && SelectTypeTimer[k] != 1) {
            PaintFolderButton(k, BTN_ACT);
            SelectTypeTimer[k] = 1;
        } else if (!over && SelectTypeTimer[k] != 0) {
            PaintFolderButton(k, k == SelectType ? BTN_DOWN : BTN_UP);
            SelectTypeTimer[k] = 0;
        }
    }
}

void TWebFolderForm::FormClose(TObject*)
{
    Timer->SetEnabled(false);
    TimerFlag = false;
}

bool ChooseWebFolder(TMf& owner, int& mode, int& type)
{
    TWebFolderForm form(&owner);
    form.SetLeft(owner.Left() + owner.Width() / 2 - form.Width() / 2);
    form.SetTop(owner.Top() + owner.Height() / 2 - form.Height() / 2);
    const int result = form.ShowModal();
    // The choice is checked again against the current lists, and mode and type are left untouched
    // when the result is false.
    if (result != mrOk || form.SelectType < 0 || !form.OffersTopFolder(form.SelectMode) ||
        form.SelectType >= form.SelectCnt)
        return false;
    mode = form.SelectMode;
    type = form.SelectType;
    return true;
}
