#pragma once
// TEstimateViewerForm: the floating price window, a small stay-on-top tool
// window that shows the estimate total of the open scene while materials
// are applied. It holds no data: the main window
// computes the total, asks it to refresh, and shows, hides and places it.
// A left press on its surface does nothing; its close box hides it.

#include "platform/Ui.h"

class TEstimateViewerForm : public TForm {
public:
    explicit TEstimateViewerForm(QWidget* owner = nullptr);

    // Refreshes the window with the total and repaints the figure at once,
    // visible or not; it is never shown here.
    void DisplayLabel(int total);

    TPanel* BasePanel;
    TLabel* Label1;
    TLabel* BaseLabel;
    TLabel* Label3;
    TLabel* DiffLabel;
    TPanel* NowPanel;
    TLabel* Label2;
    TLabel* NowLabel;

    // The caption bar of a tool window in the design, counted in the
    // window's height of 62.
    static constexpr int kCaptionBarHeight = 20;
    static constexpr int kWindowHeight = 62;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

extern TEstimateViewerForm* EstimateViewerForm;
