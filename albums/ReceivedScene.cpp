// A received scene fetched into a scene folder: the user chooses the folder,
// the item's archive comes from the receive folder on the FTP service or
// from the CD, and is unpacked there and deleted. The scene is not opened.
//
// The archive is unpacked into a staging folder first (the Zip module keeps
// every entry inside it); when one of its files already lies in the target
// folder the overwrite question asks first, and a "いいえ" leaves the folder
// as it was. The staged files then replace the folder's as one step through
// the staged install (albums/ReceivedScene.h): all of them arrive or none
// does, also when the program is killed half-way, and an archive that cannot
// be unpacked or put in place is reported to the user.

#include "albums/ReceivedScene.h"

#include "web/ReceivedList.h"
#include "albums/ReceivedShared.h"
#include "mainwindow/Main.h"

#include "common/FileCom.h"
#include "common/FileWriteQuery.h"
#include "common/WaitCursor.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "albums/WebFolder.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <array>

TReceivePlacement PlaceReceivedScene(const QString& programFolder, const QString& archive,
                                     const QString& sceneFolder, ZipError& error,
                                     const std::function<bool(const QString& existing)>& mayReplace,
                                     const std::function<TStagedMoveHook(int)>& moveHook)
{
    error = ZipError();
    QString relative = sceneFolder;
    while (relative.endsWith(u'/')) relative.chop(1);
    if (relative.isEmpty() || relative.startsWith(u'/')) {
        error = {QString(), QStringLiteral("no scene folder")};
        return TReceivePlacement::Failed;
    }
    TStagedInstall install(programFolder, kReceiveInstallTag);
    if (!install.Begin()) {
        error = {QString(), install.Busy() ? QStringLiteral("another scene is being received")
                                           : QStringLiteral("what an earlier run left cannot be put back")};
        return TReceivePlacement::Failed;
    }
    // Staged under the scene folder's own name, so that each staged file's
    // relative name is its name in the program folder.
    const QString staged = install.StagingFolder() + relative;
    if (!ForceDirectories(QFileInfo(staged).path())) {
        error = {QString(), QStringLiteral("cannot create the staging folder")};
        return TReceivePlacement::Failed;
    }
    if (!ExtractZipToFolder(archive, staged, error)) return TReceivePlacement::BadArchive;
    // Every file the archive would replace is asked about first.
    bool keep = false;
    const QString stagedRoot = staged + u'/';
    const QString target = programFolder + relative + u'/';
    WalkFolder(staged, [&](const FileEntry& entry, int) {
        if (entry.isDirectory) return WalkStep::Continue;
        const QString existing = target + entry.path.mid(stagedRoot.size());
        if (mayReplace && QFileInfo::exists(existing) && !mayReplace(existing)) {
            keep = true;
            return WalkStep::Stop;
        }
        return WalkStep::Continue;
    });
    if (keep) return TReceivePlacement::Kept;
    install.AddStagedFiles();
    install.MoveHook = moveHook;
    // A read-only scene file of the same name is replaced by the rename
    // once the user said so; the old one stays if any move fails.
    if (!install.Commit()) {
        error = {QString(), QStringLiteral("the files could not be put in place")};
        return TReceivePlacement::Failed;
    }
    return TReceivePlacement::Placed;
}

bool RecoverInterruptedReceive(const QString& programFolder)
{
    if (!programFolder.startsWith(u'/')) return false;
    bool ok = TStagedInstall::Recover(programFolder, kReceiveInstallTag);
    // An older version staged each received scene in ".receive-XXXXXXXX"
    // (with ".receive-XXXXXXXX.old-XXXXXX" and ".part-XXXXXX" beside it) and
    // left them when it stopped half-way; the staged install's own names are
    // handled above.
    const QString prefix = QLatin1Char('.') + kReceiveInstallTag + u'-';
    const QStringList own = {QStringLiteral("staging"), QStringLiteral("backup"), QStringLiteral("lock")};
    for (const FileEntry& entry : ListFolder(programFolder, QStringLiteral("*"), EntryKind::All)) {
        if (!entry.name.startsWith(prefix) || own.contains(entry.name.mid(prefix.size()))) continue;
        struct stat st {};
        const QByteArray native = QFile::encodeName(programFolder + entry.name);
        if (::lstat(native.constData(), &st) != 0) continue;
        if (!(S_ISDIR(st.st_mode) ? DeleteTree(programFolder + entry.name) : ::unlink(native.constData()) == 0))
            ok = false;
    }
    return ok;
}

