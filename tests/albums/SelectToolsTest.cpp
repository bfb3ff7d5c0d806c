// The selection screen's tool buttons through the real main form.

#include "tests/albums/SelectFixture.h"

#include "albums/Stockroom.h"
#include "mainwindow/Setting.h"
#include "platform/ServiceSettings.h"
#include "web/UserAutherntication.h"
#include "webupload/WebUploadCommon.h"
#include "tests/support/DialogResponder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <sys/stat.h>

namespace {

using testsupport::Dialogs;

// Works the selection screen's tool buttons with mouse events and checks what they leave behind:
// the stored user code, the log, message boxes, button pictures and the folder column. Each test
// starts with the program running and the selection screen displayed. The dialogs are modal, so a
// click does not return until its dialog closes; a test therefore queues a zero-delay timer or
// sets a modal-form hook beforehand, and that code works the dialog from inside its event loop.
// Once a button's work is done, TimerFlag has to be true again.
class SelectToolsTest : public SelectScreenFixture {
protected:
    void SetUp() override
    {
        SelectScreenFixture::SetUp();
        Start();
        Mf->show();
        Mf->DisplaySelectImage();
    }
    QByteArray CodeFile() const
    {
        // A file that cannot be opened gives a marker text, so that a missing file and an empty
        // one do not compare equal.
        QFile file(folder_.File(QStringLiteral("UserAuther.ini")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    void MakeFolders(const QStringList& names)
    {
        // The folders appear after the program has started, so SetTopFolder() has to run before
        // the column is drawn again.
        for (const QString& name : names) ASSERT_TRUE(folder_.MakeFolder(QStringLiteral("ワーキング/") + name));
        Mf->SetTopFolder();
        Mf->DisplaySelectImage();
    }
    // Opens the scene-folder manager from its button and closes it with OK,
    // or with its window's close box.
    void RunManager(bool closeBox = false)
    {
        // Queued before the click, since Click() comes back only after the manager has closed. The
        // timer fires in the manager's event loop, where the manager is the active modal widget.
        QTimer::singleShot(0, [closeBox] {
            auto* form = dynamic_cast<TStockroomForm*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            if (closeBox)
                form->close();
            else
                QTest::mouseClick(form->OKBtn, Qt::LeftButton);
        });
        Click(Mf->StockroomBtn);
    }
};

// The stored code is cut to eight characters: the eleven of xy12345678z become xy123456, in memory
// as well as in the file.
TEST_F(SelectToolsTest, NewUserCodeReplacesTheStoredOneWholeAndOwnerOnly)
{
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("UserAuther.ini"), "abcdefghij"));
    StrToFixed(Mf->WebUserID, QStringLiteral("abcdefghij"));
    Mf->StoreWebUserCode(QStringLiteral("xy12345678z"));
    EXPECT_EQ(FixedToStr(Mf->WebUserID), QStringLiteral("xy123456"));
    EXPECT_EQ(CodeFile(), QByteArray("xy123456"));
    // A shorter code after a longer one shows leftovers: without truncation the file would read
    // ab123456, and without clearing the array, the elements from 2 onwards would still hold
    // 123456.
    Mf->StoreWebUserCode(QStringLiteral("ab"));
    EXPECT_EQ(CodeFile(), QByteArray("ab"));
    for (int i = 2; i < 11; ++i) EXPECT_EQ(Mf->WebUserID[i], u'\0') << i;
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder_.File(QStringLiteral("UserAuther.ini"))).constData(), &st), 0);
    // The mask leaves the permission bits; 0600 is read and write for the owner alone. The file
    // existed before the first store, so the mode has to hold for a replaced file and not just for
    // a new one.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(Dialogs().Messages().empty());
    // The log never carries the code.
    for (const QString& line : LogLines()) EXPECT_FALSE(line.contains(QStringLiteral("xy123456"))) << line.toStdString();
}

TEST_F(SelectToolsTest, UserCodeThatCannotBeWrittenIsToldAndKeptForTheRun)
{
    // A folder of that name stands in the file's place, which makes opening it for writing fail
    // whatever rights the user has.
    ASSERT_TRUE(folder_.MakeFolder(QStringLiteral("UserAuther.ini")));
    Mf->StoreWebUserCode(QStringLiteral("k1k2k3k4"));
    EXPECT_EQ(FixedToStr(Mf->WebUserID), QStringLiteral("k1k2k3k4"));
    ASSERT_EQ(Dialogs().Messages().size(), 1u);
    EXPECT_EQ(Dialogs().Messages()[0].Icon, TMsgIcon::Error);
    EXPECT_FALSE(Dialogs().Messages()[0].Text.contains(QStringLiteral("k1k2k3k4")));
}

