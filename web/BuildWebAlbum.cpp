// The web catalogue's album: the series' item list "WQsum2.txt", a page of
// thumbnails (12) or text cells (48), the mark of textures already present,
// the page buttons and the selection of cells.

#include "web/BuildWeb.h"

#include "common/FileCom.h"
#include "common/WaitCursor.h"
#include "files/FileAc.h"
#include "mainwindow/Main.h"
#include "platform/AnsiCodec.h"
#include "platform/Paths.h"
#include "web/WebState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>

namespace {

QColor FaceColour() { return ColorToQColor(clBtnFace); }

// Lines as text mode reads them, without their line feeds.
QList<QByteArray> ItemLines(QByteArray bytes)
{
    bytes.replace("\r\n", "\n");
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// The address without the part from its last "." on, then ext.
QString WithExtension(const QString& address, const QString& ext)
{
    return ChangeFileExt(address, ext);
}

}  // namespace

// Turns the list into items in file order, starting at the second line because the first is a
// header. Nothing is filtered here: a line with missing fields still yields an item, and the
// caller decides whether its names are usable.
std::vector<TCatalogueItem> ParseCatalogueItems(const QByteArray& bytes)
{
    std::vector<TCatalogueItem> items;
    const QList<QByteArray> lines = ItemLines(bytes);
    TFileCom com;
    for (qsizetype n = 1; n < lines.size(); ++n) {
        QString line = AnsiDecode(lines[n]);
        // The field reader works on zero-terminated UTF-16 in a buffer it may change, hence the
        // copy with its own terminator. The field buffer is as long as the whole line, so no
        // single field can outgrow it.
        std::u16string buffer(reinterpret_cast<const char16_t*>(line.utf16()), line.size());
        buffer.push_back(u'\0');
        std::u16string field(buffer.size(), u'\0');
        TCatalogueItem item;
        QString* targets[] = {&item.Base, &item.Thumbnail, &item.Texture};
        for (QString* target : targets) {
            // The same field buffer serves the three fields in turn. Zeroing it first keeps the
            // tail of a longer earlier field out of a shorter one.
            std::fill(field.begin(), field.end(), u'\0');
            com._wLineDataCommaGet(buffer.data(), field.data());
            *target = QString::fromUtf16(field.c_str());
        }
        items.push_back(item);
    }
    return items;
}

// Both results are cleared first, so a record with fewer than five lines leaves them empty instead
// of keeping the caller's old text. The cut is made on the raw bytes before decoding, because the
// limit counts bytes and not characters.
void ReadCatalogueRecord(const QByteArray& bytes, QString& mark, QString& info)
{
    mark.clear();
    info.clear();
    QByteArray text = bytes;
    text.replace("\r\n", "\n");
    const QList<QByteArray> lines = text.split('\n');
    // Lines 5 and 6, cut at byte 20 even inside a double-byte character.
    if (lines.size() > 4) mark = AnsiDecode(lines[4].left(20));
    if (lines.size() > 5) info = AnsiDecode(lines[5].left(20));
}

// Scales the longer side to 128 and centres the shorter one; smaller pictures are enlarged as
// well. A 100 x 200 picture gets width 100 * 128 / 200 = 64 and left 64 - 32 = 32, with the full
// height. Square pictures, and sizes of zero or less, keep the default 128 x 128 at 0, 0.
TThumbFit FitThumbnail(int w, int h)
{
    TThumbFit fit;
    if (w <= 0 || h <= 0) return fit;
    if (w < h) {
        fit.Width = static_cast<int>(static_cast<float>(w) * 128.0f / static_cast<float>(h));
        fit.Left = 64 - fit.Width / 2;
    } else if (h < w) {
        fit.Height = static_cast<int>(static_cast<float>(h) * 128.0f / static_cast<float>(w));
        fit.Top = 64 - fit.Height / 2;
    }
    return fit;
}

// Mixes pure red into the picture by the mark's strength a and clips whatever falls outside the
// picture. With a = 128 a grey pixel of 100 becomes red (100 * 128 + 129 * 255) / 256 = 178, green
// and blue 50.
void BlendCatalogueMark(QImage& picture, const QImage& mark, int x, int y)
{
    for (int my = 0; my < mark.height(); ++my) {
        const int py = y + my;
        if (py < 0 || py >= picture.height()) continue;
        for (int mx = 0; mx < mark.width(); ++mx) {
            const int px = x + mx;
            if (px < 0 || px >= picture.width()) continue;
            const int a = qRed(mark.pixel(mx, my));
            if (a <= 0) continue;
            const QRgb p = picture.pixel(px, py);
            // The extra 1 in (a + 1) lets full strength reach exactly 255. The sum stays below 256
            // * 256 even for red 255, so no clamping is needed.
            const int r = (qRed(p) * (256 - a) + (a + 1) * 255) / 256;
            const int g = qGreen(p) * (256 - a) / 256;
            const int b = qBlue(p) * (256 - a) / 256;
            picture.setPixel(px, py, qRgb(r, g, b));
        }
    }
}

// Draws white on black because BlendCatalogueMark reads the red channel as strength: black leaves
// the picture alone, white turns it red, and the grey antialiased edges blend softly.
QImage CatalogueMarkPicture(int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The ring is a fourteenth of the size but at least 2 pixels wide. The ellipse is inset by the
    // full pen width, so the half of the stroke lying outside its outline still fits into the
    // image.
    const qreal ring = std::max(2.0, size / 14.0);
    painter.setPen(QPen(Qt::white, ring));
    painter.drawEllipse(QRectF(ring, ring, size - 2 * ring, size - 2 * ring));
    QFont font = TFont().ToQFont();
    font.setPixelSize(size / 2);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("済"));
    return image;
}

