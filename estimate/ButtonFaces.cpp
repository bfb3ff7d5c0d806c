/*
 * Paints image buttons into the bitmap behind each control. PaintButtonFace fills the whole area
 * and PaintButtonCaption writes on top of it, so the face has to be painted first or it would
 * cover the caption. Both painters do nothing for a null image or one without area, and both take
 * their canvas from ButtonCanvas.
 */
#include "estimate/ButtonFaces.h"

#include "platform/Graphics.h"

TCanvas* ButtonCanvas(TImage* image)
{
    TBitmap* bitmap = image->Picture()->Bitmap();
    // The bitmap is resized only on a mismatch, so a caption painted after its face normally finds
    // the size already right.
    if (bitmap->Width() != image->Width() || bitmap->Height() != image->Height())
        bitmap->SetSize(image->Width(), image->Height());
    return image->Canvas();
}

void FillButtonRect(TCanvas* canvas, TColor color, const TRect& rect)
{
    canvas->Brush.Style = bsSolid;
    canvas->Brush.Color = color;
    canvas->FillRect(rect);
}

TFont ButtonCaptionFont(int height, bool bold, TColor color)
{
    TFont font;
    font.Name = QStringLiteral("ＭＳ Ｐゴシック");
    font.Height = height;
    font.Style = bold ? unsigned(fsBold) : 0u;
    font.Color = color;
    return font;
}

void PaintButtonFace(TImage* image, int state)
{
    if (!image || image->Width() <= 0 || image->Height() <= 0) return;
    TCanvas* canvas = ButtonCanvas(image);
    const int w = image->Width();
    const int h = image->Height();
    FillButtonRect(canvas, 0x262626, Rect(0, 0, w, h));
    if (state != BTN_ACT && state != BTN_UP && state != BTN_DOWN) return;
    FillButtonRect(canvas, 0x868686, Rect(0, 0, w, h));
    // The inset leaves the lighter fill showing as a border, 2 pixels wide at the sides and 1 at
    // top and bottom. BTN_ACT and BTN_UP look alike.
    FillButtonRect(canvas, state == BTN_DOWN ? 0x341F00 : 0x505050, Rect(2, 1, w - 2, h - 1));
}

void PaintButtonCaption(TImage* image, TPoint ptSize, const QString& caption, TColor color, bool autoSize, int height)
{
    if (!image || image->Width() <= 0 || image->Height() <= 0) return;
    TCanvas* canvas = ButtonCanvas(image);
    canvas->Font = ButtonCaptionFont(height, true, color);
    // With a clear brush the text is drawn without a background box, so the face stays visible
    // around the letters.
    canvas->Brush.Style = bsClear;
    TSize extent = canvas->TextExtent(caption);
    if (autoSize && extent.cx > ptSize.x - 4 && extent.cx > 0) {
        height = height * ptSize.x / extent.cx;
        canvas->Font = ButtonCaptionFont(height, true, color);
        // Measured again because the vertical centring below needs the height of the smaller font.
        extent = canvas->TextExtent(caption);
    }
    canvas->TextOut(18, (ptSize.y - extent.cy) / 2 + 1, caption);
}
