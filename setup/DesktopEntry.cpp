/*
 * Finds the user's folders for menu entries, builds the text of a desktop entry and writes it to
 * disk. A value passes through the string escapes on its way into the text; the program path is
 * first quoted as an Exec argument. Building the text touches no file, so the same text can be
 * written to several places with different modes.
 */
#include "setup/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

QString DataHomeFolder()
{
    const QString env = qEnvironmentVariable("XDG_DATA_HOME");
    // cleanPath removes a trailing slash, so "/data/" becomes "/data" and ApplicationsFolder can
    // append its part directly.
    if (!env.isEmpty() && QDir::isAbsolutePath(env)) return QDir::cleanPath(env);
    return QDir::homePath() + QStringLiteral("/.local/share");
}

QString ApplicationsFolder() { return DataHomeFolder() + QStringLiteral("/applications"); }

// Only a blank in first place is escaped: " a b" becomes "\sa b".
QString EscapeDesktopString(const QString& value)
{
    QString out;
    out.reserve(value.size() + 8);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u' ' && i == 0)
            out += QStringLiteral("\\s");  // a leading blank would be trimmed
        else
            out += c;
    }
    return out;
}

// The result still needs the string escapes. The path /opt/a$b becomes "/opt/a\$b" in quotes here,
// and EscapeDesktopString then doubles the backslash. A percent sign is doubled, not given a
// backslash.
QString QuoteExecArgument(const QString& argument)
{
    QString out(QLatin1Char('"'));
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') out += QLatin1Char('\\');
        if (c == u'%') out += QLatin1Char('%');  // field codes start with "%"
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}

QString DesktopEntryText(const TDesktopEntry& entry)
{
    QString text = QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Name=") + EscapeDesktopString(entry.Name) + QLatin1Char('\n');
    // Comment, Path and Icon are left out when empty; Name and Exec are always written.
    if (!entry.Comment.isEmpty()) text += QStringLiteral("Comment=") + EscapeDesktopString(entry.Comment) + QLatin1Char('\n');
    // The quoting rule applies to the text the string escapes give back.
    text += QStringLiteral("Exec=") + EscapeDesktopString(QuoteExecArgument(entry.Program)) + QLatin1Char('\n');
    if (!entry.Folder.isEmpty()) text += QStringLiteral("Path=") + EscapeDesktopString(entry.Folder) + QLatin1Char('\n');
    if (!entry.Icon.isEmpty()) text += QStringLiteral("Icon=") + EscapeDesktopString(entry.Icon) + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\n");
    return text;
}

bool WriteDesktopFile(const QString& path, const QString& text, LauncherMode mode)
{
    // QSaveFile collects the bytes in a temporary file; an older entry at path stays as it is
    // until commit succeeds.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const QByteArray bytes = text.toUtf8();
    // A short write counts as a failure, and the temporary file is discarded.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    QFileDevice::Permissions perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                     QFileDevice::ReadOther;
    if (mode == LauncherMode::Executable)
        perms |= QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    // Set on the temporary file, so the entry appears with its mode.
    if (!file.setPermissions(perms)) {
        file.cancelWriting();
        return false;
    }
    // The rename happens here, so a failure at this last step also returns false.
    return file.commit();
}
