// The texture folder tree of the simulation screen: the rows of the current
// part type (listed two generations deep at once, deeper ones when a branch
// is opened), their drawing into FolderImage with a painted scroll bar, and
// the clicks that open branches and choose the folder the strip lists.

#include "catalogue/FolderTreeLogic.h"
#include "catalogue/StripLogic.h"
#include "mainwindow/Main.h"

#include "common/WaitCursor.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Strings.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace {

// Keeps each part type's tree as a flat table in which a row's descendants follow it directly with
// a higher Generation. DisplayTreeFolder builds the table on first use, lists an opened branch
// that has no rows yet, and paints the visible rows. ListTreeFolder supplies the contents of a
// folder for both the first build and later insertions. A mouse press is traced back through
// FolderPos to a table row and either toggles the branch or stores FolderClickName, from which the
// strip takes its folder. ChildMode is 0 for a row without a box, 1 for open and 2 for closed.
constexpr TColor kTreeBackground = 0x404040;
constexpr TColor kRowHover = 0x848484;
// Equal to the tree background, so painting a row plain also removes its highlight.
constexpr TColor kRowPlain = 0x404040;
constexpr TColor kRowChosen = 0x5E5E5E;
constexpr TColor kRowText = 0xDCDCDC;
constexpr TColor kScrollTrack = 0x3A3A3A;
constexpr TColor kScrollThumb = 0x505050;

// Removes repeated separators at the end, but a path that is nothing but one separator keeps it,
// so a file system root stays valid.
QString WithoutTrailingSeparator(QString path)
{
    while (path.size() > 1 && path.endsWith(kPathSeparator)) path.chop(1);
    return path;
}

QString WithSeparator(const QString& path)
{
    return path.endsWith(kPathSeparator) ? path : path + kPathSeparator;
}

bool IsShortcutName(const QString& name)
{
    return name.toUpper().endsWith(QStringLiteral(".LNK"));
}

// The last path component without its extension, as a shortcut row is named.
QString NameOfTarget(const QString& target)
{
    QString name = ExtractFileName(WithoutTrailingSeparator(target));
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot in first place does not start an extension. "Brick.old" becomes "Brick", while
    // ".stone" stays whole.
    if (dot > 0) name.truncate(dot);
    return name;
}

// True when folder holds at least one folder of its own (shortcuts do not
// count).
bool HasSubfolder(const QString& folder)
{
    for (const FileEntry& e : ListFolder(folder, QStringLiteral("*"), EntryKind::Folders))
        if (e.isDirectory && !e.isSymLink) return true;
    return false;
}

// Once this holds, the first SimTypeReal entry leads to an existing mesh page, and the functions
// below use that page without further checks. The type index is tested before it is used on a
// table.
bool ValidPartType(const TMf& mf)
{
    const int t = mf.SimTypeNow;
    if (t < 0 || t >= kFolderTreeTypes || t >= kMaxPartTypes || mf.SimTypeGroupCnt[t] <= 0) return false;
    const int page = mf.SimTypeReal[t][0];
    return page >= 0 && page < kMaxMeshPages && mf.Mesh[page];
}

}  // namespace

// Folders a tree or search shortcut may lead into: the program folder (with
// its texture folders), the tree root in use and the user's home.
ShortcutRoots TreeShortcutRoots(const TMf& mf)
{
    ShortcutRoots r;
    r.roots << FixedToStr(mf.TolvexJExePath) << QDir::homePath();
    // A page that has already taken over a shortcut's target adds that target as a root here.
    if (ValidPartType(mf)) r.roots << FixedToStr(mf.Mesh[mf.SimTypeReal[mf.SimTypeNow][0]]->PageDirectory);
    return r;
}

// The tree root of the current part type, without a trailing separator;
// empty outside the texture and ground-panel modes.
QString TreeRootFolder(const TMf& mf)
{
    if (!ValidPartType(mf)) return {};
    const TMfSceneState::MESH& m = *mf.Mesh[mf.SimTypeReal[mf.SimTypeNow][0]];
    const QString programFolder = FixedToStr(mf.TolvexJExePath);
    QString root;
    if (mf.NowColTexMode == kModeTexture) {
        root = FixedToStr(m.PageDirectory);
        // A page without a directory of its own shows the program folder.
        if (root.isEmpty()) root = programFolder;
    } else if (mf.NowColTexMode == kModeGroundPanel) {
        // No separator is added between the parts, so one of them has to bring it.
        root = programFolder + mf.GroundPanelFolderName;
    }
    return WithoutTrailingSeparator(root);
}

