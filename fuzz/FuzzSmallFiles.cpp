// The one-line settings files ("UserAuther.ini", "Zarar.ini") and the colour
// sheet table over arbitrary bytes: the texts stay inside buffers of exactly
// the size the callers give.

#include "files/FileAc.h"
#include "fuzz/FuzzCore.h"
#include "platform/Strings.h"

#include <QFileInfo>

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    testsupport::TestModelHost* mf = FuzzModelHost();
    const QString user = FuzzInputFile(data, size, "UserAuther.ini");
    const QString folder = QFileInfo(user).path() + QLatin1Char('/');
    mf->programFolder = folder;
    QFile::remove(folder + QStringLiteral("Zarar.ini"));
    QFile::copy(user, folder + QStringLiteral("Zarar.ini"));

    // Heap buffers of the exact capacity, so that one unit more is caught.
    std::vector<char16_t> code(kWebUserCodeCapacity);
    (void)PFileAc->UserAuthernticationFileRead(code.data(), int(code.size()));
    std::vector<char> operation(256);
    (void)PFileAc->OperationCodeFileRead(operation.data());
    struct SheetBox {
        TColorSheetTable table = {};
    };
    static SheetBox* sheet = new SheetBox;
    (void)PFileAc->LoadColorSheetFile(user, sheet->table);
    return 0;
}
