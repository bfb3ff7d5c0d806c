// The palette export: pictures and records at their paths, replacement of an
// earlier export, and group names that cannot be folders.

#include "catalogue/ColSet.h"
#include "catalogue/PaletteExport.h"
#include "catalogue/ColorModels.h"
#include "files/FileAc.h"
#include "files/TextureDirectory.h"
#include "mainwindow/Main.h"
#include "platform/Files.h"
#include "platform/Jpeg.h"
#include "platform/Language.h"
#include "platform/Paths.h"
#include "tests/support/DialogResponder.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Every test works in its own temporary program folder, with a fresh file access and main form
// reached through the globals PFileAc and Mf. SetUp fills the main form with one enabled cell and
// opens the colour form over it. A test then changes the form's working copy, runs the export
// handler, and checks the files on disk and the message shown.
class PaletteExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousFileAc_ = PFileAc;
        PFileAc = &fileAc_;
        mf_ = std::make_unique<TMf>();
        Mf = mf_.get();
        StrToFixed(Mf->TolvexJExePath, folder_.Path());
        Mf->DialogName = QStringLiteral("TolvexViewer");
        for (int g = 0; g < kPaletteGroups; ++g) StrToFixed(Mf->ColorGroupName[g], QStringLiteral("G%1").arg(g));
        // Page 12, cell 3 of group 0 only.
        auto& page = Mf->SelCol[0][11];
        // Indexes count from 0 but exported names from 1: page index 11 and cell index 2 become
        // folder P012 and file 12_3.
        page.Enable[2] = true;
        page.Color[2] = colormodel::RgbColor(200, 40, 10);
        page.Name[2] = QStringLiteral("赤茶");
        page.Mark[2] = QStringLiteral("R-12");
        page.Info[2] = QStringLiteral("艶消し");
        form_ = std::make_unique<TColSetForm>(Mf);
        // The form comes after the main form's names and cells are filled, because it works on its
        // own copy of them and the export reads that copy.
        form_->FormShow(form_.get());
    }
    void TearDown() override
    {
        // The form goes before the main form it was constructed with, and Mf is cleared before its
        // object is destroyed, so the global never points at a dead form.
        form_.reset();
        Mf = nullptr;
        mf_.reset();
        // The tests after this one in the program find the file access as it was.
        PFileAc = previousFileAc_;
    }
    // Gives a path below the Japanese texture folder. The tests that call it leave
    // Mf->WindowsLanguage as a new TMf has it; another language may move the export to a different
    // root.
    QString Palette(const QString& rest = QString()) const
    {
        return folder_.File(QStringLiteral("テクスチャ/カラーパレット/") + rest);
    }
    // Lists files only, so empty folders do not show and need their own DirectoryExists check. The
    // iterator promises no order, hence the sort; it goes by character code, which puts "12_3.QS2"
    // before "12_3.jpg".
    QStringList FilesBelow(const QString& root) const
    {
        QStringList out;
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) out << QDir(root).relativeFilePath(it.next());
        out.sort();
        return out;
    }

    // Declared first and so destroyed last, after the members that work with files in it.
    testsupport::TempProgramFolder folder_;
    TFileAc fileAc_;
    TFileAc* previousFileAc_ = nullptr;
    std::unique_ptr<TMf> mf_;
    std::unique_ptr<TColSetForm> form_;
};

TEST_F(PaletteExportTest, OneEnabledCellGivesOneSwatchAndRecord)
{
    form_->DataOutputBtnClick(form_->DataOutputBtn);
    ASSERT_EQ(testsupport::Dialogs().Messages().size(), 1u);
    EXPECT_EQ(testsupport::Dialogs().Messages()[0].Text, QStringLiteral("データ書き出しが正常に終了しました。"));
    EXPECT_EQ(testsupport::Dialogs().Messages()[0].Caption, QStringLiteral("カラー編集"));
    // The icon tells the outcomes apart: Warning for a complete export, Information when groups
    // were skipped, Error when folders could not be made.
    EXPECT_EQ(testsupport::Dialogs().Messages()[0].Icon, TMsgIcon::Warning);

    EXPECT_EQ(FilesBelow(Palette()), (QStringList{"G0/P012/12_3.QS2", "G0/P012/12_3.jpg"}));
    // Groups without an enabled cell still get their folder, though no files in it.
    EXPECT_TRUE(DirectoryExists(Palette(QStringLiteral("G1"))));
    EXPECT_TRUE(DirectoryExists(Palette(QStringLiteral("G2"))));

    const QString jpeg = Palette(QStringLiteral("G0/P012/12_3.jpg"));
    JpegImage image;
    ASSERT_TRUE(JpegDecodeFile(jpeg, image));
    EXPECT_EQ(image.Width, 50);
    EXPECT_EQ(image.Height, 50);
    // The middle pixel, row 25 and column 25 at three bytes each, stored blue first: px[2] is the
    // red 200 and px[0] the blue 10. The tolerance of 3 allows for JPEG loss.
    const std::uint8_t* px = image.Bits.data() + image.Stride * 25 + 25 * 3;
    EXPECT_NEAR(px[2], 200, 3);
    EXPECT_NEAR(px[1], 40, 3);
    EXPECT_NEAR(px[0], 10, 3);

    // The colour name is the maker, the number the name, the information the number.
    int size = 0, direct = -1;
    // The 101 passed below is the length of these buffers. The start values 0 and -1 differ from
    // the expected 1000 and 0, so a call that left them unset would fail the checks.
    char16_t corp[101] = {}, name[101] = {}, mark[101] = {}, pric[101] = {}, info[101] = {};
    ASSERT_TRUE(fileAc_.LoadMatSize(jpeg, 101, size, direct, corp, name, mark, pric, info));
    EXPECT_EQ(size, 1000);
    EXPECT_EQ(direct, 0);
    EXPECT_EQ(QString::fromUtf16(corp), QStringLiteral("赤茶"));
    EXPECT_EQ(QString::fromUtf16(name), QStringLiteral("R-12"));
    EXPECT_EQ(QString::fromUtf16(mark), QStringLiteral("艶消し"));
    EXPECT_TRUE(QString::fromUtf16(pric).isEmpty());
}

