/*
 * Checks the size record kept beside a texture: how its file is named, written and read back
 * through PFileCom and, without a price, through PFileAc. Tests put record files in a temporary
 * folder and pass the path of a texture, which itself is never created, since only the record's
 * name is derived from it. Two forms are covered: a text record with one value per line, which
 * SaveMatSize writes, and a 125-byte fixed record, which is only read here. Texts are CP932 on
 * disk and UTF-16 in memory.
 */
#include "common/FileCom.h"
#include "common/FileWriteQuery.h"
#include "files/FileAc.h"

#include "platform/AnsiCodec.h"
#include "tests/common/FormDriver.h"
#include "tests/support/ModelHostScope.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Takes what one load returns. It starts with values no test expects back, -1 for numbers and "?"
// for texts, so a field the reader left alone can be told from one it set to 0 or emptied.
struct Record {
    int size = -1, direct = -1, price = -1;
    char16_t corp[101], name[101], mark[101], pric[101], info[101];
    Record()
    {
        for (char16_t* t : {corp, name, mark, pric, info}) {
            t[0] = u'?';
            t[1] = 0;
        }
    }
    QString Corp() const { return QString::fromUtf16(corp); }
    QString Name() const { return QString::fromUtf16(name); }
    QString Mark() const { return QString::fromUtf16(mark); }
    QString Pric() const { return QString::fromUtf16(pric); }
    QString Info() const { return QString::fromUtf16(info); }
};

bool Load(const QString& texture, Record& r)
{
    // 101 is the length of each buffer with its terminator, so at most 100 characters of a text
    // come back. The corp text goes before the name in this call, although the name comes first in
    // the text record.
    return PFileCom->LoadMatSize(texture, 101, r.size, r.direct, r.price, r.corp, r.name, r.mark, r.pric, r.info);
}

std::u16string U(const QString& s) { return s.toStdU16String(); }

// A fixed record with every field set, 125 bytes.
QByteArray FixedRecord()
{
    // Bytes not set below stay zero and end the fields. The text fields start at 10, 31, 52, 73
    // and 104 and take 21 bytes each, so the last ends at 104 + 21 = 125. The tests that cut or
    // overwrite a record count on these offsets.
    QByteArray b(125, '\0');
    // Copies with no terminator and no bounds check, so the offset plus the length must stay
    // within the 125 bytes.
    auto put = [&b](int at, const QByteArray& v) { std::memcpy(b.data() + at, v.constData(), std::size_t(v.size())); };
    put(0, "  1820");
    put(6, "1");
    put(10, AnsiEncode(QStringLiteral("外壁材"), CodePage::CP932));
    // Leading blanks are dropped on reading: this field comes back as "K-101".
    put(31, "   K-101");
    put(52, "??@??");
    put(73, AnsiEncode(QStringLiteral("ブレバント"), CodePage::CP932));
    // Ten bytes from 94 to 103, between the corp and the pric field. No text expected by the tests
    // contains them.
    put(94, "XXXXXXXXXX");
    put(104, AnsiEncode(QStringLiteral("５千円"), CodePage::CP932));
    return b;
}

class MatSizeTest : public ::testing::Test {
protected:
    // The expected bytes are CP932, so the language is set before each test and does not depend on
    // what ran earlier.
    void SetUp() override { SetAnsiLanguage(0); }
    // gtest builds a new fixture for each test, so file names such as "t.QS2" can be used again
    // without meeting an older record.
    testsupport::TempProgramFolder dir;
};

