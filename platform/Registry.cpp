/*
 * Keeps registry-style keys and values in one per-user INI file, with a computed read-only key for
 * the desktop folder. Opening a key resolves its path and records the kind, path, root and access
 * mode that later calls check. Reads pass through Raw, which yields plain text, and the typed
 * readers then decide between integer and string by its prefix. Writes and deletions pass through
 * Flush, which applies one change with a new QSettings object and then replaces the one used for
 * reading. A key must therefore be opened before values are touched, and changing RootKey
 * afterwards makes those calls fail until a key is opened again.
 */
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr QLatin1StringView kIntegerPrefix("dword:");
constexpr QLatin1StringView kStringPrefix("sz:");
constexpr QLatin1StringView kShellFoldersKey("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders");

// Key path components without empty ones; false when a component cannot be
// kept in the INI file ("/" is its group separator).
bool SplitKey(const QString& path, QStringList& parts)
{
    // Empty components are dropped, so "\Software\\Brevant\" gives "Software" and "Brevant", and
    // leading, doubled or trailing backslashes make no difference.
    parts.clear();
    for (const QString& p : path.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        if (p.contains(QLatin1Char('/'))) return false;
        parts.append(p);
    }
    return true;
}

bool ValidValueName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

// QSettings nests groups by "/", so "Software\Brevant" is looked up as "Software/Brevant".
// SplitKey has already refused components with a "/" of their own, which keeps the mapping
// unambiguous.
QString GroupOf(const QString& current) { return QString(current).replace(QLatin1Char('\\'), QLatin1Char('/')); }

// "dword:" followed by exactly eight hexadecimal digits.
bool DecodeInteger(const QString& text, int& value)
{
    if (!text.startsWith(kIntegerPrefix) || text.size() != kIntegerPrefix.size() + 8) return false;
    bool ok = false;
    const uint v = text.mid(kIntegerPrefix.size()).toUInt(&ok, 16);
    if (!ok) return false;
    // The digits are the 32-bit pattern of the number, so "dword:ffffffff" comes back as -1.
    value = int(v);
    return true;
}

QString EncodeInteger(int value)
{
    // Going through uint keeps negative numbers at eight digits: 42 becomes "dword:0000002a" and
    // -1 becomes "dword:ffffffff". DecodeInteger depends on that fixed width.
    return kIntegerPrefix + QStringLiteral("%1").arg(uint(value), 8, 16, QLatin1Char('0'));
}

QString EncodeString(const QString& value)
{
    // Text already starting with "sz:" needs the mark too, because DecodeString strips exactly
    // one: "sz:a" is stored as "sz:sz:a" and reads back as "sz:a".
    if (value.startsWith(kIntegerPrefix) || value.startsWith(kStringPrefix)) return kStringPrefix + value;
    return value;
}

QString DecodeString(const QString& text)
{
    return text.startsWith(kStringPrefix) ? text.mid(kStringPrefix.size()) : text;
}

std::unique_ptr<QSettings> OpenHive()
{
    auto s = std::make_unique<QSettings>(RegistryFilePath(), QSettings::IniFormat);
    s->setFallbacksEnabled(false);
    return s;
}

// An INI file has no record of an empty group, so a key counts as existing only when it holds a
// value or a deeper key.
bool GroupExists(QSettings& s, const QString& group)
{
    s.beginGroup(group);
    const bool exists = !s.childKeys().isEmpty() || !s.childGroups().isEmpty();
    s.endGroup();
    return exists;
}

}  // namespace

QString ProgramConfigFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Brevant");
}