// Builds two paths from one selection: the local one from the display names in the boxes, the web
// one from the service's folder names in the parallel lists. Both end in "/", so callers append
// file names directly. On false neither output has been changed.
bool TBuildWebForm::SeriesFolders(QString& local, QString& webPath) const
{
    if (SimNameComboBox->Count() == 0 || MakerComboBox->Count() == 0 || SeriesComboBox->Count() == 0) return false;
    const int c = std::max(0, SimNameComboBox->ItemIndex());
    const int m = std::max(0, MakerComboBox->ItemIndex());
    const int s = std::max(0, SeriesComboBox->ItemIndex());
    // The boxes and the lists are separate containers indexed alike; this check keeps an index
    // from a box from running past its list.
    if (c >= SimNameListBox.size() || m >= MakerListBox.size() || s >= SeriesListBox.size()) return false;
    const QString names[] = {SimNameComboBox->Strings(c), MakerComboBox->Strings(m), SeriesComboBox->Strings(s)};
    for (const QString& name : names)
        if (!CatalogueNameUsable(name)) return false;
    QString joined;
    // Even names that pass singly are joined through ConfinePath, so that the result has to stay
    // below the texture folder.
    if (!ConfinePath(TextureRoot(), names[0] + u'/' + names[1] + u'/' + names[2], joined)) return false;
    local = joined + u'/';
    webPath = Mf->WebTexturePath + SimNameListBox[c] + u'/' + MakerListBox[m] + u'/' + SeriesListBox[s] + u'/';
    return true;
}

