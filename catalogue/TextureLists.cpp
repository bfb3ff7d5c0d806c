// Texture lists and texture folders: the ordered list of a folder's
// textures that the strip pages through, and the current folder of the
// strip and the tree for each material mode.

#include "catalogue/StripLogic.h"
#include "catalogue/TextureListOrder.h"
#include "mainwindow/Main.h"

#include "files/FileAc.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Strings.h"
#include "platform/Ui.h"

#include <QDateTime>
#include <QFile>

#include <vector>

namespace {

// Modification time of a texture as its file reports it once opened; 0
// when it cannot be opened for reading.
std::int32_t OpenedFileTime(const QString& path)
{
    QFile file(ResolvePath(path));
    if (!file.open(QIODevice::ReadOnly)) return 0;
    return static_cast<std::int32_t>(file.fileTime(QFileDevice::FileModificationTime).toSecsSinceEpoch());
}

QString MaterialMark(const QString& path)
{
    QString mark;
    if (PFileAc) PFileAc->LoadMatMark(path, mark);
    return mark;
}

// The path without its trailing separator, as the tree keeps its folders.
QString WithoutTrailingSeparator(const QString& path)
{
    const qsizetype cut = path.lastIndexOf(kPathSeparator);
    return cut < 0 ? QString() : path.left(cut);
}

}  // namespace

void TMf::GetTextureFile(UnicodeString usTexturePath)
{
    if (!ListBoxMat) return;
    ListBoxMat->Clear();
    std::vector<TextureListEntry> entries;
    // All ".bmp" files come before all ".jpg" files, each group in the
    // folder's listing order; a folder that does not exist lists nothing.
    for (const QString& pattern : {QStringLiteral("*.bmp"), QStringLiteral("*.jpg")})
        for (const FileEntry& file : ListFolder(usTexturePath, pattern, EntryKind::Files))
            if (!file.hidden && !file.isDirectory) entries.push_back({file.name, QString(), 0});

    if (TextureFullPath != usTexturePath) {
        TextureFullPath = usTexturePath;
        TexturePageTop = 0;
        if (TexScrollBar) TexScrollBar->SetPosition(0);
    }
    if (!entries.empty()) {
        for (TextureListEntry& e : entries) {
            if (TexSortMode)
                e.mark = MaterialMark(TextureFullPath + e.name);
            else
                e.time = OpenedFileTime(TextureFullPath + e.name);
        }
        OrderTextureList(entries, TexSortMode ? TextureOrder::ByMark : TextureOrder::NewestFirst);
    }
    for (const TextureListEntry& e : entries) ListBoxMat->Add(e.name);
}

void TMf::DisplayTextureTree()
{
    if (SimTypeNow < 0 || SimTypeNow >= kMaxPartTypes || SimTypeGroupCnt[SimTypeNow] <= 0) return;
    const int page = SimTypeReal[SimTypeNow][0];
    if (page < 0 || page >= kMaxMeshPages || !Mesh[page]) return;
    const MESH& m = *Mesh[page];

    if (IsColorLikeMode(NowColTexMode)) {
        if (SimTextureTreePanel) SimTextureTreePanel->Hide();
        if (SimSearchPanel) SimSearchPanel->Show();
        if (SimSearchColorImage) SimSearchColorImage->Show();
        if (SimSearchTextureImage) SimSearchTextureImage->Hide();
        if (TreeScrollImage) TreeScrollImage->Hide();
        return;
    }
    if (NowColTexMode != kModeTexture && NowColTexMode != kModeGroundPanel) return;

    if (SimSearchColorImage) SimSearchColorImage->Hide();
    if (SimSearchTextureImage) SimSearchTextureImage->Show();
    const QString programFolder = FixedToStr(TolvexJExePath);
    const QString pageDirectory = FixedToStr(m.PageDirectory);
    QString root;
    if (NowColTexMode == kModeTexture)
        root = pageDirectory.isEmpty() ? programFolder : pageDirectory;
    else
        root = programFolder + GroundPanelFolderName;
    QString chosen = WithoutTrailingSeparator(root);

    // The folder in use replaces the root. Child folders come from the
    // scene and the pattern file, so they are kept inside the root.
    if (NowColTexMode == kModeTexture && m.MaterialReadFlag[0]) {
        const QString child = m.ChildFolderFlag ? FixedToStr(m.ChildFolderName) : QString();
        chosen = WithoutTrailingSeparator(ConfineChildFolder(root, child));
    } else if (NowColTexMode == kModeGroundPanel && m.IvraGroundTexFlag[0]) {
        const QString child = m.QuenzChildFolderFlag ? FixedToStr(m.QuenzChildFolderName) : QString();
        chosen = WithoutTrailingSeparator(ConfineChildFolder(root, child));
    }
    if (SimTypeNow < kFolderTreeTypes) FolderClickName[SimTypeNow] = chosen;

    DisplayTreeFolder(0);

    const bool windowPage = HouseProjectMode && FixedToStr(m.PageName) == QString::fromUtf16(u"窓");
    const bool manyRows = SimTypeNow < kFolderTreeTypes && FolderTotal[SimTypeNow] > 1;
    if (SimTextureTreePanel) SimTextureTreePanel->SetVisible(manyRows && !windowPage);
    if (SimSearchPanel) SimSearchPanel->Show();
}
