// A received scene fetched into a scene folder: the user chooses the folder,
// the item's archive comes from the receive folder on the FTP service or
// from the CD, and is unpacked there and deleted. The scene is not opened.
//
// The archive is unpacked into a staging folder first (the Zip module keeps
// every entry inside it); when one of its files already lies in the target
// folder the overwrite question asks first, and a "いいえ" leaves the folder
// as it was. The staged files then replace the folder's as one step: all of
// them arrive or none does, and an archive that cannot be unpacked or put in
// place is reported to the user.

#include "web/ReceivedList.h"
#include "albums/ReceivedShared.h"
#include "mainwindow/Main.h"

#include "common/FileCom.h"
#include "common/FileWriteQuery.h"
#include "common/WaitCursor.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Zip.h"
#include "albums/WebFolder.h"

#include <QDir>
#include <QRandomGenerator>

#include <array>

namespace {

// A staging folder name beside the program's data that does not exist yet.
QString NewStagingFolder(const QString& programFolder)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = programFolder + QStringLiteral(".receive-%1").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                                               QLatin1Char('0'));
        if (!QFileInfo::exists(path)) return path;
    }
    return {};
}

void ReportUnpackFailure(TMf& mf, const ZipError& error)
{
    mf.DebugString(QStringLiteral("received scene: ") + error.Text());
    MessageBox(&mf, QStringLiteral("受信したシーンを展開できませんでした。\nフォルダは変更されていません。"), mf.DialogName,
               MB_OK | MB_ICONERROR | MB_TOPMOST);
}

// Unpacks archive into target; false when nothing was changed in target
// (a refused archive, a failed move, or an existing file the user chose to
// keep).
bool UnpackReceivedScene(TMf& mf, const QString& archive, const QString& target)
{
    const QString staging = NewStagingFolder(FixedToStr(mf.TolvexJExePath));
    if (staging.isEmpty()) return false;
    ZipError error;
    if (!ExtractZipToFolder(archive, staging, error)) {
        ReportUnpackFailure(mf, error);
        return false;
    }
    // Every file the archive would replace is asked about first.
    bool keep = false;
    const QString stagingRoot = staging + u'/';
    WalkFolder(staging, [&](const FileEntry& entry, int) {
        if (entry.isDirectory) return WalkStep::Continue;
        const QString existing = target + entry.path.mid(stagingRoot.size());
        if (QFileInfo::exists(existing) && AskFileWriteQuery(&mf, existing) == 2) {
            keep = true;
            return WalkStep::Stop;
        }
        return WalkStep::Continue;
    });
    // A read-only scene file of the same name is replaced by the rename
    // once the user said so; the old one keeps its mode if the move fails.
    const bool moved = !keep && CommitStagedFolder(staging, target, error);
    DeleteTree(staging);
    if (!keep && !moved) ReportUnpackFailure(mf, error);
    return moved;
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
    QString target = FixedToStr(TolvexJExePath) + TopItemsFirstDir[mode];
    if (!TopItemsDir[mode][type].isEmpty()) target += TopItemsDir[mode][type] + u'/';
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
                UnpackReceivedScene(*this, local, target);
                PFileCom->FileDelete(nullptr, local);
            }
            FtpBarPanel->Hide();
        }
    } else {
        const QString source = CdSourcePath(*this, archive);
        if (FileExists(local) && FileIsReadOnly(local)) FileSetReadOnly(local, false);
        if (!source.isEmpty() && FileExists(source) && CopyFile(source, local, false)) {
            UnpackReceivedScene(*this, local, target);
            PFileCom->FileDelete(nullptr, local);
        }
    }
    SetCaption(DialogName);
}
