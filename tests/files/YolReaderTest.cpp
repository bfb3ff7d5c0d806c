// The YOL reader: reading states, defaults, limits and carry-over of its
// group codes, and the line rules of its text.

#include "files/YolReader.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QFile>

namespace {

// Builds a YOL text from code/value pairs, each line ended by `eol`.
QByteArray Yol(std::initializer_list<std::pair<const char*, QByteArray>> pairs, const char* eol = "\n")
{
    // Each pair becomes two lines, the code and then its value, so the line numbers in the
    // reader's messages can be worked out from the pairs.
    QByteArray t;
    for (const auto& [c, v] : pairs) t += QByteArray(c) + eol + v + eol;
    return t;
}

const std::initializer_list<std::pair<const char*, QByteArray>> Head = {
    {"  0", "SECTION"}, {"  2", "ENTITIES"}, {"901", "640"}, {"902", "480"}, {"903", "house.jpg"}};

QByteArray WithHead(std::initializer_list<std::pair<const char*, QByteArray>> body, const char* eol = "\n")
{
    // The closing pairs also carry the code "  0". A body that leaves its polygon open would
    // therefore have it closed by ENDSEC; tests of an open polygon build their text without this
    // helper.
    return Yol(Head, eol) + Yol(body, eol) + Yol({{"  0", "ENDSEC"}, {"  0", "EOF"}}, eol);
}

TYolScene Read(const QByteArray& text)
{
    TYolScene s;
    QString err;
    // EXPECT rather than ASSERT, because the fatal form can only be used in a function returning
    // void. After a failure the caller goes on with whatever the scene holds.
    EXPECT_TRUE(ReadYolText(text, s, err)) << err.toStdString();
    return s;
}

} // namespace

TEST(YolReader, CanonicalFileWithCrLfOrLfGivesTheSameParts)
{
    for (const char* eol : {"\n", "\r\n"}) {
        // The folder and file values contain single backslashes once the C++ escapes are resolved,
        // and they must come through unchanged.
        const TYolScene s = Read(WithHead({{"  0", "POLYGON"}, {"701", "Walls"}, {"702", "Front"},
                                           {"704", "Tile\\Red"}, {"706", "c:\\t\\red.bmp"}, {"708", "10,20,30"},
                                           {"710", "2"}, {"712", "1"}, {"714", "3"}, {"720", "2"},
                                           {"722", "450,900"}, {" 11", "1,2"}, {" 21", "3,4"}, {" 12", "5,6"},
                                           {" 22", "7,8"}, {"100", "1,1"}, {"100", "5,1"}, {"229", "9,9"},
                                           {"  0", "SEQEND"}}, eol));
        ASSERT_EQ(s.parts.size(), 1u) << eol;
        EXPECT_EQ(s.photoWidth, 640);
        EXPECT_EQ(s.photoHeight, 480);
        EXPECT_EQ(s.photoName, QStringLiteral("house.jpg"));
        const TYolPart& p = s.parts[0];
        EXPECT_EQ(p.groupName, QStringLiteral("Walls"));
        EXPECT_EQ(p.partName, QStringLiteral("Front"));
        EXPECT_EQ(p.textureFolder, QStringLiteral("Tile\\Red"));
        EXPECT_EQ(p.textureFile, QStringLiteral("c:\\t\\red.bmp"));
        EXPECT_EQ((std::array{p.red, p.green, p.blue}), (std::array{10, 20, 30}));
        EXPECT_EQ((std::array{p.rotateMode, p.arrangeMode, p.selection}), (std::array{2, 1, 3}));
        EXPECT_EQ(p.gridSize, 2);
        EXPECT_EQ((std::array{p.autoWidth, p.autoHeight}), (std::array{450, 900}));
        // The first digit of a grid code is the column and the second the row, both from 1, while
        // the array is indexed row first. So " 12" is column 1, row 2 and lands in grid[1][0].
        EXPECT_EQ(p.grid[0][0], (TYolPoint{1, 2}));
        EXPECT_EQ(p.grid[0][1], (TYolPoint{3, 4})); // " 21": column 2, row 1
        EXPECT_EQ(p.grid[1][0], (TYolPoint{5, 6}));
        EXPECT_EQ(p.grid[1][1], (TYolPoint{7, 8}));
        // Repeated codes append in file order. Codes from 100 fill the inner outlines and codes
        // from 200 the outer ones, so 229 goes to outer[29].
        EXPECT_EQ(p.inner[0], (std::vector<TYolPoint>{{1, 1}, {5, 1}}));
        EXPECT_EQ(p.outer[29], (std::vector<TYolPoint>{{9, 9}}));
    }
}

