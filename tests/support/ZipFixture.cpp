/*
 * Writes test archives through libzip, entry by entry, and turns text into code page 932 bytes for
 * their names. An entry that cannot be added discards the whole archive.
 */
#include "tests/support/ZipFixture.h"

#include <QFile>
#include <QStringEncoder>

#include <zip.h>

namespace testsupport {

bool MakeZipArchive(const QString& path, const std::vector<ZipFixtureEntry>& entries, bool stored)
{
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za) return false;
    // zip_source_buffer does not copy, and libzip reads the data only in zip_close, so the bytes
    // must outlive the loop.
    std::vector<QByteArray> keep;
    keep.reserve(entries.size());
    for (const ZipFixtureEntry& e : entries) {
        const zip_flags_t enc = e.utf8Flag ? ZIP_FL_ENC_UTF_8 : ZIP_FL_ENC_CP437;
        zip_int64_t index = -1;
        if (e.folder) {
            index = zip_dir_add(za, e.name.constData(), enc);
        } else {
            keep.push_back(e.data);
            zip_source_t* src = zip_source_buffer(za, keep.back().constData(), keep.back().size(), 0);
            index = zip_file_add(za, e.name.constData(), src, enc | ZIP_FL_OVERWRITE);
            // libzip takes over the source only when the add succeeds; otherwise it is still ours
            // to free.
            if (index < 0) zip_source_free(src);
            if (index >= 0) zip_set_file_compression(za, index, stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
        }
        if (index < 0) {
            zip_discard(za);
            return false;
        }
        // The Unix mode sits in the upper 16 bits: 0120777 becomes 0xA1FF0000.
        if (e.unixMode) zip_file_set_external_attributes(za, index, 0, ZIP_OPSYS_UNIX, zip_uint32_t(e.unixMode) << 16);
    }
    return zip_close(za) == 0;
}

QByteArray Cp932(const QString& text)
{
    QStringEncoder encoder("windows-31j");
    return encoder.encode(text);
}

}  // namespace testsupport
