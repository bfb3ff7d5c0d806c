/*
 * Draws the estimate sheet from Scene and from the data held in the shared TolvexEstimateForm.
 * Showing the window loads the area and item files into that form, takes a snapshot of the area
 * data, sets the check boxes and draws. A check box handler changes one flag in the shared form
 * and redraws the whole sheet, which also recomputes the total. The area data is saved on OK if it
 * differs from the snapshot, while edited items are saved as soon as their editor is accepted. The
 * row check boxes exist only while the window is shown.
 */
#include "estimate/TolvexEstimateView.h"

#include "common/CalcCom.h"
#include "estimate/EstimateTotal.h"
#include "estimate/TolvexEstimate.h"
#include "estimate/TolvexEstimateItem.h"
#include "platform/UiControls.h"

#include <QHideEvent>
#include <QShowEvent>

#include <cstring>

namespace {

constexpr int kSheetWidth = 830;
constexpr int kSheetHeight = 672;
constexpr TColor kGrey = 0x808080;

// Horizontal limits of a table column in image pixels. DisplayEstimate draws the vertical rules at
// 230, 560, 640 and 700 as separate literals, so a column edge and its rule must be changed
// together.
struct Column {
    int left;
    int right;
    int valueRight;  // 0: values centred
};
constexpr Column kPart{10, 230, 0};
constexpr Column kName{230, 560, 0};
constexpr Column kUnit{560, 640, 630};
constexpr Column kQuantity{640, 700, 690};
constexpr Column kAmount{700, 820, 810};

// Narrows the value to int before formatting, so the 64-bit total goes through EstimateClampTotal
// first. The buffer holds the longest int with separators, "-2,147,483,648", which takes 15 bytes
// with its terminator.
QString Comma(long long value)
{
    char text[16] = {};
    TCalcCom().CharToComma(int(value), text);
    return QString::fromLatin1(text);
}

void Centred(TCanvas* c, const Column& col, int y, const QString& text)
{
    // In kPart, a text 100 pixels wide starts at 10 + (220 - 100) / 2 = 70.
    c->TextOut(col.left + (col.right - col.left - c->TextWidth(text)) / 2, y, text);
}

// Needs a column with a non-zero valueRight; with 0 the text would end at the left edge of the
// sheet.
void RightAligned(TCanvas* c, const Column& col, int y, const QString& text)
{
    c->TextOut(col.valueRight - c->TextWidth(text), y, text);
}

void Line(TCanvas* c, int x0, int y0, int x1, int y1)
{
    c->MoveTo(x0, y0);
    c->LineTo(x1, y1);
}

TCheckBox* MakeBox(QWidget* parent, int left, int top)
{
    auto* box = new TCheckBox(parent);
    box->SetBounds(left, top, 16, 17);
    box->SetColor(clWhite);
    return box;
}

}  // namespace

TTolvexEstimateViewForm::TTolvexEstimateViewForm(QWidget* owner) : TForm(owner)
{
    setWindowFlag(Qt::Tool);
    SetCaption(QStringLiteral("見積表示"));
    SetClientWidth(835);
    SetClientHeight(716);
    DummyEdit = new TEdit(this);
    DummyEdit->SetBounds(-200, 0, 10, 10);
    OKBtn = new TButton(this, QStringLiteral("OK"));
    OKBtn->SetBounds(380, 682, 100, 28);
    OKBtn->SetDefault(true);
    OKBtn->SetModalResult(mrOk);
    OKBtn->OnClick = std::bind_front(&TTolvexEstimateViewForm::OKBtnClick, this);
    Panel = new TPanel(this);
    Panel->SetBounds(2, 2, 832, 674);
    Image = new TImage(Panel);
    Image->SetBounds(1, 1, kSheetWidth, kSheetHeight);
    ItemsAddBtn = new TSpeedButton(this, QStringLiteral("項目編集"));
    ItemsAddBtn->SetBounds(136, 682, 81, 27);
    ItemsAddBtn->OnClick = std::bind_front(&TTolvexEstimateViewForm::ItemsAddBtnClick, this);
    PriceCheckBox = MakeBox(Panel, 2, 496);
    PriceCheckBox->SetChecked(true);
    PriceCheckBox->OnClick = std::bind_front(&TTolvexEstimateViewForm::PriceCheckBoxClick, this);
    GroundworkCheckBox = MakeBox(Panel, 2, 512);
    GroundworkCheckBox->SetChecked(true);
    GroundworkCheckBox->OnClick = std::bind_front(&TTolvexEstimateViewForm::GroundworkCheckBoxClick, this);
    EstimateBtn = new TSpeedButton(this, QStringLiteral("見積設定"));
    EstimateBtn->SetBounds(32, 682, 81, 27);
    EstimateBtn->OnClick = std::bind_front(&TTolvexEstimateViewForm::EstimateBtnClick, this);
    EstimateOnOffBtn = new TSpeedButton(this, QStringLiteral("見積ＯＮ"));
    EstimateOnOffBtn->SetBounds(240, 682, 81, 27);
    EstimateOnOffBtn->OnClick = std::bind_front(&TTolvexEstimateViewForm::EstimateOnOffBtnClick, this);
}

