#pragma once
// A host of the image model without the main window: the model's state and
// operations with plain values in place of the window's, and the model's
// module forms installed in their globals, as start-up makes them. On
// destruction every page, record and buffer they allocated is released and
// the globals are cleared.

#include "files/CompanionImage.h"
#include "files/TextureDirectory.h"
#include "model/ModelHost.h"
#include "model/ModuleForms.h"
#include "platform/Memory.h"

#include <memory>
#include <vector>

namespace testsupport {

// The values a test sets in place of the main window's.
class TestModelHost : public TModelHost {
public:
    int Language() const override { return language; }
    bool AreaMeanMode() const override { return areaMeanMode; }
    UnicodeString ScenePath() const override { return scenePath; }
    int PartTypePageCount(int iType) const override
    {
        return iType >= 0 && iType < int(partTypes.size()) ? int(partTypes[iType].size()) : 0;
    }
    int PartTypePage(int iType, int c) const override { return partTypes[iType][c]; }
    TModelOutline Outline() override { return TModelOutline{outlinePoints, outlineCount, outlineShown, outlineCapacity}; }
    TImage* ViewImage() const override { return view; }
    double DesignRatio() const override { return designRatio; }
    bool SmoothDisplay() const override { return smoothDisplay; }
    void SetViewOrigin(int iLeft, int iTop) override
    {
        viewLeft = iLeft;
        viewTop = iTop;
    }
    TMaterialHint MaterialHint() const override { return hint; }
    UnicodeString GroundPanelFolder() const override { return groundPanelFolder; }
    void RedrawPattern() override {}
    UnicodeString ProgramFolder() const override { return programFolder; }
    UnicodeString TextureFolder(const UnicodeString& folderPart) const override
    {
        return TextureFolderPath(programFolder, language, folderPart);
    }
    void ShowModelError(const UnicodeString& text) override { errors.push_back(text); }
    void ModelLog(const UnicodeString& text) override { logLines.push_back(text); }
    UnicodeString DialogCaption() const override { return dialogCaption; }
    TForm* DialogOwner() override { return nullptr; }
    bool ReadVariantCompanion(const char16_t* textureName) override
    {
        variantReads.push_back(QString::fromUtf16(textureName));
        return ReadBmrFile(*this, textureName);
    }
    void RestoreSceneCompanion(bool variantRead) override
    {
        companionRestores.push_back(variantRead);
        RestoreBmeFile(*this, variantRead);
    }

    int language = 0;
    bool areaMeanMode = false;
    // The engine's questions for a variant companion image, and its answers back.
    std::vector<QString> variantReads;
    std::vector<bool> companionRestores;
    UnicodeString scenePath;
    std::vector<std::vector<int>> partTypes;  // mesh pages of each part type
    TPoint* outlinePoints = nullptr;
    int outlineCount = 0;
    bool outlineShown = false;
    int outlineCapacity = 100000;
    TImage* view = nullptr;
    double designRatio = 1.0;
    bool smoothDisplay = false;
    int viewLeft = 0;
    int viewTop = 0;
    TMaterialHint hint;
    UnicodeString groundPanelFolder;
    UnicodeString programFolder;
    UnicodeString dialogCaption;
    std::vector<UnicodeString> errors;  // messages the model showed
    std::vector<UnicodeString> logLines;  // lines the model logged
};

// The program folder (with its trailing separator) the host answers.
inline void SetProgramFolder(TestModelHost& host, const QString& folder) { host.programFolder = folder; }

class ModelHostScope {
public:
    ModelHostScope() : host_(std::make_unique<TestModelHost>()) {}  // far too large for the stack
    ~ModelHostScope()
    {
        MemFailNthAllocation(0);
        MemRelease(host_->outlinePoints);
        forms_.FreePages();
        host_->FreeImageBuffers();
        host_.reset();
    }
    ModelHostScope(const ModelHostScope&) = delete;
    ModelHostScope& operator=(const ModelHostScope&) = delete;

    TestModelHost& Host() { return *host_; }

private:
    std::unique_ptr<TestModelHost> host_;
    TModuleForms forms_;
};

}  // namespace testsupport

// The test host that is the running model host (while a ModelHostScope lives).
inline testsupport::TestModelHost& H() { return static_cast<testsupport::TestModelHost&>(*ModelHost); }