namespace {

// The common listing of one folder: its folders and the shortcuts to
// folders elsewhere, in the '@' order. A folder that lists nothing but has a
// shortcut beside it named after it lists the shortcut's target instead, and
// the part type's pages take that target as their texture folder.
std::vector<FolderListing> ListTreeFolder(TMf& mf, QString& folder)
{
    std::vector<FolderListing> out;
    const int t = mf.SimTypeNow;
    // With a full table there is no place for a result, so the disk is not read.
    if (mf.FolderTotal[t] >= kFolderTreeRows) return out;
    const ShortcutRoots roots = TreeShortcutRoots(mf);
    QList<FileEntry> entries = ListFolder(folder);
    if (entries.isEmpty()) {
        const QString base = WithoutTrailingSeparator(folder);
        QString target;
        QString link;
        // The shortcut is looked for next to the empty folder, under the folder's own name with
        // .lnk added.
        if (ResolveExisting(base + QStringLiteral(".lnk"), link) && FollowFolderShortcut(link, roots, target)) {
            const QString directory = WithSeparator(target);
            // A target of 260 characters or more is ignored, and then neither the folder nor the
            // pages change.
            if (directory.size() < 260) {
                // The pages of the part type are changed together, so they agree on the texture
                // folder and TreeRootFolder gives the target from now on.
                for (int k = 0; k < mf.SimTypeGroupCnt[t] && k < kMaxMeshPagesPerType; ++k) {
                    const int page = mf.SimTypeReal[t][k];
                    if (page >= 0 && page < kMaxMeshPages && mf.Mesh[page])
                        StrToFixed(mf.Mesh[page]->PageDirectory, directory);
                }
                // folder is a reference, so the caller's path moves to the target as well.
                folder = target;
                entries = ListFolder(folder);
            }
        }
    }
    for (const FileEntry& e : entries) {
        // A real folder needs no resolving; links and names ending in .lnk go through the shortcut
        // tests below.
        if (e.isDirectory && !e.isSymLink && !IsShortcutName(e.name)) {
            out.push_back({JoinPath(folder, e.name), e.name});
            continue;
        }
        if (e.hidden && !e.isDirectory) continue;
        if (!IsShortcutName(e.name) && !e.isSymLink) continue;
        const QString link = JoinPath(folder, e.name);
        QString target;
        if (!FollowFolderShortcut(link, roots, target)) continue;
        // A link to a folder above itself would list the tree inside itself again, with no end to
        // the branches one could open.
        if (ShortcutPointsAbove(link, target)) continue;
        // The row stores the target's path, so opening or choosing it later works on the real
        // folder without following the link again.
        out.push_back({target, NameOfTarget(target)});
    }
    // Sorted once at the end, because real folders and shortcut targets are mixed in one list.
    OrderFolderListing(out);
    return out;
}

}  // namespace

UnicodeString TMf::GetFolderWidth(UnicodeString usFolder, int& iWidth)
{
    const QString name = ExtractFileName(WithoutTrailingSeparator(usFolder));
    // The one-pixel bitmap merely provides a canvas on which the text can be measured.
    TBitmap scratch;
    scratch.SetSize(1, 1);
    scratch.Canvas()->Font.SetSize(TextureTreeCharSize);
    iWidth = scratch.Canvas()->TextWidth(FolderWidthTitle(name));
    return name;
}

