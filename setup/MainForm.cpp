#include "setup/MainForm.h"

#include "setup/SetupForms.h"
#include "setup/Wizard.h"

#include "platform/Graphics.h"

#include <QCloseEvent>
#include <QFont>
#include <QPainter>

TMainForm::TMainForm() : TForm(nullptr)
{
    SetCaption(QStringLiteral("セットアップ"));
    setWindowFlags(Qt::Window);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TMainForm::FormShow()
{
    SetupDir = InstallerFolder();
    InstallDir = DefaultInstallDir();
    SetBounds(0, 0, ScreenWidth(), ScreenHeight());
    if (Form1) {
        CenterOverWindow(Form1, this);
        Form1->Show();
        // Again with the outer size the shown window really has.
        CenterOverWindow(Form1, this);
    }
}

void TMainForm::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    if (shown_) return;
    shown_ = true;
    FormShow();
}

void PaintBackdrop(QPainter& painter, int width, int height)
{
    if (width <= 0 || height <= 0) return;
    const float step = 256.0f / float(height);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int y = 0; y < height; ++y) {
        const int a = int(float(y) * step);
        // A line from (0, y) to (width, y) leaves its end point unpainted.
        painter.fillRect(0, y, width, 1, QColor(0, 0, 255 - a));
    }
    TFont title;
    title.Height = 32;  // the cell height
    QFont font = title.ToQFont();
    font.setWeight(QFont::DemiBold);
    font.setItalic(true);
    // Text over a transparent background: only the glyphs are drawn.
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 0));
    const int ascent = painter.fontMetrics().ascent();
    painter.drawText(18, 18 + ascent, QStringLiteral("TolvexViewer"));
    painter.setPen(QColor(255, 255, 255));
    painter.drawText(15, 15 + ascent, QStringLiteral("TolvexViewer"));
}

void TMainForm::FormPaint(QPainter& painter)
{
    // The outer size, as the gradient is measured on the whole window.
    PaintBackdrop(painter, Width(), Height());
    if (Form1 && Form1->isVisible()) {
        Form1->activateWindow();
        Form1->SetFocus();
    }
}

void TMainForm::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    FormPaint(painter);
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    if (SetupEnding()) {
        event->accept();
        return;
    }
    if (AskCancel(this) != mrCancel) {
        event->ignore();
        return;
    }
    event->accept();
    TerminateSetup();
}
