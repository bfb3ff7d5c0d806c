/*
 * Drives the upload form against a temporary working folder and checks how group folders become
 * rows, how rows become entries of the XML index, and how both end up on the server or in the
 * desktop report. SetWorkingFolder reads and sorts the groups, and DisplaySelectTypePanel then
 * builds the controls for those rows. LoadSceneCategoryInfo adds one scene per call, taking part
 * of its input from form fields and leaving its results there. The counter NameSerialNumber and
 * the list SceneOverlapListBox are shared by these steps, so tests that skip the showing set them
 * by hand.
 */
#include "webupload/WebQvaUpload.h"

#include "platform/Xml.h"
#include "tests/webupload/WebUploadFixture.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QTest>

#include <climits>
#include <set>
#include <unistd.h>

using testsupport::ReadFileBytes;

namespace {

const QString kWorking = QStringLiteral("ワーキング/");
// The exact bytes SaveWebPathFile leaves for a group that has not been uploaded. There is no line
// break after the time.
const QByteArray kNoneForm = "NONE\r\nNONE\r\n20000000000000";

// The last line has no line break, as in the files the form writes.
QByteArray WebPath(const QString& id, const QString& scene, const QString& time = QStringLiteral("20240305143007"))
{
    return (id + QStringLiteral("\r\n") + scene + QStringLiteral("\r\n") + time).toLatin1();
}

// One category of the index as the service reads it.
struct Scene {
    QString id, en, jp;
};
// The order of the scenes counts, because Dump lists children in document order.
struct Category {
    QString id, en, jp;
    std::vector<Scene> scenes;
};

// The index as a tree in one line, so that a whole document compares at once.
QString Dump(const XmlElement& e)
{
    // A category with two children reads like category(id=12345678,name_en=scene00013). Text is
    // not escaped, so names with markup characters compare in their decoded form.
    QString s = e.Name;
    if (!e.Text.isEmpty()) s += u'=' + e.Text;
    if (e.ChildCount() > 0) {
        s += u'(';
        for (int i = 0; i < e.ChildCount(); ++i) s += (i ? QStringLiteral(",") : QString()) + Dump(*e.Child(i));
        s += u')';
    }
    return s;
}

// Builds the tree a correct index must have. The order of the AddChild calls is part of the
// expectation, with the three category fields ahead of the scenes. Image, thumbnail, scene file
// and path all derive from the English names, so the cases only list ids and names.
QString Expected(const QString& user, const std::vector<Category>& categories)
{
    XmlDocument doc;
    XmlElement& root = doc.SetRoot(QStringLiteral("categories"));
    for (const Category& c : categories) {
        XmlElement& cat = root.AddChild(QStringLiteral("category"));
        cat.AddChild(QStringLiteral("id"), c.id);
        cat.AddChild(QStringLiteral("name_en"), c.en);
        cat.AddChild(QStringLiteral("name_jp"), c.jp);
        for (const Scene& s : c.scenes) {
            XmlElement& sc = cat.AddChild(QStringLiteral("scene"));
            sc.AddChild(QStringLiteral("scene_id"), s.id);
            sc.AddChild(QStringLiteral("scene_nm_en"), s.en);
            sc.AddChild(QStringLiteral("scene_nm_jp"), s.jp);
            sc.AddChild(QStringLiteral("image"), s.en + QStringLiteral(".jpg"));
            sc.AddChild(QStringLiteral("thumbnail"), s.en + QStringLiteral("_thumb.jpg"));
            sc.AddChild(QStringLiteral("scenexml"), s.en + QStringLiteral(".xml"));
            // The three arguments go in at once, so a percent sign inside a name could not be
            // taken for a further placeholder.
            sc.AddChild(QStringLiteral("dirpath"),
                        QStringLiteral("C:\\Simulation\\%1\\working\\%2\\%3").arg(user, c.en, s.en));
        }
    }
    return Dump(*doc.Root());
}

// Gives each test a fresh form, an empty working folder and a path for the index. The index file
// itself does not exist until a test calls EmptyIndex or writes it.
class WebQvaGroupsTest : public WebUploadTest {
protected:
    void SetUp() override
    {
        WebUploadTest::SetUp();
        // True sorts by the number in the folder name; the test for update time order switches it
        // to false before filling the rows.
        Mf->WebUploadSortMode = true;
        form_ = std::make_unique<TWebQvaUploadForm>(nullptr);
        form_->ServerUserName = QStringLiteral("abc");
        form_->SceneCategoryNameS = folder_.File(QStringLiteral("SceneCategoryInfo.xml"));
        // A fixed seed keeps the drawn ids the same from run to run, so checks that ids differ
        // cannot fail by chance.
        form_->IdRandom.seed(7);
        ASSERT_TRUE(folder_.MakeFolder(kWorking));
    }
    // The form goes before the base class takes down its surroundings. The desktop setting lies
    // outside the test's own folder and would otherwise reach later tests.
    void TearDown() override
    {
        form_.reset();
        QFile::remove(testsupport::UserConfigFolder() + QStringLiteral("/user-dirs.dirs"));
        WebUploadTest::TearDown();
    }
    // A failed ASSERT in this and the other void helpers leaves only the helper, not the test that
    // called it.
    void Group(const QString& name) { ASSERT_TRUE(folder_.MakeFolder(kWorking + name)); }
    void Group(const QString& name, const QByteArray& webPath)
    {
        Group(name);
        ASSERT_TRUE(folder_.WriteFile(kWorking + name + QStringLiteral("/webpath.txt"), webPath));
    }
    QString WebPathFile(const QString& group) const
    {
        return folder_.File(kWorking + group + QStringLiteral("/webpath.txt"));
    }
    // The order matters: the panel is built from the rows that SetWorkingFolder has just filled.
    void Show()
    {
        form_->SetWorkingFolder();
        form_->DisplaySelectTypePanel();
    }
    // Reads only the first TopItemsCnt entries, since the arrays have a fixed size and what lies
    // beyond the count is not part of the column.
    QStringList Column(const UnicodeString* items) const
    {
        QStringList out;
        for (int i = 0; i < form_->TopItemsCnt; ++i) out << items[i];
        return out;
    }
    // Needs the panel to exist, because the check box pointers are null once DeleteSelectTypePanel
    // has run. Rows come back in column order, not in the order of ticking.
    QStringList Ticked() const
    {
        QStringList out;
        for (int i = 0; i < form_->TopItemsCnt; ++i)
            if (form_->SelectUploadCheckBox[i]->Checked()) out << form_->TopItemsDir[i];
        return out;
    }
    // LoadSceneCategoryInfo does nothing when the index file is missing, so tests that add scenes
    // call this first.
    void EmptyIndex()
    {
        XmlDocument doc;
        doc.SetRoot(QStringLiteral("categories"));
        ASSERT_TRUE(doc.SaveToFile(form_->SceneCategoryNameS));
    }
    QString Index() const
    {
        XmlDocument doc;
        // The marker cannot equal any dumped tree, so an index that fails to load shows up as a
        // plain mismatch.
        if (!doc.LoadFromFile(form_->SceneCategoryNameS)) return QStringLiteral("<unreadable>");
        return Dump(*doc.Root());
    }
    // One call as the upload walk makes it; the flags come back as "SF"
    // (scene make flag, folder make flag), "-" for a flag left false.
    QString AddScene(int row, const QString& dir, const QString& shown, const QString& id, const QString& scene,
                     bool* ok = nullptr)
    {
        // The scene's name travels through this form field; the call has no parameter for it.
        form_->SceneName_jp = scene;
        bool sceneMake = false, folderMake = false;
        const bool result = form_->LoadSceneCategoryInfo(row, dir, shown, id, sceneMake, folderMake);
        if (ok) *ok = result;
        return QString(sceneMake ? u'S' : u'-') + QString(folderMake ? u'F' : u'-');
    }
    // On Linux the desktop folder is named in the user-dirs.dirs file of the configuration folder,
    // so writing it moves the desktop for the test. The file is closed, and so flushed, when the
    // function returns.
    void UseDesktop(const QString& desktop)
    {
        QFile f(testsupport::UserConfigFolder() + QStringLiteral("/user-dirs.dirs"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("XDG_DESKTOP_DIR=\"" + desktop.toUtf8() + "\"\n");
    }

    std::unique_ptr<TWebQvaUploadForm> form_;
};

// The sort key is the number after "@". Groups without a usable number come last, even after 9998,
// and keep their listing order among themselves. The shown name is the part before "@", but "@15"
// has none, so it shows "15" and sorts as a group without a number.
TEST_F(WebQvaGroupsTest, OrdersGroupsByNumberPartThenListing)
{
    struct Case {
        QStringList folders;
        QStringList column;
        QStringList names;
    };
    const Case cases[] = {
        {{"House@12", "House@3", "Garden"}, {"House@3", "House@12", "Garden"}, {"House", "House", "Garden"}},
        // Anything but digits in the number part counts as none.
        {{"House@3a", "House@ 3", "Z@9998"}, {"Z@9998", "House@ 3", "House@3a"}, {"Z", "House", "House"}},
        {{"House@192", "A@200"}, {"House@192", "A@200"}, {"House", "A"}},
        {{"@15", "A@16"}, {"A@16", "@15"}, {"A", "15"}},
        // No number, or one beyond an int, sorts like a name without one.
        {{"House@", "House@99999999999", "Z@9998"}, {"Z@9998", "House@", "House@99999999999"}, {"Z", "House", "House"}},
        // Names with an extension are not groups.
        {{"b", "a.txt", "c"}, {"b", "c"}, {"b", "c"}},
    };
    // Removing the whole working folder clears the previous case, and Group makes it again along
    // with the first group.
    for (const Case& c : cases) {
        QDir(folder_.File(kWorking)).removeRecursively();
        for (const QString& f : c.folders) Group(f);
        // The rows are complete and sorted after this call, so no controls are built here.
        form_->SetWorkingFolder();
        EXPECT_EQ(Column(form_->TopItemsDir), c.column) << c.folders.join(u' ').toStdString();
        EXPECT_EQ(Column(form_->TopItemsName), c.names) << c.folders.join(u' ').toStdString();
    }
    EXPECT_EQ(form_->Label1->Caption(), QStringLiteral("以下のファイル全てをアップロードします。名前順"));
}

// The newest time comes first. B@2 has no file and gets 30000000000000, above any real time, and
// D@4 joins it at the top. A@1 follows with 2024, and C@3 is last with the 20000000000000 of the
// none form.
TEST_F(WebQvaGroupsTest, UpdateTimeOrderPutsGroupsWithoutWebIdFirst)
{
    Mf->WebUploadSortMode = false;
    Group(QStringLiteral("A@1"), WebPath(QStringLiteral("12345678"), QStringLiteral("scene00001")));
    Group(QStringLiteral("B@2"));
    Group(QStringLiteral("C@3"), kNoneForm);
    Group(QStringLiteral("D@4"), QByteArray());  // an empty file has no web id either
    form_->SetWorkingFolder();
    EXPECT_EQ(Column(form_->TopItemsDir), QStringList({"B@2", "D@4", "A@1", "C@3"}));
    EXPECT_EQ(form_->Label1->Caption(), QStringLiteral("以下のファイル全てをアップロードします。更新日時順"));
    // The log numbers the rows as they were listed: A@1 is row 0 here although it ends up third in
    // the column.
    EXPECT_TRUE(LogLines().contains(
        QStringLiteral("SetWorkingFolder TopItemsDir[0]=A@1,Time=20240305143007,TopItemsScene[0]=scene00001")));
    EXPECT_TRUE(LogLines().contains(
        QStringLiteral("SetWorkingFolder TopItemsDir[1]=B@2,Time=30000000000000,TopItemsScene[1]=")));
}

TEST_F(WebQvaGroupsTest, ListsAtMostTwoHundredGroups)
{
    // This makes 201 folders, g000 to g200. The padding with zeros makes listing order equal
    // number order, so g200 is the one left out.
    for (int i = 0; i <= 200; ++i) Group(QString::asprintf("g%03d", i));
    Show();
    ASSERT_EQ(form_->TopItemsCnt, 200);
    EXPECT_EQ(form_->TopItemsDir[199], "g199");
    EXPECT_EQ(form_->SelectBtn[199]->Top(), 199 * 32);

    // Showing an empty folder after a full one checks that nothing of the 200 old rows survives.
    // With no scene name to count from, numbering starts at 1.
    QDir(folder_.File(kWorking)).removeRecursively();
    Show();
    EXPECT_EQ(form_->TopItemsCnt, 0);
    EXPECT_EQ(form_->SelectBtn[0], nullptr);
    EXPECT_FALSE(form_->UploadBtn->Enabled());
    EXPECT_EQ(form_->NameSerialNumber, 1);
}

TEST_F(WebQvaGroupsTest, RepeatedEnglishNameFollowsRowsThatSortingMoves)
{
    // Listing order A@3, B@2, C@1; the column is C@1, B@2, A@3, so the
    // later carrier of scene00004 in the column is A@3.
    Group(QStringLiteral("A@3"), WebPath(QStringLiteral("11111111"), QStringLiteral("scene00004")));
    Group(QStringLiteral("B@2"), WebPath(QStringLiteral("11111111"), QStringLiteral("scene00004")));
    Group(QStringLiteral("C@1"), kNoneForm);
    Show();
    ASSERT_EQ(Column(form_->TopItemsDir), QStringList({"C@1", "B@2", "A@3"}));
    EXPECT_EQ(Column(form_->TopItemsScene), QStringList({"", "scene00004", "scene00004"}));
    ASSERT_EQ(form_->SceneOverlapListBox->Count(), 1);
    // The entry joins the English name with row 1, that of B@2, which goes on to keep the name.
    // Row 2 is the one renumbered below.
    EXPECT_EQ(form_->SceneOverlapListBox->Strings(0), "scene00004,1");
    EXPECT_TRUE(LogLines().contains(QStringLiteral(" SceneOverlapListBox[0]=scene00004,1")));
    // Only the group whose English folder will change is ticked. B@2 keeps its folder, and C@1 in
    // the none form stays unticked.
    EXPECT_EQ(Ticked(), QStringList({"A@3"}));
    EXPECT_TRUE(form_->UploadBtn->Enabled());
    // The next free number is the highest one found plus one, here 4 + 1. The none form adds
    // nothing to it.
    EXPECT_EQ(form_->NameSerialNumber, 5);

    EmptyIndex();
    AddScene(1, QStringLiteral("B@2"), QStringLiteral("B"), QStringLiteral("11111111"), QStringLiteral("s"));
    EXPECT_EQ(form_->FolderName_en, "scene00004");
    AddScene(2, QStringLiteral("A@3"), QStringLiteral("A"), QStringLiteral("11111111"), QStringLiteral("s"));
    EXPECT_EQ(form_->FolderName_en, "scene00005");
    EXPECT_EQ(form_->SceneName_en, "file00004_01");  // the first scene keeps the old digits
}

// A web id is kept when it has eight digits, from 10000000 to 99999999. The none form, seven
// digits, nine digits and a missing file each lead to a drawn id.
TEST_F(WebQvaGroupsTest, KeepsValidWebIdsAndDrawsOthersOnEveryShowing)
{
    Group(QStringLiteral("A"), WebPath(QStringLiteral("12345678"), QStringLiteral("scene00007")));
    Group(QStringLiteral("B"), kNoneForm);
    Group(QStringLiteral("C"), WebPath(QStringLiteral("9999999"), QStringLiteral("scene00012")));
    Group(QStringLiteral("D"), WebPath(QStringLiteral("100000000"), QStringLiteral("NONE")));
    Group(QStringLiteral("E"));
    Group(QStringLiteral("F"), WebPath(QStringLiteral("10000000"), QStringLiteral("NONE")));
    Group(QStringLiteral("G"), WebPath(QStringLiteral("99999999"), QStringLiteral("NONE")));
    Show();
    // Group C has an id that is replaced, yet its scene00012 still counts, which gives 12 + 1.
    EXPECT_EQ(form_->NameSerialNumber, 13);
    EXPECT_TRUE(LogLines().contains(QStringLiteral("新規Scene番号は NameSerialNumber=13")));
    EXPECT_EQ(form_->TopItemsId[0], 12345678);
    EXPECT_EQ(form_->TopItemsId[5], 10000000);
    EXPECT_EQ(form_->TopItemsId[6], 99999999);
    const int drawnRows[] = {1, 2, 3, 4};
    // A set of seven proves that drawn ids collide neither with each other nor with the kept ones.
    std::set<int> seen(form_->TopItemsId, form_->TopItemsId + 7);
    EXPECT_EQ(seen.size(), 7u);
    int before[4];
    for (int k = 0; k < 4; ++k) {
        const int id = form_->TopItemsId[drawnRows[k]];
        // Draws leave out both ends of the valid range, although 10000000 and 99999999 are kept
        // when a file holds them, as in groups F and G.
        EXPECT_GT(id, 10000000);
        EXPECT_LE(id, 99999998);
        before[k] = id;
    }
    auto* label = form_->SelectNum[1]->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QString::number(form_->TopItemsId[1]));

    // Drawn ids are not stored in the group folders, so a second showing draws them anew while the
    // one from the file stays.
    Show();
    EXPECT_EQ(form_->TopItemsId[0], 12345678);
    for (int k = 0; k < 4; ++k) EXPECT_NE(form_->TopItemsId[drawnRows[k]], before[k]);
}

TEST_F(WebQvaGroupsTest, ColumnCellsButtonFaceAndUploadButton)
{
    Group(QStringLiteral("A"), kNoneForm);
    Group(QStringLiteral("B"), kNoneForm);
    // The form has to be visible before the simulated mouse clicks further down.
    form_->show();
    Show();
    ASSERT_EQ(form_->TopItemsCnt, 2);
    EXPECT_TRUE(Ticked().isEmpty());
    EXPECT_FALSE(form_->UploadBtn->Enabled());
    // The three cells of a row adjoin: 190 + 136 = 326, where the 50 wide check box cell begins.
    // Rows are 32 high. The check box position is relative to its cell and so does not change with
    // the row.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(form_->SelectBtn[i]->Left(), 0);
        EXPECT_EQ(form_->SelectBtn[i]->Top(), 32 * i);
        EXPECT_EQ(form_->SelectBtn[i]->Width(), 190);
        EXPECT_EQ(form_->SelectNum[i]->Left(), 190);
        EXPECT_EQ(form_->SelectNum[i]->Width(), 136);
        EXPECT_EQ(form_->SelectUpload[i]->Left(), 326);
        EXPECT_EQ(form_->SelectUpload[i]->Width(), 50);
        EXPECT_EQ(form_->SelectUpload[i]->Top(), 32 * i);
        EXPECT_EQ(form_->SelectUploadCheckBox[i]->Left(), 19);
        EXPECT_EQ(form_->SelectUploadCheckBox[i]->Top(), 8);
    }
    const QImage face = form_->SelectBtn[0]->grab().toImage();
    // The mask drops the alpha byte, leaving only the colour to compare.
    EXPECT_EQ(face.pixel(0, 0) & 0xFFFFFF, 0x868686u);
    EXPECT_EQ(face.pixel(5, 3) & 0xFFFFFF, 0x505050u);
    // Counting bright pixels in the area of the name shows that text was drawn without tying the
    // test to the shapes of one font.
    int white = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 18; x < 60; ++x) white += qGray(face.pixel(x, y)) > 0xE0;
    EXPECT_GT(white, 5);

