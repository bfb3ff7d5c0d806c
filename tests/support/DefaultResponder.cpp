#include "tests/support/TestSupport.h"

namespace testsupport {

// Filled in by the dialog service once it exists.
void InstallDefaultDialogResponder() {}

}  // namespace testsupport
