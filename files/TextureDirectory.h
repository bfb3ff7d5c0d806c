#pragma once
// The texture folder that a mesh page name points to.
//
// A page or group name may end in "@" and a folder part: the text after the
// last "@" (not counting one in the first place) names a folder below the
// language's texture root, the text before it is the name proper. The folder
// part comes from scene files, so it is confined to the texture root: an
// absolute path, a drive or stream colon or a ".." component is refused and
// the page then points at the texture root itself.

#include <QString>

// The language's texture catalogue folder (platform TextureCatalogueFolderName:
// "テクスチャ/" (0), "texture/" (1), "原材/" (2)) with a trailing separator.
QString TextureRootName(int windowsLanguage);
// Splits name at its last "@" at index 1 or later: name keeps the text
// before it, folderPart receives the text after it; false (both unchanged
// but folderPart emptied) when there is no such "@".
bool SplitTextureFolder(QString& name, QString& folderPart);
// programFolder + texture root + folderPart with a trailing separator, or
// the texture root itself when folderPart is empty or would leave the root.
QString TextureFolderPath(const QString& programFolder, int windowsLanguage, const QString& folderPart);
// Cuts wcPageName (257 units) at its last "@" after the first place and
// writes the texture folder that the rest names (the model host's texture
// folder of that part) into wcTexturePath (260 units). True when there was
// such an "@".
bool GetTextureDirectory(char16_t* wcPageName, char16_t* wcTexturePath);
