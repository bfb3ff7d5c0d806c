/*
 * Builds a settings dialog in code and edits its own copies of eight print settings that belong to
 * the main form Mf. A show made by the program runs FormShow, which copies the settings in,
 * displays them and creates the pattern picture. The step buttons, the colour box and the picture
 * then change just these copies and repaint what they touched. OKBtnClick is the one place that
 * writes the copies back to Mf. Hiding the dialog runs FormClose, which destroys the picture, so
 * PaintPatternPicture has a target only between those two calls.
 */
#include "printsheets/ComentArrange.h"

#include "printsheets/Coment.h"
#include "mainwindow/Main.h"
#include "platform/Graphics.h"

#include <QHideEvent>
#include <QShowEvent>

#include <algorithm>

TComentArrangeForm* ComentArrangeForm = nullptr;

namespace {

// Red sits in the lowest byte and blue in the highest: 104 * 65536 + 80 * 256 + 25 = 6836249.
constexpr TColor kPictureColor = 6836249;  // red 25, green 80, blue 104

// A white value box with its right-aligned label, a unit label and the two
// step buttons.
struct ValueRow {
    TShape* shape;
    TLabel* label;
    TSpeedButton* up;
    TSpeedButton* down;
};

// Places everything relative to left and top. With left 16, top 38 and boxWidth 35 the box spans x
// 40 to 75, the unit starts at 77 and the buttons at 91. The up button covers y 35 to 47 and the
// down button 47 to 59, so they touch without overlapping. The caption and unit labels are not
// returned; they belong to the parent.
ValueRow MakeValueRow(QWidget* parent, const QString& caption, int left, int top, int boxWidth, const QString& unit)
{
    auto* name = new TLabel(parent, caption);
    name->SetBounds(left, top + 3, 24, 12);
    ValueRow row;
    row.shape = new TShape(parent);
    row.shape->SetBounds(left + 24, top, boxWidth, 17);
    // Created after the shape, so it is stacked above the white box. It is inset by one pixel at
    // the left and two at the right, which keeps right-aligned digits off the border.
    row.label = new TLabel(parent);
    row.label->SetBounds(left + 25, top + 2, boxWidth - 3, 13);
    row.label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Without a unit the gap stays empty and the buttons keep their distance from the box.
    if (!unit.isEmpty()) {
        auto* u = new TLabel(parent, unit);
        u->SetBounds(left + 26 + boxWidth, top + 3, 12, 12);
    }
    row.up = new TSpeedButton(parent);
    row.up->SetBounds(left + 40 + boxWidth, top - 3, 13, 12);
    row.up->SetArrow(Qt::UpArrow);
    row.down = new TSpeedButton(parent);
    row.down->SetBounds(left + 40 + boxWidth, top + 9, 13, 12);
    row.down->SetArrow(Qt::DownArrow);
    return row;
}

}  // namespace

