// The search bar of the simulation screen: colour search over the pages of
// the current palette group, texture search through the current folder and
// the folders below it, the stop button, and the multi-field searches.

#include "catalogue/SearchLogic.h"
#include "catalogue/StripLogic.h"
#include "mainwindow/Main.h"
#include "common/ZenHan.h"

#include "common/WaitCursor.h"
#include "files/FileAc.h"
#include "platform/Dialogs.h"
#include "platform/InputGuard.h"
#include "platform/Strings.h"

#include <QEventLoop>
#include <QMetaObject>

#include <algorithm>
#include <thread>
#include <utility>

// Runs the searches of the simulation screen and leaves their hits in TMf members for the strip to
// show. The search button's handler picks the search by NowColTexMode: colours are searched at
// once, textures by a walk on a worker thread while a nested event loop serves the window. The
// stop button and that walk share TextureSearchStopRequested, which the walk polls;
// TextureSearchRunning tells the handlers that a walk is under way. SimSearchStop undoes search
// mode. The two multi-field searches work apart from this and leave sorted results in
// SearchColPage and SearchTexPage.
ShortcutRoots TreeShortcutRoots(const TMf& mf);

namespace {

// False leaves out untouched, so callers must skip the texture. The walk also calls this on its
// worker thread, so it must not touch any control.
bool ReadMaterialTexts(const QString& texture, MaterialTexts& out)
{
    if (!PFileAc) return false;
    constexpr int kTextLength = 101;
    int size = 0;
    int direct = 0;
    char16_t maker[kTextLength] = {}, name[kTextLength] = {}, mark[kTextLength] = {}, price[kTextLength] = {},
             info[kTextLength] = {};
    // One length is passed for all five buffers, so they must keep the same size.
    if (!PFileAc->LoadMatSize(texture, kTextLength, size, direct, maker, name, mark, price, info)) return false;
    out = {FixedToStr(maker), FixedToStr(name), FixedToStr(mark), FixedToStr(price), FixedToStr(info)};
    return true;
}

}  // namespace

void TMf::SimSearchColorImageMouseDown(TObject*, TMouseButton, TShiftState, int, int)
{
    if (!SimSearchEdit) return;
    // The search button reads the field's text only while the field is visible, so this click is
    // what makes a search possible.
    SimSearchEdit->Show();
    // Over the field pictures, so the typed text is seen.
    SimSearchEdit->BringToFront();
    SimSearchEdit->SetFocus();
}

void TMf::SimSearchTextureImageMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    SimSearchColorImageMouseDown(Sender, Button, Shift, X, Y);
}

// Searches on the calling thread and adds to the hits already held, whereas RunTextureSearchWalk
// replaces them. The limit is the room left: with 30 hits counted, the walk may add
// kTextureSearchMax - 30, and never less than 0 is passed.
void TMf::GetTexureFolderName(UnicodeString usFolder)
{
    const QString text = SimSearchEdit ? SimSearchEdit->Text() : QString();
    QStringList hits;
    TextureWalkLimits limits;
    limits.maxHits = std::max(0, kTextureSearchMax - TextureSearchCnt);
    WalkTextureSearch(usFolder, text, TreeShortcutRoots(*this), ReadMaterialTexts,
                      [this] { return TextureSearchStopRequested.load(); }, hits, limits);
    // The count, not the vector's size, tells how many names are valid. A new search sets the
    // count to 0 without emptying the vector, and this drops such leftovers before the new names
    // go in.
    TextureSearchFileName.resize(TextureSearchCnt);
    for (const QString& h : hits) TextureSearchFileName.push_back(h);
    TextureSearchCnt = static_cast<int>(TextureSearchFileName.size());
}