bool MakeProgramConfigFolder()
{
    const QString folder = QDir::cleanPath(ProgramConfigFolder());
    QStringList missing;
    // Climbs from the wanted folder to the nearest existing ancestor. Prepending puts the
    // outermost folder first, so the loop below makes each parent before its child; with ~/.config
    // absent the list is ~/.config, then ~/.config/Brevant.
    for (QString up = folder; !QFileInfo::exists(up);) {
        missing.prepend(up);
        const QString parent = QFileInfo(up).absolutePath();
        // The root is its own parent, so this ends the climb there.
        if (parent == up) break;
        up = parent;
    }
    // The umask may narrow mkdir's mode further; chmod sets it exactly.
    for (const QString& path : missing) {
        const QByteArray name = QFile::encodeName(path);
        if (::mkdir(name.constData(), 0700) != 0 || ::chmod(name.constData(), 0700) != 0) return false;
    }
    const QByteArray name = QFile::encodeName(folder);
    struct stat st{};
    if (::stat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    // Narrows only a folder owned by the effective user, and only when group or others have some
    // permission bit (mask 077). A folder owned by someone else is accepted with its mode
    // unchanged.
    if (st.st_uid == ::geteuid() && (st.st_mode & 077) != 0) return ::chmod(name.constData(), 0700) == 0;
    return true;
}

QString RegistryFilePath() { return ProgramConfigFolder() + QStringLiteral("/TolvexJ.ini"); }

QString ShellDesktopFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty() || !QFileInfo(desktop).isDir()) return QString();
    // Without a configured desktop folder Qt answers the home folder itself;
    // a shortcut there is not what the user asked for.
    if (QDir(desktop) == QDir::home()) return QString();
    return QDir::cleanPath(desktop);
}

// The constructor and destructor are defined here because the header only forward-declares
// QSettings, and destroying the unique_ptr member needs the complete type.
TRegistry::TRegistry() = default;
TRegistry::~TRegistry() = default;

bool TRegistry::Open(const UnicodeString& key, bool canCreate, bool readOnly)
{
    // The base must be taken before CloseKey clears current_. It applies only while a key is open
    // under the same root; otherwise a relative path starts from the root.
    QString base = (RootKey == openRoot_ && kind_ != KeyKind::None) ? current_ : QString();
    // The old key is closed before the new path is checked, so a failed open leaves no key open.
    CloseKey();
    if (key.startsWith(QLatin1Char('\\'))) base.clear();
    QStringList parts;
    if (!SplitKey(key, parts)) return false;
    // The base goes in as one element with its backslashes intact: "Software\Brevant" plus
    // "TolvexJ" joins to "Software\Brevant\TolvexJ".
    if (!base.isEmpty()) parts.prepend(base);
    const QString path = parts.join(QLatin1Char('\\'));
    if (path.isEmpty()) return false;

    if (RootKey == HKEY_CURRENT_USER && path.compare(kShellFoldersKey, Qt::CaseInsensitive) == 0) {
        // Only a request that could create the key is refused. OpenKey without canCreate succeeds,
        // but the key is still marked read-only, so writes to it fail.
        if (!readOnly && canCreate) return false;
        kind_ = KeyKind::ShellFolders;
        current_ = QString(kShellFoldersKey);
        openRoot_ = RootKey;
        readOnly_ = true;
        return true;
    }
    if (RootKey != HKEY_CURRENT_USER) return false;

    auto s = OpenHive();
    // With canCreate the existence test is skipped and nothing is written yet; the key appears in
    // the file with its first value.
    if (!canCreate && !GroupExists(*s, GroupOf(path))) return false;
    settings_ = std::move(s);
    kind_ = KeyKind::File;
    current_ = path;
    openRoot_ = RootKey;
    readOnly_ = readOnly;
    return true;
}

bool TRegistry::OpenKey(const UnicodeString& key, bool canCreate) { return Open(key, canCreate, false); }

bool TRegistry::OpenKeyReadOnly(const UnicodeString& key) { return Open(key, false, true); }

bool TRegistry::KeyExists(const UnicodeString& key)
{
    // A separate object does the opening, so the key open in this one stays as it is.
    TRegistry probe;
    probe.RootKey = RootKey;
    // The probe has no open key to resolve a relative path against, so the current path is put in
    // front and the result made absolute.
    if (!key.startsWith(QLatin1Char('\\')) && RootKey == openRoot_ && kind_ != KeyKind::None)
        return probe.OpenKeyReadOnly(QLatin1Char('\\') + current_ + QLatin1Char('\\') + key);
    return probe.OpenKeyReadOnly(key);
}

void TRegistry::CloseKey()
{
    settings_.reset();
    current_.clear();
    kind_ = KeyKind::None;
    readOnly_ = true;
}

