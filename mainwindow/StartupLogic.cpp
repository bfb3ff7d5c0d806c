#include "mainwindow/StartupLogic.h"

#include "platform/Strings.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <limits>

QString RunningExecutablePath()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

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

namespace {
// The number after the at sign as a sort key, or -1 when it is not a
// decimal number that fits a 32-bit integer.
long long NumberKey(const QString& number)
{
    if (number.isEmpty()) return -1;
    long long value = 0;
    for (QChar c : number) {
        if (c < u'0' || c > u'9') return -1;
        value = value * 10 + (c.unicode() - u'0');
        if (value > std::numeric_limits<int>::max()) return -1;
    }
    return value;
}
}  // namespace

std::vector<TopFolderEntry> OrderTopFolderEntries(const QStringList& dirs)
{
    std::vector<TopFolderEntry> entries;
    entries.reserve(std::size_t(dirs.size()));
    for (int k = 0; k < dirs.size(); ++k) {
        const QString& dir = dirs[k];
        const int at = int(dir.lastIndexOf(u'@'));
        const QString title = at < 0 ? QString() : dir.left(at);
        const QString number = at < 0 ? dir : dir.mid(at + 1);
        TopFolderEntry e;
        e.dir = dir;
        const long long numberKey = title.isEmpty() ? -1 : NumberKey(number);
        if (numberKey >= 0) {
            e.key = numberKey;
            e.name = title;
        } else {
            e.key = 9999 + k;
            e.name = title.isEmpty() ? number : title;
        }
        entries.push_back(e);
    }
    // The selection screen's exchange sort: equal keys do not keep their
    // listing order.
    for (std::size_t a = 0; a + 1 < entries.size(); ++a)
        for (std::size_t b = a + 1; b < entries.size(); ++b)
            if (entries[b].key < entries[a].key) std::swap(entries[a], entries[b]);
    return entries;
}

ClientSize MainClientSize(int screenWidth, int screenHeight)
{
    return ClientSize{screenWidth, screenHeight - 66};
}