    auto click = [&](int row) {
        TCheckBox* box = form_->SelectUploadCheckBox[row];
        // The point lies near the left edge at half height, on the box itself and not on the empty
        // space beside it.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    };
    // The button follows whether any row is ticked, not the last click: after row 1 is cleared row
    // 0 still keeps it enabled, and only clearing row 0 as well disables it.
    click(1);
    EXPECT_TRUE(form_->UploadBtn->Enabled());
    click(0);
    click(1);
    EXPECT_TRUE(form_->UploadBtn->Enabled());
    click(0);
    EXPECT_FALSE(form_->UploadBtn->Enabled());

    // A group without a web path file is ticked while the column is built.
    Group(QStringLiteral("C"));
    Show();
    EXPECT_EQ(Ticked(), QStringList({"C"}));
    EXPECT_TRUE(form_->UploadBtn->Enabled());
    // Deleting the panel must both null the pointers and remove the images from the scroll box, or
    // the next showing would draw over old ones.
    form_->DeleteSelectTypePanel();
    EXPECT_EQ(form_->SelectUploadCheckBox[0], nullptr);
    EXPECT_TRUE(form_->SelectTypeScrollBox->Content()->findChildren<TImage*>().isEmpty());
}

// The heading, the column's header and the buttons show their whole
// captions in the running font, the heading ending before the header.
TEST_F(WebQvaGroupsTest, CaptionsFitTheirControls)
{
    Group(QStringLiteral("A"), kNoneForm);
    form_->show();
    Show();
    for (TLabel* label : {form_->Label1, form_->Label2}) {
        // Each label is measured with its own font, since the font that is really used depends on
        // the system.
        const QFontMetrics fm(label->font());
        EXPECT_LE(fm.horizontalAdvance(label->Caption()), label->width()) << label->Caption().toStdString();
        EXPECT_LE(fm.height(), label->height()) << label->Caption().toStdString();
    }
    EXPECT_LE(form_->Label1->x() + form_->Label1->width(), form_->Label2->x());
    EXPECT_LE(form_->Label2->x() + form_->Label2->width(), form_->width());
    // The extra 8 pixels leave room for the button's frame around the caption.
    for (TButton* button : {form_->UploadBtn, form_->OkBtn})
        EXPECT_LE(QFontMetrics(button->font()).horizontalAdvance(button->Caption()) + 8, button->width())
            << button->Caption().toStdString();
}

TEST_F(WebQvaGroupsTest, WritesWebPathFileExactly)
{
    Group(QStringLiteral("House@2"));
    // A fixed clock makes the third line predictable: 5 March 2024, 14:30:07 becomes
    // 20240305143007.
    form_->WebPathClock = [] { return QDateTime(QDate(2024, 3, 5), QTime(14, 30, 7)); };
    form_->SaveWebPathFile(QStringLiteral("House@2"), QStringLiteral("12345678"), QStringLiteral("scene00003"), true);
    EXPECT_EQ(ReadFileBytes(WebPathFile(QStringLiteral("House@2"))), "12345678\r\nscene00003\r\n20240305143007");
    EXPECT_TRUE(LogLines().contains(
        QStringLiteral("SaveWebPathFile usFileName=%1,1").arg(WebPathFile(QStringLiteral("House@2")))));
    // With the last argument false the clock is ignored and 20000000000000 is written, so the
    // result equals the none form byte for byte.
    form_->SaveWebPathFile(QStringLiteral("House@2"), QStringLiteral("NONE"), QStringLiteral("NONE"), false);
    EXPECT_EQ(ReadFileBytes(WebPathFile(QStringLiteral("House@2"))), kNoneForm);

    // A group folder that is not there gets none made.
    form_->SaveWebPathFile(QStringLiteral("Gone"), QStringLiteral("1"), QStringLiteral("scene00001"), true);
    EXPECT_FALSE(QFileInfo::exists(folder_.File(kWorking + QStringLiteral("Gone"))));
}

TEST_F(WebQvaGroupsTest, WriterFailsSilentlyInReadOnlyGroupFolder)
{
    if (::geteuid() == 0) GTEST_SKIP() << "folder permissions do not bind root";
    Group(QStringLiteral("Locked"), kNoneForm);
    const QString dir = folder_.File(kWorking + QStringLiteral("Locked"));
    // Without write permission on the folder no file can be created or replaced in it, though an
    // existing file could still be written in place. The old content therefore survives only if
    // the writer goes through a new file.
    ASSERT_TRUE(QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner));
    form_->SaveWebPathFile(QStringLiteral("Locked"), QStringLiteral("12345678"), QStringLiteral("scene00003"), true);
    // Write permission comes back before the checks so that the temporary folder can be removed
    // afterwards.
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(ReadFileBytes(WebPathFile(QStringLiteral("Locked"))), kNoneForm);
    EXPECT_TRUE(MessageTexts().isEmpty());
}

