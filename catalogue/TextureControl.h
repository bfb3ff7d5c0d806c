#pragma once
// The tone-correction dialog (TTextureControlForm) of one part type.

class QWidget;

// Shows the tone correction of partType modally over owner with the current
// red, green, blue and brightness values, which it updates on OK. Returns the
// modal result: 1 OK, 3 clear, mrCancel nothing changed.
int RunTextureControlForm(QWidget* owner, int partType, int& red, int& green, int& blue, int& bright);
