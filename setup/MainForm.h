#pragma once
// The installer's backdrop: a blue gradient over the whole screen with the
// product title, and the installer's two paths that every other form reads
// and writes.

#include "platform/Ui.h"

#include <QString>

class QPainter;

class TMainForm : public TForm {
public:
    TMainForm();

    // The start-up of the first showing: SetupDir, the default InstallDir,
    // the whole screen, and the wizard shown over the backdrop.
    void FormShow();
    // Paints the gradient and the title on a painter that covers the outer
    // size of the window.
    void FormPaint(QPainter& painter);

    // The install folder, without a trailing "/".
    QString InstallDir;
    // The installer's own folder, with a trailing "/".
    QString SetupDir;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool shown_ = false;
};

// The backdrop of width x height pixels: row y has blue
// 255 - (int)(y * (256 / height in single precision)), red and green 0; the
// title "TolvexViewer" in black at (18, 18) and in white at (15, 15).
void PaintBackdrop(QPainter& painter, int width, int height);