// The id is a leading integer that stops at the first other character and saturates at INT_MAX.
// NONE gives 0, while an empty or missing file gives -1, and only the missing one returns false.
// The flag is true when a third line holds a time other than 20000000000000.
TEST_F(WebQvaGroupsTest, ReadsWebPathFileAsTheTextStreamDoes)
{
    struct Case {
        const char* label;
        bool exists;
        QByteArray bytes;
        bool result;
        int id;
        QString scene;
        bool flag;
        QString time;
    };
    const QString preset = QStringLiteral("preset");
    const QString never = QStringLiteral("20000000000000");
    const Case cases[] = {
        {"none form", true, kNoneForm, true, 0, "", false, never},
        {"uploaded", true, "12345678\r\nscene00003\r\n20240305143007", true, 12345678, "scene00003", true,
         "20240305143007"},
        {"line feeds only", true, "12345678\nscene00003\n20240305143007\n", true, 12345678, "scene00003", true,
         "20240305143007"},
        {"only line 1", true, "12345678", true, 12345678, "", false, preset},
        {"empty", true, "", true, -1, "", false, preset},
        {"missing", false, "", false, -1, "", false, preset},
        {"leading integer", true, " +42abc\r\nNONE", true, 42, "", false, never},
        {"negative", true, "-7\r\n", true, -7, "", false, preset},
        {"overflow saturates", true, "99999999999\r\n", true, INT_MAX, "", false, preset},
        // The stream hands a long line over in pieces of 255 characters.
        {"300 characters", true, "12345678" + QByteArray(292, 'x') + "\r\nscene00001\r\n20240305143007", true,
         12345678, "", true, "scene00001"},
        // Only a name of the service's form is taken.
        {"foreign name", true, "12345678\r\n../../etc\r\n20240305143007", true, 12345678, "", true,
         "20240305143007"},
        {"lone carriage return", true, "1\r\nscene00002\r\r\n20000000000000", true, 1, "", false, never},
    };
    // Each case gets a folder of its own, so a file from an earlier case cannot be read by the one
    // without a file.
    int n = 0;
    for (const Case& c : cases) {
        const QString group = QStringLiteral("g%1").arg(n++);
        if (c.exists)
            Group(group, c.bytes);
        else
            Group(group);
        // The starting values tell what the call touches: id and scene are overwritten in each
        // case, while the time keeps its preset when the file supplies none.
        int id = 5;
        QString scene = preset;
        bool flag = false;
        QString time = preset;
        EXPECT_EQ(form_->LoadWebPathFile(group, id, scene, flag, time), c.result) << c.label;
        EXPECT_EQ(id, c.id) << c.label;
        EXPECT_EQ(scene, c.scene) << c.label;
        EXPECT_EQ(flag, c.flag) << c.label;
        EXPECT_EQ(time, c.time) << c.label;
    }
}