// No case here is an error: Read expects success for each, so odd structure only changes what is
// kept. A width of 800 is the default, left in place when no photograph value took effect. In the
// last case the head does give 640, yet the result stays 800 because no polygon is recognised.
TEST(YolReader, ReadingStates)
{
    struct Case {
        const char* what;
        QByteArray text;
        std::size_t parts;
        int width;
    };
    const Case cases[] = {
        {"no ENTITIES: no parts, photograph values ignored",
         Yol({{"  0", "SECTION"}, {"901", "10"}, {"  0", "POLYGON"}, {"701", "a"}, {"  0", "SEQEND"}}), 0, 800},
        {"ENTITIES outside a section does not count",
         Yol({{"  2", "ENTITIES"}, {"  0", "POLYGON"}, {"  0", "SEQEND"}}), 0, 800},
        {"POLYGON right after a polygon closes it and opens none",
         WithHead({{"  0", "POLYGON"}, {"  0", "POLYGON"}, {"701", "ignored"}, {"  0", "SEQEND"},
                   {"  0", "POLYGON"}, {"  0", "SEQEND"}}), 2, 640},
        {"EOF does not stop reading",
         Yol({{"  0", "SECTION"}, {"  2", "ENTITIES"}, {"  0", "EOF"}, {"  0", "POLYGON"}, {"  0", "SEQEND"}}), 1,
         800},
        {"a polygon open at the end is dropped", Yol({{"  0", "SECTION"}, {"  2", "ENTITIES"}, {"  0", "POLYGON"}}),
         0, 800},
        {"photograph values after the first polygon have no effect",
         Yol({{"  0", "SECTION"}, {"  2", "ENTITIES"}, {"901", "100"}, {"  0", "POLYGON"}, {"  0", "SEQEND"},
              {"901", "200"}, {"  0", "POLYGON"}, {"  0", "SEQEND"}}), 2, 100},
        {"leading blanks of a code count", WithHead({{" 0", "POLYGON"}, {"0", "POLYGON"}}), 0, 800},
    };
    for (const Case& c : cases) {
        const TYolScene s = Read(c.text);
        // Not fatal, so one wrong case doesn't hide the results of the cases after it.
        EXPECT_EQ(s.parts.size(), c.parts) << c.what;
        EXPECT_EQ(s.photoWidth, c.width) << c.what;
    }
}

// The first polygon sets names, colours, sizes, grid and an outline; the second sets one grid
// point only. Whatever the second shows beyond that point is either a default or carried over.
// Code 720 has to come before " 99", since a point is checked against the size in force when it is
// read. The code " 10" names row 0, which the grid doesn't have, and must not stop the reading.
TEST(YolReader, DefaultsResetButGridCarriesOver)
{
    const TYolScene s = Read(WithHead({{"  0", "POLYGON"}, {"701", "G"}, {"708", "1,2,3"}, {"722", "5,6"},
                                       {"720", "12"}, {" 99", "90,91"}, {" 10", "1,1"}, {"100", "4,4"},
                                       {"  0", "SEQEND"}, {"  0", "POLYGON"}, {" 11", "7,7"}, {"  0", "SEQEND"}}));
    // Fatal, because the lines below index both parts.
    ASSERT_EQ(s.parts.size(), 2u);
    EXPECT_EQ(s.parts[0].gridSize, 9); // 12 is capped
    EXPECT_EQ(s.parts[0].grid[8][8], (TYolPoint{90, 91}));
    const TYolPart& b = s.parts[1];
    EXPECT_TRUE(b.groupName.isEmpty());
    EXPECT_EQ((std::array{b.red, b.green, b.blue, b.autoWidth, b.autoHeight}), (std::array{0, 0, 0, 1000, 1000}));
    EXPECT_TRUE(b.inner[0].empty());
    // The second polygon has no 720, so both the capped size and the far corner come from the
    // first one. Only grid[0][0] is replaced, by 7,7.
    EXPECT_EQ(b.gridSize, 9);
    EXPECT_EQ(b.grid[8][8], (TYolPoint{90, 91}));
    EXPECT_EQ(b.grid[0][0], (TYolPoint{7, 7}));
    // A grid point outside the size in force is ignored.
    const TYolScene small = Read(WithHead({{"  0", "POLYGON"}, {"720", "1"}, {" 12", "5,5"}, {"  0", "SEQEND"}}));
    // With size 1 only " 11" is inside the grid; " 12" asks for row 2, so its place keeps the
    // default point.
    EXPECT_EQ(small.parts.at(0).grid[1][0], (TYolPoint{}));
}

// Both limits drop the surplus without an error, and what came first in the file is what stays.
TEST(YolReader, OutlinePointLimitAndPartLimit)
{
    QByteArray body = Yol(Head) + Yol({{"  0", "POLYGON"}});
    // One point too many, with x counting from 0. The last one kept therefore has x equal to the
    // limit minus 1, which tells dropping the surplus from overwriting the last place.
    for (int i = 0; i < YolMaxOutlinePoints + 1; ++i) body += "101\n" + QByteArray::number(i) + ",0\n";
    // The point limit belongs to each outline: with inner[1] full, the first outer outline still
    // takes its point.
    body += Yol({{"200", "3,3"}, {"  0", "SEQEND"}});
    // Together with the polygon above this makes the limit plus 6 polygons.
    for (int i = 0; i < YolMaxParts + 5; ++i) body += Yol({{"  0", "POLYGON"}, {"  0", "SEQEND"}});
    const TYolScene s = Read(body);
    ASSERT_EQ(s.parts.size(), std::size_t(YolMaxParts));
    ASSERT_EQ(s.parts[0].inner[1].size(), std::size_t(YolMaxOutlinePoints));
    EXPECT_EQ(s.parts[0].inner[1].back(), (TYolPoint{YolMaxOutlinePoints - 1, 0}));
    EXPECT_EQ(s.parts[0].outer[0].size(), 1u);
}

