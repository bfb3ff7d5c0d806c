#pragma once
// The settings key and its value names, shared by the readers of the main
// form and the settings dialog.

#include <QString>

inline const QString kSettingsKey = QStringLiteral("\\Software\\Brevant\\TolvexJ\\Infomation");