// Makes the full 48 cells once; both display modes share them and AlbumPanelDisplay moves them to
// the mode's layout. Cells run in rows of four: cell 5 is column 1, row 1, at left 158 and top
// 198.
void TBuildWebForm::MakeAlbumControls()
{
    if (controlsMade_) return;
    controlsMade_ = true;
    for (int k = 0; k < kCells; ++k) {
        TPanel* panel = new TPanel(BasePanel);
        panel->SetBounds((k % 4) * 150 + 8, (k / 4) * 190 + 8, 145, 185);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->Hide();
        AlbumPanel[k] = panel;
        TShape* frame = new TShape(panel);
        frame->SetBounds(2, 24, 141, 144);
        frame->Brush.Style = bsClear;
        frame->Pen.Color = clBtnFace;
        frame->Pen.Width = 3;
        // The Tag carries the cell number. Frame and picture of a cell have the same one, and
        // AlbumClick relies on it to find the cell.
        frame->Tag = k;
        frame->OnMouseDown = std::bind_front(&TBuildWebForm::AlbumMouseDown, this);
        AlbumPaImg[k] = frame;
        AlbumLabel[k] = new TLabel(panel);
        AlbumLabel[k]->SetBounds(8, 8, 129, 17);
        TImage* image = new TImage(panel);
        image->SetBounds(8, 32, 128, 128);
        image->Tag = k;
        image->OnClick = std::bind_front(&TBuildWebForm::AlbumClick, this);
        AlbumImage[k] = image;
        AlbumLSize[k] = new TLabel(panel);
        AlbumLSize[k]->SetBounds(8, 170, 129, 12);
        AlbumLSize[k]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        AlbumSelect[k] = false;
    }
    for (int j = 0; j < kPageButtons; ++j) {
        TSpeedButton* button = new TSpeedButton(PagePagePanel);
        button->SetBounds(j * 16, 0, 16, 25);
        button->setAutoRaise(true);
        button->Tag = j;
        button->Hide();
        button->OnClick = std::bind_front(&TBuildWebForm::PageSpeedBtnClick, this);
        PageSpeedBtn[j] = button;
    }
}

// A Qt parent deletes its children, so deleting the panel first would leave the other four
// pointers dangling. Clearing the pointers and the flag lets later calls notice that the cells are
// gone and allows MakeAlbumControls to build them again.
void TBuildWebForm::FreeAlbumControls()
{
    if (!controlsMade_) return;
    controlsMade_ = false;
    for (int k = 0; k < kCells; ++k) {
        // The cell's children before its panel.
        delete AlbumPaImg[k];
        delete AlbumLabel[k];
        delete AlbumImage[k];
        delete AlbumLSize[k];
        delete AlbumPanel[k];
        AlbumPaImg[k] = nullptr;
        AlbumLabel[k] = nullptr;
        AlbumImage[k] = nullptr;
        AlbumLSize[k] = nullptr;
        AlbumPanel[k] = nullptr;
    }
    for (TSpeedButton*& button : PageSpeedBtn) {
        delete button;
        button = nullptr;
    }
}

// The maximum is kept at 1 or more so the range is never empty; with nothing to transfer the bar
// stays hidden. The caller must call ProgressStep once per announced transfer, including those it
// skips, for the bar to reach its end.
void TBuildWebForm::ProgressStart(int total)
{
    TransferProgressBar->SetMin(0);
    TransferProgressBar->SetMax(std::max(1, total));
    TransferProgressBar->SetPosition(0);
    TransferProgressBar->setVisible(total > 0);
}

void TBuildWebForm::ProgressStep() { TransferProgressBar->SetPosition(TransferProgressBar->Position() + 1); }

void TBuildWebForm::ProgressEnd() { TransferProgressBar->Hide(); }

