// The texture information editor through its form, and "index.csv" on
// folders made by the test.

#include "catalogue/TexSet.h"
#include "common/FileCom.h"
#include "common/FileWriteQuery.h"
#include "files/FileAc.h"
#include "mainwindow/Main.h"
#include "platform/AnsiCodec.h"
#include "platform/Files.h"
#include "tests/common/FormDriver.h"
#include "tests/support/DialogResponder.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

namespace {

// What the file access reads back for one picture. The found flag is needed because size and
// direct hold defaults when there is no record.
struct Record {
    int size = 0, direct = 0;
    QString corp, name, mark, pric, info;
    bool found = false;
};

// Each test gets its own temporary program folder, file access, main object and form. Records are
// written and read through the file access directly, so the form's work is checked against what is
// stored and not against its own fields.
class TexSetTest : public ::testing::Test {
protected:
    // PFileAc and Mf are globals that end up pointing at objects owned by this fixture, so
    // whatever is set here has to be undone in TearDown before those objects go away.
    void SetUp() override
    {
        previousFileAc_ = PFileAc;
        PFileAc = &fileAc_;
        mf_ = std::make_unique<TMf>();
        Mf = mf_.get();
        // Makes the temporary folder the program's own folder, the same one under which Tex()
        // builds its paths.
        StrToFixed(Mf->TolvexJExePath, folder_.Path());
        Mf->DialogName = QStringLiteral("TolvexViewer");
        SetAnsiLanguage(0);
    }
    // The form goes first because it was built on the main object. Mf is cleared before that
    // object is destroyed, so the global does not point at freed memory at any moment.
    void TearDown() override
    {
        form_.reset();
        Mf = nullptr;
        mf_.reset();
        // The tests after this one in the program find the file access as it was.
        PFileAc = previousFileAc_;
    }
    // Without an argument this is the texture root itself, with its trailing slash.
    QString Tex(const QString& rest = QString()) const { return folder_.File(QStringLiteral("テクスチャ/") + rest); }
    // The folders are made first because QImage::save does not create them. The format argument
    // decides the bytes whatever the extension says, so a real JPEG needs "JPG" passed along. A
    // failed ASSERT leaves only this helper, and the test goes on.
    void Picture(const QString& relative, int w, int h, const char* format = "BMP")
    {
        QDir().mkpath(QFileInfo(Tex(relative)).absolutePath());
        QImage image(w, h, QImage::Format_RGB888);
        image.fill(QColor(90, 120, 30));
        ASSERT_TRUE(image.save(Tex(relative), format));
    }
    // Stores a record without the form. The order of the texts is maker, name, number, price,
    // information, which differs from the column order of "index.csv", where the maker and the
    // price come last.
    void Save(const QString& relative, int size, int direct, const QString& corp, const QString& name,
              const QString& mark = QString(), const QString& pric = QString(), const QString& info = QString())
    {
        ASSERT_TRUE(fileAc_.SaveMatSize(nullptr, Tex(relative), false, size, direct, Text(corp), Text(name),
                                        Text(mark), Text(pric), Text(info)));
    }
    // The size is preset to 1000 before the call, so 1000 alone does not prove that a record
    // exists; tests that care look at found.
    Record Load(const QString& relative) const
    {
        Record r;
        r.size = 1000;
        // Room for 100 characters and the terminator. The zero fill keeps the conversions below
        // within the buffers even when nothing is written to them.
        char16_t c[101] = {}, n[101] = {}, m[101] = {}, p[101] = {}, i[101] = {};
        r.found = fileAc_.LoadMatSize(Tex(relative), 101, r.size, r.direct, c, n, m, p, i);
        r.corp = QString::fromUtf16(c), r.name = QString::fromUtf16(n), r.mark = QString::fromUtf16(m);
        r.pric = QString::fromUtf16(p), r.info = QString::fromUtf16(i);
        return r;
    }
    // The pointer refers to the string's own buffer and is good only while that string lives
    // unchanged. In Save the arguments outlive the call, which is enough.
    static const char16_t* Text(const QString& s) { return reinterpret_cast<const char16_t*>(s.utf16()); }
    // Runs the show handler by hand after building the form; the tests then find the list filled.
    // A second call replaces the earlier form.
    void Open(const QString& relativeFolder)
    {
        form_ = std::make_unique<TTexSetForm>(Tex(relativeFolder), Mf);
        form_->FormShow(form_.get());
    }
    // Setting the index is followed by an explicit call of the click handler, which loads the
    // picture and its record. Selecting the same name again therefore reads the record anew, which
    // several tests use after changing it behind the form.
    void Select(const QString& name)
    {
        const auto items = form_->ListBox->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        form_->ListBox->SetItemIndex(form_->ListBox->row(items[0]));
        form_->ListBoxClick(form_->ListBox);
    }
    // Sends real key events, so the key filters and change handlers run for each character: "300"
    // passes through 3 and 30 on its way. An empty text would send no key, hence the Backspace
    // that deletes the selection.
    void Type(TEdit* edit, const QString& text)
    {
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, text);
    }