// Appends the folder's contents to the table and calls itself for generation 1, so a build started
// with 1 stops after generation 2. In FOL_INSERT mode iGeneration is not a generation but the
// index of the parent row.
void TMf::GetFolderName(int iMode, UnicodeString& usFolder, int iGeneration)
{
    if (SimTypeNow < 0 || SimTypeNow >= kFolderTreeTypes) return;
    if (iMode == FOL_INSERT) {
        InsertFolderRows(usFolder, iGeneration, false);
        return;
    }
    const int t = SimTypeNow;
    const std::vector<FolderListing> list = ListTreeFolder(*this, usFolder);
    // The caller has just appended the parent, so it is the last row at this moment; the mark must
    // be set before the children are added.
    if (!list.empty() && FolderTotal[t] > 0) Folder[t][FolderTotal[t] - 1].ChildMode = 1;
    for (const FolderListing& e : list) {
        // Rows past the table's end are not listed.
        if (FolderTotal[t] >= kFolderTreeRows) return;
        const int row = FolderTotal[t];
        Folder[t][row] = TREEFOLDER{e.fullPath, e.name, iGeneration, 0};
        // FolderWidth has a single set of entries for the tree in use, so it is filled along with
        // the rows.
        GetFolderWidth(e.fullPath, FolderWidth[row]);
        ++FolderTotal[t];
        if (iGeneration <= 1) {
            // A copy is passed on, because the listing may replace the path it is given.
            UnicodeString below = WithSeparator(e.fullPath);
            GetFolderName(FOL_NORMAL, below, iGeneration + 1);
        } else if (HasSubfolder(e.fullPath)) {
            // The subfolders exist but are not listed yet, so the row starts closed and is filled
            // when it is opened.
            Folder[t][row].ChildMode = 2;
        }
    }
}

// Lists the folder below row iParent and marks that row open, whereas FOL_INSERT expects the mark
// to be set already.
void TMf::GetSubFolderName(UnicodeString& usFolder, int iParent)
{
    if (SimTypeNow < 0 || SimTypeNow >= kFolderTreeTypes) return;
    InsertFolderRows(usFolder, iParent, true);
}

void TMf::InsertFolderRows(UnicodeString& usFolder, int iParent, bool bMarkOpen)
{
    const int t = SimTypeNow;
    if (iParent < 0 || iParent >= FolderTotal[t]) return;
    const std::vector<FolderListing> list = ListTreeFolder(*this, usFolder);
    const int n = static_cast<int>(list.size());
    // The insertion is all or nothing: a list that would fill the table leaves every row as it
    // was.
    if (FolderTotal[t] + n >= kFolderTreeRows) return;
    // Rows move from the bottom up so that none is overwritten before it is copied. With parent 2,
    // 5 rows and 3 new ones, row 4 goes to 7 and row 3 to 6, which frees rows 3 to 5.
    for (int r = FolderTotal[t] - 1; r > iParent; --r) {
        Folder[t][r + n] = Folder[t][r];
        FolderWidth[r + n] = FolderWidth[r];
    }
    if (bMarkOpen) Folder[t][iParent].ChildMode = 1;
    const int generation = Folder[t][iParent].Generation + 1;
    for (int i = 0; i < n; ++i) {
        const int row = iParent + 1 + i;
        Folder[t][row] = TREEFOLDER{list[i].fullPath, list[i].name, generation, 0};
        GetFolderWidth(list[i].fullPath, FolderWidth[row]);
        if (HasSubfolder(list[i].fullPath)) Folder[t][row].ChildMode = 2;
    }
    // Raised after the rows are written, since the shift above works with the old count.
    FolderTotal[t] += n;
}

