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

// The main form and the module forms are widgets: one application for the
// whole run, on the offscreen platform unless another is asked for.
inline void FuzzApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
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
