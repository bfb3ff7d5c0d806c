#pragma once
// The colour palette editor (TColSetForm): pages and groups of the palette,
// edited over the main window and written back to the palette file.

class QWidget;

// Shows the palette editor modally over owner and returns its modal result;
// mrCancel leaves the palette as it was.
int RunColSetForm(QWidget* owner);