TEST_F(MatSizeTest, RecordNames)
{
    EXPECT_EQ(TFileCom::MatSizeTextName(QStringLiteral("/t/a.bmp")), QStringLiteral("/t/a.QS2"));
    // The extension is cut at the last dot of the whole path. With no dot in the file name, the
    // one in the folder name counts, and ".d/noext" is replaced.
    EXPECT_EQ(TFileCom::MatSizeTextName(QStringLiteral("/t.d/noext")), QStringLiteral("/t.QS2"));
    EXPECT_EQ(TFileCom::MatSizeTextName(QStringLiteral("/t/noext")), QStringLiteral("/t/noext.QS2"));
    EXPECT_EQ(TFileCom::MatSizeFixedName(QStringLiteral("/t/a.Bmp")), QStringLiteral("/t/a.QSB"));
    EXPECT_EQ(TFileCom::MatSizeFixedName(QStringLiteral("/t/a.jpg")), QStringLiteral("/t/a.QSJ"));
    // An empty name means that this kind of texture has no fixed record.
    EXPECT_TRUE(TFileCom::MatSizeFixedName(QStringLiteral("/t/a.jpeg")).isEmpty());
}

TEST_F(MatSizeTest, TextRecordRoundTripWithCodePageText)
{
    const QString tex = dir.File(QStringLiteral("外壁/タイル.bmp"));
    ASSERT_TRUE(dir.MakeFolder(QStringLiteral("外壁")));
    const std::u16string corp = u"ブレバント㈱", name = u"表①～ソ", mark = u"K-101", pric = u"５，０００円", info = u"備考";
    ASSERT_TRUE(PFileCom->SaveMatSize(nullptr, tex, true, 1820, 1, 5000, corp.c_str(), name.c_str(), mark.c_str(),
                                      pric.c_str(), info.c_str()));
    QByteArray bytes;
    {
        QFile f(dir.File(QStringLiteral("外壁/タイル.QS2")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        bytes = f.readAll();
    }
    // The name follows the first three lines directly. In CP932 its first and last characters have
    // 0x5C, the code of a backslash, as their second byte, so this also shows that no byte is
    // taken for an escape or a separator.
    EXPECT_TRUE(bytes.startsWith("0\r\n1820\r\n1\r\n\x95\x5c\x87\x40\x81\x60\x83\x5c\r\n"));
    EXPECT_TRUE(bytes.contains("\r\n5000\r\n"));

    Record r;
    ASSERT_TRUE(Load(tex, r));
    EXPECT_EQ(r.size, 1820);
    EXPECT_EQ(r.direct, 1);
    EXPECT_EQ(r.price, 5000);
    EXPECT_EQ(U(r.Corp()), corp);
    EXPECT_EQ(U(r.Name()), name);
    EXPECT_EQ(U(r.Mark()), mark);
    EXPECT_EQ(U(r.Pric()), pric);
    EXPECT_EQ(U(r.Info()), info);
}

TEST_F(MatSizeTest, TextRecordSizesAndShortFiles)
{
    // The second line is the size and is accepted from 1 to 10000; otherwise the caller's 777
    // stays. Leading blanks and trailing letters are passed over, so "  42x" gives 42. Lines the
    // file lacks give direct 0 and empty texts, and the load still succeeds, even on an empty
    // file.
    const struct {
        const char* text;
        int size, direct;
        const char* name;
    } cases[] = {
        {"0\n0\n1\nA\n", 777, 1, "A"},
        {"0\n10001\n0\nA\n", 777, 0, "A"},
        {"0\n10000\n0\n", 10000, 0, ""},
        {"0\n1\r\n1\r\nB\r\n", 1, 1, "B"},
        {"0\nabc\n1\n", 777, 1, ""},
        {"0\n  42x\n1\n", 42, 1, ""},
        {"", 777, 0, ""},
        {"0\n-5\n", 777, 0, ""},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(dir.WriteFile(QStringLiteral("t.QS2"), QByteArray(c.text)));
        Record r;
        r.size = 777;
        EXPECT_TRUE(Load(dir.File(QStringLiteral("t.jpg")), r)) << c.text;
        EXPECT_EQ(r.size, c.size) << c.text;
        EXPECT_EQ(r.direct, c.direct) << c.text;
        EXPECT_EQ(r.Name(), QString::fromLatin1(c.name)) << c.text;
        EXPECT_EQ(r.Corp(), QString()) << c.text;
    }
}

TEST_F(MatSizeTest, LongTextLinesAreCutToTheBuffer)
{
    const QByteArray longName(300, 'n');
    ASSERT_TRUE(dir.WriteFile(QStringLiteral("t.QS2"), "0\n100\n0\n" + longName + "\n"));
    Record r;
    ASSERT_TRUE(Load(dir.File(QStringLiteral("t.bmp")), r));
    // 300 characters were written; the buffer of 101 takes 100 and the terminator.
    EXPECT_EQ(r.Name(), QString(100, u'n'));
}

TEST_F(MatSizeTest, TextRecordWinsOverFixedRecord)
{
    ASSERT_TRUE(dir.WriteFile(QStringLiteral("a.QS2"), "0\n300\n0\nText\n"));
    // The fixed record holds 1820 and another name, so the values checked below can only come from
    // the text record.
    ASSERT_TRUE(dir.WriteFile(QStringLiteral("a.QSB"), FixedRecord()));
    Record r;
    ASSERT_TRUE(Load(dir.File(QStringLiteral("a.bmp")), r));
    EXPECT_EQ(r.size, 300);
    EXPECT_EQ(r.Name(), QStringLiteral("Text"));
}

TEST_F(MatSizeTest, NoRecordGivesFalseAndKeepsTheSize)
{
    ASSERT_TRUE(dir.WriteFile(QStringLiteral("a.QSJ"), FixedRecord()));
    Record r;
    r.size = 1000;
    EXPECT_FALSE(Load(dir.File(QStringLiteral("a.jpeg")), r)) << "only .BMP and .JPG have fixed records";
    EXPECT_EQ(r.size, 1000);
    // A failed load still clears direct and the texts; only the size stays as the caller set it.
    EXPECT_EQ(r.direct, 0);
    EXPECT_EQ(r.Name(), QString());
    EXPECT_FALSE(Load(dir.File(QStringLiteral("none.bmp")), r));
}

TEST_F(MatSizeTest, FixedRecordFieldsSurviveEveryTruncation)
{
    const QByteArray whole = FixedRecord();
    const QString none;
    // Each row cuts the record after so many bytes. A field that is only partly there gives its
    // whole characters: at 108 the pric field has four bytes, which make two characters of two
    // bytes each. Fields beyond the cut are empty, and the size stays 1000 only when no digit was
    // read.
    const struct {
        int length, size, direct;
        QString name, mark, corp, pric;
    } cases[] = {
        {0, 1000, 0, none, none, none, none},
        {3, 1, 0, none, none, none, none},  // "  1" of "  1820"
        {6, 1820, 0, none, none, none, none},
        {7, 1820, 1, none, none, none, none},
        {11, 1820, 1, none, none, none, none},  // a lone lead byte is no character
        {12, 1820, 1, QStringLiteral("外"), none, none, none},
        {31, 1820, 1, QStringLiteral("外壁材"), none, none, none},
        {35, 1820, 1, QStringLiteral("外壁材"), QStringLiteral("K"), none, none},
        {60, 1820, 1, QStringLiteral("外壁材"), QStringLiteral("K-101"), none, none},
        {73, 1820, 1, QStringLiteral("外壁材"), QStringLiteral("K-101"), none, none},
        {94, 1820, 1, QStringLiteral("外壁材"), QStringLiteral("K-101"), QStringLiteral("ブレバント"), none},
        {104, 1820, 1, QStringLiteral("外壁材"), QStringLiteral("K-101"), QStringLiteral("ブレバント"), none},
        {108, 1820, 1, QStringLiteral("外壁材"), QStringLiteral("K-101"), QStringLiteral("ブレバント"),
         QStringLiteral("５千")},
        {125, 1820, 1, QStringLiteral("外壁材"), QStringLiteral("K-101"), QStringLiteral("ブレバント"),
         QStringLiteral("５千円")},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(dir.WriteFile(QStringLiteral("cut.QSJ"), whole.left(c.length)));
        Record r;
        r.size = 1000;
        ASSERT_TRUE(Load(dir.File(QStringLiteral("cut.JPG")), r)) << c.length;
        EXPECT_EQ(r.size, c.size) << c.length;
        EXPECT_EQ(r.direct, c.direct) << c.length;
        EXPECT_EQ(r.Name(), c.name) << c.length;
        EXPECT_EQ(r.Mark(), c.mark) << c.length;
        EXPECT_EQ(r.Info(), QString()) << c.length;  // "??@??" and its parts stand for empty or less
        EXPECT_EQ(r.Corp(), c.corp) << c.length;
        EXPECT_EQ(r.Pric(), c.pric) << c.length;
    }
    // Every other length reads without a fault and keeps to the same rules.
    for (int len = 0; len <= 125; ++len) {
        ASSERT_TRUE(dir.WriteFile(QStringLiteral("cut.QSJ"), whole.left(len)));
        Record r;
        ASSERT_TRUE(Load(dir.File(QStringLiteral("cut.JPG")), r)) << len;
        // The corp field starts at byte 73, so a shorter record has none of it.
        if (len < 73) {
            EXPECT_EQ(r.Corp(), QString()) << len;
        }
    }
}

TEST_F(MatSizeTest, RecordNamesMatchWithoutRegardToCase)
{
    // The name built from "lower.bmp" ends in ".QSB". On a file system that tells case apart,
    // opening just that name would miss this file.
    ASSERT_TRUE(dir.WriteFile(QStringLiteral("lower.qsb"), FixedRecord()));
    Record r;
    ASSERT_TRUE(Load(dir.File(QStringLiteral("lower.bmp")), r));
    EXPECT_EQ(r.size, 1820);
    ASSERT_TRUE(dir.WriteFile(QStringLiteral("text.qs2"), "0\n640\n"));
    // The same Record is loaded again, so 640 also shows that the earlier 1820 was replaced.
    ASSERT_TRUE(Load(dir.File(QStringLiteral("text.jpg")), r));
    EXPECT_EQ(r.size, 640);
}

TEST_F(MatSizeTest, FixedRecordFieldWithoutTerminator)
{
    QByteArray b = FixedRecord();
    // Fills all 21 bytes of the name field, from 10 to 30, leaving no zero to end it. Reading must
    // stop at the field's width or it would run into the mark at 31.
    std::memset(b.data() + 10, 'w', 21);
    b[30] = char(0x83);  // a lead byte cut off by the field's end
    ASSERT_TRUE(dir.WriteFile(QStringLiteral("x.QSB"), b));
    Record r;
    ASSERT_TRUE(Load(dir.File(QStringLiteral("x.bmp")), r));
    // The 21st byte is half a character and is dropped, not joined with the first byte of the
    // mark.
    EXPECT_EQ(r.Name(), QString(20, u'w'));
    EXPECT_EQ(r.Mark(), QStringLiteral("K-101"));
}

TEST_F(MatSizeTest, ReadOnlyRecordAnsweredNoStaysUnchanged)
{
    const QByteArray old("0\n500\n0\nOld\n");
    ASSERT_TRUE(dir.WriteFile(QStringLiteral("r.QS2"), old));
    QFile f(dir.File(QStringLiteral("r.QS2")));
    ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner));
    const std::u16string t = u"New";
    {
        FormDriver answerNo([](TForm* form) { QTest::keyClick(form, Qt::Key_Return); });  // "いいえ" is the default
        // Answering no counts as success for the caller, although nothing is written.
        EXPECT_TRUE(PFileCom->SaveMatSize(nullptr, dir.File(QStringLiteral("r.bmp")), true, 900, 1, 0, t.c_str(),
                                          t.c_str(), t.c_str(), t.c_str(), t.c_str()));
        EXPECT_EQ(answerNo.Seen().size(), 1u);
    }
    QByteArray now;
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    now = f.readAll();
    f.close();
    EXPECT_EQ(now, old);
    // The permission is checked too, as the save must not make the file writable before the answer
    // is known.
    EXPECT_FALSE(QFileInfo(f.fileName()).permission(QFileDevice::WriteOwner));

    // Answered "はい", the record is made writable and replaced.
    {
        const std::u16string yes = u"Yes";
        {
            FormDriver answerYes([](TForm* form) {
                QTest::mouseClick(dynamic_cast<TFileWriteQueryForm*>(form)->OKBtn, Qt::LeftButton);
            });
            EXPECT_TRUE(PFileCom->SaveMatSize(nullptr, dir.File(QStringLiteral("r.bmp")), true, 800, 1, 0,
                                              yes.c_str(), yes.c_str(), yes.c_str(), yes.c_str(), yes.c_str()));
        }
        Record r;
        ASSERT_TRUE(Load(dir.File(QStringLiteral("r.bmp")), r));
        EXPECT_EQ(r.size, 800);
        // The save left the record writable, so it is protected again for the last case.
        ASSERT_TRUE(QFile(f.fileName()).setPermissions(QFileDevice::ReadOwner));
    }

    // Without the question the record is made writable and replaced.
    EXPECT_TRUE(PFileCom->SaveMatSize(nullptr, dir.File(QStringLiteral("r.bmp")), false, 900, 1, 0, t.c_str(),
                                      t.c_str(), t.c_str(), t.c_str(), t.c_str()));
    Record r;
    ASSERT_TRUE(Load(dir.File(QStringLiteral("r.bmp")), r));
    EXPECT_EQ(r.size, 900);
}

