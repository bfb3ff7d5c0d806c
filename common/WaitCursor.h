#pragma once
// TWaitCursor: shows the hourglass on the whole screen while it lives and
// puts back the cursor that was in force when it was made, also when the
// scope is left early. Nested scopes unwind in order.

#include "platform/Dialogs.h"

class TWaitCursor {
public:
    TWaitCursor();
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

    TCursor oldc;
};