// The swatches land in the texture folder the running language reads: a
// page pointing at "カラーパレット/G0/P012" finds them under that language.
TEST_F(PaletteExportTest, SwatchesLandInTheTextureFolderOfTheRunningLanguage)
{
    const struct {
        const char* locale;
        const char16_t* root;
        const char16_t* other;
    } cases[] = {{"C.UTF-8", u"texture/", u"テクスチャ/"}, {"ja_JP.UTF-8", u"テクスチャ/", u"texture/"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // Both roots go before each round; otherwise the folder written for the first locale would
        // still be there and fail the second round's check that the other root is absent.
        QDir(folder_.File(QStringLiteral("texture"))).removeRecursively();
        QDir(folder_.File(QStringLiteral("テクスチャ"))).removeRecursively();
        Mf->WindowsLanguage = LanguageFromLocaleName(QString::fromLatin1(c.locale));
        form_->DataOutputBtnClick(form_->DataOutputBtn);
        const QString page = TextureFolderPath(folder_.Path(), Mf->WindowsLanguage, QStringLiteral("カラーパレット/G0/P012"));
        EXPECT_EQ(page, folder_.File(QString::fromUtf16(c.root) + QStringLiteral("カラーパレット/G0/P012/")));
        EXPECT_TRUE(FileExists(page + QStringLiteral("12_3.jpg")));
        EXPECT_TRUE(FileExists(page + QStringLiteral("12_3.QS2")));
        EXPECT_FALSE(DirectoryExists(folder_.File(QString::fromUtf16(c.other))));
    }
}

TEST_F(PaletteExportTest, SecondExportAfterEmptyingRemovesTheSwatchAndUsesTheWorkingNames)
{
    form_->DataOutputBtnClick(form_->DataOutputBtn);
    ASSERT_TRUE(FileExists(Palette(QStringLiteral("G0/P012/12_3.jpg"))));
    // The export never writes a file of this name, so its absence at the end shows that the group
    // folder is replaced and not merely written over.
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("テクスチャ/カラーパレット/G0/stale.jpg"), "x"));
    // Presses one pixel inside page index 11, cell index 2, the cell filled in SetUp, so that the
    // blank button empties that one in the form's copy.
    form_->ColorImageMouseDown(form_->ColorImage, mbLeft, TShiftState(ssLeft), TColSetForm::CellLeft(2) + 1,
                               TColSetForm::RowTop(11) + 1);
    form_->BlankBtnClick(form_->BlankBtn);
    form_->PageControl->SetActivePage(form_->TabSheet2);
    form_->PageControlChange(form_->PageControl);
    form_->ApplyGroupRename(QStringLiteral("新G1"), false, 0);
    form_->DataOutputBtnClick(form_->DataOutputBtn);
    EXPECT_TRUE(FilesBelow(Palette()).isEmpty());
    EXPECT_TRUE(DirectoryExists(Palette(QStringLiteral("G0"))));
    EXPECT_TRUE(DirectoryExists(Palette(QStringLiteral("新G1"))));
    EXPECT_TRUE(DirectoryExists(Palette(QStringLiteral("G1"))));  // the old name's folder is left alone
    // Nothing reached the main form.
    EXPECT_TRUE(Mf->SelCol[0][11].Enable[2]);
}