void TMf::DisplayTreeFolder(int iSelect)
{
    if (!ValidPartType(*this) || !FolderImage || !TreePanel) return;
    // Held false while the table and the image are changing, and set again at the end.
    TimerFlag = false;
    const int t = SimTypeNow;
    const QString root = TreeRootFolder(*this);
    // With a count of zero a mouse press finds no row until the new positions are complete.
    FolderMakeCnt = 0;

    // Building: the root and two generations below it, once per tree.
    if (SimTypeTreeFirst[t]) {
        // The rows of an existing tree are kept, but the widths may belong to another part type's
        // tree and are measured again.
        for (int i = 0; i < FolderTotal[t]; ++i) GetFolderWidth(Folder[t][i].FullPathName, FolderWidth[i]);
    } else {
        Folder[t][0] = TREEFOLDER{root, QString(), 0, 0};
        Folder[t][0].Name = GetFolderWidth(root, FolderWidth[0]);
        FolderTotal[t] = 1;
        UnicodeString below = WithSeparator(root);
        GetFolderName(FOL_NORMAL, below, 1);
        SimTypeTreeFirst[t] = true;
    }
    // An open row with no rows below it was never listed: list it now.
    if (iSelect >= 0 && iSelect < FolderTotal[t] && Folder[t][iSelect].ChildMode == 1) {
        const bool last = iSelect == FolderTotal[t] - 1;
        // Descendants follow their parent with a higher generation, so a next row of the same or a
        // lower one means that nothing is listed below.
        if (last || Folder[t][iSelect + 1].Generation <= Folder[t][iSelect].Generation) {
            UnicodeString folder = WithSeparator(Folder[t][iSelect].FullPathName);
            GetFolderName(FOL_INSERT, folder, iSelect);
        }
    }
    const std::vector<int> shown = VisibleFolderRows(Folder[t], FolderTotal[t]);

    const int h = GetPositionDisplayRatio(2 * TextureTreeCharSize);
    const int visible = static_cast<int>(shown.size());
    // The content height counts the shown rows plus a margin: with an unscaled display, 10 rows of
    // 24 give 256.
    TreeScrollMax = visible * h + GetPositionDisplayRatio(16);
    const int imageHeight = std::max(0, TreePanel->Height() - GetPositionDisplayRatio(4));
    const bool scroll = imageHeight < TreeScrollMax;
    if (TreeScrollImage) TreeScrollImage->SetVisible(scroll);
    if (TreeScrollMax < imageHeight) TreeScrollPos = 0;

    // Starts at the panel width and grows to the longest row, so that no title is cut off by the
    // bitmap.
    int width = TreePanel->Width() - GetPositionDisplayRatio(4);
    for (const int p : shown) width = std::max(width, TreeRowLeft(p) + FolderWidth[p] + TreeRowPitch(p) +
                                                          GetPositionDisplayRatio(4));
    FolderImage->SetBounds(FolderImage->Left(), FolderImage->Top(), width, imageHeight);
    TBitmap* bitmap = FolderImage->Picture()->Bitmap();
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(width, imageHeight);
    bitmap->Canvas()->Brush.Style = bsSolid;
    bitmap->Canvas()->Brush.Color = kTreeBackground;
    bitmap->Canvas()->FillRect(Rect(0, 0, width, imageHeight));
    // Stays -1 when the chosen folder is not among the rows painted below.
    FolderClickTag[t] = -1;

    // Comes before the rows because it may correct TreeScrollPos, from which their positions are
    // computed.
    if (scroll) DrawTreeScrollBar(shown, h, imageHeight);

    std::fill(std::begin(FolderNameTimer), std::end(FolderNameTimer), 0);
    const int r18 = GetPositionDisplayRatio(18);
    const int r8 = GetPositionDisplayRatio(8);
    for (int k = 0; k < visible; ++k) {
        const int p = shown[k];
        // Rows outside the image are recorded as well, so the index k used by a mouse press
        // matches the shown order.
        FolderPos[k] = p;
        const int y = k * h - TreeScrollPos;
        // A margin above and below keeps partly visible rows in the drawing.
        if (y + r18 + r8 >= 0 && y - r18 < imageHeight) {
            ShowFontImage(k, p, 1);
            if (Folder[t][p].FullPathName == FolderClickName[t]) {
                FolderClickTag[t] = k;
                ShowFontImage(k, p, 2);
                // The value is the same state number that ShowFontImage was given for a chosen
                // row.
                FolderNameTimer[k] = 2;
            }
        }
    }
    FolderMakeCnt = visible;
    FolderImage->Invalidate();
    TimerFlag = true;
}

int TMf::TreeRowLeft(int iRow)
{
    return Folder[SimTypeNow][iRow].Generation * GetPositionDisplayRatio(20) + GetPositionDisplayRatio(4);
}

// The extra width of a row beside its text: unscaled it is 8, or 21 when there is a box to make
// room for.
int TMf::TreeRowPitch(int iRow)
{
    int pitch = GetPositionDisplayRatio(8);
    if (Folder[SimTypeNow][iRow].ChildMode > 0) pitch += GetPositionDisplayRatio(13);
    return pitch;
}

