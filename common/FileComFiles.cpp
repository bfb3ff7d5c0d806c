// File and folder deletion, shortcuts and house window colours of TFileCom.

#include "common/FileCom.h"

#include "platform/ShellLink.h"
#include "platform/Strings.h"

#include <QFile>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr int kReferFileCapacity = 260;

fs::path ToFsPath(const QString& p) { return fs::path(QFile::encodeName(p).toStdString()); }

// Windows's read-only attribute is the owner's write bit here; "normal"
// gives it back. Never applied through a symbolic link.
bool MakeWritable(const fs::path& p, const fs::file_status& st)
{
    if (fs::is_symlink(st)) return true;
    if ((st.permissions() & fs::perms::owner_write) != fs::perms::none) return true;
    std::error_code ec;
    fs::permissions(p, fs::perms::owner_write, fs::perm_options::add | fs::perm_options::nofollow, ec);
    if (ec) fs::permissions(p, fs::perms::owner_write, fs::perm_options::add, ec);
    return !ec;
}

bool IsHiddenName(const fs::path& p)
{
    const std::string name = p.filename().string();
    return !name.empty() && name[0] == '.';
}

// Empties and removes one folder; true when the folder itself is gone.
bool DeleteTree(const fs::path& folder)
{
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(folder, ec);
    if (ec || !fs::is_directory(st)) return false;
    // Entries cannot be removed from a folder without its write bit; Windows
    // ignores the read-only attribute of folders, so give it back.
    MakeWritable(folder, st);

    fs::directory_iterator it(folder, ec);
    if (!ec) {
        for (const fs::directory_iterator end; it != end; it.increment(ec)) {
            if (ec) break;
            const fs::path entry = it->path();
            if (IsHiddenName(entry)) continue;  // hidden entries are not listed
            std::error_code sec;
            const fs::file_status est = fs::symlink_status(entry, sec);
            if (sec) continue;
            if (fs::is_directory(est)) {
                DeleteTree(entry);  // a real sub-folder, never a link to one
            } else if (MakeWritable(entry, est)) {
                fs::remove(entry, sec);  // a file or the link itself
            }
        }
    }
    return fs::remove(folder, ec) && !ec;
}

}  // namespace

bool TFileCom::GetLinkFileReferFile(const char16_t* wcLinkFile, char16_t* wcReferFile) const
{
    if (!wcLinkFile || !wcReferFile) return false;
    QString target;
    if (!ResolveShellLink(QString::fromUtf16(wcLinkFile), target)) return false;
    // The caller's buffer holds 260 units with the terminator; a longer
    // target is not one the program can use.
    if (target.size() >= kReferFileCapacity) return false;
    StrToFixed(wcReferFile, kReferFileCapacity, target);
    return true;
}

void TFileCom::FileDelete(void* /*hHandle*/, const QString& usFileName) const
{
    if (usFileName.isEmpty()) return;
    const fs::path p = ToFsPath(usFileName);
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(p, ec);
    if (ec || !fs::exists(st) || fs::is_directory(st)) return;
    if (!MakeWritable(p, st)) return;
    fs::remove(p, ec);
}

int TFileCom::DeleteDirectory(const QString& name) const
{
    if (name.isEmpty()) return 0;
    return DeleteTree(ToFsPath(name)) ? 1 : 0;
}

int TFileCom::DeleteDirectory(const char16_t* wcName) const
{
    if (!wcName) return 0;
    return DeleteDirectory(QString::fromUtf16(wcName));
}

void TFileCom::GetHouseWindowColor(int iColorMode, int& iR, int& iG, int& iB) const
{
    switch (iColorMode) {
    case 0:
        iR = 144, iG = 207, iB = 253;
        break;
    case 1:
        iR = 0, iG = 85, iB = 254;
        break;
    default:
        iR = 255, iG = 255, iB = 255;
        break;
    }
}

QByteArray TFileCom::GetInternetExplore() const { return QByteArray(); }
