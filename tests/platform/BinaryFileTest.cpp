#include "platform/BinaryFile.h"
#include "tests/support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string_view>

namespace {

TEST(BinaryFile, ReadsLittleEndianFields)
{
    BinaryWriter w;
    w.PutU8(0xAB);
    w.PutI16(-2);
    w.PutU32(0x01020304);
    w.PutI32(-123456);
    w.PutF64(0.1);
    w.PutF32(1.5f);
    w.PutI64(-5);
    const QByteArray& b = w.Bytes();
    ASSERT_EQ(b.size(), 1 + 2 + 4 + 4 + 8 + 4 + 8);
    EXPECT_EQ(QByteArray(b.constData() + 3, 4), QByteArray("\x04\x03\x02\x01"));

    BinaryReader r(b);
    std::uint8_t u8;
    std::int16_t i16;
    std::uint32_t u32;
    std::int32_t i32;
    double f64;
    float f32;
    std::int64_t i64;
    ASSERT_TRUE(r.ReadU8(u8) && r.ReadI16(i16) && r.ReadU32(u32) && r.ReadI32(i32) && r.ReadF64(f64) &&
                r.ReadF32(f32) && r.ReadI64(i64));
    EXPECT_EQ(u8, 0xAB);
    EXPECT_EQ(i16, -2);
    EXPECT_EQ(u32, 0x01020304u);
    EXPECT_EQ(i32, -123456);
    EXPECT_EQ(f64, 0.1);
    EXPECT_EQ(f32, 1.5f);
    EXPECT_EQ(i64, -5);
    EXPECT_TRUE(r.AtEnd());
}

TEST(BinaryFile, FieldsInPlaceAreLittleEndianAndAgreeWithTheStreams)
{
    std::uint8_t b[6] = {};
    StoreLE32(b + 1, 0x80FF0102u);
    StoreLE16(b + 4, 0xFE01);
    // The 16-bit store overlaps the top byte of the 32-bit one.
    constexpr std::uint8_t want[6] = {0, 0x02, 0x01, 0xFF, 0x01, 0xFE};
    EXPECT_EQ(std::memcmp(b, want, 6), 0);
    EXPECT_EQ(LoadLE32(b + 1), 0x01FF0102u);
    EXPECT_EQ(LoadLE16(b + 4), 0xFE01);
    EXPECT_EQ(std::int32_t(LoadLE32(reinterpret_cast<const char*>(want) + 2)), std::int32_t(0xFE01FF01u));

    BinaryWriter w;
    w.PutI32(-123456);
    w.PutU16(0xBEEF);
    EXPECT_EQ(std::int32_t(LoadLE32(w.Bytes().constData())), -123456);
    EXPECT_EQ(LoadLE16(w.Bytes().constData() + 4), 0xBEEF);
    static_assert(LoadLE32(want + 1) == 0x01FF0102u);
}

TEST(BinaryFile, ReadPastEndFailsAndLeavesValue)
{
    // An exactly sized heap block: ASan flags any read past it.
    for (std::size_t size = 0; size < 8; ++size) {
        auto block = std::make_unique<std::uint8_t[]>(size ? size : 1);
        std::memset(block.get(), 0x11, size);
        BinaryReader r(block.get(), size);
        std::uint64_t v64 = 7;
        EXPECT_FALSE(r.ReadU64(v64));
        EXPECT_EQ(v64, 7u);
        std::uint32_t v32 = 7;
        EXPECT_EQ(r.ReadU32(v32), size >= 4);
        char buf[16] = {};
        EXPECT_FALSE(r.ReadBytes(buf, 16));
        EXPECT_EQ(r.Take(size + 1), nullptr);
        EXPECT_FALSE(r.Skip(r.Remaining() + 1));
        EXPECT_FALSE(r.Seek(size + 1));
        EXPECT_TRUE(r.Seek(size));
        std::uint8_t v8 = 9;
        EXPECT_FALSE(r.ReadU8(v8));
        EXPECT_EQ(v8, 9);
    }
}

// Fixed-width text fields: padded to their width, cut so that a terminator
// remains, read back up to the terminator or the full width.
TEST(BinaryFile, TextFieldsKeepTheirWidth)
{
    BinaryWriter w;
    w.PutAnsiField(QStringLiteral("ab"), 5);
    w.PutAnsiField(QStringLiteral("abcdef"), 4);
    w.PutUtf16Field(QStringLiteral(u"窓x"), 7);
    w.PutUtf16Field(QStringLiteral("abcd"), 7);
    w.PutByteField("xyz", 3);
    w.PutByteField("xyz", 3, false);
    w.PutUtf16Field(QStringLiteral("a"), 1);
    w.PutU8(0xEE);
    const QByteArray want("ab\0\0\0"
                          "abc\0"
                          "\x93\x7ax\0\0\0\0"
                          "a\0b\0\0\0\0"
                          "xy\0"
                          "xyz"
                          "\0"
                          "\xEE",
                          5 + 4 + 7 + 7 + 3 + 3 + 1 + 1);
    EXPECT_EQ(w.Bytes().toHex(), want.toHex());

    BinaryReader r(w.Bytes());
    QString a1, a2, u1, u2, u3;
    QByteArray b1, b2;
    ASSERT_TRUE(r.ReadAnsiField(5, a1) && r.ReadAnsiField(4, a2) && r.ReadUtf16Field(7, u1) &&
                r.ReadUtf16Field(7, u2) && r.ReadByteField(3, b1) && r.ReadByteField(3, b2) &&
                r.ReadUtf16Field(1, u3));
    EXPECT_EQ(a1, QStringLiteral("ab"));
    EXPECT_EQ(a2, QStringLiteral("abc"));
    EXPECT_EQ(u1, QStringLiteral(u"窓x"));
    EXPECT_EQ(u2, QStringLiteral("ab"));
    EXPECT_EQ(b1, QByteArray("xy"));
    EXPECT_EQ(b2, QByteArray("xyz"));  // the full width, no terminator
    EXPECT_EQ(u3, QString());
    std::uint8_t next = 0;
    ASSERT_TRUE(r.ReadU8(next));
    EXPECT_EQ(next, 0xEE);

    // Fields filled to their width end at the width.
    const QByteArray full("abcdw\0x\0", 8);
    BinaryReader f(full);
    QString ansi, wide;
    ASSERT_TRUE(f.ReadAnsiField(4, ansi) && f.ReadUtf16Field(4, wide));
    EXPECT_EQ(ansi, QStringLiteral("abcd"));
    EXPECT_EQ(wide, QStringLiteral("wx"));
    EXPECT_EQ(LoadByteField(reinterpret_cast<const std::uint8_t*>(full.constData()), 4), QByteArray("abcd"));

    // Wide arrays take every unit, also after a terminator; an odd last byte
    // is a unit of its own, and the array's capacity bounds the copy.
    const std::uint8_t units[] = {'a', 0, 0, 0, 'b', 0, 'c'};
    char16_t dst[6];
    std::fill(std::begin(dst), std::end(dst), char16_t(0xFFFF));
    LoadUtf16Units(units, sizeof units, dst, 5);
    EXPECT_EQ(std::u16string_view(dst, 6), std::u16string_view(u"a\0bc\0\xFFFF", 6));
    LoadUtf16Units(units, sizeof units, dst, 2);
    EXPECT_EQ(std::u16string_view(dst, 3), std::u16string_view(u"a\0b", 3));
    // Written back the same way, zero past the array.
    LoadUtf16Units(units, sizeof units, dst, 4);
    BinaryWriter back;
    back.PutUtf16Units(dst, 4, sizeof units);
    back.PutUtf16Units(dst, 1, 4);
    back.PutAnsiField(QStringLiteral("abcd"), 4, false);
    EXPECT_EQ(back.Bytes(), QByteArray(reinterpret_cast<const char*>(units), sizeof units) +
                                QByteArray("a\0\0\0abcd", 8));
}

TEST(BinaryFile, TextFieldCutByTheEndIsRefused)
{
    // An exactly sized heap block: ASan flags any read past it.
    constexpr std::size_t kSize = 6;
    auto block = std::make_unique<std::uint8_t[]>(kSize);
    std::memset(block.get(), 'q', kSize);
    BinaryReader r(block.get(), kSize);
    ASSERT_TRUE(r.Skip(1));
    QString text = QStringLiteral("kept");
    QByteArray bytes("kept");
    EXPECT_FALSE(r.ReadAnsiField(kSize, text));
    EXPECT_FALSE(r.ReadUtf16Field(kSize, text));
    EXPECT_FALSE(r.ReadByteField(kSize, bytes));
    EXPECT_FALSE(r.ReadAnsiField(std::size_t(-1), text));
    EXPECT_EQ(text, QStringLiteral("kept"));
    EXPECT_EQ(bytes, QByteArray("kept"));
    EXPECT_EQ(r.Position(), 1u);
    // The field that ends with the buffer is read whole.
    EXPECT_TRUE(r.ReadByteField(kSize - 1, bytes));
    EXPECT_EQ(bytes, QByteArray("qqqqq"));
    EXPECT_TRUE(r.AtEnd());
}

TEST(BinaryFile, OpensFilesAndAtomicWriteKeepsOldOnFailure)
{
    testsupport::TempProgramFolder dir;
    const QString path = dir.File(QStringLiteral("rec.bin"));
    ASSERT_TRUE(WriteFileAtomic(path, QByteArray("\x01\x00\x00\x00", 4)));
    BinaryFile f;
    ASSERT_TRUE(f.Open(path));
    std::int32_t v = 0;
    EXPECT_TRUE(f.Reader().ReadI32(v));
    EXPECT_EQ(v, 1);
    f.Close();

    EXPECT_FALSE(f.Open(dir.File(QStringLiteral("missing.bin"))));
    // A target in a folder that does not exist cannot be written; the old file stays.
    EXPECT_FALSE(WriteFileAtomic(dir.File(QStringLiteral("nofolder/rec.bin")), QByteArray("x")));
    QByteArray back;
    ASSERT_TRUE(ReadWholeFile(path, back));
    EXPECT_EQ(back.size(), 4);

    // Companion names are derived in fixed case; the file on disk may differ.
    ASSERT_TRUE(f.Open(dir.File(QStringLiteral("REC.BIN"))));
    ASSERT_TRUE(WriteFileAtomic(dir.File(QStringLiteral("Rec.Bin")), QByteArray("\x02\x00", 2)));
    ASSERT_TRUE(ReadWholeFile(path, back));
    EXPECT_EQ(back, QByteArray("\x02\x00", 2));
    EXPECT_FALSE(QFile::exists(dir.File(QStringLiteral("Rec.Bin"))));
}

}  // namespace