    // Members are destroyed in reverse order, so the folder, declared first, outlives everything
    // that may still use files in it.
    testsupport::TempProgramFolder folder_;
    TFileAc fileAc_;
    TFileAc* previousFileAc_ = nullptr;
    std::unique_ptr<TMf> mf_;
    std::unique_ptr<TTexSetForm> form_;
};

TEST_F(TexSetTest, ListsPicturesAndCaptionsTheFolder)
{
    Picture(QStringLiteral("A/B/b.bmp"), 4, 4);
    Picture(QStringLiteral("A/B/a.jpg"), 4, 4, "JPG");
    Picture(QStringLiteral("A/B/.hidden.bmp"), 4, 4);
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("テクスチャ/A/B/notes.txt"), "x"));
    // A folder whose name matches a picture mask must not be listed as a picture.
    QDir().mkpath(Tex(QStringLiteral("A/B/sub.bmp")));
    Open(QStringLiteral("A/B/"));
    EXPECT_EQ(form_->Caption(), QStringLiteral("テクスチャ編集　@A/B"));
    EXPECT_EQ(form_->APathName, Tex(QStringLiteral("A/B/")));
    QStringList names;
    for (int i = 0; i < form_->ListBox->Count(); ++i) names << form_->ListBox->Strings(i);
    // The list is sorted by name: b.bmp was made first but comes second. The hidden picture, the
    // text file and the folder are left out.
    EXPECT_EQ(names, (QStringList{"a.jpg", "b.bmp"}));
    EXPECT_FALSE(form_->InfoPanel->Visible());
    EXPECT_FALSE(form_->TamselPanel->Visible());
    // Changing the index is enough to refill the list and set the mask text; no handler is called
    // by hand here.
    form_->FilterComboBox->setCurrentIndex(1);  // bitmaps only
    EXPECT_EQ(form_->ListBox->Count(), 1);
    EXPECT_EQ(form_->FileEdit->Text(), QStringLiteral("*.bmp"));
}

