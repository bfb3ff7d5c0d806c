#pragma once
// Services of other subsystems that the scene file calls and that are not
// built yet; each fails cleanly (files/Pending.cpp).

#include <QString>

// The error message box of the dialog service.
void ShowFileErrorBox(const QString& text);