// Reloads the current page from the service: the series' item list first, then the files of the
// items on this page only. AlbumPage and AlbumDispMax must be set before the call. The six lists
// are parallel, with the same index for the same item, and are rebuilt here each time.
void TBuildWebForm::ShowAlbumImage()
{
    if (!controlsMade_) return;
    TWaitCursor wait;
    FileNameListBox.clear();
    AlbumSumListBox.clear();
    AlbumNameListBox.clear();
    AlbumLocalListBox.clear();
    AlbumNumbListBox.clear();
    AlbumInfoListBox.clear();
    for (int k = 0; k < kCells; ++k) {
        AlbumSelect[k] = false;
        AlbumPanel[k]->Hide();
        AlbumPaImg[k]->Pen.Color = clBtnFace;
        AlbumPaImg[k]->update();
    }
    DownLoadBtn->SetEnabled(false);

    const QString noItems = QStringLiteral("建材Ｗｅｂ：接続 ファイル総数=0");
    QString local, webPath;
    if (!SeriesFolders(local, webPath)) {
        // An empty box (or a name that cannot be a folder): nothing to show.
        SetCaption(noItems);
        return;
    }
    // Noted before the first transfer, while it can still be told whether the folder was there
    // already. CancelBitBtnClick later removes the noted folders that received no texture.
    if (!DirectoryExists(local)) CreateFolderListBox.append(local);
    AlbumPathName = local;

    const QString base = Mf->WebHttpAddrName + webPath;
    if (!Mf->HttpRequestFile(base + QStringLiteral("WQsum2.txt"), AlbumPathName + QStringLiteral("WQsum2.txt"))) {
        SetCaption(noItems);
        return;
    }
    QFile list(ResolvePath(AlbumPathName + QStringLiteral("WQsum2.txt")));
    if (list.open(QIODevice::ReadOnly)) {
        for (const TCatalogueItem& item : ParseCatalogueItems(list.readAll())) {
            // An item with an unusable name is dropped before anything is appended, so the
            // parallel lists keep equal lengths.
            if (!CatalogueNameUsable(item.Base) || !CatalogueWebFieldUsable(item.Thumbnail) ||
                !CatalogueWebFieldUsable(item.Texture)) {
                Mf->DebugString(QStringLiteral("BuildWeb: item left out: ") + item.Base);
                continue;
            }
            FileNameListBox.append(item.Base);
            AlbumLocalListBox.append(item.Base + QStringLiteral(".jpg"));
            AlbumSumListBox.append(item.Thumbnail);
            AlbumNameListBox.append(item.Texture);
            // Empty places for the record texts. They are filled further down, and only for items
            // of the shown page whose record can be read.
            AlbumNumbListBox.append(QString());
            AlbumInfoListBox.append(QString());
        }
    }
    const int count = static_cast<int>(FileNameListBox.size());
    const bool thumbnails = AlbumDispMax == 12;
    const int first = AlbumPage * AlbumDispMax;
    // With 30 items and 12 per page, page index 2 covers items 24 to 29: first is 24 and end is
    // min(36, 30) = 30. A page beyond the list gives end <= first, and the loop does not run.
    const int end = std::min(AlbumDispMax * (AlbumPage + 1), count);
    // A thumbnail page makes two transfers per item, picture and record; a text page fetches the
    // record alone.
    ProgressStart(std::max(0, end - first) * (thumbnails ? 2 : 1));
    int k = 0;
    for (int i = first; i < end; ++i) {
        SetCaption(QString::asprintf("建材Ｗｅｂ：接続 ファイル読み込み中=%d/%d", i, count));
        const QString thumbAddress = base + AlbumSumListBox[i];
        const QString itemBase = AlbumPathName + FileNameListBox[i];
        if (thumbnails) {
            // Stored as ".jpw" because DisplayInquireMark takes a ".jpg" of the item's name as the
            // downloaded texture.
            const bool got = Mf->HttpRequestFile(thumbAddress, itemBase + QStringLiteral(".jpw"));
            ProgressStep();
            if (!got) {
                // The record of this item is not requested, so its share of the bar is counted
                // here.
                ProgressStep();
                continue;
            }
        }
        // The result is not checked: a record that cannot be opened afterwards simply leaves both
        // texts of the item empty.
        Mf->HttpRequestFile(WithExtension(thumbAddress, QStringLiteral(".QS2")), itemBase + QStringLiteral(".qs2"));
        ProgressStep();
        QFile record(ResolvePath(itemBase + QStringLiteral(".qs2")));
        if (record.open(QIODevice::ReadOnly))
            ReadCatalogueRecord(record.readAll(), AlbumNumbListBox[i], AlbumInfoListBox[i]);
        AlbumPanelDisplay(k, i);
        // A thumbnail that cannot be read leaves no cell: the next item takes it.
        if (AlbumPanel[k]->Visible()) ++k;
    }
    ProgressEnd();
    SetCaption(QString::asprintf("建材Ｗｅｂ：接続 ファイル総数=%d", count));
    // Rounds up to whole pages: 12 items at 12 per page give 11 / 12 + 1 = 1, 13 items give 2.
    // DisplayPageControl reads this value, so it has to be set first.
    AlbumTotalPage = (count - 1) / AlbumDispMax + 1;
    if (count == 0) AlbumTotalPage = 1;
    DisplayPageControl();
    PagePanel->Show();
}