void TTolvexEstimateViewForm::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    // Only a show requested by the program reloads the files; restoring a minimised window keeps
    // the sheet and its unsaved flags.
    if (!event->spontaneous()) FormShow(this);
}

void TTolvexEstimateViewForm::hideEvent(QHideEvent* event)
{
    TForm::hideEvent(event);
    // A hide that comes from the window system, such as minimising, must not delete the check
    // boxes, because the matching show does not rebuild them.
    if (!event->spontaneous()) FormClose(this);
}

void TTolvexEstimateViewForm::FormShow(TObject*)
{
    // While this is set, the check box handlers return at once, so setting the boxes from the
    // loaded flags neither writes flags nor redraws the sheet for each box.
    filling_ = true;
    for (int i = 0; i < 25; ++i) {
        // Boxes left from an earlier showing are removed first; deleting a null pointer does
        // nothing.
        delete SimCheckBox[i];
        SimCheckBox[i] = MakeBox(Panel, 2, 60 + 22 * i);
        SimCheckBox[i]->Tag = i;
        SimCheckBox[i]->OnClick = std::bind_front(&TTolvexEstimateViewForm::SimCheckBoxClick, this);
        // Boxes start hidden, and DisplayEstimate reveals those that have a part row beside them.
        SimCheckBox[i]->Hide();
    }
    TolvexEstimateForm->LoadAreaInfoFile(Scene);
    TolvexEstimateForm->LoadEstimateItemsFile(Scene);
    // The snapshot is built from the loaded data with the function OKBtnClick uses, so the two
    // results compare equal until the data changes. It must come after the load.
    areaWritten_ = BuildAreaInfo(*TolvexEstimateForm, Scene.PartTypes());
    const int rows = Scene.PartTypes() < 25 ? Scene.PartTypes() : 25;
    for (int i = 0; i < rows; ++i) SimCheckBox[i]->SetChecked(TolvexEstimateForm->SimTypeFlag[i]);
    PriceCheckBox->SetChecked(TolvexEstimateForm->InfoPriceFlag);
    GroundworkCheckBox->SetChecked(TolvexEstimateForm->InfoGroundworkFlag);
    filling_ = false;
    DisplayEstimate();
    OKBtn->SetLeft(356);
    EstimateOnOffBtn->SetCaption(EstimateViewerFlag ? QStringLiteral("見積ＯＮ") : QStringLiteral("見積ＯＦＦ"));
    DummyEdit->SetFocus();
}

void TTolvexEstimateViewForm::FormClose(TObject*)
{
    // The pointers are reset because DisplayEstimate and the next FormShow test or delete them.
    for (TCheckBox*& box : SimCheckBox) {
        delete box;
        box = nullptr;
    }
}