// The first text ends in END without a line end, so the reader sees a shortened word. The polygon
// is closed all the same: a "  0" pair ends an open polygon even when its value isn't SEQEND. If
// that pair were lost, at(0) would throw and fail the test.
TEST(YolReader, LineRules)
{
    // A last line without a line end is still read (it loses its last byte).
    EXPECT_EQ(Read(Yol(Head) + "  0\nPOLYGON\n702\nabc\n  0\nEND").parts.at(0).partName, QStringLiteral("abc"));
    // A code line without its value line at the end is dropped: the polygon stays open.
    EXPECT_TRUE(Read(Yol(Head) + "  0\nPOLYGON\n  0").parts.empty());

    // 254 characters fit; a 255th breaks the pairing of the rest of the file.
    const QByteArray fits(254, 'n'), breaks(255, 'n');
    EXPECT_EQ(Read(WithHead({{"  0", "POLYGON"}, {"702", fits}, {"  0", "SEQEND"}})).parts.at(0).partName.size(), 254);
    // The overlong value counts as two lines, so codes and values change places from there on:
    // "701" is taken as a value and "g" as a code. Codes that aren't numbers are no error, hence
    // Read still succeeds.
    const TYolScene broken = Read(WithHead({{"  0", "POLYGON"}, {"702", breaks}, {"701", "g"}, {"  0", "SEQEND"}}));
    EXPECT_TRUE(broken.parts.empty()); // every later "  0" is read as a value, so the polygon never closes
}

TEST(YolReader, ShiftJisNamesKeepTheirTrailBytes)
{
    // 0x95 0x5C is one Shift-JIS character whose trail byte is a backslash.
    const QByteArray name("\x95\x5C\x8E\xA6", 4);
    // The texture path has a real separator and a trail byte of the same value. Treating the text
    // byte by byte as ASCII would take the second for a separator too and damage the name.
    const TYolScene s = Read(WithHead({{"  0", "POLYGON"}, {"702", name}, {"706", "a\\" + name + ".bmp"}, {"  0", "SEQEND"}}));
    ASSERT_EQ(s.parts.size(), 1u);
    EXPECT_EQ(s.parts[0].partName, QString::fromUtf8("\xE8\xA1\xA8\xE7\xA4\xBA"));
    EXPECT_EQ(s.parts[0].textureFile, QString::fromUtf8("a\\\xE8\xA1\xA8\xE7\xA4\xBA.bmp"));
}

// Quotes around a field are dropped before the number is read. A malformed number, unlike odd
// structure, makes the whole reading fail.
TEST(YolReader, QuotedFieldsAndMalformedIntegers)
{
    const TYolScene q = Read(WithHead({{"  0", "POLYGON"}, {"708", "\"1\",2,3"}, {"  0", "SEQEND"}}));
    EXPECT_EQ(q.parts.at(0).red, 1);
    struct Case {
        const char* code;
        QByteArray value;
    };
    // The values cover a word, trailing letters, too few fields, a wrong separator, an empty value
    // and a number too large for a 32-bit int. The 901 pair stands inside a polygon, where it has
    // no effect on the photograph, but its value is still checked.
    const Case bad[] = {{"901", "wide"}, {"710", "1x"}, {"708", "1,2"}, {"722", "5"}, {"100", "1;2"},
                        {" 11", ""}, {"720", "99999999999"}};
    for (const Case& c : bad) {
        TYolScene s;
        QString err;
        // The 720 pair in front gives the grid size 1, so the point " 11" lies inside it and isn't
        // passed over as out of range.
        EXPECT_FALSE(ReadYolText(WithHead({{"  0", "POLYGON"}, {"720", "1"}, {c.code, c.value}, {"  0", "SEQEND"}}),
                                 s, err))
            << c.code;
        EXPECT_TRUE(err.startsWith(QStringLiteral("Line "))) << err.toStdString();
    }
    QTemporaryDir dir;
    QFile f(dir.filePath("bad.YOL"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(WithHead({{"  0", "POLYGON"}, {"710", "x"}}));
    // Closing writes out the buffered bytes before the reader opens the same file.
    f.close();
    TYolScene s;
    QString err;
    EXPECT_FALSE(ReadYolFile(f.fileName(), s, err));
    EXPECT_TRUE(err.contains(QStringLiteral("bad.YOL")) && err.contains(QStringLiteral("Line 14"))) << err.toStdString();
    EXPECT_FALSE(ReadYolFile(dir.filePath("missing.YOL"), s, err));
}
