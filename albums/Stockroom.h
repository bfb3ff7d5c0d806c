#pragma once
// The scene-folder manager (TStockroomForm): moves scene folders between the
// working folder and the backup folder, renames and deletes them.

class QWidget;

// Shows the manager modally over owner and returns its modal result. The
// manager changes the disk while it is open, so callers rescan whatever
// the result.
int RunStockroomForm(QWidget* owner);