// Draws item i into cell k in the current mode. ShowAlbumImage uses it to fill a page, and
// DownLoadBtnClick calls it again after a successful download so that the mark appears. Indices
// out of range are ignored.
void TBuildWebForm::AlbumPanelDisplay(int k, int i)
{
    if (k < 0 || k >= kCells || i < 0 || i >= FileNameListBox.size()) return;
    TPanel* panel = AlbumPanel[k];
    TImage* image = AlbumImage[k];
    TBitmap* bitmap = image->Picture()->Bitmap();
    const bool thumbnails = AlbumDispMax == 12;
    QImage source;
    if (thumbnails) {
        // Position and size are set on each call because the cell may last have been laid out for
        // the other mode. Left and width are the same in both and stay as made.
        panel->SetTop((k / 4) * 190 + 8);
        panel->SetHeight(185);
        AlbumPaImg[k]->SetBounds(2, 24, 141, 144);
        image->SetBounds(8, 32, 128, 128);
        bitmap->SetSize(128, 128);
        // The thumbnail as the album stored it.
        TBitmap loaded;
        TFileAc loader;
        if (!loader.ViewJPGLoadFromFile(AlbumPathName + FileNameListBox[i] + QStringLiteral(".jpw"), &loaded) ||
            loaded.Empty()) {
            Mf->DebugString(QStringLiteral("BuildWeb: thumbnail unreadable: ") + FileNameListBox[i]);
            // The hidden panel is the signal to ShowAlbumImage that this cell was not used.
            panel->Hide();
            return;
        }
        source = loaded.Image();
    } else {
        // Twelve text rows take the room of three thumbnail rows: the last one starts at 11 * 47 +
        // 8 = 525 and ends at 567, against 573 for thumbnails.
        panel->SetTop((k / 4) * 47 + 8);
        panel->SetHeight(42);
        AlbumPaImg[k]->SetBounds(1, 1, 143, 39);
        image->SetBounds(5, 5, 135, 31);
        bitmap->SetSize(135, 31);
    }
    QImage& picture = bitmap->Image();
    {
        // The painter lives only in this inner block. It has to be finished before
        // DisplayInquireMark changes the pixels of the same image directly.
        QPainter painter(&picture);
        if (thumbnails) {
            // Wipes what the cell showed before and colours the bars beside a picture that is not
            // square.
            painter.fillRect(0, 0, 128, 128, FaceColour());
            const TThumbFit fit = FitThumbnail(source.width(), source.height());
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRect(fit.Left, fit.Top, fit.Width, fit.Height), source);
        } else {
            painter.fillRect(0, 0, 140, 37, FaceColour());
            painter.setPen(Qt::black);
            painter.setFont(TFont().ToQFont());
            // A text point in Qt is the baseline, so the font's ascent is added to put the top of
            // the text at 6.
            painter.drawText(QPoint(8, 6 + painter.fontMetrics().ascent()), AlbumNumbListBox[i]);
        }
    }
    // The mark goes on top of the finished picture, and before Changed and Repaint, so that they
    // already cover it.
    DisplayInquireMark(k, i);
    bitmap->Changed();
    image->Repaint();
    AlbumLabel[k]->SetCaption(AlbumNumbListBox[i]);
    // In text mode a top of 100 lies below the 42 high panel, so this label is cut off; the text
    // has been painted into the picture instead.
    AlbumLabel[k]->SetBounds(8, thumbnails ? 8 : 100, 129, 17);
    AlbumLSize[k]->SetCaption(AlbumInfoListBox[i]);
    AlbumLSize[k]->SetBounds(8, 170, 129, 12);
    panel->Show();
    panel->Repaint();
}

