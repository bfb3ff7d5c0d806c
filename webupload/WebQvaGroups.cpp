// The scene upload dialog's scene groups: the list of groups in the working
// folder and the column in which the user ticks them, each group's web path
// file, the scene category index the service reads, and the report left on
// the desktop at the end of a run.

#include "webupload/WebQvaUpload.h"

#include "common/WaitCursor.h"
#include "mainwindow/Main.h"
#include "platform/AnsiCodec.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/ServiceSettings.h"
#include "platform/TextFile.h"
#include "webupload/WebQvaGroupFiles.h"
#include "webupload/WebUploadCommon.h"

#include <QSaveFile>

#include <algorithm>
#include <climits>
#include <random>
#include <vector>

namespace {

const QString kWorkingFolderName = QStringLiteral("ワーキング");
const QString kWebPathFileName = QStringLiteral("webpath.txt");
// Compared as text, this is greater than any fourteen-digit time before the year 3000, so
// SetWorkingFolder can tell groups without a web id from the others by one comparison.
const QString kNoWebId = QStringLiteral("30000000000000");
constexpr int kRowWidth = 190;
constexpr int kRowHeight = 32;
constexpr int kLowestWebId = 10000000;
constexpr int kHighestWebId = 99999999;
constexpr int kIdDrawLimit = 10000000;

// A group number part: every character a digit and the value an int.
bool GroupNumber(const QString& text, int& value)
{
    if (text.isEmpty()) return false;
    long long v = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') return false;
        v = v * 10 + (c.unicode() - u'0');
        // Checking after each digit stops long before v could overflow. On any false return value
        // is left as the caller set it.
        if (v > INT_MAX) return false;
    }
    value = static_cast<int>(v);
    return true;
}

// Characters 6 to 10 of an English folder name: its five digits.
QString GroupDigits(const QString& folderName_en)
{
    return folderName_en.mid(5, 5);
}

QString EnglishSceneName(const QString& digits, int count)
{
    // Digits "00012" and count 1 give "file00012_01". The count is padded to two digits, and a
    // count of 100 or more simply makes the name longer.
    return QString::asprintf("file%5s_%02d", digits.toUtf8().constData(), count);
}

QString WorkingFolderPath()
{
    return WebUploadProgramFolder() + kWorkingFolderName;
}

QString WebPathFilePath(const QString& group)
{
    return WorkingFolderPath() + u'/' + group + u'/' + kWebPathFileName;
}

// A white panel with a raised outer bevel, as the column's number and
// upload cells are.
TPanel* ColumnCell(QWidget* parent, int left, int top, int width, int tag, const TFont& font)
{
    auto* cell = new TPanel(parent);
    cell->SetBounds(left, top, width, kRowHeight);
    cell->Tag = tag;
    cell->SetColor(clWhite);
    cell->setFrameStyle(QFrame::Panel | QFrame::Raised);
    cell->setLineWidth(1);
    cell->SetFont(font);
    cell->SetVisible(true);
    return cell;
}

// The panel's caption, centred in it.
void SetCellCaption(TPanel* cell, const QString& caption)
{
    // A cell keeps one label: a second call finds the first one and only changes its bounds and
    // caption.
    auto* label = cell->findChild<TLabel*>();
    if (!label) {
        label = new TLabel(cell);
        label->setAlignment(Qt::AlignCenter);
        // Clicks on the caption go through to the panel beneath instead of ending at the label.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setFont(cell->font());
        label->setPalette(cell->palette());
    }
    label->SetBounds(0, 0, cell->Width(), cell->Height());
    label->SetCaption(caption);
    label->SetVisible(true);
}

// One group while the list is ordered.
struct GroupRecord {
    // The number after the last "@" of the folder name, or 9999 plus the group's place in the
    // listing when there is none.
    int key = 0;
    QString name;
    QString dir;
    QString time;
    QString scene;
};

QString TimeStamp(const QDateTime& t)
{
    const QDate d = t.date();
    const QTime c = t.time();
    // Fixed widths with leading zeros make text order equal time order, which the comparisons with
    // kNoWebId rely on. 5 March 2024, 09:07:02 gives "20240305090702".
    return QString::asprintf("%04d%02d%02d%02d%02d%02d", d.year(), d.month(), d.day(), c.hour(), c.minute(),
                             c.second());
}

}  // namespace

