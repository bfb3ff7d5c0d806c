#pragma once
// The settings key and its value names, shared by the readers of the main
// form and the settings dialog.

#include "platform/ProgramInfo.h"

#include <QString>

inline const QString kSettingsKey = kProgramSettingsKey;
