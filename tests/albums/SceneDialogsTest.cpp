// The folder-name dialog, the save-folder chooser and the pattern-copy
// dialog through the real forms.

#include "tests/albums/SelectFixture.h"

#include "albums/FolderCreate.h"
#include "albums/FolderYolSave.h"
#include "albums/ImageCopy.h"
#include "platform/AnsiCodec.h"
#include "tests/support/DialogResponder.h"

#include <QApplication>
#include <QTimer>

#include <cstring>

namespace {

using testsupport::Dialogs;

// Each test builds a form on the started main form, feeds it text or mouse events, and reads back
// its modal result, its public fields and the messages recorded by Dialogs(). SetUp has to start
// the program first, because the forms are constructed on Mf and take their language from it.
// ShowModal does not return before the form closes, so tests that use it queue their input with a
// zero timer beforehand. The chooser and pattern-copy groups extend this fixture with helpers for
// clicking rows and comparing button pictures.
class SceneDialogsTest : public SelectScreenFixture {
protected:
    void SetUp() override
    {
        SelectScreenFixture::SetUp();
        Start();
        // Japanese texts and code page 932 unless a test says otherwise.
        Mf->WindowsLanguage = 0;
        // The text language and the byte encoding are separate settings: a test that changes
        // Mf->WindowsLanguage still gets code page 932 bytes.
        SetAnsiLanguage(0);
    }
};

// ---- folder-name dialog ----

TEST_F(SceneDialogsTest, FolderNameRefusesForbiddenCharactersOnTheirCodePageBytes)
{
    // In code page 932 the second byte of 表 (95 5C) and of ソ (83 5C) equals the backslash, so a
    // plain byte search would refuse them. The check has to step over two-byte characters, yet
    // still find the slash after 表 in the last case. An empty name is accepted.
    struct Case {
        const char16_t* name;
        bool accepted;
    } cases[] = {
        {u"ab", true},    {u"", true},      {u"表", true},    {u"ソ", true},   {u"表示ソフト", true},
        {u"a/b", false},  {u"a\\b", false}, {u"a:b", false},  {u"a*", false},  {u"?", false},
        {u"a\"b", false}, {u"<", false},    {u">", false},    {u"a|b", false}, {u"表/", false},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf16(c.name);
        // Messages pile up over the whole loop, so each case compares with the count taken just
        // before its own click.
        const size_t messages = Dialogs().Messages().size();
        TFolderCreateForm form(Mf);
        form.show();
        form.FolderEdit->SetText(name);
        form.OKBtn->Click();
        EXPECT_EQ(form.ModalResult(), c.accepted ? mrOk : mrNone) << name.toStdString();
        EXPECT_EQ(Dialogs().Messages().size(), messages + (c.accepted ? 0 : 1)) << name.toStdString();
        const QByteArray bytes = AnsiEncode(name);
        // This holds for refused names as well: FolderName receives the encoded text whatever the
        // verdict. For the empty name memcmp compares nothing, and the terminator check below does
        // the work.
        EXPECT_EQ(std::memcmp(form.FolderName, bytes.constData(), std::size_t(bytes.size())), 0);
        EXPECT_EQ(form.FolderName[bytes.size()], '\0');
    }
    // The last case in the table is a refused one, so the newest message belongs to it.
    EXPECT_EQ(Dialogs().Messages().back().Text, QStringLiteral("\\ / : * ?  < > | の文字は使用できません"));
    EXPECT_EQ(Dialogs().Messages().back().Icon, TMsgIcon::Warning);
    EXPECT_TRUE(Dialogs().Messages().back().Topmost);
}

TEST_F(SceneDialogsTest, FolderNameIsCutTo259BytesOnACharacterBoundary)
{
    // 表 takes two bytes, so both names need 129 * 2 + 2 = 260. In the second, "ab" and 128
    // characters fill 258 bytes; the next one would need bytes 259 and 260, so it is dropped
    // whole.
    struct Case {
        QString name;
        int bytes;
    } cases[] = {
        {QString(129, u'表') + QStringLiteral("ab"), 259},  // 260 bytes: the last letter goes
        {QStringLiteral("ab") + QString(129, u'表'), 258},  // 260 bytes: no half 表 is kept
    };
    for (const Case& c : cases) {
        TFolderCreateForm form(Mf);
        form.show();
        form.FolderEdit->SetText(c.name);
        form.OKBtn->Click();
        EXPECT_EQ(int(std::strlen(form.FolderName)), c.bytes);
        // A stray lead byte at the cut would decode to something that is not in the name, so the
        // prefix test catches a split character that the length alone might miss.
        EXPECT_TRUE(c.name.startsWith(AnsiDecode(QByteArray(form.FolderName))));
    }
}

TEST_F(SceneDialogsTest, FolderNameTextsFollowTheLanguageAndARefusalKeepsItOpen)
{
    struct Case {
        int language;
        const char16_t *caption, *label, *cancel, *message;
    } cases[] = {
        {0, u"フォルダ作成", u"作成するフォルダ名は？", u"ｷｬﾝｾﾙ", u"\\ / : * ?  < > | の文字は使用できません"},
        {1, u"Create Folder", u"Folder Name to Create", u"Cancel",
         u"The characters of \\ / : * ?  < > and | are not allowed."},
        {2, u"Create Folder", u"Folder Name to Create", u"取消", u"\\ / : * ?  < > | 的文字无法使用"},
    };
    for (const Case& c : cases) {
        Mf->WindowsLanguage = c.language;
        // The language must be set before construction: the captions are checked before the form
        // is ever shown.
        TFolderCreateForm form(Mf);
        EXPECT_EQ(form.Caption(), QString::fromUtf16(c.caption));
        EXPECT_EQ(form.Label1->Caption(), QString::fromUtf16(c.label));
        EXPECT_EQ(form.CancelBtn->Caption(), QString::fromUtf16(c.cancel));
        bool stayed = false;
        // Runs inside ShowModal's event loop. The refused click comes first, and processEvents
        // gives a wrongly started close the chance to take effect before visibility is read. The
        // accepted name then ends the modal run.
        QTimer::singleShot(0, [&] {
            form.FolderEdit->SetText(QStringLiteral("a:b"));
            form.OKBtn->Click();
            QApplication::processEvents();
            stayed = form.isVisible();
            form.FolderEdit->SetText(QStringLiteral("ab"));
            form.OKBtn->Click();
        });
        EXPECT_EQ(form.ShowModal(), mrOk);
        EXPECT_TRUE(stayed);
        EXPECT_STREQ(form.FolderName, "ab");
        // The accepted second click adds no message, so the newest one is still the refusal of
        // "a:b".
        EXPECT_EQ(Dialogs().Messages().back().Text, QString::fromUtf16(c.message));
    }
    // Another language: still refused, without a message.
    Mf->WindowsLanguage = 3;
    const size_t messages = Dialogs().Messages().size();
    TFolderCreateForm form(Mf);
    form.show();
    form.FolderEdit->SetText(QStringLiteral("a|b"));
    form.OKBtn->Click();
    EXPECT_EQ(form.ModalResult(), mrNone);
    EXPECT_EQ(Dialogs().Messages().size(), messages);
    Mf->WindowsLanguage = 0;
}

// ---- save-folder chooser ----

class YolSaveTest : public SceneDialogsTest {
protected:
    // The item's rectangle is in viewport coordinates, so the event goes to the viewport and not
    // to the list box itself. The form must already be shown for the row to have its place.
    void ClickRow(TFolderYolSaveForm& form, int row, bool twice = false)
    {
        const QPoint at = form.ListBox->visualItemRect(form.ListBox->item(row)).center();
        if (twice) QTest::mouseDClick(form.ListBox->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        else QTest::mouseClick(form.ListBox->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    // Has no trailing slash; expected choices append "/" and the folder's name on disk.
    QString Working() const { return folder_.File(QStringLiteral("ワーキング")); }
};

TEST_F(YolSaveTest, OkAtOnceGivesTheWorkingFolderAndARowGivesItsNameOnDisk)
{
    for (const char* name : {"外壁@2", "屋根@1", "庭"}) ASSERT_TRUE(folder_.MakeFolder(QStringLiteral("ワーキング/") + QString::fromUtf8(name)));
    {
        QString chosen;
        // SelectYolSaveFolder creates its own form, so the queued click has to find it as the
        // active modal widget.
        QTimer::singleShot(0, [] {
            auto* form = dynamic_cast<TFolderYolSaveForm*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            QTest::mouseClick(form->OKBtn, Qt::LeftButton);
        });
        ASSERT_TRUE(SelectYolSaveFolder(Mf, chosen));
        EXPECT_EQ(chosen, Working());
    }
    TFolderYolSaveForm form(Mf);
    form.show();
    QStringList rows;
    for (int i = 0; i < form.ListBox->Count(); ++i) rows << form.ListBox->Strings(i);
    // Numbered folders come first by number and the unnumbered one last, with the "@n" ending
    // removed: 屋根@1, 外壁@2, 庭. Row 1 therefore reads 外壁 but stands for the folder 外壁@2.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("屋根"), QStringLiteral("外壁"), QStringLiteral("庭")}));
    ClickRow(form, 1);
    EXPECT_EQ(form.SelectFolderName, Working() + QStringLiteral("/外壁@2"));
    // A click below the rows keeps the choice.
    QTest::mouseClick(form.ListBox->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(10, form.ListBox->viewport()->height() - 3));
    EXPECT_EQ(form.SelectFolderName, Working() + QStringLiteral("/外壁@2"));
    EXPECT_EQ(form.ModalResult(), mrNone);
}

TEST_F(YolSaveTest, DoubleClickClosesOnlyOnceARowIsChosenAndCancelGivesNothing)
{
    // The starting text is a marker: closing the dialog without OK must leave the caller's string
    // as it was.
    QString chosen = QStringLiteral("unchanged");
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_FALSE(SelectYolSaveFolder(Mf, chosen));
    EXPECT_EQ(chosen, QStringLiteral("unchanged"));

    ASSERT_TRUE(folder_.MakeFolder(QStringLiteral("ワーキング/家@1")));
    TFolderYolSaveForm form(Mf);
    form.show();
    // With no row under the pointer, a double click neither closes the form nor moves the choice
    // away from the working folder it starts with.
    QTest::mouseDClick(form.ListBox->viewport(), Qt::LeftButton, Qt::NoModifier,
                       QPoint(10, form.ListBox->viewport()->height() - 3));
    EXPECT_EQ(form.ModalResult(), mrNone);
    EXPECT_EQ(form.SelectFolderName, Working());
    TFolderYolSaveForm fresh(Mf);
    fresh.show();
    // A user's double click: the first press chooses the row, the second closes.
    ClickRow(fresh, 0);
    ClickRow(fresh, 0, true);
    EXPECT_EQ(fresh.ModalResult(), mrOk);
    EXPECT_EQ(fresh.SelectFolderName, Working() + QStringLiteral("/家@1"));
}

// ---- pattern copy ----

class ImageCopyTest : public SceneDialogsTest {
protected:
    // Face and Look both convert to RGB888, so image equality compares colours and is not upset by
    // differing pixel formats or alpha.
    static QImage Face(TImage* button) { return button->Picture()->Bitmap()->Image().convertToFormat(QImage::Format_RGB888); }
    // The pattern bar's picture of pattern button n (1 to 9) at its design size.
    static QImage Look(const char* look, int n)
    {
        // Picture numbers are one higher than slot numbers: slot 1 in its normal look is
        // Look("Up", 2), which loads "SimPtn2UpBtn".
        return Mf->AssetPicture(QStringLiteral("SimPtn%1%2Btn").arg(n).arg(QLatin1String(look)))
            .convertToFormat(QImage::Format_RGB888);
    }
    // The index is the button's position, not a slot; the form translates it by leaving out the
    // source slot.
    int Choose(TImageCopyForm& form, int button)
    {
        QTest::mousePress(form.DesBtn[button], Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        QTest::mouseRelease(form.DesBtn[button], Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        return form.DesPtn;
    }
    // The size is tested as well because an image without pixels would pass the colour loop.
    bool IsEmptyDarkSquare(TImage* button)
    {
        const QImage face = Face(button);
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x)
                if (face.pixelColor(x, y) != QColor(0x37, 0x37, 0x37)) return false;
        return face.width() == 39 && face.height() == 39;
    }
};

TEST_F(ImageCopyTest, ButtonsStandForTheSlotsWithoutTheSourceAndTheCameraOnlyWhenAllowed)
{
    // Button j stands for slot j below the source and for slot j + 1 from the source on. With
    // source 3, button 7 is slot 8, the camera, and is hidden when the camera is not allowed. With
    // source 8 the camera is left out anyway, so all nine buttons show.
    struct Case {
        int source;
        bool camera;
        int hidden;        // the hidden button, -1 when all show
        int mapping[9];    // button -> slot
    } cases[] = {
        {3, false, 7, {0, 1, 2, 4, 5, 6, 7, 8, 9}},
        {8, false, -1, {0, 1, 2, 3, 4, 5, 6, 7, 9}},
        {0, true, -1, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        for (int j = 0; j < 9; ++j) {
            // OK ends a form, so every button gets a new one. The marker -7 is no slot number,
            // which shows that OK really wrote the result.
            int result = -7;
            TImageCopyForm form(c.camera, c.source, &result, Mf);
            form.show();
            for (int k = 0; k < 9; ++k) EXPECT_EQ(form.DesBtn[k]->Visible(), k != c.hidden) << c.source << " " << k;
            if (j == c.hidden) continue;
            Choose(form, j);
            form.OKBtn->Click();
            EXPECT_EQ(result, c.mapping[j]) << c.source << " button " << j;
            // Slot 9 has no picture: chosen, its button stays an empty dark square.
            if (c.mapping[j] == 9) { EXPECT_TRUE(IsEmptyDarkSquare(form.DesBtn[j])); }
            EXPECT_EQ(form.ModalResult(), mrOk);
            EXPECT_TRUE(form.OKBtn->Default());
            EXPECT_FALSE(form.CancelBtn->Default());
        }
    }
    // The camera button shows the camera picture 7 pixels down.
    int result = -1;
    TImageCopyForm form(true, 0, &result, Mf);
    form.show();
    const QImage camera = Look("Up", 9);
    ASSERT_EQ(camera.size(), QSize(39, 24));
    // The camera picture is 24 pixels high in a 39-pixel face, so it covers rows 7 to 30.
    EXPECT_EQ(Face(form.DesBtn[7]).copy(0, 7, 39, 24), camera);
    EXPECT_EQ(Face(form.DesBtn[0]), Look("Up", 2));
    EXPECT_EQ(Face(form.SrcBtn), Look("Up", 1));
}

TEST_F(ImageCopyTest, OkBeforeAChoiceStaysOpenAndASecondChoiceRepaintsTheFirst)
{
    int result = -1;
    TImageCopyForm form(false, 0, &result, Mf);
    bool stayed = false;
    QTimer::singleShot(0, [&] {
        QTest::mouseClick(form.OKBtn, Qt::LeftButton);
        QApplication::processEvents();
        // Until a pattern is chosen, Cancel is the default button and OK neither closes the form
        // nor writes the result.
        stayed = form.isVisible() && result == -1 && form.CancelBtn->Default() && !form.OKBtn->Default();
        // The source is slot 0, so button 2 is slot 3 with picture 4, and button 5 is slot 6 with
        // picture 7. The final result is thus 6.
        Choose(form, 2);
        EXPECT_EQ(Face(form.DesBtn[2]), Look("Down", 4));
        Choose(form, 5);
        EXPECT_EQ(Face(form.DesBtn[2]), Look("Up", 4));
        EXPECT_EQ(Face(form.DesBtn[5]), Look("Down", 7));
        QTest::mouseClick(form.OKBtn, Qt::LeftButton);
    });
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(result, 6);
}

TEST_F(ImageCopyTest, HoverShowsWithinOneTickOnBothEdgesAndGoesBack)
{
    int result = -1;
    TImageCopyForm form(false, 0, &result, Mf);
    form.show();
    Choose(form, 4);
    const QPoint corner = form.DesBtn[4]->mapToGlobal(QPoint(0, 0));
    // The face covers offsets 0 to 38, so the second point lies one pixel past it and still counts
    // as hovering: the far edge is inclusive.
    for (QPoint at : {corner, corner + QPoint(39, 39)}) {
        form.HoverAt(Point(at.x(), at.y()));
        EXPECT_EQ(Face(form.DesBtn[4]), Look("Act", 6));
        EXPECT_EQ(form.DesPtnTimer[4], 1);
    }
    // Just outside: the chosen picture comes back; the neighbour (43 pixels on) is untouched.
    form.HoverAt(Point(corner.x() + 40, corner.y() + 10));
    EXPECT_EQ(Face(form.DesBtn[4]), Look("Down", 6));
    EXPECT_EQ(Face(form.DesBtn[5]), Look("Up", 7));
    EXPECT_EQ(form.DesPtnTimer[4], 0);
    // The timer does nothing while a button is held.
    QTest::mousePress(form.DesBtn[1], Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_FALSE(form.TimerFlag);
    QTest::mouseRelease(form.DesBtn[1], Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_TRUE(form.TimerFlag);
    EXPECT_EQ(form.Timer->Interval(), 50);
}

}  // namespace