// --- web path file -----------------------------------------------------------

void TWebQvaUploadForm::SaveWebPathFile(const UnicodeString& usFolName_jp, const UnicodeString& usCategoryId,
                                        const UnicodeString& usFolderName_en, bool bUploadFlag)
{
    const QString path = WebPathFilePath(usFolName_jp);
    WebUploadLog(QStringLiteral("SaveWebPathFile usFileName=%1,%2").arg(path).arg(bUploadFlag ? 1 : 0));
    const QString time = bUploadFlag ? TimeStamp(WebPathClock ? WebPathClock() : QDateTime::currentDateTime())
                                     : kWebPathNeverUploaded;
    // Three lines in the order ReadWebPathLines expects: web id, English folder name, time. The
    // time is always written, with the placeholder standing for a group not uploaded, because the
    // reader takes any other third line as an upload.
    QByteArray bytes = AnsiEncode(usCategoryId, CodePage::CP932);
    bytes += "\r\n";
    bytes += AnsiEncode(usFolderName_en, CodePage::CP932);
    bytes += "\r\n";
    bytes += AnsiEncode(time, CodePage::CP932);
    // Through a temporary file, so a failed write keeps the group's old file.
    QSaveFile file(ResolvePath(path));
    if (!file.open(QIODevice::WriteOnly)) return;
    // Leaving without commit makes QSaveFile discard its temporary file.
    if (file.write(bytes) != bytes.size()) return;
    file.commit();
}

bool TWebQvaUploadForm::LoadWebPathFile(const UnicodeString& usFolName_jp, int& iNum, UnicodeString& usFolName_en,
                                        bool& bUploadFlag, UnicodeString& usUploadTime)
{
    // Set before opening, so a group without a file also comes back with -1 and an empty name.
    // bUploadFlag and usUploadTime are not touched then. A true result says only that the file
    // opened: an empty one gives true with iNum still -1.
    iNum = -1;
    usFolName_en.clear();
    TextFile file;
    if (!file.OpenRead(WebPathFilePath(usFolName_jp), CodePage::CP932)) return false;
    ReadWebPathLines(file, iNum, usFolName_en, bUploadFlag, usUploadTime);
    file.Close();
    return true;
}

// --- group list and column ---------------------------------------------------

