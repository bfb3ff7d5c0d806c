/*
 * Asks which slot a picture is to be copied to, and returns the choice through a pointer. The
 * constructor loads the pictures for three looks of each slot, and FormShow creates and paints the
 * destination buttons. Pressing a button records it in DesPtn, releasing it arms OK, and
 * OKBtnClick writes the result. Meanwhile a 50 ms timer paints the hover look; TimerFlag holds it
 * off while a mouse button is down.
 */
#include "albums/ImageCopy.h"

#include "mainwindow/Main.h"

#include <QShowEvent>

TImageCopyForm* ImageCopyForm = nullptr;

namespace {

constexpr TColor kBackground = 0x3A3A3A;
constexpr TColor kButtonFace = 0x373737;
constexpr int kButtonSize = 39;
// Slots below 8 are drawn with their picture as loaded, slot 8 has a smaller picture placed on the
// button's face, and slot 9 is left blank.
constexpr int kCameraSlot = 8;
constexpr int kEmptySlot = 9;

void FillButton(TImage* button)
{
    TCanvas* canvas = button->Canvas();
    canvas->Brush.Color = kButtonFace;
    canvas->Brush.Style = bsSolid;
    canvas->FillRect(Rect(0, 0, kButtonSize, kButtonSize));
}

// The dark arrow between the source and the destinations.
void DrawArrow(TImage* image)
{
    QImage picture(33, 25, QImage::Format_RGB888);
    picture.fill(ColorToQColor(kBackground));
    for (int y = 0; y < 25; ++y) {
        // The row's distance from the nearer edge sets the length of the arrow head: row 0 reaches
        // x = 20, row 12 reaches x = 32, the last column, and row 24 is back at 20.
        const int d = y < 12 ? y : 24 - y;
        for (int x = 0; x < 33; ++x) {
            const bool shaft = x < 20 && y >= 8 && y <= 16;
            const bool head = x >= 20 && x - 20 <= d;
            if (shaft || head) picture.setPixelColor(x, y, QColor(0x1E, 0x1E, 0x1E));
        }
    }
    image->Picture()->Bitmap()->SetImage(picture);
}

}  // namespace

// desPtnRet is kept as a pointer and written when OK is clicked, so its target must outlive the
// dialog. It may be null.
TImageCopyForm::TImageCopyForm(bool cameraFlag, int srcPtn, int* desPtnRet, QWidget* Owner)
    : TForm(Owner), CameraFlag(cameraFlag), SrcPtn(srcPtn), DesPtnRet(desPtnRet)
{
    setObjectName(QStringLiteral("ImageCopyForm"));
    SetCaption(QStringLiteral("画面コピー"));
    SetClientWidth(440);
    SetClientHeight(107);
    setWindowFlag(Qt::Tool);
    SetColor(kBackground);
    SetFont(TFont{});
    SrcBtn = new TImage(this);
    SrcBtn->SetBounds(8, 14, kButtonSize, kButtonSize);
    ArrowImage = new TImage(this);
    ArrowImage->SetBounds(52, 20, 33, 25);
    DrawArrow(ArrowImage);
    DesPanel = new TPanel(this);
    DesPanel->setFrameShape(QFrame::NoFrame);
    DesPanel->SetBounds(88, 14, 344, 39);
    DesPanel->SetColor(kBackground);
    DummyEdit = new TEdit(this);
    // The field lies within the bounds of OKBtn, created after it, and so is covered. It serves as
    // a place to put the focus.
    DummyEdit->SetBounds(136, 66, 73, 20);
    OKBtn = new TButton(this, QStringLiteral("OK"));
    OKBtn->SetBounds(132, 66, 77, 27);
    OKBtn->OnClick = std::bind_front(&TImageCopyForm::OKBtnClick, this);
    CancelBtn = new TButton(this, QStringLiteral("ｷｬﾝｾﾙ"));
    CancelBtn->SetBounds(224, 66, 77, 27);
    CancelBtn->SetCancel(true);
    // Until a destination is chosen, Enter cancels, and OK has no modal result that would close
    // the dialog. DesBtnMouseUp changes both.
    CancelBtn->SetDefault(true);
    CancelBtn->SetModalResult(mrCancel);
    Timer = new TTimer(this);
    Timer->SetInterval(50);
    Timer->OnTimer = std::bind_front(&TImageCopyForm::TimerTimer, this);
    static const char* const kLook[3] = {"Up", "Down", "Act"};
    // The order of kLook must match the values of TSlotLook, because DrawSlot uses the look as the
    // first index. Slot 0 in its first look loads "SimPtn1UpBtn".
    for (int look = 0; look < 3; ++look)
        for (int slot = 0; slot < 9; ++slot)
            if (Mf) looks_[look][slot] = Mf->AssetPicture(QStringLiteral("SimPtn%1%2Btn").arg(slot + 1).arg(QLatin1String(kLook[look])));
}

