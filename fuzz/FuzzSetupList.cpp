// The installer's list file over arbitrary bytes: every accepted entry is a
// plain folder name, at most a hundred of them, and the reader ends.

#include "setup/SetupList.h"

#include "platform/TextFile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TextFile f;
    if (!f.OpenBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), CodePage::CP932)) return 0;
    const TSetupList list = ReadSetupList(f);
    if (list.Entries.size() + list.Refused.size() > kMaxSetupEntries) std::abort();
    for (const QString& e : list.Entries)
        if (!IsPlainEntryName(e) || e.size() >= kSetupLineBuffer) std::abort();
    return 0;
}
