// Saving and loading the scene's estimate files through the data form:
// a save never loses the old file, a file that cannot be read or written is
// named in a message. The files' layout: tests/files/EstimateFilesTest.cpp.

#include "tests/estimate/EstimateFixture.h"

#include "files/EstimateData.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "tests/support/DialogResponder.h"

#include <QFile>

#include <unistd.h>

namespace {

using testsupport::FileSizeLimit;

// Every text member and flag, to compare two states.
QByteArray Snapshot(const TEstimateData& d) { return QByteArray(reinterpret_cast<const char*>(&d), sizeof d); }

// Tests here run against the global TolvexEstimateForm, whose members are what gets written and
// read. They change members, save or load, and then look at the files in folder_ and at the
// recorded messages.
class EstimateFilesTest : public EstimateTest {
protected:
    // The scene of the example: areas "12.5", "" and "30", discount 5000,
    // foundation 0, everything included.
    void ThreeTypes()
    {
        MakeScene(3);
        TTolvexEstimateForm& e = *TolvexEstimateForm;
        ResetAreaInfo(e);
        SetArea(0, "12.5");
        SetArea(2, "30");
        std::strcpy(e.InfoPrice[0], "5000");
        std::strcpy(e.InfoPrice[1], "0");
        IncludeAll();
        for (int k = 3; k < kEstimateRows; ++k) e.SimTypeFlag[k] = false;
    }
};

TEST_F(EstimateFilesTest, FilesAreTheScenesCompanions)
{
    EXPECT_EQ(TTolvexEstimateForm::AreaInfoFileName(Scene()), folder_.File(QStringLiteral("家12.are")));
    EXPECT_EQ(TTolvexEstimateForm::EstimateItemsFileName(Scene()), folder_.File(QStringLiteral("家12.esi")));
    // A default scene yields an empty name instead of a bare extension, so a caller can tell that
    // there is no file to use.
    TEstimateScene none;
    EXPECT_TRUE(TTolvexEstimateForm::AreaInfoFileName(none).isEmpty());
}

TEST_F(EstimateFilesTest, FullLengthTextsSurviveASaveAndALoad)
{
    MakeScene(2);
    SetArea(1, "123.45");
    std::strcpy(TolvexEstimateForm->InfoPrice[0], "123456789");
    TolvexEstimateForm->ItemsCnt = 1;
    SetField(TolvexEstimateForm->Items[0].ItemsName, QStringLiteral("外構工事"));
    std::strcpy(TolvexEstimateForm->Items[0].Tanka, "1234567");
    std::strcpy(TolvexEstimateForm->Items[0].Suryo, "123456");
    ASSERT_TRUE(TolvexEstimateForm->SaveAreaInfoFile(Scene()));
    ASSERT_TRUE(TolvexEstimateForm->SaveEstimateItemsFile(Scene()));
    // One item makes exactly 8 + 246 = 254 bytes. Pinning the size catches a layout change that
    // save and load would both follow without noticing.
    EXPECT_EQ(Read(TTolvexEstimateForm::EstimateItemsFileName(Scene())).size(), 8 + 246);
    // Both resets wipe the members, so the values compared below can only come from the files.
    ResetAreaInfo(*TolvexEstimateForm);
    ResetEstimateItems(*TolvexEstimateForm);
    TolvexEstimateForm->LoadAreaInfoFile(Scene());
    TolvexEstimateForm->LoadEstimateItemsFile(Scene());
    EXPECT_STREQ(TolvexEstimateForm->AreaPrice[1], "123.45");
    EXPECT_STREQ(TolvexEstimateForm->InfoPrice[0], "123456789");
    EXPECT_EQ(TolvexEstimateForm->ItemsCnt, 1);
    EXPECT_EQ(FieldText(TolvexEstimateForm->Items[0].ItemsName), QStringLiteral("外構工事"));
    EXPECT_STREQ(TolvexEstimateForm->Items[0].Suryo, "123456");

    // Deleted files: everything back to the reset state.
    QFile::remove(TTolvexEstimateForm::AreaInfoFileName(Scene()));
    QFile::remove(TTolvexEstimateForm::EstimateItemsFileName(Scene()));
    // Loading without a file is also a reset: the area becomes empty, while the discount becomes
    // the text "0" rather than an empty one.
    TolvexEstimateForm->LoadAreaInfoFile(Scene());
    TolvexEstimateForm->LoadEstimateItemsFile(Scene());
    EXPECT_STREQ(TolvexEstimateForm->AreaPrice[1], "");
    EXPECT_STREQ(TolvexEstimateForm->InfoPrice[0], "0");
    EXPECT_EQ(TolvexEstimateForm->ItemsCnt, 0);
    EXPECT_STREQ(TolvexEstimateForm->Items[0].ItemsName, "");
}

TEST_F(EstimateFilesTest, FailedSaveKeepsTheOldFileAndTheMembersAndNamesTheFile)
{
    ThreeTypes();
    TolvexEstimateForm->ItemsCnt = 1;
    std::strcpy(TolvexEstimateForm->Items[0].ItemsName, "old");
    ASSERT_TRUE(TolvexEstimateForm->SaveAreaInfoFile(Scene()));
    ASSERT_TRUE(TolvexEstimateForm->SaveEstimateItemsFile(Scene()));
    const QString are = TTolvexEstimateForm::AreaInfoFileName(Scene()), esi = TTolvexEstimateForm::EstimateItemsFileName(Scene());
    const QByteArray oldAre = Read(are), oldEsi = Read(esi);
    // The members now differ from the saved files, so a save that got through, even partly, would
    // show as a changed file.
    SetArea(1, "77");
    TolvexEstimateForm->ItemsCnt = 15;
    // The snapshot compares the raw bytes of one object at two moments, so even a count or flag
    // altered by a failed save is noticed.
    const QByteArray members = Snapshot(*TolvexEstimateForm);

    // Runs both saves under one kind of failure and expects exactly one message from each, the
    // area file first. An ASSERT that fails in here leaves only this lambda, so the next kind of
    // failure is still tried.
    auto expectFailures = [&](const char* how) {
        const size_t before = testsupport::Dialogs().Messages().size();
        EXPECT_FALSE(TolvexEstimateForm->SaveAreaInfoFile(Scene())) << how;
        EXPECT_FALSE(TolvexEstimateForm->SaveEstimateItemsFile(Scene())) << how;
        const auto& messages = testsupport::Dialogs().Messages();
        ASSERT_EQ(messages.size(), before + 2) << how;
        EXPECT_TRUE(messages[before].Text.contains(are)) << how;
        EXPECT_TRUE(messages[before + 1].Text.contains(esi)) << how;
        EXPECT_EQ(Read(are), oldAre) << how;
        EXPECT_EQ(Read(esi), oldEsi) << how;
        EXPECT_EQ(Snapshot(*TolvexEstimateForm), members) << how;
    };
    {
        // The inner block ends the limit before the folder case starts; otherwise the second
        // failure could come from the limit instead of the permissions.
        const FileSizeLimit limit(100);
        ASSERT_TRUE(limit.IsSet());
        expectFailures("write failure");
    }
    // Root ignores permission bits, so a save by root would succeed and the case is left out.
    if (::geteuid() != 0) {
        // Existing files can still be rewritten in place in a folder without write permission. The
        // expected failure therefore holds only while a save has to create a new entry in the
        // folder, as replacing a file does.
        QFile::setPermissions(folder_.Path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        expectFailures("read-only folder");
        QFile::setPermissions(folder_.Path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

TEST_F(EstimateFilesTest, FileThatCannotBeOpenedGivesAMessageAndTheResetState)
{
    // A folder where the files should be: neither can be read nor replaced.
    ThreeTypes();
    ASSERT_TRUE(folder_.MakeFolder(QStringLiteral("家12.are")));
    ASSERT_TRUE(folder_.MakeFolder(QStringLiteral("家12.esi")));
    // A count other than 0 makes the reset by the failed load visible.
    TolvexEstimateForm->ItemsCnt = 2;
    const size_t before = testsupport::Dialogs().Messages().size();
    TolvexEstimateForm->LoadAreaInfoFile(Scene());
    TolvexEstimateForm->LoadEstimateItemsFile(Scene());
    EXPECT_FALSE(TolvexEstimateForm->SaveAreaInfoFile(Scene()));
    const auto& messages = testsupport::Dialogs().Messages();
    // Two loads and one save give three messages, in the order of the calls.
    ASSERT_EQ(messages.size(), before + 3);
    EXPECT_TRUE(messages[before].Text.contains(TTolvexEstimateForm::AreaInfoFileName(Scene())));
    EXPECT_TRUE(messages[before + 1].Text.contains(TTolvexEstimateForm::EstimateItemsFileName(Scene())));
    EXPECT_TRUE(messages[before + 2].Text.contains(TTolvexEstimateForm::AreaInfoFileName(Scene())));
    EXPECT_STREQ(TolvexEstimateForm->AreaPrice[0], "");
    EXPECT_STREQ(TolvexEstimateForm->InfoPrice[0], "0");
    EXPECT_EQ(TolvexEstimateForm->ItemsCnt, 0);
    EXPECT_TRUE(DirectoryExists(TTolvexEstimateForm::AreaInfoFileName(Scene())));
}

}  // namespace