void TWebQvaUploadForm::SetWorkingFolder()
{
    Label1->SetCaption(QStringLiteral("以下のファイル全てをアップロードします。%1")
                           .arg(Mf->WebUploadSortMode ? QStringLiteral("名前順") : QStringLiteral("更新日時順")));
    // The heading grows with its caption, as far as the column's header.
    Label1->resize(std::min(Label1->sizeHint().width(), Label2->x() - Label1->x()), Label1->height());

    // Names without an extension, sub-folders and plain files alike, in the
    // file system's case-insensitive order.
    ListBox1->SetSorted(false);
    ListBox1->Clear();
    SceneOverlapListBox->Clear();
    for (const FileEntry& e : ListFolder(WorkingFolderPath(), QStringLiteral("*."), EntryKind::All))
        ListBox1->Add(e.name);

    std::vector<GroupRecord> groups;
    // The count of accepted groups is bounded, not the list index, because the results go into
    // arrays of kMaxTopItems entries.
    for (int n = 0; n < ListBox1->Count() && static_cast<int>(groups.size()) < kMaxTopItems; ++n) {
        const QString name = ListBox1->Strings(n);
        if (name == u"." || name == u"..") continue;
        const int k = static_cast<int>(groups.size());
        GroupRecord g;
        g.dir = name;
        int id = -1;
        bool uploaded = false;
        QString time;
        LoadWebPathFile(name, id, g.scene, uploaded, time);
        // An id of -1 means there was no file or no first line. Such a group gets the high
        // placeholder, which puts it in the first part of the list when the sort mode is off.
        g.time = id == -1 ? kNoWebId : time;
        WebUploadLog(QStringLiteral("SetWorkingFolder TopItemsDir[%1]=%2,Time=%3,TopItemsScene[%1]=%4")
                         .arg(k)
                         .arg(name, g.time, g.scene));
        // "Kitchen@3" gives the name "Kitchen" and key 3. "Kitchen" has no "@", so mid(0) takes it
        // whole, and as the third group (k = 2) it gets key 10001. That places it after groups
        // with small numbers while keeping unnumbered groups in listing order. A leading "@" is
        // dropped and what follows counts as the name, not as a number.
        const qsizetype at = name.lastIndexOf(u'@');
        int number = 0;
        if (at > 0) {
            g.name = name.left(at);
            g.key = GroupNumber(name.mid(at + 1), number) ? number : k + 9999;
        } else {
            g.name = name.mid(at + 1);
            g.key = k + 9999;
        }
        groups.push_back(g);
    }

    // An exchange sort: the order it leaves among equal keys is the order
    // the groups have always been shown in.
    const int n = static_cast<int>(groups.size());
    // This sort is not stable, so a stable one would change the display. With A = 2, B = 2, C = 1
    // the first round swaps A and C, giving C, B, A, where a stable sort gives C, A, B.
    for (int i = 0; i < n - 1; ++i)
        for (int j = i + 1; j < n; ++j)
            if (groups[j].key < groups[i].key) std::swap(groups[i], groups[j]);

    TopItemsCnt = 0;
    // The three arrays are parallel: one index names the same group in each, and also its row in
    // the column.
    auto append = [&](const GroupRecord& g) {
        TopItemsName[TopItemsCnt] = g.name;
        TopItemsDir[TopItemsCnt] = g.dir;
        TopItemsScene[TopItemsCnt] = g.scene;
        ++TopItemsCnt;
    };
    if (Mf->WebUploadSortMode) {
        for (const GroupRecord& g : groups) append(g);
    } else {
        // Two passes over the sorted list put the groups without a web id first and the rest after
        // them. Key order holds within each part; the upload times themselves are not compared
        // with each other.
        for (const GroupRecord& g : groups)
            if (g.time >= kNoWebId) append(g);
        for (const GroupRecord& g : groups)
            if (g.time < kNoWebId) append(g);
    }
    // Clears what an earlier, longer list left behind the new end.
    for (int i = TopItemsCnt; i < kMaxTopItems; ++i) {
        TopItemsName[i].clear();
        TopItemsDir[i].clear();
        TopItemsScene[i].clear();
    }

    // English folder names that more than one group carries, each with the
    // column row of its first carrier. Groups without a name repeat nothing.
    for (int i = 0; i < TopItemsCnt; ++i) {
        const QString& scene = TopItemsScene[i];
        if (scene.isEmpty()) continue;
        bool repeated = false;
        for (int j = i + 1; j < TopItemsCnt && !repeated; ++j) repeated = TopItemsScene[j] == scene;
        if (!repeated) continue;
        bool listed = false;
        for (int e = 0; e < SceneOverlapListBox->Count() && !listed; ++e)
            listed = SceneOverlapListBox->Strings(e).left(10) == scene;
        // An entry looks like "scene00012,3". The readers cut it by position: characters 0 to 9
        // are the name, 5 to 9 its digits, and the row starts at 11. That works because
        // IsEnglishFolderName lets only ten-character names through. With carriers in rows 1, 4
        // and 6 only row 1 is entered: row 4 finds the name listed and row 6 sees no later
        // carrier.
        if (!listed) SceneOverlapListBox->Add(QStringLiteral("%1,%2").arg(scene).arg(i));
    }
    for (int e = 0; e < SceneOverlapListBox->Count(); ++e)
        WebUploadLog(QStringLiteral(" SceneOverlapListBox[%1]=%2").arg(e).arg(SceneOverlapListBox->Strings(e)));
}

// Goes over the full arrays and not just TopItemsCnt rows, since SetWorkingFolder may already have
// replaced the count while the old, longer column still exists. Deleting a null pointer does
// nothing, so it may run before the first display or twice in a row.
void TWebQvaUploadForm::DeleteSelectTypePanel()
{
    for (int i = 0; i < kMaxTopItems; ++i) {
        // The check box goes with its panel.
        SelectUploadCheckBox[i] = nullptr;
        delete SelectUpload[i];
        SelectUpload[i] = nullptr;
        delete SelectNum[i];
        SelectNum[i] = nullptr;
        delete SelectBtn[i];
        SelectBtn[i] = nullptr;
    }
}