TComentArrangeForm::TComentArrangeForm(QWidget* owner) : TForm(owner)
{
    setWindowFlag(Qt::Tool);
    SetFont(TFont{});  // "ＭＳ Ｐゴシック", 12 pixels
    SetCaption(QStringLiteral("レイアウト画面"));
    SetClientWidth(312);
    SetClientHeight(435);

    SubjectNamePanel = new TPanel(this);
    SubjectNamePanel->SetBounds(0, 12, 297, 33);
    TitleLabel = new TLabel(SubjectNamePanel, QStringLiteral("件 名："));
    TitleLabel->SetBounds(20, 8, 44, 12);
    TitleEdit = new TEdit(SubjectNamePanel);
    TitleEdit->SetBounds(64, 4, 233, 20);
    Panel1 = new TPanel(this);
    Panel1->SetBounds(8, 48, 297, 57);
    Label1 = new TLabel(Panel1, QStringLiteral("ﾊﾟﾀｰﾝ名："));
    Label1->SetBounds(34, 12, 54, 12);
    Label2 = new TLabel(Panel1, QStringLiteral("メモ："));
    Label2->SetBounds(34, 33, 54, 12);
    Edit1 = new TEdit(Panel1);
    Edit1->SetBounds(88, 8, 201, 20);
    Edit2 = new TEdit(Panel1);
    Edit2->SetBounds(88, 29, 201, 20);

    GroupBox1 = new TGroupBox(this, QStringLiteral("余白"));
    GroupBox1->SetBounds(8, 112, 297, 81);
    const QString pct = QStringLiteral("%");
    const ValueRow left = MakeValueRow(GroupBox1, QStringLiteral("左："), 16, 38, 35, pct);
    const ValueRow top = MakeValueRow(GroupBox1, QStringLiteral("上："), 108, 22, 35, pct);
    const ValueRow right = MakeValueRow(GroupBox1, QStringLiteral("右："), 202, 38, 33, pct);
    const ValueRow bottom = MakeValueRow(GroupBox1, QStringLiteral("下："), 108, 54, 35, pct);
    MarginLeftShape = left.shape, MarginLeftLabel = left.label, MarginLeftUpBtn = left.up, MarginLeftDnBtn = left.down;
    MarginTopShape = top.shape, MarginTopLabel = top.label, MarginTopUpBtn = top.up, MarginTopDnBtn = top.down;
    MarginRightShape = right.shape, MarginRightLabel = right.label, MarginRightUpBtn = right.up,
    MarginRightDnBtn = right.down;
    MarginBottomShape = bottom.shape, MarginBottomLabel = bottom.label, MarginBottomUpBtn = bottom.up,
    MarginBottomDnBtn = bottom.down;

    GroupBox2 = new TGroupBox(this, QStringLiteral("テクスチャ罫線"));
    GroupBox2->SetBounds(8, 200, 297, 65);
    const ValueRow hor = MakeValueRow(GroupBox2, QStringLiteral("横："), 40, 30, 35, QString());
    const ValueRow ver = MakeValueRow(GroupBox2, QStringLiteral("縦："), 170, 30, 35, QString());
    HorShape = hor.shape, HorLabel = hor.label, HorUpBtn = hor.up, HorDnBtn = hor.down;
    VerShape = ver.shape, VerLabel = ver.label, VerUpBtn = ver.up, VerDnBtn = ver.down;

    GroupBox3 = new TGroupBox(this, QStringLiteral("テクスチャテンプレート"));
    GroupBox3->SetBounds(8, 272, 297, 65);
    PenColorShape = new TShape(GroupBox3);
    PenColorShape->SetBounds(187, 24, 35, 33);
    PenColorShape->OnMouseDown = std::bind_front(&TComentArrangeForm::PenColorShapeMouseDown, this);

    const TComentRows rows = MakeComentRows(this, Rect(0, 344, 297, 344 + 33), Rect(64, 392, 64 + 177, 392 + 33));
    LogoPanel = rows.LogoPanel, Label9 = rows.LogoLabel;
    LogoRadioBtn0 = rows.LogoRadioBtn0, LogoRadioBtn1 = rows.LogoRadioBtn1;
    OkCancelPanel = rows.OkCancelPanel, DummyEdit = rows.DummyEdit, OKBtn = rows.OKBtn, CancelBtn = rows.CancelBtn;
    OKBtn->OnClick = std::bind_front(&TComentArrangeForm::OKBtnClick, this);

    // The twelve step buttons: value, step, bound.
    struct Step {
        TSpeedButton* button;
        int* value;
        int step;
        int low;
        int high;
    };
    // Both buttons of a pair point to the same member and differ only in the sign of the step. The
    // pointers lead into this form, so they stay valid exactly as long as the buttons' owner does.
    const Step steps[] = {
        {MarginLeftUpBtn, &MarginLeftPar, 5, 0, 200},     {MarginLeftDnBtn, &MarginLeftPar, -5, 0, 200},
        {MarginTopUpBtn, &MarginTopPar, 5, 0, 200},       {MarginTopDnBtn, &MarginTopPar, -5, 0, 200},
        {MarginRightUpBtn, &MarginRightPar, 5, 0, 200},   {MarginRightDnBtn, &MarginRightPar, -5, 0, 200},
        {MarginBottomUpBtn, &MarginBottomPar, 5, 0, 200}, {MarginBottomDnBtn, &MarginBottomPar, -5, 0, 200},
        {HorUpBtn, &RuledLineHorPos, 1, 3, 10},           {HorDnBtn, &RuledLineHorPos, -1, 3, 10},
        {VerUpBtn, &RuledLineVerPos, 1, 3, 10},           {VerDnBtn, &RuledLineVerPos, -1, 3, 10},
    };
    for (const Step& s : steps) {
        // Captures s by value because the steps table ends with the constructor. The sum is
        // clamped, not refused: a margin of 198 plus 5 becomes 200, and 3 minus 5 becomes 0.
        s.button->OnClick = [this, s](TObject*) {
            *s.value = std::clamp(*s.value + s.step, s.low, s.high);
            DisplayValues();
            // Takes the keyboard focus away from whichever field held it before the click.
            DummyEdit->SetFocus();
        };
    }
    for (TShape* shape : {MarginLeftShape, MarginTopShape, MarginRightShape, MarginBottomShape, HorShape, VerShape})
        shape->Brush.Color = clWhite;
}

