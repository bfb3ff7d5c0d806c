/*
 * Builds Windows shell links byte by byte and checks how ParseShellLink takes them apart and how
 * ResolveShellLink turns them into an existing local folder. MakeLink writes the link that a
 * LinkShape describes, and most tests feed its bytes to the parser directly or through a file in a
 * temporary folder. Liblnk reads one generated link as well, so that the builder and the parser
 * cannot share the same misreading. Damaged and shortened links must be refused, and symbolic
 * links are followed without being parsed.
 */
#include "platform/ShellLink.h"
#include "platform/BinaryFile.h"

#include "common/FileCom.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

// The installed liblnk header pulls in libbfio's only for the file-object
// interface, which this cross-check does not use.
#include <liblnk/features.h>
#undef LIBLNK_HAVE_BFIO
#include <liblnk.h>

#include <cstring>
#include <utility>

namespace {

// The Put helpers grow the array first and then store into the new bytes, low byte first.
void PutU16(QByteArray& b, std::uint16_t v)
{
    b.resize(b.size() + 2);
    StoreLE16(b.data() + b.size() - 2, v);
}
void PutU32(QByteArray& b, std::uint32_t v)
{
    b.resize(b.size() + 4);
    StoreLE32(b.data() + b.size() - 4, v);
}
// Overwrites four bytes that already exist, so at + 4 must not pass the end. It fills in sizes and
// offsets known late, and damages finished links.
void SetU32(QByteArray& b, int at, std::uint32_t v) { StoreLE32(b.data() + at, v); }
// UTF-16 with a closing zero unit, as LinkInfo needs it. The string data in MakeLink carries a
// length instead and does not use this.
QByteArray Utf16z(const QString& s)
{
    QByteArray b;
    for (QChar c : s) PutU16(b, c.unicode());
    PutU16(b, 0);
    return b;
}

// Says which parts MakeLink writes. The constructor's defaults give a link with an ID list and an
// extra block but no relative path.
struct LinkShape {
    LinkShape(QString local, bool unicode, QString relative = QString(), bool idList = true, bool extraBlock = true)
        : localPath(std::move(local)), unicodeLinkInfo(unicode), relativePath(std::move(relative)),
          withIdList(idList), withExtraBlock(extraBlock)
    {
    }
    QString localPath;  // LinkInfo local base path; empty: no LinkInfo
    bool unicodeLinkInfo;
    QString relativePath;  // string data; empty: none
    bool withIdList;
    bool withExtraBlock;
};

// A shell link as Windows writes one: header, a small target ID list,
// LinkInfo, string data in UTF-16, one extra-data block and the terminal block.
QByteArray MakeLink(const LinkShape& s)
{
    QByteArray b;
    // The flags announce the optional parts, so each bit must match a block written below;
    // otherwise a reader takes one part for the next.
    std::uint32_t flags = 0x80;  // IsUnicode
    if (s.withIdList) flags |= 0x01;
    if (!s.localPath.isEmpty()) flags |= 0x02;
    if (!s.relativePath.isEmpty()) flags |= 0x08;
    // The header gives its own size, 0x4C = 76 bytes.
    PutU32(b, 0x4C);
    const std::uint8_t clsid[16] = {0x01, 0x14, 0x02, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
    b.append(reinterpret_cast<const char*>(clsid), 16);
    PutU32(b, flags);
    PutU32(b, 0x10);  // attributes: directory
    // 4 + 16 + 4 + 4 = 28 bytes are written so far, so 48 zeros complete the header.
    b.append(QByteArray(76 - b.size(), '\0'));
    SetU32(b, 60, 1);  // show normal

    if (s.withIdList) {
        QByteArray ids;
        // The item size counts its own two bytes: 2 + 18 = 20. With the terminator the list has 22
        // bytes, the size written in front of it.
        PutU16(ids, 20);  // one item of 20 bytes: a made-up shell item
        ids.append(QByteArray(18, '\x1f'));
        PutU16(ids, 0);  // terminator
        PutU16(b, std::uint16_t(ids.size()));
        b += ids;
    }
    if (!s.localPath.isEmpty()) {
        // The longer header has room for two more offsets, at 28 and 32, which point to the UTF-16
        // strings.
        const std::uint32_t headerSize = s.unicodeLinkInfo ? 0x24 : 0x1C;
        QByteArray volume;
        // Four fields of four bytes and the empty label's zero make 17 = 0x11 bytes; the label
        // starts at 16 = 0x10.
        PutU32(volume, 0x11);  // VolumeID size
        PutU32(volume, 3);     // fixed drive
        PutU32(volume, 0x12345678);
        PutU32(volume, 0x10);  // label offset
        volume.append('\0');
        const QByteArray ansi = AnsiEncode(s.localPath, CodePage::CP932) + '\0';
        // The length is given because a literal that starts with a zero byte would otherwise make
        // an empty array.
        const QByteArray suffix("\0", 1);
        QByteArray info(int(headerSize), '\0');
        const int volumeAt = int(headerSize);
        // Offsets count from the start of LinkInfo, not of the file.
        const int baseAt = volumeAt + int(volume.size());
        const int suffixAt = baseAt + int(ansi.size());
        int wideBaseAt = 0, wideSuffixAt = 0;
        info += volume + ansi + suffix;
        if (s.unicodeLinkInfo) {
            wideBaseAt = int(info.size());
            info += Utf16z(s.localPath);
            wideSuffixAt = int(info.size());
            info += Utf16z(QString());
        }
        // The size is filled in last, when the optional UTF-16 strings are in place too.
        SetU32(info, 0, std::uint32_t(info.size()));
        SetU32(info, 4, headerSize);
        SetU32(info, 8, 1);  // VolumeIDAndLocalBasePath
        SetU32(info, 12, std::uint32_t(volumeAt));
        SetU32(info, 16, std::uint32_t(baseAt));
        SetU32(info, 20, 0);
        SetU32(info, 24, std::uint32_t(suffixAt));
        if (s.unicodeLinkInfo) {
            SetU32(info, 28, std::uint32_t(wideBaseAt));
            SetU32(info, 32, std::uint32_t(wideSuffixAt));
        }
        b += info;
    }
    if (!s.relativePath.isEmpty()) {
        // The length counts UTF-16 units, not bytes, and no zero follows the text.
        PutU16(b, std::uint16_t(s.relativePath.size()));
        for (QChar c : s.relativePath) PutU16(b, c.unicode());
    }
    if (s.withExtraBlock) {
        // The block size includes these four bytes: 4 * 4 = 16 = 0x10.
        PutU32(b, 0x10);
        PutU32(b, 0xA0000005);  // special folder block: folder id, offset
        PutU32(b, 0);
        PutU32(b, 0);
    }
    // A size of zero ends the list of extra blocks. It is written even when there are none.
    PutU32(b, 0);  // terminal block
    return b;
}

// Gives a path with backslashes but no drive letter, which the resolver has to turn back into the
// local path.
QString WindowsStyle(const QString& linuxPath)
{
    QString s = linuxPath;
    s.replace(u'/', u'\\');
    return s;
}

// GoogleTest makes a new fixture object for each test, so each has its own empty folder.
class ShellLinkTest : public ::testing::Test {
protected:
    testsupport::TempProgramFolder dir;
};

TEST_F(ShellLinkTest, ResolvesLocalPathAndRelativePath)
{
    ASSERT_TRUE(dir.MakeFolder(QStringLiteral("テクスチャ/外壁")));
    const QString target = QDir(dir.File(QStringLiteral("テクスチャ/外壁"))).absolutePath();

    struct Case {
        const char* what;
        LinkShape shape;
    };
    // The relative paths start from the folder that holds the link. The last case names a drive
    // path with no local counterpart, so its relative path has to lead to the target.
    const Case cases[] = {
        {"code-page LinkInfo", {WindowsStyle(target), false, QString(), true, true}},
        {"Unicode LinkInfo", {WindowsStyle(target), true, QString(), true, true}},
        {"relative path only", {QString(), false, QStringLiteral(".\\テクスチャ\\外壁"), false, false}},
        {"drive path falls back to the relative path",
         {QStringLiteral("C:\\Data\\外壁"), true, QStringLiteral(".\\テクスチャ\\外壁"), true, true}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(dir.WriteFile(QStringLiteral("外壁.lnk"), MakeLink(c.shape)));
        QString got;
        EXPECT_TRUE(ResolveShellLink(dir.File(QStringLiteral("外壁.lnk")), got)) << c.what;
        EXPECT_EQ(got, target) << c.what;
    }
}

TEST_F(ShellLinkTest, DrivePathWithoutLocalFolderGivesFalse)
{
    // With no relative path in the link there is nothing to fall back on.
    ASSERT_TRUE(dir.WriteFile(QStringLiteral("a.lnk"), MakeLink({QStringLiteral("C:\\Windows\\Fonts"), true})));
    QString got = QStringLiteral("kept");
    EXPECT_FALSE(ResolveShellLink(dir.File(QStringLiteral("a.lnk")), got));
    EXPECT_EQ(got, QStringLiteral("kept"));

    ShellLinkData d;
    // The link itself is well formed: parsing succeeds and gives the drive path, and the failure
    // above comes from resolving it.
    ASSERT_TRUE(ParseShellLink(MakeLink({QStringLiteral("C:\\Windows\\Fonts"), true}), d));
    EXPECT_EQ(d.linkInfoPath, QStringLiteral("C:\\Windows\\Fonts"));
}

TEST_F(ShellLinkTest, AgreesWithLiblnkOnTheGeneratedLink)
{
    const QString path = QStringLiteral("C:\\テクスチャ\\屋根");
    const QByteArray bytes = MakeLink({path, true, QStringLiteral(".\\屋根")});
    ASSERT_TRUE(dir.WriteFile(QStringLiteral("x.lnk"), bytes));

    liblnk_file_t* file = nullptr;
    liblnk_error_t* error = nullptr;
    // Liblnk functions return 1 on success.
    ASSERT_EQ(liblnk_file_initialize(&file, &error), 1);
    QString theirs, theirRelative;
    const bool opened = liblnk_file_open(file, QFile::encodeName(dir.File(QStringLiteral("x.lnk"))).constData(),
                                         liblnk_get_access_flags_read(), &error) == 1;
    // No ASSERT stands between here and the free below, since its early return would skip the
    // clean-up; opened is asserted afterwards.
    if (opened) {
        std::uint16_t buf[300] = {};
        if (liblnk_file_get_utf16_local_path(file, buf, 300, &error) == 1)
            theirs = QString::fromUtf16(reinterpret_cast<const char16_t*>(buf));
        std::uint16_t rel[300] = {};
        if (liblnk_file_get_utf16_relative_path(file, rel, 300, &error) == 1)
            theirRelative = QString::fromUtf16(reinterpret_cast<const char16_t*>(rel));
        liblnk_file_close(file, nullptr);
    }
    // An error left by any of the calls is reported as a failure with liblnk's own text, then
    // released.
    if (error) {
        char text[2048] = {};
        liblnk_error_backtrace_sprint(error, text, sizeof text);
        ADD_FAILURE() << text;
        liblnk_error_free(&error);
    }
    liblnk_file_free(&file, nullptr);
    ASSERT_TRUE(opened);

    ShellLinkData d;
    ASSERT_TRUE(ParseShellLink(bytes, d));
    EXPECT_EQ(d.linkInfoPath, theirs);
    EXPECT_EQ(d.relativePath, theirRelative);
}

TEST_F(ShellLinkTest, EveryTruncationGivesFalse)
{
    ASSERT_TRUE(dir.MakeFolder(QStringLiteral("t")));
    const QString target = QDir(dir.File(QStringLiteral("t"))).absolutePath();
    const QByteArray whole = MakeLink({WindowsStyle(target), true, QStringLiteral(".\\t")});
    ShellLinkData d;
    ASSERT_TRUE(ParseShellLink(whole, d));
    // Cuts from 0 bytes to one short of the whole. The last four leave just the terminal block
    // incomplete, and that too must fail.
    for (qsizetype cut = 0; cut < whole.size(); ++cut) {
        // An exact-size copy, so that the sanitizer sees any read past the end.
        QByteArray part(whole.constData(), cut);
        // Drops spare capacity, so that the buffer ends at the cut.
        part.squeeze();
        EXPECT_FALSE(ParseShellLink(QByteArrayView(part.constData(), cut), d)) << "cut at " << cut;
    }
    // And through a file, with the same answer.
    ASSERT_TRUE(dir.WriteFile(QStringLiteral("cut.lnk"), whole.left(whole.size() / 2)));
    QString got;
    EXPECT_FALSE(ResolveShellLink(dir.File(QStringLiteral("cut.lnk")), got));
}

TEST_F(ShellLinkTest, MalformedOffsetsAndSizesGiveFalse)
{
    const QByteArray good = MakeLink({QStringLiteral("C:\\a"), true, QString(), false, false});
    const QByteArray goodAnsi = MakeLink({QStringLiteral("C:\\a"), false, QString(), false, false});
    // LinkInfo starts right after the header (no ID list).
    struct Damage {
        const char* what;
        bool unicode;
        // Position in the file: LinkInfo begins at 76 with its size, followed by its header size
        // at + 4, the code-page path offset at + 16 and the Unicode one at + 28.
        int at;
        std::uint32_t value;
    } damages[] = {
        {"bad header size", true, 0, 0x4D},
        {"LinkInfo larger than the file", true, 76, 0x7FFFFFFF},
        {"LinkInfo smaller than its header", true, 76, 8},
        {"local base path offset outside", false, 76 + 16, 5000},
        {"local base path offset at the end", false, 76 + 16, 0x1C + 0x11 + 6},
        {"Unicode base path offset outside", true, 76 + 28, 0xFFFFFFF0},
        {"LinkInfo header size beyond LinkInfo", true, 76 + 4, 0x1000},
    };
    // In the case "at the end" the offset is 28 + 17 + 6 = 51. The path "C:\a" with its zero takes
    // 5 bytes and the suffix 1, so LinkInfo is exactly 51 bytes long and the offset points just
    // past it.
    for (const Damage& dmg : damages) {
        // The code-page offset is damaged in the link without Unicode strings, where no second
        // path could hide the error.
        QByteArray bad = dmg.unicode ? good : goodAnsi;
        SetU32(bad, dmg.at, dmg.value);
        ShellLinkData d;
        EXPECT_FALSE(ParseShellLink(bad, d)) << dmg.what;
    }
    QByteArray wrongClsid = good;
    // The class ID starts at byte 4, so this changes its second byte.
    wrongClsid[5] = 0x7F;
    ShellLinkData d;
    EXPECT_FALSE(ParseShellLink(wrongClsid, d));
    EXPECT_FALSE(ParseShellLink(QByteArray(), d));
}

TEST_F(ShellLinkTest, SymbolicLinksResolveToTheirTarget)
{
    ASSERT_TRUE(dir.MakeFolder(QStringLiteral("real")));
    const QString real = QDir(dir.File(QStringLiteral("real"))).absolutePath();
    ASSERT_TRUE(QFile::link(real, dir.File(QStringLiteral("plain"))));
    ASSERT_TRUE(QFile::link(real, dir.File(QStringLiteral("named.lnk"))));
    // The link can be made although its target does not exist.
    ASSERT_TRUE(QFile::link(dir.File(QStringLiteral("missing")), dir.File(QStringLiteral("dangling.lnk"))));
    // Both names lead to the folder: a symbolic link is followed with or without the .lnk ending.
    for (const char* name : {"plain", "named.lnk"}) {
        QString got;
        EXPECT_TRUE(ResolveShellLink(dir.File(QString::fromLatin1(name)), got)) << name;
        EXPECT_EQ(got, real) << name;
    }
    QString got;
    EXPECT_FALSE(ResolveShellLink(dir.File(QStringLiteral("dangling.lnk")), got));
}

TEST_F(ShellLinkTest, FileComCopiesTheTargetIntoTheCallersBuffer)
{
    ASSERT_TRUE(dir.MakeFolder(QStringLiteral("f")));
    const QString target = QDir(dir.File(QStringLiteral("f"))).absolutePath();
    ASSERT_TRUE(dir.WriteFile(QStringLiteral("f.lnk"), MakeLink({WindowsStyle(target), true})));
    ASSERT_TRUE(dir.WriteFile(QStringLiteral("bad.lnk"), QByteArray("not a link")));

    // GetLinkFileReferFile gets no buffer length, so the caller has to provide enough room for the
    // path and its zero.
    char16_t refer[260];
    const QString link = dir.File(QStringLiteral("f.lnk"));
    EXPECT_TRUE(PFileCom->GetLinkFileReferFile(reinterpret_cast<const char16_t*>(link.utf16()), refer));
    EXPECT_EQ(QString::fromUtf16(refer), target);

    std::u16string before = u"previous";
    std::copy(before.begin(), before.end(), refer);
    // The copy above leaves out the closing zero.
    refer[before.size()] = 0;
    const QString bad = dir.File(QStringLiteral("bad.lnk"));
    // On failure the caller's buffer keeps its earlier text.
    EXPECT_FALSE(PFileCom->GetLinkFileReferFile(reinterpret_cast<const char16_t*>(bad.utf16()), refer));
    EXPECT_EQ(QString::fromUtf16(refer), QStringLiteral("previous"));
}

}  // namespace