TEST_F(TexSetTest, SizesUnitsAndRegistration)
{
    Picture(QStringLiteral("t/wide.bmp"), 400, 200);
    Picture(QStringLiteral("t/pair.bmp"), 300, 200);
    Open(QStringLiteral("t/"));
    Select(QStringLiteral("wide.bmp"));
    ASSERT_TRUE(form_->InfoPanel->Visible());
    // Without a record both fields show 1000, although the picture is 400 x 200; the aspect is
    // applied once a record exists or a size is typed. Registering at this point stores the
    // defaults, so a record is found afterwards.
    EXPECT_EQ(form_->MatHorEdit->Text(), QStringLiteral("1000"));
    EXPECT_EQ(form_->MatVerEdit->Text(), QStringLiteral("1000"));
    form_->RegistrationBtnClick(form_->RegistrationBtn);
    Record r = Load(QStringLiteral("t/wide.bmp"));
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.size, 1000);
    EXPECT_EQ(r.direct, 0);

    // Changes the record while the form is open. Selecting the picture again has to show the
    // stored 900 and the height derived from it, 900 * 200 / 400 = 450.
    Save(QStringLiteral("t/wide.bmp"), 900, 0, QString(), QStringLiteral("N"));
    Select(QStringLiteral("wide.bmp"));
    EXPECT_EQ(form_->MatHorEdit->Text(), QStringLiteral("900"));
    EXPECT_EQ(form_->MatVerEdit->Text(), QStringLiteral("450"));
    EXPECT_EQ(form_->NameEdit->Text(), QStringLiteral("N"));
    // Typing in the height field recomputes the width, 300 * 400 / 200 = 600, and makes the height
    // the side that is registered: size 300 with direction 1 below.
    Type(form_->MatVerEdit, QStringLiteral("300"));
    EXPECT_EQ(form_->MatHorEdit->Text(), QStringLiteral("600"));
    Type(form_->NameEdit, QStringLiteral("a,b"));  // the comma is dropped
    EXPECT_EQ(form_->NameEdit->Text(), QStringLiteral("ab"));
    form_->RegistrationBtnClick(form_->RegistrationBtn);
    r = Load(QStringLiteral("t/wide.bmp"));
    EXPECT_EQ(r.size, 300);
    EXPECT_EQ(r.direct, 1);
    EXPECT_EQ(r.name, QStringLiteral("ab"));

    // Metres: 0.25 on the width of a 3:2 picture.
    Select(QStringLiteral("pair.bmp"));
    form_->UnitBtn2->SetChecked(true);
    EXPECT_EQ(form_->MatHorEdit->Text(), QStringLiteral("1"));
    Type(form_->MatHorEdit, QStringLiteral("0.25"));
    // MatHorSize holds the size independent of the chosen unit: 0.25 * 1000 = 250. The height is
    // 250 * 200 / 300, cut to 166, and reads 0.166 in this unit.
    EXPECT_EQ(form_->MatHorSize, 250);
    EXPECT_EQ(form_->MatVerEdit->Text(), QStringLiteral("0.166"));
    // Switching the unit rewrites the text only, 250 / 10 = 25. The size itself must stay 250, or
    // each switch would alter the material.
    form_->UnitBtn1->SetChecked(true);
    EXPECT_EQ(form_->MatHorEdit->Text(), QStringLiteral("25"));
    EXPECT_EQ(form_->MatHorSize, 250);
    // Six characters do not fit; letters are not taken.
    Type(form_->MatHorEdit, QStringLiteral("12345"));
    QTest::keyClick(form_->MatHorEdit, Qt::Key_6);
    EXPECT_EQ(form_->MatHorEdit->Text(), QStringLiteral("12345"));
    Type(form_->MatHorEdit, QStringLiteral("1x"));
    EXPECT_EQ(form_->MatHorEdit->Text(), QStringLiteral("1"));
    // An emptied field counts as 0 and takes the other side to 0 with it, so no old size remains
    // behind an empty text.
    Type(form_->MatHorEdit, QString());
    EXPECT_EQ(form_->MatHorSize, 0);
    EXPECT_EQ(form_->MatVerSize, 0);
}

// Registration accepts 1 to 10000 inclusive. Outside that range it shows one message naming the
// limit and leaves the stored record as it was.
TEST_F(TexSetTest, SizesOutsideWhatTheReaderKeepsAreRefused)
{
    Picture(QStringLiteral("t/a.bmp"), 100, 100);
    Save(QStringLiteral("t/a.bmp"), 700, 0, QString(), QStringLiteral("old"));
    Open(QStringLiteral("t/"));
    for (const QString& typed : {QStringLiteral(""), QStringLiteral("0"), QStringLiteral("10001")}) {
        // Reloads the stored 700 so that each refused value starts from the same state and not
        // from the previous round's text.
        Select(QStringLiteral("a.bmp"));
        Type(form_->MatHorEdit, typed);
        // The messages pile up over the rounds, so the count is compared with its value just
        // before the click.
        const std::size_t before = testsupport::Dialogs().Messages().size();
        form_->RegistrationBtnClick(form_->RegistrationBtn);
        // Has to be an ASSERT: with no message recorded, back() on the next line would read from
        // an empty list.
        ASSERT_EQ(testsupport::Dialogs().Messages().size(), before + 1) << typed.toStdString();
        EXPECT_TRUE(testsupport::Dialogs().Messages().back().Text.contains(QStringLiteral("10000")));
        EXPECT_EQ(Load(QStringLiteral("t/a.bmp")).size, 700);
    }
    Select(QStringLiteral("a.bmp"));
    Type(form_->MatHorEdit, QStringLiteral("10000"));
    form_->RegistrationBtnClick(form_->RegistrationBtn);
    EXPECT_EQ(Load(QStringLiteral("t/a.bmp")).size, 10000);
}

