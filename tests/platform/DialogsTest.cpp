/*
 * Drives message boxes, file and colour dialogs and a modal form without a user, through the
 * shared responder that Dialogs() returns. A test queues answers, calls the dialog function and
 * then reads what the responder recorded; with nothing queued, a message box gives its default
 * button and a file or colour dialog counts as cancelled. Answers must be queued before the call
 * that takes them. The remaining tests cover button texts, Qt's translations, file name extensions
 * and nested cursors.
 */
#include "platform/Dialogs.h"
#include "platform/Ui.h"
#include "tests/support/DialogResponder.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTranslator>

#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

namespace {

using testsupport::Dialogs;

TEST(Dialogs, ScriptedAnswersComeBackAndUnscriptedOnesTakeTheDefault)
{
    // IDNO is not this box's default, so getting it back shows that the answer came from the
    // queue.
    Dialogs().QueueAnswer(IDNO);
    EXPECT_EQ(MessageBox(nullptr, QStringLiteral("削除しますか？"), QStringLiteral("フォルダ削除"),
                         MB_YESNOCANCEL | MB_ICONWARNING | MB_TOPMOST),
              IDNO);
    // Nothing scripted: the default button answers.
    EXPECT_EQ(MessageBox(nullptr, QStringLiteral("a"), QStringLiteral("b"), MB_YESNO), IDYES);
    // The default button flags count in the order Yes, No, Cancel, so the second button gives IDNO
    // and the third IDCANCEL.
    EXPECT_EQ(MessageBox(nullptr, QStringLiteral("a"), QStringLiteral("b"), MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(MessageBox(nullptr, QStringLiteral("a"), QStringLiteral("b"), MB_YESNOCANCEL | MB_DEFBUTTON3),
              IDCANCEL);
    // An answer the box cannot give falls back to the default.
    Dialogs().QueueAnswer(IDCANCEL);
    EXPECT_EQ(MessageBox(nullptr, QStringLiteral("a"), QStringLiteral("b"), MB_YESNO), IDYES);
}

TEST(Dialogs, MessagesAreRecordedWithCaptionTextAndIcon)
{
    MessageBox(nullptr, QStringLiteral("ファイルが読めません"), QStringLiteral("TolvexViewer"),
               MB_OK | MB_ICONERROR | MB_TOPMOST);
    // No button flag is given here. MB_OK is zero, so this is still a box with a single OK button.
    MessageBox(nullptr, QStringLiteral("保存しました"), QStringLiteral("保存"), MB_ICONINFORMATION);
    const auto& m = Dialogs().Messages();
    // Indexing from zero needs a record that is empty when the test starts.
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].Caption, QStringLiteral("TolvexViewer"));
    EXPECT_EQ(m[0].Text, QStringLiteral("ファイルが読めません"));
    EXPECT_EQ(m[0].Icon, TMsgIcon::Error);
    EXPECT_EQ(m[0].Buttons, TMsgButtons::Ok);
    EXPECT_TRUE(m[0].Topmost);
    EXPECT_EQ(m[0].Answer, IDOK);
    EXPECT_EQ(m[1].Icon, TMsgIcon::Information);
    EXPECT_FALSE(m[1].Topmost);
}

TEST(Dialogs, FileDialogsAnswerFromTheScriptAndCancelWithout)
{
    TFileDialogRequest save;
    save.Kind = TFileDialogKind::Save;
    save.Filter = QStringLiteral("JPEG ファイル (*.jpg)|*.jpg;*.jpeg|ビットマップ|*.bmp");
    save.DefaultExt = QStringLiteral("jpg");
    QString path = QStringLiteral("unchanged");
    // Nothing is queued yet, so this call is a cancel and must leave the path alone.
    EXPECT_FALSE(ExecuteFileDialog(save, path));
    EXPECT_EQ(path, QStringLiteral("unchanged"));
    Dialogs().QueueFile(QStringLiteral("/tmp/a.jpg"));
    EXPECT_TRUE(ExecuteFileDialog(save, path));
    EXPECT_EQ(path, QStringLiteral("/tmp/a.jpg"));
    // The cancelled request is recorded as well, so the answered one has index 1.
    ASSERT_EQ(Dialogs().FileRequests().size(), 2u);
    EXPECT_EQ(Dialogs().FileRequests()[1].DefaultExt, QStringLiteral("jpg"));

    // The filter alternates descriptions and patterns between bars, while Qt wants the patterns in
    // parentheses, separated by spaces. "*.jpg;*.jpeg" becomes "(*.jpg *.jpeg)" and replaces the
    // "(*.jpg)" that the description already carried; a description without one gets its patterns
    // appended.
    EXPECT_EQ(ConvertFileFilter(save.Filter),
              QStringList({QStringLiteral("JPEG ファイル (*.jpg *.jpeg)"), QStringLiteral("ビットマップ (*.bmp)")}));
}

TEST(Dialogs, ButtonsSpeakTheProgramsLanguage)
{
    struct Case {
        int answer;
        const char16_t* japanese;
        const char16_t* chinese;
    };
    const Case cases[] = {{IDYES, u"はい", u"是"}, {IDNO, u"いいえ", u"否"}, {IDCANCEL, u"キャンセル", u"取消"},
                          {IDOK, u"OK", u"确定"}};
    for (const Case& c : cases) {
        // An explicit code page takes the place of the running language, so both columns can be
        // checked without switching it.
        EXPECT_EQ(MessageButtonText(c.answer, CodePage::CP932), QString::fromUtf16(c.japanese));
        EXPECT_EQ(MessageButtonText(c.answer, CodePage::CP936), QString::fromUtf16(c.chinese));
    }
    // The running language decides.
    SetAnsiLanguage(2);
    EXPECT_EQ(MessageButtonText(IDYES), QString::fromUtf16(u"是"));
    SetAnsiLanguage(1);
    EXPECT_EQ(MessageButtonText(IDYES), QString::fromUtf16(u"はい"));
    // The language is shared by the whole process, so it goes back to 0 for the tests that follow.
    SetAnsiLanguage(0);
}

TEST(Dialogs, FileDialogsTakeQtsTranslationOfTheProgramsLanguage)
{
    EXPECT_EQ(LoadToolkitTranslations(1), nullptr);  // other countries: Qt's English
    for (int language : {0, 2}) {
        // The translator comes back already installed, since translate() uses it at once. The
        // caller owns it and has to remove and delete it, or the check after the loop would still
        // see translated text.
        QTranslator* translator = LoadToolkitTranslations(language);
        ASSERT_NE(translator, nullptr) << language;
        EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    // Getting the source text back shows that no translator stayed installed.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
}

TEST(Dialogs, ASavedNameWithoutExtensionTakesTheChosenTypes)
{
    TFileDialogRequest save;
    save.Kind = TFileDialogKind::Save;
    save.Filter = QStringLiteral("JPEG|*.jpg;*.jpeg|ビットマップ|*.bmp|すべて|*.*");
    save.DefaultExt = QStringLiteral("jpg");
    struct Case {
        const char* typed;
        int type;
        const char* saved;
    };
    // Types count from 1 in the order of the filter, so 2 is the bitmap entry and 9 lies past the
    // last one.
    const Case cases[] = {
        {"/d/house", 1, "/d/house.jpg"},      {"/d/house", 2, "/d/house.bmp"},
        {"/d/house", 3, "/d/house.jpg"},      // "*.*" names no extension: the default
        {"/d/house", 9, "/d/house.jpg"},      // a type the filter lacks
        {"/d/house.png", 2, "/d/house.png"},  // the name's own extension stays
        {"/d.x/house", 2, "/d.x/house.bmp"},  // a dot in the folder is not the name's
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WithChosenExtension(save, QString::fromLatin1(c.typed), c.type), QString::fromLatin1(c.saved))
            << c.typed << " " << c.type;
        // The same case then goes through the whole dialog call, which must apply the rule to the
        // scripted name before handing it back.
        Dialogs().QueueFile(QString::fromLatin1(c.typed), c.type);
        TFileDialogChoice choice;
        ASSERT_TRUE(ExecuteFileDialog(save, choice));
        EXPECT_EQ(choice.Path, QString::fromLatin1(c.saved));
    }
    // Open dialogs take the name as it is.
    TFileDialogRequest open = save;
    open.Kind = TFileDialogKind::Open;
    EXPECT_EQ(WithChosenExtension(open, QStringLiteral("/d/house"), 2), QStringLiteral("/d/house"));
    // Without a chosen type the dialog's own FilterIndex holds.
    save.FilterIndex = 2;
    // Queued without a type, so index 2 from the request picks "bmp" over the default "jpg" and is
    // reported back in the choice.
    Dialogs().QueueFile(QStringLiteral("/d/plan"));
    TFileDialogChoice choice;
    ASSERT_TRUE(ExecuteFileDialog(save, choice));
    EXPECT_EQ(choice.FilterIndex, 2);
    EXPECT_EQ(choice.Path, QStringLiteral("/d/plan.bmp"));
}

TEST(Dialogs, OpenAndSaveComponentsSendTheirFieldsAndKeepTheNameOnCancel)
{
    TSaveDialog save;
    save.DefaultExt = QStringLiteral("csv");
    save.FileName = QStringLiteral("/tmp/scene");
    save.Filter = QStringLiteral("ﾃｷｽﾄﾌｧｲﾙ(*.csv)|*.csv");
    save.Title = QStringLiteral("CSVファイルを保存");
    save.Options = ofHideReadOnly | ofNoChangeDir | ofOverwritePrompt;
    // The queue is empty, so Execute reports a cancel.
    EXPECT_FALSE(save.Execute());
    EXPECT_EQ(save.FileName, QStringLiteral("/tmp/scene"));
    Dialogs().QueueFile(QStringLiteral("/tmp/out.csv"));
    EXPECT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName, QStringLiteral("/tmp/out.csv"));
    ASSERT_EQ(Dialogs().FileRequests().size(), 2u);
    // Request 0 belongs to the cancelled call, made before FileName took an answer, so it still
    // carries the proposed name.
    const TFileDialogRequest& sent = Dialogs().FileRequests()[0];
    EXPECT_EQ(sent.Kind, TFileDialogKind::Save);
    EXPECT_EQ(sent.DefaultExt, QStringLiteral("csv"));
    EXPECT_EQ(sent.FileName, QStringLiteral("/tmp/scene"));
    EXPECT_EQ(sent.Title, QStringLiteral("CSVファイルを保存"));
    // The ofOverwritePrompt bit of Options travels as a field of its own. The open dialog below
    // does not set the bit and sends false.
    EXPECT_TRUE(sent.OverwritePrompt);
    EXPECT_EQ(ConvertFileFilter(sent.Filter), QStringList{QStringLiteral("ﾃｷｽﾄﾌｧｲﾙ (*.csv)")});