// Builds one row per group from what SetWorkingFolder left in the TopItems arrays and
// SceneOverlapListBox, so that has to run first. Along the way it settles each row's web id,
// decides which boxes start ticked and finds the highest scene number in use. The old column is
// removed first because its pointers are about to be overwritten.
void TWebQvaUploadForm::DisplaySelectTypePanel()
{
    DeleteSelectTypePanel();
    NameSerialNumber = 0;
    QWidget* content = SelectTypeScrollBox->Content();
    std::uniform_int_distribution<int> draw(0, kHighestWebId - 1);
    TFont numberFont;
    numberFont.Name = QStringLiteral("Tahoma");
    numberFont.SetSize(14);

    for (int i = 0; i < TopItemsCnt; ++i) {
        auto* button = new TImage(content);
        button->SetBounds(0, 0, kRowWidth, kRowHeight);
        button->Tag = i;
        button->SetLeft(0);
        button->SetTop(i * button->Height());
        SelectBtn[i] = button;
        Mf->SetBtnColor(button, BTN_UP);
        Mf->SetSelectBtnName(button, TPoint{kRowWidth, kRowHeight}, TopItemsName[i], clWhite, false);
        WebUploadLog(QStringLiteral("DisplaySelectTypePanel TopItemsName[%1]=%2").arg(i).arg(TopItemsName[i]));
        button->SetVisible(true);

        TPanel* number = ColumnCell(content, button->Width(), button->Top(), 136, i, numberFont);
        SelectNum[i] = number;
        TPanel* upload = ColumnCell(content, number->Left() + number->Width(), button->Top(), 50, i, numberFont);
        SelectUpload[i] = upload;

        auto* box = new TCheckBox(upload);
        box->Tag = i;
        box->SetCaption(QString());
        box->SetLeft((50 - 12) / 2);
        box->SetTop(8);
        box->resize(box->sizeHint());
        box->OnClick = std::bind_front(&TWebQvaUploadForm::SelectUploadCheckBoxClick, this);
        box->SetVisible(true);
        SelectUploadCheckBox[i] = box;

        int id = -1;
        QString scene;
        bool uploaded = false;
        QString time;
        QString numberText;
        // A group with a web path file supplies its scene digits for the highest-number search
        // below. One without a file has not been prepared for the web yet, so its box starts
        // ticked.
        if (LoadWebPathFile(TopItemsDir[i], id, scene, uploaded, time)) {
            numberText = GroupDigits(scene);
        } else {
            box->SetChecked(true);
        }
        int groupNumber = -1;
        // A group without an English name leaves numberText empty; -1 then cannot raise the
        // maximum.
        if (!StrToInt(numberText, groupNumber)) groupNumber = -1;
        NameSerialNumber = std::max(NameSerialNumber, groupNumber);

        for (int e = 0; e < SceneOverlapListBox->Count(); ++e) {
            const QString entry = SceneOverlapListBox->Strings(e);
            const int position = LeadingInteger(entry.mid(11));
            // Later carriers of a repeated English name start ticked, the first does not. With the
            // entry "scene00012,3" row 5 is ticked and row 3 is left as it was.
            // LoadSceneCategoryInfo uses the same comparison to give row 5 a new number.
            if (TopItemsScene[i] == entry.left(10) && i > position) box->SetChecked(true);
        }

        // An id from the file is kept when it has eight digits. Otherwise one is drawn: the
        // generator starts at 0, so draws up to 10000000 are rejected by the test in the loop, as
        // are ids another row holds. kIdDrawLimit bounds the number of draws.
        if (id < kLowestWebId || id > kHighestWebId) {
            for (int tries = 0;; ) {
                id = draw(IdRandom);
                ++tries;
                bool taken = false;
                for (int j = 0; j < TopItemsCnt && !taken; ++j) taken = TopItemsId[j] == id;
                if ((id > kLowestWebId && !taken) || tries > kIdDrawLimit) break;
            }
        }
        TopItemsId[i] = id;
        SetCellCaption(number, IntToStr(id));
    }
    SelectTypeScrollBox->FitContent();
    // Also when no row is left to tick.
    SelectUploadCheckBoxClick(nullptr);
    // Turns the highest number in use into the next free one: with "scene00012" as the highest it
    // becomes 13, and with no named group it becomes 1. LoadSceneCategoryInfo takes new folder
    // numbers from here.
    NameSerialNumber += 1;
    WebUploadLog(QStringLiteral("新規Scene番号は NameSerialNumber=%1").arg(NameSerialNumber));
}

