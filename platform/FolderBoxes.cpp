/*
 * Fills a folder list and a drive box from the file system and keeps the two in step. Both the
 * user's double click and the box's choice end in SetDirectory, which checks the folder, stores
 * it, rebuilds the lines and then tells the owner. The box changes its own state only after the
 * folder was accepted, and shown_ remembers the last accepted row so that a refused choice can be
 * taken back. The places come from the mount table's text, parsed apart from the reading so that
 * any text can be given.
 */
#include "platform/FolderBoxes.h"

#include "platform/Files.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <unistd.h>

namespace {

// Each list line keeps its full path under this role, because its text is indented and holds only
// the last name.
constexpr int kPathRole = Qt::UserRole + 1;

// A folder the list can show: it exists and can be listed and entered.
bool ReadableFolder(const QString& path)
{
    // isDir follows links, so a link to a folder passes.
    if (!QDir::isAbsolutePath(path) || !QFileInfo(path).isDir()) return false;
    // Listing needs the read bit and opening what is inside needs the execute bit, so both are
    // asked for.
    return ::access(QFile::encodeName(path).constData(), R_OK | X_OK) == 0;
}

// "\040" and the other octal escapes of the mount table.
QString UnescapeMountField(const QByteArray& field)
{
    // Collected as bytes and decoded once at the end, since a character of several bytes may
    // arrive as several escapes.
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field.at(i);
        if (c == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = digits.size() == 3;
            for (char d : digits) ok = ok && d >= '0' && d <= '7';
            if (ok) {
                // For "\040" the digits give 4 * 8 = 32, a blank; the skip of 3 and the loop's own
                // step pass all four characters. A backslash without three octal digits is kept as
                // it is.
                out.append(char(digits.toInt(nullptr, 8)));
                i += 3;
                continue;
            }
        }
        out.append(c);
    }
    return QFile::decodeName(out);
}

bool PseudoFileSystem(const QByteArray& type)
{
    // Compared with the whole type name, so other "fuse." types still count as volumes.
    static const QSet<QByteArray> pseudo = {
        "autofs", "binfmt_misc", "bpf", "cgroup", "cgroup2", "configfs", "debugfs", "devpts", "devtmpfs",
        "efivarfs", "fusectl", "hugetlbfs", "mqueue", "nsfs", "proc", "pstore", "ramfs", "rpc_pipefs",
        "securityfs", "selinuxfs", "squashfs", "sysfs", "tmpfs", "tracefs", "overlay", "fuse.portal",
        "fuse.gvfsd-fuse"};
    return pseudo.contains(type);
}

bool UnderSystemFolder(const QString& path)
{
    for (const char* root : {"/proc", "/sys", "/dev", "/run/user", "/snap", "/boot/efi"}) {
        const QString r = QString::fromLatin1(root);
        // The added "/" keeps a folder such as "/devices" from counting as part of "/dev".
        if (path == r || path.startsWith(r + QLatin1Char('/'))) return true;
    }
    return false;
}

}  // namespace

// --- TDirectoryListBox -------------------------------------------------------

TDirectoryListBox::TDirectoryListBox(QWidget* parent) : QListWidget(parent), TControl(this)
{
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // toString hands over its own copy of the path, which is needed because Fill deletes every
        // item, the clicked one included.
        if (item) SetDirectory(item->data(kPathRole).toString());
    });
}

bool TDirectoryListBox::SetDirectory(const QString& path)
{
    if (!QDir::isAbsolutePath(path)) return false;
    const QString clean = QDir::cleanPath(path);
    if (!ReadableFolder(clean)) return false;
    // The same folder given again still refills the list, which picks up new sub-folders, but does
    // not run OnChange.
    const bool changed = clean != directory_;
    directory_ = clean;
    Fill();
    if (changed && OnChange) OnChange(this);
    return true;
}