    TOpenDialog open;
    open.InitialDir = QStringLiteral("/tmp/");
    open.Options = ofFileMustExist | ofHideReadOnly;
    Dialogs().QueueFile(QStringLiteral("/tmp/in.csv"));
    EXPECT_TRUE(open.Execute());
    // Two save requests came first, so the open dialog's has index 2.
    const TFileDialogRequest& asked = Dialogs().FileRequests()[2];
    EXPECT_EQ(asked.Kind, TFileDialogKind::Open);
    EXPECT_EQ(asked.InitialDir, QStringLiteral("/tmp/"));
    EXPECT_FALSE(asked.OverwritePrompt);
}

TEST(Dialogs, NestedCursorScopesRestoreInOrder)
{
    ASSERT_EQ(ScreenCursor(), crDefault);
    {
        // A scope built without an argument shows the hourglass. Leaving a scope brings back the
        // shape that was in force before it, so the inner one must end first.
        TScopedCursor outer;
        EXPECT_EQ(ScreenCursor(), crHourGlass);
        // Two layers have to agree: the program's own cursor number and Qt's override cursor,
        // which is null while no override is set.
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            TScopedCursor inner(crAppStart);
            EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
        }
        EXPECT_EQ(ScreenCursor(), crHourGlass);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(ScreenCursor(), crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(Dialogs, AModalFormNobodyClosesIsClosedAndFailsTheTest)
{
    // Starts at a value that differs from mrCancel, so the check below proves that ShowModal
    // returned and set it.
    static int result = -1;
    // The macro absorbs one non-fatal failure whose message contains the last argument, so this
    // test passes only if the stray form is reported. The guard of 20 ms keeps the wait short.
    EXPECT_NONFATAL_FAILURE(
        {
            TForm form;
            form.SetCaption(QStringLiteral("迷子"));
            Dialogs().SetModalGuardMs(20);
            result = form.ShowModal();
        },
        "nothing to close it");
    // The guard ends the form as a cancel and records its caption, which tells which form was left
    // open.
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(Dialogs().UnexpectedForms(), QStringList{QStringLiteral("迷子")});
}

TEST(Dialogs, ColourDialogAnswersFromTheScriptAndCancelsWithout)
{
    TColorDialogRequest request;
    // The request carries the starting colour, while the result comes back through the second
    // argument, which a cancel leaves unchanged.
    request.Color = TColor(RGB(130, 110, 49));
    TColor color = request.Color;
    EXPECT_FALSE(ExecuteColorDialog(request, color));
    EXPECT_EQ(color, TColor(RGB(130, 110, 49)));
    Dialogs().QueueColor(TColor(RGB(1, 2, 3)));
    EXPECT_TRUE(ExecuteColorDialog(request, color));
    EXPECT_EQ(color, TColor(RGB(1, 2, 3)));
    // The cancelled call counts too.
    EXPECT_EQ(Dialogs().ColorDialogCount(), 2);
}

}  // namespace