bool TRegistry::Raw(const UnicodeString& name, QString& text) const
{
    if (kind_ == KeyKind::None || RootKey != openRoot_ || !ValidValueName(name)) return false;
    if (kind_ == KeyKind::ShellFolders) {
        if (name.compare(QLatin1String("Desktop"), Qt::CaseInsensitive) != 0) return false;
        const QString desktop = ShellDesktopFolder();
        if (desktop.isEmpty()) return false;
        text = desktop;
        return true;
    }
    const QString key = GroupOf(current_) + QLatin1Char('/') + name;
    const QVariant v = settings_->value(key);
    if (!v.isValid()) return false;
    // An entry edited by hand with unquoted commas parses as a list.
    text = v.userType() == QMetaType::QStringList ? v.toStringList().join(QStringLiteral(", ")) : v.toString();
    return true;
}

bool TRegistry::ValueExists(const UnicodeString& name) const
{
    QString text;
    return Raw(name, text);
}

TRegDataType TRegistry::GetDataType(const UnicodeString& name) const
{
    QString text;
    if (!Raw(name, text)) return rdUnknown;
    int v = 0;
    return DecodeInteger(text, v) ? rdInteger : rdString;
}

bool TRegistry::TryReadInteger(const UnicodeString& name, int& value) const
{
    QString text;
    int v = 0;
    if (!Raw(name, text) || !DecodeInteger(text, v)) return false;
    value = v;
    return true;
}

bool TRegistry::TryReadString(const UnicodeString& name, UnicodeString& value) const
{
    QString text;
    int v = 0;
    // Integer entries are refused here, so text in the "dword:" form is never handed out as a
    // string.
    if (!Raw(name, text) || DecodeInteger(text, v)) return false;
    // The desktop path never went through EncodeString, so no prefix is removed from it.
    value = kind_ == KeyKind::ShellFolders ? text : DecodeString(text);
    return true;
}

int TRegistry::ReadInteger(const UnicodeString& name) const
{
    int v = 0;
    // The result can be ignored because v keeps its 0 when the read fails.
    TryReadInteger(name, v);
    return v;
}

UnicodeString TRegistry::ReadString(const UnicodeString& name) const
{
    UnicodeString v;
    TryReadString(name, v);
    return v;
}

bool TRegistry::Write(const UnicodeString& name, const QString& text)
{
    if (kind_ != KeyKind::File || RootKey != openRoot_ || readOnly_ || !ValidValueName(name)) return false;
    // The lambda may capture by reference because Flush runs it before returning.
    return Flush([&](QSettings& s) { s.setValue(GroupOf(current_) + QLatin1Char('/') + name, text); });
}

bool TRegistry::WriteInteger(const UnicodeString& name, int value) { return Write(name, EncodeInteger(value)); }

bool TRegistry::WriteString(const UnicodeString& name, const UnicodeString& value)
{
    return Write(name, EncodeString(value));
}

bool TRegistry::DeleteValue(const UnicodeString& name)
{
    if (kind_ != KeyKind::File || RootKey != openRoot_ || readOnly_ || !ValidValueName(name)) return false;
    const QString key = GroupOf(current_) + QLatin1Char('/') + name;
    if (!settings_->contains(key)) return false;
    return Flush([&](QSettings& s) { s.remove(key); });
}

bool TRegistry::Flush(const std::function<void(QSettings&)>& change)
{
    // A QSettings object keeps its first error and decides once whether its
    // file is writable, so every write goes through a fresh one; the reading
    // object is renewed afterwards so that it sees the file as written.
    MakeProgramConfigFolder();
    bool ok = false;
    {
        // The inner scope destroys the writer before the file's mode is adjusted and the reading
        // object is replaced.
        auto writer = OpenHive();
        if (writer->isWritable()) {
            change(*writer);
            // Without sync the change could stay in memory, and status would not yet tell of a
            // failed write.
            writer->sync();
            ok = writer->status() == QSettings::NoError;
        }
    }
    // The file is written with the umask's mode; the settings are the user's alone.
    const QByteArray file = QFile::encodeName(RegistryFilePath());
    struct stat st{};
    if (ok && ::stat(file.constData(), &st) == 0 && (st.st_mode & 07777) != 0600)
        ok = ::chmod(file.constData(), 0600) == 0;
    // Done after a failed write too, so later reads show what the file holds and not the lost
    // change.
    settings_ = OpenHive();
    return ok;
}
