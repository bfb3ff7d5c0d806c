#include "mainwindow/StartupLogic.h"

#include "platform/Strings.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <limits>

QString ProgramFolderFromExecutable(const QString& exePath)
{
    return ExtractFilePath(exePath);
}

int LanguageFromLocaleName(const QString& localeName)
{
    QString name = localeName;
    // "ja_JP.UTF-8@euro" -> "ja_JP"
    const int cut = int(name.indexOf(QRegularExpression(QStringLiteral("[.@]"))));
    if (cut >= 0) name = name.left(cut);
    const QLocale locale(name);
    // A name Qt does not know falls back to "C", whose territory is AnyTerritory.
    QLocale::Territory territory = locale.territory();
    const int underscore = int(name.indexOf(u'_'));
    if (underscore >= 0) {
        const QString code = name.mid(underscore + 1).toUpper();
        if (code == QStringLiteral("JP")) territory = QLocale::Japan;
        else if (code == QStringLiteral("CN")) territory = QLocale::China;
        else if (!code.isEmpty()) territory = QLocale::codeToTerritory(code);
    }
    if (territory == QLocale::Japan) return 0;
    if (territory == QLocale::China) return 2;
    return 1;
}

int SystemWindowsLanguage()
{
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(var);
        if (!value.isEmpty()) return LanguageFromLocaleName(value);
    }
    return 1;
}

QString JoinCommandLine(const QStringList& args)
{
    return args.join(u' ');
}

CommandLineScene SceneKindOfPath(const QString& path)
{
    const QString ext = UpperCase(ExtractFileExt(path));
    if (ext == QStringLiteral(".QVA")) return CommandLineScene::Qva;
    if (ext == QStringLiteral(".YOL")) return CommandLineScene::Yol;
    return CommandLineScene::None;
}

QString DirectSceneTitle(const QString& path)
{
    QString name = ExtractFileName(path);
    const int at = int(name.lastIndexOf(u'@'));
    if (at > 0) name = name.left(at);
    return ChangeFileExt(name, QString());
}

ClientSize MainClientSize(int screenWidth, int screenHeight)
{
    return ClientSize{screenWidth, screenHeight - 66};
}
