/*
 * Checks in tables how the update program reads its arguments, how it judges a proxy port text,
 * and which address a package is fetched from. A table row holds an input and the exact result
 * expected, and a loop runs the rows through the function under test. The address tests go one
 * step further and pass some results through the URL encoder, because the address is built from
 * raw names and is only fit to send after that step.
 */
#include "platform/Net.h"
#include "update/PackageUrl.h"
#include "update/UpdateCommandLine.h"

#include <gtest/gtest.h>

namespace {

// The main program's command line after its first word, split at runs of
// blanks as the arguments reach the update program.
QStringList Split(const QString& line) { return line.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

// The rows fix exact matches. Only "X" for both host and port means no proxy, so "x X", "X 3128"
// and "proxy X" each set the flag. Only "1" sets the data flag, so "01" and "1 " do not. Fewer
// than four arguments, or a name that is "..", or holds a slash, a backslash or a control
// character, gives an entirely empty result.
TEST(UpdateCommandLineTest, ReadsTheArgumentsAsTheMainProgramWritesThem)
{
    // Longer than the name may be: of the 300 characters the first 259 are kept, and the line is
    // still accepted.
    const QString longName(300, QLatin1Char('n'));
    struct Case {
        const char* name;
        QStringList args;
        QString app;
        bool proxy;
        QString host, port;
        bool data;
        QString code;
    } cases[] = {
        // " update " + name + " " + " X X " + "1" + " " + code
        {"no proxy", Split(QStringLiteral("TolvexViewer  X X 1 AB12cd34")), QStringLiteral("TolvexViewer"), false,
         QStringLiteral("X"), QStringLiteral("X"), true, QStringLiteral("AB12cd34")},
        {"proxy", Split(QStringLiteral("TolvexViewer proxy.lan 8080 0 AB12cd34")), QStringLiteral("TolvexViewer"),
         true, QStringLiteral("proxy.lan"), QStringLiteral("8080"), false, QStringLiteral("AB12cd34")},
        {"four arguments", Split(QStringLiteral("Vuxt X X 1")), QStringLiteral("Vuxt"), false, QStringLiteral("X"),
         QStringLiteral("X"), true, QString()},
        {"\"01\"", Split(QStringLiteral("Vuxt X X 01 c")), QStringLiteral("Vuxt"), false, QStringLiteral("X"),
         QStringLiteral("X"), false, QStringLiteral("c")},
        {"\"1 \"", {QStringLiteral("Vuxt"), QStringLiteral("X"), QStringLiteral("X"), QStringLiteral("1 ")},
         QStringLiteral("Vuxt"), false, QStringLiteral("X"), QStringLiteral("X"), false, QString()},
        {"lower-case x is a host", Split(QStringLiteral("Vuxt x X 0")), QStringLiteral("Vuxt"), true,
         QStringLiteral("x"), QStringLiteral("X"), false, QString()},
        {"host X with a port", Split(QStringLiteral("Vuxt X 3128 0")), QStringLiteral("Vuxt"), true,
         QStringLiteral("X"), QStringLiteral("3128"), false, QString()},
        {"host with port X", Split(QStringLiteral("Vuxt proxy X 0")), QStringLiteral("Vuxt"), true,
         QStringLiteral("proxy"), QStringLiteral("X"), false, QString()},
        {"300 characters", {longName, QStringLiteral("X"), QStringLiteral("X"), QStringLiteral("0")},
         longName.left(259), false, QStringLiteral("X"), QStringLiteral("X"), false, QString()},
        {"three", Split(QStringLiteral("TolvexViewer X X")), QString(), false, QString(), QString(), false, QString()},
        {"none", {}, QString(), false, QString(), QString(), false, QString()},
        {"with a /", Split(QStringLiteral("../TolvexViewer X X 1")), QString(), false, QString(), QString(), false,
         QString()},
        {"with a \\", Split(QStringLiteral("a\\b X X 1")), QString(), false, QString(), QString(), false, QString()},
        {"..", Split(QStringLiteral(".. X X 1")), QString(), false, QString(), QString(), false, QString()},
        {"control character", {QStringLiteral("a\tb"), QStringLiteral("X"), QStringLiteral("X"), QStringLiteral("1")},
         QString(), false, QString(), QString(), false, QString()},
    };
    for (const Case& c : cases) {
        // The same expectations serve all rows, so the row's name is what tells in a failure
        // message which one broke.
        SCOPED_TRACE(c.name);
        const TUpdateCommandLine line = ReadUpdateCommandLine(c.args);
        EXPECT_EQ(line.AppName, c.app);
        EXPECT_EQ(line.ProxyFlag, c.proxy);
        EXPECT_EQ(line.ProxyAddress, c.host);
        EXPECT_EQ(line.ProxyPortText, c.port);
        EXPECT_EQ(line.DataFlag, c.data);
        EXPECT_EQ(line.WebUserCode, c.code);
    }
}

// An empty text is accepted and gives port 0, while the text "0" is out of range. A leading plus
// is allowed, a leading blank or a trailing letter is not. "080000" is out of range by its value,
// 80000, which exceeds 65535.
TEST(UpdateCommandLineTest, ProxyPortRule)
{
    using P = TProxyPort;
    struct Case {
        const char* text;
        TProxyPort result;
        int port;
    } cases[] = {{"", P::Ok, 0},          {"8080", P::Ok, 8080},        {"1", P::Ok, 1},
                 {"65535", P::Ok, 65535}, {"+3128", P::Ok, 3128},       {"0", P::OutOfRange, 0},
                 {"65536", P::OutOfRange, 0}, {"-1", P::OutOfRange, 0}, {"080000", P::OutOfRange, 0},
                 // Beside a proxy host "X" is a port text like any other, and not a number.
                 {"X", P::NotANumber, 0},  {"abc", P::NotANumber, 0},   {"x", P::NotANumber, 0},
                 {" 80", P::NotANumber, 0}, {"+", P::NotANumber, 0},    {"80a", P::NotANumber, 0}};
    for (const Case& c : cases) {
        // No row expects -7, so a call that left port untouched would fail even in the rows that
        // expect 0 beside an error.
        int port = -7;
        EXPECT_EQ(ReadProxyPort(QString::fromLatin1(c.text), port), c.result) << c.text;
        EXPECT_EQ(port, c.port) << c.text;
    }
}

// "TolvexViewer" goes to the product server and is the one name whose user code becomes a folder
// of its own. With no code, or one holding a slash or backslash, that folder name is empty, hence
// the double slash in the expected address. "Vuxt" uses the product server without a code. Other
// names go to the second server, even "tolvexviewer", since the comparison minds the case.
TEST(PackageUrlTest, ChoosesServerAndFolderByTheApplicationName)
{
    // One address ends in a slash and the other does not; both have to give a single slash before
    // the path.
    const TUpdateServers servers{QStringLiteral("https://product.test"), QStringLiteral("http://maker.test:8080/")};
    struct Case {
        const char* name;
        QString app, code;
        TPackageKind kind;
        QString url;
    } cases[] = {
        {"product with code", QStringLiteral("TolvexViewer"), QStringLiteral("AB12cd34"), TPackageKind::System,
         QStringLiteral("https://product.test/tolvexj-win/tolvexviewer/AB12cd34/system.zip")},
        {"product without code", QStringLiteral("TolvexViewer"), QString(), TPackageKind::Data,
         QStringLiteral("https://product.test/tolvexj-win/tolvexviewer//data.zip")},
        {"code with a separator", QStringLiteral("TolvexViewer"), QStringLiteral("../x/../y"),
         TPackageKind::System, QStringLiteral("https://product.test/tolvexj-win/tolvexviewer//system.zip")},
        {"code with a backslash", QStringLiteral("TolvexViewer"), QStringLiteral("..\\x\\..y"),
         TPackageKind::System, QStringLiteral("https://product.test/tolvexj-win/tolvexviewer//system.zip")},
        {"code with a dash", QStringLiteral("TolvexViewer"), QStringLiteral("ABCD-123"), TPackageKind::Data,
         QStringLiteral("https://product.test/tolvexj-win/tolvexviewer/ABCD-123/data.zip")},
        {"other case", QStringLiteral("tolvexviewer"), QStringLiteral("AB12cd34"), TPackageKind::System,
         QStringLiteral("http://maker.test:8080/tolvexj-win/tolvexviewer/system.zip")},
        {"Vuxt", QStringLiteral("Vuxt"), QStringLiteral("AB12cd34"), TPackageKind::Data,
         QStringLiteral("https://product.test/tolvexj-win/Vuxt/data.zip")},
        {"other name", QStringLiteral("TolvexView"), QString(), TPackageKind::System,
         QStringLiteral("http://maker.test:8080/tolvexj-win/TolvexView/system.zip")},
        // Raw here; the transfer layer percent-encodes each segment.
        {"blank and #", QStringLiteral("My App#2"), QString(), TPackageKind::System,
         QStringLiteral("http://maker.test:8080/tolvexj-win/My App#2/system.zip")},
    };
    for (const Case& c : cases) EXPECT_EQ(PackageUrl(servers, c.app, c.code, c.kind), c.url) << c.name;
    QByteArray encoded;
    // A raw "#" would start the fragment, and the server would never see the rest of the path.
    // Encoding gives "My%20App%232" and leaves the slashes between the segments alone.
    ASSERT_TRUE(net::EncodeUrl(PackageUrl(servers, QStringLiteral("My App#2"), QString(), TPackageKind::Data), encoded));
    EXPECT_EQ(encoded, "http://maker.test:8080/tolvexj-win/My%20App%232/data.zip");
    // Any other sign of a user code stays inside its one segment.
    ASSERT_TRUE(net::EncodeUrl(PackageUrl(servers, QStringLiteral("TolvexViewer"), QStringLiteral("A#?%D 12"),
                                          TPackageKind::Data),
                               encoded));
    // The percent sign of the code becomes "%25", so "%D" is not read as the start of an escape.
    // "A#?%D 12" thus arrives as "A%23%3F%25D%2012".
    EXPECT_EQ(encoded, "https://product.test/tolvexj-win/tolvexviewer/A%23%3F%25D%2012/data.zip");
}

// A server counts only as an http or https address without a path or query. The result is then an
// empty string, which a caller has to check for.
TEST(PackageUrlTest, NoUsableServerMakesNoUrl)
{
    const QString bad[] = {QString(), QStringLiteral("   "), QStringLiteral("product.test"),
                           QStringLiteral("ftp://product.test"), QStringLiteral("file:///etc"),
                           QStringLiteral("http://p.test/sub"), QStringLiteral("http://p.test/?q")};
    for (const QString& server : bad) {
        // Both servers get the same bad text, so the result is empty whichever of them the name
        // selects.
        EXPECT_TRUE(PackageUrl({server, server}, QStringLiteral("TolvexViewer"), QString(), TPackageKind::System)
                        .isEmpty())
            << server.toStdString();
        EXPECT_TRUE(PackageUrl({server, server}, QStringLiteral("Other"), QString(), TPackageKind::Data).isEmpty());
    }
    // Each name uses only its own server.
    EXPECT_TRUE(PackageUrl({QStringLiteral("http://p.test"), QString()}, QStringLiteral("Other"), QString(),
                           TPackageKind::System)
                    .isEmpty());
    // The reverse of the case above: "Vuxt" needs the product server, and a usable second server
    // does not take its place.
    EXPECT_TRUE(PackageUrl({QString(), QStringLiteral("http://m.test")}, QStringLiteral("Vuxt"), QString(),
                           TPackageKind::System)
                    .isEmpty());
}

}  // namespace