// Runs the texture walk off the window's thread; the window keeps painting
// and the stop button stays live until the walk ends. Every other control
// is kept from the user meanwhile.
void TMf::RunTextureSearchWalk(const QString& usFolder)
{
    // Text and roots are taken here, before the thread starts, because controls may be read only
    // on the window's thread.
    const QString text = SimSearchEdit ? SimSearchEdit->Text() : QString();
    const ShortcutRoots roots = TreeShortcutRoots(*this);
    QStringList hits;
    QEventLoop loop;
    const QList<QPointer<QWidget>> allowed = {QPointer<QWidget>(SimSearchStopImage)};
    TInputGuardScope guard(&allowed);
    // Set before the event loop runs, so that a press during the walk is seen as such: the search
    // button then returns at once and the stop button just raises its flag.
    TextureSearchRunning = true;
    // The lambda holds references to these locals and to usFolder, for which the search button
    // passes TextureFullPath itself. None of them may change or go away before the join.
    std::thread worker([&] {
        WalkTextureSearch(usFolder, text, roots, ReadMaterialTexts,
                          [this] { return TextureSearchStopRequested.load(); }, hits);
        // Queued, so the quit is carried out by the loop's own thread. If the walk ends before
        // exec starts, the quit waits in the queue; a direct call at that moment would be lost and
        // the loop would not end.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    // The worker may still be returning from its last call when the loop ends. hits may be read
    // only after the join, and a thread destroyed unjoined ends the program.
    worker.join();
    TextureSearchRunning = false;
    TextureSearchFileName.assign(hits.begin(), hits.end());
    TextureSearchCnt = static_cast<int>(TextureSearchFileName.size());
}

void TMf::SimSearchGoImageMouseDown(TObject*, TMouseButton, TShiftState, int, int)
{
    // The walk's nested event loop can deliver another search request, such as Enter in the field,
    // while the first is still on the stack.
    if (TextureSearchRunning) return;
    TWaitCursor wait;
    ColorSearchCnt = 0;
    TextureSearchCnt = 0;
    // A hidden field counts as empty text, which leads to leaving search mode below.
    const QString text = SimSearchEdit && SimSearchEdit->Visible() ? SimSearchEdit->Text() : QString();
    bool textureSearched = false;
    if (text.isEmpty()) {
        SimSearchStop();
        DisplayColTexImage(true);
        return;
    }
    if (IsColorLikeMode(NowColTexMode)) {
        const int group = std::clamp(OperGroup, 0, kPaletteGroups - 1);
        const ColorSearchResult r = SearchColorCells(SelCol[group], text);
        ColorSearchCnt = static_cast<int>(r.page.size());
        for (int j = 0; j < ColorSearchCnt; ++j) {
            ColorSearchPage[j] = r.page[j];
            ColorSearchNumb[j] = r.cell[j];
        }
        ColorPageCnt = 1;
        // With pages 2 and 5 in distinctPages, ColorPageCnt becomes 2 and both arrays start with
        // 2, 5. ColorDispPageSearch is zero after that, while ColorDispPage keeps its older
        // entries beyond the count. Without hits the count stays 1 and both arrays are left alone.
        if (ColorSearchCnt > 0) {
            std::fill(std::begin(ColorDispPageSearch), std::end(ColorDispPageSearch), 0);
            ColorPageCnt = static_cast<int>(r.distinctPages.size());
            for (int n = 0; n < ColorPageCnt; ++n) ColorDispPageSearch[n] = r.distinctPages[n];
            for (int n = 0; n < ColorPageCnt; ++n) ColorDispPage[n] = ColorDispPageSearch[n];
        }
        if (ColScrollBar) ColScrollBar->SetPosition(0);
    } else if (NowColTexMode == kModeTexture || NowColTexMode == kModeGroundPanel) {
        // A request left over from before would end the new walk at its first poll.
        TextureSearchStopRequested = false;
        if (FolderTransparentImage) {
            FolderTransparentImage->Show();
            FolderTransparentImage->BringToFront();
        }
        if (TreeScrollImage) TreeScrollImage->SetEnabled(false);
        if (SimSearchStopImage) SimSearchStopImage->Show();
        RunTextureSearchWalk(TextureFullPath);
        if (TextureSearchStopRequested) {
            // The stop button was pressed during the walk: no search mode.
            TextureSearchStopRequested = false;
            // TextureSearchRunning is false again by now, so this call does not raise the stop
            // request anew.
            SimSearchStop();
            DisplayColTexImage(true);
            return;
        }
        // The hits take the place of the folder's own list that GetTextureFile put here.
        if (ListBoxMat) {
            ListBoxMat->Clear();
            for (int i = 0; i < TextureSearchCnt; ++i) ListBoxMat->Add(TextureSearchFileName[i]);
        }
        TexturePageTop = 0;
        if (TexScrollBar) TexScrollBar->SetPosition(0);
        textureSearched = true;
    }
    if (SimSearchStopImage) SimSearchStopImage->Show();
    NowSearchMode = true;
    DisplayColTexImage(true);
    // An empty strip alone would not tell a search without hits from one
    // still to come.
    if (textureSearched && TextureSearchCnt == 0)
        MessageBox(this, QStringLiteral("「%1」を含むテクスチャは見つかりませんでした。").arg(text), DialogName,
                   MB_OK | MB_ICONINFORMATION | MB_TOPMOST);
}

void TMf::SimSearchStop()
{
    // Raised only during a walk, as nothing would consume the request otherwise.
    if (TextureSearchRunning) TextureSearchStopRequested = true;
    TexturePageTop = 0;
    if (TexScrollBar) TexScrollBar->SetPosition(0);
    if (FolderTransparentImage) FolderTransparentImage->Hide();
    if (TreeScrollImage) TreeScrollImage->SetEnabled(true);
    if (SimSearchEdit) SimSearchEdit->Hide();
    if (SimSearchStopImage) SimSearchStopImage->Hide();
    NowSearchMode = false;
    GetColorPageMax();
}

void TMf::SimSearchStopImageMouseDown(TObject*, TMouseButton, TShiftState, int, int)
{
    // During a walk the press only ends it; the search button's handler
    // then leaves search mode.
    if (TextureSearchRunning) {
        TextureSearchStopRequested = true;
        return;
    }
    TWaitCursor wait;
    SimSearchStop();
    DisplayColTexImage(true);
}

// Finds the palette pages of the current group with matching cells. Hits stay (page, cell) pairs
// until combined, so that the combination compares cells and not whole pages. Hits (3, 1), (3, 7)
// and (1, 0) then give pages 1, 3 and a count of 2.
void TMf::SearchColExpress(UnicodeString name, UnicodeString mark, UnicodeString info)
{
    using Hit = std::pair<int, int>;
    const int group = std::clamp(OperGroup, 0, kPaletteGroups - 1);
    std::vector<std::vector<Hit>> lists;
    auto collect = [&](const QString& text, auto field) {
        // An empty field adds no list at all; an empty list would instead stand for a text that
        // was found nowhere.
        if (text.isEmpty()) return;
        std::vector<Hit> hits;
        for (int j = 0; j < kPalettePages; ++j)
            for (int k = 0; k < kPaletteCells; ++k)
                if (field(SelCol[group][j], k).contains(text)) hits.emplace_back(j, k);
        lists.push_back(std::move(hits));
    };
    // Typed and stored names both pass through HanToZen to be compared in one form. Mark and info
    // are compared as they stand, letter case included.
    const QString wideName = HanToZen(name);
    collect(wideName, [](const SELCOL& p, int k) { return HanToZen(p.Name[k]); });
    collect(mark, [](const SELCOL& p, int k) { return p.Mark[k]; });
    collect(info, [](const SELCOL& p, int k) { return p.Info[k]; });
    SearchColPage.clear();
    for (const Hit& h : CombineSearchHits(lists, NowSearchCondition))
        if (std::find(SearchColPage.begin(), SearchColPage.end(), h.first) == SearchColPage.end())
            SearchColPage.push_back(h.first);
    std::sort(SearchColPage.begin(), SearchColPage.end());
    SearchColPageCnt = static_cast<int>(SearchColPage.size());
}

// Searches the textures now in ListBoxMat. The results are positions in that list, not pages, so
// they hold only until the list is refilled.
void TMf::SearchTexExpress(UnicodeString maker, UnicodeString name, UnicodeString mark, UnicodeString info)
{
    struct Record {
        int entry;
        MaterialTexts wide;
    };
    // Each file's texts are read and converted once here, rather than again for every field
    // searched.
    std::vector<Record> records;
    const int count = ListBoxMat ? ListBoxMat->Count() : 0;
    for (int i = 0; i < count; ++i) {
        MaterialTexts m;
        if (!ReadMaterialTexts(TextureFullPath + ListBoxMat->Strings(i), m)) continue;
        // The list position is kept because unreadable textures are skipped: if entry 1 of 0 ... 2
        // fails, the records carry 0 and 2. The price is not searched and stays empty.
        records.push_back({i, {HanToZen(m.maker), HanToZen(m.name), HanToZen(m.mark), QString(), HanToZen(m.info)}});
    }
    std::vector<std::vector<int>> lists;
    auto collect = [&](const QString& typed, auto matches) {
        if (typed.isEmpty()) return;
        const QString text = HanToZen(typed);
        std::vector<int> hits;
        for (const Record& r : records)
            if (matches(r.wide, text)) hits.push_back(r.entry);
        lists.push_back(std::move(hits));
    };
    // The maker must match as a whole; the other fields need only contain the text.
    collect(maker, [](const MaterialTexts& m, const QString& t) { return m.maker == t; });
    collect(name, [](const MaterialTexts& m, const QString& t) { return m.name.contains(t); });
    collect(mark, [](const MaterialTexts& m, const QString& t) { return m.mark.contains(t); });
    collect(info, [](const MaterialTexts& m, const QString& t) { return m.info.contains(t); });
    SearchTexPage = CombineSearchHits(lists, NowSearchCondition);
    std::sort(SearchTexPage.begin(), SearchTexPage.end());
    SearchTexPageCnt = static_cast<int>(SearchTexPage.size());
}

// Uses the controls without null checks, so all of them must have been created before this call.
void TMf::AttachTreeAndSearchEvents()
{
    FolderImage->OnMouseDown = std::bind_front(&TMf::FolderImageMouseDown, this);
    TreeScrollImage->OnMouseDown = std::bind_front(&TMf::TreeScrollImageMouseDown, this);
    TreeScrollImage->OnMouseMove = std::bind_front(&TMf::TreeScrollImageMouseMove, this);
    TreeScrollImage->OnMouseUp = std::bind_front(&TMf::TreeScrollImageMouseUp, this);
    SimSearchColorImage->OnMouseDown = std::bind_front(&TMf::SimSearchColorImageMouseDown, this);
    SimSearchTextureImage->OnMouseDown = std::bind_front(&TMf::SimSearchTextureImageMouseDown, this);
    SimSearchGoImage->OnMouseDown = std::bind_front(&TMf::SimSearchGoImageMouseDown, this);
    SimSearchStopImage->OnMouseDown = std::bind_front(&TMf::SimSearchStopImageMouseDown, this);
    // Enter in the search field runs the search as the button does.
    QObject::connect(SimSearchEdit, &QLineEdit::returnPressed, this,
                     [this] { SimSearchGoImageMouseDown(nullptr, mbLeft, TShiftState(), 0, 0); });
    // The same hidden state that SimSearchStop leaves, so the screen starts outside search mode.
    SimSearchEdit->Hide();
    SimSearchStopImage->Hide();
    FolderTransparentImage->Hide();
    // The arrow pictures are only copied into the scroll bar.
    TextureTreeScrollTopImage->Hide();
    TextureTreeScrollBottomImage->Hide();
}