// Spontaneous show events come from the window system, for example when a minimised window is
// restored. Loading on those too would overwrite the user's unsaved changes with the values of Mf.
void TComentArrangeForm::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    if (!event->spontaneous()) FormShow(this);
}

// Spontaneous hides are skipped for the matching reason: minimising would delete the pattern
// picture, and the restore that follows does not run FormShow to rebuild it.
void TComentArrangeForm::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous()) FormClose(this);
    TForm::hideEvent(event);
}

// Loads first, then paints, since DisplayValues and PaintPatternPicture read the members filled
// here. Without a main form the members keep what they hold, which on a new form is the defaults
// from the class.
void TComentArrangeForm::FormShow(TObject*)
{
    TitleEdit->SetFocus();
    if (Mf) {
        MarginLeftPar = Mf->PrintArrangeMarginLeftPar;
        MarginTopPar = Mf->PrintArrangeMarginTopPar;
        MarginRightPar = Mf->PrintArrangeMarginRightPar;
        MarginBottomPar = Mf->PrintArrangeMarginBottomPar;
        RuledLineHorPos = Mf->PrintArrangeRuledLineHor;
        RuledLineVerPos = Mf->PrintArrangeRuledLineVer;
        TextureTabColor = Mf->PrintArrangeTextureTabColor;
        ImageSimPtn = Mf->ImageSimPtn[0];
    }
    DisplayValues();
    PenColorShape->Brush.Color = TextureTabColor;
    PenColorShape->Repaint();
    // Creates the picture once per opening. The check keeps a second call without a FormClose in
    // between from stacking another panel over the first.
    if (!SelectBtnPanel) {
        SelectBtnPanel = new TPanel(Panel1);
        SelectBtnPanel->SetBounds(0, 13, 29, 31);
        SelectBtnPanel->SetColor(kPictureColor);
        SelectBtnImage = new TImage(SelectBtnPanel);
        SelectBtnImage->SetBounds(2, 2, 27, 27);
        SelectBtnImage->OnMouseUp = std::bind_front(&TComentArrangeForm::SelectBtnImageMouseUp, this);
        // Qt leaves a child hidden when it is created after its parent became visible, so both
        // need an explicit Show.
        SelectBtnPanel->Show();
        SelectBtnImage->Show();
    }
    PaintPatternPicture();
}

void TComentArrangeForm::FormClose(TObject*)
{
    // The image is a child of the panel and is destroyed with it, so both pointers are cleared. A
    // repeated call is harmless, as deleting a null pointer does nothing.
    delete SelectBtnPanel;
    SelectBtnPanel = nullptr;
    SelectBtnImage = nullptr;
}

