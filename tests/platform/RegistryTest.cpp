/*
 * Exercises TRegistry, which offers Windows registry calls over an INI file in the user's
 * configuration folder. A key has to be opened before values can be read or written, and written
 * values are then looked up by key path and name in that one file. The tests cover missing values,
 * types kept across sessions, the exact text in the file, access modes and failed writes. One key,
 * the shell folders, is answered from the system instead of the file and takes no writes.
 */
#include "platform/Protect.h"
#include "platform/Registry.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The leading backslash makes the path absolute; without it OpenKey continues from the key already
// open.
const QString kKey = QStringLiteral("\\Software\\Brevant\\TolvexJ\\Infomation");

// Removing the folder takes the settings file and the key file with it, so values written by one
// test cannot be found by the next.
class Registry : public ::testing::Test {
protected:
    void SetUp() override { QDir(ProgramConfigFolder()).removeRecursively(); }
    void TearDown() override { QDir(ProgramConfigFolder()).removeRecursively(); }
};

TEST_F(Registry, MissingKeyAndValuesReadAsZeroOrEmpty)
{
    TRegistry reg;
    // With false as second argument a missing key is not created and nothing is opened, so the
    // reads below have no key to look in.
    EXPECT_FALSE(reg.OpenKey(kKey, false));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("MeshApproMode")), 0);
    EXPECT_EQ(reg.ReadString(QStringLiteral("ExePath")), QString());
    EXPECT_FALSE(reg.WriteString(QStringLiteral("ExePath"), QStringLiteral("/x/")));
    // The refused write must not leave an empty settings file behind either.
    EXPECT_FALSE(QFile::exists(RegistryFilePath()));

    ASSERT_TRUE(reg.OpenKey(kKey, true));
    // The Try reader leaves its output alone on failure, which lets a caller put its default there
    // first. ReadInteger cannot tell a missing value from a stored 0.
    int v = 42;
    EXPECT_FALSE(reg.TryReadInteger(QStringLiteral("MeshApproMode"), v));
    EXPECT_EQ(v, 42);
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("MeshApproMode")));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("MeshApproMode")), 0);
    EXPECT_EQ(reg.ReadString(QStringLiteral("IntenetProxyUser")), QString());
    EXPECT_EQ(reg.GetDataType(QStringLiteral("IntenetProxyUser")), rdUnknown);
}

// Gives the permission bits, or 0 for a path that cannot be read, so a missing file fails the
// comparison with 0600 or 0700.
unsigned ModeOf(const QString& path)
{
    struct stat st{};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}

// The settings choose what the update program installs: under any umask
// their folder is the user's alone (0700) and the file and the key 0600; a
// folder and file left wider by an earlier run are narrowed at the next write.
TEST_F(Registry, SettingsAreTheUsersAloneWhateverTheUmask)
{
    // A umask of 0 takes no bits away, so the modes seen below come from the code under test
    // alone.
    const mode_t previous = ::umask(0);
    // The folder that holds the program's own folder, with "fresh" as a new configuration home
    // below it.
    const QString config = QFileInfo(ProgramConfigFolder()).absolutePath();
    const QString parentless = config + QStringLiteral("/fresh");
    const QByteArray mine = qgetenv("XDG_CONFIG_HOME");
    // A configuration folder that does not exist yet either.
    setenv("XDG_CONFIG_HOME", QFile::encodeName(parentless).constData(), 1);
    bool written = false, key = false;
    {
        TRegistry reg;
        written = reg.OpenKey(kKey, true) && reg.WriteString(QStringLiteral("UpdatePackagePublicKey"), QStringLiteral("k"));
        QString stored;
        key = ProtectString(QStringLiteral("secret"), stored);
    }
    // The paths follow XDG_CONFIG_HOME, so the modes are collected while it still points to the
    // new folder; the checks wait until the variable is restored.
    const unsigned parentMode = ModeOf(parentless), folderMode = ModeOf(ProgramConfigFolder()),
                   fileMode = ModeOf(RegistryFilePath()), keyMode = ModeOf(ProtectKeyFilePath());
    QDir(parentless).removeRecursively();
    setenv("XDG_CONFIG_HOME", mine.constData(), 1);
    EXPECT_TRUE(written);
    EXPECT_TRUE(key);
    EXPECT_EQ(parentMode, 0700u);
    EXPECT_EQ(folderMode, 0700u);
    EXPECT_EQ(fileMode, 0600u);
    EXPECT_EQ(keyMode, 0600u);

    ASSERT_TRUE(QDir().mkpath(ProgramConfigFolder()));
    // chmod sets the wide mode outright, whatever mode mkpath chose.
    ASSERT_TRUE(::chmod(QFile::encodeName(ProgramConfigFolder()).constData(), 0777) == 0);
    {
        QFile wide(RegistryFilePath());
        ASSERT_TRUE(wide.open(QIODevice::WriteOnly));
        ASSERT_TRUE(::chmod(QFile::encodeName(RegistryFilePath()).constData(), 0666) == 0);
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    // One write has to narrow both the folder and the file, which already exist here.
    EXPECT_TRUE(reg.WriteInteger(QStringLiteral("MeshApproMode"), 1));
    ::umask(previous);
    EXPECT_EQ(ModeOf(ProgramConfigFolder()), 0700u);
    EXPECT_EQ(ModeOf(RegistryFilePath()), 0600u);
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("MeshApproMode")), 1);
}

