// Entry of the main program: creates the application and its forms in their
// fixed order and runs the message loop. Everything it runs lives in the
// tolvexview library.

#include "common/ProgramInfo.h"
#include "files/FileAc.h"
#include "mainwindow/Main.h"
#include "mainwindow/Setting.h"
#include "mainwindow/StartupArgs.h"
#include "mainwindow/StartupLogic.h"
#include "model/Layer.h"
#include "model/Mask.h"
#include "model/Mesh.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <exception>

namespace {

int Run(QApplication& app)
{
    TStartupArgs args;
    args.ExecutablePath = RunningExecutablePath();
    args.Arguments = app.arguments().mid(1);
    SetStartupArgs(args);

    static TFileAc fileAc;
    PFileAc = &fileAc;

    // 1. The main form; Mf points at it before its start-up runs.
    Mf = new TMf();
    Mf->FormCreate(Mf);
    // 3-5. The module forms of the image model (used through their instances).
    LayerForm = new TLayerForm;
    MeshForm = new TMeshForm;
    MaskForm = new TMaskForm;
    // 14. The settings dialog's start-up instance (never shown).
    SettingForm = new TSettingForm(Mf);

    int result = 0;
    if (Mf->TerminateRequested) {
        Mf->FormDestroy(Mf);
    } else {
        Mf->show();
        result = app.exec();
        Mf->FormDestroy(Mf);
    }
    delete SettingForm;
    SettingForm = nullptr;
    delete Mf;
    Mf = nullptr;
    delete MaskForm;
    delete MeshForm;
    delete LayerForm;
    MaskForm = nullptr;
    MeshForm = nullptr;
    LayerForm = nullptr;
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("TolvexViewer %s %s\n", kProgramVersionText, kProgramLevelText);
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TolvexViewer"));
    try {
        Run(app);
    } catch (const std::exception& e) {
        MessageBox(nullptr, QString::fromLocal8Bit(e.what()), QStringLiteral("TolvexViewer"), MB_OK | MB_ICONERROR);
    } catch (...) {
        MessageBox(nullptr, QString(), QStringLiteral("TolvexViewer"), MB_OK | MB_ICONERROR);
    }
    return 0;
}