void TWebQvaUploadForm::SelectUploadCheckBoxClick(TObject* /*Sender*/)
{
    bool ticked = false;
    // The null test covers rows whose boxes DeleteSelectTypePanel has removed or that are not
    // built yet. Sender is not used, so the method can be called directly to refresh the button.
    for (int i = 0; i < TopItemsCnt && !ticked; ++i)
        ticked = SelectUploadCheckBox[i] && SelectUploadCheckBox[i]->Checked();
    UploadBtn->SetEnabled(ticked);
}

// --- scene category index ----------------------------------------------------

bool TWebQvaUploadForm::LoadSceneCategoryInfo(int iNow, const UnicodeString& usDirName,
                                              const UnicodeString& usCategoryName,
                                              const UnicodeString& usCategoryId, bool& bSceneMakeFlag,
                                              bool& bFolderMakeFlag)
{
    FolderDir_jp = usDirName;
    FolderName_jp = usCategoryName;
    // Without an index there is nothing to extend. This counts as success, with both flags left as
    // the caller set them, and so does a root element of another name further down.
    if (!FileExists(SceneCategoryNameS)) return true;

    auto fail = [&] {
        MessageBox(this, QStringLiteral("LoadSceneCategoryInfo ERROR"), Caption(), MB_OK);
        WebUploadLog(QStringLiteral("LSC XmlException"));
        return false;
    };

    WebUploadLog(QStringLiteral("LSC SceneCategoryInfo.xml=%1").arg(SceneCategoryNameS));
    WebUploadLog(QStringLiteral("LSC usCategoryName=%1,usCategoryId=%2").arg(usCategoryName, usCategoryId));
    XmlDocument& doc = *XMLDocument1;
    if (!doc.LoadFromFile(SceneCategoryNameS)) {
        WebUploadLog(QStringLiteral("LSC %1").arg(doc.ErrorText()));
        return fail();
    }
    WebUploadLog(QStringLiteral("LSC document->ChildNodes->Count=%1").arg(doc.TopLevelNodeCount()));
    XmlElement* categories = doc.Root();
    WebUploadLog(QStringLiteral("LSC documentList->Get(0)->NodeName=%1").arg(categories->Name));
    if (categories->Name != u"categories") return true;
    WebUploadLog(QStringLiteral("LSC categoriesList->Count=%1").arg(categories->ChildCount()));

    // An index without categories is a new run's: the relation starts over.
    if (!categories->FindChild(QStringLiteral("category"))) GroupCategories.clear();
    // The category this run added for the same group folder, if it is
    // still the one the index holds at that place.
    const auto mine = GroupCategories.find(usDirName);
    XmlElement* found = nullptr;
    int largest = -99999;
    int index = 0;
    // After a search without a hit, index holds the number of categories, which is the place a new
    // one takes and is remembered for at the end. That is why the search also runs with -1 when
    // this run knows no category for the folder: it cannot match but still counts. With two
    // categories present the new one gets place 2.
    const CategorySearch search =
        mine == GroupCategories.end()
            ? FindGroupCategory(*categories, -1, QString(), usCategoryId, found, largest, index, WebUploadLog)
            : FindGroupCategory(*categories, mine->second.index, mine->second.name_en, usCategoryId, found, largest,
                                index, WebUploadLog);
    if (search == CategorySearch::BadSceneId) return fail();
    bFolderMakeFlag = found != nullptr;
    // mine is valid here: a search with -1 finds nothing, so a hit implies an entry in
    // GroupCategories.
    if (found) FolderName_en = mine->second.name_en;

    // Takes the names from the members, so SceneName_en, SceneName_jp and FolderName_en have to be
    // final before the call.
    auto addScene = [&](XmlElement& category, int sceneId) {
        XmlElement& scene = category.AddChild(QStringLiteral("scene"));
        scene.AddChild(QStringLiteral("scene_id"), IntToStr(sceneId));
        scene.AddChild(QStringLiteral("scene_nm_en"), SceneName_en);
        scene.AddChild(QStringLiteral("scene_nm_jp"), SceneName_jp);
        scene.AddChild(QStringLiteral("image"), SceneName_en + QStringLiteral(".jpg"));
        scene.AddChild(QStringLiteral("thumbnail"), SceneName_en + QStringLiteral("_thumb.jpg"));
        scene.AddChild(QStringLiteral("scenexml"), SceneName_en + QStringLiteral(".xml"));
        scene.AddChild(QStringLiteral("dirpath"), QStringLiteral("C:\\Simulation\\%1\\working\\%2\\%3")
                                                      .arg(ServerUserName, FolderName_en, SceneName_en));
    };

    if (found) {
        SceneFinalNumber += 1;
        // SceneFinalNumber is 0 after a group's first scene, which is named "_01". The second
        // scene raises it to 1 and becomes "_02". The digits come from the current folder name, so
        // a renumbered group uses its new number here.
        SceneName_en = EnglishSceneName(FolderName_en.mid(5, 10), SceneFinalNumber + 1);
        WebUploadLog(QStringLiteral("LSC QVAファイル名がない SceneName_jp=%1").arg(SceneName_jp));
        WebUploadLog(QStringLiteral("LSC FolderName_en=%1,SceneName_en=%2").arg(FolderName_en, SceneName_en));
        // The first scene of a category gets id 101, so the following ones get 102, 103 and so on.
        addScene(*found, largest + 1);
        if (!doc.SaveToFile(SceneCategoryNameS)) {
            WebUploadLog(QStringLiteral("LSC %1").arg(doc.ErrorText()));
            return fail();
        }
        return true;
    }

    bSceneMakeFlag = true;
    bFolderMakeFlag = true;
    WebUploadLog(QStringLiteral("LSC グループフォルダ名がないとき(最初のシーン) FolderName_jp=%1").arg(FolderName_jp));
    int webId = -1;
    bool uploaded = false;
    QString time;
    // Fetches the English name the group got in an earlier upload, so that a repeated upload goes
    // to the same folder. When there is none, a new name is made from NameSerialNumber, which is
    // then advanced so the next new group gets another.
    LoadWebPathFile(FolderDir_jp, webId, FolderName_en, uploaded, time);
    if (FolderName_en.isEmpty()) {
        FolderName_en = QString::asprintf("scene%05d", NameSerialNumber);
        NameSerialNumber += 1;
    }
    SceneFinalNumber = 0;
    QString digits = GroupDigits(FolderName_en);
    SceneName_en = EnglishSceneName(digits, 1);
    WebUploadLog(QStringLiteral("LSC FolderName_en=%1,SceneName_en=%2").arg(FolderName_en, SceneName_en));

    // A group that carries the English folder of an earlier row takes a new
    // number. Its first scene keeps the name made from the old digits (the
    // server already knows it by that name); the later ones take the new.
    bool renumbered = false;
    for (int e = 0; e < SceneOverlapListBox->Count() && !renumbered; ++e) {
        const QString entry = SceneOverlapListBox->Strings(e);
        const QString overScene = entry.mid(5, 5);
        const QString number = entry.mid(11);
        const int overId = LeadingInteger(number);
        if (overScene != digits) continue;
        WebUploadLog(QStringLiteral("LSC usOVerScene=%1,usNumber=%2,iOverId=%3").arg(overScene, number).arg(overId));
        // iNow has to be the group's row in the column, as the entry's number is. With
        // "scene00012,3", iNow 5 and NameSerialNumber 13, the folder becomes "scene00013" while
        // the first scene stays "file00012_01"; the next one will be "file00013_02". Row 3 itself
        // keeps its folder.
        if (iNow > overId) {
            FolderName_en = QString::asprintf("scene%05d", NameSerialNumber);
            NameSerialNumber += 1;
            WebUploadLog(QStringLiteral("LSC Scene番号を変更 NameSerialNumber=%1,iNow=%2,FolderName_en=%3")
                             .arg(NameSerialNumber)
                             .arg(iNow)
                             .arg(FolderName_en));
            renumbered = true;
        }
    }

    // The order of the children matters: FindGroupCategory needs name_en before name_jp, and the
    // scenes after both.
    XmlElement& category = categories->AddChild(QStringLiteral("category"));
    category.AddChild(QStringLiteral("id"), usCategoryId);
    category.AddChild(QStringLiteral("name_en"), FolderName_en);
    category.AddChild(QStringLiteral("name_jp"), FolderName_jp);
    addScene(category, 101);
    if (!doc.SaveToFile(SceneCategoryNameS)) {
        WebUploadLog(QStringLiteral("LSC %1").arg(doc.ErrorText()));
        return fail();
    }
    // Recorded only after the save succeeded, so the relation does not name a category the index
    // on disk lacks. The group's next scene finds its category through this entry.
    GroupCategories[usDirName] = {index, FolderName_en};
    return true;
}