void TMf::DrawTreeScrollBar(const std::vector<int>& shown, int iRowHeight, int iImageHeight)
{
    const int t = SimTypeNow;
    // Done once per request, so later redraws keep the position the user has scrolled to.
    if (FolderNameFirst[t]) {
        int c = 0;
        while (c < static_cast<int>(shown.size()) && Folder[t][shown[c]].FullPathName != FolderClickName[t]) ++c;
        TreeScrollPos = c * iRowHeight;
        // A row near the end, or a folder not found at all, is pulled back to the last position:
        // content 500, image 200 and row offset 400 give 301.
        if (TreeScrollPos + iImageHeight > TreeScrollMax) TreeScrollPos = TreeScrollMax - iImageHeight + 1;
        if (TreeScrollPos < 0) TreeScrollPos = 0;
        FolderNameFirst[t] = false;
    }
    const int range = TreeScrollMax - iImageHeight;
    // One past the range is the furthest position, the same limit as in the first placement above.
    if (TreeScrollPos > range) TreeScrollPos = range + 1;
    // The scroll position is settled before this exit, because the rows depend on it even without
    // a bar image.
    if (!TreeScrollImage) return;

    const int r18 = GetPositionDisplayRatio(18);
    const int H = TreePanel->Height();
    TreeScrollImage->SetBounds(TreePanel->Left() + TreePanel->Width(), TreePanel->Top(), r18, H);
    TBitmap* bar = TreeScrollImage->Picture()->Bitmap();
    bar->SetPixelFormat(pf24bit);
    bar->SetSize(r18, H);
    TCanvas* canvas = bar->Canvas();
    canvas->Brush.Style = bsSolid;
    canvas->Brush.Color = kScrollTrack;
    canvas->FillRect(Rect(0, 0, r18, H));
    canvas->SetStretchBltMode(COLORONCOLOR);
    if (TextureTreeScrollTopImage && !TextureTreeScrollTopImage->Picture()->Bitmap()->Empty())
        canvas->StretchDraw(Rect(0, 0, r18, r18), TextureTreeScrollTopImage->Picture()->Bitmap());
    if (TextureTreeScrollBottomImage && !TextureTreeScrollBottomImage->Picture()->Bitmap()->Empty())
        canvas->StretchDraw(Rect(0, H - r18, r18, H), TextureTreeScrollBottomImage->Picture()->Bitmap());
    const int track = H - 2 * r18;
    // The thumb takes the share of the track that the image has of the content, but at least 10
    // scaled pixels: track 164, image 196 and content 490 give 65.
    const int length = std::max(track * iImageHeight / std::max(1, TreeScrollMax), GetPositionDisplayRatio(10));
    // Floating point keeps the fraction until the end. Position 147 of range 294, with 99 free
    // pixels and an arrow of 18, gives 67.
    const int top = range > 0 ? static_cast<int>(double(TreeScrollPos) * (track - length) / range + r18) : r18;
    canvas->Brush.Color = kScrollThumb;
    canvas->FillRect(Rect(GetPositionDisplayRatio(3), top, GetPositionDisplayRatio(15), top + length));
    TreeScrollImage->Invalidate();
}

// iDispTag is the row's place among the shown rows and iTag its index in the table. iBtn 0 paints
// it hovered and 2 chosen; another value paints it plain.
void TMf::ShowFontImage(int iDispTag, int iTag, int iBtn)
{
    if (!FolderImage || SimTypeNow < 0 || SimTypeNow >= kFolderTreeTypes) return;
    if (iTag < 0 || iTag >= FolderTotal[SimTypeNow]) return;
    const TREEFOLDER& row = Folder[SimTypeNow][iTag];
    TCanvas* canvas = FolderImage->Picture()->Bitmap()->Canvas();
    const int h = GetPositionDisplayRatio(2 * TextureTreeCharSize);
    const int left = TreeRowLeft(iTag);
    const int top = iDispTag * h + GetPositionDisplayRatio(8) - TreeScrollPos;
    const int textOffset = GetPositionDisplayRatio(4) + (row.ChildMode > 0 ? GetPositionDisplayRatio(13) : 0);
    // The press handler uses the same left edge and width, so the painted area and the sensitive
    // area agree.
    const int width = FolderWidth[iTag] + TreeRowPitch(iTag);
    auto r = [this](int n) { return GetPositionDisplayRatio(n); };

    canvas->Font.SetSize(r(TextureTreeCharSize));
    canvas->Brush.Style = bsSolid;
    canvas->Brush.Color = iBtn == 0 ? kRowHover : iBtn == 2 ? kRowChosen : kRowPlain;
    canvas->FillRect(Rect(left, top, left + width, top + h));
    canvas->Brush.Style = bsClear;
    canvas->Font.Color = kRowText;
    canvas->TextOut(left + textOffset, top + r(2), FolderDrawTitle(row.Name));
    if (row.ChildMode > 0) {
        canvas->Brush.Style = bsSolid;
        canvas->Brush.Color = clGray;
        canvas->FillRect(Rect(left + r(2), top + r(3), left + r(15), top + r(16)));
        canvas->Brush.Color = clWhite;
        // The white square is smaller on each side, which leaves the grey one visible as a frame.
        canvas->FillRect(Rect(left + r(3), top + r(4), left + r(14), top + r(15)));
        canvas->Pen.Color = clBlack;
        canvas->Pen.Style = psSolid;
        canvas->MoveTo(left + r(5), top + r(9));
        canvas->LineTo(left + r(12), top + r(9));
        // The horizontal stroke alone is a minus for an open branch; the vertical one makes it a
        // plus for a closed one.
        if (row.ChildMode == 2) {
            canvas->MoveTo(left + r(8), top + r(6));
            canvas->LineTo(left + r(8), top + r(13));
        }
    }
    FolderImage->Invalidate();
}