TEST_F(Registry, WrittenValuesReadBackWithTheirTypesInANewSession)
{
    const QString japanese = QStringLiteral("表示ソ①～");
    // INI syntax in a value: list commas, quotes, comments, escapes, blanks at the ends.
    const QString awkward = QStringLiteral(" C:\\a, b;c=\"d\" #e\\ @Variant(x) ");
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kKey, true));
        EXPECT_TRUE(reg.WriteInteger(QStringLiteral("MeshApproMode"), 1));
        // A negative number has to survive the hexadecimal form that integers take in the file.
        EXPECT_TRUE(reg.WriteInteger(QStringLiteral("TextureTreeCharMode"), -7));
        EXPECT_TRUE(reg.WriteString(QStringLiteral("ExePath"), QStringLiteral("/home/u/Tolvex/")));
        EXPECT_TRUE(reg.WriteString(QStringLiteral("IntenetProxyHttpPort"), QStringLiteral("8080")));
        EXPECT_TRUE(reg.WriteString(QStringLiteral("IntenetProxyUser"), japanese));
        // Strings that look like the integer encoding stay strings.
        EXPECT_TRUE(reg.WriteString(QStringLiteral("IntenetSmtpHost"), QStringLiteral("dword:00000001")));
        EXPECT_TRUE(reg.WriteString(QStringLiteral("IntenetSmtpUser"), QStringLiteral("sz:x")));
        // An empty string is a value of its own: further down ValueExists tells it from a missing
        // one, which ReadString alone cannot.
        EXPECT_TRUE(reg.WriteString(QStringLiteral("IntenetSmtpAdress"), QString()));
        EXPECT_TRUE(reg.WriteString(QStringLiteral("SimImageInteriorFolder"), awkward));
        reg.CloseKey();
    }
    // A second object takes the place of a new session. The key opens without the create flag
    // because values now exist below it.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("MeshApproMode")), 1);
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("TextureTreeCharMode")), -7);
    EXPECT_EQ(reg.ReadString(QStringLiteral("ExePath")), QStringLiteral("/home/u/Tolvex/"));
    EXPECT_EQ(reg.ReadString(QStringLiteral("IntenetProxyHttpPort")), QStringLiteral("8080"));
    EXPECT_EQ(reg.ReadString(QStringLiteral("IntenetProxyUser")), japanese);
    EXPECT_EQ(reg.ReadString(QStringLiteral("IntenetSmtpHost")), QStringLiteral("dword:00000001"));
    EXPECT_EQ(reg.ReadString(QStringLiteral("IntenetSmtpUser")), QStringLiteral("sz:x"));
    EXPECT_TRUE(reg.ValueExists(QStringLiteral("IntenetSmtpAdress")));
    EXPECT_EQ(reg.ReadString(QStringLiteral("IntenetSmtpAdress")), QString());
    EXPECT_EQ(reg.ReadString(QStringLiteral("SimImageInteriorFolder")), awkward);

    // A value of the other type reads as the default, and the Try* readers say so.
    EXPECT_EQ(reg.GetDataType(QStringLiteral("MeshApproMode")), rdInteger);
    // Digits alone do not make an integer; the type is the one the value was written with.
    EXPECT_EQ(reg.GetDataType(QStringLiteral("IntenetProxyHttpPort")), rdString);
    EXPECT_EQ(reg.GetDataType(QStringLiteral("IntenetSmtpHost")), rdString);
    // "8080" is not converted: the typed reader gives 0 for a string.
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("IntenetProxyHttpPort")), 0);
    EXPECT_EQ(reg.ReadString(QStringLiteral("MeshApproMode")), QString());
    QString s = QStringLiteral("kept");
    EXPECT_FALSE(reg.TryReadString(QStringLiteral("MeshApproMode"), s));
    EXPECT_EQ(s, QStringLiteral("kept"));

    // Relative paths open below the open key; the whole path is kept.
    TRegistry rel;
    // No value lies directly in this key. It counts as existing because there are keys below it.
    ASSERT_TRUE(rel.OpenKey(QStringLiteral("\\Software\\Brevant"), false));
    ASSERT_TRUE(rel.OpenKey(QStringLiteral("TolvexJ\\Infomation"), false));
    // CurrentPath gives the joined path without the leading backslash.
    EXPECT_EQ(rel.CurrentPath(), QStringLiteral("Software\\Brevant\\TolvexJ\\Infomation"));
    EXPECT_EQ(rel.ReadInteger(QStringLiteral("MeshApproMode")), 1);
    // An absolute path is looked up from the root, not below the key that is open.
    EXPECT_TRUE(rel.KeyExists(kKey));
    EXPECT_FALSE(rel.KeyExists(QStringLiteral("\\Software\\Other")));
}

