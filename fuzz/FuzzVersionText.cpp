// The version files over arbitrary bytes, read as both programs read them:
//   - the web copy as the main program takes it from the HTTP client (UTF-8,
//     OfferedVersionText into its buffer) and scans it, then stores it as the
//     pending text the update program reads back;
//   - the local copy (the ANSI code page) as the main program's version check
//     reads it and as the update program reads the installed version.
// The scan must end on every input and keep its values inside the callers'
// 10-unit buffers; run with a short time-out (-timeout=5) so that a scan that
// stops advancing is caught. Both programs must read the same version from
// the same stored text, and an offered text that survives the code page
// unchanged must read the same once stored.

#include "fuzz/FuzzDataFiles.h"
#include "platform/AnsiCodec.h"
#include "platform/Strings.h"
#include "update/VersionFiles.h"
#include "web/VersionCheck.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// What the main program's check takes from the value buffers: the version
// when both it and lastversion are numbers, else -1.
int MainProgramVersion(const char16_t* version, const char16_t* last)
{
    TDataStructureValues values;
    values.Version = FixedToStr(version, kVersionValueChars);
    values.LastVersion = FixedToStr(last, kVersionValueChars);
    int number = 0;
    return ReadVersionNumbers(values, number) ? number : -1;
}

int UpdateProgramVersion(TVersionFile read, int version) { return read == TVersionFile::Read ? version : -1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TMf* mf = FuzzMainForm();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The input as the local copy; its folder is the program folder.
    const QString folder = QFileInfo(FuzzInputFile(data, size, "data_structure.xml")).path() + QLatin1Char('/');
    StrToFixed(mf->TolvexJExePath, folder);

    TDataStructureValues values;
    (void)ScanDataStructureText(QString::fromUtf8(bytes), values);

    // Heap buffers of the exact sizes, so that one unit more is caught.
    std::vector<char16_t> version(kVersionValueChars), last(kVersionValueChars), update(kVersionValueChars);

    // The web copy: into the buffer as the check keeps it, scanned there.
    StrToFixed(mf->DataStructureBuffer[1], OfferedVersionText(bytes));
    (void)mf->ConvertDataStructureXml(mf->DataStructureBuffer[1], version.data(), last.data(), update.data());
    const int offered = MainProgramVersion(version.data(), last.data());
    // Stored as the pending text, read back by the update program.
    const QString text = FixedToStr(mf->DataStructureBuffer[1]);
    if (!WriteVersionFile(PendingVersionFilePath(folder, TPackageKind::Data), text)) std::abort();
    int pending = 0;
    const int stored = UpdateProgramVersion(ReadPendingVersion(folder, TPackageKind::Data, pending), pending);
    if (AnsiDecode(AnsiEncode(text)) == text && stored != offered) std::abort();

    // The local copy as the main program's check and the update program read it.
    std::vector<char16_t> text512(kVersionTextChars);
    StrToFixed(text512.data(), text512.size(), QString::fromUtf8(bytes));
    (void)mf->ConvertDataStructureXml(text512.data(), version.data(), last.data(), update.data());
    std::fill(version.begin(), version.end(), u'\0');
    std::fill(last.begin(), last.end(), u'\0');
    const bool found = mf->HddDataStructureXml(1, version.data(), last.data(), update.data());
    const int mainVersion = found ? MainProgramVersion(version.data(), last.data()) : -1;
    int installed = 0;
    const int updateVersion =
        UpdateProgramVersion(ReadInstalledVersion(folder, TPackageKind::Data, installed), installed);
    if (mainVersion != updateVersion) std::abort();
    return 0;
}
