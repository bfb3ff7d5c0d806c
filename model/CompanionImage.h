#pragma once
// Names derived from the open scene for its scaled copy and for the variant
// companion images named by a texture's ".BMR" record.

#include "platform/Strings.h"

// Part after the last separator (the whole path when it has none).
UnicodeString SceneFileName(const UnicodeString& scenePath);
// The file name up to its last "." (or up to its last "@" when that part
// holds one); the file name itself when that is empty.
UnicodeString SceneTitle(const UnicodeString& scenePath);
// The scene's folder followed by the scene title.
UnicodeString ScaledFolder(const UnicodeString& scenePath);
// The scaled folder followed by the scene file name.
UnicodeString ScaledScenePath(const UnicodeString& scenePath);
// The path without the extension of its file name.
UnicodeString PathWithoutExtension(const UnicodeString& path);
// First line of a variant record, as the text-mode line read gives it: at
// most 99 characters, with its line end when the line ends within them.
// False when the file is missing or cannot be read.
bool ReadVariantRecordLine(const UnicodeString& recordPath, UnicodeString& line);
// The variant companion image that record line line names for the scene (or
// scaled scene) scenePath: the scene's file name without its extension, the
// line and ".BME", in the scene's folder. False when the line would lead out
// of that folder (a ".." component, a colon).
bool VariantImagePath(const UnicodeString& scenePath, const UnicodeString& line, UnicodeString& path);
