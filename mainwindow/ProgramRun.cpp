#include "mainwindow/ProgramRun.h"

#include "albums/FolderCreate.h"
#include "albums/FolderYolSave.h"
#include "albums/ImageCopy.h"
#include "albums/Stockroom.h"
#include "albums/StockroomRename.h"
#include "catalogue/ColGroupName.h"
#include "catalogue/ColSet.h"
#include "catalogue/TexSet.h"
#include "catalogue/TextureControlForm.h"
#include "common/FileWriteQuery.h"
#include "printsheets/Coment.h"
#include "printsheets/ComentArrange.h"
#include "printsheets/ComentDorsk.h"
#include "printsheets/ComentItemEdit.h"
#include "printsheets/ComentZarar.h"
#include "estimate/EstimateForms.h"
#include "files/FileAc.h"
#include "mainwindow/Main.h"
#include "platform/ProgramInfo.h"
#include "mainwindow/Setting.h"
#include "model/ModuleForms.h"
#include "platform/Dialogs.h"
#include "printsheets/PrintZenoraSel.h"
#include "web/BuildWeb.h"
#include "web/UpdateData.h"
#include "web/UpdateSystem.h"
#include "web/UserAutherntication.h"
#include "albums/WebFolder.h"
#include "webupload/WebQvaUpload.h"
#include "webupload/WebShipUpload.h"

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <memory>

namespace {

template <typename Form>
void Free(Form*& form)
{
    delete form;
    form = nullptr;
}

// The start-up instances, last made first freed.
void FreeStartupForms()
{
    Free(UpdateSystemForm);
    Free(UpdateDataForm);
    Free(PrintZenoraSelForm);
    Free(WebShipUploadForm);
    Free(WebQvaUploadForm);
    Free(BuildWebForm);
    Free(ComentArrangeForm);
    Free(ComentZararForm);
    Free(ComentDorskForm);
    Free(ComentItemEditForm);
    Free(ComentForm);
    Free(ColGroupNameForm);
    Free(TexSetForm);
    Free(ColSetForm);
    Free(ImageCopyForm);
    Free(TextureControlForm);
    Free(StockroomRenameForm);
    Free(StockroomForm);
    Free(SettingForm);
    Free(UserAuthernticationForm);
    FreeEstimateForms();
    Free(WebFolderForm);
    Free(FolderCreateForm);
    Free(FolderYolSaveForm);
    Free(FileWriteQueryForm);
}

}  // namespace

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
    // The start-up instances of the dialogs, in their fixed order. The
    // program works with the estimate forms' instances; the other dialogs
    // are made anew where they are used.
    FileWriteQueryForm = new TFileWriteQueryForm(nullptr, Mf);
    FolderYolSaveForm = new TFolderYolSaveForm(Mf);
    FolderCreateForm = new TFolderCreateForm(Mf);
    WebFolderForm = new TWebFolderForm(Mf);
    // The estimate data, the sheet's total and the price window.
    CreateEstimateForms(Mf);
    UserAuthernticationForm = new TUserAuthernticationForm(Mf);
    SettingForm = new TSettingForm(Mf);
    StockroomForm = new TStockroomForm(Mf);
    StockroomRenameForm = new TStockroomRenameForm(Mf);
    TextureControlForm = new TTextureControlForm(0, Mf);
    ImageCopyForm = new TImageCopyForm(false, 0, nullptr, Mf);
    ColSetForm = new TColSetForm(Mf);
    TexSetForm = new TTexSetForm(QString(), Mf);
    ColGroupNameForm = new TColGroupNameForm(nullptr, Mf);
    ComentForm = new TComentForm(0, Mf);
    ComentItemEditForm = new TComentItemEditForm(Mf);
    ComentDorskForm = new TComentDorskForm(Mf);
    ComentZararForm = new TComentZararForm(0, Mf);
    ComentArrangeForm = new TComentArrangeForm(Mf);
    BuildWebForm = new TBuildWebForm(Mf);
    WebQvaUploadForm = new TWebQvaUploadForm(Mf);
    WebShipUploadForm = new TWebShipUploadForm(Mf);
    PrintZenoraSelForm = new TPrintZenoraSelForm(Mf);
    UpdateDataForm = new TUpdateDataForm(Mf);
    UpdateSystemForm = new TUpdateSystemForm(Mf);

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
    FreeStartupForms();
    delete Mf;
    Mf = nullptr;
    moduleForms.reset();
    return result;
}