bool TWebQvaUploadForm::Upload_SceneCategoryInfo(const UnicodeString& usSourceName, const UnicodeString& usDestName)
{
    // A failed connection returns without a disconnect; once connected, the disconnect runs
    // whether or not the transfer worked.
    if (!myFtpConnect()) return false;
    bool ok;
    {
        TWaitCursor wait;
        ok = myFtpPutFile(usSourceName, usDestName);
    }
    myFtpDisconnect();
    return ok;
}

// --- report on the desktop ---------------------------------------------------

bool TWebQvaUploadForm::GetFolderName3(const UnicodeString& usWorkingFolder)
{
    // Collected first and written to MailListBox2 afterwards, in the order of the column.
    struct Uploaded {
        QString title;
        int id;
        QString time;
    };
    std::vector<Uploaded> uploaded;
    for (int i = 0; i < TopItemsCnt; ++i) {
        TWaitCursor wait;
        const QString& dir = TopItemsDir[i];
        for (const FileEntry& e : ListFolder(usWorkingFolder + u'/' + dir, QStringLiteral("*.*"), EntryKind::All)) {
            if (e.name != kWebPathFileName) continue;
            WebUploadLog(QStringLiteral("GetFolderName3 fbBlock.ff_name=%1").arg(e.name));
            const qsizetype at = dir.lastIndexOf(u'@');
            const QString title = at >= 0 ? dir.left(at) : dir;
            // Preset because LoadWebPathFile leaves flag and time alone when the file cannot be
            // opened or ends early; such a group then counts as not uploaded.
            int id = -1;
            QString scene;
            bool flag = false;
            QString time;
            LoadWebPathFile(dir, id, scene, flag, time);
            if (flag) uploaded.push_back({title, id, time});
        }
    }
    const QString site = ReadWebUploadSettings().SiteAddress;
    for (int k = 0; k < static_cast<int>(uploaded.size()); ++k) {
        const Uploaded& u = uploaded[static_cast<size_t>(k)];
        // The line feed is part of the entry because SaveDesktopSimulationFile joins the entries
        // without a separator. This method therefore has to run before the report is saved.
        MailListBox2->Add(u.title + u'\n');
        MailListBox2->Add(GroupLink(site, ServerUserName, u.id));
        WebUploadLog(QStringLiteral("MailListBox2 %1,%2,%3,%4").arg(k).arg(u.title).arg(u.id).arg(u.time));
    }
    return true;
}

