#pragma once
// The building-material web catalogue (TBuildWebForm): browses the web
// service's catalogue and downloads textures into the texture folders.

class QWidget;

// Shows the catalogue modally over owner and returns its modal result.
int RunBuildWebForm(QWidget* owner);