TEST_F(WebQvaGroupsTest, NewCategoryNumbersItsScenes)
{
    Group(QStringLiteral("House@2"));
    EmptyIndex();
    // The showing normally works this number out; here it is set by hand because Show is not
    // called.
    form_->NameSerialNumber = 13;
    // The call that creates the category returns both flags, and a further scene in the same
    // category only the second. The number 13 goes into the folder and file names alike, with the
    // scene's position after the underscore.
    EXPECT_EQ(AddScene(0, "House@2", "House", "12345678", "A"), "SF");
    EXPECT_EQ(form_->FolderName_en, "scene00013");
    EXPECT_EQ(form_->SceneName_en, "file00013_01");
    EXPECT_EQ(form_->FolderDir_jp, "House@2");
    EXPECT_EQ(form_->FolderName_jp, "House");
    EXPECT_EQ(AddScene(0, "House@2", "House", "12345678", "B"), "-F");
    EXPECT_EQ(form_->SceneName_en, "file00013_02");
    // One number is used per category, not per scene, so two scenes move the counter from 13 to 14
    // only.
    EXPECT_EQ(form_->NameSerialNumber, 14);
    EXPECT_EQ(Index(), Expected("abc", {{"12345678", "scene00013", "House",
                                         {{"101", "file00013_01", "A"}, {"102", "file00013_02", "B"}}}}));
    // Starting directly with the declaration also proves that no byte order mark comes first.
    EXPECT_TRUE(ReadFileBytes(form_->SceneCategoryNameS).startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    XmlDocument doc;
    ASSERT_TRUE(doc.LoadFromFile(form_->SceneCategoryNameS));
    // Child 3 is the first scene, after the id and the two names.
    EXPECT_EQ(doc.Root()->Child(0)->Child(3)->FindChild("dirpath")->Text,
              "C:\\Simulation\\abc\\working\\scene00013\\file00013_01");
    EXPECT_TRUE(LogLines().contains(QStringLiteral("LSC FolderName_en=scene00013,SceneName_en=file00013_02")));
}

TEST_F(WebQvaGroupsTest, GroupKeepsTheEnglishFolderOfItsWebPathFile)
{
    Group(QStringLiteral("Garden"), WebPath("22222222", "scene00004"));
    EmptyIndex();
    form_->NameSerialNumber = 13;
    EXPECT_EQ(AddScene(0, "Garden", "Garden", "22222222", "x"), "SF");
    EXPECT_EQ(AddScene(0, "Garden", "Garden", "22222222", "y"), "-F");
    EXPECT_EQ(AddScene(0, "Garden", "Garden", "22222222", "z"), "-F");
    // The group already owns scene00004, so file names take 00004 and the counter is not used up.
    EXPECT_EQ(form_->NameSerialNumber, 13);
    EXPECT_EQ(Index(), Expected("abc", {{"22222222", "scene00004", "Garden",
                                         {{"101", "file00004_01", "x"},
                                          {"102", "file00004_02", "y"},
                                          {"103", "file00004_03", "z"}}}}));
}

// The group at column position 3 whose English folder scene00004 belongs to
// the group at position 1 becomes scene00014; its first scene keeps the old
// digits under the new folder, its second takes the new ones.
TEST_F(WebQvaGroupsTest, RepeatedEnglishFolderIsRenumberedAfterItsFirstScene)
{
    Group(QStringLiteral("First"), WebPath("22222222", "scene00004"));
    Group(QStringLiteral("Copy"), WebPath("22222222", "scene00004"));
    EmptyIndex();
    // Stands in for what the showing would record: the group in row 1 owns scene00004, so any
    // other row with that name must get a new one.
    form_->SceneOverlapListBox->Add(QStringLiteral("scene00004,1"));
    form_->NameSerialNumber = 14;
    AddScene(1, "First", "First", "22222222", "a");
    // Both groups carry the same web id, yet the second gets its own category, because its English
    // folder has changed.
    EXPECT_EQ(AddScene(3, "Copy", "Copy", "22222222", "b"), "SF");
    EXPECT_EQ(form_->FolderName_en, "scene00014");
    EXPECT_EQ(form_->SceneName_en, "file00004_01");
    AddScene(3, "Copy", "Copy", "22222222", "c");
    EXPECT_EQ(form_->SceneName_en, "file00014_02");
    // The new number is drawn once, at the first scene. The second scene reuses scene00014, so the
    // counter stops at 15.
    EXPECT_EQ(form_->NameSerialNumber, 15);
    EXPECT_EQ(Index(), Expected("abc", {{"22222222", "scene00004", "First", {{"101", "file00004_01", "a"}}},
                                        {"22222222", "scene00014", "Copy",
                                         {{"101", "file00004_01", "b"}, {"102", "file00014_02", "c"}}}}));
    EXPECT_TRUE(LogLines().contains(
        QStringLiteral("LSC Scene番号を変更 NameSerialNumber=15,iNow=3,FolderName_en=scene00014")));
}

TEST_F(WebQvaGroupsTest, GroupsWithOneDisplayNameGetCategoriesOfTheirOwn)
{
    Group(QStringLiteral("House@1"));
    Group(QStringLiteral("House@2"));
    EmptyIndex();
    form_->NameSerialNumber = 13;
    EXPECT_EQ(AddScene(0, "House@1", "House", "11111111", "a"), "SF");
    EXPECT_EQ(AddScene(1, "House@2", "House", "22222222", "b"), "SF");
    EXPECT_EQ(form_->FolderName_en, "scene00014");
    // Going back to the first group after the second finds its category again, although both show
    // the name House. The scene is numbered 02 there, and FolderName_en returns to scene00013.
    EXPECT_EQ(AddScene(0, "House@1", "House", "11111111", "c"), "-F");
    EXPECT_EQ(form_->FolderName_en, "scene00013");
    EXPECT_EQ(Index(), Expected("abc", {{"11111111", "scene00013", "House",
                                         {{"101", "file00013_01", "a"}, {"102", "file00013_02", "c"}}},
                                        {"22222222", "scene00014", "House", {{"101", "file00014_01", "b"}}}}));

    // A new run starts from an empty index: the groups are added again.
    EmptyIndex();
    EXPECT_EQ(AddScene(1, "House@2", "House", "22222222", "b"), "SF");
    EXPECT_EQ(AddScene(0, "House@1", "House", "11111111", "a"), "SF");
}

// A missing index counts as success, while one that cannot be understood fails the call, shows a
// message and is left as it was.
TEST_F(WebQvaGroupsTest, IndexFailuresShowTheMessage)
{
    Group(QStringLiteral("G"));
    form_->NameSerialNumber = 3;
    // No local index: nothing happens and the call succeeds.
    form_->FolderName_en = QStringLiteral("kept");
    bool ok = false;
    EXPECT_EQ(AddScene(0, "G", "G", "1", "a", &ok), "--");
    EXPECT_TRUE(ok);
    EXPECT_EQ(form_->FolderName_en, "kept");
    // The folder name is set even when there is no index to change, unlike FolderName_en, which
    // keeps its old value.
    EXPECT_EQ(form_->FolderDir_jp, "G");

    EmptyIndex();
    AddScene(0, "G", "G", "1", "a");
    QByteArray text = ReadFileBytes(form_->SceneCategoryNameS);
    ASSERT_TRUE(text.contains("<scene_id>101</scene_id>"));
    // The XML stays well formed and only the number is spoiled. The next call fails because a new
    // scene's id continues from those already present.
    text.replace("<scene_id>101</scene_id>", "<scene_id>1x1</scene_id>");
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("SceneCategoryInfo.xml"), text));
    AddScene(0, "G", "G", "1", "b", &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(MessageTexts(), QStringList({"LoadSceneCategoryInfo ERROR"}));
    EXPECT_TRUE(LogLines().contains(QStringLiteral("LSC XmlException")));

    // The last text is well-formed XML, but a document type declaration is refused as well.
    const QByteArray malformed[] = {"<categories><category>", "not xml", "<!DOCTYPE c []><categories/>"};
    for (const QByteArray& bytes : malformed) {
        ASSERT_TRUE(folder_.WriteFile(QStringLiteral("SceneCategoryInfo.xml"), bytes));
        AddScene(0, "G", "G", "1", "c", &ok);
        EXPECT_FALSE(ok) << bytes.toStdString();
        // Equal bytes show that a failed call does not overwrite the index.
        EXPECT_EQ(ReadFileBytes(form_->SceneCategoryNameS), bytes);
    }
    // Messages add up over the test: one for the spoiled number and one for each of the three
    // malformed texts.
    EXPECT_EQ(MessageTexts().size(), 4);
}

