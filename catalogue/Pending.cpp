// Parts of the catalogue that are built later: the palette and texture
// editors. Each shows nothing and gives a cancel until it lands. A
// placeholder is removed here when its part is defined.

#include "catalogue/ColSet.h"
#include "catalogue/TexSet.h"

#include "platform/Ui.h"

// Editors: nothing is shown, the caller sees a cancel.
int RunColSetForm(QWidget*) { return mrCancel; }
int RunTexSetForm(QWidget*, const QString&) { return mrCancel; }
