/*
 * Builds a small price window in a two-panel layout and turns it into a single-figure one when
 * DisplayLabel first runs. From then on BasePanel stays hidden and NowPanel alone carries the
 * total; later calls set the same layout again and change the figure. Closing only hides the
 * window, so the same object can be shown again.
 */
#include "estimate/EstimateViewer.h"

#include "common/CalcCom.h"

#include <QCloseEvent>
#include <QMouseEvent>

namespace {

constexpr TColor kViewerColor = 5263440;

TLabel* MakeFigureLabel(QWidget* parent, const QString& caption, int left, int top, int width, bool right)
{
    auto* label = new TLabel(parent, caption);
    TFont font;
    font.Height = 21;
    font.Style = fsBold;
    font.Color = clWhite;
    label->SetFont(font);
    label->SetBounds(left, top, width, 21);
    if (right) label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

}  // namespace

TEstimateViewerForm::TEstimateViewerForm(QWidget* owner) : TForm(owner)
{
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetColor(kViewerColor);
    SetClientWidth(217);
    SetClientHeight(83);
    BasePanel = new TPanel(this);
    BasePanel->SetBounds(0, 0, 217, 81);
    BasePanel->SetColor(kViewerColor);
    Label1 = MakeFigureLabel(BasePanel, QStringLiteral("標準仕様"), 8, 8, 88, false);
    BaseLabel = MakeFigureLabel(BasePanel, QString(), 110, 8, 99, true);
    Label3 = MakeFigureLabel(BasePanel, QStringLiteral("差額"), 30, 56, 50, false);
    DiffLabel = MakeFigureLabel(BasePanel, QString(), 88, 56, 121, true);
    NowPanel = new TPanel(this);
    // Lies over the gap in BasePanel between its rows at 8 and 56.
    NowPanel->SetBounds(0, 32, 217, 24);
    NowPanel->SetColor(kViewerColor);
    Label2 = MakeFigureLabel(NowPanel, QStringLiteral("現在価格"), 8, 0, 88, false);
    NowLabel = MakeFigureLabel(NowPanel, QString(), 110, 0, 99, true);
}

void TEstimateViewerForm::DisplayLabel(int total)
{
    Label2->SetCaption(QStringLiteral("合計金額"));
    // 62 less the 20 of the caption bar leaves a client height of 42.
    SetClientHeight(kWindowHeight - kCaptionBarHeight);
    BasePanel->Hide();
    NowPanel->SetTop(8);
    SetCaption(QStringLiteral("概算見積"));
    // The longest int with commas, "-2,147,483,648", takes 14 characters and a terminator.
    char text[16] = {};
    TCalcCom().CharToComma(total, text);
    NowLabel->SetCaption(QString::fromLatin1(text));
    // On screen now, even while the main window is still busy.
    if (isVisible()) NowLabel->Repaint();
}

void TEstimateViewerForm::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        event->accept();
        return;
    }
    TForm::mousePressEvent(event);
}

void TEstimateViewerForm::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps Qt from closing the window itself; hiding keeps the labels and the
    // last total.
    event->ignore();
    Hide();
}
