/*
 * Copies the folders named in Setup.inf from the setup medium into the install folder, with a
 * small progress window. InstallFiles reads the list, drops links, stops if source and destination
 * overlap, then walks the folders twice through CopyFolder: once to count files for the bar, once
 * to copy. Failures gather in Problems and are shown together at the end, so one bad file does not
 * stop the rest. Shortcuts are made when the main program's folder has been copied. The folders
 * come from MainForm, which must exist for an install to run.
 */
#include "setup/InstForm.h"

#include "setup/DesktopEntry.h"
#include "setup/MainForm.h"
#include "setup/SetupForms.h"
#include "setup/SetupList.h"

#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/ProgramInfo.h"
#include "platform/Registry.h"
#include "platform/Strings.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int kMessageLines = 30;  // names shown before "… and n more"

// Makes the last level of path; true when it is there afterwards.
bool EnsureFolder(const QString& path)
{
    // A folder that is already there counts as success. Only one level is made, so the parent must
    // exist.
    if (CanEnterFolder(path)) return true;
    return MakeFolderLevel(path) && CanEnterFolder(path);
}

// The path with links resolved as far as it exists, the rest as written.
QString RealPath(const QString& path)
{
    QString head = QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
    QString tail;
    // canonicalFilePath is empty for a path that does not exist, so levels move from head to tail
    // until an existing one is found. If /mnt/link leads to /data, then /mnt/link/new/sub gives
    // /data/new/sub.
    while (!head.isEmpty()) {
        const QString canonical = QFileInfo(head).canonicalFilePath();
        if (!canonical.isEmpty()) return QDir::cleanPath(canonical + tail);
        const qsizetype cut = head.lastIndexOf(QLatin1Char('/'));
        // Nothing below the root exists, so there is no link to resolve and the cleaned path is
        // returned.
        if (cut <= 0) break;
        tail = head.mid(cut) + tail;
        head = head.left(cut);
    }
    return QDir::cleanPath(path);
}

// "TolvexViewer" (this case only) fills the install folder itself, every
// other entry a sub-folder of its name.
QString EntryDestination(const QString& installDir, const QString& entry)
{
    return entry == QStringLiteral("TolvexViewer") ? installDir : JoinPath(installDir, entry);
}

}  // namespace

bool IsSameOrInside(const QString& path, const QString& folder)
{
    const QString p = RealPath(path);
    const QString f = RealPath(folder);
    // The root needs its own case: adding a slash to it gives "//", which no cleaned path starts
    // with.
    if (f == QStringLiteral("/")) return true;
    // The added slash keeps /opt/app2 from counting as inside /opt/app.
    return p == f || p.startsWith(f + QLatin1Char('/'));
}

QString ProblemsMessage(const QStringList& problems)
{
    QString text = QStringLiteral("次の項目はインストールできませんでした。\n");
    // With 33 problems, 30 are listed and the last line says that 3 more follow.
    const int shown = std::min<int>(int(problems.size()), kMessageLines);
    for (int i = 0; i < shown; ++i) text += QLatin1Char('\n') + problems.at(i);
    if (problems.size() > shown)
        text += QStringLiteral("\nほか %1 件").arg(problems.size() - shown);
    return text;
}

TInstForm::TInstForm(QWidget* owner) : TForm(owner)
{
    // The window has no frame of its own; the raised panel draws the border.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    SetFont(TFont{});
    setFixedSize(386, 114);
    Panel1 = new TPanel(this);
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setLineWidth(2);
    Panel1->SetBounds(1, 1, 385, 113);
    DirLabel = new TLabel(Panel1);
    DirLabel->SetBounds(16, 12, 353, 16);
    FileLabel = new TLabel(Panel1);
    FileLabel->SetBounds(16, 32, 353, 16);
    ProgressBar = new TProgressBar(Panel1);
    ProgressBar->SetBounds(16, 64, 353, 20);
}

void TInstForm::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    if (MainForm) CenterOverWindow(this, MainForm);
}

QString TInstForm::SetupListPath() const
{
    // The name is appended without a separator, so SetupDir must end with a slash.
    return MainForm ? MainForm->SetupDir + QStringLiteral("Setup.inf") : QString();
}

bool TInstForm::CheckSetupList(QWidget* over)
{
    TextFile list;
    // Opening the file is the whole test; its contents are not looked at here.
    if (MainForm && list.OpenRead(SetupListPath(), CodePage::CP932)) return true;
    ReportUnreadableList(over);
    return false;
}

