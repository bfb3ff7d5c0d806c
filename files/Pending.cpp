// Services of other subsystems that the data files call but that are built
// with their own modules. Until they are, each fails cleanly.

#include "files/FileAcInternal.h"

// Shortcut resolution arrives with the shared file helpers
// (TFileCom::GetLinkFileReferFile); until then no shortcut resolves and the
// page keeps its folder.
bool PtlShortcutTarget(const QString&, QString&) { return false; }

// The resampler arrives with the shared picture helpers (TFileCom::Stretch);
// until then the destination is left as it is (black).
void ThumbStretch(int, int, const BYTE*, int, int, BYTE*) {}
