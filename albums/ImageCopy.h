#pragma once
// The pattern-copy dialog (TImageCopyForm): copies a simulation pattern of
// the open scene onto another pattern.

class QWidget;

// Shows the dialog modally over owner for sourcePattern (cameraFlag: the
// camera mode of the dialog) and returns its modal result; on OK the chosen
// pattern (0 to 8, never sourcePattern) is in destination, cancel gives mrCancel.
int RunImageCopyForm(QWidget* owner, bool cameraFlag, int sourcePattern, int& destination);