// Blends the mark into the cell's picture when the texture lies in the series folder. It only adds
// to the pixels, so AlbumPanelDisplay has to redraw the cell before each call; a second call on
// the same drawing would deepen the mark.
void TBuildWebForm::DisplayInquireMark(int k, int i)
{
    if (k < 0 || k >= kCells || i < 0 || i >= FileNameListBox.size()) return;
    const QString wanted = FileNameListBox[i] + QStringLiteral(".jpg");
    // Exactly this name, case and all: the resolver would match any case.
    const QFileInfo info(QDir(AlbumPathName).filePath(wanted));
    bool present = false;
    // The listing returns names as they are spelled on disk. A plain existence test would also
    // accept another spelling where the file system ignores case.
    const QStringList names =
        QDir(AlbumPathName).entryList({QStringLiteral("*.jpg")}, QDir::Files | QDir::CaseSensitive);
    present = names.contains(wanted) && info.isFile() && !info.isHidden();
    if (!present) return;
    const bool thumbnails = AlbumDispMax == 12;
    TImage* mark = thumbnails ? DownLoadImage : DownLoadSmallImage;
    const QImage& markPicture = mark->Picture()->Bitmap()->Image();
    QImage& picture = AlbumImage[k]->Picture()->Bitmap()->Image();
    // The large mark is centred, a 64 pixel one at 32, 32. The small one sits at the right of the
    // text strip.
    if (thumbnails)
        BlendCatalogueMark(picture, markPicture, (128 - markPicture.width()) / 2, (128 - markPicture.height()) / 2);
    else
        BlendCatalogueMark(picture, markPicture, 100, 1);
}

// Shows up to ten page buttons as a window around the current page, which becomes the fifth button
// where there is room. Of 20 pages, page index 7 gives first = 3 and buttons 4 to 13; index 16 is
// near the end and gives 11 to 20.
void TBuildWebForm::DisplayPageControl()
{
    if (!controlsMade_) return;
    int first = AlbumPage - 4;
    if (AlbumPage + 5 >= AlbumTotalPage) first = AlbumTotalPage - 10;
    // Catches both the first pages, where AlbumPage - 4 is negative, and totals below ten.
    if (first < 0) first = 0;
    const int n = std::min(AlbumTotalPage, kPageButtons);
    for (TSpeedButton* button : PageSpeedBtn) button->Hide();
    // Centres a short row in the 160 pixels of ten buttons: three buttons start at (160 - 48) / 2
    // = 56.
    const int offset = n < kPageButtons ? (160 - 16 * n) / 2 : 0;
    for (int j = 0; j < n; ++j) {
        TSpeedButton* button = PageSpeedBtn[j];
        const int number = first + j + 1;
        // PageSpeedBtnClick reads the page back from this caption, so it must remain a plain
        // number.
        button->SetCaption(QString::number(number));
        QFont font = button->font();
        const bool current = number == AlbumPage + 1;
        font.setBold(current);
        font.setUnderline(!current);
        button->setFont(font);
        button->SetLeft(j * 16 + offset);
        button->Show();
    }
    const int count = static_cast<int>(FileNameListBox.size());
    PageIndexLabel->SetCaption(QStringLiteral("全") + QString::number(count) + QStringLiteral("件") +
                               QStringLiteral("（") + QString::number(AlbumPage + 1) + QStringLiteral(" / ") +
                               QString::number(AlbumTotalPage) + QStringLiteral("ページ）"));
    PageIndexLabel->adjustSize();
    PageBeforeBtn->SetEnabled(AlbumPage >= 1);
    // Enabled only if an item exists beyond this page: with 24 items at 12 per page, page index 1
    // tests 24 < 24 and is the last.
    PageNextBtn->SetEnabled(AlbumDispMax * (AlbumPage + 1) < count);
}