// The name field takes 26 characters while a record may hold more. Registering the cut text
// replaces the stored 40 characters with the 26 shown, and the warning goes away because the field
// and the record then agree.
TEST_F(TexSetTest, LongStoredTextsAreShownCutWithAWarning)
{
    Picture(QStringLiteral("t/a.bmp"), 100, 100);
    Save(QStringLiteral("t/a.bmp"), 700, 0, QStringLiteral("社"), QString(40, u'名'));
    Open(QStringLiteral("t/"));
    Select(QStringLiteral("a.bmp"));
    EXPECT_EQ(form_->NameEdit->Text(), QString(26, u'名'));
    EXPECT_TRUE(form_->CutWarningLabel->Visible());
    EXPECT_TRUE(form_->CutWarningLabel->Caption().contains(QStringLiteral("名称")));
    form_->RegistrationBtnClick(form_->RegistrationBtn);
    EXPECT_EQ(Load(QStringLiteral("t/a.bmp")).name, QString(26, u'名'));
    EXPECT_FALSE(form_->CutWarningLabel->Visible());
}

TEST_F(TexSetTest, PreviewFrameAndBrokenPictures)
{
    Picture(QStringLiteral("t/wide.bmp"), 240, 100);
    Picture(QStringLiteral("t/tall.jpg"), 100, 240, "JPG");
    // The file is listed for its extension; that its bytes are no bitmap shows only when it is
    // selected.
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("テクスチャ/t/broken.bmp"), "not a bitmap at all"));
    Open(QStringLiteral("t/"));
    Select(QStringLiteral("wide.bmp"));
    // The same figures as the rule gives: 154 * 100 / 240 = 64 for the short side, and 8 + (154 -
    // 64) / 2 = 53 for its offset.
    EXPECT_EQ(form_->FramePanel->Left(), 8);
    EXPECT_EQ(form_->FramePanel->Top(), 53);
    EXPECT_EQ(form_->FramePanel->Width(), 154);
    EXPECT_EQ(form_->FramePanel->Height(), 64);
    Select(QStringLiteral("tall.jpg"));
    EXPECT_EQ(form_->FramePanel->Left(), 53);
    EXPECT_EQ(form_->FramePanel->Width(), 64);
    EXPECT_EQ(form_->FramePanel->Height(), 154);
    EXPECT_TRUE(form_->FramePanel->Visible());
    Select(QStringLiteral("broken.bmp"));
    EXPECT_FALSE(form_->InfoPanel->Visible());
    EXPECT_FALSE(form_->FramePanel->Visible());
    // The selection is dropped along with the panels, so the registration below has no picture to
    // write a record for.
    EXPECT_EQ(form_->ListBox->ItemIndex(), -1);
    EXPECT_EQ(form_->MatHorEdit->Text(), QStringLiteral("破損ファイル"));
    form_->RegistrationBtnClick(form_->RegistrationBtn);  // nothing to register
    EXPECT_FALSE(Load(QStringLiteral("t/broken.bmp")).found);
}

TEST_F(TexSetTest, ReadOnlyRecordIsReplacedOnlyAfterTheOverwriteQuestion)
{
    Picture(QStringLiteral("t/a.bmp"), 100, 100);
    Save(QStringLiteral("t/a.bmp"), 700, 0, QString(), QStringLiteral("old"));
    // The read-only mark goes on the record file, not on the picture, since the record is what
    // registration replaces.
    const QString record = TFileCom::MatSizeTextName(Tex(QStringLiteral("t/a.bmp")));
    ASSERT_TRUE(FileSetReadOnly(record, true));
    Open(QStringLiteral("t/"));
    // The refusal comes first on purpose: it leaves the record old and read-only, so the second
    // round meets the question again. After an accepted overwrite that would not be certain.
    for (bool overwrite : {false, true}) {
        Select(QStringLiteral("a.bmp"));
        Type(form_->NameEdit, QStringLiteral("new"));
        int asked = 0;
        // Must be in place before the click below, because the question opens inside that call.
        // The ASSERT leaves only the callback, and the asked count then shows that the expected
        // form did not come.
        FormDriver driver([&](TForm* f) {
            auto* q = dynamic_cast<TFileWriteQueryForm*>(f);
            ASSERT_NE(q, nullptr);
            ++asked;
            QTest::mouseClick(overwrite ? q->OKBtn : q->CancelBtn, Qt::LeftButton);
        });
        form_->RegistrationBtnClick(form_->RegistrationBtn);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(Load(QStringLiteral("t/a.bmp")).name, overwrite ? QStringLiteral("new") : QStringLiteral("old"));
    }
}