bool TWebQvaUploadForm::SaveDesktopSimulationFile()
{
    const QString desktop = ShellDesktopFolder();
    if (desktop.isEmpty()) return false;
    const QString path = desktop + QStringLiteral("/WEB版シミュレーション.txt");
    WebUploadLog(path);

    QString text = QStringLiteral("WEB版シミュレーション\nWEBアップロードが完了致しました。\n\n");
    for (int i = 0; i < MailListBox1->Count(); ++i) text += MailListBox1->Strings(i);
    text += QStringLiteral("\nアップロード物件一覧\n\n");
    for (int i = 0; i < MailListBox2->Count(); ++i) text += MailListBox2->Strings(i);
    text += QStringLiteral("\nアップロード素材選別\n");
    text += ReadWebUploadSettings().SiteAddress + u'/' + ServerUserName + QStringLiteral("/Texture/Normal\n");
    // The text is put together with plain line feeds and converted once here. Adding a carriage
    // return earlier would double it.
    text.replace(u'\n', QStringLiteral("\r\n"));
    const QByteArray bytes = AnsiEncode(text, CodePage::CP932);

    // A failed write keeps the previous report.
    QSaveFile file(ResolvePath(path));
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes) != bytes.size()) return false;
    // The new report replaces the old one only at commit, so its result is the result of the whole
    // save.
    return file.commit();
}
