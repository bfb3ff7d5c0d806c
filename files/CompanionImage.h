#pragma once
// The high-resolution companion image of the open scene: the scaled copy of
// the scene swapped in for saving and printing, the variant companion images
// that a texture's ".BMR" record names, the resolution change of a scene's
// companion image, and the names they are found by. The operations read and
// write the files into the host's state (model/ModelHost.h).

#include "platform/Strings.h"

class TModelHost;

// Reads the scaled copy of the scene (ScaledScenePath) in place of the scene,
// with its companion image when the scene has one, and redraws; false, with
// ScaledQvaFileFlag clear, when there is no scaled copy.
bool ScaledQvaFileExecute(TModelHost& host);
// Reads the scene back after ScaledQvaFileExecute (nothing unless bScaledFlag).
void ScaledQvaFilePutback(TModelHost& host, bool bScaledFlag);
// The variant companion image the ".BMR" record beside the texture
// wcFileName names, read into the kept image; false when there is none (or
// no kept photograph, or the record's line would leave the scene's folder).
bool ReadBmrFile(TModelHost& host, const char16_t* wcFileName);
// The scene's own companion image read back after ReadBmrFile (nothing
// unless bBmrFlag).
void RestoreBmeFile(TModelHost& host, bool bBmrFlag);
// Loads the companion image of usFileName (it must be iOrgWidth x
// iOrgHeight) into the working image, scales it as ChangeResolution scales
// the scene and writes it beside the scene with the extension ".bmp". True
// when it was written.
bool BmeChangeResolution(TModelHost& host, const UnicodeString& usFileName, int iOrgWidth, int iOrgHeight,
                         int iTmpWidth, int iTmpHeight, int iNewWidth, int iNewHeight);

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
