// Services of modules that are not part of this build yet. Each fails
// cleanly, as its caller expects from a failure, until the module exists.

#include "common/FileWriteQuery.h"

// The dialog needs the form classes of the user-interface layer. Without
// them the safe answer is to keep the read-only file.
int AskFileWriteQuery(TForm* /*Owner*/, const QString& /*path*/) { return 2; }
