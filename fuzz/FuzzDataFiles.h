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
#include <cstdlib>

inline QString FuzzInputFile(const std::uint8_t* data, std::size_t size, const char* name)
{
    static QTemporaryDir dir;
    const QString path = dir.path() + QLatin1Char('/') + QLatin1String(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(reinterpret_cast<const char*>(data), qint64(size));
    return path;
}

// Font configuration, loaded by the application, keeps a few blocks for the
// life of the process; they are not the readers' leaks.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

// The main form is a window: it needs an application, offscreen here.
inline void FuzzApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return new QApplication(argc, argv);
    }();
    (void)app;
}

inline TMf* FuzzMainForm()
{
    static TMf* mf = [] {
        FuzzApplication();
        auto* m = new TMf();
        Mf = m;
        static TFileAc fileAc;
        PFileAc = &fileAc;
        return m;
    }();
    return mf;
}
