// The logo selection dialog, and the second customer firm's page operations.

#include "printsheets/PrintZenoraSel.h"

#include "mainwindow/Main.h"
#include "platform/Graphics.h"
#include "platform/Paths.h"
#include "platform/Strings.h"
#include "sheets/SheetPicture.h"

#include <QShowEvent>

TPrintZenoraSelForm* PrintZenoraSelForm = nullptr;

namespace {

// Must equal the size of the arrays panels_ and images_, which Build fills by index.
constexpr int kThumbnails = 10;
constexpr int kPerRow = 5;

// Takes the number counted from 1 and pads it to two digits: 3 gives "PrintLogoZenora-03s.bmp".
QString ThumbnailName(int k) { return QStringLiteral("PrintLogoZenora-%1s.bmp").arg(k, 2, 10, QLatin1Char('0')); }

}  // namespace

// SrcType stays 0 and DesType null, so the frame starts at the first thumbnail and OK stores no
// result.
TPrintZenoraSelForm::TPrintZenoraSelForm(QWidget* owner) : TForm(owner) { Build(); }

// iDesType is kept as a bare pointer and written on OK, so the variable must outlive the dialog.
TPrintZenoraSelForm::TPrintZenoraSelForm(int iSrcType, int* iDesType, QWidget* owner)
    : TForm(owner), SrcType(iSrcType), DesType(iDesType)
{
    Build();
}

void TPrintZenoraSelForm::Build()
{
    setWindowFlag(Qt::Tool);
    SetFont(TFont{});  // "ＭＳ Ｐゴシック", 12 pixels
    SetColor(clBtnFace);
    SetCaption(QStringLiteral("イラスト選択画面"));
    SetClientWidth(781);
    SetClientHeight(273);

    // Made first, so that it lies behind the panels: only its border shows.
    SelShape = new TShape(this);
    // The frame is 4 pixels larger than a 140 x 92 panel on each side; DisplayShape keeps that
    // offset when it moves it.
    SelShape->SetBounds(12, 12, 148, 100);
    SelShape->Pen.Color = clRed;
    SelShape->Pen.Width = 2;

    // Behind the OK button; it holds the focus so that no button shows a
    // focus mark.
    DummyEdit = new TEdit(this);
    DummyEdit->SetBounds(312, 232, 65, 20);
    DummyEdit->SetText(QStringLiteral("DummyEdit"));
    OKBtn = new TButton(this, QStringLiteral("OK"));
    OKBtn->SetBounds(308, 232, 77, 27);
    OKBtn->SetDefault(true);
    OKBtn->SetModalResult(mrOk);
    OKBtn->OnClick = std::bind_front(&TPrintZenoraSelForm::OKBtnClick, this);
    CancelBtn = new TButton(this, QStringLiteral("ｷｬﾝｾﾙ"));
    CancelBtn->SetBounds(392, 232, 77, 27);
    CancelBtn->SetCancel(true);
    CancelBtn->SetModalResult(mrCancel);

    for (int k = 0; k < kThumbnails; ++k) {
        auto* panel = new TPanel(this);
        // Columns are 152 pixels apart and the second row starts at 120: k = 7 is column 2 of row
        // 2, at left 320, top 120.
        panel->SetBounds(16 + 152 * (k % kPerRow), k < kPerRow ? 16 : 120, 140, 92);
        panel->SetColor(clBlack);
        auto* image = new TImage(panel);
        image->SetBounds(1, 1, 138, 90);
        // The index travels in Tag, so that one handler serves all the thumbnails.
        image->Tag = k;
        image->OnMouseDown = std::bind_front(&TPrintZenoraSelForm::ImageMouseDown, this);
        panels_[std::size_t(k)] = panel;
        images_[std::size_t(k)] = image;
    }
    // The numbered members point to the same controls as the arrays; both must be kept in step.
    Panel1 = panels_[0], Panel2 = panels_[1], Panel3 = panels_[2], Panel4 = panels_[3], Panel5 = panels_[4];
    Panel6 = panels_[5], Panel7 = panels_[6], Panel8 = panels_[7], Panel9 = panels_[8], Panel10 = panels_[9];
    Image1 = images_[0], Image2 = images_[1], Image3 = images_[2], Image4 = images_[3], Image5 = images_[4];
    Image6 = images_[5], Image7 = images_[6], Image8 = images_[7], Image9 = images_[8], Image10 = images_[9];
}

void TPrintZenoraSelForm::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Running FormShow for them would throw away the choice made so far.
    if (!event->spontaneous()) FormShow(this);
}

void TPrintZenoraSelForm::FormShow(TObject*)
{
    // Each showing starts again from the preselection, not from the choice of an earlier showing.
    SetType = SrcType;
    DisplayShape(SetType);
    // Without the main window the folder is empty and no thumbnail is loaded.
    const QString folder = Mf ? FixedToStr(Mf->TolvexJExePath) : QString();
    for (int k = 0; k < kThumbnails; ++k) {
        TImage* image = images_[std::size_t(k)];
        SheetPicture picture;
        const QString path = folder + ThumbnailName(k + 1);
        // A missing or unreadable thumbnail leaves its panel black.
        if (!folder.isEmpty() && FileExists(path) && ReadSheetBmp(path, picture)) {
            SheetPictureToBitmap(picture, image->Picture()->Bitmap());
            image->update();
        }
    }
    DummyEdit->SetFocus();
}

void TPrintZenoraSelForm::DisplayShape(int iType)
{
    // An index outside 0 to 9 moves nothing, but SetType keeps it, so OK without a click hands
    // back the preselection unchanged.
    if (iType < 0 || iType >= kThumbnails) return;
    // Both positions are the panel's less 4: index 7 gives left 316, top 116.
    SelShape->SetLeft(12 + 152 * (iType % kPerRow));
    SelShape->SetTop(iType < kPerRow ? 12 : 116);
}

void TPrintZenoraSelForm::ImageMouseDown(TObject* Sender, TMouseButton, TShiftState, int, int)
{
    const auto* image = dynamic_cast<TImage*>(Sender);
    if (!image) return;
    // Only SetType changes here; the caller's variable waits for OK.
    SetType = image->Tag;
    DisplayShape(SetType);
}

void TPrintZenoraSelForm::OKBtnClick(TObject*)
{
    if (DesType) *DesType = SetType;
    DummyEdit->SetFocus();
}

void TMf::DisplayPrintZenora(int, TBitmap*) {}

void TMf::PrintOutZenora(int, int) {}
