// The web copy of a scene (English names, fitted canvas, picture and
// thumbnail) and its description file.

#include "common/FileCom.h"
#include "common/WaitCursor.h"
#include "files/FileAc.h"
#include "mainwindow/Main.h"
#include "mainwindow/SimScreen.h"
#include "platform/Dialogs.h"
#include "platform/Jpeg.h"
#include "platform/Memory.h"
#include "platform/Strings.h"
#include "webupload/WebCopyRules.h"
#include "webupload/WebQvaUpload.h"
#include "webupload/WebUploadCommon.h"

namespace {

// The scene's picture (the photograph behind a companion image when there
// is one) resampled to width x height and written as a JPEG file.
bool WriteWebPicture(const QString& path, int width, int height)
{
    // The picture comes from the scene held in Mf, so a scene has to be open: without BInfo or a
    // source image nothing is written and the result is false.
    if (!Mf->BInfo) return false;
    // BImageM counts only while BmeFileExistence is set as well. Both sources are later read with
    // BInfo's width and height, so BImageM must have the same dimensions as BImage.
    const BYTE* source = Mf->BmeFileExistence && Mf->BImageM ? Mf->BImageM : Mf->BImage;
    if (!source) return false;
    LPBITMAPINFOHEADER info = nullptr;
    // info starts as null and is filled by reference, so the null test below is the failure check.
    // Its biSizeImage gives the size of the pixel buffer.
    PFileCom->SetBitmapInfo(info, width, height);
    if (!info) return false;
    BYTE* pixels = MemAllocT<BYTE>(info->biSizeImage);
    bool ok = false;
    if (pixels) {
        PFileCom->Stretch(Mf->BInfo->biWidth, Mf->BInfo->biHeight, source, width, height, pixels);
        ok = JpegSaveFile(path, pixels, width, height, BgrRowStride(width), kJpegDefaultQuality);
        MemFree(pixels);
    }
    // Reached whether or not the pixel buffer was allocated, so info is released on each path that
    // obtained it.
    TFileCom::ReleaseBitmapInfo(info);
    return ok;
}

QString PathWithoutExtension(const QString& path)
{
    // An empty extension cuts the last one off: "scene.qva" becomes "scene", to which ".jpg" and
    // "_thumb.jpg" can be added.
    return ChangeFileExt(path, QString());
}

}  // namespace

// Looks a name up among the entries of TextureInfoListBox, collected anew on each call so that a
// changed list takes effect at once. The return value is true even without a match; callers go by
// usMatchName.
bool TWebQvaUploadForm::MatchTextureInfo(const UnicodeString& usSimTypeBtnName, UnicodeString& usMatchName)
{
    QStringList items;
    for (int i = 0; i < TextureInfoListBox->Count(); ++i) items << TextureInfoListBox->Strings(i);
    bool matched = false, fromAll = false;
    usMatchName = MatchTextureName(items, usSimTypeBtnName, matched, fromAll);
    if (matched) WebUploadLog(QStringLiteral("テクスチャ名マッチ %1,%2").arg(usSimTypeBtnName, usMatchName));
    if (fromAll) WebUploadLog(QStringLiteral("テクスチャ名マッチ=all %1,%2").arg(usSimTypeBtnName, usMatchName));
    return true;
}

// Loads the scene into Mf, changes it there and saves it under the new name, followed by its two
// pictures. The steps share Mf, so their order matters. A failure returns at once: Mf keeps the
// changes made so far, and files already written stay on disk.
bool TWebQvaUploadForm::Qva_jp2Qva_en(const UnicodeString& usFileName_jp, const UnicodeString& usFileName_en)
{
    if (!Mf || !PFileAc) return false;
    TMf& mf = *Mf;
    // Cleared before the open, so that the flag of an earlier scene cannot make WriteWebPicture
    // choose that scene's BImageM.
    mf.BmeFileExistence = false;
    int width = 0, height = 0;
    if (!PFileAc->FileOpen(usFileName_jp, width, height)) return false;
    QvaOrgWidth = width;
    QvaOrgHeight = height;
    WebUploadLog(QStringLiteral("Load %1\nSave %2").arg(usFileName_jp, usFileName_en));
    TWaitCursor wait;
    // Only the automatic mode refits the canvas. Otherwise the scene keeps its size and the New
    // and Tmp members keep their earlier values. A failed resize ends the copy before any file is
    // written.
    if (mf.WebUploadAutoMode) {
        const WebCanvasFit fit = FitWebCanvas(QvaOrgWidth, QvaOrgHeight);
        QvaNewWidth = fit.newWidth;
        QvaNewHeight = fit.newHeight;
        QvaTmpWidth = fit.tmpWidth;
        QvaTmpHeight = fit.tmpHeight;
        if (!mf.ChangeResolution(QvaTmpWidth, QvaTmpHeight, QvaNewWidth, QvaNewHeight)) return false;
    }
    // These three steps edit the scene in memory and must come before QVASaveToFile, or the saved
    // copy would lack their changes.
    ApplyFolderSuffixes(mf);
    BuildSimPartTypes(mf);
    TranslatePageNames(
        mf,
        [this](const QString& name) {
            QString english;
            MatchTextureInfo(name, english);
            return english;
        },
        [](int mesh, const QString& name) {
            WebUploadLog(QStringLiteral("Qva_jp2Qva_en 3 Mesh[%1]->OriginalPageName=%2").arg(mesh).arg(name));
        });
    if (!PFileAc->QVASaveToFile(usFileName_en)) return false;
    // A picture that cannot be written fails the copy: the scene is then
    // neither described nor sent.
    const QString picture = PathWithoutExtension(usFileName_en);
    if (!WriteWebPicture(picture + QStringLiteral(".jpg"), 800, 600)) {
        WebUploadLog(QStringLiteral("ERROR %1.jpg").arg(picture));
        return false;
    }
    if (!WriteWebPicture(picture + QStringLiteral("_thumb.jpg"), 400, 300)) {
        WebUploadLog(QStringLiteral("ERROR %1_thumb.jpg").arg(picture));
        return false;
    }
    return true;
}

