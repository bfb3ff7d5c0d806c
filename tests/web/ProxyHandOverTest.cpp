// The proxy the main program hands to the update program is the one its own
// version check goes through: the argument list, and the same list read back
// by the update program's reader.

#include "update/UpdateCommandLine.h"
#include "web/VersionCheck.h"

#include <gtest/gtest.h>

namespace {

struct HandOverCase {
    const char* name;
    bool proxyMode;
    const char* host;
    const char* port;
    const char* hostArgument;
    const char* portArgument;
};

// Settings as the main program may hold them.
const HandOverCase kCases[] = {
    {"no proxy mode", false, "proxy.example", "8080", "X", "X"},
    {"host and port", true, "proxy.example", "8080", "proxy.example", "8080"},
    {"host alone", true, "proxy.example", "", "proxy.example", "80"},
    {"host alone, blank port", true, " proxy.example ", "  ", "proxy.example", "80"},
    {"port with blanks and a leading zero", true, "10.0.0.1", " 03128 ", "10.0.0.1", "3128"},
};

TEST(ProxyHandOverTest, TheUpdateProgramGetsThePortTheMainProgramUses)
{
    for (const HandOverCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const QStringList args = UpdateProgramArguments(QStringLiteral("TolvexViewer"), c.proxyMode,
                                                        QString::fromUtf8(c.host), QString::fromUtf8(c.port), false,
                                                        QStringLiteral("abcd1234"));
        ASSERT_EQ(args.size(), 5);
        EXPECT_EQ(args[1], QString::fromUtf8(c.hostArgument));
        EXPECT_EQ(args[2], QString::fromUtf8(c.portArgument));

        // What the main program's own check goes through...
        net::NetProxy own;
        ASSERT_EQ(MainProgramProxy(c.proxyMode, QString::fromUtf8(c.host), QString::fromUtf8(c.port), own),
                  TProxyPort::Ok);
        // ...is what the update program makes of its command line.
        const TUpdateCommandLine line = ReadUpdateCommandLine(args);
        ASSERT_FALSE(line.AppName.isEmpty());
        net::NetProxy handed;
        ASSERT_EQ(MakeUpdateProxy(line.ProxyFlag, line.ProxyAddress, line.ProxyPortText, handed), TProxyPort::Ok);
        EXPECT_EQ(handed.kind, own.kind);
        EXPECT_EQ(net::ProxyText(handed), net::ProxyText(own));
        if (own.kind == net::ProxyKind::Named) {
            // Named outright: the port never falls to a library default.
            EXPECT_FALSE(own.port.isEmpty());
        }
    }
}

TEST(ProxyHandOverTest, APortThatIsNoPortMakesNoProxy)
{
    const std::pair<const char*, TProxyPort> cases[] = {
        {"X", TProxyPort::NotANumber}, {"abc", TProxyPort::NotANumber}, {"0", TProxyPort::OutOfRange},
        {"70000", TProxyPort::OutOfRange}};
    for (const auto& [port, read] : cases) {
        net::NetProxy proxy;
        EXPECT_EQ(MainProgramProxy(true, QStringLiteral("proxy.example"), QString::fromLatin1(port), proxy), read)
            << port;
        EXPECT_EQ(proxy.kind, net::ProxyKind::Direct) << port;
    }
}

}  // namespace