TEST_F(SelectToolsTest, CancelledUserCodeKeepsTheFileAndRestoresThePicture)
{
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("UserAuther.ini"), "keep1234"));
    StrToFixed(Mf->WebUserID, QStringLiteral("keep1234"));
    // Press and release are sent apart, so the state between them can be seen: the button has its
    // pressed look and TimerFlag is off until the dialog has been dealt with.
    Press(Mf->WebUploadBtn);
    EXPECT_FALSE(Mf->TimerFlag);
    EXPECT_EQ(Mf->WebUploadBtn->Picture()->Bitmap()->Image(),
              Mf->TolvexViewerSettingDownBtn->Picture()->Bitmap()->Image());
    // The dialog shows the stored code; the user edits it, then closes the window.
    QString shown;
    QTimer::singleShot(0, [&shown] {
        auto* form = dynamic_cast<TUserAuthernticationForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        shown = form->CodeEdit->Text();
        form->CodeEdit->SetText(QStringLiteral("other999"));
        form->close();
    });
    Release(Mf->WebUploadBtn);
    EXPECT_EQ(shown, QStringLiteral("keep1234"));
    EXPECT_TRUE(Mf->TimerFlag);
    EXPECT_EQ(Mf->WebUploadBtn->Picture()->Bitmap()->Image(),
              Mf->TolvexViewerSettingUpBtn->Picture()->Bitmap()->Image());
    // The edit to other999 was made in the dialog only, so neither the file nor the array may show
    // it.
    EXPECT_EQ(CodeFile(), QByteArray("keep1234"));
    EXPECT_EQ(FixedToStr(Mf->WebUserID), QStringLiteral("keep1234"));
}

// The upload button takes the code for the uploads; with no upload server
// set it then says so, as the upload dialogs do, and keeps the code. With a
// server set it says nothing. A cancelled dialog says nothing either way.
TEST_F(SelectToolsTest, TheUploadButtonSaysWhenNoUploadServerIsSet)
{
    struct Case {
        const char* what;
        QString server;
        bool ok;
        bool told;
    } cases[] = {
        {"no server, OK", QString(), true, true},
        {"no server, closed", QString(), false, false},
        {"a server, OK", QStringLiteral("ftp://127.0.0.1:1"), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteWebUploadSettings(
            TWebUploadSettings{c.server, QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("https://www.example.org")}));
        // Each case starts without a code, so an empty array after a closed dialog proves that the
        // typed up123456 was dropped.
        StrToFixed(Mf->WebUserID, QString());
        // Messages add up over the cases, so each case is judged by how many it adds.
        const size_t before = Dialogs().Messages().size();
        int asked = 0;
        Dialogs().OnModalForm([&](TForm* modal) {
            auto* form = dynamic_cast<TUserAuthernticationForm*>(modal);
            if (!form) return;
            ++asked;
            form->CodeEdit->SetText(QStringLiteral("up123456"));
            if (c.ok)
                QTest::mouseClick(form->OKBtn, Qt::LeftButton);
            else
                form->close();
        });
        Click(Mf->WebUploadBtn);
        // The hook refers to asked and c of this pass, so it is taken out before they go out of
        // scope.
        Dialogs().OnModalForm({});
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(FixedToStr(Mf->WebUserID), c.ok ? QStringLiteral("up123456") : QString());
        ASSERT_EQ(Dialogs().Messages().size(), before + (c.told ? 1 : 0));
        if (!c.told) continue;
        const auto& m = Dialogs().Messages().back();
        EXPECT_EQ(m.Text, WebUploadNoServerText());
        EXPECT_TRUE(m.Text.contains(QStringLiteral("WEBアップロードのサーバーが設定されていません。")));
        EXPECT_EQ(m.Caption, Mf->DialogName);
        EXPECT_EQ(m.Icon, TMsgIcon::Warning);
        EXPECT_TRUE(m.Topmost);
        EXPECT_TRUE(m.OverAShownWindow);
    }
}

TEST_F(SelectToolsTest, RightButtonClicksDoNothing)
{
    MakeFolders({QStringLiteral("A@1"), QStringLiteral("B@2")});
    // A choice other than 0 is set, because a reset to the first folder would otherwise look the
    // same as no change.
    Mf->SelectMode[0] = 1;
    const QStringList logBefore = LogLines();
    for (TImage* button : {Mf->SelectReturnBtn, Mf->WebUploadBtn, Mf->SettingBtn, Mf->StockroomBtn}) {
        Click(button, Qt::RightButton);
        EXPECT_TRUE(Mf->TimerFlag) << button->objectName().toStdString();
    }
    EXPECT_TRUE(Mf->isVisible());
    EXPECT_EQ(Mf->SelectMode[0], 1);
    EXPECT_EQ(LogLines(), logBefore);
    EXPECT_TRUE(Dialogs().UnexpectedForms().isEmpty());
    // A left click on return ends the program's window.
    Click(Mf->SelectReturnBtn);
    EXPECT_FALSE(Mf->isVisible());
    EXPECT_TRUE(Mf->TimerFlag);
}

