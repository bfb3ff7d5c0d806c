#pragma once
// The texture information editor (TTexSetForm): real size, maker, name,
// number and unit price stored with each texture of a folder.

#include <QString>

class QWidget;

// Shows the texture information editor modally over owner, opened on folder,
// and returns its modal result.
int RunTexSetForm(QWidget* owner, const QString& folder);