// Describes the scene now in Mf, so it belongs after Qva_jp2Qva_en. usFileName comes without its
// extension, because ".qva" is added here. The file is written last, so a bad part type leaves no
// half-finished description.
bool TWebQvaUploadForm::Create_XmlFile(const UnicodeString& usXmlName, const UnicodeString& usFileName)
{
    WebUploadLog(QStringLiteral("Create_XmlFile=%1").arg(usXmlName));
    // The common way out for errors: tells the user, logs and yields false, so callers need not
    // report again.
    auto fail = [&] {
        MessageBox(this, QStringLiteral("Create_XmlFile ERROR"), Caption(), MB_OK);
        WebUploadLog(QStringLiteral("XmlException"));
        return false;
    };
    if (!Mf) return fail();
    const TMf& mf = *Mf;
    // The document object is a member used again by later calls; without this the previous scene's
    // content could remain.
    XMLDocument2->Clear();
    XMLDocument2->Encoding = QStringLiteral("utf-8");
    XmlElement& scene = XMLDocument2->SetRoot(QStringLiteral("scene"));
    scene.AddChild(QStringLiteral("qva"), usFileName + QStringLiteral(".qva"));
    WebUploadLog(QStringLiteral("Mf->SimPageCnt=%1").arg(mf.SimPageCnt));
    int n = 0;
    // Runs from the last part type to the first while the sequence number rises from 1: with three
    // types, t = 2, 1, 0 become items 1, 2, 3. The cap keeps t inside the table, and a count of
    // zero gives a description without items.
    for (int t = std::min(mf.SimPageCnt, kMaxPartTypes) - 1; t >= 0; --t) {
        const QString seq = QString::number(++n);
        const int m = mf.SimTypeReal[t][0];
        // The first mesh listed for a part type stands for the whole type. The range tests must
        // precede the Mesh[m] test, which would otherwise index outside the array.
        if (m < 0 || m >= mf.MeshPageCnt || m >= kMaxMeshPages || !mf.Mesh[m]) return fail();
        const TMf::MESH& mesh = *mf.Mesh[m];
        const QString page = FixedToStr(mesh.OriginalPageName);
        WebUploadLog(QStringLiteral("usName_jp=%1").arg(page));
        const QString name_jp = DescriptionItemName(page, FixedToStr(mesh.GroupName));
        const QString texture = FixedToStr(mesh.EnglishPageName);
        QString uwanuri;
        // The ground texture is looked up only for meshes that select one. If the name stays
        // empty, the uwanuri element is left out below.
        if (mesh.TolvexJIvraMatGroundSelect != 0) MatchTextureInfo(QStringLiteral("下地材"), uwanuri);
        WebUploadLog(QStringLiteral("usName_jp=%1,usName_en=%2,usSeq=%3,usUwanuri=%4").arg(name_jp, texture, seq, uwanuri));
        XmlElement& item = scene.AddChild(QStringLiteral("item"));
        item.AddChild(QStringLiteral("item_id"), seq);
        // name_en carries the sequence number, like item_id and order; the English page name goes
        // into texture.
        item.AddChild(QStringLiteral("name_en"), seq);
        item.AddChild(QStringLiteral("name_jp"), name_jp);
        item.AddChild(QStringLiteral("order"), seq);
        item.AddChild(QStringLiteral("flash_file"), QStringLiteral("true"));
        item.AddChild(QStringLiteral("texture"), texture);
        if (!uwanuri.isEmpty()) item.AddChild(QStringLiteral("uwanuri"), uwanuri);
    }
    if (!XMLDocument2->SaveToFile(usXmlName)) return fail();
    WebUploadLog(QStringLiteral("usXmlName=%1").arg(usXmlName));
    return true;
}