void TMf::FolderImageMouseDown(TObject*, TMouseButton, TShiftState, int X, int Y)
{
    if (SimTypeNow < 0 || SimTypeNow >= kFolderTreeTypes) return;
    const int h = GetPositionDisplayRatio(2 * TextureTreeCharSize);
    if (h <= 0) return;
    // Undoes the row placement of ShowFontImage. With row height 24, scroll position 30 and Y 60
    // the offset is 82, which is row 3.
    const int offset = Y + TreeScrollPos - GetPositionDisplayRatio(8);
    const int k = offset / h;
    if (k < 0 || k >= FolderMakeCnt) return;
    const int p = FolderPos[k];
    const int t = SimTypeNow;
    const int left = TreeRowLeft(p);
    const int width = FolderWidth[p] + TreeRowPitch(p);
    const bool onRow = left <= X && X <= left + width;
    TREEFOLDER& row = Folder[t][p];
    // The box lies inside the row, so it is tested first; otherwise opening a branch would also
    // choose its folder.
    if (row.ChildMode > 0 && left + GetPositionDisplayRatio(2) <= X && X <= left + GetPositionDisplayRatio(15)) {
        row.ChildMode = row.ChildMode == 1 ? 2 : 1;
        TWaitCursor wait;
        // Passing the row lets the redraw list its subfolders if this is the first time it is
        // opened.
        DisplayTreeFolder(p);
        return;
    }
    if (!onRow) return;
    FolderClickTag[t] = k;
    // Set before the strip is redrawn, because the strip reads its folder from here.
    FolderClickName[t] = row.FullPathName;
    ShowFontImage(k, p, 2);
    DisplayColTexImage(true);
}

// Turns a height on the bar into a scroll position. The arrow areas move by 18 scaled pixels, and
// the track between them leads straight to the matching place.
void TMf::ChangeTreeScroll(int Y)
{
    if (!TreeScrollImage || !FolderImage) return;
    const int r18 = GetPositionDisplayRatio(18);
    const int H = TreeScrollImage->Height();
    const int range = TreeScrollMax - FolderImage->Height();
    int pos = TreeScrollPos;
    if (Y < r18) {
        pos -= r18;
    } else if (Y > H - r18) {
        pos += r18;
    } else {
        // The track is split into range + 1 equal parts. With height 200, arrows of 18 and range
        // 163 each part is one pixel, so Y 58 gives position 40.
        const double pitch = double(H - 2 * r18) / double(range + 1);
        for (int i = 0; i <= range; ++i)
            if (pitch * (i + 1) > Y - r18) {
                pos = i;
                break;
            }
    }
    // The inner maximum covers content shorter than the image, where the range is negative and the
    // position must be 0.
    pos = std::clamp(pos, 0, std::max(0, range));
    if (pos != TreeScrollPos) {
        TreeScrollPos = pos;
        DisplayTreeFolder(0);
    }
}