void TInstForm::ReportUnreadableList(QWidget* over)
{
    const QString path = SetupListPath();
    // Tells a list that exists but cannot be opened from one that is missing.
    const QString cause = QFileInfo::exists(path) ? QStringLiteral("%1 を開けません。").arg(path)
                                                  : QStringLiteral("%1 がありません。").arg(path);
    MessageBox(over, QStringLiteral("セットアップ中にエラーが発生しました。\nセットアップを中止します。\n\n") + cause,
               QStringLiteral("セットアップの中止"), MB_ICONERROR | MB_OK);
}

// Adds a problem for each overlapping entry and returns true if there was one. MainForm is used
// unchecked, so the caller must have tested it.
bool TInstForm::RefusedOverlap(const QStringList& entries)
{
    const QString installDir = MainForm->InstallDir;
    bool refused = false;
    for (const QString& entry : entries) {
        const QString source = MainForm->SetupDir + entry;
        if (!CanEnterFolder(source)) continue;
        const QString destination = EntryDestination(installDir, entry);
        // An install folder inside a source would make the copy walk into its own output; a
        // destination equal to its source would copy files onto themselves. Real paths are
        // compared, so a link cannot hide either case.
        if (IsSameOrInside(installDir, source) || RealPath(destination) == RealPath(source)) {
            Problems << QStringLiteral("%1（インストール先がコピー元 %2 の中にあります）").arg(installDir, source);
            refused = true;
        }
    }
    return refused;
}

// Runs the whole installation. True means that nothing was added to Problems; after false, some
// files may still have been copied.
bool TInstForm::InstallFiles()
{
    Problems.clear();
    FileCount = 0;
    if (!MainForm) return false;
    TextFile list;
    if (!list.OpenRead(SetupListPath(), CodePage::CP932)) {
        ReportUnreadableList(MainForm);
        return false;
    }
    // Reading the list first lets a refused install folder stop everything
    // before the folder is made.
    TSetupList entries = ReadSetupList(list);
    list.Close();
    // A listed folder that is a link on the medium would lead outside it.
    for (qsizetype i = entries.Entries.size() - 1; i >= 0; --i) {
        if (!QFileInfo(MainForm->SetupDir + entries.Entries.at(i)).isSymLink()) continue;
        Problems << QStringLiteral("%1（リンクはインストールしません）").arg(MainForm->SetupDir + entries.Entries.at(i));
        entries.Entries.removeAt(i);
    }
    // Unusable and surplus names are only reported; the remaining entries are still installed.
    for (const QString& e : entries.Refused)
        Problems << QStringLiteral("Setup.inf: %1（フォルダ名として使えません）").arg(e);
    for (const QString& e : entries.LeftOver)
        Problems << QStringLiteral("Setup.inf: %1（%2 項目を超えています）").arg(e).arg(kMaxSetupEntries);
    // One overlapping entry stops the whole installation, before any folder is made.
    if (RefusedOverlap(entries.Entries)) {
        ReportProblems();
        return false;
    }

    Show();
    // Lets the window paint itself before the copying keeps the thread busy.
    ProcessMessages();
    const QString installDir = MainForm->InstallDir;
    if (!EnsureFolder(installDir)) {
        Problems << QStringLiteral("%1（フォルダを作成できません）").arg(installDir);
    } else {
        // The counting pass uses only the source; the destination has no effect in this mode.
        for (const QString& entry : entries.Entries)
            CopyFolder(TCopyMode::Count, MainForm->SetupDir + entry, JoinPath(installDir, entry));
        // An empty range would turn the bar into a busy indicator.
        ProgressBar->SetMax(std::max(FileCount, 1));
        ProgressBar->SetPosition(0);
        for (const QString& entry : entries.Entries) {
            CopyFolder(TCopyMode::Copy, MainForm->SetupDir + entry, EntryDestination(installDir, entry));
        }
    }
    // The progress window goes away before the message box appears.
    Hide();
    ReportProblems();
    return Problems.isEmpty();
}

void TInstForm::ReportProblems()
{
    if (Problems.isEmpty()) return;
    MessageBox(this, ProblemsMessage(Problems), QStringLiteral("セットアップ"), MB_ICONWARNING | MB_OK);
}

