// The web catalogue's downloads: the selected textures into the series
// folder, every missing texture of the catalogue's root list, and the
// removal, on "閉じる", of the series folders this opening made in vain.

#include "web/BuildWeb.h"

#include "common/WaitCursor.h"
#include "mainwindow/Main.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "web/WebState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <set>

namespace {

// The path inside root without "..", "." or a symbolic link on the way.
bool LiesInside(const QString& root, const QString& folder)
{
    const QString cleanRoot = QDir::cleanPath(root);
    const QString clean = QDir::cleanPath(folder);
    if (!clean.startsWith(cleanRoot + u'/')) return false;
    QString walk = cleanRoot;
    for (const QString& part : clean.mid(cleanRoot.size() + 1).split(u'/', Qt::SkipEmptyParts)) {
        walk += u'/' + part;
        if (QFileInfo(walk).isSymLink()) return false;
    }
    return !QFileInfo(cleanRoot).isSymLink();
}

// Removes the tree below folder; links are removed as links, never followed.
void RemoveTree(const QString& folder)
{
    QDir dir(folder);
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (entry.isDir() && !entry.isSymLink())
            RemoveTree(entry.filePath());
        else
            QFile::remove(entry.filePath());
    }
    dir.rmdir(folder);
}

}  // namespace

void TBuildWebForm::DownLoadBtnClick(TObject*)
{
    TWaitCursor wait;
    QString local, webPath;
    bool success = true;
    if (SeriesFolders(local, webPath) && local == AlbumPathName) {
        int total = 0;
        for (int j = 0; j < AlbumDispMax && j < kCells; ++j) total += AlbumSelect[j];
        ProgressStart(total);
        for (int j = 0; j < AlbumDispMax && j < kCells; ++j) {
            const int i = AlbumPage * AlbumDispMax + j;
            if (!AlbumSelect[j] || i >= FileNameListBox.size()) continue;
            const QString name = FileNameListBox[i] + QStringLiteral(".jpg");
            SetCaption(QStringLiteral("建材Ｗｅｂ：接続 ダウンロード中...[%1]").arg(name));
            // A failed download keeps the earlier copy (the transfer writes
            // a temporary file and replaces the target only when whole).
            if (Mf->HttpRequestFile(Mf->WebHttpAddrName + webPath + AlbumNameListBox[i], AlbumPathName + name)) {
                AlbumPanelDisplay(j, i);
                DownloadFolderListBox.append(AlbumPathName);
            } else {
                success = false;
            }
            ProgressStep();
        }
        ProgressEnd();
    }
    SetCaption(success ? QStringLiteral("建材Ｗｅｂ：接続 ダウンロード完了")
                       : QStringLiteral("建材Ｗｅｂ：接続 ダウンロード未完了"));
    for (int j = 0; j < AlbumDispMax && j < kCells; ++j) {
        AlbumSelect[j] = false;
        if (AlbumPaImg[j]) {
            AlbumPaImg[j]->Pen.Color = clBtnFace;
            AlbumPaImg[j]->update();
        }
    }
    DownLoadBtn->SetEnabled(false);
    FocusDummy();
}

void TBuildWebForm::AllDownLoadBtnClick(TObject*)
{
    TWaitCursor wait;
    const QString shownFolder = AlbumPathName;
    // One pass: each missing file once.
    std::vector<std::pair<QString, QString>> table;
    if (!FileNameListBox.isEmpty()) {
        AlbumPathName = TextureRoot();
        const QString list = AlbumPathName + QStringLiteral("WQsum2.txt");
        if (Mf->HttpRequestFile(Mf->WebHttpAddrName + Mf->WebTexturePath + QStringLiteral("WQsum2.txt"), list)) {
            QFile file(ResolvePath(list));
            std::set<QString> seen;
            if (file.open(QIODevice::ReadOnly)) {
                for (const TCatalogueItem& item : ParseCatalogueItems(file.readAll())) {
                    if (table.size() >= 512) break;
                    const QString ext = ExtractFileExt(item.Texture);
                    const QString name = item.Base + ext;
                    if (!CatalogueNameUsable(name) || !CatalogueWebFieldUsable(item.Texture)) {
                        Mf->DebugString(QStringLiteral("BuildWeb: item left out: ") + item.Base);
                        continue;
                    }
                    const QString path = AlbumPathName + name;
                    if (FileExists(path) || !seen.insert(path).second) continue;
                    table.emplace_back(path, Mf->WebHttpAddrName + Mf->WebTexturePath + u'/' + item.Texture);
                }
            }
        }
    }
    if (!table.empty()) {
        const int answer = MessageBox(
            this, QString::asprintf("%d 個のファイルをダウンロードします。よろしいですか？", int(table.size())),
            QStringLiteral("建材Ｗｅｂ"), MB_YESNO | MB_ICONWARNING | MB_TOPMOST);
        if (answer != IDYES) {
            AlbumPathName = shownFolder;
            return;
        }
        ProgressStart(static_cast<int>(table.size()));
        for (const auto& [path, address] : table) {
            // The record under the texture's name with ".qs2" (the service
            // compares names exactly; the album asks for ".QS2").
            if (Mf->HttpRequestFile(address, path)) {
                Mf->HttpRequestFile(ChangeFileExt(address, QStringLiteral(".qs2")),
                                    ChangeFileExt(path, QStringLiteral(".qs2")));
            }
            ProgressStep();
        }
        ProgressEnd();
    }
    ShowAlbumImage();
}

void TBuildWebForm::CancelBitBtnClick(TObject*)
{
    TWaitCursor wait;
    const QString root = TextureRoot();
    for (const QString& folder : CreateFolderListBox) {
        if (DownloadFolderListBox.contains(folder)) continue;
        // Only folders this opening made, inside the texture folder.
        if (!LiesInside(root, folder) || !QFileInfo(folder).isDir()) continue;
        RemoveTree(folder);
        QString parent = QDir::cleanPath(folder);
        parent = parent.left(parent.lastIndexOf(u'/'));
        if (!LiesInside(root, parent)) continue;
        QDir dir(parent);
        if (dir.exists() &&
            dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty())
            dir.rmdir(parent);
    }
}
