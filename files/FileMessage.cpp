// Error messages of the scene files.

#include "files/FileMessage.h"

#include "model/ModelHost.h"
#include "platform/Dialogs.h"

namespace {
// Builds scene-file error texts by language number and shows them through one exit, where a set
// hook takes the text in place of the box. The hook is a function-local static, constructed on
// first use, so setting it does not depend on initialisation order between source files.
FileMessageHook& Hook()
{
    static FileMessageHook hook;
    return hook;
}
}  // namespace

void SetFileMessageHook(FileMessageHook hook) { Hook() = std::move(hook); }

void ShowFileError(const QString& text)
{
    if (Hook()) {
        Hook()(text);
        return;
    }
    MessageBox(nullptr, text, ModelHost ? ModelHost->DialogCaption() : QString(), MB_ICONERROR | MB_TOPMOST);
}

QString SceneReadErrorText(int windowsLanguage)
{
    if (windowsLanguage == 2) return QString::fromUtf16(u"此文件不能读取。");
    return QString::fromUtf16(u"このﾌｧｲﾙは読み取れません。\nこのQvaﾌｧｲﾙは無効です。");
}

QString SceneWriteErrorText(int windowsLanguage, const QString& fileName)
{
    // 1 gives English, 2 Chinese and any other number Japanese.
    if (windowsLanguage == 1) return QStringLiteral("%1 was not created properly.").arg(fileName);
    if (windowsLanguage == 2) return QString::fromUtf16(u"%1未能正确创建。").arg(fileName);
    return QString::fromUtf16(u"%1が正常に作成できませんでした。").arg(fileName);
}
