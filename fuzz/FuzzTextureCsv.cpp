// Rows of a texture folder's "index.csv" read as the import reads them:
// lines of at most 1,279 characters cut into fields, whatever the bytes.

#include "catalogue/TexSetLogic.h"
#include "platform/TextFile.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TextFile f;
    if (!f.OpenBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), CodePage::CP932)) return 0;
    QString line;
    while (f.ReadLine(line, 1280)) {
        texset::CsvRow row;
        texset::ParseCsvRow(line, row);
        if (row.Name.size() > 100 || row.Maker.size() > 100) __builtin_trap();
    }
    return 0;
}
