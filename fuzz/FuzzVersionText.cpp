// The version files over arbitrary bytes: the web copy as the HTTP client
// hands it over (UTF-8) and the local copy as the text reader gives it (the
// ANSI code page, lines of up to 511 units). The scan must end on every
// input and keep its values inside the callers' 10-unit buffers; run with a
// short time-out (-timeout=5) so that a scan that stops advancing is caught.

#include "fuzz/FuzzDataFiles.h"
#include "platform/Strings.h"
#include "web/VersionCheck.h"

#include <QFileInfo>

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TMf* mf = FuzzMainForm();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    TDataStructureValues values;
    (void)ScanDataStructureText(QString::fromUtf8(bytes), values);

    // Heap buffers of the exact sizes, so that one unit more is caught.
    std::vector<char16_t> text(kVersionTextChars);
    StrToFixed(text.data(), text.size(), QString::fromUtf8(bytes));
    std::vector<char16_t> version(kVersionValueChars), last(kVersionValueChars), update(kVersionValueChars);
    (void)mf->ConvertDataStructureXml(text.data(), version.data(), last.data(), update.data());

    const QString local = FuzzInputFile(data, size, "data_structure.xml");
    StrToFixed(mf->TolvexJExePath, QFileInfo(local).path() + QLatin1Char('/'));
    (void)mf->HddDataStructureXml(1, version.data(), last.data(), update.data());
    return 0;
}
