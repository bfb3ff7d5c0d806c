#pragma once
// Shared set-up of the fuzz targets of the image core: an application
// without a screen and a scratch file that each input is written to, since
// the readers take file names. The core's targets link the core alone.

#include "files/FileAc.h"
#include "tests/support/ModelHostScope.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

inline QString FuzzInputFile(const std::uint8_t* data, std::size_t size, const char* name)
{
    static QTemporaryDir dir;
    const QString path = dir.path() + QLatin1Char('/') + QLatin1String(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(reinterpret_cast<const char*>(data), qint64(size));
    return path;
}

// The forms are widgets: they need an application, here without a screen.
inline void FuzzApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    (void)app;
}

// One model host for the whole run (the readers fill its state), with the
// module forms and the file readers installed.
inline testsupport::TestModelHost* FuzzModelHost()
{
    FuzzApplication();
    static testsupport::ModelHostScope* scope = [] {
        static TFileAc fileAc;
        PFileAc = &fileAc;
        return new testsupport::ModelHostScope();
    }();
    return &scope->Host();
}

// fontconfig's caches are never freed; they are not the readers' leaks.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}
