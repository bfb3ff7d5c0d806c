// MakeDemoFolder <programFolder>/ [WIDTHxHEIGHT] : writes the demo scene,
// palette and texture catalogue into the program folder, the photograph at
// the given size (2400x1600 when none is given).

#include "files/CompanionImage.h"
#include "files/TextureDirectory.h"
#include "model/ModelHost.h"
#include "model/ModuleForms.h"
#include "platform/AnsiCodec.h"
#include "platform/Language.h"
#include "tools/DemoFolder.h"

#include <QApplication>

#include <cstdio>
#include <memory>

namespace {

// The generator's model host: the demo's program folder and the language
// the program will run in, no window, messages on the standard error.
class DemoHost final : public TModelHost {
public:
    DemoHost(const QString& programFolder, int language) : folder_(programFolder), language_(language) {}

    int Language() const override { return language_; }
    bool AreaMeanMode() const override { return false; }
    UnicodeString ScenePath() const override { return {}; }
    int PartTypePageCount(int) const override { return 0; }
    int PartTypePage(int, int) const override { return -1; }
    TModelOutline Outline() override { return TModelOutline{outline_, outlineCount_, outlineShown_, 0}; }
    TImage* ViewImage() const override { return nullptr; }
    double DesignRatio() const override { return 1.0; }
    bool SmoothDisplay() const override { return false; }
    void SetViewOrigin(int, int) override {}
    TMaterialHint MaterialHint() const override { return {}; }
    UnicodeString GroundPanelFolder() const override { return {}; }
    void RedrawPattern() override {}
    UnicodeString ProgramFolder() const override { return folder_; }
    UnicodeString TextureFolder(const UnicodeString& folderPart) const override
    {
        return TextureFolderPath(folder_, language_, folderPart);
    }
    void ShowModelError(const UnicodeString& text) override { ModelLog(text); }
    void ModelLog(const UnicodeString& text) override { std::fprintf(stderr, "MakeDemoFolder: %s\n", qPrintable(text)); }
    UnicodeString DialogCaption() const override { return QStringLiteral("MakeDemoFolder"); }
    TForm* DialogOwner() override { return nullptr; }
    bool ReadVariantCompanion(const char16_t* textureName) override { return ReadBmrFile(*this, textureName); }
    void RestoreSceneCompanion(bool variantRead) override { RestoreBmeFile(*this, variantRead); }

private:
    QString folder_;
    int language_;
    TPoint* outline_ = nullptr;
    int outlineCount_ = 0;
    bool outlineShown_ = false;
};

}  // namespace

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
    const QString root = args[1].endsWith(u'/') ? args[1] : args[1] + u'/';
    // Texture folder and code page follow the language the program will run in.
    const int language = SystemWindowsLanguage();
    SetAnsiLanguage(language);
    auto host = std::make_unique<DemoHost>(root, language);  // far too large for the stack
    QString scene;
    {
        TModuleForms forms;
        scene = MakeDemoFolder(root, options);
    }
    host->FreeImageBuffers();
    if (scene.isEmpty()) {
        std::fprintf(stderr, "MakeDemoFolder: the demo folder could not be written\n");
        return 1;
    }
    std::printf("%s\n", scene.toLocal8Bit().constData());
    return 0;
}