TEST_F(PaletteExportTest, GroupNamesThatCannotBeFoldersAreSkippedAndReported)
{
    // Taken as a folder below the palette, ".." would be the texture folder itself, and replacing
    // it would delete this file.
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("テクスチャ/keep.txt"), "keep"));
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("x/keep.txt"), "keep"));
    // Refused are the empty name, names of only dots and blanks, and names holding a slash,
    // backslash or colon. A dot between other characters is allowed.
    const struct {
        const char16_t* name;
        bool folder;
    } names[] = {{u"..", false}, {u".", false}, {u"/x", false}, {u"  ", false}, {u"a\\b", false},
                 {u"", false},   {u". .", false}, {u"a:b", false}, {u"屋根", true}, {u"a.b", true}};
    for (const auto& n : names) EXPECT_EQ(IsPaletteGroupFolderName(QString::fromUtf16(n.name)), n.folder) << QString::fromUtf16(n.name).toStdString();

    StrToFixed(form_->GroupName[0], QStringLiteral(".."));
    StrToFixed(form_->GroupName[1], QStringLiteral("/x"));
    StrToFixed(form_->GroupName[2], QStringLiteral("  "));
    // Group 0 already has its cell from SetUp. With one here too, the empty result below comes
    // from skipping the names and not from a lack of colours.
    form_->SelCol[1][0].Enable[0] = true;
    form_->DataOutputBtnClick(form_->DataOutputBtn);
    EXPECT_TRUE(FileExists(folder_.File(QStringLiteral("テクスチャ/keep.txt"))));
    EXPECT_TRUE(FileExists(folder_.File(QStringLiteral("x/keep.txt"))));
    EXPECT_TRUE(FilesBelow(Palette()).isEmpty());
    ASSERT_EQ(testsupport::Dialogs().Messages().size(), 1u);
    const auto& m = testsupport::Dialogs().Messages()[0];
    EXPECT_EQ(m.Icon, TMsgIcon::Information);
    // Skipped names are quoted as they stand, in group order, so the name of two blanks is still
    // visible between its brackets.
    EXPECT_EQ(m.Text, QStringLiteral("データ書き出しが正常に終了しました。\n"
                                     "フォルダ名に使えないため書き出さなかったグループ：「..」、「/x」、「  」"));
}

// A group named with a slash is left out; the other two are exported and
// the export is reported as finished, naming the group left out.
TEST_F(PaletteExportTest, GroupWithASlashIsSkippedWhileTheOthersAreExported)
{
    StrToFixed(form_->GroupName[1], QStringLiteral("外/壁"));
    form_->SelCol[1][0].Enable[0] = true;
    form_->SelCol[2][0].Enable[0] = true;
    form_->DataOutputBtnClick(form_->DataOutputBtn);
    // The page number is padded to three digits in the folder but not in the file name: page index
    // 0, cell index 0 gives P001/1_1.
    EXPECT_EQ(FilesBelow(Palette()), (QStringList{"G0/P012/12_3.QS2", "G0/P012/12_3.jpg", "G2/P001/1_1.QS2",
                                                  "G2/P001/1_1.jpg"}));
    // Used as a path, the name would make 外 with 壁 inside it, so not even the first part may
    // exist.
    EXPECT_FALSE(QFileInfo::exists(Palette(QStringLiteral("外"))));
    ASSERT_EQ(testsupport::Dialogs().Messages().size(), 1u);
    const auto& m = testsupport::Dialogs().Messages()[0];
    EXPECT_EQ(m.Icon, TMsgIcon::Information);
    EXPECT_EQ(m.Text, QStringLiteral("データ書き出しが正常に終了しました。\n"
                                     "フォルダ名に使えないため書き出さなかったグループ：「外/壁」"));
}

TEST_F(PaletteExportTest, GroupFoldersThatCannotBeMadeAreCountedNotReportedAsSuccess)
{
    // A plain file where the colour-palette folder belongs: no group folder can be made.
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("テクスチャ/カラーパレット"), "file"));
    // Called directly to read the counts, which the button handler shows only as message text.
    const PaletteExportReport report = ExportPaletteColours(folder_.Path(), 0, form_->GroupName, form_->SelCol,
                                                            form_.get(), [](const QString&) {});
    EXPECT_EQ(report.Images, 0);
    // One failure for each group folder, not for each picture: only group 0 has an enabled cell,
    // yet all three groups count.
    EXPECT_EQ(report.Failures, 3);
    form_->DataOutputBtnClick(form_->DataOutputBtn);
    ASSERT_EQ(testsupport::Dialogs().Messages().size(), 1u);
    EXPECT_EQ(testsupport::Dialogs().Messages()[0].Icon, TMsgIcon::Error);
    EXPECT_TRUE(testsupport::Dialogs().Messages()[0].Text.contains(QStringLiteral("3 件")));
}

}  // namespace