TEST_F(SelectToolsTest, ManagerRescansAndChoosesTheRememberedCaptionAgain)
{
    // A caption is the part before the @, and the number after it gives the order. Two folders
    // therefore share the caption Same, at rows 3 and 4.
    MakeFolders({QStringLiteral("A@1"), QStringLiteral("B@2"), QStringLiteral("C@3"), QStringLiteral("Same@4"),
                 QStringLiteral("Same@5")});
    const QString work = folder_.File(QStringLiteral("ワーキング/"));
    // Renamed while the manager was open: the first folder is chosen.
    Mf->SelectMode[0] = 1;
    // Row 1 still has the caption B in memory while the disk has Bee@2. The rescan finds no B and
    // falls back to row 0.
    ASSERT_TRUE(QDir().rename(work + QStringLiteral("B@2"), work + QStringLiteral("Bee@2")));
    RunManager();
    EXPECT_EQ(Mf->TopItemsDir[0][1], QStringLiteral("Bee@2"));
    EXPECT_EQ(Mf->SelectMode[0], 0);
    EXPECT_TRUE(Mf->TimerFlag);
    // Moved away: no longer listed, the first folder is chosen.
    Mf->SelectMode[0] = 2;
    ASSERT_TRUE(QDir().rename(work + QStringLiteral("C@3"), folder_.File(QStringLiteral("C@3"))));
    RunManager();
    EXPECT_EQ(ButtonCaptions(), QStringList({QStringLiteral("A"), QStringLiteral("Bee"), QStringLiteral("Same"),
                                             QStringLiteral("Same")}));
    EXPECT_EQ(Mf->SelectMode[0], 0);
    EXPECT_FALSE(Mf->SelectBtn[4]->Visible());
    // Of two folders with the caption, the first is chosen.
    Mf->SelectMode[0] = 3;
    // Rows 2 and 3 are now Same@4 and Same@5. The choice is found again by its caption, so row 3
    // turns into row 2.
    RunManager();
    EXPECT_EQ(Mf->SelectMode[0], 2);
    // A kept folder stays chosen.
    Mf->SelectMode[0] = 1;
    RunManager();
    EXPECT_EQ(Mf->SelectMode[0], 1);
}

// Closed with the window's close box, the manager leaves the column alone,
// even though a folder was moved meanwhile.
TEST_F(SelectToolsTest, ManagerClosedByItsCloseBoxSkipsTheRescan)
{
    MakeFolders({QStringLiteral("A@1"), QStringLiteral("B@2"), QStringLiteral("C@3")});
    Mf->SelectMode[0] = 2;
    ASSERT_TRUE(QDir().rename(folder_.File(QStringLiteral("ワーキング/C@3")), folder_.File(QStringLiteral("C@3"))));
    RunManager(true);
    EXPECT_EQ(ButtonCaptions(), QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    // The list in memory goes on naming C@3 until a rescan, although the folder has left the
    // working folder.
    EXPECT_EQ(Mf->TopItemsDir[0][2], QStringLiteral("C@3"));
    EXPECT_EQ(Mf->SelectMode[0], 2);
    EXPECT_TRUE(Mf->TimerFlag);
    // The next rescan shows the move.
    RunManager();
    EXPECT_EQ(ButtonCaptions(), QStringList({QStringLiteral("A"), QStringLiteral("B")}));
}

TEST_F(SelectToolsTest, SettingsOkTakesTheUploadModesAndLogsTheSortOrder)
{
    // Both orders are run, so the second pass has to change what the first one stored.
    // WebUploadSortMode is false for the date order and true for the name order.
    for (const bool byName : {false, true}) {
        QTimer::singleShot(0, [byName] {
            auto* form = dynamic_cast<TSettingForm*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            (byName ? form->WebUploadSortNameBtn : form->WebUploadSortDateBtn)->SetChecked(true);
            form->WebUploadAutoOffBtn->SetChecked(true);
            form->OKBtn->Click();
        });
        Click(Mf->SettingBtn);
        EXPECT_TRUE(Mf->TimerFlag);
        EXPECT_EQ(Mf->WebUploadSortMode, byName);
        EXPECT_FALSE(Mf->WebUploadAutoMode);
        EXPECT_EQ(LogLines().last(), byName ? QStringLiteral("アップロード物件一覧表示：名前順")
                                            : QStringLiteral("アップロード物件一覧表示：更新日時順"));
    }
    // Cancel takes nothing and writes nothing.
    const int lines = int(LogLines().size());
    QTimer::singleShot(0, [] {
        auto* form = dynamic_cast<TSettingForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        form->CancelBtn->Click();
    });
    Click(Mf->SettingBtn);
    // The count was taken after both OK runs, each of which logged a line, so a cancelled dialog
    // must leave it unchanged.
    EXPECT_EQ(int(LogLines().size()), lines);
}

}  // namespace
