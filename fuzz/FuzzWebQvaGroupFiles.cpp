// A group's "webpath.txt" and the scene category index: the readers must end
// on every input, pass on only English folder names of the service's form,
// and an index they search must still save and read back.

#include "webupload/WebQvaGroupFiles.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    TextFile file;
    if (file.OpenBytes(bytes, CodePage::CP932)) {
        int id = 0;
        QString scene;
        bool uploaded = false;
        QString time;
        ReadWebPathLines(file, id, scene, uploaded, time);
        if (!scene.isEmpty() && !IsEnglishFolderName(scene)) std::abort();
    }

    XmlDocument doc;
    if (!doc.LoadFromBytes(bytes)) return 0;
    XmlElement* found = nullptr;
    int largest = 0;
    int count = 0;
    const int index = size > 0 ? data[0] % 4 : 0;
    const CategorySearch search =
        FindGroupCategory(*doc.Root(), index, QStringLiteral("scene00001"), QStringLiteral("1"), found, largest, count,
                          [](const QString&) {});
    if ((search == CategorySearch::Found) != (found != nullptr)) std::abort();
    if (found) found->AddChild(QStringLiteral("scene")).AddChild(QStringLiteral("scene_id"), QString::number(largest));
    XmlDocument again;
    if (!again.LoadFromBytes(doc.SaveToBytes())) std::abort();
    return 0;
}
