// Painters of the main window's buttons and the rescaling of pictures.

#include "mainwindow/Main.h"

#include "common/ImageGeometry.h"
#include "estimate/ButtonFaces.h"
#include "platform/Graphics.h"
#include "platform/Memory.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

void TMf::SetBtnColor(TImage* Image, int iBtn) { PaintButtonFace(Image, iBtn); }

void TMf::SetSelectBtnName(TImage* Image, TPoint ptSize, UnicodeString usName, TColor tColor, bool bAutoSize)
{
    PaintButtonCaption(Image, ptSize, usName, tColor, bAutoSize, GetPositionDisplayRatio(18));
}

// Paints in layers, each over the last: a one-pixel frame, the face inset by one pixel, the edge
// lines, then the caption.
void TMf::SetSimExtBtn(TImage* Image, UnicodeString usName, bool bDownFlag, bool bEnabled)
{
    if (!Image || Image->Width() <= 0 || Image->Height() <= 0) return;
    TCanvas* canvas = ButtonCanvas(Image);
    const int w = Image->Width();
    const int h = Image->Height();
    FillButtonRect(canvas, 0x666666, Rect(0, 0, w, h));
    FillButtonRect(canvas, bDownFlag ? 0xD4DCC0 : 0xB6BEA2, Rect(1, 1, w - 1, h - 1));
    canvas->Pen.Style = psSolid;
    canvas->Pen.Width = 1;
    // The lighter colour runs up the left side and along the top, the darker one down the right
    // side and along the bottom.
    canvas->Pen.Color = 0xE9F6CC;
    canvas->MoveTo(1, h - 2);
    canvas->LineTo(1, 1);
    canvas->LineTo(w - 2, 1);
    canvas->Pen.Color = 0xA3AD88;
    canvas->MoveTo(w - 2, 2);
    canvas->LineTo(w - 2, h - 2);
    canvas->LineTo(2, h - 2);
    const TColor color = bEnabled ? clBlack : 0x999999;
    canvas->Font = ButtonCaptionFont(12, false, color);
    canvas->Brush.Style = bsClear;
    TSize extent = canvas->TextExtent(usName);
    // A caption too wide for the face gets a smaller font in proportion: at w = 60 and a measured
    // width of 90, 12 * 60 / 90 gives size 8. It is measured again because the centring below
    // needs the new extent.
    if (extent.cx > w - 4 && extent.cx > 0) {
        canvas->Font = ButtonCaptionFont(12 * w / extent.cx, false, color);
        extent = canvas->TextExtent(usName);
    }
    canvas->TextOut((w - extent.cx) / 2, (h - extent.cy) / 2 + 1, usName);
}

void TMf::TImageStretchCopy(TImage* imDes, TImage* imSrc)
{
    if (!imDes || !imSrc) return;
    TBitmap* source = imSrc->Picture()->Bitmap();
    const int sw = source->Width();
    const int sh = source->Height();
    const int dw = imDes->Width();
    const int dh = imDes->Height();
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
    // The source's pixels go through a 24-bit bottom-up image buffer of the
    // picture's own size (not the control's), so a control smaller than its
    // picture can never make the copy read past the picture.
    LPBITMAPINFOHEADER header = nullptr;
    // Allocates the header through the reference, so each return from here on must release it with
    // FreeBitmapInfo.
    SetBitmapInfo(header, sw, sh);
    if (!header) return;
    BYTE* block = static_cast<BYTE*>(MemAlloc(header->biSizeImage));
    if (!block) {
        FreeBitmapInfo(header);
        return;
    }
    // The row copy takes three bytes per pixel, so the source itself is converted to 24 bits
    // first.
    source->SetPixelFormat(pf24bit);
    const std::size_t stride = std::size_t(BitmapStride(sw));
    for (int y = 0; y < sh; ++y) {
        // Row 0 of a bottom-up image is the lowest one, hence the reversed index. Rows are padded
        // to four bytes: 5 pixels fill 15 bytes of a 16-byte row, and only those 15 are copied.
        const BYTE* row = source->ScanLine(sh - 1 - y);
        if (row) std::memcpy(block + std::size_t(y) * stride, row, std::size_t(sw) * 3);
    }
    TBitmap* destination = imDes->Picture()->Bitmap();
    destination->SetSize(dw, dh);
    TCanvas* canvas = destination->Canvas();
    canvas->SetStretchBltMode(COLORONCOLOR);
    StretchDIBits(canvas, 0, 0, dw, dh, 0, 0, sw, sh, block, header);
    destination->Changed();
    MemFree(block);
    FreeBitmapInfo(header);
}