// Requires a real selection, although SeriesFolders would fall back to entry 0. The page restarts
// at 0 because the old number belonged to the previous list.
void TBuildWebForm::SearchBtnClick(TObject*)
{
    if (SeriesComboBox->ItemIndex() < 0) return;
    AlbumPage = 0;
    ShowAlbumImage();
}

void TBuildWebForm::ThumbnailCheckBoxClick(TObject*)
{
    AlbumPage = 0;
    // These two values also serve as the mode switch: the drawing code tests for 12 to choose
    // thumbnails. The page is reset because the same page number covers other items at the other
    // size.
    AlbumDispMax = ThumbnailCheckBox->Checked() ? 12 : 48;
    ShowAlbumImage();
    FocusDummy();
}

void TBuildWebForm::PageSpeedBtnClick(TObject* Sender)
{
    auto* button = dynamic_cast<TSpeedButton*>(Sender);
    if (!button) return;
    // Captions count from 1, AlbumPage from 0. A caption that is no number converts to 0, and the
    // resulting -1 is raised to the first page.
    AlbumPage = button->Caption().toInt() - 1;
    if (AlbumPage < 0) AlbumPage = 0;
    // Counted before ShowAlbumImage, which empties the list at its start.
    const int count = static_cast<int>(FileNameListBox.size());
    PageBeforeBtn->SetEnabled(AlbumPage >= 1);
    PageNextBtn->SetEnabled(AlbumDispMax * (AlbumPage + 1) < count);
    ShowAlbumImage();
}

void TBuildWebForm::PageBeforeBtnClick(TObject*)
{
    if (AlbumPage > 0) {
        --AlbumPage;
        if (AlbumPage == 0) PageBeforeBtn->SetEnabled(false);
        ShowAlbumImage();
        PageNextBtn->SetEnabled(true);
    }
    FocusDummy();
}

// Moves on only if the next page has at least one item, so AlbumPage cannot run past the end of
// the list.
void TBuildWebForm::PageNextBtnClick(TObject*)
{
    const int count = static_cast<int>(FileNameListBox.size());
    if ((AlbumPage + 1) * AlbumDispMax < count) {
        ++AlbumPage;
        ShowAlbumImage();
        PageBeforeBtn->SetEnabled(true);
    }
    FocusDummy();
}

// Toggles the cell of the sender, for clicks on the picture as well as on the frame. The selection
// is shown by the frame colour alone; clBtnFace stands for not selected.
void TBuildWebForm::AlbumClick(TObject* Sender)
{
    auto* control = dynamic_cast<TControl*>(Sender);
    if (!control || control->Tag < 0 || control->Tag >= kCells) return;
    const int k = control->Tag;
    AlbumSelect[k] = !AlbumSelect[k];
    AlbumPaImg[k]->Pen.Color = AlbumSelect[k] ? QColorToColor(palette().color(QPalette::Highlight)) : clBtnFace;
    AlbumPaImg[k]->update();
    bool any = false;
    // The selection is counted afresh over the cells of the current mode, so the download button
    // goes off again when the last one is deselected.
    for (int j = 0; j < AlbumDispMax && j < kCells; ++j) any = any || AlbumSelect[j];
    DownLoadBtn->SetEnabled(any);
}

// Button, shift state and position are ignored; a press on the frame acts like a click on the
// picture.
void TBuildWebForm::AlbumMouseDown(TObject* Sender, TMouseButton, TShiftState, int, int) { AlbumClick(Sender); }