// Walks one folder and its sub-folders in either mode. Both modes must skip the same files, or the
// bar's range would not match the copying.
void TInstForm::CopyFolder(TCopyMode mode, const QString& source, const QString& destination)
{
    const bool copy = mode == TCopyMode::Copy;
    if (copy) {
        DirLabel->SetCaption(destination);
        DirLabel->Repaint();
        // A folder that cannot be made gives one problem and its whole subtree is skipped; the bar
        // then ends short of its maximum.
        if (!EnsureFolder(destination)) {
            Problems << QStringLiteral("%1（フォルダを作成できません）").arg(destination);
            return;
        }
    }
    // Both names are compared in upper case, so the case used on the medium does not matter.
    const QString mainProgram = UpperCase(MainProgramFileName());
    // The entries are written once the folder is complete, so that they find
    // the icon in the sub-folder copied after the program.
    QString shortcutProgram;
    for (const FileEntry& e : ListFolder(source, QStringLiteral("*"), EntryKind::Files)) {
        // Regular files only: no links, no hidden names, no devices or pipes.
        if (e.isSymLink || e.isDirectory || e.hidden || !QFileInfo(e.path).isFile()) continue;
        if (!copy) {
            ++FileCount;
            continue;
        }
        FileLabel->SetCaption(e.name);
        FileLabel->Repaint();
        const QString target = JoinPath(destination, e.name);
        // The mark is taken off an older file first, so that it can be overwritten.
        if (FileIsReadOnly(target)) FileSetReadOnly(target, false);
        if (!CopyFile(e.path, target, false)) Problems << QStringLiteral("%1（コピーできません）").arg(e.path);
        // A copy from a read-only medium comes out writable.
        if (FileIsReadOnly(target)) FileSetReadOnly(target, false);
        // Looks at the file in the install folder, since the shortcut must point there and not to
        // the medium.
        if (UpperCase(e.name) == mainProgram && QFileInfo(target).isFile()) shortcutProgram = target;
        if (UpperCase(ExtractFileExt(target)) == QStringLiteral(".CSV")) FileSetReadOnly(target, false);
        // A file that failed to copy advances the bar too, because the count included it.
        ProgressBar->SetPosition(ProgressBar->Position() + 1);
        ProgressBar->Repaint();
    }
    for (const FileEntry& e : ListFolder(source, QStringLiteral("*"), EntryKind::Folders)) {
        // Linked folders are not followed, so the walk stays inside the source and cannot run in a
        // circle.
        if (!e.isDirectory || e.isSymLink || e.hidden) continue;
        CopyFolder(mode, e.path, JoinPath(destination, e.name));
    }
    if (!shortcutProgram.isEmpty()) CreateShortcut(shortcutProgram, QStringLiteral("TolvexViewer"));
}

// Builds one entry text and writes it to the desktop and to the menu folder. Neither write adds to
// Problems, so the result of the installation does not depend on the shortcuts.
void TInstForm::CreateShortcut(const QString& program, const QString& linkName)
{
    TDesktopEntry entry;
    entry.Name = linkName;
    entry.Program = program;
    // Keeps the trailing slash: /opt/t/Prog gives /opt/t/, to which the icon's relative path is
    // added directly.
    entry.Folder = program.left(program.lastIndexOf(QLatin1Char('/')) + 1);
    entry.Comment = program + QStringLiteral("へのショートカット");
    const QString icon = entry.Folder + QStringLiteral("assets/TolvexViewerIcon.png");
    // Without the picture the entry is still written, just with no Icon line.
    if (QFileInfo(icon).isFile()) entry.Icon = icon;
    const QString text = DesktopEntryText(entry);
    const QString fileName = linkName + QStringLiteral(".desktop");

    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    // If the key or its value is absent, the desktop entry is skipped and the menu entry is still
    // made.
    if (reg.OpenKeyReadOnly(QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"))) {
        const QString desktop = reg.ReadString(QStringLiteral("Desktop"));
        if (!desktop.isEmpty()) WriteDesktopFile(JoinPath(desktop, fileName), text, LauncherMode::Executable);
    }
    const QString menu = ApplicationsFolder();
    // The menu folder is created when needed; the desktop folder is used only as it is found.
    if (ForceDirectories(menu)) WriteDesktopFile(JoinPath(menu, fileName), text, LauncherMode::Plain);
}
