#pragma once
// Services of subsystems that are built later (the simulation screen, the
// selection screen, the data-version check, the YOL conversion and its
// folder chooser). Until they land, each placeholder in mainwindow/Pending.cpp
// does nothing, or refuses, and counts its calls so that tests can see the
// start-up reach them.

#include <QString>

class QWidget;
class TMf;

struct TPendingCalls {
    int DisplaySimImage = 0;
    QString DisplaySimImageFile;  // DirectSimurationFileName at the call
    int DisplaySelectImage = 0;
    int DisplayMainImage = 0;
    int SelectYolSaveFolder = 0;
};
TPendingCalls& PendingCalls();

// The save-folder chooser of a YOL scene (TFolderYolSaveForm shown modally
// over owner): true with the chosen scene folder, false when cancelled.
bool SelectYolSaveFolder(QWidget* owner, QString& folder);

// The YOL branch of the command line (mainwindow/MainStartup.cpp): asks for
// the target folder, converts the scene and copies its companion image;
// true with the new scene's path in target.
bool ConvertYolCommandLineScene(TMf* mf, const QString& path, QString& target);
