#pragma once
// Shared set-up of the data-file fuzz targets: one main form for the whole
// run and a scratch file that each input is written to, since the readers
// take file names.

#include "files/FileAc.h"
#include "mainwindow/Main.h"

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

inline TMf* FuzzMainForm()
{
    FuzzApplication();
    static TMf* mf = [] {
        auto* m = new TMf();
        Mf = m;
        static TFileAc fileAc;
        PFileAc = &fileAc;
        return m;
    }();
    return mf;
}

// The application, the fonts and the main form come up once before the first
// input: their one-time set-up (fontconfig keeps blocks it never frees) is no
// input's leak.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzMainForm();
    return 0;
}

// fontconfig's caches are never freed; they are not the readers' leaks.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}
