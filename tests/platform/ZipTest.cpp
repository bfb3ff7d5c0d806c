/*
 * Exercises the zip reading and writing code against archives built in temporary folders. The
 * extraction tests build an archive through MakeArchive or libzip itself, run ExtractZipToFolder
 * on a staging path that does not exist yet, then inspect the ZipError and the files on disk. Tree
 * gives a sorted listing, so a folder can be compared as a whole before and after a call. The
 * ZipWriter tests go through Open, AddFile and Commit in that order, and the archive that succeeds
 * is read back through libzip, so the writer is not judged by the project's own reader.
 */
#include "platform/Zip.h"
#include "tests/support/FolderSnapshot.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ZipFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

using FixtureEntry = testsupport::ZipFixtureEntry;

// Names are stored exactly as given.
bool MakeArchive(const QString& path, const std::vector<FixtureEntry>& entries, zip_int32_t method = ZIP_CM_DEFLATE)
{
    // The method is reduced to a flag, stored or not: any value other than ZIP_CM_STORE gives the
    // same result as the default.
    return testsupport::MakeZipArchive(path, entries, method == ZIP_CM_STORE);
}

// Lists everything below root as sorted relative paths, so the result does not depend on the order
// in which the file system returns names. Hidden is needed for dot names such as ".unzip-2.part",
// and System for special files such as a FIFO, which would otherwise be missing from the
// comparison.
QStringList Tree(const QString& root)
{
    QStringList all;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) all << QDir(root).relativeFilePath(it.next());
    all.sort();
    return all;
}

const QByteArray kIeSjis("\x89\xc6", 2);  // 家 in code page 932

}  // namespace

TEST(Zip, EntryNamesDecodeAndStayInsideTheFolder)
{
    // relative is compared when ok is true; a refused name must give a reason instead. Backslashes
    // count as separators, so "a\\b\\c.txt" becomes "a/b/c.txt", and "." and empty parts are
    // dropped. Any ".." is refused, even in "a/../b", which would resolve to a path inside the
    // folder. A name with nothing left, such as "./", is refused too, as are bytes flagged as
    // UTF-8 that do not decode.
    struct Case {
        QByteArray raw;
        bool utf8;
        bool ok;
        QString relative;
    } cases[] = {
        {"a/b.txt", false, true, QStringLiteral("a/b.txt")},
        {"a\\b\\c.txt", false, true, QStringLiteral("a/b/c.txt")},
        {"./a//b.txt", false, true, QStringLiteral("a/b.txt")},
        {kIeSjis + "\\" + kIeSjis + ".jpg", false, true, QStringLiteral("家/家.jpg")},
        {QStringLiteral("家.jpg").toUtf8(), true, true, QStringLiteral("家.jpg")},
        {"../evil", false, false, {}},
        {"/abs", false, false, {}},
        {"\\\\server\\share\\x", false, false, {}},
        {"C:\\x", false, false, {}},
        {"c:x", false, false, {}},
        {".:/x", false, false, {}},
        {"a\\..\\..\\x", false, false, {}},
        {"a/../b", false, false, {}},
        {"", false, false, {}},
        {"./", false, false, {}},
        {"a\nb", false, false, {}},
        {"\xff\xff", true, false, {}},
    };
    for (const Case& c : cases) {
        // Declared anew for each case, so a reason left by an earlier refusal cannot satisfy the
        // check of a later one.
        QString relative, reason;
        bool folder = false;
        EXPECT_EQ(ZipEntryRelativePath(c.raw, c.utf8, relative, folder, reason), c.ok) << c.raw.toStdString();
        if (c.ok) EXPECT_EQ(relative, c.relative);
        else EXPECT_FALSE(reason.isEmpty());
    }
    QString relative, reason;
    bool folder = false;
    // A trailing separator is what marks a folder here, and a backslash counts as one just as a
    // slash does.
    ASSERT_TRUE(ZipEntryRelativePath("sub\\", false, relative, folder, reason));
    EXPECT_TRUE(folder);
}