void TMf::TImageResize(TImage* imDes, int iWidth, int iHeight)
{
    if (!imDes || iWidth < 0 || iHeight < 0) return;
    // Read before the control is resized. With no picture, or a new side of 0, only the control
    // changes size.
    const bool hasPicture = !imDes->Picture()->Bitmap()->Empty();
    imDes->SetWidth(iWidth);
    imDes->SetHeight(iHeight);
    if (!hasPicture || iWidth == 0 || iHeight == 0) return;
    // Through a temporary control of the new size, so the picture is always
    // resampled, also to its present size.
    TImage temporary(this);
    temporary.Hide();
    temporary.SetBounds(0, 0, iWidth, iHeight);
    temporary.Picture()->Bitmap()->SetSize(iWidth, iHeight);
    // imDes is the source here. Its control already has the new size, but the copy measures the
    // bitmap, which is still the old one.
    TImageStretchCopy(&temporary, imDes);
    imDes->Picture()->Bitmap()->Assign(temporary.Picture()->Bitmap());
}

// Darkens the picture around the letters and does not draw the text itself. The text goes white on
// black into a scratch bitmap, whose lit pixels are spread into a mask that then dims the picture.
void TMf::ShadowTextOut(TImage* Image, int X, int Y, int iFontSize, UnicodeString usFirstName)
{
    if (!Image || Image->Width() <= 0 || Image->Height() <= 0) return;
    const int w = Image->Width();
    const int h = Image->Height();
    TBitmap text;
    text.SetSize(w, h);
    TCanvas* tc = text.Canvas();
    FillButtonRect(tc, clBlack, Rect(0, 0, w, h));
    tc->Font = ButtonCaptionFont(iFontSize, true, clWhite);
    tc->Brush.Style = bsClear;
    tc->TextOut(X, Y, usFirstName);
    text.SetPixelFormat(pf24bit);
    std::vector<BYTE> mask(std::size_t(w) * std::size_t(h), 0);
    // Each pass covers a smaller square with a stronger value: 7 x 7 at 20, 5 x 5 at 40, 3 x 3 at
    // 70. The order matters, since later passes overwrite earlier ones near the letter.
    const int starts[3] = {-3, -2, -1};
    const int ends[3] = {4, 3, 2};
    const BYTE values[3] = {20, 40, 70};
    for (int pass = 0; pass < 3; ++pass)
        for (int y = 0; y < h; ++y) {
            const BYTE* row = text.ScanLine(y);
            for (int x = 0; x < w; ++x) {
                const BYTE blue = row[x * 3];
                if (blue == 0) continue;
                for (int dy = starts[pass]; dy < ends[pass]; ++dy)
                    for (int dx = starts[pass]; dx < ends[pass]; ++dx) {
                        const int mx = x + dx;
                        const int my = y + dy;
                        if (mx < 0 || my < 0 || mx >= w || my >= h) continue;
                        BYTE& m = mask[std::size_t(my) * std::size_t(w) + std::size_t(mx)];
                        // A full white pixel (255) lets all three passes write, ending at 70
                        // beside it. A faint edge pixel of 30 writes 20, then 40, and stops there
                        // because 40 is not below 30.
                        if (m < blue) m = values[pass];
                    }
            }
        }
    TCanvas* canvas = ButtonCanvas(Image);
    TBitmap* picture = canvas->Target();
    if (!picture) return;
    picture->SetPixelFormat(pf24bit);
    for (int y = 0; y < h; ++y) {
        BYTE* row = picture->ScanLine(y);
        for (int x = 0; x < w; ++x) {
            const int m = mask[std::size_t(y) * std::size_t(w) + std::size_t(x)];
            if (m == 0) continue;
            // The mask value is the share of 256 taken away: a channel of 200 under 70 becomes 200
            // * 186 >> 8 = 145, under 20 it becomes 184.
            for (int c = 0; c < 3; ++c) row[x * 3 + c] = BYTE((row[x * 3 + c] * (256 - m)) >> 8);
        }
    }
    picture->Changed();
}

void TMf::PictureButtonDown(TImage* button, TImage* downHolder, TShiftState Shift)
{
    if (!Shift.Contains(ssLeft)) return;
    // False marks a press as pending; PictureButtonUp acts only in that state and sets the flag
    // back to true.
    TimerFlag = false;
    if (button && downHolder) button->Picture()->Assign(downHolder->Picture());
}

bool TMf::PictureButtonUp(TImage* button, TImage* upHolder, const std::function<void()>& command)
{
    // No left press pending on this button.
    if (TimerFlag) return false;
    // The command runs while the button still shows its down picture and TimerFlag is still false;
    // both are restored only after it returns.
    if (command) command();
    if (button && upHolder) button->Picture()->Assign(upHolder->Picture());
    TimerFlag = true;
    return true;
}