void TDirectoryListBox::Fill()
{
    clear();
    QStringList levels;  // "/", "/home", "/home/user" ...
    levels << QStringLiteral("/");
    const QStringList parts = directory_.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString built;
    for (const QString& p : parts) {
        built += QLatin1Char('/') + p;
        levels << built;
    }
    // For "/home/user" the levels are "/", "/home" and "/home/user", indented by 0, 2 and 4
    // blanks; parts has no entry for the root, hence i - 1.
    for (int i = 0; i < levels.size(); ++i) {
        const QString name = i == 0 ? QStringLiteral("/") : parts.at(i - 1);
        auto* item = new QListWidgetItem(QString(i * 2, QLatin1Char(' ')) + name, this);
        item->setData(kPathRole, levels.at(i));
    }
    // Done before the sub-folders are added, while the last row is still the current folder.
    setCurrentRow(count() - 1);
    const QString indent(levels.size() * 2, QLatin1Char(' '));
    for (const FileEntry& e : ListFolder(directory_, QStringLiteral("*"), EntryKind::Folders)) {
        if (!e.isDirectory || e.hidden) continue;
        auto* item = new QListWidgetItem(indent + e.name, this);
        item->setData(kPathRole, JoinPath(directory_, e.name));
    }
}

// --- TDriveComboBox ------------------------------------------------------------

TDriveComboBox::TDriveComboBox(QWidget* parent) : QComboBox(parent), TControl(this)
{
    setEditable(false);
    SetPlaces(SystemPlaces());
    connect(this, &QComboBox::activated, this, [this](int index) { Chosen(index); });
}

void TDriveComboBox::SetPlaces(const QStringList& places)
{
    // Keeps the refill from being announced as index changes; the linked list is not moved either.
    blockSignals(true);
    clear();
    addItems(places);
    shown_ = places.isEmpty() ? -1 : 0;
    setCurrentIndex(shown_);
    blockSignals(false);
}

QStringList TDriveComboBox::Places() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i) out << itemText(i);
    return out;
}

bool TDriveComboBox::SetDrive(const QString& place)
{
    const int index = findText(place, Qt::MatchExactly);
    if (index < 0) return false;
    // A linked list does the check and the move in one step, so a refusal leaves both as they
    // were.
    if (dirList_ && !dirList_->SetDirectory(place)) return false;
    if (!dirList_ && !ReadableFolder(place)) return false;
    shown_ = index;
    blockSignals(true);
    setCurrentIndex(index);
    blockSignals(false);
    return true;
}

void TDriveComboBox::Chosen(int index)
{
    // Choosing the shown place again does nothing, even when the list has since moved to a deeper
    // folder.
    if (index == shown_) return;
    const int previous = shown_;
    // The box already displays the new row when this runs, so a refusal has to put the old one
    // back.
    if (!SetDrive(itemText(index))) {
        blockSignals(true);
        setCurrentIndex(previous);
        blockSignals(false);
    }
}

QString TDriveComboBox::PlaceOf(const QString& path) const
{
    const QString clean = QDir::cleanPath(path);
    QString best = QStringLiteral("/");
    for (const QString& place : Places()) {
        const bool holds = clean == place || place == QStringLiteral("/") ||
                           clean.startsWith(place + QLatin1Char('/'));
        // With "/home" and "/home/user" offered, "/home/user/x" gives the longer one, while
        // "/home/username" gives "/home".
        if (holds && place.size() > best.size()) best = place;
    }
    return best;
}

// --- places --------------------------------------------------------------------

QStringList PlacesFromMounts(const QByteArray& mounts, const QString& home)
{
    QStringList places{QStringLiteral("/")};
    const QString cleanHome = home.isEmpty() ? QString() : QDir::cleanPath(home);
    if (!cleanHome.isEmpty() && cleanHome != QStringLiteral("/")) places << cleanHome;
    for (const QByteArray& line : mounts.split('\n')) {
        // The fields are device, mount point and type. Blanks inside a mount point are still
        // escaped here, so unescaping must come after the split.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 3) continue;
        const QString mountPoint = QDir::cleanPath(UnescapeMountField(fields.at(1)));
        if (!QDir::isAbsolutePath(mountPoint) || PseudoFileSystem(fields.at(2)) || UnderSystemFolder(mountPoint))
            continue;
        // The root and the home folder are already in the list, so their own mount lines add
        // nothing.
        if (!places.contains(mountPoint)) places << mountPoint;
    }
    return places;
}

QStringList SystemPlaces()
{
    QFile f(QStringLiteral("/proc/self/mounts"));
    QByteArray text;
    // Reads at most 1 MiB. When the table cannot be opened, the empty text still yields the root
    // and the home folder.
    if (f.open(QIODevice::ReadOnly)) text = f.read(1 << 20);
    return PlacesFromMounts(text, QDir::homePath());
}
