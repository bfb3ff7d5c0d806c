/*
 * Turns the start-up inputs into plain values by string and integer work alone, with no file
 * access and no state kept between calls.
 */
#include "mainwindow/StartupLogic.h"

#include "platform/Strings.h"

#include <QFileInfo>

#include <limits>

QString ProgramFolderFromExecutable(const QString& exePath)
{
    return ExtractFilePath(exePath);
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