TEST(Zip, ExtractsCodePage932AndUtf8NamesWithPlainModes)
{
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("data.zip"));
    // The code page 932 and UTF-8 names sit in one archive, so the decoding has to be chosen per
    // entry. The script is stored with mode 0777 to show below that the execute and shared write
    // bits do not survive extraction.
    ASSERT_TRUE(MakeArchive(archive, {
                                         {QByteArray("\x83\x65\x83\x4e\x83\x58\x83\x60\x83\x83"), {}, false, 0, true},
                                         {QByteArray("\x83\x65\x83\x4e\x83\x58\x83\x60\x83\x83\\") + kIeSjis + ".jpg", "sjis"},
                                         {QStringLiteral("色/家.txt").toUtf8(), "utf8", true},
                                         {"run.sh", "#!/bin/sh\n", false, S_IFREG | 0777},
                                         {"empty/", {}, false, 0, true},
                                     }));
    const QString staging = dir.filePath(QStringLiteral("stage"));
    ZipError error;
    ASSERT_TRUE(ExtractZipToFolder(archive, staging, error)) << error.Text().toStdString();
    EXPECT_EQ(testsupport::ReadFileBytes(staging + QStringLiteral("/テクスチャ/家.jpg")), QByteArray("sjis"));
    EXPECT_EQ(testsupport::ReadFileBytes(staging + QStringLiteral("/色/家.txt")), QByteArray("utf8"));
    EXPECT_TRUE(QFileInfo(staging + QStringLiteral("/empty")).isDir());
    // The Qt flags use one hex digit per class (owner, user, group, other), so the mask is 0x7777
    // and not an octal mode. The expected value is 0x6644, that is rw-r--r-- with the current
    // user's rights matching the owner's.
    EXPECT_EQ(QFileInfo(staging + QStringLiteral("/run.sh")).permissions() & 0x7777,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser |
                  QFileDevice::ReadGroup | QFileDevice::ReadOther);
    for (const QString& name : Tree(staging)) EXPECT_FALSE(name.contains(QStringLiteral(".part"))) << name.toStdString();
    // An existing staging folder is not reused.
    EXPECT_FALSE(ExtractZipToFolder(archive, staging, error));
}

TEST(Zip, RefusesEscapingAndSpecialEntriesBeforeWriting)
{
    // The first four entries are refused for their names. "link" and "fifo" have harmless names,
    // so their refusal has to come from the file type in the stored mode.
    const std::vector<FixtureEntry> evil = {
        {"../evil", "x"},
        {"/abs", "x"},
        {"C:\\x", "x"},
        {"a\\..\\..\\x", "x"},
        {"link", "/etc/passwd", false, S_IFLNK | 0777},
        {"fifo", "", false, S_IFIFO | 0644},
    };
    for (const FixtureEntry& bad : evil) {
        SCOPED_TRACE(bad.name.toStdString());
        QTemporaryDir dir;
        const QString archive = dir.filePath(QStringLiteral("bad.zip"));
        // The good entry stands first: code that wrote entries while still checking them would
        // have put ok.txt on disk before reaching the bad one.
        ASSERT_TRUE(MakeArchive(archive, {{"ok.txt", "fine"}, bad}));
        const QStringList before = Tree(dir.path());
        ZipError error;
        EXPECT_FALSE(ExtractZipToFolder(archive, dir.filePath(QStringLiteral("stage")), error));
        EXPECT_FALSE(error.reason.isEmpty());
        // The listing must still be just bad.zip, so neither the staging folder nor a file outside
        // it may remain.
        EXPECT_EQ(Tree(dir.path()), before);
    }
}

TEST(Zip, DamagedArchivesFailAndLeaveNoStagingFolder)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.zip"));
    const QByteArray payload = "the quick brown fox jumps over the lazy dog";
    // Stored without compression so that the payload appears literally in the archive and indexOf
    // can find it.
    ASSERT_TRUE(MakeArchive(good, {{"first.txt", "first"}, {"fox.txt", payload}}, ZIP_CM_STORE));
    const QByteArray bytes = testsupport::ReadFileBytes(good);

    QByteArray badCrc = bytes;
    const qsizetype at = badCrc.indexOf(payload);
    ASSERT_GE(at, 0);
    // Offset 4 is the "q" of "quick". The length stays the same, so sizes and offsets in the
    // archive still agree and the checksum of fox.txt is what fails.
    badCrc[at + 4] = 'Q';
    // A zip without a comment ends in a 22-byte end record, so cutting 30 bytes removes that
    // record and the last 8 bytes of the central directory.
    QByteArray truncated = bytes.left(bytes.size() - 30);
    // Starts with the signature of a local file header, so looking at the first four bytes is not
    // enough to refuse it.
    QByteArray notZip = "PK\x03\x04 not really an archive";

    // entry is the name the error must carry: damage within one entry names it, while a file that
    // cannot be read as an archive leaves it empty.
    struct Case {
        const char* name;
        QByteArray data;
        const char* entry;
    } cases[] = {{"crc", badCrc, "fox.txt"}, {"truncated", truncated, ""}, {"garbage", notZip, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString archive = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".zip"));
        QFile f(archive);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.data);
        // Closing flushes QFile's buffer; without it the extraction could see an incomplete file.
        f.close();
        const QString staging = dir.filePath(QStringLiteral("stage-") + QString::fromLatin1(c.name));
        ZipError error;
        EXPECT_FALSE(ExtractZipToFolder(archive, staging, error));
        EXPECT_EQ(error.entry, QString::fromLatin1(c.entry)) << error.Text().toStdString();
        EXPECT_FALSE(QFileInfo::exists(staging));
    }
}