// Margins are held in tenths and divided by 10.0 for display: 15 shows as 1.5 and 200 as 20.0. An
// integer divisor would drop the decimal. The grid counts are shown as whole numbers, padded to
// three characters.
void TComentArrangeForm::DisplayValues()
{
    const std::pair<TLabel*, int> margins[] = {{MarginLeftLabel, MarginLeftPar},
                                               {MarginTopLabel, MarginTopPar},
                                               {MarginRightLabel, MarginRightPar},
                                               {MarginBottomLabel, MarginBottomPar}};
    for (const auto& [label, value] : margins) {
        label->SetCaption(QString::asprintf("%3.1f", value / 10.0));
        label->Repaint();
    }
    HorLabel->SetCaption(QString::asprintf("%3d", RuledLineHorPos));
    VerLabel->SetCaption(QString::asprintf("%3d", RuledLineVerPos));
    HorLabel->Repaint();
    VerLabel->Repaint();
}

// Reacts to whichever mouse button is pressed. The choice goes into the form's copy only when the
// dialog reports success, and reaches Mf with OK.
void TComentArrangeForm::PenColorShapeMouseDown(TObject*, TMouseButton, TShiftState, int, int)
{
    TColorDialogRequest request;
    request.Owner = this;
    request.Color = TextureTabColor;
    TColor chosen = TextureTabColor;
    if (ExecuteColorDialog(request, chosen)) TextureTabColor = chosen;
    PenColorShape->Brush.Color = TextureTabColor;
    PenColorShape->Repaint();
}

// The current pattern is handed in as the starting choice. A false result leaves both the pattern
// and its picture as they were.
void TComentArrangeForm::SelectBtnImageMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    int chosen = ImageSimPtn;
    if (!ChoosePrintPattern(this, ImageSimPtn, chosen)) return;
    ImageSimPtn = chosen;
    PaintPatternPicture();
}

// Fills the whole 27 by 27 area before copying, because neither copy below covers it completely
// and remains of the previous pattern would show at the edges.
void TComentArrangeForm::PaintPatternPicture()
{
    if (!SelectBtnImage) return;
    TCanvas* canvas = SelectBtnImage->Canvas();
    canvas->Brush.Color = kPictureColor;
    canvas->Brush.Style = bsSolid;
    canvas->FillRect(Rect(0, 0, 27, 27));
    // The pattern number is tested before it is used as an index into SimPtnUpBtn. A number that
    // fails, a missing main form or an empty bitmap leaves the plain background.
    TImage* source = (Mf && IsSlotPattern(ImageSimPtn)) ? Mf->SimPtnUpBtn[ImageSimPtn] : nullptr;
    if (source && !source->Picture()->Bitmap()->Empty()) {
        const TCanvas* from = source->Picture()->Bitmap()->Canvas();
        // Both copies keep the original size. Patterns below 8 use a piece 23 wide and 27 high,
        // leaving two background columns on each side. The others use 27 by 24, taken from x 3,
        // leaving two rows above and one below.
        if (ImageSimPtn < 8)
            canvas->CopyRect(Rect(2, 0, 25, 27), from, Rect(0, 0, 23, 27));
        else
            canvas->CopyRect(Rect(0, 2, 27, 26), from, Rect(3, 0, 30, 24));
    }
    SelectBtnImage->Picture()->Bitmap()->Changed();
}

void TComentArrangeForm::OKBtnClick(TObject*)
{
    if (!Mf) return;
    // A pattern that fails this test leaves slot 0 of Mf unchanged, while the other settings are
    // still stored.
    if (IsChosenPattern(ImageSimPtn)) Mf->ImageSimPtn[0] = ImageSimPtn;
    // Mirrors the loading in FormShow; a setting added to one list must be added to the other, or
    // it is lost on OK or on the next opening.
    Mf->PrintArrangeMarginLeftPar = MarginLeftPar;
    Mf->PrintArrangeMarginTopPar = MarginTopPar;
    Mf->PrintArrangeMarginRightPar = MarginRightPar;
    Mf->PrintArrangeMarginBottomPar = MarginBottomPar;
    Mf->PrintArrangeRuledLineHor = RuledLineHorPos;
    Mf->PrintArrangeRuledLineVer = RuledLineVerPos;
    Mf->PrintArrangeTextureTabColor = TextureTabColor;
}