// ----- index.csv -----

TEST_F(TexSetTest, CsvExportBytesInTheCodePage)
{
    Picture(QStringLiteral("c/a.bmp"), 4, 4);
    // The upper-case extension has to be matched too, and the name must be written to the file as
    // it is spelt on disk.
    Picture(QStringLiteral("c/b.JPG"), 4, 4, "JPG");
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("テクスチャ/c/notes.txt"), "x"));
    Save(QStringLiteral("c/a.bmp"), 900, 0, QString(), QStringLiteral("名称\"引用\""));
    Open(QStringLiteral("c/"));
    // The answer is queued ahead because the question is asked and answered within the click.
    testsupport::Dialogs().QueueAnswer(IDYES);
    form_->CsvExportBtnClick(form_->CsvExportBtn);
    ASSERT_EQ(testsupport::Dialogs().Messages().size(), 1u);  // the question only
    EXPECT_EQ(testsupport::Dialogs().Messages()[0].Caption, QStringLiteral("エクスポート"));
    EXPECT_TRUE(testsupport::Dialogs().Messages()[0].Text.startsWith(QStringLiteral("テクスチャ/c テクスチャ情報")));
    QFile f(Tex(QStringLiteral("c/index.csv")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Pins the exact bytes: the header, CRLF after every row including the last, and quotes inside
    // a name written as they are, not doubled. b.JPG has no record and is exported with the
    // defaults 1000 and 0.
    const QByteArray expected = AnsiEncode(
        QStringLiteral("\"ファイル名V0\",\"素材サイズ(数値)\",\"素材サイズ設定方向0:横1:縦(数値)\",\"名称\",\"番号\",\"情報\","
                       "\"社名\",\"単価\"\r\n"
                       "\"a.bmp\",\"900\",\"0\",\"名称\"引用\"\",\"\",\"\",\"\",\"\"\r\n"
                       "\"b.JPG\",\"1000\",\"0\",\"\",\"\",\"\",\"\",\"\"\r\n"),
        CodePage::CP932);
    EXPECT_EQ(f.readAll(), expected);
}

// The export replaces an existing "index.csv" whole, through a new file
// renamed over it: the old file's bytes are never rewritten in place (another
// name of the old file keeps them), and nothing is left beside it.
TEST_F(TexSetTest, CsvExportReplacesTheOldFileWholeNeverInPlace)
{
    Picture(QStringLiteral("w/a.bmp"), 4, 4);
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("テクスチャ/w/index.csv"), "old"));
    const QString other = folder_.File(QStringLiteral("old-index.csv"));
    // A second hard link to the same file. Writing in place would change the bytes seen through
    // both names, while a rename only gives "index.csv" to a new file.
    ASSERT_EQ(::link(QFile::encodeName(Tex(QStringLiteral("w/index.csv"))).constData(),
                     QFile::encodeName(other).constData()),
              0);
    Open(QStringLiteral("w/"));
    TTexSetForm::CsvReport report;
    form_->ExportGetFolderName(Tex(QStringLiteral("w")), false, report);
    EXPECT_EQ(report.Failures, 0);
    EXPECT_EQ(report.Files, 1);
    EXPECT_TRUE(testsupport::ReadFileBytes(Tex(QStringLiteral("w/index.csv"))).contains("a.bmp"));
    EXPECT_EQ(testsupport::ReadFileBytes(other), QByteArray("old"));
    // Hidden files are listed as well, so that a leftover temporary file with a leading dot would
    // also be noticed.
    EXPECT_EQ(QDir(Tex(QStringLiteral("w"))).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("a.bmp"), QStringLiteral("index.csv")}));
}

