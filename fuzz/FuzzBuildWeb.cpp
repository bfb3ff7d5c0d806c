// The web catalogue's readers over arbitrary bytes: the index "WQnet2.txt"
// (and the selection boxes filled from it), a series' "WQsum2.txt", a
// material record, and "BuildWeb.ini" as the dialog reads it on opening.
// Every name that comes out must have passed the plain-name check before a
// path is made of it; here the readers must end on every input and stay
// inside their buffers.

#include "fuzz/FuzzDataFiles.h"
#include "platform/Strings.h"
#include "web/BuildWeb.h"

#include <QFileInfo>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TMf* mf = FuzzMainForm();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)ParseCatalogueIndex(bytes);
    for (const TCatalogueItem& item : ParseCatalogueItems(bytes)) {
        (void)CatalogueNameUsable(item.Base);
        (void)CatalogueWebFieldUsable(item.Texture);
    }
    QString mark, info;
    ReadCatalogueRecord(bytes, mark, info);

    const QString index = FuzzInputFile(data, size, "BuildWeb.ini");
    StrToFixed(mf->TolvexJExePath, QFileInfo(index).path() + QLatin1Char('/'));
    TBuildWebForm form(nullptr);
    char16_t code[128] = {};
    (void)form.BuildWebFileRead(code);
    (void)form.GetWQFile(index, -1);
    return 0;
}
