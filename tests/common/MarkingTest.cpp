/*
 * Checks how PFileCom hides a list of codes in the low bits of a 24-bit BMP file and verifies it
 * later. MakeBmp builds files in memory, the fixture writes them to a temporary folder,
 * BMPSaveToMarkingFile changes them in place and BMPLoadFromMarkingFile compares them with a given
 * list. Entry 0 of a list is its own length, counting itself, so callers pass no separate size.
 * Saving can report true without leaving a mark that verifies, as the tests with too many codes
 * and with a read-only file show.
 */
#include "common/FileCom.h"

#include "platform/BinaryFile.h"
#include "tests/support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// A BMP file with the given bit count, width and height and random pixels.
QByteArray MakeBmp(int width, int height, int bitCount = 24, int pixelOffset = 54, unsigned seed = 1)
{
    // Rows of 24-bit pixels are padded to a multiple of 4 bytes: 37 pixels take 111 bytes, stored
    // as 112.
    const int stride = bitCount == 24 ? ((3 * width + 3) / 4) * 4 : width * 4;
    QByteArray b(pixelOffset + stride * height, '\0');
    // Header fields are little-endian at fixed offsets: file size at 2, start of the pixels at 10,
    // header length at 14, width at 18, height at 22.
    auto u32 = [&b](int at, std::uint32_t v) { StoreLE32(b.data() + at, v); };
    b[0] = 'B';
    b[1] = 'M';
    u32(2, std::uint32_t(b.size()));
    u32(10, std::uint32_t(pixelOffset));
    u32(14, 40);
    u32(18, std::uint32_t(width));
    u32(22, std::uint32_t(height));
    b[26] = 1;
    b[28] = char(bitCount);
    std::mt19937 rng(seed);
    // The row padding gets random bytes too; anything between the header and a larger pixelOffset
    // stays zero.
    for (int i = pixelOffset; i < b.size(); ++i) b[i] = char(rng());
    return b;
}

// The file with other width and height fields (its pixels stay as they are).
QByteArray WithSize(QByteArray b, std::uint32_t width, std::uint32_t height)
{
    StoreLE32(b.data() + 18, width);
    StoreLE32(b.data() + 22, height);
    return b;
}

// Gives an empty array when the file cannot be opened, so a comparison with expected content then
// fails.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class MarkingTest : public ::testing::Test {
protected:
    // Uses one fixed name, so a second call in the same test replaces the earlier file.
    QString Write(const QByteArray& bytes)
    {
        EXPECT_TRUE(dir.WriteFile(QStringLiteral("m.bmp"), bytes));
        return dir.File(QStringLiteral("m.bmp"));
    }
    testsupport::TempProgramFolder dir;
};

TEST_F(MarkingTest, IntToBitsMostSignificantFirst)
{
    // The ninth entry is a guard: it must still be 9, which shows that exactly eight values are
    // written.
    int bits[9] = {9, 9, 9, 9, 9, 9, 9, 9, 9};
    PFileCom->IntToBits(0x1A5, bits);  // only the low 8 bits: 0xA5
    const int want[9] = {1, 0, 1, 0, 0, 1, 0, 1, 9};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(bits[i], want[i]) << i;
}

TEST_F(MarkingTest, MarksVerifiesAndChangesOnlyLowBits)
{
    const QByteArray original = MakeBmp(37, 20);
    const QString path = Write(original);
    const int codes[4] = {4, 200, 0, 17};
    ASSERT_TRUE(PFileCom->BMPSaveToMarkingFile(path, codes));
    const QByteArray marked = ReadAll(path);
    ASSERT_EQ(marked.size(), original.size());
    for (int i = 0; i < original.size(); ++i)
        ASSERT_EQ(original[i] & 0xFE, marked[i] & 0xFE) << "byte " << i << " moved by more than one step";
    EXPECT_EQ(marked.left(54), original.left(54));
    EXPECT_TRUE(PFileCom->BMPLoadFromMarkingFile(path, codes));

    // Marking twice gives the same bytes.
    ASSERT_TRUE(PFileCom->BMPSaveToMarkingFile(path, codes));
    // The low bits are set to the code's value and not toggled, so a repeated save changes
    // nothing.
    EXPECT_EQ(ReadAll(path), marked);

    // Codes are compared as marked: another list fails.
    const int other[4] = {4, 200, 1, 17};
    EXPECT_FALSE(PFileCom->BMPLoadFromMarkingFile(path, other));
    const int fewer[2] = {2, 200};  // entry 0 (2) differs from the marked 4
    EXPECT_FALSE(PFileCom->BMPLoadFromMarkingFile(path, fewer));
}