// When a folder has no pictures its old "index.csv" is removed, so no stale list stays behind.
// That is not counted as a failure, and subfolders are visited only when the second argument is
// true.
TEST_F(TexSetTest, CsvExportOfAFolderWithoutPicturesLeavesNoFileAndRecursesWhenAsked)
{
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("テクスチャ/e/index.csv"), "old"));
    Picture(QStringLiteral("e/sub/x.bmp"), 4, 4);
    Open(QStringLiteral("e/"));
    TTexSetForm::CsvReport report;
    form_->ExportGetFolderName(Tex(QStringLiteral("e")), false, report);
    EXPECT_FALSE(QFile::exists(Tex(QStringLiteral("e/index.csv"))));
    EXPECT_FALSE(QFile::exists(Tex(QStringLiteral("e/sub/index.csv"))));
    form_->ExportGetFolderName(Tex(QStringLiteral("e")), true, report);
    EXPECT_FALSE(QFile::exists(Tex(QStringLiteral("e/index.csv"))));
    EXPECT_TRUE(QFile::exists(Tex(QStringLiteral("e/sub/index.csv"))));
    EXPECT_EQ(report.Failures, 0);

    // A folder where the file belongs: the export says it failed.
    QDir().mkpath(Tex(QStringLiteral("f/index.csv")));
    Picture(QStringLiteral("f/y.bmp"), 4, 4);
    // The button works on the folder shown in the form, so the form is moved there first; a file
    // cannot be renamed over the folder named "index.csv". The question and then the error make
    // the two messages.
    form_->DirectoryListBox->SetDirectory(Tex(QStringLiteral("f")));
    testsupport::Dialogs().QueueAnswer(IDYES);
    form_->CsvExportBtnClick(form_->CsvExportBtn);
    ASSERT_EQ(testsupport::Dialogs().Messages().size(), 2u);
    EXPECT_EQ(testsupport::Dialogs().Messages()[1].Icon, TMsgIcon::Error);
}

// One import with a row for each outcome: applied, applied with a default size, refused, and
// naming a picture that does not exist.
TEST_F(TexSetTest, CsvImportTable)
{
    for (const char* n : {"s0.bmp", "s1.bmp", "s2.bmp", "s3.bmp", "q.jpg", "long.bmp", "bad.bmp", "keep.bmp"})
        Picture(QStringLiteral("i/") + QString::fromLatin1(n), 4, 4);
    // This picture lies one level above the imported folder and does exist, so the two rows that
    // reach for it must be refused for their path and not for a missing file.
    Picture(QStringLiteral("x.bmp"), 4, 4);
    Save(QStringLiteral("i/bad.bmp"), 777, 0, QString(), QStringLiteral("untouched"));
    Save(QStringLiteral("x.bmp"), 555, 0, QString(), QStringLiteral("outside"));
    // The first line is skipped as a header and counted neither as applied nor as refused. The
    // size of bad.bmp has the letter O in place of a zero, which makes it no number.
    const QString csv = QStringLiteral("header\r\n"
                                       "\"s0.bmp\",\"0\",\"0\",\"n0\"\r\n"
                                       "\"s1.bmp\",\"10001\",\"1\",\"n1\"\r\n"
                                       "\"s2.bmp\",\"\",\"\",\"n2\"\r\n"
                                       "\"s3.bmp\",\"10000\",\"2\",\"n3\"\r\n"
                                       "q.jpg,250,1,\"x,y\",num,inf,maker,price\r\n"
                                       "\"long.bmp\",\"1\",\"0\",\"%1\"\r\n"
                                       "\"..\\x.bmp\",\"5\",\"0\",\"evil\"\r\n"
                                       "\"../x.bmp\",\"5\",\"0\",\"evil\"\r\n"
                                       "\"bad.bmp\",\"1O\",\"0\",\"bad\"\r\n"
                                       "\"missing.bmp\",\"5\",\"0\",\"none\"\r\n")
                            .arg(QString(5000, u'長'));
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("テクスチャ/i/index.csv"), AnsiEncode(csv, CodePage::CP932)));
    Open(QStringLiteral("i/"));
    testsupport::Dialogs().QueueAnswer(IDYES);
    form_->CsvInportBtnClick(form_->CsvInportBtn);
    const struct {
        const char* file;
        int size, direct;
        const char16_t* name;
    } expected[] = {{"i/s0.bmp", 1000, 0, u"n0"}, {"i/s1.bmp", 1000, 1, u"n1"}, {"i/s2.bmp", 1000, 0, u"n2"},
                    {"i/s3.bmp", 10000, 2, u"n3"}, {"i/q.jpg", 250, 1, u"x,y"}, {"i/bad.bmp", 777, 0, u"untouched"},
                    {"x.bmp", 555, 0, u"outside"}};
    for (const auto& e : expected) {
        const Record r = Load(QString::fromLatin1(e.file));
        EXPECT_EQ(r.size, e.size) << e.file;
        EXPECT_EQ(r.direct, e.direct) << e.file;
        EXPECT_EQ(r.name, QString::fromUtf16(e.name)) << e.file;
    }
    // The unquoted row shows which column goes where: after the name come number, information,
    // maker and price.
    const Record q = Load(QStringLiteral("i/q.jpg"));
    EXPECT_EQ(q.mark, QStringLiteral("num"));
    EXPECT_EQ(q.info, QStringLiteral("inf"));
    EXPECT_EQ(q.corp, QStringLiteral("maker"));
    EXPECT_EQ(q.pric, QStringLiteral("price"));
    // The 5,000-character name comes in 1,279-character pieces: the first is
    // applied with the text cut (its quote is not closed within the piece, so
    // it stays), the other three are rows of their own and refused.
    EXPECT_EQ(Load(QStringLiteral("i/long.bmp")).name, u'"' + QString(99, u'長'));
    // A picture the list does not mention gets no record, not even the defaults.
    EXPECT_FALSE(Load(QStringLiteral("i/keep.bmp")).found);

    ASSERT_EQ(testsupport::Dialogs().Messages().size(), 2u);
    // Six applied: s0 to s3, q.jpg and the first piece of long.bmp. Seven skipped: its three
    // further pieces, the two outside paths, bad.bmp and missing.bmp. The long line has 20 + 5000
    // + 1 = 5021 characters, hence four pieces of at most 1279.
    const QString summary = testsupport::Dialogs().Messages()[1].Text;
    EXPECT_TRUE(summary.contains(QStringLiteral("反映した行：6"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("飛ばした行：7"))) << summary.toStdString();
}