TEST_F(WebQvaGroupsTest, NamesWithMarkupCharactersRoundTrip)
{
    const QString dir = QStringLiteral("A&B<家>@1");
    const QString shown = QStringLiteral("A&B<家>");
    const QString scene = QStringLiteral("外壁&<\"1\">");
    Group(dir);
    EmptyIndex();
    form_->NameSerialNumber = 13;
    AddScene(0, dir, shown, "12345678", scene);
    // The second call must recognise the category it reads back from the file. If escaping changed
    // the name, a second category would appear. The repeated scene name is no duplicate either and
    // gets an entry of its own.
    AddScene(0, dir, shown, "12345678", scene);
    EXPECT_EQ(Index(), Expected("abc", {{"12345678", "scene00013", shown,
                                         {{"101", "file00013_01", scene}, {"102", "file00013_02", scene}}}}));
}

TEST_F(WebQvaGroupsTest, UploadsIndexToTheAccountFolder)
{
    ASSERT_TRUE(StartServer());
    // An older index is already there, so the upload has to replace it and not merely create a
    // file.
    ASSERT_TRUE(server_.WriteFile(QStringLiteral("abc/SceneCategoryInfo.xml"), "old"));
    Group(QStringLiteral("G"));
    EmptyIndex();
    form_->NameSerialNumber = 13;
    AddScene(0, "G", "家&庭", "12345678", "a");
    const QString dest = QStringLiteral("/abc/SceneCategoryInfo.xml");
    ASSERT_TRUE(form_->Upload_SceneCategoryInfo(form_->SceneCategoryNameS, dest));
    EXPECT_EQ(ReadFileBytes(server_.Root() + dest), ReadFileBytes(form_->SceneCategoryNameS));
    // With the server stopped the same call must report failure through its result.
    server_.Stop();
    EXPECT_FALSE(form_->Upload_SceneCategoryInfo(form_->SceneCategoryNameS, dest));
}

