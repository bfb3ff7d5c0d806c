#include "mainwindow/ProgramRun.h"

#include "catalogue/ColGroupName.h"
#include "catalogue/ColSet.h"
#include "catalogue/TexSet.h"
#include "catalogue/TextureControlForm.h"
#include "estimate/EstimateForms.h"
#include "files/FileAc.h"
#include "mainwindow/Main.h"
#include "platform/ProgramInfo.h"
#include "mainwindow/Setting.h"
#include "model/ModuleForms.h"
#include "platform/Dialogs.h"
#include "printsheets/PrintZenoraSel.h"
#include "webupload/WebQvaUpload.h"
#include "webupload/WebShipUpload.h"

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <memory>

int RunProgram(QApplication& app, const TStartupArgs& args)
{
    SetStartupArgs(args);

    static TFileAc fileAc;
    PFileAc = &fileAc;

    // The module forms of the image model (used through their instances).
    // They hold no data and show nothing; they come first because the
    // start-up itself builds a scene through them when a YOL file is named
    // on the command line.
    auto moduleForms = std::make_unique<TModuleForms>();
    // The main form; Mf points at it before its start-up runs.
    Mf = new TMf();
    Mf->FormCreate(Mf);
    // The file dialogs speak the language the start-up found.
    LoadToolkitTranslations(Mf->WindowsLanguage);
    // The settings dialog's start-up instance (never shown).
    SettingForm = new TSettingForm(Mf);
    // The estimate data, the sheet's total and the price window.
    CreateEstimateForms(Mf);
    // The catalogue editors' start-up instances (never shown; each use makes its own).
    ColSetForm = new TColSetForm(Mf);
    TexSetForm = new TTexSetForm(QString(), Mf);
    ColGroupNameForm = new TColGroupNameForm(nullptr, Mf);
    // The tone-correction dialog's start-up instance (each use makes its own).
    TextureControlForm = new TTextureControlForm(0, Mf);
    // The two web upload dialogs' start-up instances.
    WebQvaUploadForm = new TWebQvaUploadForm(Mf);
    WebShipUploadForm = new TWebShipUploadForm(Mf);
    // The logo selection dialog's start-up instance (never shown; each use makes its own).
    PrintZenoraSelForm = new TPrintZenoraSelForm(Mf);

    int result = EXIT_FAILURE;
    if (Mf->TerminateRequested) {
        Mf->FormDestroy(Mf);
    } else {
        Mf->show();
        // Developer entry point: TOLVEX_DEV=web-publish shows the publishing
        // dialog over the selection screen once that screen is up.
        if (DeveloperEntryPoint(QStringLiteral("web-publish")))
            QTimer::singleShot(0, Mf, [] { WebShipUploadForm->ShowModal(); });
        // TOLVEX_DEV=web-upload shows the scene upload dialog the same way; the
        // selection screen has no scene open for editing, and a run loads
        // every scene it converts into the main form.
        if (DeveloperEntryPoint(QStringLiteral("web-upload")))
            QTimer::singleShot(0, Mf, [] { WebQvaUploadForm->ShowModal(); });
        result = app.exec();
        Mf->FormDestroy(Mf);
    }
    delete PrintZenoraSelForm;
    PrintZenoraSelForm = nullptr;
    delete WebShipUploadForm;
    WebShipUploadForm = nullptr;
    delete WebQvaUploadForm;
    WebQvaUploadForm = nullptr;
    delete TextureControlForm;
    TextureControlForm = nullptr;
    delete ColGroupNameForm;
    ColGroupNameForm = nullptr;
    delete TexSetForm;
    TexSetForm = nullptr;
    delete ColSetForm;
    ColSetForm = nullptr;
    FreeEstimateForms();
    delete SettingForm;
    SettingForm = nullptr;
    delete Mf;
    Mf = nullptr;
    moduleForms.reset();
    return result;
}