TEST_F(MarkingTest, ChangedPixelBreaksTheRowCheck)
{
    const QString path = Write(MakeBmp(20, 12));
    const int codes[3] = {3, 1, 2};
    ASSERT_TRUE(PFileCom->BMPSaveToMarkingFile(path, codes));
    QByteArray b = ReadAll(path);
    const int stride = 60;
    // Byte 54 + 300 + 27 + 1 = 382 is the green of that pixel. Bit 4 is flipped, which marking
    // leaves alone, so verification must depend on more than the low bits.
    b[54 + 5 * stride + 9 * 3 + 1] = char(b[54 + 5 * stride + 9 * 3 + 1] ^ 0x10);  // pixel 9 of stored row 5
    ASSERT_TRUE(dir.WriteFile(QStringLiteral("m.bmp"), b));
    EXPECT_FALSE(PFileCom->BMPLoadFromMarkingFile(path, codes));
}

TEST_F(MarkingTest, CodeOutsideAByteNeverVerifies)
{
    const QString path = Write(MakeBmp(12, 12));
    // Only the low 8 bits are stored, so 256 is marked as 0. Verifying compares the full number,
    // so 256 fails and 0 passes.
    const int codes[3] = {3, 256, 5};
    ASSERT_TRUE(PFileCom->BMPSaveToMarkingFile(path, codes));
    EXPECT_FALSE(PFileCom->BMPLoadFromMarkingFile(path, codes));
    const int asMarked[3] = {3, 0, 5};
    EXPECT_TRUE(PFileCom->BMPLoadFromMarkingFile(path, asMarked));
}

TEST_F(MarkingTest, LongListsAreLimited)
{
    const QString path = Write(MakeBmp(10, 120));
    std::vector<int> codes(150);
    codes[0] = 150;
    for (int i = 1; i < 150; ++i) codes[std::size_t(i)] = i % 256;
    ASSERT_TRUE(PFileCom->BMPSaveToMarkingFile(path, codes.data()));
    // Only the first 100 are compared: a list that differs after them still verifies.
    codes[120] = 77;
    EXPECT_TRUE(PFileCom->BMPLoadFromMarkingFile(path, codes.data()));

    // More codes than rows cannot be marked or verified.
    const QString small = Write(MakeBmp(10, 10, 24, 54, 5));
    std::vector<int> many(12, 3);
    many[0] = 12;
    // 12 codes do not fit 10 rows; saving still reports true, and only the failed verification
    // shows it.
    ASSERT_TRUE(PFileCom->BMPSaveToMarkingFile(small, many.data()));
    EXPECT_FALSE(PFileCom->BMPLoadFromMarkingFile(small, many.data()));
}

TEST_F(MarkingTest, RefusedFiles)
{
    const int codes[1] = {1};
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"9 pixels wide", MakeBmp(9, 40)},
        {"9 rows", MakeBmp(40, 9)},
        {"32 bits per pixel", MakeBmp(20, 20, 32)},
        {"short header", MakeBmp(20, 20).left(53)},
        {"rows cut off", MakeBmp(20, 20).left(54 + 60 * 19)},
        {"pixel offset inside the header", MakeBmp(20, 20, 24, 40)},
        {"declared size past 64 bits", WithSize(MakeBmp(20, 20), 0x7FFFFFFF, 0x7FFFFFFF)},
        {"declared size past the block limit", WithSize(MakeBmp(20, 20), 20000, 20000)},
    };
    for (const auto& c : cases) {
        const QString path = Write(c.bytes);
        EXPECT_FALSE(PFileCom->BMPSaveToMarkingFile(path, codes)) << c.what;
        EXPECT_FALSE(PFileCom->BMPLoadFromMarkingFile(path, codes)) << c.what;
        // A refusal must come before the first write, so the bytes on disk are compared in full.
        EXPECT_EQ(ReadAll(path), c.bytes) << c.what;
    }
    EXPECT_FALSE(PFileCom->BMPSaveToMarkingFile(dir.File(QStringLiteral("missing.bmp")), codes));
}

TEST_F(MarkingTest, LargerPixelOffsetKeepsTheFileLayout)
{
    QByteArray original = MakeBmp(16, 16, 24, 138);
    // Seven bytes after the last row, beyond the file size that the header states; they must
    // survive at the end.
    original += "TRAILER";
    const QString path = Write(original);
    const int codes[2] = {2, 9};
    ASSERT_TRUE(PFileCom->BMPSaveToMarkingFile(path, codes));
    const QByteArray marked = ReadAll(path);
    ASSERT_EQ(marked.size(), original.size());
    EXPECT_EQ(marked.left(138), original.left(138));
    EXPECT_TRUE(marked.endsWith("TRAILER"));
    EXPECT_TRUE(PFileCom->BMPLoadFromMarkingFile(path, codes));
}

TEST_F(MarkingTest, ReadOnlyFileIsLeftUnchanged)
{
    const QByteArray original = MakeBmp(12, 12);
    const QString path = Write(original);
    ASSERT_TRUE(QFile(path).setPermissions(QFileDevice::ReadOwner));
    const int codes[2] = {2, 3};
    // A file that cannot be written counts as success here, unlike a missing one, so true does not
    // prove that a mark was stored.
    EXPECT_TRUE(PFileCom->BMPSaveToMarkingFile(path, codes));
    EXPECT_EQ(ReadAll(path), original);
}

}  // namespace