TEST_F(WebQvaGroupsTest, ReportOnTheDesktop)
{
    UseServer(QStringLiteral("ftp://127.0.0.1:9"), QStringLiteral("u"), QStringLiteral("p"));
    const QString desktop = folder_.File(QStringLiteral("Desktop"));
    ASSERT_TRUE(folder_.MakeFolder(QStringLiteral("Desktop")));
    UseDesktop(desktop);
    const QString report = desktop + QStringLiteral("/WEB版シミュレーション.txt");
    const QString head = QStringLiteral("WEB版シミュレーション\nWEBアップロードが完了致しました。\n\n");
    const QString tail = QStringLiteral("\nアップロード素材選別\nhttps://www.example.org/abc/Texture/Normal\n");
    auto link = [](const char* id) { return QStringLiteral("https://www.example.org/abc/Scene?id=%1\n").arg(id); };
    // The report is expected in CP932 with CR LF line ends. The text is taken by value because
    // replace changes it in place.
    auto bytes = [](QString text) { return AnsiEncode(text.replace(u'\n', QStringLiteral("\r\n")), CodePage::CP932); };

    struct Case {
        const char* label;
        std::vector<std::pair<QString, QByteArray>> groups;  // folder, webpath.txt ("" for none)
        QStringList uploadedNow;                            // MailListBox1
        QString listed;                                     // what MailListBox2 brings
    };
    // A seven digit id is padded with a blank to eight places in its link. The folder "@x" has
    // nothing before "@", so its title line is empty. WebPath.txt differs from webpath.txt in case
    // and is not read.
    const Case cases[] = {
        {"two uploaded",
         {{"House@1", WebPath("12345678", "scene00001")}, {"庭@2", WebPath("1234567", "scene00002")}},
         {"House\n", link("12345678")},
         "House\n" + link("12345678") + "庭\n" + link(" 1234567")},
        {"none uploaded", {{"Never", kNoneForm}}, {}, ""},
        {"titles", {{"Plain", WebPath("22222222", "scene00003")}, {"@x", WebPath("33333333", "scene00004")}}, {},
         "Plain\n" + link("22222222") + "\n" + link("33333333")},
        {"only the exact file name", {{"Odd", ""}}, {}, ""},
    };
    for (const Case& c : cases) {
        QDir(folder_.File(kWorking)).removeRecursively();
        // The rows are filled by hand in the order of the case, so the report's order does not
        // depend on sorting.
        form_->TopItemsCnt = 0;
        for (const auto& [dir, webPath] : c.groups) {
            if (webPath.isEmpty()) {
                Group(dir);
                ASSERT_TRUE(folder_.WriteFile(kWorking + dir + QStringLiteral("/WebPath.txt"),
                                              WebPath("12345678", "scene00001")));
            } else {
                Group(dir, webPath);
            }
            form_->TopItemsDir[form_->TopItemsCnt++] = dir;
        }
        // Both lists feed the report and outlive a run, so entries of the previous case would show
        // up again.
        form_->MailListBox1->Clear();
        form_->MailListBox2->Clear();
        for (const QString& item : c.uploadedNow) form_->MailListBox1->Add(item);
        // This call fills MailListBox2 from the web path files, so it has to run before the report
        // is saved.
        EXPECT_TRUE(form_->GetFolderName3(folder_.File(QStringLiteral("ワーキング"))));
        ASSERT_TRUE(form_->SaveDesktopSimulationFile()) << c.label;
        EXPECT_EQ(ReadFileBytes(report), bytes(head + c.uploadedNow.join(QString()) +
                                               QStringLiteral("\nアップロード物件一覧\n\n") + c.listed + tail))
            << c.label;
    }
    EXPECT_TRUE(LogLines().contains(QStringLiteral("GetFolderName3 fbBlock.ff_name=webpath.txt")));
    EXPECT_TRUE(LogLines().contains(QStringLiteral("MailListBox2 1,庭,1234567,20240305143007")));
    const QByteArray last = ReadFileBytes(report);
    EXPECT_FALSE(last.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(last.startsWith(AnsiEncode(QStringLiteral("WEB版シミュレーション\r\n"), CodePage::CP932)));

    // Without a desktop folder there is no report, here or anywhere else.
    QFile::remove(report);
    // The folder is named but never created, and the old report is gone, so any report found below
    // must be a new one.
    UseDesktop(folder_.File(QStringLiteral("NoDesktop")));
    EXPECT_FALSE(form_->SaveDesktopSimulationFile());
    QDirIterator it(folder_.Path(), {QStringLiteral("WEB版シミュレーション.txt")}, QDir::Files,
                    QDirIterator::Subdirectories);
    EXPECT_FALSE(it.hasNext());
    // The home folder is checked separately because it lies outside the folder searched above and
    // is a likely fallback when no desktop exists.
    EXPECT_FALSE(QFileInfo::exists(QDir::homePath() + QStringLiteral("/WEB版シミュレーション.txt")));
    EXPECT_TRUE(MessageTexts().isEmpty());
}

}  // namespace