TEST_F(TexSetTest, CsvRoundTripLeavesRecordsUnchanged)
{
    Picture(QStringLiteral("r/a.bmp"), 4, 4);
    Picture(QStringLiteral("r/b.jpg"), 4, 4, "JPG");
    Picture(QStringLiteral("r/sub/c.bmp"), 4, 4);
    // The price contains a comma, so it survives the round trip only if the export quotes it and
    // the import respects the quotes.
    Save(QStringLiteral("r/a.bmp"), 1234, 1, QStringLiteral("社名 一"), QStringLiteral("名前"), QStringLiteral("No.5"),
         QStringLiteral("1,000円"), QStringLiteral("情報テキスト"));
    Save(QStringLiteral("r/sub/c.bmp"), 42, 0, QStringLiteral("M"), QStringLiteral("N"), QStringLiteral("K"),
         QStringLiteral("P"), QStringLiteral("I"));
    const Record a = Load(QStringLiteral("r/a.bmp")), c = Load(QStringLiteral("r/sub/c.bmp"));
    Open(QStringLiteral("r/"));
    TTexSetForm::CsvReport report;
    form_->ExportGetFolderName(Tex(QStringLiteral("r")), true, report);
    EXPECT_EQ(report.Files, 2);
    // Overwrites both records with other values; otherwise an import that did nothing would pass
    // the comparison.
    Save(QStringLiteral("r/a.bmp"), 1, 0, QString(), QString());
    Save(QStringLiteral("r/sub/c.bmp"), 1, 0, QString(), QString());
    form_->ImportGetFolderName(Tex(QStringLiteral("r")), true, report);
    for (const auto& [path, before] : {std::pair{QStringLiteral("r/a.bmp"), a}, std::pair{QStringLiteral("r/sub/c.bmp"), c}}) {
        const Record after = Load(path);
        EXPECT_EQ(after.size, before.size) << path.toStdString();
        EXPECT_EQ(after.direct, before.direct);
        EXPECT_EQ(after.corp, before.corp);
        EXPECT_EQ(after.name, before.name);
        EXPECT_EQ(after.mark, before.mark);
        EXPECT_EQ(after.pric, before.pric);
        EXPECT_EQ(after.info, before.info);
    }
    EXPECT_EQ(report.Applied, 3);  // b.jpg got its defaults written
}

}  // namespace