namespace {

void ReportUnpackFailure(TMf& mf, const ZipError& error)
{
    mf.DebugString(QStringLiteral("received scene: ") + error.Text());
    MessageBox(&mf, QStringLiteral("受信したシーンを展開できませんでした。\nフォルダは変更されていません。"), mf.DialogName,
               MB_OK | MB_ICONERROR | MB_TOPMOST);
}

// Unpacks archive into the scene folder (relative to the program folder);
// false when nothing was changed in it (a refused archive, a failed move,
// or an existing file the user chose to keep).
bool UnpackReceivedScene(TMf& mf, const QString& archive, const QString& sceneFolder)
{
    ZipError error;
    const TReceivePlacement placed =
        PlaceReceivedScene(FixedToStr(mf.TolvexJExePath), archive, sceneFolder, error,
                           [&](const QString& existing) { return AskFileWriteQuery(&mf, existing) != 2; });
    if (placed == TReceivePlacement::BadArchive || placed == TReceivePlacement::Failed) ReportUnpackFailure(mf, error);
    return placed == TReceivePlacement::Placed;
}

}  // namespace

void TMf::ReceiveWebScene()
{
    if (SelectImageNumber < 0 || SelectImageNumber >= ListBox->Count()) return;
    int mode = 0;
    int type = -1;
    if (!ChooseWebFolder(*this, mode, type)) return;
    if (mode < 0 || mode >= kTopFolderSlots || type < 0 || type >= kTopFolderEntries) return;

    TWaitCursor wait;
    const QString archive = ChangeFileExt(ListBox->Strings(SelectImageNumber), QStringLiteral(".zip"));
    if (!ReceivedNameUsable(archive, {QStringLiteral(".zip")})) {
        DebugString(QStringLiteral("received scene: refused archive name"));
        return;
    }
    // Only a top folder of scene folders takes a scene, never the program
    // folder itself (the top folder without a name).
    if (TopItemsFirstDir[mode].isEmpty()) return;
    QString sceneFolder = TopItemsFirstDir[mode];
    if (!TopItemsDir[mode][type].isEmpty()) sceneFolder += TopItemsDir[mode][type] + u'/';
    const QString target = FixedToStr(TolvexJExePath) + sceneFolder;
    if (!ForceDirectories(target)) return;
    const QString local = target + archive;

    if (ListDisplayAlbumMode) {
        const QString ftpName = ReceivedFtpName(WebSimReceptPath + WebUserFolder + u'/' + archive);
        PFileCom->FileDelete(nullptr, local);
        const long long size = ReceivedFtpSize(*this, ftpName);
        if (size > 0) {
            const std::array<TPanel*, kWebAlbumSlots> faces{SelectPanel0, SelectPanel1, SelectPanel2, SelectPanel3};
            const int cell = SelectImageNumber - WebReceiveSelectTop;
            PlaceFtpBarOnSlot(*this, cell >= 0 && cell < kWebAlbumSlots ? faces[std::size_t(cell)] : nullptr, size);
            if (myFtpGetFile(ftpName, local)) {
                UnpackReceivedScene(*this, local, sceneFolder);
                PFileCom->FileDelete(nullptr, local);
            }
            FtpBarPanel->Hide();
        }
    } else {
        const QString source = CdSourcePath(*this, archive);
        if (FileExists(local) && FileIsReadOnly(local)) FileSetReadOnly(local, false);
        if (!source.isEmpty() && FileExists(source) && CopyFile(source, local, false)) {
            UnpackReceivedScene(*this, local, sceneFolder);
            PFileCom->FileDelete(nullptr, local);
        }
    }
    SetCaption(DialogName);
}
