#pragma once
// Error messages of the scene file readers and writers: a topmost box with
// the error icon and the host's dialog caption.
//
// Every message passes through one function so that tests (and the fuzz
// target) can see what would have been shown without a window: a hook, when
// set, receives the text instead of the box.

#include <QString>

#include <functional>

void ShowFileError(const QString& text);

using FileMessageHook = std::function<void(const QString& text)>;
// Replaces the box by the hook (an empty hook restores the box).
void SetFileMessageHook(FileMessageHook hook);

// The scene reader's message in the user-interface language.
QString SceneReadErrorText(int windowsLanguage);
// The scene writer's message for the file name in the user-interface language.
QString SceneWriteErrorText(int windowsLanguage, const QString& fileName);