TEST_F(Registry, FileKeepsTheKeyPathAndValueNames)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    ASSERT_TRUE(reg.WriteInteger(QStringLiteral("WebUploadSortMode"), 10));
    ASSERT_TRUE(reg.WriteString(QStringLiteral("IntenetProxyFtpAdr"), QStringLiteral("proxy.example")));
    EXPECT_EQ(RegistryFilePath(), testsupport::UserConfigFolder() + QStringLiteral("/Brevant/TolvexJ.ini"));
    QFile f(RegistryFilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("[Software]")) << text.constData();
    // The first part of the path becomes the INI section, and the rest joins the value name with
    // backslashes. Integers are written as dword: and eight hex digits, so 10 gives 0000000a. A
    // change to this form would lose the settings in existing files.
    EXPECT_TRUE(text.contains("Brevant\\TolvexJ\\Infomation\\WebUploadSortMode=dword:0000000a")) << text.constData();
    EXPECT_TRUE(text.contains("Brevant\\TolvexJ\\Infomation\\IntenetProxyFtpAdr=proxy.example")) << text.constData();
}

TEST_F(Registry, WriteReportsFailureWhenTheFileCannotBeWritten)
{
    // A plain file where the configuration folder should be: nothing can be
    // created below it, whoever runs the test.
    QDir().mkpath(testsupport::UserConfigFolder());
    {
        QFile blocker(ProgramConfigFolder());
        // Opening for writing creates the empty file that takes the folder's name.
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    TRegistry reg;
    // Opening with create succeeds even here; the obstacle shows at the first write.
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    EXPECT_FALSE(reg.WriteInteger(QStringLiteral("MeshApproMode"), 1));
    EXPECT_FALSE(reg.WriteString(QStringLiteral("ExePath"), QStringLiteral("/x/")));

    ASSERT_TRUE(QFile::remove(ProgramConfigFolder()));
    // The same object recovers once the obstacle is gone: a failed write must not block later
    // ones.
    EXPECT_TRUE(reg.WriteInteger(QStringLiteral("MeshApproMode"), 1));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("MeshApproMode")), 1);
}

TEST_F(Registry, ShellFoldersKeyGivesTheDesktopFolderReadOnly)
{
    const QString desktop = QDir::homePath() + QStringLiteral("/Desktop");
    ASSERT_TRUE(QDir().mkpath(desktop));
    TRegistry reg;
    // The key opens without the create flag although no settings file exists, since its content
    // does not come from there.
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"),
                            false));
    EXPECT_EQ(reg.ReadString(QStringLiteral("Desktop")), desktop);
    EXPECT_EQ(ShellDesktopFolder(), desktop);
    EXPECT_FALSE(reg.WriteString(QStringLiteral("Desktop"), QStringLiteral("/tmp")));
    // Desktop is offered under this key, but Personal is not.
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("Personal")));
    EXPECT_FALSE(QFile::exists(RegistryFilePath()));

    reg.RootKey = HKEY_LOCAL_MACHINE;
    EXPECT_EQ(reg.ReadString(QStringLiteral("Desktop")), QString());  // a new root closes the key
    EXPECT_FALSE(reg.OpenKey(QStringLiteral("\\Software\\Microsoft\\Windows NT\\CurrentVersion"), false));
    ASSERT_TRUE(QDir(desktop).removeRecursively());
}

}  // namespace