TEST(Zip, RefusesTooManyEntriesOrBytesBeforeWriting)
{
    QTemporaryDir dir;
    const QString many = dir.filePath(QStringLiteral("many.zip"));
    {
        int code = 0;
        zip_t* za = zip_open(QFile::encodeName(many).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        ASSERT_TRUE(za);
        // The entries are empty and stored, which keeps the archive cheap to build. Numbered names
        // keep them distinct, as zip_file_add refuses a duplicate, and i is also the index of the
        // entry just added.
        for (int i = 0; i < 200000; ++i) {
            zip_source_t* src = zip_source_buffer(za, nullptr, 0, 0);
            ASSERT_GE(zip_file_add(za, QByteArray::number(i).constData(), src, 0), 0);
            zip_set_file_compression(za, i, ZIP_CM_STORE, 0);
        }
        ASSERT_EQ(zip_close(za), 0);
    }
    ZipError error;
    EXPECT_FALSE(ExtractZipToFolder(many, dir.filePath(QStringLiteral("stage")), error));
    // The count in the reason shows that the number of entries caused the refusal, not some other
    // failure.
    EXPECT_TRUE(error.reason.contains(QStringLiteral("200000"))) << error.Text().toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("stage"))));

    const QString big = dir.filePath(QStringLiteral("big.zip"));
    ASSERT_TRUE(MakeArchive(big, {{"a.bin", QByteArray(4000, 'a')}, {"b.bin", QByteArray(4000, 'b')}}));
    ZipLimits limits;
    // Each file fits alone, but 4000 + 4000 = 8000 exceeds 6000. Runs of one byte deflate to very
    // little, so the limit has to be measured on unpacked sizes.
    limits.maxTotalBytes = 6000;
    EXPECT_FALSE(ExtractZipToFolder(big, dir.filePath(QStringLiteral("stage")), error, limits));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("stage"))));
    // The same bytes pass with the default limits and fail with the lowered one, so the limit
    // alone makes the difference.
    EXPECT_TRUE(CheckZipArchiveData(testsupport::ReadFileBytes(big), error));
    EXPECT_FALSE(CheckZipArchiveData(testsupport::ReadFileBytes(big), error, limits));
}

// Partial files are written where no entry can name them: entries named
// like them arrive whole, and nothing else is left beside the staging folder.
TEST(Zip, EntriesNamedLikePartialFilesArriveWhole)
{
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("p.zip"));
    ASSERT_TRUE(MakeArchive(archive, {{".unzip-2.part", "first"},
                                      {"x.txt", "second"},
                                      {"sub/.unzip-4.part", "third"},
                                      {"sub/y.txt", "fourth"},
                                      {"1", "fifth"},
                                      {"2", "sixth"}}));
    const QString staging = dir.filePath(QStringLiteral("stage"));
    ZipError error;
    ASSERT_TRUE(ExtractZipToFolder(archive, staging, error)) << error.Text().toStdString();
    const std::pair<const char*, const char*> expected[] = {{".unzip-2.part", "first"}, {"x.txt", "second"},
                                                            {"sub/.unzip-4.part", "third"}, {"sub/y.txt", "fourth"},
                                                            {"1", "fifth"},                 {"2", "sixth"}};
    for (const auto& [name, content] : expected)
        EXPECT_EQ(testsupport::ReadFileBytes(staging + u'/' + QLatin1String(name)), QByteArray(content)) << name;
    EXPECT_EQ(Tree(staging), (QStringList{".unzip-2.part", "1", "2", "sub", "sub/.unzip-4.part", "sub/y.txt", "x.txt"}));
    // The filter drops p.zip and keeps every path containing "stage", so a sibling named after the
    // staging folder would show up here.
    EXPECT_EQ(Tree(dir.path()).filter(QStringLiteral("stage")), (QStringList{"stage", "stage/.unzip-2.part", "stage/1",
                                                                             "stage/2", "stage/sub",
                                                                             "stage/sub/.unzip-4.part",
                                                                             "stage/sub/y.txt", "stage/x.txt"}));
}

