#pragma once
// The user-interface language the programs run in and the texture folders
// that follow from it. It sits in the platform library so that the main
// program and the update program, which links no more than this library and
// its own, settle both the same way.
//
// Languages: 0 Japan, 1 every other country, 2 People's Republic of China.

#include <QString>

// The language from a locale name such as "ja_JP.UTF-8": territory Japan 0,
// People's Republic of China 2, anything else 1 (the locale's territory
// stands in for the system's country name).
int LanguageFromLocaleName(const QString& localeName);
// The same for the running locale (LC_ALL, LC_MESSAGES, LANG).
int SystemWindowsLanguage();

// The texture catalogue's folder in the program folder, without a
// separator: "テクスチャ" (0), "texture" (1), "原材" (2).
QString TextureCatalogueFolderName(int windowsLanguage);

// The folder of "テクスチャ" in the program folder that the catalogue of
// language 0 occupies; the ground panels and the window colours lie below
// it in every language.
inline const QString kJapaneseTextureFolderName = QStringLiteral("テクスチャ");
// Those two, relative to the program folder, with a trailing separator.
inline const QString kGroundPanelFolderName = kJapaneseTextureFolderName + QStringLiteral("/下地材/");
inline const QString kWindowColorFolderName = kJapaneseTextureFolderName + QStringLiteral("/窓カラー/");
