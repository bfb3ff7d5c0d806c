// The setting dialog "見積設定" and the item editor "項目編集" through their
// controls, with the CSV export and import answered by the scripted
// responder.

#include "tests/estimate/EstimateFixture.h"

#include "estimate/EstimateCsv.h"
#include "estimate/TolvexEstimateItem.h"
#include "platform/AnsiCodec.h"
#include "platform/Paths.h"
#include "platform/UiControls.h"
#include "tests/files/FilesFixture.h"
#include "tests/support/DialogResponder.h"

#include <QTest>
#include <QTimer>

#include <unistd.h>

namespace {

// Drives the one setting dialog that the fixture creates before each test and frees after it. Part
// types are listed from the last to the first: with n types, row i edits AreaPrice[n - 1 - i].
// Amount rows are not reversed: row j edits InfoPrice[j].
class SettingDialogTest : public EstimateTest {
protected:
    // The dialog on the scene of the test, as its caller gives it.
    TTolvexEstimateForm& Dialog()
    {
        // Set again at each access, so a scene built by MakeScene reaches the dialog before it is
        // shown or saved.
        TolvexEstimateForm->Scene = Scene();
        return *TolvexEstimateForm;
    }
    // The rows exist only while the dialog is shown and are null once it is hidden, so a press
    // needs a visible dialog and a row within its count.
    void PressArea(int row) { QTest::mousePress(Dialog().PriceShape[row], Qt::LeftButton, Qt::NoModifier, QPoint(3, 3)); }
    void PressAmount(int j) { QTest::mousePress(Dialog().PriceShape2[j], Qt::LeftButton, Qt::NoModifier, QPoint(3, 3)); }
};

TEST_F(SettingDialogTest, AreaEditKeepsSixCharactersAndOnePoint)
{
    MakeScene(3);
    Dialog().show();
    PressArea(0);
    // One edit serves all the area rows, so this pointer stays good when another row is pressed.
    TEdit* edit = Dialog().PriceEdit;
    ASSERT_TRUE(edit->Visible());
    // The second point is refused as it is typed, and the text stays "12.5".
    QTest::keyClicks(edit, QStringLiteral("12.5."));
    EXPECT_EQ(edit->Text(), QStringLiteral("12.5"));
    QTest::keyClicks(edit, QStringLiteral("a-"));
    EXPECT_EQ(edit->Text(), QStringLiteral("12.5"));
    QTest::keyClicks(edit, QStringLiteral("678"));
    // The point counts towards the six characters, so after "12.5" only 6 and 7 still fit and the
    // 8 is dropped.
    EXPECT_EQ(edit->Text(), QStringLiteral("12.567"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(edit->Visible());
    // Row 0 is the last part type.
    EXPECT_STREQ(Dialog().AreaPrice[2], "12.567");
    EXPECT_EQ(Dialog().PriceLabel[0]->Caption(), QStringLiteral("12.567"));

    // Emptied and Enter: "0".
    PressArea(1);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_STREQ(Dialog().AreaPrice[1], "0");

    // The amount edit: digits only, nine at most.
    PressAmount(0);
    TEdit* amount = Dialog().PriceEdit2;
    amount->selectAll();
    // The point and the letter are skipped and the first nine of the thirteen digits are kept.
    QTest::keyClicks(amount, QStringLiteral("12.3x4567890123"));
    EXPECT_EQ(amount->Text(), QStringLiteral("123456789"));
    Dialog().hide();
}

TEST_F(SettingDialogTest, FifteenPartTypesShowTheLastTwelve)
{
    MakeScene(15);
    ResetAreaInfo(Dialog());
    // Each price is the number of its part type, so a caption tells which type its row shows.
    for (int a = 0; a < 15; ++a) SetArea(a, QByteArray::number(a).constData());
    ASSERT_TRUE(Dialog().SaveAreaInfoFile(Scene()));
    Dialog().show();
    EXPECT_EQ(Dialog().MeshMakeCnt, 12);
    for (int i = 0; i < 12; ++i) {
        EXPECT_TRUE(Dialog().PriceLabel[i]->Visible()) << i;
        // Row 0 shows type 14 and row 11 shows type 3; types 0 to 2 get no row.
        EXPECT_EQ(Dialog().PriceLabel[i]->Caption(), QString::number(14 - i)) << i;
    }
    // Slots past the last row stay null, so loops over the rows must stop at MeshMakeCnt.
    EXPECT_EQ(Dialog().PriceShape[12], nullptr);
    EXPECT_EQ(Dialog().PriceLabel2[0]->Caption(), QStringLiteral("0"));
    Dialog().hide();
    EXPECT_EQ(Dialog().PriceShape[0], nullptr);
}

TEST_F(SettingDialogTest, SwitchingAmountRowsKeepsWhatWasTyped)
{
    MakeScene(1);
    Dialog().show();
    PressAmount(0);
    Dialog().PriceEdit2->selectAll();
    QTest::keyClicks(Dialog().PriceEdit2, QStringLiteral("5000"));
    // Pressing another row while an edit is open stores its text first, with no Enter needed.
    PressAmount(1);
    EXPECT_STREQ(Dialog().InfoPrice[0], "5000");
    // Tag holds the row that the open edit belongs to.
    EXPECT_EQ(Dialog().PriceEdit2->Tag, 1);
    // And from an amount to an area row.
    Dialog().PriceEdit2->selectAll();
    QTest::keyClicks(Dialog().PriceEdit2, QStringLiteral("700"));
    // The area rows use a different edit, and the open amount must still be stored when the press
    // lands there.
    PressArea(0);
    EXPECT_STREQ(Dialog().InfoPrice[1], "700");
    Dialog().hide();
}

TEST_F(SettingDialogTest, OkSavesAndCancelPutsBackTheDataAsShown)
{
    MakeScene(2);
    SetArea(1, "10");
    ASSERT_TRUE(Dialog().SaveAreaInfoFile(Scene()));
    const QByteArray saved = Read(TTolvexEstimateForm::AreaInfoFileName(Scene()));
    auto run = [&](bool ok) {
        // ShowModal does not return until the dialog closes, so the input is queued beforehand and
        // runs inside its event loop. With two part types, row 0 is type 1 and row 1 is type 0.
        QTimer::singleShot(0, &Dialog(), [&, ok] {
            PressArea(0);
            Dialog().PriceEdit->selectAll();
            QTest::keyClicks(Dialog().PriceEdit, QStringLiteral("25"));
            QTest::keyClick(Dialog().PriceEdit, Qt::Key_Return);  // committed
            PressArea(1);
            QTest::keyClicks(Dialog().PriceEdit, QStringLiteral("9"));  // still open
            (ok ? Dialog().OKBtn : Dialog().CancelBtn)->Click();
        });
        return Dialog().ShowModal();
    };
    EXPECT_EQ(run(false), mrCancel);
    EXPECT_STREQ(Dialog().AreaPrice[1], "10");
    // Cancel drops both the value confirmed with Enter and the one still being typed, and the "10"
    // from before comes back.
    EXPECT_STREQ(Dialog().AreaPrice[0], "");
    EXPECT_EQ(Read(TTolvexEstimateForm::AreaInfoFileName(Scene())), saved);

    EXPECT_EQ(run(true), mrOk);
    EXPECT_STREQ(Dialog().AreaPrice[1], "25");
    // OK also takes the text of an edit that is still open.
    EXPECT_STREQ(Dialog().AreaPrice[0], "9");
    // Reads the values back from the file, which shows that OK wrote them and did not just keep
    // them in memory.
    Dialog().LoadAreaInfoFile(Scene());
    EXPECT_STREQ(Dialog().AreaPrice[1], "25");
    EXPECT_STREQ(Dialog().AreaPrice[0], "9");
}

// OK on what was shown writes nothing: no area file appears beside a scene
// that had none, and one that is there keeps its bytes; a change is written.
TEST_F(SettingDialogTest, OkWithoutAChangeWritesNothing)
{
    MakeScene(2);
    const QString file = TTolvexEstimateForm::AreaInfoFileName(Scene());
    // With an empty name the checks for a missing file would say nothing about this scene.
    ASSERT_FALSE(file.isEmpty());
    ASSERT_FALSE(FileExists(file));
    // The queued step refers to edits by reference. That holds because ShowModal returns only
    // after the step has pressed OK, while the argument still exists.
    auto okAfter = [&](const std::function<void()>& edits) {
        QTimer::singleShot(0, &Dialog(), [&] {
            edits();
            Dialog().OKBtn->Click();
        });
        return Dialog().ShowModal();
    };
    EXPECT_EQ(okAfter([] {}), mrOk);
    EXPECT_FALSE(FileExists(file));
    // An edit opened and left as it was is no change either.
    EXPECT_EQ(okAfter([&] { PressAmount(0); }), mrOk);
    EXPECT_FALSE(FileExists(file));

    SetArea(1, "10");
    ASSERT_TRUE(Dialog().SaveAreaInfoFile(Scene()));
    // Bytes after the last field, which a rewrite would drop.
    const QByteArray kept = Read(file) + QByteArray("tail");
    ASSERT_TRUE(WriteFileAtomic(file, kept));
    EXPECT_EQ(okAfter([] {}), mrOk);
    EXPECT_EQ(Read(file), kept);

    // The edit is left open, so OK has to take its text before it decides whether anything
    // changed.
    EXPECT_EQ(okAfter([&] {
                  PressArea(0);
                  Dialog().PriceEdit->selectAll();
                  QTest::keyClicks(Dialog().PriceEdit, QStringLiteral("25"));
              }),
              mrOk);
    EXPECT_NE(Read(file), kept);
    Dialog().LoadAreaInfoFile(Scene());
    EXPECT_STREQ(Dialog().AreaPrice[1], "25");
}

// Gives each test an item editor of its own, with numbered items: item j is called "itemj" and has
// the unit price 100 * (j + 1). Items are filled in before show(), which puts them in the list and
// selects the first.
class ItemEditorTest : public EstimateTest {
protected:
    void Open(int count)
    {
        // The editor has no owner and is freed by the unique_ptr. Call reset() before a second
        // Open: a plain assignment would build the new form while the old one still exists.
        editor_ = std::make_unique<TTolvexEstimateItemForm>(nullptr);
        editor_->ItemsCnt = count;
        for (int j = 0; j < count; ++j) {
            std::snprintf(editor_->Items[j].ItemsName, 31, "item%d", j);
            std::snprintf(editor_->Items[j].Tanka, 31, "%d", 100 * (j + 1));
        }
        editor_->Scene = Scene();
        editor_->show();
    }
    TTolvexEstimateItemForm& E() { return *editor_; }
    std::unique_ptr<TTolvexEstimateItemForm> editor_;
};

// The buttons show their whole captions in the running font and stay
// inside the dialog without covering each other.
TEST_F(ItemEditorTest, ButtonCaptionsFit)
{
    Open(0);
    // Listed from left to right; the overlap check compares each button only with the next one, so
    // the order matters.
    const TButton* buttons[] = {E().NewItemBtn, E().DelItemBtn, E().CsvInportBtn, E().CsvExportBtn};
    for (const TButton* b : buttons) {
        // Asks for 8 pixels of room besides the text, for the button's border.
        EXPECT_LE(QFontMetrics(b->font()).horizontalAdvance(b->Caption()) + 8, b->width()) << b->Caption().toStdString();
        EXPECT_LE(b->x() + b->width(), E().width()) << b->Caption().toStdString();
    }
    for (std::size_t i = 0; i + 1 < std::size(buttons); ++i)
        EXPECT_LT(buttons[i]->x() + buttons[i]->width(), buttons[i + 1]->x()) << i;
}

TEST_F(ItemEditorTest, NewItemUpToFifteen)
{
    Open(15);
    // With 15 items the list is full and the button adds nothing.
    E().NewItemBtn->Click();
    EXPECT_EQ(E().ListBox->Count(), 15);
    editor_.reset();
    Open(14);
    // Item 0 is not confirmed in any way before the new item is added. Its quantity must still be
    // stored when the selection moves on, as the check of Items[0] shows.
    E().SuryoEdit->SetText(QStringLiteral("4"));  // an edit of item 0 on show
    E().NewItemBtn->Click();
    ASSERT_EQ(E().ListBox->Count(), 15);
    EXPECT_EQ(E().ListBox->ItemIndex(), 14);
    EXPECT_EQ(E().ListBox->Strings(14), QStringLiteral("新規項目"));
    EXPECT_EQ(FieldText(E().Items[14].ItemsName), QStringLiteral("新規項目"));
    EXPECT_STREQ(E().Items[14].Tanka, "0");
    EXPECT_STREQ(E().Items[14].Suryo, "");
    EXPECT_EQ(E().TankaEdit->Text(), QStringLiteral("0"));
    EXPECT_STREQ(E().Items[0].Suryo, "4");
    EXPECT_EQ(E().ItemsCnt, 15);
}

TEST_F(ItemEditorTest, DeletingSelectsTheNewLastAndTheOnlyOneEmptiesEverything)
{
    Open(3);
    E().ListBox->SetItemIndex(2);
    // The handler is called by hand after the index is set, so that the editor takes the row as if
    // a user had picked it.
    E().ListBoxClick(E().ListBox);
    E().DelItemBtn->Click();
    EXPECT_EQ(E().ListBox->Count(), 2);
    // The last of three was deleted, so the selection moves up from 2 to 1.
    EXPECT_EQ(E().ListBox->ItemIndex(), 1);
    EXPECT_EQ(E().AreaNameEdit->Text(), QStringLiteral("item1"));
    E().ListBox->SetItemIndex(0);
    E().ListBoxClick(E().ListBox);
    E().DelItemBtn->Click();
    // Later items move down to close the gap, so "item1" is now item 0.
    EXPECT_STREQ(E().Items[0].ItemsName, "item1");
    E().DelItemBtn->Click();
    EXPECT_EQ(E().ListBox->Count(), 0);
    EXPECT_TRUE(E().AreaNameEdit->Text().isEmpty() && E().TankaEdit->Text().isEmpty());
    // Deleting the last item must leave a state that can still be confirmed, with a count of 0.
    E().RegistrationBtn->Click();
    EXPECT_EQ(E().ItemsCnt, 0);
}

TEST_F(ItemEditorTest, NumberFieldsTakeDigitsUpToTheirLimitsAndOkFillsUnitPrices)
{
    Open(2);
    TEdit* tanka = E().TankaEdit;
    tanka->selectAll();
    // The letter and the point are skipped, and seven of the eight digits fit.
    QTest::keyClicks(tanka, QStringLiteral("1a.2345678"));
    EXPECT_EQ(tanka->Text(), QStringLiteral("1234567"));
    // Text set in one go never passes the key filter, so the limit of six digits has to hold for
    // this path as well.
    E().SuryoEdit->SetText(QStringLiteral("12345678"));  // pasted
    EXPECT_EQ(E().SuryoEdit->Text(), QStringLiteral("123456"));
    // A name typed shows in the list at once.
    E().AreaNameEdit->SetText(QStringLiteral("足場工事"));
    EXPECT_EQ(E().ListBox->Strings(0), QStringLiteral("足場工事"));
    E().Items[1].Tanka[0] = '\0';
    // Item 9 lies outside the two items in use. OK fills empty unit prices with "0" over the whole
    // array, not just up to ItemsCnt.
    E().Items[9].Tanka[0] = '\0';
    E().RegistrationBtn->Click();
    EXPECT_STREQ(E().Items[0].Tanka, "1234567");
    EXPECT_STREQ(E().Items[0].Suryo, "123456");
    for (int j = 1; j < kEstimateItemsMax; ++j) EXPECT_STREQ(E().Items[j].Tanka, "0") << j;
}

TEST_F(ItemEditorTest, CsvRoundTripThroughTheSharedDialogs)
{
    Open(0);
    const QString name40 = QString(40, u'長');
    // Quotes, a comma and a blank in one field, so the export has to quote the field and double
    // its inner quotes for the import to read it back whole.
    const QString mat = QStringLiteral("言う\"いわゆる\", 素材");
    E().NewItemBtn->Click();
    E().AreaNameEdit->SetText(QStringLiteral("a\"b,c"));
    E().MatNameEdit->SetText(mat);
    E().TankaEdit->SetText(QStringLiteral("1200"));
    E().SuryoEdit->SetText(QStringLiteral("3"));
    E().NewItemBtn->Click();
    E().AreaNameEdit->SetText(name40);
    const QString path = folder_.File(QStringLiteral("items.csv"));
    testsupport::Dialogs().QueueFile(folder_.File(QStringLiteral("items.txt")));  // asked again
    testsupport::Dialogs().QueueFile(path);
    E().CsvExportBtn->Click();
    const auto& requests = testsupport::Dialogs().FileRequests();
    // Two requests: the first answer ended in ".txt" and was refused, so the dialog came up again.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Title, QStringLiteral("CSVファイルを保存"));
    EXPECT_EQ(requests[0].Filter, QStringLiteral("ﾃｷｽﾄﾌｧｲﾙ(*.csv)|*.csv"));
    EXPECT_EQ(requests[0].DefaultExt, QStringLiteral("csv"));
    // The proposed name is the path of the scene file without its extension.
    EXPECT_EQ(requests[0].FileName, folder_.File(QStringLiteral("家12")));
    EXPECT_TRUE(requests[0].OverwritePrompt);
    const QByteArray csv = Read(path);
    SaveSeed("items-csv", 2, csv);
    EXPECT_TRUE(csv.startsWith(AnsiEncode(QStringLiteral("\"部位名称\",\"名称\",\"単価\",\"数量\"\r\n"))));
    EXPECT_TRUE(csv.contains(AnsiEncode(QStringLiteral("\"a\"\"b,c\",\"言う\"\"いわゆる\"\", 素材\",\"1200\",\"3\"\r\n"))));

    editor_.reset();
    // Starts with four items, so a count of 2 after the import shows that the list is replaced,
    // not added to.
    Open(4);
    testsupport::Dialogs().QueueFile(path);
    E().CsvInportBtn->Click();
    EXPECT_EQ(testsupport::Dialogs().FileRequests().back().Title, QStringLiteral("CSVファイルを開く"));
    ASSERT_EQ(E().ItemsCnt, 2);
    EXPECT_EQ(E().ListBox->Count(), 2);
    EXPECT_EQ(FieldText(E().Items[0].ItemsName), QStringLiteral("a\"b,c"));
    EXPECT_EQ(FieldText(E().Items[0].MatName), mat);
    EXPECT_STREQ(E().Items[0].Tanka, "1200");
    EXPECT_STREQ(E().Items[0].Suryo, "3");
    // 40 double-byte characters cut to 15 in the 30-byte field.
    EXPECT_EQ(FieldText(E().Items[1].ItemsName), name40.left(15));
    EXPECT_EQ(E().AreaNameEdit->Text(), QStringLiteral("a\"b,c"));
}

TEST_F(ItemEditorTest, CsvImportOfOddFiles)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        int items;
        const char* first;
    };
    // The first line is taken as the header and skipped whatever it says, so it never counts as an
    // item.
    const QByteArray header = "\"a\",\"b\",\"c\",\"d\"\r\n";
    // An empty first text means that the name is not checked. In the third file the lone quote
    // stays in the text and the fifth field is ignored; in the last, the final line counts
    // although no line break ends it.
    const Case cases[] = {
        {"header only", header, 0, ""},
        {"a 2000-byte line", header + "\"" + QByteArray(1996, 'n') + "\",\"m\"\r\n", 1, ""},
        {"undoubled quote", header + "\"x\"y\",\"m\",\"5\",\"6\",\"extra\"\r\n", 1, "x\"y"},
        {"unquoted, LF only", header + "p,q\nr", 2, "p"},
    };
    for (const Case& c : cases) {
        editor_.reset();
        // Three items are there before each import, so a file with only a header must bring the
        // count down to 0.
        Open(3);
        const QString path = folder_.File(QStringLiteral("odd.csv"));
        ASSERT_TRUE(folder_.WriteFile(QStringLiteral("odd.csv"), c.bytes));
        testsupport::Dialogs().QueueFile(path);
        E().CsvInportBtn->Click();
        EXPECT_EQ(E().ItemsCnt, c.items) << c.name;
        EXPECT_EQ(E().ListBox->Count(), c.items) << c.name;
        if (c.items == 0) {
            EXPECT_TRUE(E().AreaNameEdit->Text().isEmpty()) << c.name;
        }
        if (*c.first) {
            EXPECT_STREQ(E().Items[0].ItemsName, c.first) << c.name;
        }
    }
    EXPECT_EQ(QByteArray(E().Items[0].ItemsName).size(), 1);
    // A missing file changes nothing.
    editor_.reset();
    Open(3);
    testsupport::Dialogs().QueueFile(folder_.File(QStringLiteral("none.csv")));
    E().CsvInportBtn->Click();
    EXPECT_EQ(E().ListBox->Count(), 3);
}

TEST_F(ItemEditorTest, FailedExportKeepsTheOldFileAndSaysSo)
{
    Open(1);
    const QString path = folder_.File(QStringLiteral("old.csv"));
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("old.csv"), "old"));
    testsupport::Dialogs().QueueFile(path);
    {
        // The header line alone takes 33 bytes in CP932, so the export cannot fit under the limit
        // and has to fail.
        const FileSizeLimit limit(10);
        ASSERT_TRUE(limit.IsSet());
        E().CsvExportBtn->Click();
    }
    // Stops the test here if no message came, as back() on an empty list is undefined.
    ASSERT_FALSE(testsupport::Dialogs().Messages().empty());
    EXPECT_EQ(testsupport::Dialogs().Messages().back().Caption, QStringLiteral("ＣＳＶエクスポート"));
    EXPECT_EQ(testsupport::Dialogs().Messages().back().Text,
              path + QStringLiteral(" にＣＳＶファイルをエクスポートできませんでした。"));
    // The failed export must not touch the target: neither a cut-off CSV nor an empty file may
    // replace the old bytes.
    EXPECT_EQ(Read(path), QByteArray("old"));
}

}  // namespace
