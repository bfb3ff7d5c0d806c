// The album of the selection screen: the ordered file list of the chosen
// scene folder (or saved-image folder) and the six cells of one page.

#include "mainwindow/Main.h"

#include "albums/AlbumOrder.h"
#include "albums/AlbumSlots.h"
#include "common/FileCom.h"
#include "common/WaitCursor.h"
#include "files/FileAc.h"
#include "common/ImageGeometry.h"
#include "platform/Files.h"
#include "platform/Memory.h"
#include "platform/Strings.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Patterns of one album search are at most this many.
constexpr int kMaxPatterns = 10;

// A 24-bit bottom-up image buffer: header from SetBitmapInfo, pixel block
// from the Memory module; both released on every path.
class AlbumBuffer {
public:
    // The block size is taken from biSizeImage, so the header has to be filled in first. If no
    // header comes back, bits_ stays null and Ready() is false, which is the one test a user of
    // the buffer needs.
    AlbumBuffer(TMf& mf, int width, int height)
    {
        mf.SetBitmapInfo(header_, width, height);
        if (header_) bits_ = static_cast<BYTE*>(MemAlloc(header_->biSizeImage));
    }
    ~AlbumBuffer()
    {
        MemFree(bits_);
        FreeBitmapInfo(header_);
    }
    // The destructor releases both pointers, so a copy would release the same memory twice.
    AlbumBuffer(const AlbumBuffer&) = delete;
    AlbumBuffer& operator=(const AlbumBuffer&) = delete;
    bool Ready() const { return bits_ != nullptr; }
    BYTE* Bits() const { return bits_; }
    LPBITMAPINFOHEADER Header() const { return header_; }

private:
    LPBITMAPINFOHEADER header_ = nullptr;
    BYTE* bits_ = nullptr;
};

QString DamagedMark(int language)
{
    // Language 2 has its own wording and every other value gets the Japanese one. Both marks start
    // with blank space, so that they can be appended directly to a title.
    return language == 2 ? QStringLiteral("  (破损文件)") : QStringLiteral("　(破損ファイル)");
}

}  // namespace

// Only a .QVA file is really tested, by reading its picture into a bitmap that is then thrown
// away; any other extension passes without being opened. Without PFileAc a .QVA file counts as
// unreadable.
bool TMf::CheckAlbumImage(UnicodeString usFileName)
{
    if (UpperCase(ExtractFileExt(usFileName)) != QStringLiteral(".QVA")) return true;
    TBitmap scratch;
    return PFileAc && PFileAc->ViewQVALoadFromFile(usFileName, &scratch);
}

