/*
 * Turns the running locale into one of three language numbers, and a language number into the name
 * of its texture folder.
 */
#include "platform/Language.h"

#include <QLocale>
#include <QRegularExpression>

int LanguageFromLocaleName(const QString& localeName)
{
    QString name = localeName;
    // "ja_JP.UTF-8@euro" -> "ja_JP"
    const int cut = int(name.indexOf(QRegularExpression(QStringLiteral("[.@]"))));
    if (cut >= 0) name = name.left(cut);
    const QLocale locale(name);
    // A name Qt does not know falls back to "C", whose territory is AnyTerritory.
    QLocale::Territory territory = locale.territory();
    // A country code written in the name overrides Qt's own choice, so "en_JP" gives 0. A bare
    // "ja" has no underscore and keeps the territory Qt picks for that language.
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
    // The order follows POSIX precedence: the first variable that is not empty decides alone, even
    // when its territory leads to 1.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(var);
        if (!value.isEmpty()) return LanguageFromLocaleName(value);
    }
    return 1;
}

QString TextureCatalogueFolderName(int windowsLanguage)
{
    if (windowsLanguage == 1) return QStringLiteral("texture");
    if (windowsLanguage == 2) return QString::fromUtf16(u"原材");
    return kJapaneseTextureFolderName;
}
