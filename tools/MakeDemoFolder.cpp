// MakeDemoFolder <programFolder>/ : writes the demo scene, palette and
// texture catalogue into the program folder.

#include "files/FileAc.h"
#include "mainwindow/Main.h"
#include "mainwindow/StartupLogic.h"
#include "platform/AnsiCodec.h"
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
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: MakeDemoFolder <programFolder>/\n");
        return 2;
    }
    auto mf = std::make_unique<TMf>();
    Mf = mf.get();
    // Texture folder and code page follow the language the program will run in.
    Mf->WindowsLanguage = SystemWindowsLanguage();
    SetAnsiLanguage(Mf->WindowsLanguage);
    TModuleForms forms;
    const QString scene = MakeDemoFolder(args[1]);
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