TEST_F(MatSizeTest, FileAcDefaultsAndDropsThePrice)
{
    char16_t corp[101], name[101], mark[101], pric[101], info[101];
    // The 7 is there to show that a failed load sets direct to 0.
    int size = 0, direct = 7;
    EXPECT_FALSE(PFileAc->LoadMatSize(dir.File(QStringLiteral("none.bmp")), 101, size, direct, corp, name, mark,
                                      pric, info));
    EXPECT_EQ(size, 1000);
    EXPECT_EQ(direct, 0);

    {
        // In a house scene of the running model the default is the house size.
        testsupport::ModelHostScope host;
        host.Host().HouseProjectMode = true;
        EXPECT_FALSE(PFileAc->LoadMatSize(dir.File(QStringLiteral("none.bmp")), 101, size, direct, corp, name, mark,
                                          pric, info));
        EXPECT_EQ(size, 1800);
    }

    // The eighth line, 5000, is the price, for which the PFileAc calls have no parameter.
    ASSERT_TRUE(dir.WriteFile(QStringLiteral("p.QS2"), "0\n600\n1\nN\nM\nI\nC\n5000\nP\n"));
    ASSERT_TRUE(PFileAc->LoadMatSize(dir.File(QStringLiteral("p.bmp")), 101, size, direct, corp, name, mark, pric,
                                     info));
    EXPECT_EQ(size, 600);
    ASSERT_TRUE(PFileAc->SaveMatSize(nullptr, dir.File(QStringLiteral("p.bmp")), true, size, direct, corp, name,
                                     mark, pric, info));
    QFile f(dir.File(QStringLiteral("p.QS2")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The price is lost on the way through: 5000 comes back as 0, while the other lines keep their
    // values and places. Line ends are written as CR LF although the file read had LF only.
    EXPECT_EQ(f.readAll(), QByteArray("0\r\n600\r\n1\r\nN\r\nM\r\nI\r\nC\r\n0\r\nP\r\n"));
}

TEST_F(MatSizeTest, LineBreaksInsideATextDoNotShiftLaterFields)
{
    // Written as it is, this name would take two lines and push each later value down by one. The
    // break is stored as a blank instead.
    const std::u16string name = u"two\nlines", other = u"x";
    ASSERT_TRUE(PFileCom->SaveMatSize(nullptr, dir.File(QStringLiteral("b.bmp")), false, 250, 0, 0, other.c_str(),
                                      name.c_str(), other.c_str(), other.c_str(), other.c_str()));
    Record r;
    ASSERT_TRUE(Load(dir.File(QStringLiteral("b.bmp")), r));
    EXPECT_EQ(r.Name(), QStringLiteral("two lines"));
    EXPECT_EQ(r.Corp(), QStringLiteral("x"));
}

}  // namespace