// Scales the picture to fit a box of iWidth x iHeight with its proportions kept, and centres the
// control in that box. False means that there is no control or reader, or that the file gave no
// picture; DisplayAlbum then marks the entry as damaged. A lack of memory for the scaling still
// returns true, with an empty picture.
bool TMf::SetAlbumImage(UnicodeString usFileName, TImage* Image, int iWidth, int iHeight)
{
    if (!Image || !PFileAc) return false;
    // Read the picture by its extension.
    TBitmap loaded;
    const QString ext = UpperCase(ExtractFileExt(usFileName));
    bool read = false;
    // The extension was put in upper case above, so these comparisons ignore case. An extension
    // not named here leaves read false.
    if (ext == QStringLiteral(".BMP"))
        read = PFileAc->ViewBMPLoadFromFile(usFileName, 512, &loaded);
    else if (ext == QStringLiteral(".JPG"))
        read = PFileAc->ViewJPGLoadFromFile(usFileName, &loaded);
    else if (ext == QStringLiteral(".QVA"))
        read = PFileAc->ViewQVALoadFromFile(usFileName, &loaded);
    const int w0 = loaded.Width();
    const int h0 = loaded.Height();
    // The ratio below divides by both sides, so neither may be zero. The control has not been
    // touched yet, which leaves the clearing to the caller.
    if (!read || w0 <= 0 || h0 <= 0) return false;
    int w = iWidth;
    int h = iHeight;
    bool shown = false;
    {
        AlbumBuffer source(*this, w0, h0);
        if (source.Ready()) {
            // A side that would round to nothing keeps one pixel.
            const double ratio = std::min(double(iWidth) / w0, double(iHeight) / h0);
            // The smaller ratio makes both sides fit, and it may be above 1, so small pictures are
            // enlarged. For 640 x 480 in a box of 330 x 248 the ratios are 0.5156 and 0.5167; the
            // first gives 330 and 247.5, which rounds to 248.
            w = std::max(1, int(w0 * ratio + 0.5));
            h = std::max(1, int(h0 * ratio + 0.5));
            if (w == w0 && h == h0) {
                // Already of the fitted size: the picture as loaded.
                Image->SetBounds(Image->Left(), Image->Top(), w, h);
                Image->Picture()->Bitmap()->Assign(&loaded);
                shown = true;
            } else {
                AlbumBuffer destination(*this, w, h);
                if (destination.Ready()) {
                    // Rows of a 24-bit Windows bitmap are padded to a multiple of four bytes, so a
                    // row is found by the stride and not by 3 * w0. A width of 5 has 15 bytes of
                    // pixels in a row of 16.
                    const std::size_t stride = std::size_t(BitmapStride(w0));
                    for (int y = 0; y < h0; ++y) {
                        BYTE* row = source.Bits() + std::size_t(h0 - y - 1) * stride;
                        for (int x = 0; x < w0; ++x) {
                            int red = 0, green = 0, blue = 0;
                            ScanPixel(&loaded, x, y, red, green, blue);
                            // A 24-bit bitmap stores its bytes in the order blue, green, red.
                            row[3 * x] = BYTE(blue);
                            row[3 * x + 1] = BYTE(green);
                            row[3 * x + 2] = BYTE(red);
                        }
                    }
                    PFileCom->Stretch(w0, h0, source.Bits(), w, h, destination.Bits());
                    TBitmap fitted;
                    fitted.SetPixelFormat(pf24bit);
                    fitted.SetSize(w, h);
                    TCanvas* canvas = fitted.Canvas();
                    canvas->SetStretchBltMode(COLORONCOLOR);
                    // Both rectangles are w x h, so this call only copies the pixels that Stretch
                    // has already scaled.
                    StretchDIBits(canvas, 0, 0, w, h, 0, 0, w, h, destination.Bits(), destination.Header());
                    fitted.Changed();
                    // The old picture is removed and the empty control repainted before the bounds
                    // change, so the new size is never applied to the previous entry's picture.
                    Image->Picture()->Assign(nullptr);
                    Image->Repaint();
                    Image->SetBounds(Image->Left(), Image->Top(), w, h);
                    Image->Picture()->Bitmap()->Assign(&fitted);
                    shown = true;
                }
            }
        }
    }
    // Without memory for the fitted picture the slot shows none, never the
    // picture of the entry that was there before.
    if (!shown) Image->Picture()->Assign(nullptr);
    // Half of the unused space goes on each side: a picture 200 wide in a box of 330 starts 65
    // pixels in, plus the margin.
    const int margin = GetPositionDisplayRatio(30);
    Image->SetLeft((iWidth - w) / 2 + margin);
    Image->SetTop((iHeight - h) / 2 + margin);
    Image->Repaint();
    return true;
}