TEST(ZipWriter, WritesDeflatedRawNamesAndReportsEveryEntryAndByte)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.txt"));
    const QString b = dir.filePath(QStringLiteral("b.bin"));
    const QByteArray bigText(200000, 'x');
    {
        // The block ends before the writer starts, so both files are closed and their contents
        // flushed to disk.
        QFile f(a);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("alpha");
        QFile g(b);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write(bigText);
    }
    const QString zipPath = dir.filePath(QStringLiteral("out.zip"));
    ZipWriter zip;
    ZipError error;
    ASSERT_TRUE(zip.Open(zipPath, error));
    const QByteArray sjisName("\x89\xae\x8d\xaa/a.txt");  // "屋根/a.txt" in code page 932
    ASSERT_TRUE(zip.AddFile(sjisName, a, error));
    ASSERT_TRUE(zip.AddFile("b.bin", b, error));
    // A refused file must not spoil the writer: Commit still succeeds below, and the archive holds
    // the two accepted entries.
    EXPECT_FALSE(zip.AddFile("c", dir.filePath(QStringLiteral("missing")), error));
    std::vector<std::pair<int, std::int64_t>> reports;
    ASSERT_TRUE(zip.Commit(error, [&](int entries, std::int64_t bytes) { reports.emplace_back(entries, bytes); }))
        << error.Text().toStdString();

    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), std::make_pair(2, std::int64_t{5 + 200000}));
    // Pairs compare by entry count first, then by bytes, so the count never falls and the bytes
    // never fall while the count stands still.
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
    EXPECT_GE(reports.size(), 4u);  // both entries, and the big one in between

    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    ASSERT_NE(za, nullptr);
    ASSERT_EQ(zip_get_num_entries(za, 0), 2);
    // ZIP_FL_ENC_RAW returns the stored bytes; without it libzip would convert the name to UTF-8
    // and the comparison would fail.
    EXPECT_EQ(QByteArray(zip_get_name(za, 0, ZIP_FL_ENC_RAW)), sjisName);
    zip_stat_t st;
    ASSERT_EQ(zip_stat_index(za, 1, 0, &st), 0);
    EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
    EXPECT_EQ(st.size, 200000u);
    EXPECT_LT(st.comp_size, 10000u);
    zip_file_t* zf = zip_fopen_index(za, 1, 0);
    ASSERT_NE(zf, nullptr);
    QByteArray back(200000, '\0');
    EXPECT_EQ(zip_fread(zf, back.data(), back.size()), 200000);
    EXPECT_EQ(back, bigText);
    zip_fclose(zf);
    zip_discard(za);
}

TEST(ZipWriter, AFileGoneBeforeCommitFailsAndKeepsTheEarlierArchive)
{
    QTemporaryDir dir;
    const QString zipPath = dir.filePath(QStringLiteral("out.zip"));
    const QString a = dir.filePath(QStringLiteral("a.txt"));
    // The text at zipPath is not a zip, so Open has to accept whatever file stands there, and any
    // change to it is easy to see afterwards.
    for (const auto& [path, bytes] : {std::pair{zipPath, QByteArray("earlier")}, std::pair{a, QByteArray("alpha")}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    ZipWriter zip;
    ZipError error;
    ASSERT_TRUE(zip.Open(zipPath, error));
    ASSERT_TRUE(zip.AddFile("a.txt", a, error));
    // Removed after AddFile has accepted it, so the failure has to surface in Commit, with the
    // entry's name in the error.
    ASSERT_TRUE(QFile::remove(a));
    EXPECT_FALSE(zip.Commit(error));
    EXPECT_EQ(error.entry, QStringLiteral("a.txt"));
    EXPECT_FALSE(error.reason.isEmpty());
    EXPECT_EQ(testsupport::ReadFileBytes(zipPath), QByteArray("earlier"));
    // The test removed a.txt itself, so anything beside out.zip would be a leftover of the failed
    // Commit.
    EXPECT_EQ(Tree(dir.path()), QStringList{QStringLiteral("out.zip")});
}