void TMf::TreeScrollImageMouseDown(TObject*, TMouseButton, TShiftState, int, int Y)
{
    ChangeTreeScroll(Y);
    const int r18 = GetPositionDisplayRatio(18);
    // Dragging starts on the track alone; a press on an arrow makes a single step.
    if (r18 <= Y && Y <= TreeScrollImage->Height() - r18) ScrollDrawing = true;
}

void TMf::TreeScrollImageMouseMove(TObject*, TShiftState, int, int Y)
{
    if (ScrollDrawing) ChangeTreeScroll(Y);
}

void TMf::TreeScrollImageMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    ScrollDrawing = false;
}

// Rebuilds the tree and opens it down to the given folder, which is taken relative to
// TextureFullPath, then marks that folder as chosen.
void TMf::DisplayTreeFolderFirst(UnicodeString usDisplayFolderName)
{
    if (!ValidPartType(*this)) return;
    const int t = SimTypeNow;
    TimerFlag = false;
    FolderMakeCnt = 0;
    TreeScrollPos = 0;
    // Makes the next call read the disk again instead of keeping the old rows.
    SimTypeTreeFirst[t] = false;
    DisplayTreeFolder(0);

    const QStringList parts = PathFromStored(WithoutTrailingSeparator(usDisplayFolderName))
                                  .split(kPathSeparator, Qt::SkipEmptyParts);
    const QString base = WithoutTrailingSeparator(TextureFullPath);
    const int n = static_cast<int>(parts.size());
    // Part j of the path belongs to generation j + 1, since the root is generation 0. A name is
    // accepted at its own depth alone.
    auto findRow = [&](int j) {
        for (int r = 0; r < FolderTotal[t]; ++r)
            if (Folder[t][r].Name == parts[j] && Folder[t][r].Generation == j + 1) return r;
        return -1;
    };
    // The build has already listed two generations. For a path of four parts, m = 1 lists below
    // the second part and m = 2 below the third, which brings in the fourth.
    for (int m = 1; m <= n - 2; ++m) {
        int row = -1;
        bool all = true;
        for (int j = 0; j <= m && all; ++j) {
            row = findRow(j);
            all = row >= 0;
        }
        // When a part has no row there is nothing to insert below, so this level is passed over.
        if (!all) continue;
        UnicodeString folder = base;
        for (int j = 0; j <= m; ++j) folder += kPathSeparator + parts[j];
        GetSubFolderName(folder, row);
    }
    QString chosen = base;
    for (const QString& c : parts) chosen += kPathSeparator + c;
    // Set before the last redraw, which compares the rows with it to paint the chosen one.
    FolderClickName[t] = chosen;
    DisplayTreeFolder(0);
    TimerFlag = true;
}

void TMf::SetMeshChildName(UnicodeString SetFolderName)
{
    if (!ValidPartType(*this)) return;
    TMfSceneState::MESH& m = *Mesh[SimTypeReal[SimTypeNow][0]];
    // Cuts the root off by its length without comparing it, so SetFolderName must lie below that
    // root. With "/" as separator, root "tex/" and folder "tex/wood/oak" store "wood/oak/".
    auto store = [&](qsizetype skip, char16_t* name, bool& flag) {
        QString rest = SetFolderName.size() > skip ? SetFolderName.mid(skip) : QString();
        if (!rest.isEmpty()) {
            rest = WithSeparator(rest);
            // A folder too long for the record keeps the part type at the root.
            if (rest.size() < 260) {
                // A length below 260 leaves room for the closing zero, so 259 characters with the
                // separator are the most that fit.
                StrToFixed(name, 260, rest);
                flag = true;
                return;
            }
        }
        // The root itself also ends here: an empty name with the flag off means that no child
        // folder is chosen.
        StrToFixed(name, 260, QString());
        flag = false;
    };
    // The two modes keep separate child folders, so choosing one does not disturb the other; in
    // other modes nothing is stored.
    if (NowColTexMode == kModeTexture)
        store(FixedToStr(m.PageDirectory).size(), m.ChildFolderName, m.ChildFolderFlag);
    else if (NowColTexMode == kModeGroundPanel)
        store((FixedToStr(TolvexJExePath) + GroundPanelFolderName).size(), m.QuenzChildFolderName,
              m.QuenzChildFolderFlag);
}