// Takes folder, page top and file patterns from NowMode, rebuilds the file list, and fills the
// cells from entry top onwards. The folder is listed again on each call, so added or deleted files
// show up at the next page change.
void TMf::DisplayAlbum()
{
    TWaitCursor wait;
    QString folder;
    int top = 0;
    QString patternText;
    const bool sceneMode = NowMode >= 0 && NowMode < kTopFolderSlots;
    if (sceneMode) {
        const int m = SelectMode[NowMode];
        folder = FixedToStr(TolvexJExePath) + TopItemsFirstDir[NowMode];
        if (m >= 0 && m < kTopFolderEntries) {
            // An empty directory name stands for the top folder itself, so no second separator is
            // added. File names are appended directly to folder below, which therefore has to end
            // in a separator.
            if (!TopItemsDir[NowMode][m].isEmpty()) folder += TopItemsDir[NowMode][m] + u'/';
            top = TopItemsSelectTop[NowMode][m];
        }
        patternText = QStringLiteral("*.qva");
    } else if (NowMode >= 100 && NowMode - 100 < kTopFolderSlots) {
        const int k = NowMode - 100;
        const int m = SelectListMode[k];
        folder = CheckSimImageFolder(k);
        if (m >= 0 && m < kSelectListModes) top = TopItemsListSelectTop[k][m];
        patternText = QStringLiteral("*.jpg;*.bmp");
    } else {
        // Modes outside 0 to 9 and 100 to 109, such as 999 for received images, leave the lists
        // and cells as they are.
        return;
    }
    const QStringList patterns = patternText.split(u';').mid(0, kMaxPatterns);
    // Ordinary files only; a scene whose thumbnail cannot be read is
    // left out. The answer per scene is kept while its size and time stay.
    ListBox->SetSorted(false);
    ListBox->Clear();
    QStringList names;
    for (const QString& pattern : patterns)
        for (const FileEntry& entry : ListFolder(folder, pattern, EntryKind::Files)) {
            if (entry.hidden) continue;
            if (sceneMode) {
                // For a path not seen before, the hash inserts an entry with size -1, which no
                // real file has, so the thumbnail is read the first time. The reference is valid
                // only until the next insertion into the hash.
                AlbumReadableEntry& known = AlbumReadableCache[entry.path];
                if (known.size != entry.size || known.modTime != entry.modTime) {
                    known.size = entry.size;
                    known.modTime = entry.modTime;
                    known.readable = CheckAlbumImage(folder + entry.name);
                }
                // Unreadable scenes are dropped before the ordering, so they take no cell and do
                // not shift the page tops.
                if (!known.readable) continue;
            }
            names.push_back(entry.name);
        }
    // The platform's case-insensitive name order (FileNameLess), which
    // also mixes the hits of several patterns.
    std::stable_sort(names.begin(), names.end(), FileNameLess);
    // Titles and "@" number keys, ordered by key.
    const std::vector<AtNameEntry> ordered = OrderAtNames(names, AtNameKind::File);
    // Both lists are filled in the same order, so one index gives the file name in ListBox and its
    // title in ListBox2. Sorting either list on its own would pair titles with the wrong files.
    ListBox->Clear();
    ListBox2->Clear();
    for (const AtNameEntry& e : ordered) {
        ListBox->Add(e.name);
        ListBox2->Add(e.title);
    }
    const int count = ListBox->Count();
    const int margin = GetPositionDisplayRatio(26);
    const int bottom = GetPositionDisplayRatio(74);
    const int boxWidth = GetPositionDisplayRatio(330);
    const int boxHeight = GetPositionDisplayRatio(248);
    const std::array<AlbumSlot, kAlbumSlots> cells = AlbumSlots(*this);
    for (int s = 0; s < kAlbumSlots; ++s) {
        const AlbumSlot& slot = cells[std::size_t(s)];
        // With top = 6 and 8 entries, cells 0 and 1 show entries 6 and 7, and the other four are
        // cleared.
        const int e = top + s;
        if (e >= 0 && e < count) {
            QString title = ListBox2->Strings(e);
            if (SetAlbumImage(folder + ListBox->Strings(e), slot.image, boxWidth, boxHeight)) {
                // A damaged entry on an earlier page may have disabled this control, so success
                // has to enable it again.
                slot.image->SetEnabled(true);
            } else {
                // Saved images are not checked while listing, and a scene may rest on a remembered
                // answer, so a failed read can first appear here. The entry keeps its cell and
                // title but cannot be clicked.
                title += DamagedMark(WindowsLanguage);
                slot.image->Picture()->Assign(nullptr);
                slot.image->SetEnabled(false);
            }
            slot.label->SetCaption(title);
            // Only the size changes; the caption keeps its colour.
            TFont font;
            font.Style = unsigned(fsBold);
            // A font size must stay positive even when the display ratio scales it down to
            // nothing.
            font.SetSize(std::max(1, GetPositionDisplayRatio(15)));
            slot.label->setFont(font.ToQFont());
            slot.label->SetBounds(margin, slot.face->Height() - bottom, slot.face->Width() - 2 * margin, 20);
            slot.label->Repaint();
        } else {
            // Cells past the last entry are emptied, or they would still show the previous page.
            slot.label->SetCaption(QString());
            slot.label->Repaint();
            slot.image->Picture()->Assign(nullptr);
            slot.image->Repaint();
        }
    }
}