void TImageCopyForm::DrawSlot(TImage* button, int slot, TSlotLook look)
{
    if (!button || slot < 0 || slot >= kEmptySlot) return;  // slot 9: nothing is drawn
    const QImage& picture = looks_[look][slot];
    // A picture that was not loaded leaves the button as it was painted before.
    if (picture.isNull()) return;
    if (slot < kCameraSlot) {
        button->Picture()->Bitmap()->SetImage(picture);
        return;
    }
    // The camera picture (39 x 24) lowered by 7 pixels on the button's face.
    button->Canvas()->DrawImage(Rect(0, 7, 39, 31), picture, QRect(0, 0, 39, 24));
}

void TImageCopyForm::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    if (!event->spontaneous()) FormShow(this);
}

void TImageCopyForm::FormShow(TObject*)
{
    FillButton(SrcBtn);
    DrawSlot(SrcBtn, SrcPtn, Normal);
    for (int j = 0; j < 9; ++j) {
        // The buttons are created at the first show and reused later, when they are only
        // repainted. At a step of 43 pixels, buttons 39 wide are 4 apart.
        if (!DesBtn[j]) {
            DesBtn[j] = new TImage(DesPanel);
            DesBtn[j]->SetBounds(43 * j, 0, kButtonSize, kButtonSize);
            DesBtn[j]->Tag = j;
            DesBtn[j]->OnMouseDown = std::bind_front(&TImageCopyForm::DesBtnMouseDown, this);
            DesBtn[j]->OnMouseUp = std::bind_front(&TImageCopyForm::DesBtnMouseUp, this);
            DesBtn[j]->Show();
        }
        FillButton(DesBtn[j]);
    }
    for (int j = 0; j < 9; ++j) DrawSlot(DesBtn[j], SlotOfButton(j), Normal);
    // Button 7 is offered only when CameraFlag is set or the source is the camera slot itself.
    if (!CameraFlag && SrcPtn != kCameraSlot) DesBtn[7]->Hide();
    DesPtn = -1;
    TimerFlag = true;
    DummyEdit->SetFocus();
}

void TImageCopyForm::DesBtnMouseDown(TObject* Sender, TMouseButton, TShiftState, int, int)
{
    auto* button = dynamic_cast<TImage*>(Sender);
    if (!button) return;
    const int j = button->Tag;
    if (j < 0 || j > 8) return;
    // With the hover check paused, the timer cannot paint over the look of the button being
    // pressed.
    TimerFlag = false;
    // The earlier choice goes back to normal before the new one is marked, so pressing the same
    // button again still ends with it marked.
    if (DesPtn >= 0) DrawSlot(DesBtn[DesPtn], SlotOfButton(DesPtn), Normal);
    DrawSlot(DesBtn[j], SlotOfButton(j), Chosen);
    DesPtn = j;
}

void TImageCopyForm::DesBtnMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    // The hover check resumes on every release, even when nothing has been chosen.
    TimerFlag = true;
    if (DesPtn < 0) return;
    OKBtn->SetDefault(true);
    OKBtn->SetModalResult(mrOk);
    CancelBtn->SetDefault(false);
}

void TImageCopyForm::OKBtnClick(TObject*)
{
    // The button's position is translated by the same SlotOfButton that selected its picture, so
    // the slot returned is the one shown. Without a choice the target keeps its value.
    if (DesPtn >= 0 && DesPtnRet) *DesPtnRet = SlotOfButton(DesPtn);
    DummyEdit->SetFocus();
}

void TImageCopyForm::HoverAt(TPoint cursor)
{
    for (int j = 0; j < 9; ++j) {
        TImage* button = DesBtn[j];
        if (!button) continue;
        const QPoint g = button->mapToGlobal(QPoint(0, 0));
        const TPoint corner = Point(g.x(), g.y());
        // Both edges count: a button at x = 100 reacts from 100 to 139. The gap of 4 pixels keeps
        // two neighbours from matching at once.
        const bool over = corner.x <= cursor.x && cursor.x <= corner.x + kButtonSize && corner.y <= cursor.y &&
                          cursor.y <= corner.y + kButtonSize;
        // DesPtnTimer remembers whether the cursor was over the button at the last check, so only
        // entering or leaving repaints it. A button pressed while hovered keeps its chosen look,
        // and gets it again when the cursor leaves.
        if (over && DesPtnTimer[j] != 1) {
            DrawSlot(button, SlotOfButton(j), Hover);
            DesPtnTimer[j] = 1;
        } else if (!over && DesPtnTimer[j] != 0) {
            DrawSlot(button, SlotOfButton(j), j == DesPtn ? Chosen : Normal);
            DesPtnTimer[j] = 0;
        }
    }
}

void TImageCopyForm::TimerTimer(TObject*)
{
    if (TimerFlag) HoverAt(MouseCursorPos());
}

// destination changes only if OK is clicked with a button chosen, so callers should test the
// returned modal result before using it.
int RunImageCopyForm(QWidget* owner, bool cameraFlag, int sourcePattern, int& destination)
{
    TImageCopyForm form(cameraFlag, sourcePattern, &destination, owner);
    form.CenterOver(owner);
    return form.ShowModal();
}
