// MakeDemoFolder <programFolder>/ [WIDTHxHEIGHT] : writes the demo scene,
// palette and texture catalogue into the program folder, the photograph at
// the given size (2400x1600 when none is given).

#include "files/FileAc.h"
#include "mainwindow/Main.h"
#include "platform/AnsiCodec.h"
#include "platform/Language.h"
#include "model/Layer.h"
#include "model/ModuleForms.h"
#include "model/Mask.h"
#include "model/Mesh.h"
#include "tools/DemoFolder.h"

#include <QApplication>

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    // Nothing is shown; the pictures are drawn off screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    DemoFolderOptions options;
    bool sized = args.size() == 2;
    if (args.size() == 3) {
        const QStringList wh = args[2].split(u'x');
        bool okW = false, okH = false;
        if (wh.size() == 2) {
            options.photoWidth = wh[0].toInt(&okW);
            options.photoHeight = wh[1].toInt(&okH);
        }
        sized = okW && okH && options.photoWidth >= 64 && options.photoHeight >= 64 &&
                options.photoWidth <= 20000 && options.photoHeight <= 20000;
    }
    if (args.size() < 2 || args.size() > 3 || !sized) {
        std::fprintf(stderr, "usage: MakeDemoFolder <programFolder>/ [WIDTHxHEIGHT]\n");
        return 2;
    }
    auto mf = std::make_unique<TMf>();
    Mf = mf.get();
    // Texture folder and code page follow the language the program will run in.
    Mf->WindowsLanguage = SystemWindowsLanguage();
    SetAnsiLanguage(Mf->WindowsLanguage);
    TModuleForms forms;
    const QString scene = MakeDemoFolder(args[1], options);
    forms.FreePages();
    Mf->FreeImageBuffers();
    Mf = nullptr;
    if (scene.isEmpty()) {
        std::fprintf(stderr, "MakeDemoFolder: the demo folder could not be written\n");
        return 1;
    }
    std::printf("%s\n", scene.toLocal8Bit().constData());
    return 0;
}
