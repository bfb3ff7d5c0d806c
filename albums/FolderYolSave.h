#pragma once
// The save-folder chooser of a YOL scene (TFolderYolSaveForm): the scene
// folder under the working folder that a converted scene is written to.

#include <QString>

class QWidget;

// Shows the chooser modally over owner: true with the chosen scene folder,
// false when cancelled.
bool SelectYolSaveFolder(QWidget* owner, QString& folder);