void TTolvexEstimateViewForm::DisplayEstimate()
{
    // Redraws everything into an off-screen bitmap and hands it to Image at the end, adding up the
    // total on the way. Part rows come first, then free items, then the two fixed rows and the
    // total.
    if (!TolvexEstimateForm) return;
    const TTolvexEstimateForm& data = *TolvexEstimateForm;
    TBitmap bitmap;
    bitmap.SetSize(kSheetWidth, kSheetHeight);
    TCanvas* c = bitmap.Canvas();
    c->Brush.Color = clWhite;
    c->Brush.Style = bsSolid;
    c->FillRect(TRect{0, 0, kSheetWidth, kSheetHeight});
    c->Brush.Style = bsClear;
    c->Font.Name = QStringLiteral("ＭＳ Ｐゴシック");
    c->Font.Color = clBlack;
    c->Font.Style = fsBold;
    const int W = kSheetWidth;

    c->Font.Height = 24;
    c->TextOut((W - c->TextWidth(QStringLiteral("概算見積り"))) / 2, 6, QStringLiteral("概算見積"));
    Line(c, 10, 32, W - 10, 32);
    Line(c, 10, 54, W - 10, 54);
    for (int x : {230, 560}) Line(c, x, 32, x, 648);
    for (int x : {640, 700}) Line(c, x, 32, x, 670);

    c->Font.Height = 14;
    Centred(c, kPart, 38, QStringLiteral("部位名称"));
    Centred(c, kName, 38, QStringLiteral("名称"));
    Centred(c, kUnit, 38, QStringLiteral("単価(㎡)"));
    Centred(c, kQuantity, 38, QStringLiteral("数量"));
    Centred(c, kAmount, 38, QStringLiteral("小計"));

    long long total = 0;
    for (int i = 0; i < 25; ++i) {
        // Parts are listed from last to first. With 4 part types, row 0 shows part 3 and row 3
        // shows part 0; at i = 4 the index is -1 and the loop ends. SimTypeFlag and the check
        // boxes go by row i, while names, areas and prices go by part a.
        const int a = Scene.PartTypes() - 1 - i;
        if (a < 0) break;
        // A row that is switched off, or one left early by the continue below, may have set grey,
        // so each row starts from black.
        c->Font.Color = clBlack;
        if (SimCheckBox[i]) SimCheckBox[i]->Show();
        const int y0 = 54 + 22 * i, y = y0 + 6;
        Line(c, 10, y0 + 22, W - 10, y0 + 22);
        if (!data.SimTypeFlag[i]) c->Font.Color = kGrey;
        Centred(c, kPart, y, Scene.parts[std::size_t(a)].name);
        int u = 0;
        QString material;
        // Such a part shows its name alone and adds nothing. The bound is tested first, so
        // AreaPrice below is read only for a under kEstimateRows.
        if (a >= kEstimateRows || !EstimatePartUnitPrice(Scene, a, u, material)) continue;
        const bool arrangement = EstimatePartArrangement(Scene, a);
        Centred(c, kName, y, material);
        RightAligned(c, kUnit, y, Comma(u));
        const QString area = FieldText(data.AreaPrice[a]);
        // An arrangement shows quantity 1 whatever its area text says. Other parts show their
        // area, or a blank if it is empty.
        if (arrangement)
            RightAligned(c, kQuantity, y, QStringLiteral("1"));
        else if (!area.isEmpty())
            RightAligned(c, kQuantity, y, area);
        const long long amount = EstimateAreaAmount(u, data.AreaPrice[a], kEstimateTextSize, arrangement);
        RightAligned(c, kAmount, y, Comma(amount) + QStringLiteral("円"));
        // A row that is switched off still shows its amount, in grey, but stays out of the total.
        if (data.SimTypeFlag[i]) total += amount;
    }

    c->Font.Color = clBlack;
    const int rows = Scene.PartTypes() < 25 ? Scene.PartTypes() : 25;
    // Free items take the rows the parts leave. With 20 part types at most 5 items are drawn, in
    // rows 20 to 24. Row 24 ends at 54 + 22 * 25 = 604, where the first fixed row begins.
    const int items = data.ItemsCnt < 25 - rows ? data.ItemsCnt : 25 - rows;
    for (int j = 0; j < items && j < kEstimateItemsMax; ++j) {
        const ESTIMATEITEMS& item = data.Items[j];
        const int y0 = 54 + 22 * (rows + j), y = y0 + 6;
        Line(c, 10, y0 + 22, W - 10, y0 + 22);
        Centred(c, kPart, y, FieldText(item.ItemsName));
        Centred(c, kName, y, FieldText(item.MatName));
        // An empty price text leaves the cell blank, whereas the text "0" is drawn as 0.
        if (item.Tanka[0]) RightAligned(c, kUnit, y, Comma(EstimateTextValue(item.Tanka)));
        RightAligned(c, kQuantity, y, FieldText(item.Suryo));
        // An item that does not count keeps its names and quantity on the sheet but gets no
        // amount.
        if (EstimateItemCounts(item)) {
            const long long amount = EstimateItemAmount(item);
            RightAligned(c, kAmount, y, Comma(amount) + QStringLiteral("円"));
            total += amount;
        }
    }

    // These tops replace the ones from the constructor and match the text lines of the fixed rows,
    // 604 + 6 and 626 + 6.
    PriceCheckBox->SetTop(610);
    GroundworkCheckBox->SetTop(632);
    // The sign decides how a row enters the total. A discount of 5,000 is drawn as △5,000円 and
    // lowers the total by 5,000; foundation work is added.
    const struct {
        int y0;
        bool flag;
        const char* field;
        QString name;
        QString prefix;
        int sign;
    } amounts[2] = {
        {604, data.InfoPriceFlag, data.InfoPrice[0], QStringLiteral("値引き"), QStringLiteral("△"), -1},
        {626, data.InfoGroundworkFlag, data.InfoPrice[1], QStringLiteral("基礎工事費"), QString(), 1},
    };
    for (const auto& row : amounts) {
        c->Font.Color = clBlack;
        Line(c, 10, row.y0, W - 10, row.y0);
        if (!row.flag) c->Font.Color = kGrey;
        Centred(c, kPart, row.y0 + 6, row.name);
        // A row that is switched off or has an empty field counts as 0 and is drawn as 0.
        const int v = row.flag && row.field[0] ? EstimateTextValue(row.field, kEstimateTextSize) : 0;
        RightAligned(c, kAmount, row.y0 + 6, row.prefix + Comma(v) + QStringLiteral("円"));
        total += row.sign * (long long)v;
    }

    c->Font.Color = clBlack;
    Line(c, 10, 648, W - 10, 648);
    Line(c, 10, 650, W - 10, 650);
    Centred(c, kQuantity, 654, QStringLiteral("合計"));
    RightAligned(c, kAmount, 654, Comma(EstimateClampTotal(total)) + QStringLiteral("円"));
    SheetTotal = total;

    Image->Picture()->Bitmap()->Assign(&bitmap);
    Image->Repaint();
}

void TTolvexEstimateViewForm::SimCheckBoxClick(TObject* Sender)
{
    if (filling_) return;
    auto* box = dynamic_cast<TCheckBox*>(Sender);
    // Tag holds the row number given in FormShow, which is also the index into SimTypeFlag.
    if (!box || box->Tag < 0 || box->Tag >= 25) return;
    TolvexEstimateForm->SimTypeFlag[box->Tag] = box->Checked();
    DisplayEstimate();
}

void TTolvexEstimateViewForm::PriceCheckBoxClick(TObject*)
{
    if (filling_) return;
    TolvexEstimateForm->InfoPriceFlag = PriceCheckBox->Checked();
    DisplayEstimate();
}

void TTolvexEstimateViewForm::GroundworkCheckBoxClick(TObject*)
{
    if (filling_) return;
    TolvexEstimateForm->InfoGroundworkFlag = GroundworkCheckBox->Checked();
    DisplayEstimate();
}

void TTolvexEstimateViewForm::EstimateBtnClick(TObject*)
{
    TTolvexEstimateForm* setting = TolvexEstimateForm;
    setting->Scene = Scene;
    setting->move(Left() + Width() / 2 - setting->Width() / 2, Top() + Height() / 2 - setting->Height() / 2);
    // Cancelling leaves both the drawn sheet and the snapshot as they were.
    if (setting->ShowModal() == mrCancel) return;
    // The setting dialog wrote what it changed.
    areaWritten_ = BuildAreaInfo(*setting, Scene.PartTypes());
    DisplayEstimate();
}

void TTolvexEstimateViewForm::ItemsAddBtnClick(TObject*)
{
    // The editor gets its own copy of the items, so cancelling needs no undo. Everything must be
    // set before ShowModal, because showing the editor fills its list from these values.
    auto* editor = new TTolvexEstimateItemForm(this);
    editor->CenterOver(this);
    editor->Scene = Scene;
    editor->ItemsCnt = TolvexEstimateForm->ItemsCnt;
    for (int j = 0; j < kEstimateItemsMax; ++j) editor->Items[j] = TolvexEstimateForm->Items[j];
    if (editor->ShowModal() != mrCancel) {
        TolvexEstimateForm->ItemsCnt = editor->ItemsCnt;
        // All slots are taken back, not just the first ItemsCnt, since the editor may also have
        // changed unused ones.
        for (int j = 0; j < kEstimateItemsMax; ++j) TolvexEstimateForm->Items[j] = editor->Items[j];
        DisplayEstimate();
        TolvexEstimateForm->SaveEstimateItemsFile(Scene);
    }
    delete editor;
    DummyEdit->SetFocus();
}

void TTolvexEstimateViewForm::EstimateOnOffBtnClick(TObject*)
{
    // The caption is chosen from the flag before it flips, so it names the new state: a flag that
    // was true gives 見積ＯＦＦ and then becomes false.
    EstimateOnOffBtn->SetCaption(EstimateViewerFlag ? QStringLiteral("見積ＯＦＦ") : QStringLiteral("見積ＯＮ"));
    EstimateViewerFlag = !EstimateViewerFlag;
}

void TTolvexEstimateViewForm::OKBtnClick(TObject*)
{
    // The check boxes live in the area file: it is written when they, or
    // anything else in it, changed, and left as it is otherwise.
    const QByteArray now = BuildAreaInfo(*TolvexEstimateForm, Scene.PartTypes());
    // The snapshot advances only after a successful save, so after a failed one the next OK finds
    // the difference again and retries.
    if (now != areaWritten_ && TolvexEstimateForm->SaveAreaInfoFile(Scene)) areaWritten_ = now;
}
